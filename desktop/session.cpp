// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "session.h"

#include "pause.h"

#include <allegro.h>
#include <xalleg.h>

#include <X11/Xatom.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <limits.h>
#include <netdb.h>
#include <pthread.h>
#include <string>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

// The library's window icon, in XPM form; its manual names it, its headers do not.
extern "C" void *allegro_icon;

namespace {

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
// The frame's shared memory: read and write for its owner alone.
const unsigned short kPrivateMode = 0600;
const int kLineMax_chars = 256;
// The exit status of a command line with an unknown option or an argument that is no option,
// as GNU programs give it: nothing was started.
const int kUsageStatus = 2;
const char kOptionsHelp[] =
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "An option may be shortened, as in --he. Any other argument is an error: the game names\n"
    "it on standard error, opens no window and exits with status 2.\n"
    "\n"
    "Exit status: 0 when the game is quit or an option is answered, 1 when the game cannot\n"
    "start or loses its display, 2 for a wrong argument.\n";
// What getopt_long gives for the two options the game answers.
const int kHelpOption = 'h';
const int kVersionOption = 'v';
const option kOptions[] = {{"help", no_argument, nullptr, kHelpOption},
                           {"version", no_argument, nullptr, kVersionOption},
                           {nullptr, 0, nullptr, 0}};
// An X server whose last client has just gone resets itself, and closes a connection made in
// that moment; a display may also come up just after the game was started. The game asks again
// this often, for this long, before it gives up on the display.
const auto kDisplayRetryInterval = std::chrono::milliseconds(50);
const auto kDisplayRetryBound = std::chrono::milliseconds(1500);
// Where an X server on this machine listens for display number N (N follows), and the TCP port
// of display 0 on another host.
const char kLocalSocketPrefix[] = "/tmp/.X11-unix/X";
const int kTcpPortBase = 6000;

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

    const char *program = "game";
    const desktop::WindowIcon *icon = nullptr;
    int (*library_window_creator)() = nullptr;
    void (*request_end)() = nullptr;
    sigset_t ignored_at_start; // the signals the game was started with ignored
    Display *held = nullptr;   // the game's own connection, until the watcher takes it
    char display_failure[kLineMax_chars] = ""; // why it could not be opened, when it could not
    std::atomic<bool> leaving{false};          // the window goes now, and that is no news
    std::atomic<int> signal{0};                // the first ending signal, 0 while there was none
    std::atomic<bool> said{false};
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler swaps the record");
static_assert(std::atomic<bool>::is_always_lock_free, "the X error handlers read and swap them");

Session session;

// Tells the desktop which process on which machine owns the window, so that it can end a game
// that no longer answers and show the window in its system monitor.
void name_owner(Display *display, Window window) {
    const long pid = getpid();
    const Atom net_wm_pid = XInternAtom(display, "_NET_WM_PID", False);
    XChangeProperty(display, window, net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        return;
    char *names[] = {host};
    XTextProperty machine;
    if (XStringListToTextProperty(names, 1, &machine)) {
        XSetWMClientMachine(display, window, &machine);
        XFree(machine.value);
    }
}

// The library makes its window unmapped; the icon and the owner go on before a desktop can see
// it, since a desktop reads them when the window is mapped.
int create_window_with_icon() {
    const int result = session.library_window_creator();
    if (result == 0 && session.icon) {
        const Atom net_wm_icon = XInternAtom(_xwin.display, "_NET_WM_ICON", False);
        XChangeProperty(_xwin.display, _xwin.wm_window, net_wm_icon, XA_CARDINAL, 32,
                        PropModeReplace,
                        reinterpret_cast<const unsigned char *>(session.icon->argb),
                        static_cast<int>(session.icon->argb_length));
    }
    if (result == 0)
        name_owner(_xwin.display, _xwin.wm_window);
    return result;
}

void set_default_action(int sig) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

void ending_signals(sigset_t *set) {
    sigemptyset(set);
    for (int sig : kEndingSignals)
        sigaddset(set, sig);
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

void say(const char *what) {
    char line[kLineMax_chars];
    const std::size_t length = desktop::compose_line(line, sizeof line, session.program, what);
    const ssize_t written = write(STDERR_FILENO, line, length);
    (void)written;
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

void note_if_ignored(int sig) {
    struct sigaction current {};
    if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
        sigaddset(&session.ignored_at_start, sig);
}

void note_ignored_signals() {
    sigemptyset(&session.ignored_at_start);
    for (int sig : kEndingSignals)
        note_if_ignored(sig);
    for (const CrashSignal &crash : kCrashSignals)
        note_if_ignored(crash.number);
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

int on_lost_display(Display *) {
    if (session.leaving)
        _exit(1);
    say_and_exit("lost the connection to the X display; the game has ended");
}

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

// From now on the game closes its own window: the watcher and the X error handlers let it go.
void mark_leaving() {
    session.leaving = true;
}

// Prints the help or the version on stdout and gives the program's exit status.
int answer(const desktop::Game &game, int asked) {
    if (asked == kHelpOption)
        std::printf("Usage: %s [--help | --version]\n%s\n%s", game.program, game.help,
                    kOptionsHelp);
    else
        std::printf("%s (%s) %s\n", game.program, ARCADE_TRIO_PROJECT, ARCADE_TRIO_VERSION);
    // Output that cannot be written (a closed or full stdout) is a failure, not a success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write to standard output\n", game.program);
        return 1;
    }
    return 0;
}

// Opens a connection to the display, asking again while it is refused, within the bound. A
// server that closes the connection before the game has written its greeting would end the game
// by SIGPIPE: the signal is ignored meanwhile, and the write fails instead.
Display *open_display_within_bound(const char *name) {
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &before);
    const auto deadline = std::chrono::steady_clock::now() + kDisplayRetryBound;
    Display *display = XOpenDisplay(name);
    while (!display && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kDisplayRetryInterval);
        display = XOpenDisplay(name);
    }
    sigaction(SIGPIPE, &before, nullptr);
    return display;
}

// Connects a socket to path (in the abstract name space when abstract): nullptr when it could,
// or why not.
const char *connect_local(const char *path, bool abstract) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::strerror(errno);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    std::strncpy(address.sun_path + offset, path, sizeof address.sun_path - offset - 1);
    const socklen_t length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + std::strlen(path));
    const int error = connect(fd, reinterpret_cast<sockaddr *>(&address), length) == 0 ? 0 : errno;
    close(fd);
    return error ? std::strerror(error) : nullptr;
}

// Connects a socket to the host's port: nullptr when it could, or why not.
const char *connect_remote(const char *host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int lookup = getaddrinfo(host, std::to_string(port).c_str(), &hints, &found);
    if (lookup != 0)
        return gai_strerror(lookup);
    int error = EHOSTUNREACH;
    for (const addrinfo *a = found; a && error != 0; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        error = connect(fd, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        close(fd);
    }
    freeaddrinfo(found);
    return error ? std::strerror(error) : nullptr;
}

// Why the display would not take a connection, in words. What Xlib leaves in errno may come from
// its look for an authorisation file, so a plain socket goes where Xlib's went (the display's
// local sockets, the abstract one first, or the host's X port) and tells whether the server
// took the connection at all; of two local refusals, the abstract socket's is told.
void note_display_failure(const char *host, int number) {
    const bool local = !host[0] || std::strcmp(host, "unix") == 0;
    const std::string path = kLocalSocketPrefix + std::to_string(number);
    const char *refused =
        local ? connect_local(path.c_str(), true) : connect_remote(host, kTcpPortBase + number);
    if (local && refused && !connect_local(path.c_str(), false))
        refused = nullptr;
    std::snprintf(session.display_failure, sizeof session.display_failure, "%s",
                  refused ? refused : "the X server closed the connection before it was set up");
}

// The game's own connection, made before the library's and held through allegro_init: a server
// with a client does not reset, so the library's connection cannot meet a reset.
void hold_display() {
    const char *name = std::getenv("DISPLAY");
    if (!name || !name[0])
        return;
    char *host = nullptr;
    int number = 0, screen = 0;
    if (!xcb_parse_display(name, &host, &number, &screen)) {
        std::snprintf(session.display_failure, sizeof session.display_failure,
                      "not an X display name");
        return;
    }
    // The watcher thread will use this connection: Xlib's locks go on before its first call.
    XInitThreads();
    session.held = open_display_within_bound(name);
    if (!session.held)
        note_display_failure(host, number);
    std::free(host);
}

int on_x_error(Display *display, XErrorEvent *error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        say_and_exit("the game's window was closed from outside; the game has ended");
    char text[kLineMax_chars / 2];
    XGetErrorText(display, error->error_code, text, sizeof text);
    char what[kLineMax_chars / 2 + 32];
    std::snprintf(what, sizeof what, "X error: %s; the game has ended", text);
    say_and_exit(what);
}

} // namespace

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

int answer_options(const Game &game, int argc, char **argv) {
    // getopt_long reorders the arguments it reads, and names the program in its messages after
    // the first one: a copy leaves main's arguments alone and has the game's name, not the path
    // it was started by. It reads the options before any other argument, so the first option
    // found decides, and only a command line without one can leave an operand over.
    // A program started with no arguments at all, not even its own name, has none to read.
    if (argc < 1)
        return kNoOption;
    std::vector<char *> arguments(argv, argv + argc);
    arguments[0] = const_cast<char *>(game.program);
    arguments.push_back(nullptr);
    const int found = getopt_long(argc, arguments.data(), "", kOptions, nullptr);
    switch (found) {
    case kHelpOption:
    case kVersionOption:
        return answer(game, found);
    case -1:
        if (optind == argc)
            return kNoOption;
        std::fprintf(stderr, "%s: extra operand '%s'\n", game.program, arguments[optind]);
        break;
    default:
        break; // getopt_long has named the option on stderr
    }
    std::fprintf(stderr, "Try '%s --help' for more information.\n", game.program);
    return kUsageStatus;
}

void prepare_window(const Game &game) {
    session.icon = &game.icon;
    allegro_icon = const_cast<char **>(game.icon.xpm);
    xwin_set_window_name(game.program, game.title);
    session.library_window_creator = _xwin_window_creator;
    _xwin_window_creator = create_window_with_icon;
    note_ignored_signals();
    desktop::block_continue_for_threads_to_come();
    hold_display();
}

void report_start_failure(const char *program) {
    const char *display = std::getenv("DISPLAY");
    if (!display || !display[0])
        std::fprintf(stderr, "%s: cannot open an X display: DISPLAY is not set\n", program);
    else if (session.display_failure[0])
        std::fprintf(stderr, "%s: cannot open the X display \"%s\": %s\n", program, display,
                     session.display_failure);
    else
        std::fprintf(stderr, "%s: cannot start the game library on the X display \"%s\": %s\n",
                     program, display,
                     allegro_error[0] ? allegro_error : "the library did not say why");
}

void join_desktop(const Game &game, void (*end_game)()) {
    session.program = game.program;
    set_window_title(game.title);
    session.request_end = end_game;
    end_on_signals();
    XSetIOErrorHandler(on_lost_display);
    XSetErrorHandler(on_x_error);
    // Runs before the library's exit handler, which was registered first and closes the window.
    std::atexit(mark_leaving);
    watch_window(_xwin.wm_window);
}

void make_frame_memory_private() {
    if (!_xwin.use_shm || _xwin.shminfo.shmid < 0)
        return;
    // The X server attached the segment when the library asked it to; a round trip makes sure
    // that it has done so before the segment may no longer be opened.
    XLOCK();
    XSync(_xwin.display, False);
    XUNLOCK();
    struct shmid_ds segment;
    if (shmctl(_xwin.shminfo.shmid, IPC_STAT, &segment) == 0) {
        segment.shm_perm.mode = kPrivateMode;
        shmctl(_xwin.shminfo.shmid, IPC_SET, &segment);
    }
    shmctl(_xwin.shminfo.shmid, IPC_RMID, nullptr);
}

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
