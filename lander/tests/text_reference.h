// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// How a line of text in the built-in 8x8 font should look, drawn one glyph at a time so that the
// check does not lean on the game's own text calls.
#pragma once

#include <allegro.h>

inline void draw_text_reference(BITMAP *bmp, const char *text, int left_x, int top_y, int colour) {
    for (int i = 0; text[i]; ++i) {
        const char glyph[2] = {text[i], 0};
        textout_ex(bmp, font, glyph, left_x + 8 * i, top_y, colour, -1);
    }
}

// Whether the screen shows, in rows [y0, y1), exactly what the reference bitmap holds.
inline bool screen_rows_match(BITMAP *reference, int y0, int y1, int &bad_x, int &bad_y) {
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            if (getpixel(screen, x, y) != getpixel(reference, x, y)) {
                bad_x = x;
                bad_y = y;
                return false;
            }
    return true;
}
