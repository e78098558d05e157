// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The program's main in a browser. The game's own main (renamed by the library's headers, as on
// the other Unix platforms that take the library's magic main) gives the browser turns, after
// which Emscripten's start-up is no longer there to take what it returns; this main hands it to
// exit, which runs the exit handlers (allegro_exit takes the drivers' listeners off the page)
// and then tells the page (Module.onExit).
// Not <allegro.h>, which names the game's main _mangled_main.
#include <stdlib.h>

// END_OF_MAIN() in the game's source: the game's main.
extern void *_mangled_main_address;

int main(int argc, char **argv) {
    int (*game_main)(int, char **) = (int (*)(int, char **))_mangled_main_address;
    exit(game_main(argc, argv));
}
