// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The orbit shooter: start-up, the tick timer and the main loop.
#include "desktop.h"
#include "game.h"
#include "pause.h"
#include "timer_period.h"

#include <allegro.h>
#include <cstdio>
#include <new>

namespace {
const int kWindowW = 800, kWindowH = 600; // pixels
const int kFallbackDepth = 32;            // bits per pixel when the desktop's depth is unknown

const char kHelp[] =
    "Curve your shots around four planets into the target before the time runs out.\n"
    "\n"
    "The countdown starts at 60 seconds; every hit on the target adds 15. The game ends,\n"
    "and its window closes, when the time runs out.\n"
    "\n"
    "Controls:\n"
    "  mouse                    aim the gun\n"
    "  hold the left button     charge the shot (the red bar shows the charge)\n"
    "  release the left button  fire, at a speed set by the charge\n"
    "  Escape                   quit\n";

const desktop::Game kGame{"orbitshot", "Orbitshot", kHelp, window_icon};

// Whether the game holds the system's 1 ms timer resolution, which it gives back however it
// ends, a failed start included.
bool timerPeriodHeld = false;

void bumpTicks() {
    desktop::count_tick(ticks);
}

// The window's close button, and a signal to end, end the game as Escape does.
void closeButton() {
    windowClosed = true;
}

// Says why the game cannot start, in one line; false, for returning straight on.
bool fail(const char *what) {
    desktop::report_library_failure(kGame.program, what);
    return false;
}

// The game plays no sound but opens the sound system all the same. Without a sound card, the
// sound system's libraries complain on stderr; those lines say nothing to a player, so they are
// kept off the terminal. No sound card is fine.
void installSoundQuietly() {
    const desktop::QuietStderr quiet;
    install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr);
}

void giveTimerPeriodBack() {
    if (timerPeriodHeld)
        timeEndPeriod(1);
    timerPeriodHeld = false;
}

bool init() {
    initRandom();
    desktop::prepare_window(kGame);
    if (allegro_init() != 0) {
        desktop::report_start_failure(kGame.program);
        return false;
    }
    desktop::join_desktop(kGame, closeButton);
    const int depth = desktop_color_depth();
    set_color_depth(depth ? depth : kFallbackDepth);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, kWindowW, kWindowH, 0, 0) != 0)
        return fail("cannot open an 800x600 window");
    desktop::make_frame_memory_private();
    if (install_keyboard() != 0) {
        desktop::report_no_keyboard(kGame.program);
        return false;
    }
    if (install_mouse() < 0)
        return fail("cannot install the mouse");
    if (install_timer() != 0)
        return fail("cannot install the timer");
    installSoundQuietly();
    const TickTiming timing = tickTiming(get_refresh_rate());
    dt = timing.dt;
    timeBeginPeriod(1);
    timerPeriodHeld = true;
    if (install_int_ex(bumpTicks, timing.period) != 0)
        return fail("cannot start the tick timer");
    buffer = create_bitmap(SCREEN_W, SCREEN_H);
    if (!buffer)
        return fail("cannot make the off-screen frame");
    show_mouse(screen);
    set_close_button_callback(closeButton);
    return true;
}
} // namespace

int main(int argc, char **argv) {
    const int answered = desktop::answer_options(kGame, argc, argv);
    if (answered != desktop::kNoOption)
        return answered;
    if (!init()) {
        giveTimerPeriodBack();
        return 1;
    }
    // Every thread has started: a continue after a stop is taken here, on the main loop's.
    desktop::drop_stopped_time();
    int status = 0;
    try {
        setUpWorld();
        while (!quitGame)
            runPass();
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "orbitshot: out of memory\n");
        status = 1;
    }
    giveTimerPeriodBack();
    // The objects' pictures go back to the library while it is still there: its own exit
    // handler runs before the world's storage would be taken down.
    clearWorld();
    return desktop::finish(status);
}
END_OF_MAIN()
