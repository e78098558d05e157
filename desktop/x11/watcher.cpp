// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The watcher: a thread on the game's own connection that ends the game when another program
// destroys its window.
#include "x11/session.h"

#include <pthread.h>
#include <system_error>
#include <thread>

namespace {

using desktop::x11::say_and_exit;
using desktop::x11::session;

void leave_when_window_destroyed(Display *watch, Window window) {
    XEvent event;
    for (;;) {
        XNextEvent(watch, &event);
        if (event.type != DestroyNotify || event.xdestroywindow.window != window)
            continue;
        // An X server that shuts down destroys every window first: a round trip tells that
        // apart from a window destroyed by another program.
        XSync(watch, False);
        if (!session.leaving)
            say_and_exit("the game's window was closed from outside; the game has ended");
    }
}

} // namespace

namespace desktop::x11 {

// A game can sit for long without drawing (the lander waits for a key after each attempt),
// and a destroyed window shows itself only to a client that draws into it. So a connection of
// its own watches the window and ends the program when another program destroys it. Without
// a thread for it the game still plays; only a window closed from outside may go unnoticed.
void watch_window(Window window) {
    Display *watch = session.held ? session.held : XOpenDisplay(nullptr);
    session.held = nullptr;
    if (!watch)
        return;
    XSelectInput(watch, window, StructureNotifyMask);
    XSync(watch, False);
    // The watcher starts with the ending signals blocked, and keeps them so.
    sigset_t ending, before;
    ending_signals(&ending);
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    bool started = true;
    try {
        std::thread(leave_when_window_destroyed, watch, window).detach();
    } catch (const std::system_error &) {
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!started) {
        XCloseDisplay(watch);
        say("cannot start a thread to watch the window; playing on without it");
    }
}

} // namespace desktop::x11
