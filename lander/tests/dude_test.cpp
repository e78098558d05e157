// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "dude.h"

#include <algorithm>
#include <allegro.h>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Lets a unique_ptr free its bitmap with destroy_bitmap, so each test's bitmap is released when it
// leaves scope, even after a failed assertion returns early.
struct BitmapDeleter {
    void operator()(BITMAP *b) const { destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

// A screen-sized bitmap cleared to black, so any pixel that is not black after a draw came from
// the craft.
Bitmap black_bitmap() {
    Bitmap bmp(create_bitmap(SCREEN_W, SCREEN_H));
    clear_to_color(bmp.get(), makecol(0, 0, 0));
    return bmp;
}

// init runs first and may draw from rand; only position and angle are then overwritten, so vx
// keeps whatever drift init chose.
dude craft_at(float x, float y, float angle) {
    dude craft;
    craft.init();
    craft.x = x;
    craft.y = y;
    craft.angle = angle;
    return craft;
}

// Tests add the white and black counts and compare the sum with SCREEN_W * SCREEN_H to show that
// no other colour was drawn.
int count_colour(BITMAP *bmp, int colour) {
    int n = 0;
    for (int y = 0; y < bmp->h; ++y)
        for (int x = 0; x < bmp->w; ++x)
            n += getpixel(bmp, x, y) == colour;
    return n;
}

// Seeding twice with the same value replays rand: the first two draws predict vx and angle, and
// the third must follow init. A tilt draw of 0, 1 or 2 gives -2.570795, -1.570795 or -0.570795.
TEST(DudeInit, StartsAtTopCentreWithTheTwoDrawsOfRand) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::srand(seed);
        const int sideways = std::rand(), tilt = std::rand(), after = std::rand();
        std::srand(seed);
        dude craft;
        craft.init();
        EXPECT_EQ(craft.x, 320.0f);
        EXPECT_EQ(craft.y, 10.0f);
        EXPECT_EQ(craft.vy, 0.0f);
        EXPECT_EQ(craft.size, 10);
        EXPECT_EQ(craft.vx, float(sideways % 5 - 2)) << "seed " << seed;
        EXPECT_EQ(craft.angle, float(tilt % 3 - 1.570795 - 1)) << "seed " << seed;
        EXPECT_EQ(std::rand(), after) << "init draws rand exactly twice";
    }
}

// Five hundred inits from one seed must hit each of the five drifts (-2 to 2) and each of the
// three tilts at least once.
TEST(DudeInit, ReachesEveryDriftAndTilt) {
    std::srand(7);
    std::vector<float> drifts, tilts;
    for (int i = 0; i < 500; ++i) {
        dude craft;
        craft.init();
        drifts.push_back(craft.vx);
        tilts.push_back(craft.angle);
    }
    for (float v : {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f})
        EXPECT_NE(std::count(drifts.begin(), drifts.end(), v), 0) << v;
    for (float a : {-2.570795f, -1.570795f, -0.570795f})
        EXPECT_NE(std::count(tilts.begin(), tilts.end(), a), 0) << a;
}

// The nose is the white pixel farthest from the centre inside the hull.
std::pair<int, int> nose_end(BITMAP *bmp, int cx, int cy) {
    const int white = makecol(255, 255, 255);
    std::pair<int, int> end{cx, cy};
    int best = -1;
    // The scan covers a 17 by 17 square but keeps only points under radius 8, which shuts out the
    // hull outline at radius 10. The strict comparison keeps the first pixel found among equal
    // distances.
    for (int y = cy - 8; y <= cy + 8; ++y)
        for (int x = cx - 8; x <= cx + 8; ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 < 64 && getpixel(bmp, x, y) == white && d2 > best) {
                best = d2;
                end = {x, y};
            }
        }
    return end;
}

struct NoseCase {
    float angle;
    int end_x, end_y;
};

void PrintTo(const NoseCase &c, std::ostream *out) {
    *out << "angle " << c.angle << " -> (" << c.end_x << ", " << c.end_y << ")";
}

class DudeNose : public ::testing::TestWithParam<NoseCase> {};

TEST_P(DudeNose, PointsAlongTheHeadingHalfTheRadius) {
    const NoseCase c = GetParam();
    Bitmap bmp = black_bitmap();
    craft_at(320, 10, c.angle).draw(bmp.get());
    EXPECT_EQ(nose_end(bmp.get(), 320, 10), std::make_pair(c.end_x, c.end_y));
    EXPECT_EQ(getpixel(bmp.get(), 320, 10), makecol(255, 255, 255))
        << "the nose starts at the centre";
}

// Each end lies 5 pixels along the heading from (320, 10). For -2.570795, cos and sin give about
// -4.2 and -2.7, which lands near (315.8, 7.3) and is expected as (315, 7).
INSTANTIATE_TEST_SUITE_P(StartingTilts, DudeNose,
                         ::testing::Values(NoseCase{-1.570795f, 320, 5},
                                           NoseCase{-2.570795f, 315, 7},
                                           NoseCase{-0.570795f, 324, 7}));

TEST(DudeDraw, HullIsAWhiteOutlineOfTheRadius) {
    Bitmap bmp = black_bitmap();
    craft_at(100.7f, 200.9f, -1.570795f).draw(bmp.get());
    const int white = makecol(255, 255, 255), black = makecol(0, 0, 0);
    // The centre is truncated to (100, 200).
    for (auto [x, y] : {std::pair{90, 200}, {110, 200}, {100, 190}, {100, 210}})
        EXPECT_EQ(getpixel(bmp.get(), x, y), white) << x << "," << y;
    // The first three points lie just outside radius 10. (95, 205) lies inside the hull, so the
    // hull must be an outline, not filled.
    for (auto [x, y] : {std::pair{89, 200}, {111, 200}, {100, 211}, {95, 205}})
        EXPECT_EQ(getpixel(bmp.get(), x, y), black) << x << "," << y;
    EXPECT_EQ(count_colour(bmp.get(), white) + count_colour(bmp.get(), black), SCREEN_W * SCREEN_H)
        << "the craft is drawn in white only";
}

// The centre is 5 pixels left of the bitmap. The hull's right side at x = 5 must still appear, so
// drawing clips the craft rather than skipping it.
TEST(DudeDraw, IsClippedAtTheBitmapEdge) {
    Bitmap bmp = black_bitmap();
    craft_at(-5, 240, -1.570795f).draw(bmp.get());
    EXPECT_EQ(getpixel(bmp.get(), 5, 240), makecol(255, 255, 255));
}

// Positions no int can hold, or no number at all, reach the library not at all.
class DudeFarAway : public ::testing::TestWithParam<std::pair<float, float>> {};

TEST_P(DudeFarAway, DrawsNothing) {
    Bitmap bmp = black_bitmap();
    craft_at(GetParam().first, GetParam().second, -1.570795f).draw(bmp.get());
    EXPECT_EQ(count_colour(bmp.get(), makecol(0, 0, 0)), SCREEN_W * SCREEN_H);
}

// The cases cover values beyond the int range (3e9, and 2.1474835e9, just past the largest int),
// NaN and infinity. Each must leave the bitmap all black.
INSTANTIATE_TEST_SUITE_P(
    OutOfIntRange, DudeFarAway,
    ::testing::Values(std::pair{320.0f, 3e9f}, std::pair{320.0f, -3e9f}, std::pair{3e9f, 240.0f},
                      std::pair{-3e9f, 240.0f}, std::pair{2.1474835e9f, 2.1474835e9f},
                      std::pair{1e30f, 1e30f}, std::pair{320.0f, std::nanf("")},
                      std::pair{std::nanf(""), 240.0f}, std::pair{320.0f, INFINITY}));

} // namespace
