// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "play.h"

#include "keys.h"

namespace wellfight_play {

using testsupport::GameProcess;
using testsupport::pause_for;
using testsupport::Snapshot;

namespace {

const double kWindowTimeout_s = 30;
const double kKeyHold_s = 0.3;
const double kLongFire_s = 1.0;

const int kPictureShots = 4;
const double kPictureShotGap_s = 0.05; // Space is down this long, then up as long
const double kPictureDrift_s = 0.3;

// Holds the left button for hold_s: the ship fires towards the pointer all the while.
void hold_button(GameProcess &game, double hold_s) {
    game.button(1, true);
    pause_for(hold_s);
    game.button(1, false);
}

} // namespace

bool start(GameProcess &game, double settle_s) {
    if (!game.wait_for_window(kWindowW_px, kWindowH_px, kWindowTimeout_s, settle_s))
        return false;
    game.focus();
    return true;
}

void steer_clear(GameProcess &game, bool hold) {
    game.key(XK_Down, hold);
    game.key(XK_Left, hold);
}

void play_a_while(GameProcess &game) {
    for (unsigned long arrow : {XK_Right, XK_Down, XK_Left, XK_Up})
        game.tap_key(arrow, kKeyHold_s);
    game.move_pointer(560, 220);
    game.tap_key(XK_space, kKeyHold_s);
    hold_button(game, kKeyHold_s);
    game.move_pointer(200, 450);
    hold_button(game, kKeyHold_s);
    hold_button(game, kLongFire_s);
}

Snapshot play_to_picture(GameProcess &game) {
    game.move_pointer(560, 220);
    steer_clear(game, true);
    for (int i = 0; i < kPictureShots; ++i) {
        game.tap_key(XK_space, kPictureShotGap_s);
        pause_for(kPictureShotGap_s);
    }
    steer_clear(game, false);
    pause_for(kPictureDrift_s);
    return game.grab();
}

} // namespace wellfight_play
