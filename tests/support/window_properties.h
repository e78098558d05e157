// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// What a desktop reads off a game's top-level window: its title, its class and its icon.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct WindowProperties {
    std::string title;               // WM_NAME
    std::string instance_name;       // WM_CLASS, first part
    std::string class_name;          // WM_CLASS, second part: what docks match desktop entries by
    std::vector<unsigned long> icon; // _NET_WM_ICON: width, height, ARGB pixels, per size
    bool icon_pixmap = false;        // WM_HINTS names an icon picture
};

// Reads them on a connection of its own to the display; throws when the display cannot be
// opened, and XError when the window is not there.
WindowProperties read_window_properties(const std::string &display_name, unsigned long window);

// Destroys the window from a client of its own, as `xdotool windowclose` and broken window
// managers do; throws when the display cannot be opened, and XError when the window is not
// there.
void destroy_window(const std::string &display_name, unsigned long window);

// The value of the first "key=" line of a desktop entry file, or "" when there is none.
std::string desktop_entry_value(const std::string &path, const std::string &key);

} // namespace testsupport
