// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The lander: start-up, the tick timer and the main loop.
#include "desktop.h"
#include "dude.h"
#include "flight.h"
#include "outcome.h"
#include "pause.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

const int kColourDepth_bits = 16;
const int kWindowWidth_px = 640;
const int kWindowHeight_px = 480;

const char kHelp[] =
    "Turn and thrust a small round craft down between two walls onto the floor, slowly and\n"
    "upright: at most 6 pixels a tick downwards, within about 45 degrees of straight up.\n"
    "\n"
    "Each attempt ends in a message. For 0.4 s after it every key, Escape too, is ignored;\n"
    "then any key starts the next attempt. To quit, press Escape during a flight.\n"
    "\n"
    "Controls:\n"
    "  Left / Right  turn the craft\n"
    "  Up            fire the engine\n"
    "  any key       after a message, start the next attempt\n"
    "  Escape        quit\n";

const desktop::Game kGame{"lander", "Lander", kHelp, window_icon};

// Says on stderr why the game cannot start; the result is main's failure status.
int fail(const char *what, const char *reason) {
    desktop::report_failure(kGame.program, what, reason);
    return EXIT_FAILURE;
}

int fail(const char *what) {
    desktop::report_library_failure(kGame.program, what);
    return EXIT_FAILURE;
}

} // namespace

void logic_timer() {
    desktop::count_tick(logic_time);
}

// The window's close button, and a signal to end, end the game as Escape does.
void close_button() {
    window_closed = true;
}

int main(int argc, char **argv) {
    const int answered = desktop::answer_options(kGame, argc, argv);
    if (answered != desktop::kNoOption)
        return answered;
    desktop::prepare_window(kGame);
    if (allegro_init() != 0) {
        desktop::report_start_failure(kGame.program);
        return EXIT_FAILURE;
    }
    desktop::join_desktop(kGame, close_button);
    set_color_depth(kColourDepth_bits);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, kWindowWidth_px, kWindowHeight_px, 0, 0) != 0)
        return fail("cannot open a 640x480 window");
    desktop::make_frame_memory_private();
    std::srand(std::time(nullptr));
    if (install_timer() != 0)
        return fail("cannot install the timer");
    if (install_int_ex(logic_timer, BPS_TO_TIMER(kTicksPerSecond)) != 0)
        return fail("cannot start the tick timer");
    if (install_keyboard() != 0) {
        desktop::report_no_keyboard(kGame.program);
        return EXIT_FAILURE;
    }
    BITMAP *buffer = create_bitmap(kWindowWidth_px, kWindowHeight_px);
    if (!buffer)
        return fail("cannot make the back buffer", "out of memory");
    clear_to_color(buffer, makecol(0, 0, 0));
    set_close_button_callback(close_button);

    // Every thread has started: a continue after a stop is taken here, on the main loop's.
    desktop::drop_stopped_time();
    dude craft;
    arena lines = start_attempt(craft);
    while (run_pass(buffer, craft, lines)) {
    }
    destroy_bitmap(buffer);
    return desktop::finish(0);
}
END_OF_MAIN()
