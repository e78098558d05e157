// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The tick loop's calls in a browser (pause.h): a page that is hidden, or that the browser froze
// or put away, stops the game's time. While the page is hidden every tick that comes due is
// dropped, and so is whatever is due at the first look after the page's lifecycle changed (it
// was shown, frozen, resumed or brought back from the back-forward cache): the library's timer
// hands the time the page was away over in a burst when it runs again. Ticks late for any other
// reason (a slow frame, a busy machine) run.
#include "pause.h"

#include <allegro.h>
#include <emscripten.h>

#include <cstdlib>

namespace {

// Counts the page's lifecycle events, for this instance of the game alone.
EM_JS(void, count_page_lifecycle_events, (), {
    Module.pageLifecycleEvents = 0;
    Module.countPageLifecycleEvent = function() {
        Module.pageLifecycleEvents += 1;
    };
    document.addEventListener('visibilitychange', Module.countPageLifecycleEvent);
    document.addEventListener('freeze', Module.countPageLifecycleEvent);
    document.addEventListener('resume', Module.countPageLifecycleEvent);
    window.addEventListener('pageshow', Module.countPageLifecycleEvent);
});

// Takes the counting listeners off the page, which outlives the game (it may start another).
EM_JS(void, stop_counting_page_lifecycle_events, (), {
    document.removeEventListener('visibilitychange', Module.countPageLifecycleEvent);
    document.removeEventListener('freeze', Module.countPageLifecycleEvent);
    document.removeEventListener('resume', Module.countPageLifecycleEvent);
    window.removeEventListener('pageshow', Module.countPageLifecycleEvent);
});

EM_JS(int, page_lifecycle_events, (), { return Module.pageLifecycleEvents | 0; });

EM_JS(int, page_is_hidden, (), { return document.hidden ? 1 : 0; });

// The count of lifecycle events at the tick loop's last look.
int events_seen = 0;

} // namespace

namespace desktop {

void drop_stopped_time() {
    count_page_lifecycle_events();
    events_seen = 0;
    std::atexit(stop_counting_page_lifecycle_events);
}

// The timer hands the ticks over at each yield to the browser, on the loop's own thread; there
// is nothing to note.
void count_tick(std::atomic<int> &due) {
    due += 1;
}

// A rest hands the page to the browser, which runs the library's timers, then comes back.
void idle() {
    rest(0);
}

bool ticks_due(std::atomic<int> &due) {
    const int events = page_lifecycle_events();
    const bool page_was_away = events != events_seen;
    events_seen = events;
    if (page_was_away || page_is_hidden()) {
        due = 0;
        return false;
    }
    return due > 0;
}

} // namespace desktop
