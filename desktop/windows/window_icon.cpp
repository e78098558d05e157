// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A Windows game's window icon is in the program's resources, where the library finds it, so
// there is no picture here.
#include "desktop.h"

const desktop::WindowIcon window_icon{nullptr, nullptr, 0};
