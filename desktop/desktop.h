// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// How a game meets its platform: the calls a game's main function makes, in the order it makes
// them, to read its command line, start on the desktop, say why it cannot, and end. Each
// platform has its side of them in a folder of its own; what every platform shares is in
// shared/. The tick loop's calls are in pause.h, the timer resolution in timer_period.h.
#pragma once

#include <cstddef>

namespace desktop {

// A window icon: an XPM picture for the game library, and the same picture in several sizes
// as _NET_WM_ICON data (width, height, then 0xAARRGGBB pixels, for each size). A platform that
// takes the icon from the program's resources leaves it empty.
struct WindowIcon {
    const char *const *xpm;
    const unsigned long *argb;
    std::size_t argb_length;
};

struct Game {
    const char *program; // the command's name, which starts every message
    const char *title;   // the window's title and class, as the desktop menu names it
    const char *help;    // what --help prints after its usage line
    const WindowIcon &icon;
};

const int kNoOption = -1;

// Reads the command line as GNU programs do (getopt_long: options anywhere, each may be
// shortened). Answers --help or --version on stdout and gives the program's exit status, or
// kNoOption when there is no argument (a lone "--" aside): the game starts. An unknown option,
// or an argument that is no option, is named on stderr with a pointer to --help; the status is
// then 2, and nothing of the game is started.
int answer_options(const Game &game, int argc, char **argv);

// Call it before allegro_init, which makes the window, starts the library's threads and puts
// the library's own signal handlers in. Gives the window its name, class, icon and owner; notes
// which signals the game was started with ignored (nohup ignores SIGHUP; a shell starts
// `game &` with SIGINT and SIGQUIT ignored), which stay ignored; blocks SIGCONT on the calling
// thread for every thread started after it (pause.h); and opens the game's own connection to
// the display, held through allegro_init: an X server whose last client has just gone resets
// itself and closes the connections made meanwhile, so a refused connection is tried again, for
// a moment, and a server with a client cannot reset under the library's connection.
void prepare_window(const Game &game);

// Call it straight after allegro_init fails. Says why in one line that starts with the
// program's name: that DISPLAY is not set, or which display cannot be opened and what its
// connection answered, or else the library's own reason.
void report_start_failure(const char *program);

// Says why the game cannot go on starting, in one line: "program: what: reason".
void report_failure(const char *program, const char *what, const char *reason);

// The reason a failure's line gives when the game library gives none, the same in every game.
extern const char *const kNoReasonGiven;

// Says why a call of the game library failed, in one line: "program: what: " and the library's
// own reason (allegro_error), or kNoReasonGiven when it gives none.
void report_library_failure(const char *program, const char *what);

// Says that the keyboard cannot be had, in the same line in every game: "program: cannot install
// the keyboard: " and kNoReasonGiven. The library's keyboard drivers give no reason of their own,
// so whatever allegro_error holds then was left there by an earlier call.
void report_no_keyboard(const char *program);

// Call it straight after allegro_init. Sets the window's title. From now on:
// - SIGINT, SIGTERM and SIGHUP only call end_game (which must just set an atomic flag, as the
//   window's close button does) and the game ends as on Escape;
// - SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and SIGQUIT end the process at once, by that
//   signal, after one line that names it;
// - an X error or a lost display ends the program at once with one line and status 1.
void join_desktop(const Game &game, void (*end_game)());

// Call it once set_gfx_mode has opened the window. The frame goes to the X server through a
// shared memory segment that the library makes open to every local user and removes only when
// it shuts down in order. Now that both sides hold it, it becomes the player's alone, and is
// marked for removal, so that it goes with the game however the game ends.
void make_frame_memory_private();

// Keeps stderr off the terminal for as long as it lives: for a library call whose complaints
// say nothing to a player.
class QuietStderr {
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr &) = delete;
    QuietStderr &operator=(const QuietStderr &) = delete;

  private:
    // stderr as it was, while it is kept quiet; unused where nothing needs keeping quiet
    [[maybe_unused]] int saved_ = -1;
};

// The end of main: when a signal ended the game, shuts the game library down and ends the
// process by that signal, as a shell expects; otherwise gives back status. An ending signal
// after this ends the process at once, by that signal.
int finish(int status);

} // namespace desktop

// Each game's window icon, made from its desktop icon at build time.
extern const desktop::WindowIcon window_icon;
