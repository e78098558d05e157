// How an attempt ends, and the screens that tell the player.
#pragma once

enum class outcome { none, wall, too_fast, not_flat, landed };

// The sentence shown for an ending outcome (empty for none).
const char *outcome_message(outcome o);

// Writes the message in red across the middle of the screen, over the last frame.
void write_outcome_message(const char *message);

// Each shows its message over the last frame and returns once the player presses a key.
void walldie();
void hittoohard();
void notflatenough();
void win();

// The screen for an ending outcome; nothing for none.
void show_outcome(outcome o);
