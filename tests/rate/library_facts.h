// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// What the game library itself tells the tick-rate tool: the refresh rate it reports for a
// window on a virtual display like the games', and how its built-in font draws orbitshot's
// "Time: N" line. Kept apart from Xlib, whose macros clash with the library's header.
#pragma once

#include <string>
#include <vector>

namespace tickrate {

// Which pixels of a line of text the built-in font sets, row by row.
struct TextMask {
    int width = 0, height = 0;
    std::vector<bool> set;
    bool at(int x, int y) const { return set[static_cast<size_t>(y) * width + x]; }
};

struct LibraryFacts {
    bool ok = false;
    std::string error;
    int refresh_rate = 0;          // get_refresh_rate(): 0 when the library does not know it
    std::vector<TextMask> time_of; // [n]: "Time: n" drawn at the left of a box cells × 1 wide
};

// Opens a window of the given size on a private virtual display, asks the library for its
// refresh rate, draws "Time: n" for n = 0 .. max_shown in a box of `cells` characters, and
// shuts the library down again.
LibraryFacts ask_library(int window_w, int window_h, int max_shown, int cells);

} // namespace tickrate
