// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "steps.h"

#include <X11/keysym.h>
#include <chrono>

namespace testsupport {

namespace {

const double kPicturePoll_s = 0.01;
const double kEscapeHold_s = 0.5;
const double kEscapeGap_s = 0.5;

// Seconds on the steady clock, used only as differences, so a deadline is not moved by changes to
// the wall clock.
double now_s() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Grabs at least once, even with a zero timeout or a game that has already ended. The deadline is
// stretched once, before the loop.
std::optional<Snapshot> poll(GameProcess &game, const PictureTest &test, double timeout_s,
                             const std::function<Snapshot()> &grab) {
    const double end = now_s() + game.stretched(timeout_s);
    do {
        Snapshot s = grab();
        if (test(s))
            return s;
        pause_for(kPicturePoll_s);
    } while (now_s() < end && game.running());
    return std::nullopt;
}

} // namespace

std::optional<Snapshot> wait_for_picture(GameProcess &game, const PictureTest &test,
                                         double timeout_s) {
    return poll(game, test, timeout_s, [&] { return game.grab(); });
}

std::optional<Snapshot> wait_for_picture(GameProcess &game, const PictureTest &test,
                                         double timeout_s, Area area) {
    return poll(game, test, timeout_s, [&] { return game.grab(area.x, area.y, area.w, area.h); });
}

// Passes once fewer pixels than the whole window are black, so a single non-black pixel is enough.
bool wait_for_first_frame(GameProcess &game, double timeout_s) {
    const Rgb black{0, 0, 0};
    return wait_for_picture(
               game, [&](const Snapshot &s) { return s.count(black) < s.width() * s.height(); },
               timeout_s)
        .has_value();
}

std::optional<ExitResult> quit_with_escape(GameProcess &game, double timeout_s) {
    // Each round holds Escape for half a second and then waits half a second, so a game that still
    // runs is offered Escape about once a second until the stretched deadline.
    const double end = now_s() + game.stretched(timeout_s);
    while (game.running() && now_s() < end) {
        game.tap_key(XK_Escape, kEscapeHold_s);
        pause_for(kEscapeGap_s);
    }
    return game.wait_exit(0);
}

} // namespace testsupport
