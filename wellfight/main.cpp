// wellfight: a gravity-well dogfight. Start-up, the tick timer and the main loop.
#include "tick.h"
#include "world.h"

#include <allegro.h>
#include <cstdio>

namespace {

const int WINDOW_W_PX = 800, WINDOW_H_PX = 600;
const int COLOUR_DEPTH_BITS = 32;

// The window's close button ends the game as Escape does.
void close_button() {
    window_closed = true;
}

// One line on stderr naming the game, what failed and the library's reason; 1 for main.
int fail(const char *what, const char *fallback_reason = "unknown reason") {
    std::fprintf(stderr, "wellfight: %s: %s\n", what,
                 allegro_error[0] ? allegro_error : fallback_reason);
    return 1;
}

} // namespace

int main() {
    if (allegro_init() != 0)
        return fail("cannot start the game library", "no X display (is DISPLAY set?)");
    if (install_keyboard() != 0)
        return fail("cannot install the keyboard");
    if (install_timer() != 0)
        return fail("cannot install the timer");
    if (install_mouse() < 0)
        return fail("cannot install the mouse");
    set_color_depth(COLOUR_DEPTH_BITS);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, WINDOW_W_PX, WINDOW_H_PX, 0, 0) != 0)
        return fail("cannot open an 800x600 window at 32-bit colour");
    buffer = create_bitmap(SCREEN_W, SCREEN_H);
    if (!buffer)
        return fail("cannot make the off-screen bitmap", "out of memory");
    clear_bitmap(buffer); // shown black until the first tick draws into it
    if (start_tick_timer() != 0)
        return fail("cannot start the tick timer");
    set_close_button_callback(close_button);
    build_world();
    camera_x = 0;
    camera_y = 0;
    while (run_pass()) {
    }
    return 0;
}
END_OF_MAIN()
