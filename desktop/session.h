// How a game meets the desktop and the terminal: its window's title, class and icon, the
// --help and --version options, the end of a game asked for by a signal, and a lost display.
#pragma once

#include <cstddef>

namespace desktop {

// A window icon: an XPM picture for the game library, and the same picture in several sizes
// as _NET_WM_ICON data (width, height, then 0xAARRGGBB pixels, for each size).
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

// Answers --help or --version on stdout and gives the program's exit status, or kNoOption
// when neither was asked. Any other argument is left alone: the game starts as always.
int answer_options(const Game &game, int argc, char **argv);

// Gives the window its name, class and icon; call it before allegro_init, which makes the
// window.
void prepare_window(const Game &game);

// Call it straight after allegro_init. Sets the window's title. From now on SIGINT, SIGTERM
// and SIGHUP only call end_game (which must just set an atomic flag, as the window's close
// button does) and the game ends as on Escape; an X error or a lost display ends the program
// at once with one line on stderr and status 1.
void join_desktop(const Game &game, void (*end_game)());

// The end of main: when a signal ended the game, shuts the game library down and ends the
// process by that signal, as a shell expects; otherwise gives back status. An ending signal
// after this ends the process at once, by that signal.
int finish(int status);

// Puts "program: what" and a newline into line, the text cut to fit size but the newline always
// kept, and gives its length (no terminating zero). Async-signal-safe: it only copies.
std::size_t compose_line(char *line, std::size_t size, const char *program, const char *what);

} // namespace desktop

// Each game's window icon, made from its desktop icon at build time.
extern const desktop::WindowIcon window_icon;
