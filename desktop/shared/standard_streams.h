// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// What the shared command line asks of each platform's side before it answers.
#pragma once

namespace desktop {

// Gives stdout and stderr to the terminal or console the game was started from, where the
// platform does not do so by itself, so that --help, --version and a wrong argument are read
// there.
void connect_standard_streams();

} // namespace desktop
