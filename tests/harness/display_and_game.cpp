// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A stand-in for a game's test program, for the harness's own tests: starts a virtual display
// and the lander on it, writes "up" on stdout once the lander's window shows, and then waits to
// be killed. With "gnome", the display is a GNOME session's, and "up" is followed by the
// display's name and the session's runtime folder.
#include "game_process.h"
#include "gnome_session.h"
#include "virtual_display.h"

#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const int kLanderWidth_px = 640, kLanderHeight_px = 480;

} // namespace

int main(int argc, char **argv) {
    const bool gnome = argc > 1 && std::string(argv[1]) == "gnome";
    std::unique_ptr<testsupport::VirtualDisplay> display;
    std::unique_ptr<testsupport::GnomeSession> session;
    std::string display_name, said = "up";
    if (gnome) {
        session = std::make_unique<testsupport::GnomeSession>();
        display_name = session->display_name();
        said += " " + display_name + " " + session->runtime_dir();
    } else {
        display = std::make_unique<testsupport::VirtualDisplay>();
        display_name = display->name();
    }
    testsupport::GameProcess lander(LANDER_PROGRAM, display_name);
    if (!lander.wait_for_window(kLanderWidth_px, kLanderHeight_px)) {
        std::cerr << "display_and_game: the lander's window did not show\n" << lander.stderr_text();
        return 1;
    }
    std::cout << said << std::endl;
    for (;;)
        pause();
}
