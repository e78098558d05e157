// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "allegro_env.h"

#include "desktop.h"
#include "virtual_display.h"

#include <allegro.h>
#include <cstdlib>
#include <cstring>

namespace testsupport {

AllegroEnvironment::AllegroEnvironment(int depth, int width, int height)
    : depth_(depth), width_(width), height_(height) {}

AllegroEnvironment::~AllegroEnvironment() = default;

void AllegroEnvironment::SetUp() {
    display_ = std::make_unique<VirtualDisplay>();
    setenv("DISPLAY", display_->name().c_str(), 1);
    ASSERT_EQ(allegro_init(), 0) << "allegro_init: " << allegro_error;
    set_color_depth(depth_ ? depth_ : desktop_color_depth());
    ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, width_, height_, 0, 0), 0)
        << "set_gfx_mode: " << allegro_error;
    // As in the games: a test program that is killed leaves no frame memory behind.
    desktop::make_frame_memory_private();
    release_all_input();
}

// The library lets go of the display before the display goes away, so that its exit handler
// never talks to a server that is gone.
void AllegroEnvironment::TearDown() {
    allegro_exit();
    display_.reset();
}

void release_all_input() {
    for (int k = 0; k < KEY_MAX; ++k)
        key[k] = 0;
    mouse_x = 0;
    mouse_y = 0;
    mouse_b = 0;
}

int run_allegro_tests(int argc, char **argv, int depth, int width, int height) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new AllegroEnvironment(depth, width, height));
    return RUN_ALL_TESTS();
}

} // namespace testsupport
