// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The window's name, class, icon and owner, given as the library makes the window, before a
// desktop can see it.
#include "x11/session.h"

#include <allegro.h>
#include <xalleg.h>

#include <X11/Xatom.h>
#include <limits.h>
#include <unistd.h>

// The library's window icon, in XPM form; its manual names it, its headers do not.
extern "C" void *allegro_icon;

namespace {

using desktop::x11::session;

// Tells the desktop which process on which machine owns the window, so that it can end a game
// that no longer answers and show the window in its system monitor.
void name_owner(Display *display, Window window) {
    const long pid = getpid();
    const Atom net_wm_pid = XInternAtom(display, "_NET_WM_PID", False);
    XChangeProperty(display, window, net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        return;
    char *names[] = {host};
    XTextProperty machine;
    if (XStringListToTextProperty(names, 1, &machine)) {
        XSetWMClientMachine(display, window, &machine);
        XFree(machine.value);
    }
}

// The library makes its window unmapped; the icon and the owner go on before a desktop can see
// it, since a desktop reads them when the window is mapped.
int create_window_with_icon() {
    const int result = session.library_window_creator();
    if (result == 0 && session.icon) {
        const Atom net_wm_icon = XInternAtom(_xwin.display, "_NET_WM_ICON", False);
        XChangeProperty(_xwin.display, _xwin.wm_window, net_wm_icon, XA_CARDINAL, 32,
                        PropModeReplace,
                        reinterpret_cast<const unsigned char *>(session.icon->argb),
                        static_cast<int>(session.icon->argb_length));
    }
    if (result == 0)
        name_owner(_xwin.display, _xwin.wm_window);
    return result;
}

} // namespace

namespace desktop::x11 {

void give_window_icon_and_owner(const desktop::Game &game) {
    session.icon = &game.icon;
    allegro_icon = const_cast<char **>(game.icon.xpm);
    xwin_set_window_name(game.program, game.title);
    session.library_window_creator = _xwin_window_creator;
    _xwin_window_creator = create_window_with_icon;
}

} // namespace desktop::x11
