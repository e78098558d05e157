/*
 * Explains on stderr why the game library could not start: DISPLAY is unset or empty, the named
 * display refuses a connection, or else the library's own reason is given.
 */
#include "display.h"

#include <X11/Xlib.h>
#include <allegro.h>
#include <cstdio>
#include <cstdlib>

namespace desktop {

namespace {

bool can_open(const char *display) {
    // A test connection that is closed at once: only whether it opens matters.
    Display *connection = XOpenDisplay(display);
    if (!connection)
        return false;
    XCloseDisplay(connection);
    return true;
}

} // namespace

void report_start_failure(const char *program) {
    const char *display = std::getenv("DISPLAY");
    if (!display || !display[0])
        std::fprintf(stderr, "%s: cannot open an X display: DISPLAY is not set\n", program);
    else if (!can_open(display))
        std::fprintf(stderr, "%s: cannot open the X display \"%s\"\n", program, display);
    else
        std::fprintf(stderr, "%s: cannot start the game library: %s\n", program,
                     allegro_error[0] ? allegro_error : "no reason given");
}

} // namespace desktop
