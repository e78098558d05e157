#include "session.h"

#include <allegro.h>
#include <xalleg.h>

#include <X11/Xatom.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <thread>
#include <unistd.h>

// The library's window icon, in XPM form; its manual names it, its headers do not.
extern "C" void *allegro_icon;

namespace {

// The signals with which a desktop session or a terminal asks a program to end.
const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
const int kLineMax_chars = 256;
const char kOptionsHelp[] = "Options:\n"
                            "  --help     show this help and exit\n"
                            "  --version  show the version and exit\n";

const char *program_name = "game";
const desktop::WindowIcon *icon = nullptr;
int (*library_window_creator)() = nullptr;
void (*request_end)() = nullptr;
volatile std::sig_atomic_t ending_signal = 0;
std::atomic<bool> leaving{false}; // the game is on its way out and closes its window itself

// The library makes its window unmapped; the icon goes on before a desktop can see it.
int create_window_with_icon() {
    const int result = library_window_creator();
    if (result == 0 && icon) {
        const Atom net_wm_icon = XInternAtom(_xwin.display, "_NET_WM_ICON", False);
        XChangeProperty(_xwin.display, _xwin.wm_window, net_wm_icon, XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(icon->argb),
                        static_cast<int>(icon->argb_length));
    }
    return result;
}

void set_default_action(int sig) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

// The first ending signal asks the game to end as Escape does; a second one, while the game
// is still on its way out, ends the process at once. Only async-signal-safe calls here.
extern "C" void on_ending_signal(int sig) {
    if (ending_signal) {
        set_default_action(sig);
        raise(sig);
        return;
    }
    ending_signal = sig;
    if (request_end)
        request_end();
}

void end_on_signals() {
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    for (int sig : kEndingSignals)
        sigaddset(&action.sa_mask, sig);
    action.sa_flags = SA_RESTART;
    for (int sig : kEndingSignals)
        sigaction(sig, &action, nullptr);
}

// One line on stderr, then out at once: the display is gone or broken, so nothing may touch
// it again, not even the library's exit handler. The game's own connection and the window's
// watcher can lose the display at the same moment: only the first here says so, and the other
// waits for it to end the process.
[[noreturn]] void leave(const char *what) {
    static std::atomic<bool> said{false};
    if (said.exchange(true))
        for (;;)
            pause();
    char line[kLineMax_chars];
    const int length = std::snprintf(line, sizeof line, "%s: %s\n", program_name, what);
    if (length > 0) {
        const ssize_t written =
            write(STDERR_FILENO, line,
                  static_cast<size_t>(length) < sizeof line ? static_cast<size_t>(length)
                                                            : sizeof line - 1);
        (void)written;
    }
    _exit(1);
}

int on_lost_display(Display *) {
    if (leaving)
        _exit(1);
    leave("lost the connection to the X display; the game has ended");
}

void leave_when_window_destroyed(Display *watch) {
    XEvent event;
    for (;;) {
        XNextEvent(watch, &event);
        if (event.type != DestroyNotify || event.xdestroywindow.window != _xwin.wm_window)
            continue;
        // An X server that shuts down destroys every window first: a round trip tells that
        // apart from a window destroyed by another program.
        XSync(watch, False);
        if (!leaving)
            leave("the game's window was closed from outside; the game has ended");
    }
}

// A game can sit for long without drawing (the lander waits for a key after each attempt),
// and a destroyed window shows itself only to a client that draws into it. So a connection of
// its own watches the window and ends the program when another program destroys it.
void watch_window() {
    Display *watch = XOpenDisplay(nullptr);
    if (!watch)
        return;
    XSelectInput(watch, _xwin.wm_window, StructureNotifyMask);
    XSync(watch, False);
    std::thread(leave_when_window_destroyed, watch).detach();
}

void stop_watching() {
    leaving = true;
}

int on_x_error(Display *display, XErrorEvent *error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        leave("the game's window was closed from outside; the game has ended");
    char text[kLineMax_chars / 2];
    XGetErrorText(display, error->error_code, text, sizeof text);
    char what[kLineMax_chars / 2 + 32];
    std::snprintf(what, sizeof what, "X error: %s; the game has ended", text);
    leave(what);
}

} // namespace

namespace desktop {

int answer_options(const Game &game, int argc, char **argv) {
    const char *asked = nullptr;
    for (int i = 1; i < argc && !asked; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "--version") == 0)
            asked = argv[i];
    }
    if (!asked)
        return kNoOption;
    if (std::strcmp(asked, "--help") == 0)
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

void prepare_window(const Game &game) {
    icon = &game.icon;
    allegro_icon = const_cast<char **>(game.icon.xpm);
    xwin_set_window_name(game.program, game.title);
    library_window_creator = _xwin_window_creator;
    _xwin_window_creator = create_window_with_icon;
}

void join_desktop(const Game &game, void (*end_game)()) {
    program_name = game.program;
    set_window_title(game.title);
    request_end = end_game;
    end_on_signals();
    XSetIOErrorHandler(on_lost_display);
    XSetErrorHandler(on_x_error);
    // Runs before the library's exit handler, which was registered first and closes the window.
    std::atexit(stop_watching);
    watch_window();
}

int finish(int status) {
    const int sig = ending_signal;
    stop_watching();
    if (!sig)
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
