// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The game library's timer driver in a browser. There is no thread to run the timers on: they
// run at each turn the game gives the browser, for the time that passed since the driver was
// installed (the page's clock, performance.now), so that however the turns fall, every tick
// comes, and none early. rest() gives the browser turns until its time is up.
#include "web.h"

#include <emscripten.h>

// The longest _handle_timer_tick takes at once, in the library's timer units (TIMERS_PER_SECOND).
static const long kLongestStep_units = 0x40000000;
// How long a turn may last when no timer is due, in milliseconds.
static const double kNoTimerDue_ms = 1000.0;

static int installed = FALSE;
static double started_ms;
// Time handed to the library's timers since the driver was installed, in timer units.
static long long handed_units;
static double last_run_ms;
// Until the next timer is due after the last run, in timer units.
static long next_due_units;

static int install_timer_driver(void) {
    started_ms = emscripten_get_now();
    last_run_ms = started_ms;
    handed_units = 0;
    next_due_units = 0x8000;
    installed = TRUE;
    return 0;
}

static void remove_timer_driver(void) {
    installed = FALSE;
}

void web_timer_catch_up(void) {
    if (!installed)
        return;
    const double now_ms = emscripten_get_now();
    const long long due_units = (long long)((now_ms - started_ms) * (TIMERS_PER_SECOND / 1000.0));
    while (handed_units < due_units) {
        const long long left_units = due_units - handed_units;
        const long step_units =
            left_units < kLongestStep_units ? (long)left_units : kLongestStep_units;
        handed_units += step_units;
        next_due_units = _handle_timer_tick(step_units);
    }
    last_run_ms = now_ms;
}

double web_timer_next_due_ms(void) {
    if (!installed)
        return kNoTimerDue_ms;
    const double due_ms = last_run_ms + next_due_units * (1000.0 / TIMERS_PER_SECOND);
    const double left_ms = due_ms - emscripten_get_now();
    if (left_ms < 0)
        return 0;
    return left_ms < kNoTimerDue_ms ? left_ms : kNoTimerDue_ms;
}

static void rest_for(unsigned int time_ms, void (*callback)(void)) {
    const double end_ms = emscripten_get_now() + time_ms;
    for (;;) {
        if (callback)
            callback();
        const double left_ms = end_ms - emscripten_get_now();
        if (left_ms <= 0)
            return;
        web_yield_ms(left_ms);
    }
}

TIMER_DRIVER timer_web = {
    TIMER_WEB,
    empty_string,
    empty_string,
    "Browser timer",
    install_timer_driver,
    remove_timer_driver,
    NULL, // install_int: the library's own queue, run by _handle_timer_tick
    NULL, // remove_int
    NULL, // install_param_int
    NULL, // remove_param_int
    NULL, // can_simulate_retrace
    NULL, // simulate_retrace
    rest_for,
};
