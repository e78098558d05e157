// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "library_facts.h"

#include "virtual_display.h"

#include <allegro.h>
#include <cstdlib>
#include <memory>
#include <string>

namespace tickrate {

namespace {
// The fallback depth is used when desktop_color_depth() reports 0, which it does when it cannot
// tell the desktop's depth.
const int kFallbackDepth_bits = 32;
const int kTextColour = 1; // any non-zero colour of an 8-bit bitmap
} // namespace

LibraryFacts ask_library(int window_w, int window_h, int max_shown, int cells) {
    LibraryFacts facts;
    std::unique_ptr<testsupport::VirtualDisplay> display;
    try {
        // Starting the virtual display can throw; its message goes into facts.error instead of
        // escaping.
        display = std::make_unique<testsupport::VirtualDisplay>();
    } catch (const std::exception &e) {
        facts.error = e.what();
        return facts;
    }
    // The library's X driver connects to whatever DISPLAY names, so pointing it at the private
    // display keeps the window off the user's screen; every return after this unsets it again.
    setenv("DISPLAY", display->name().c_str(), 1);
    if (allegro_init() != 0) {
        facts.error = std::string("allegro_init: ") + allegro_error;
        unsetenv("DISPLAY");
        return facts;
    }
    const int depth = desktop_color_depth();
    set_color_depth(depth ? depth : kFallbackDepth_bits);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, window_w, window_h, 0, 0) != 0) {
        facts.error = std::string("set_gfx_mode: ") + allegro_error;
    } else {
        facts.refresh_rate = get_refresh_rate();
        // The cell width is taken from one digit, so with the built-in 8-pixel font and 8 cells
        // the box comes to 64 × 8 pixels.
        const int cell_w = text_length(font, "0"), cell_h = text_height(font);
        // An 8-bit bitmap lets "set" mean simply any non-zero palette index, whatever colour
        // kTextColour maps to.
        BITMAP *bmp = create_bitmap_ex(8, cells * cell_w, cell_h);
        if (bmp) {
            for (int n = 0; n <= max_shown; ++n) {
                // Clearing before each number matters: without it, "Time: 9" drawn over "Time: 10"
                // would keep the old trailing 0.
                clear_to_color(bmp, 0);
                textprintf_ex(bmp, font, 0, 0, kTextColour, 0, "Time: %d", n);
                TextMask m;
                m.width = bmp->w;
                m.height = bmp->h;
                // Row by row, so the flat vector matches TextMask::at's index y * width + x.
                for (int y = 0; y < m.height; ++y)
                    for (int x = 0; x < m.width; ++x)
                        m.set.push_back(getpixel(bmp, x, y) != 0);
                facts.time_of.push_back(std::move(m));
            }
            destroy_bitmap(bmp);
            facts.ok = true;
        } else {
            facts.error = "create_bitmap_ex failed";
        }
    }
    // The library lets go of the display before the display goes away.
    allegro_exit();
    unsetenv("DISPLAY");
    return facts;
}

} // namespace tickrate
