// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// wellfight: a gravity-well dogfight. Start-up, the tick timer and the main loop.
#include "desktop.h"
#include "pause.h"
#include "tick.h"
#include "world.h"

#include <allegro.h>
#include <cstdio>

namespace {

const int WINDOW_W_PX = 800, WINDOW_H_PX = 600;
const int COLOUR_DEPTH_BITS = 32;

const char HELP[] =
    "Fly a ship among sixteen gravity wells and push seven enemy ships out of the arena.\n"
    "\n"
    "Your ship starts beside a well and falls into it within half a second: steer away at\n"
    "once. Every hit you take makes your ship heavier, so the wells pull it harder.\n"
    "\n"
    "Controls:\n"
    "  arrow keys                speed the ship up in that direction\n"
    "  mouse                     aim (the red ring)\n"
    "  Space or the left button  fire towards the ring\n"
    "  Escape                    quit\n";

const desktop::Game GAME{"wellfight", "Wellfight", HELP, window_icon};

// The window's close button, and a signal to end, end the game as Escape does.
void close_button() {
    window_closed = true;
}

// One line on stderr naming the game, what failed and the library's reason; 1 for main.
int fail(const char *what) {
    desktop::report_library_failure(GAME.program, what);
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    const int answered = desktop::answer_options(GAME, argc, argv);
    if (answered != desktop::kNoOption)
        return answered;
    desktop::prepare_window(GAME);
    if (allegro_init() != 0) {
        desktop::report_start_failure(GAME.program);
        return 1;
    }
    desktop::join_desktop(GAME, close_button);
    if (install_keyboard() != 0) {
        desktop::report_no_keyboard(GAME.program);
        return 1;
    }
    if (install_timer() != 0)
        return fail("cannot install the timer");
    if (install_mouse() < 0)
        return fail("cannot install the mouse");
    set_color_depth(COLOUR_DEPTH_BITS);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, WINDOW_W_PX, WINDOW_H_PX, 0, 0) != 0)
        return fail("cannot open an 800x600 window at 32-bit colour");
    desktop::make_frame_memory_private();
    buffer = create_bitmap(SCREEN_W, SCREEN_H);
    if (!buffer) {
        desktop::report_failure(GAME.program, "cannot make the off-screen bitmap", "out of memory");
        return 1;
    }
    clear_bitmap(buffer); // shown black until the first tick draws into it
    if (start_tick_timer() != 0)
        return fail("cannot start the tick timer");
    set_close_button_callback(close_button);
    build_world();
    camera_x = 0;
    camera_y = 0;
    // Every thread has started: a continue after a stop is taken here, on the main loop's.
    desktop::drop_stopped_time();
    while (run_pass()) {
    }
    return desktop::finish(0);
}
END_OF_MAIN()
