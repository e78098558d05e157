// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The endings by signal: a desktop or a terminal asking the game to end, a crash, and the end of
// main, which ends the process by the signal that ended the game.
#include "x11/session.h"

#include <allegro.h>

#include <csignal>
#include <cstring>
#include <pthread.h>

namespace {

using desktop::x11::say;
using desktop::x11::Session;
using desktop::x11::session;

// The signals with which a desktop session or a terminal asks a program to end.
const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The signals of a crash, or of a user asking for a core (SIGQUIT), by their names.
struct CrashSignal {
    int number;
    const char *name;
};
const CrashSignal kCrashSignals[] = {{SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},
                                     {SIGFPE, "SIGFPE"},   {SIGILL, "SIGILL"},
                                     {SIGABRT, "SIGABRT"}, {SIGQUIT, "SIGQUIT"}};

void set_default_action(int sig) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

// The first ending signal asks the game to end as Escape does; a second one, while the game
// is on its way out, ends the process at once. Only async-signal-safe calls here.
extern "C" void on_ending_signal(int sig) {
    int none = 0;
    if (!session.signal.compare_exchange_strong(none, sig)) {
        set_default_action(sig);
        raise(sig);
        return;
    }
    if (session.request_end)
        session.request_end();
}

// A crash, or SIGQUIT: one line that names the signal, then the process ends by it, with a core
// where the system keeps cores. Nothing is shut down in order, since the state may be broken:
// the X server takes the window away with the connection, and the kernel the frame's memory.
// Only async-signal-safe calls here.
extern "C" void on_crash_signal(int sig) {
    if (!session.said.exchange(true)) {
        char what[64] = "ended by ";
        for (const CrashSignal &crash : kCrashSignals)
            if (crash.number == sig)
                std::strncat(what, crash.name, sizeof what - std::strlen(what) - 1);
        say(what);
    }
    // The handler was put in to run once (SA_RESETHAND) and without blocking its own signal
    // (SA_NODEFER): the signal raised again ends the process.
    raise(sig);
}

bool ignored_at_start(int sig) {
    return sigismember(&session.ignored_at_start, sig) == 1;
}

// Puts handler in for sig, with these flags and blocking mask while it runs; a signal the game
// was started with ignored stays ignored, over whatever the library put in.
void handle_unless_ignored(int sig, void (*handler)(int), int flags, const sigset_t &mask) {
    struct sigaction action {};
    action.sa_handler = ignored_at_start(sig) ? SIG_IGN : handler;
    action.sa_mask = mask;
    action.sa_flags = flags;
    sigaction(sig, &action, nullptr);
}

void note_if_ignored(int sig) {
    struct sigaction current {};
    if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
        sigaddset(&session.ignored_at_start, sig);
}

} // namespace

namespace desktop::x11 {

void ending_signals(sigset_t *set) {
    sigemptyset(set);
    for (int sig : kEndingSignals)
        sigaddset(set, sig);
}

void end_on_signals() {
    sigset_t ending;
    ending_signals(&ending);
    for (int sig : kEndingSignals)
        handle_unless_ignored(sig, on_ending_signal, SA_RESTART, ending);
    sigset_t none;
    sigemptyset(&none);
    for (const CrashSignal &crash : kCrashSignals)
        handle_unless_ignored(crash.number, on_crash_signal, SA_RESETHAND | SA_NODEFER, none);
}

void note_ignored_signals() {
    sigemptyset(&session.ignored_at_start);
    for (int sig : kEndingSignals)
        note_if_ignored(sig);
    for (const CrashSignal &crash : kCrashSignals)
        note_if_ignored(crash.number);
}

void mark_leaving() {
    session.leaving = true;
}

} // namespace desktop::x11

namespace desktop {

using namespace x11;

int finish(int status) {
    // From here on an ending signal counts as a second one: it ends the process at once.
    const int sig = session.signal.exchange(Session::kClosed);
    mark_leaving();
    if (sig <= 0)
        return status;
    allegro_exit();
    set_default_action(sig);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    return 128 + sig;
}

} // namespace desktop
