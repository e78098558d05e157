// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Each game's measurement: its real program in a window on a private virtual display, watched
// for moments that fall on known logic ticks, and the fit of tick number against time.
#pragma once

#include "rate_common.h"

#include <string>

namespace tickrate {

Result measure_orbitshot(const std::string &program);
Result measure_wellfight(const std::string &program);
Result measure_lander(const std::string &program);

// How long each watch lasts, for the progress lines.
double wellfight_watch_s();
double lander_watch_s();

} // namespace tickrate
