// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "game_process.h"

#include "spawn_program.h"
#include "window_properties.h"
#include "x_error_trap.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

const double kPollSeconds = 0.02;
// Who asks for a window's close in a _NET_CLOSE_WINDOW message: a pager or a taskbar.
const long kSourceIsAPager = 2;

double now_s() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The channel's value scaled to 0..255 from a visual's mask.
int channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    unsigned long v = (pixel >> shift) & mask;
    return static_cast<int>(v * 255 / mask);
}

std::string temporary_folder() {
    const char *tmpdir = std::getenv("TMPDIR");
    return tmpdir && *tmpdir ? tmpdir : "/tmp";
}

// The game after the launcher's command, with nothing to read, its output thrown away and its
// stderr to stderr_fd.
Command game_command(const std::string &program, const std::string &display_name,
                     const Launch &launch, int stderr_fd) {
    Command command;
    command.argv = launch.launcher;
    command.argv.push_back(program);
    command.env = environment_with_display(display_name);
    set_variables(*command.env, launch.environment);
    // A launcher is looked for on the PATH; a program alone is run from the path given.
    command.search_path = !launch.launcher.empty();
    command.in = Stream::null();
    command.out = Stream::null();
    command.err = Stream::descriptor(stderr_fd);
    return command;
}

} // namespace

void pause_for(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

Rgb Snapshot::at(int x, int y) const {
    uint32_t v = rgb_.at(static_cast<size_t>(y) * width_ + x);
    return Rgb{int(v >> 16 & 0xff), int(v >> 8 & 0xff), int(v & 0xff)};
}

int Snapshot::count(Rgb colour, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width_, x1); ++x)
            n += at(x, y) == colour;
    return n;
}

void Snapshot::save_ppm(const std::string &path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width_ << " " << height_ << "\n255\n";
    for (uint32_t v : rgb_) {
        char px[3] = {char(v >> 16 & 0xff), char(v >> 8 & 0xff), char(v & 0xff)};
        out.write(px, 3);
    }
}

GameProcess::GameProcess(const std::string &program, const std::string &display_name)
    : GameProcess(program, display_name, Launch{}) {}

GameProcess::GameProcess(const std::string &program, const std::string &display_name,
                         const Launch &launch)
    : slowness_(launch.slowness), display_name_(display_name) {
    std::string path = temporary_folder() + "/game-stderr-XXXXXX";
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot make a file for the game's stderr in " +
                                 temporary_folder());
    stderr_path_ = path;
    try {
        pid_ = spawn(game_command(program, display_name, launch, fd));
    } catch (const std::runtime_error &) {
        close(fd);
        clean_up();
        throw;
    }
    close(fd);
    if (!display_name.empty() && launch.connect_at_start) {
        try {
            connect();
        } catch (const std::runtime_error &) {
            clean_up();
            throw;
        }
    }
}

GameProcess::~GameProcess() {
    clean_up();
    if (dpy_)
        XCloseDisplay(dpy_);
}

void GameProcess::clean_up() {
    if (!reaped_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        reaped_ = true;
    }
    if (!stderr_path_.empty())
        unlink(stderr_path_.c_str());
}

void GameProcess::connect() {
    dpy_ = XOpenDisplay(display_name_.c_str());
    if (!dpy_)
        throw std::runtime_error("cannot open display " + display_name_);
}

void GameProcess::disconnect() {
    if (dpy_)
        XCloseDisplay(dpy_);
    dpy_ = nullptr;
}

bool GameProcess::running() {
    if (reaped_)
        return false;
    int status;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        reaped_ = true;
        result_.exited = WIFEXITED(status);
        result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
        return false;
    }
    return true;
}

namespace {

// A viewable window of this size among the given windows, or 0.
Window viewable_of_size(Display *dpy, const Window *windows, unsigned int n, int width,
                        int height) {
    for (unsigned int i = 0; i < n; ++i) {
        // Another program's window can go between the list and the look at it.
        XErrorTrap trap(dpy);
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, windows[i], &a) && a.map_state == IsViewable &&
            a.width == width && a.height == height && trap.error().empty())
            return windows[i];
    }
    return 0;
}

// The window's parent, or 0 when it has gone.
Window parent_of(Display *dpy, Window window) {
    XErrorTrap trap(dpy);
    Window root, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, window, &root, &parent, &children, &n))
        parent = 0;
    if (children)
        XFree(children);
    return parent;
}

// A viewable top-level window of this size: a child of the root, or, under a window manager,
// a child of the frame it put the window in, but none of the manager's own windows there (openbox
// keeps some of the client's size under it, which would be found before the client shows). The
// game draws in a window of the same size inside it, which is never taken for it. 0 when there
// is none.
Window find_top_level(Display *dpy, int width, int height) {
    const Window root = DefaultRootWindow(dpy);
    const std::vector<Window> top = children_of(dpy, root);
    Window found = viewable_of_size(dpy, top.data(), top.size(), width, height);
    for (size_t i = 0; i < top.size() && !found; ++i) {
        const std::vector<Window> inside = clients_in_frame(dpy, top[i]);
        found = viewable_of_size(dpy, inside.data(), inside.size(), width, height);
    }
    for (Window parent; found && (parent = parent_of(dpy, found)) && parent != root &&
                        viewable_of_size(dpy, &parent, 1, width, height);)
        found = parent;
    return found;
}

} // namespace

bool GameProcess::wait_for_window(int width, int height, double timeout_s, double settle_s) {
    if (!dpy_)
        return false;
    const double end = now_s() + stretched(timeout_s);
    while (now_s() < end && running()) {
        if (const Window w = find_top_level(dpy_, width, height)) {
            // The window shows before the game's input handling has caught up with it.
            pause_for(stretched(settle_s));
            // One that has gone meanwhile was not the game's to keep: the window of the same
            // size of a game of the test before, killed, going away under a loaded X server, or
            // this game's own, shown once and taken down again as its window is made.
            if (!viewable_of_size(dpy_, &w, 1, width, height))
                continue;
            window_ = w;
            width_ = width;
            height_ = height;
            return true;
        }
        pause_for(kPollSeconds);
    }
    return false;
}

void GameProcess::focus() {
    XErrorTrap trap(dpy_);
    XRaiseWindow(dpy_, window_);
    XSetInputFocus(dpy_, window_, RevertToPointerRoot, CurrentTime);
    trap.check("giving the game's window the keyboard");
}

unsigned long GameProcess::focused_window() {
    XErrorTrap trap(dpy_);
    Window focused;
    int revert;
    XGetInputFocus(dpy_, &focused, &revert);
    trap.check("asking which window has the keyboard");
    return focused;
}

void GameProcess::move_pointer(int x, int y) {
    XErrorTrap trap(dpy_);
    // Where the window is now: a window manager may move it after it shows.
    int screen_x = 0, screen_y = 0;
    Window child;
    XTranslateCoordinates(dpy_, window_, DefaultRootWindow(dpy_), x, y, &screen_x, &screen_y,
                          &child);
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), screen_x, screen_y, CurrentTime);
    trap.check("moving the pointer");
}

Point GameProcess::pointer() {
    XErrorTrap trap(dpy_);
    Window root, child;
    int root_x, root_y, x = 0, y = 0;
    unsigned int buttons;
    XQueryPointer(dpy_, window_, &root, &child, &root_x, &root_y, &x, &y, &buttons);
    trap.check("asking where the pointer is");
    return {x, y};
}

void GameProcess::button(int number, bool down) {
    XErrorTrap trap(dpy_);
    XTestFakeButtonEvent(dpy_, number, down ? True : False, CurrentTime);
    trap.check("pressing or releasing a button");
}

void GameProcess::key(unsigned long keysym, bool down) {
    XErrorTrap trap(dpy_);
    KeyCode code = XKeysymToKeycode(dpy_, keysym);
    XTestFakeKeyEvent(dpy_, code, down ? True : False, CurrentTime);
    trap.check("pressing or releasing a key");
}

void GameProcess::tap_key(unsigned long keysym, double hold_s) {
    key(keysym, true);
    pause_for(hold_s);
    key(keysym, false);
}

void GameProcess::close_window() {
    XErrorTrap trap(dpy_);
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window_;
    ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, window_, False, NoEventMask, &ev);
    trap.check("asking the game's window to close");
}

namespace {

// The X server's time now, as a taskbar has it from the click that asks for a close: the time of
// a change to a property of a window of this connection's own.
Time server_time(Display *dpy) {
    const Window root = DefaultRootWindow(dpy);
    XSetWindowAttributes attributes = {};
    attributes.event_mask = PropertyChangeMask;
    const Window own = XCreateWindow(dpy, root, 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                     CopyFromParent, CWEventMask, &attributes);
    const Atom stamp = XInternAtom(dpy, "ARCADE_TRIO_TIME_STAMP", False);
    XChangeProperty(dpy, own, stamp, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent ev;
    XWindowEvent(dpy, own, PropertyChangeMask, &ev);
    XDestroyWindow(dpy, own);
    return ev.xproperty.time;
}

} // namespace

void GameProcess::ask_desktop_to_close() {
    XErrorTrap trap(dpy_);
    const Window root = DefaultRootWindow(dpy_);
    const Time now = server_time(dpy_);
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window_;
    ev.xclient.message_type = XInternAtom(dpy_, "_NET_CLOSE_WINDOW", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(now);
    ev.xclient.data.l[1] = kSourceIsAPager;
    XSendEvent(dpy_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    trap.check("asking the desktop to close the game's window");
}

Snapshot GameProcess::grab() {
    return grab(0, 0, width_, height_);
}

Snapshot GameProcess::grab(int x, int y, int w, int h) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    if (x1 <= x0 || y1 <= y0)
        return Snapshot(0, 0, {});
    const int gw = x1 - x0, gh = y1 - y0;
    XErrorTrap trap(dpy_);
    XImage *img = XGetImage(dpy_, window_, x0, y0, gw, gh, AllPlanes, ZPixmap);
    trap.check("grabbing the game's window");
    if (!img)
        throw XError("grabbing the game's window: no picture came back");
    std::vector<uint32_t> rgb(static_cast<size_t>(gw) * gh);
    const bool plain_32bit = img->bits_per_pixel == 32 && img->byte_order == LSBFirst &&
                             img->red_mask == 0xff0000 && img->green_mask == 0xff00 &&
                             img->blue_mask == 0xff;
    for (int row = 0; row < gh; ++row) {
        uint32_t *out = &rgb[static_cast<size_t>(row) * gw];
        if (plain_32bit) {
            // The common true-colour layout: blue, green, red and a spare byte per pixel.
            const auto *line = reinterpret_cast<const unsigned char *>(img->data) +
                               static_cast<size_t>(row) * img->bytes_per_line;
            for (int col = 0; col < gw; ++col) {
                const unsigned char *px = line + 4 * col;
                out[col] = uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
            }
            continue;
        }
        for (int col = 0; col < gw; ++col) {
            unsigned long p = XGetPixel(img, col, row);
            int r = channel(p, img->red_mask), g = channel(p, img->green_mask),
                b = channel(p, img->blue_mask);
            out[col] = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
        }
    }
    XDestroyImage(img);
    return Snapshot(gw, gh, std::move(rgb));
}

std::optional<ExitResult> GameProcess::wait_exit(double timeout_s) {
    const double start = now_s();
    while (running()) {
        if (now_s() - start > stretched(timeout_s))
            return std::nullopt;
        pause_for(kPollSeconds / 4);
    }
    result_.seconds = now_s() - start;
    return result_;
}

std::string GameProcess::stderr_text() const {
    std::ifstream in(stderr_path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace testsupport
