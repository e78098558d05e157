// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "play.h"

#include "steps.h"

#include "keys.h"

namespace orbitshot_play {

using testsupport::GameProcess;
using testsupport::pause_for;
using testsupport::Snapshot;

namespace {

const double kFirstFrameTimeout_s = 10;
// The strip in the top-left corner where the countdown text is looked for.
const testsupport::Area kTimeLine{0, 0, 100, 20};

const double kCharge_s = 0.6; // a shot charged most of the way
const double kBetweenShots_s = 0.3;
const double kKeyHold_s = 0.3;
// Four aim points spread over the field, fired at in turn by play_a_while.
const int kSpots[][2] = {{620, 140}, {180, 470}, {700, 520}, {100, 80}};

// Timings for play_to_picture: the first shot's charge, its flight before the second press, and
// the second charge before the grab.
const double kPictureFirstCharge_s = 0.4;
const double kPictureFlight_s = 0.25;
const double kPictureSecondCharge_s = 0.3;

} // namespace

bool start(GameProcess &game) {
    if (!game.wait_for_window(kWindowW_px, kWindowH_px))
        return false;
    // The first frame counts as up once the snapshot of kTimeLine holds any of the countdown's
    // colour.
    auto countdown = [](const Snapshot &s) { return s.count(kTimeText) > 0; };
    if (!testsupport::wait_for_picture(game, countdown, kFirstFrameTimeout_s, kTimeLine))
        return false;
    game.focus();
    return true;
}

void fire_at(GameProcess &game, int x, int y, double hold_s) {
    game.move_pointer(x, y);
    game.button(1, true);
    pause_for(hold_s);
    game.button(1, false);
}

void play_a_while(GameProcess &game) {
    for (const auto &spot : kSpots) {
        fire_at(game, spot[0], spot[1], kCharge_s);
        pause_for(kBetweenShots_s);
    }
    game.tap_key(XK_Up, kKeyHold_s);
    game.tap_key(XK_space, kKeyHold_s);
}

Snapshot play_to_picture(GameProcess &game) {
    fire_at(game, 620, 140, kPictureFirstCharge_s);
    pause_for(kPictureFlight_s);
    game.move_pointer(180, 470);
    game.button(1, true);
    pause_for(kPictureSecondCharge_s);
    // The grab comes before the button is let go, so the picture catches the second shot still
    // charging rather than fired.
    Snapshot picture = game.grab();
    game.button(1, false);
    return picture;
}

} // namespace orbitshot_play
