// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The one record of the game's meeting with the desktop, and the one line of an abrupt end.
#include "x11/session.h"

#include "shared/compose_line.h"

#include <cstddef>
#include <unistd.h>

namespace desktop::x11 {

Session session;

void say(const char *what) {
    char line[kLineMax_chars];
    const std::size_t length = desktop::compose_line(line, sizeof line, session.program, what);
    const ssize_t written = write(STDERR_FILENO, line, length);
    (void)written;
}

// One line on stderr, then out at once: the display is gone or broken, so nothing may touch
// it again, not even the library's exit handler. The game's own connection and the window's
// watcher can lose the display at the same moment: only the first here says so, and the other
// waits for it to end the process.
[[noreturn]] void say_and_exit(const char *what) {
    if (session.said.exchange(true))
        for (;;)
            pause();
    say(what);
    _exit(1);
}

} // namespace desktop::x11
