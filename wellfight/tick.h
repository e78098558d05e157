// One logic tick of the dogfight, and one pass of the main loop around it.
#pragma once

// The tick's eight steps in order: input, player fire, volley count-down, ship pass, volley
// re-arm, bullet pass, camera, and the frame drawn into buffer.
void run_tick();

#include <atomic>

// Set when the player presses the window's close button: the game ends as with Escape.
extern std::atomic<bool> window_closed;

// One pass of the main loop: false when Escape is down or the window was closed (nothing else is
// done then); otherwise
// runs one due tick, if any, and copies buffer to the screen, tick or not.
bool run_pass();
