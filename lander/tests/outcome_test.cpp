// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "outcome.h"
#include "print.h"
#include "text_reference.h"

#include <allegro.h>
#include <cstring>
#include <gtest/gtest.h>

namespace {

struct MessageCase {
    outcome kind;
    const char *text;
};

void PrintTo(const MessageCase &c, std::ostream *out) {
    *out << c.kind;
}

class OutcomeMessage : public ::testing::TestWithParam<MessageCase> {};

// The check compares the screen against a reference drawing with the same sentence, so it fails on
// any wrong pixel anywhere, not just on wrong text.
TEST_P(OutcomeMessage, IsWrittenInRedAcrossTheMiddleOverTheLastFrame) {
    const MessageCase c = GetParam();
    ASSERT_STREQ(outcome_message(c.kind), c.text);

    // A grey background, not black, means the untouched parts of the screen are also checked: they
    // must stay grey.
    const int grey = makecol(80, 80, 80), red = makecol(255, 0, 0);
    clear_to_color(screen, grey);
    write_outcome_message(outcome_message(c.kind));

    // What the sentence looks like, centred on x = 320 with its top at y = 240.
    BITMAP *expected = create_bitmap(640, 480);
    clear_to_color(expected, grey);
    // Glyphs are 8 px wide, so the text is centred by moving left 4 px per character. For the
    // 32-character landing sentence it starts at 320 - 128 = 192. For the 131-character one it
    // starts at -204, off the left edge.
    draw_text_reference(expected, c.text, 320 - 4 * int(std::strlen(c.text)), 240, red);
    int bad_x = 0, bad_y = 0;
    EXPECT_TRUE(screen_rows_match(expected, 0, 480, bad_x, bad_y))
        << "differs at " << bad_x << "," << bad_y;
    // The red pixels are counted separately, so the test still fails if the screen and the
    // reference are both blank.
    int red_pixels = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            red_pixels += getpixel(screen, x, y) == red;
    EXPECT_GT(red_pixels, 50);
    destroy_bitmap(expected);
}

INSTANTIATE_TEST_SUITE_P(
    FourEndings, OutcomeMessage,
    ::testing::Values(MessageCase{outcome::wall, "You rammed into a wall and exploded.  BOOM."},
                      MessageCase{outcome::too_fast,
                                  "You were going too fast on landing, so you exploded.  BOOM."},
                      // 131 characters, 1048 pixels: it runs off both edges of the window.
                      MessageCase{
                          outcome::not_flat,
                          "You weren't facing upwards enough on landing.  You need to land on your "
                          "feet -- otherwise, you, um, explode.  Which you did.  BOOM."},
                      MessageCase{outcome::landed, "Cool -- you landed successfully!"}));

// outcome::none writes no message, so it returns the empty string rather than a sentence.
TEST(OutcomeMessage, NoneHasNoMessage) {
    EXPECT_STREQ(outcome_message(outcome::none), "");
}

} // namespace
