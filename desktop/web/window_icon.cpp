// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A page has no window icon for the game to give: the browser shows the page's own.
#include "desktop.h"

const desktop::WindowIcon window_icon{nullptr, nullptr, 0};
