// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// How an attempt ends, and the screens that tell the player.
#pragma once

#include <atomic>

enum class outcome { none, wall, too_fast, not_flat, landed };

// Set when the player presses the window's close button: the game ends as with Escape, and an
// outcome screen stops waiting for its key.
extern std::atomic<bool> window_closed;

// Keys pressed within this time after the message appears do not dismiss it.
const int kIgnoreKeys_ms = 400;

// The sentence shown for an ending outcome (empty for none).
const char *outcome_message(outcome o);

// Writes the message in red across the middle of the screen, over the last frame.
void write_outcome_message(const char *message);

// Each shows its message over the last frame and returns once the player presses a key (or
// closes the window).
void walldie();
void hittoohard();
void notflatenough();
void win();

// The screen for an ending outcome; nothing for none.
void show_outcome(outcome o);
