// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The names of the keys that tests press through GameProcess::key and tap_key: X keysyms
// (XK_Escape, XK_space, XK_Left, ...), so that a test needs no X header of its own.
#pragma once

#include <X11/keysym.h>
