// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "wine_prefix.h"

#include <cstddef>

namespace testsupport {

namespace {

// The keeper that makes and removes the prefix (see wine_prefix_keeper.cpp).
const char *const kKeeper = WINE_PREFIX_KEEPER_PROGRAM;
// wineboot makes a prefix in about 15 s on an idle machine; the keeper gives it up to 4 minutes.
const int kStartDeadline_ms = 300000;

// The keeper's "up FOLDER WINESERVER_PID".
const std::size_t kWordsAfterUp = 2;

} // namespace

WinePrefix::WinePrefix(const std::string &display_name)
    : keeper_({kKeeper, display_name}, kStartDeadline_ms, kWordsAfterUp,
              "the Wine prefix was not made"),
      folder_(keeper_.words()[0]), wineserver_(std::stoi(keeper_.words()[1])) {}

std::vector<std::string> WinePrefix::environment() const {
    return {"WINEPREFIX=" + folder_ + "/prefix", "TMPDIR=" + folder_ + "/tmp", "WINEDEBUG=-all",
            "WINEDLLOVERRIDES=mscoree,mshtml="};
}

} // namespace testsupport
