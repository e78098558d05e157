// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The one-line messages a game leaves on stderr, made where nothing may be allocated.
#pragma once

#include <cstddef>

namespace desktop {

// Puts "program: what" and a newline into line, the text cut to fit size but the newline always
// kept, and gives its length (no terminating zero). Async-signal-safe: it only copies.
std::size_t compose_line(char *line, std::size_t size, const char *program, const char *what);

} // namespace desktop
