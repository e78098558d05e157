// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The turns the game gives the browser. The game's code runs on the page's one thread, so the
// page shows nothing and hears no key until the game hands the thread back: it does so at the
// turns below (a whole frame copied to the screen, rest, the keyboard's poll), from which
// Asyncify brings it back where it left off. Each turn puts the screen on the canvas first, and
// ends with the input that came in taken and the timers run for the time that passed.
#include "web.h"

#include <emscripten.h>

// The longest a turn waits for an animation frame: a hidden tab, and a headless browser, give
// none, and the game must go on (a bit longer than one frame at 60 Hz).
static const double kFrameWaitLimit_ms = 20.0;

// Both wait on the browser's events: Asyncify unwinds the game's stack and rewinds it on
// wakeUp. The game may end in the turn it is woken for: its exit (Emscripten's ExitStatus) then
// comes back out of wakeUp, and is no error.
EM_JS(void, wait_for_animation_frame, (double limit_ms), {
    Asyncify.handleSleep(function(wakeUp) {
        var woken = false;
        var frame = 0;
        var timeout = 0;
        var wake = function() {
            if (woken)
                return;
            woken = true;
            cancelAnimationFrame(frame);
            clearTimeout(timeout);
            try {
                wakeUp();
            } catch (error) {
                if (!(error instanceof ExitStatus))
                    throw error;
            }
        };
        frame = requestAnimationFrame(wake);
        timeout = setTimeout(wake, limit_ms);
    });
});

EM_JS(void, wait_ms, (double ms), {
    Asyncify.handleSleep(function(wakeUp) {
        setTimeout(
            function() {
                try {
                    wakeUp();
                } catch (error) {
                    if (!(error instanceof ExitStatus))
                        throw error;
                }
            },
            ms);
    });
});

// A tap is held down at least this long where no frame comes (a game waiting for a key).
static const double kShortestTap_ms = 50.0;

static unsigned frame_turns = 0;

unsigned web_frame_turns(void) {
    return frame_turns;
}

bool web_tap_still_held(double pressed_ms, unsigned pressed_frame_turn) {
    return frame_turns == pressed_frame_turn && emscripten_get_now() - pressed_ms < kShortestTap_ms;
}

static void catch_up(void) {
    web_keyboard_take_events();
    web_mouse_take_events();
    web_timer_catch_up();
}

void web_yield_until_frame(void) {
    web_present_screen();
    wait_for_animation_frame(kFrameWaitLimit_ms);
    frame_turns++;
    catch_up();
}

void web_yield_ms(double ms) {
    const double timer_due_ms = web_timer_next_due_ms();
    web_present_screen();
    wait_ms(ms < timer_due_ms ? ms : timer_due_ms);
    catch_up();
}
