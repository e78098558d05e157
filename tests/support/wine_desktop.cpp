// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "wine_desktop.h"

#include "spawn_program.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// openbox is up in a moment; a loaded machine is slower.
const double kWindowManagerDeadline_s = 60.0;
const int kPoll_ms = 50;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Whether a window manager has said that it manages the display's screen, as EWMH asks: the
// root window names a window of its own in _NET_SUPPORTING_WM_CHECK.
bool window_manager_shown(Display *dpy) {
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type;
    int format;
    unsigned long n, left;
    unsigned char *data = nullptr;
    const bool found = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &n, &left, &data) == Success &&
                       type == XA_WINDOW && n == 1;
    if (data)
        XFree(data);
    return found;
}

pid_t start_window_manager(const std::string &display_name) {
    Command command;
    command.argv = {"openbox"};
    command.search_path = true;
    command.env = environment_with_display(display_name);
    command.out = Stream::null();
    command.err = Stream::null();
    pid_t pid;
    try {
        pid = spawn(command);
    } catch (const std::runtime_error &e) {
        throw std::runtime_error(std::string(e.what()) + " (is the openbox package installed?)");
    }
    Display *dpy = XOpenDisplay(display_name.c_str());
    const Clock::time_point start = Clock::now();
    bool shown = false;
    while (dpy && !(shown = window_manager_shown(dpy)) &&
           seconds_since(start) < kWindowManagerDeadline_s && waitpid(pid, nullptr, WNOHANG) == 0)
        usleep(kPoll_ms * 1000);
    if (dpy)
        XCloseDisplay(dpy);
    if (!shown) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        throw std::runtime_error("openbox did not come up on display " + display_name);
    }
    return pid;
}

// Appends all that the descriptor (non-blocking) holds now to the text; false once its writer
// has closed it.
bool drain(int fd, std::string &text) {
    for (;;) {
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return n < 0 && (errno == EAGAIN || errno == EINTR);
        text.append(buf, static_cast<size_t>(n));
    }
}

} // namespace

WineDesktop::WineDesktop()
    : window_manager_(start_window_manager(display_.name())), prefix_(display_.name()) {}

WineDesktop::~WineDesktop() {
    kill(window_manager_, SIGKILL);
    waitpid(window_manager_, nullptr, 0);
}

Launch WineDesktop::launch() const {
    Launch launch;
    launch.launcher = {"wine"};
    launch.environment = prefix_.environment();
    return launch;
}

ProgramOutput WineDesktop::run_to_end(const std::string &program,
                                      const std::vector<std::string> &args,
                                      double deadline_s) const {
    Command command;
    command.argv = {"wine", program};
    command.argv.insert(command.argv.end(), args.begin(), args.end());
    command.search_path = true;
    command.env = environment_with_display(display_.name());
    set_variables(*command.env, prefix_.environment());
    return testsupport::run_to_end(command, deadline_s);
}

ProgramOutput run_to_end(Command command, double deadline_s) {
    Pipe out, err;
    command.in = Stream::null();
    command.out = Stream::descriptor(out.write_end());
    command.err = Stream::descriptor(err.write_end());
    const pid_t pid = spawn(command);
    out.close_write_end();
    err.close_write_end();
    fcntl(out.read_end(), F_SETFL, O_NONBLOCK);
    fcntl(err.read_end(), F_SETFL, O_NONBLOCK);

    // Reads until the program has ended and its streams are drained: a process that it started
    // (one of Wine's) may hold them open for longer.
    ProgramOutput run;
    const Clock::time_point start = Clock::now();
    int status = 0;
    bool out_open = true, err_open = true;
    while (!run.ended && seconds_since(start) < deadline_s) {
        pollfd fds[2] = {{out_open ? out.read_end() : -1, POLLIN, 0},
                         {err_open ? err.read_end() : -1, POLLIN, 0}};
        poll(fds, 2, kPoll_ms);
        run.ended = waitpid(pid, &status, WNOHANG) == pid;
        // After the look at its end: all it wrote before it ended is read.
        out_open = out_open && drain(out.read_end(), run.out);
        err_open = err_open && drain(err.read_end(), run.err);
    }
    if (!run.ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

} // namespace testsupport
