// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// One attempt at landing: its start, the tick that flies the craft and judges its contact, the
// frame and one pass of the main loop (flight.h).
#include "flight.h"

#include "pause.h"

#include <cmath>

std::atomic<int> logic_time{0};

namespace {

const int kLineInset_px = 20;
// The hull must reach this far across a line before the contact counts.
const int kContactSlack_px = 2;
const double kTurn_rad_per_tick = 0.1;
const double kThrust_px_per_tick2 = 0.4;
const double kGravity_px_per_tick2 = 0.3;
const double kMaxLandingSpeed_px_per_tick = 6;
// Upright enough while the sine of the heading is at most this (about 45.6 degrees off up).
const double kUprightSine = -0.7;

const char *const kInstruction = "Try to land your spaceship facing up, and gently!";
const int kInstructionX_px = 20;
const int kInstructionY_px = 20;

bool within(double position, int line_at, int margin) {
    return std::fabs(position - line_at) < margin;
}

// What the craft touches, tested on its centre along one axis per line; the walls win.
outcome contact(const dude &craft, const arena &lines) {
    const int margin = craft.size - kContactSlack_px;
    if (within(craft.x, lines.left_wall, margin))
        return outcome::wall;
    if (within(craft.x, lines.right_wall, margin))
        return outcome::wall;
    if (within(craft.y, lines.floor, margin))
        return judge_landing(craft);
    return outcome::none;
}

// Escape, the window's close button or a signal to end: the game ends.
bool quit_asked() {
    return key[KEY_ESC] || window_closed;
}

} // namespace

arena start_attempt(dude &craft) {
    craft.init();
    logic_time = 0;
    return arena{SCREEN_H - kLineInset_px, kLineInset_px, SCREEN_W - kLineInset_px};
}

outcome judge_landing(const dude &craft) {
    if (craft.vy > kMaxLandingSpeed_px_per_tick)
        return outcome::too_fast;
    if (std::sin(double(craft.angle)) > kUprightSine)
        return outcome::not_flat;
    return outcome::landed;
}

outcome tick(dude &craft, const arena &lines) {
    const outcome ended = contact(craft, lines);
    if (ended != outcome::none)
        return ended;
    if (key[KEY_RIGHT])
        craft.angle = craft.angle + kTurn_rad_per_tick;
    if (key[KEY_LEFT])
        craft.angle = craft.angle - kTurn_rad_per_tick;
    if (key[KEY_UP]) {
        craft.vx = craft.vx + kThrust_px_per_tick2 * std::cos(double(craft.angle));
        craft.vy = craft.vy + kThrust_px_per_tick2 * std::sin(double(craft.angle));
    }
    craft.vy = craft.vy + kGravity_px_per_tick2;
    craft.x = double(craft.x) + double(craft.vx);
    craft.y = double(craft.y) + double(craft.vy);
    logic_time -= 1;
    return outcome::none;
}

void draw_frame(BITMAP *buffer, const dude &craft, const arena &lines) {
    const int white = makecol(255, 255, 255);
    textout_ex(buffer, font, kInstruction, kInstructionX_px, kInstructionY_px, makecol(0, 255, 0),
               -1);
    craft.draw(buffer);
    line(buffer, 0, lines.floor, SCREEN_W, lines.floor, white);
    line(buffer, lines.left_wall, 0, lines.left_wall, SCREEN_H, white);
    line(buffer, lines.right_wall, 0, lines.right_wall, SCREEN_H, white);
    blit(buffer, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    clear_to_color(buffer, makecol(0, 0, 0));
}

bool run_pass(BITMAP *buffer, dude &craft, arena &lines) {
    if (quit_asked())
        return false;
    outcome ended = outcome::none;
    while (ended == outcome::none && desktop::ticks_due(logic_time))
        ended = tick(craft, lines);
    if (ended != outcome::none) {
        show_outcome(ended);
        lines = start_attempt(craft);
        return true;
    }
    draw_frame(buffer, craft, lines);
    return true;
}
