// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Stops this test program, as Ctrl+Z in its terminal would, and has it continued after a while,
// as fg would: for the tick-level tests of a game stopped and continued.
#pragma once

namespace testsupport {

// Stops this process with SIGSTOP; a small shell started first sends it SIGCONT after the given
// seconds. Returns once the process runs again; throws when that shell cannot be started.
void stop_this_process_for(double seconds);

} // namespace testsupport
