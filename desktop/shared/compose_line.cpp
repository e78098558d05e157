// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A one-line message, cut to its room but never without its newline.
#include "shared/compose_line.h"

#include <initializer_list>

namespace desktop {

std::size_t compose_line(char *line, std::size_t size, const char *program, const char *what) {
    if (size == 0)
        return 0;
    std::size_t length = 0;
    for (const char *part : {program, ": ", what})
        for (; *part && length < size - 1; ++part)
            line[length++] = *part;
    line[length++] = '\n';
    return length;
}

} // namespace desktop
