// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The state that the X11 side's concerns share, with who writes and who reads each field, and
// the calls each concern's file offers the others.
#pragma once

#include "desktop.h"

#include <X11/Xlib.h>
#include <atomic>
#include <csignal>

namespace desktop::x11 {

const int kLineMax_chars = 256;

// The game's meeting with the desktop.
//
// Which thread touches what:
// - The main thread fills in program, icon, library_window_creator, request_end and
//   ignored_at_start, each before the handler or hook that reads it is put in.
// - The handler of the ending signals runs on the main thread only: the window's watcher blocks
//   those signals, and so do the library's own threads. It reads request_end and takes the first
//   signal with one atomic exchange, so that two signals at once cannot both count as the first.
// - The handler of SIGCONT (pause.h) runs on the main thread only: every other thread is
//   started with it blocked.
// - The handler of the crash signals runs on whichever thread crashed or took the signal; it
//   takes said, so that no other line follows its own.
// - The X error handlers run on whichever thread meets the error (the main thread, the library's
//   input thread, the watcher). They read program and leaving, and the first to speak takes said.
// - The watcher uses the game's own X connection, held since before the library opened its
//   own, and the window id it was given when it started; it reads nothing of the library's,
//   which rewrites its window fields while it closes the window.
struct Session {
    // The signal record once finish has read it: any later ending signal counts as a second one.
    static const int kClosed = -1;

    const char *program = "game";              // main thread, before any handler
    const desktop::WindowIcon *icon = nullptr; // main thread, before the window is made
    int (*library_window_creator)() = nullptr; // main thread, before the window is made
    void (*request_end)() = nullptr;           // main thread, before the signal handlers
    sigset_t ignored_at_start; // main thread, before the signal handlers: ignored at start
    Display *held = nullptr;   // main thread: the game's own connection, until the watcher takes it
    char display_failure[kLineMax_chars] = ""; // main thread: why it could not be opened
    struct sigaction sigpipe_before {}; // main thread: SIGPIPE's own disposition, while ignored
    bool sigpipe_ignored = false;       // main thread: from the first ask until the game plays
    std::atomic<bool> leaving{false};   // any thread: the window goes now, and that is no news
    std::atomic<int> signal{0};         // ending signal handler, finish: the first ending signal
    std::atomic<bool> said{false};      // any thread: the one line of an abrupt end is out
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler swaps the record");
static_assert(std::atomic<bool>::is_always_lock_free, "the X error handlers read and swap them");

extern Session session;

// One line on stderr, "program: what". Async-signal-safe.
void say(const char *what);
// One line on stderr, then out at once with status 1; only the first thread here says it.
[[noreturn]] void say_and_exit(const char *what);

// display.cpp: the game's own connection, opened and held through allegro_init, with SIGPIPE
// ignored until the library has its own; give_back_sigpipe restores it once the game plays.
void hold_display();
void give_back_sigpipe();

// window.cpp: the window's icon and owner, set as the library makes it.
void give_window_icon_and_owner(const desktop::Game &game);

// watcher.cpp: a window closed from outside ends the game.
void watch_window(Window window);

// endings.cpp: signals that end the game, and crashes.
// The signals with which a desktop session or a terminal asks a program to end, in set.
void ending_signals(sigset_t *set);
void note_ignored_signals();
void end_on_signals();
// From now on the game closes its own window: the watcher and the X error handlers let it go.
void mark_leaving();

// x_errors.cpp: an X error or a lost display ends the game with one line.
void end_on_x_errors();

} // namespace desktop::x11
