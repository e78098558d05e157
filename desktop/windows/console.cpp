// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The console a game was started from: a windowed program opens none of its own, so started from
// Explorer it shows none, and started from cmd or PowerShell it borrows its parent's to answer
// there.
#include "shared/standard_streams.h"

#include <cstdio>
#include <windows.h>

namespace {

// Whether the standard stream behind this handle goes somewhere: a console, a file or a pipe.
bool goes_somewhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

namespace desktop {

void connect_standard_streams() {
    const bool out = goes_somewhere(STD_OUTPUT_HANDLE), err = goes_somewhere(STD_ERROR_HANDLE);
    if (out && err)
        return; // a file or a pipe given by whoever started the game, or a console already
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return; // started from Explorer: no console to write to
    if (!out)
        std::freopen("CONOUT$", "w", stdout);
    if (!err)
        std::freopen("CONOUT$", "w", stderr);
}

} // namespace desktop
