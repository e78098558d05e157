// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Looks at an X display once, as the tests' harness does, for scripts: whether the display takes
// a connection, or which window a game shows on it under its title.
//
// Usage: shown_window DISPLAY [TITLE]
// Without TITLE, exits 0 when the display takes a connection. With TITLE, prints the id of a
// viewable top-level window titled TITLE and exits 0. Exits 1 when there is no such window or
// the display cannot be opened, and 2 on a wrong command line.
#include "window_properties.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

const int kNotShown = 1;
const int kUsage = 2;

} // namespace

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: shown_window DISPLAY [TITLE]\n");
        return kUsage;
    }
    std::vector<unsigned long> shown;
    try {
        shown = testsupport::shown_windows_titled(argv[1], argc == 3 ? argv[2] : "");
    } catch (const std::runtime_error &) {
        return kNotShown;
    }
    if (argc == 2)
        return 0;
    if (shown.empty())
        return kNotShown;
    std::printf("0x%lx\n", shown.front());
    return 0;
}
