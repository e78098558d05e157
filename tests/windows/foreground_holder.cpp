// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A Windows program that holds the foreground while a game starts, as another program that comes
// up at the same moment does (an updater, a chat window): it shows a window of its own and takes
// the foreground again and again, from before the game starts until a while after the game's
// window has shown at its size, and then ends, closing its window, so that the foreground goes
// back to the game. The tests run it in the game's prefix. Cross-built with MinGW-w64, apart from
// the tests themselves.
//
// Usage: foreground_holder.exe TITLE WIDTH HEIGHT SECONDS
// Holds the foreground until the window titled TITLE has shown with an inside of WIDTH × HEIGHT
// pixels, and for SECONDS more. Status 0 then; 1 and a line on stderr when no such window showed
// within a minute.
#include "utf8_text.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

// This program's window, which the tests find on the display by its title.
const wchar_t kTitle[] = L"Foreground holder";
const DWORD kTakeAgain_ms = 20;         // between two takes of the foreground
const DWORD kWindowDeadline_ms = 60000; // for the game's window, far beyond a loaded start

// Whether the window titled title shows with an inside of width × height pixels.
bool shows_at_size(const wchar_t *title, LONG width, LONG height) {
    const HWND window = FindWindowW(nullptr, title);
    RECT inside;
    return window && IsWindowVisible(window) && GetClientRect(window, &inside) &&
           inside.right - inside.left == width && inside.bottom - inside.top == height;
}

// Takes the foreground for this program's window and answers its messages, for a moment.
void take_foreground(HWND own) {
    SetForegroundWindow(own);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    Sleep(kTakeAgain_ms);
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: foreground_holder.exe TITLE WIDTH HEIGHT SECONDS\n");
        return 2;
    }
    const wchar_t *title = argv[1];
    const LONG width = std::wcstol(argv[2], nullptr, 10);
    const LONG height = std::wcstol(argv[3], nullptr, 10);
    const DWORD after_ms = static_cast<DWORD>(std::wcstod(argv[4], nullptr) * 1000);
    const HWND own = CreateWindowExW(0, L"STATIC", kTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                     320, 200, nullptr, nullptr, nullptr, nullptr);
    if (!own) {
        std::fprintf(stderr, "foreground_holder: cannot make a window\n");
        return 1;
    }
    const DWORD start = GetTickCount();
    while (!shows_at_size(title, width, height)) {
        if (GetTickCount() - start > kWindowDeadline_ms) {
            std::fprintf(stderr, "foreground_holder: no window titled %s showed at %ldx%ld\n",
                         utf8(title).c_str(), width, height);
            return 1;
        }
        take_foreground(own);
    }
    const DWORD shown = GetTickCount();
    while (GetTickCount() - shown < after_ms)
        take_foreground(own);
    DestroyWindow(own);
    return 0;
}
