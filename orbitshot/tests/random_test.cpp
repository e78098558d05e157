// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "fixture.h"

#include <algorithm>
#include <cstdlib>

using RandomTest = Field;

struct FloatCase {
    int draw;
    float a, b, expected;
};

// The lowest draw must give a exactly, and the highest draw, 32767, must give b exactly, whatever
// the span.
TEST_F(RandomTest, RandomFloatReachesBothEndsExactly) {
    const FloatCase cases[] = {
        {0, 0, 800, 0},        {32767, 0, 800, 800},  {0, 20, 780, 20},
        {32767, 20, 780, 780}, {32767, 20, 580, 580}, {0, 0, 600, 0},
    };
    for (const auto &c : cases) {
        script({c.draw});
        EXPECT_EQ(randomFloat(c.a, c.b), c.expected)
            << "draw " << c.draw << " over " << c.a << ".." << c.b;
    }
}

// randomInt(30, 60) must be 30 plus the draw modulo 31: 31 wraps to 30, 61 to 60, and 32767, which
// is 31 times 1057, to 30.
TEST_F(RandomTest, RandomIntTakesTheRemainderOfTheSpan) {
    const int cases[][2] = {{0, 30}, {30, 60}, {31, 30}, {61, 60}, {32767, 30 + 32767 % 31}};
    for (const auto &c : cases) {
        script({c[0]});
        EXPECT_EQ(randomInt(30, 60), c[1]) << "draw " << c[0];
    }
}

TEST_F(RandomTest, PlatformSourceCoversZeroTo32767) {
    // A fixed seed keeps the platform sequence the same each run; no script is set, so randomDraw
    // is the platform source.
    std::srand(7);
    int low = 32767, high = 0;
    for (int i = 0; i < 400000; ++i) {
        const int r = randomDraw();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 32767);
}
