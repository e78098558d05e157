// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "play.h"

#include "steps.h"

#include "keys.h"
#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace lander_play {

using testsupport::Area;
using testsupport::GameProcess;
using testsupport::pause_for;
using testsupport::Rgb;
using testsupport::Snapshot;

namespace {

const int kGlyph_px = 8;
const int kInstructionChars = 49;
const int kInstructionMinPixels = 200;
const int kMessageTop_px = 240;
const int kMessageMinPixels = 50;
// A strip one glyph high across the whole window, at the top of the outcome message. The message
// checks grab or count only this strip.
const Area kMessageLine{0, kMessageTop_px, kWindowW_px, kGlyph_px};

const double kFirstFrameTimeout_s = 15;
const double kMessageTimeout_s = 15;
const double kOutcomeGrace_s = 0.8; // keys within 0.4 s of the message are thrown away
const double kKeyAnswer_s = 0.5;    // time for the next attempt to cover the message
const double kAnswerTimeout_s = 12;
const double kKeyHold_s = 0.3;
const double kPictureFall_s = 0.2; // after the first frame, before the engine fires
const double kPictureThrust_s = 0.3;

// The snapshot passed in is usually a grab of kMessageLine, so here the "whole picture" means just
// that strip.
int red_pixels(const Snapshot &s) {
    return count_if(s, is_red, 0, 0, s.width(), s.height());
}

// Uses the monotonic clock so that answer_outcome's deadline is not affected by changes to the
// wall clock.
double now_s() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

bool is_white(Rgb c) {
    return c.r > 230 && c.g > 230 && c.b > 230;
}
bool is_green(Rgb c) {
    return c.r < 40 && c.g > 230 && c.b < 40;
}
bool is_red(Rgb c) {
    return c.r > 230 && c.g < 40 && c.b < 40;
}

// Only the far edges are clipped to the picture. For example, the instruction box asks for x up to
// 412, and a narrower grab stops at its own width.
int count_if(const Snapshot &s, bool (*test)(Rgb), int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < std::min(y1, s.height()); ++y)
        for (int x = x0; x < std::min(x1, s.width()); ++x)
            n += test(s.at(x, y));
    return n;
}

bool instruction_shown(const Snapshot &window) {
    // The 49-character instruction is 8 × 49 = 392 px wide and 8 px high, starting at (20, 20). It
    // needs more than 200 green pixels.
    return count_if(window, is_green, 20, 20, 20 + kGlyph_px * kInstructionChars, 20 + kGlyph_px) >
           kInstructionMinPixels;
}

bool message_shown(const Snapshot &window) {
    return count_if(window, is_red, kMessageLine.x, kMessageLine.y, kMessageLine.x + kMessageLine.w,
                    kMessageLine.y + kMessageLine.h) > kMessageMinPixels;
}

std::optional<Snapshot> start(GameProcess &game) {
    if (!game.wait_for_window(kWindowW_px, kWindowH_px))
        return std::nullopt;
    game.focus();
    return testsupport::wait_for_picture(game, instruction_shown, kFirstFrameTimeout_s);
}

bool wait_for_message(GameProcess &game, double timeout_s) {
    // wait_for_picture grabs only kMessageLine, so the lambda counts red in the strip, not in the
    // full window.
    auto shown = [](const Snapshot &line) { return red_pixels(line) > kMessageMinPixels; };
    return testsupport::wait_for_picture(game, shown, timeout_s, kMessageLine).has_value();
}

// The message counts as gone when no red pixel is left in its strip. The deadline is
// kAnswerTimeout_s after passing through game.stretched.
bool answer_outcome(GameProcess &game) {
    auto gone = [](const Snapshot &line) { return red_pixels(line) == 0; };
    const double end = now_s() + game.stretched(kAnswerTimeout_s);
    while (!gone(game.grab(kMessageLine.x, kMessageLine.y, kMessageLine.w, kMessageLine.h))) {
        if (now_s() > end || !game.running())
            return false;
        // Waiting 0.8 s first puts the key past the 0.4 s in which the game throws keys away. It
        // then taps Space and gives the next attempt up to 0.5 s to cover the message before
        // trying again.
        pause_for(kOutcomeGrace_s);
        game.tap_key(XK_space, kKeyHold_s);
        testsupport::wait_for_picture(game, gone, kKeyAnswer_s, kMessageLine);
    }
    return true;
}

void play_a_while(GameProcess &game) {
    // Each key is tapped in turn and held 0.3 s, steering left and right and then thrusting,
    // before the craft falls to an outcome.
    for (unsigned long key : {XK_Left, XK_Right, XK_Up})
        game.tap_key(key, kKeyHold_s);
    if (!wait_for_message(game, kMessageTimeout_s))
        throw std::runtime_error("lander showed no outcome message");
    if (!answer_outcome(game))
        throw std::runtime_error("lander's outcome screen did not take the key");
    game.tap_key(XK_Right, kKeyHold_s);
}

Snapshot play_to_picture(GameProcess &game) {
    pause_for(kPictureFall_s);
    game.key(XK_Up, true);
    pause_for(kPictureThrust_s);
    // The grab happens while Up is still held, so the engine flame is in the picture. The key is
    // released only afterwards.
    Snapshot picture = game.grab();
    game.key(XK_Up, false);
    return picture;
}

} // namespace lander_play
