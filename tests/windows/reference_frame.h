// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// What the reference programs share: each draws, with a game's own Linux code and the real game
// library, what the game's window must show in a given state, and writes it on stdout for the
// Windows tests to compare with the Windows program's window. A frame is its pixels row by row,
// each as 0x00RRGGBB in four bytes of this machine's order; or, for a long run of frames, the
// frame's fingerprint alone (frame_fingerprint), eight bytes.
#pragma once

#include <allegro.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace reference_frame {

// A colour that no game draws, for the background of a picture whose own pixels are wanted.
const uint32_t kNotDrawn = 0x010203;

// FNV-1a over the pixels as 0x00RRGGBB: the test takes the same of the window's picture.
inline uint64_t fingerprint(const std::vector<uint32_t> &rgb) {
    const uint64_t kOffset = 14695981039346656037ull, kPrime = 1099511628211ull;
    uint64_t hash = kOffset;
    for (uint32_t pixel : rgb)
        hash = (hash ^ pixel) * kPrime;
    return hash;
}

// The bitmap's pixels as 0x00RRGGBB, each channel as the library reads it at its depth.
inline std::vector<uint32_t> rgb_of(BITMAP *bmp) {
    const int depth = bitmap_color_depth(bmp);
    std::vector<uint32_t> rgb;
    rgb.reserve(static_cast<size_t>(bmp->w) * bmp->h);
    for (int y = 0; y < bmp->h; ++y)
        for (int x = 0; x < bmp->w; ++x) {
            const int c = getpixel(bmp, x, y);
            rgb.push_back(uint32_t(getr_depth(depth, c)) << 16 |
                          uint32_t(getg_depth(depth, c)) << 8 | uint32_t(getb_depth(depth, c)));
        }
    return rgb;
}

inline void write_frame(BITMAP *bmp) {
    const std::vector<uint32_t> rgb = rgb_of(bmp);
    std::fwrite(rgb.data(), sizeof rgb[0], rgb.size(), stdout);
}

inline void write_fingerprint(BITMAP *bmp) {
    const uint64_t hash = fingerprint(rgb_of(bmp));
    std::fwrite(&hash, sizeof hash, 1, stdout);
}

// Starts the library in a window of the game's size and depth on the display in DISPLAY, as
// the game does: its drawing then packs colours as the game's own does. Ends the program with
// status 1 when it cannot.
inline void start_graphics(int depth, int width, int height) {
    if (allegro_init() != 0 ||
        (set_color_depth(depth), set_gfx_mode(GFX_AUTODETECT_WINDOWED, width, height, 0, 0)) != 0) {
        std::fprintf(stderr, "cannot start the graphics: %s\n", allegro_error);
        std::exit(1);
    }
}

} // namespace reference_frame
