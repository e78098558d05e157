// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// End-to-end driving of a real game program: start it on a display, find its window, give it the
// keyboard, send real X input through XTest, read the window's pixels and wait for its exit.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <vector>

// Xlib stays out of this header: its macros (None, Bool, Status) clash with GoogleTest.
struct _XDisplay;

namespace testsupport {

struct Point {
    int x, y;
};

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

// A copy of a window's pixels, as the player sees them.
class Snapshot {
  public:
    Snapshot() = default;
    Snapshot(int width, int height, std::vector<uint32_t> rgb)
        : width_(width), height_(height), rgb_(std::move(rgb)) {}
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const;
    // How many pixels of the rectangle [x0, x1) × [y0, y1) have exactly this colour.
    int count(Rgb colour, int x0, int y0, int x1, int y1) const;
    int count(Rgb colour) const { return count(colour, 0, 0, width_, height_); }
    // Writes the picture as a binary PPM file, for looking at a failure.
    void save_ppm(const std::string &path) const;

  private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> rgb_;
};

// How a program is started: under a launcher or not, and how much slower than usual it may be.
struct Launch {
    // The command put before the program's path, e.g. valgrind and its options; empty for none.
    std::vector<std::string> launcher;
    // Stretches every wait for the program: under valgrind it starts and runs many times slower.
    double slowness = 1.0;
    // Whether the harness opens its own connection to the display as the program starts; without
    // it, the program may be the display's only client until connect() is called.
    bool connect_at_start = true;
    // Variables set in the program's environment, as "NAME=value" strings (a Wine prefix, say).
    std::vector<std::string> environment;
};

// An X error met while driving or reading a game's window (the window has gone, say). It fails
// the test that met it, with this message; the test program goes on.
struct XError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ExitResult {
    bool exited = false;  // left by itself (not killed by a signal)
    int status = -1;      // exit status when exited, signal number otherwise
    double seconds = 0.0; // from the start of the wait
};

// A game program started on a display, and killed when the test program ends (see spawn_program.h).
// Its stderr goes to a temporary file (in TMPDIR, or /tmp), removed with it. A start that fails
// throws, and leaves no process and no file behind. Calls that meet an X error throw XError.
class GameProcess {
  public:
    // Starts the program with DISPLAY set to display_name, or without DISPLAY when it is empty;
    // the rest of the environment is this program's.
    GameProcess(const std::string &program, const std::string &display_name);
    // Starts it as launch says: after the launcher's command, with every wait stretched.
    GameProcess(const std::string &program, const std::string &display_name, const Launch &launch);
    ~GameProcess();
    GameProcess(const GameProcess &) = delete;
    GameProcess &operator=(const GameProcess &) = delete;

    // Waits for a viewable top-level window of this size, or one in a window manager's frame;
    // false on time-out or early exit.
    // Once it shows, waits settle_s more so that input reaches the game (a game whose first
    // moments matter may ask for less).
    bool wait_for_window(int width, int height, double timeout_s = 20.0, double settle_s = 0.3);
    // Gives the window the keyboard focus.
    void focus();
    // The window that has the keyboard focus on the game's display (0 for none).
    unsigned long focused_window();

    // Input, in window coordinates.
    void move_pointer(int x, int y);
    // Where the pointer is now.
    Point pointer();
    void button(int number, bool down);
    void key(unsigned long keysym, bool down);
    // Holds a key long enough for a game that polls key[] to see it.
    void tap_key(unsigned long keysym, double hold_s = 0.2);
    // Asks the window to close, as a window manager's close button does.
    void close_window();
    // Asks the desktop to close the window, as a taskbar or a pager does (_NET_CLOSE_WINDOW to
    // the root window): the window manager then asks the window.
    void ask_desktop_to_close();

    Snapshot grab();
    // The pixels of the window's rectangle of w × h at (x, y), clipped to the window; the
    // snapshot's (0, 0) is the clipped rectangle's top-left corner. Small rectangles come back
    // fast, for polling a spot often.
    Snapshot grab(int x, int y, int w, int h);

    // Waits for the program to end; nullopt on time-out.
    std::optional<ExitResult> wait_exit(double timeout_s);
    bool running();
    // All the program wrote on stderr so far.
    std::string stderr_text() const;
    pid_t pid() const { return pid_; }
    // Opens this harness's own connection to the display, for a program started without it
    // (Launch::connect_at_start); throws when the display cannot be opened.
    void connect();
    // Closes this harness's own connection to the display, before the display is shut down
    // under the game; input and grabs are over for this game then.
    void disconnect();
    // The game's top-level window, once wait_for_window has found it.
    unsigned long window() const { return window_; }
    // The given wait, stretched by the slowness the program was started with.
    double stretched(double seconds) const { return seconds * slowness_; }

  private:
    // Kills and reaps the program, if it still runs, and removes its stderr file.
    void clean_up();

    pid_t pid_ = -1;
    double slowness_ = 1.0;
    bool reaped_ = false;
    ExitResult result_;
    std::string stderr_path_;
    std::string display_name_;
    _XDisplay *dpy_ = nullptr;
    unsigned long window_ = 0;
    int width_ = 0, height_ = 0;
};

// X errors on this program's connections are ignored from here on: the window of a program that
// has just ended is gone, a grab then fails, and that is all.
void ignore_x_errors();

// Sleeps for the given seconds.
void pause_for(double seconds);

} // namespace testsupport
