// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The four outcome messages over the last frame, and the wait for a key after them (outcome.h).
#include "outcome.h"

#include <allegro.h>

std::atomic<bool> window_closed{false};

namespace {

// The message over the last frame, then one key pressed after the grace time.
void outcome_screen(const char *message) {
    write_outcome_message(message);
    while (keypressed())
        readkey();
    rest(kIgnoreKeys_ms);
    clear_keybuf();
    while (!keypressed() && !window_closed)
        rest(1);
    if (keypressed())
        readkey();
}

} // namespace

const char *outcome_message(outcome o) {
    switch (o) {
    case outcome::wall:
        return "You rammed into a wall and exploded.  BOOM.";
    case outcome::too_fast:
        return "You were going too fast on landing, so you exploded.  BOOM.";
    case outcome::not_flat:
        return "You weren't facing upwards enough on landing.  You need to land on your feet -- "
               "otherwise, you, um, explode.  Which you did.  BOOM.";
    case outcome::landed:
        return "Cool -- you landed successfully!";
    case outcome::none:
        break;
    }
    return "";
}

void write_outcome_message(const char *message) {
    textout_centre_ex(screen, font, message, SCREEN_W / 2, SCREEN_H / 2, makecol(255, 0, 0), -1);
}

void walldie() {
    outcome_screen(outcome_message(outcome::wall));
}
void hittoohard() {
    outcome_screen(outcome_message(outcome::too_fast));
}
void notflatenough() {
    outcome_screen(outcome_message(outcome::not_flat));
}
void win() {
    outcome_screen(outcome_message(outcome::landed));
}

void show_outcome(outcome o) {
    switch (o) {
    case outcome::wall:
        walldie();
        break;
    case outcome::too_fast:
        hittoohard();
        break;
    case outcome::not_flat:
        notflatenough();
        break;
    case outcome::landed:
        win();
        break;
    case outcome::none:
        break;
    }
}
