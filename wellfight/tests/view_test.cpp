// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "fixture.h"
#include "view.h"

#include <cmath>

namespace {

using ViewTest = ArenaTest;

// The camera is the player's place less 400 and 300, half of the 800 by 600 screen, with no
// clamping at the arena's edges: a player at (0.1, 0.1) puts the camera at (−399.9, −299.9), and a
// lost ship's last place still counts.
TEST_F(ViewTest, CameraKeepsThePlayerAtTheScreensCentre) {
    struct Place {
        double x, y;
        bool alive; // a lost ship's last place still holds the view
    };
    const Place places[] = {
        {400, 300, true}, {0.1, 0.1, true}, {1599.9, 1199.9, true}, {812.5, 77.25, false}};
    for (const Place &at : places) {
        Ship &p = put_ship(PLAYER, at.x, at.y);
        p.alive = at.alive;
        update_camera();
        // Exact equality holds because the expected value is the same single subtraction the
        // camera is checked against.
        EXPECT_EQ(camera_x, at.x - 400);
        EXPECT_EQ(camera_y, at.y - 300);
    }
}

// screen_px takes a world coordinate and the camera's: 99.3 − 100 = −0.7 truncates to 0, not −1,
// while −1.5 gives −1; values far past an int's range, and NaN, come out well off the screen.
TEST_F(ViewTest, ScreenPixelsTruncateTowardZero) {
    EXPECT_EQ(screen_px(99.3, 100), 0);
    EXPECT_EQ(screen_px(-1.5, 0), -1);
    EXPECT_EQ(screen_px(10.9, 0), 10);
    EXPECT_LT(screen_px(-1e300, 0), -10000) << "far off the screen, and no overflow";
    EXPECT_GT(screen_px(1e300, 0), 10000);
    EXPECT_LT(screen_px(NAN, 0), -10000);
}

// With the camera at (100, 50), the shot at 99.3 lands at −0.7 and is drawn on column 0, the one
// at 98.9 lands at −1.1, which truncates to −1 and is not drawn, and the row above the first shot
// stays black, so a shot is a single pixel.
TEST_F(ViewTest, ShotAtANegativeFractionIsDrawnAtColumnZero) {
    camera_x = 100;
    camera_y = 50;
    put_shot(7, 99.3, 60.2, 0, 0, PLAYER);  // screen (-0.7, 10.2)
    put_shot(9, 98.9, 70.0, 0, 0, PLAYER);  // screen (-1.1, 20): off the screen
    put_shot(20, 1e30, 70.0, 0, 0, PLAYER); // flung far away
    draw_frame(buffer);
    EXPECT_EQ(pixel(0, 10), green());
    EXPECT_EQ(pixel(0, 20), BLACK);
    EXPECT_EQ(pixel(0, 9), BLACK);
}

struct BorderCase {
    double camera_x, camera_y;
    int left, right, top, bottom; // expected screen column / row of each edge, -1 if off
};

// Edges sit at 0 and 1600 across, 0 and 1200 down, less the camera: a camera at −399.9 puts the
// left edge at 399.9, column 399; at 1000 the right edge is at 600; at −0.5 the left edge is at
// 0.5 and at 0.5 the top edge is at −0.5, both truncating to 0.
TEST_F(ViewTest, ArenaBorderIsDrawnAsWhiteLinesAcrossTheScreen) {
    const BorderCase cases[] = {
        {0, 0, 0, -1, 0, -1},
        {-399.9, -299.9, 399, -1, 299, -1},
        {1000, 800, -1, 600, -1, 400},
        {-0.5, 0.5, 0, -1, 0, -1},
    };
    for (const BorderCase &c : cases) {
        // Each case starts from the fixture's fresh arena, so no line from the case before is
        // counted.
        SetUp();
        camera_x = c.camera_x;
        camera_y = c.camera_y;
        // The pointer ring is kept off the screen so that none of its red pixels lands on a
        // sampled row or column.
        mouse_x = mouse_y = -100;
        draw_frame(buffer);
        for (int col : {c.left, c.right}) {
            if (col < 0)
                continue;
            for (int y : {0, 137, 599})
                EXPECT_EQ(pixel(col, y), white()) << c.camera_x << " column " << col;
        }
        for (int row : {c.top, c.bottom}) {
            if (row < 0)
                continue;
            for (int x : {0, 411, 799})
                EXPECT_EQ(pixel(x, row), white()) << c.camera_y << " row " << row;
        }
        // No horizontal edge in any case reaches row 555, so every white pixel on it belongs to a
        // vertical edge.
        int whites = 0;
        for (int x = 0; x < 800; ++x)
            whites += pixel(x, 555) == white();
        EXPECT_EQ(whites, (c.left >= 0) + (c.right >= 0)) << "one pixel per visible vline";
    }
}

struct NoseCase {
    const char *what;
    double vx, vy;
    int nose_dx, nose_dy; // screen offset of the nose from the centre
    int wings[2][2];      // screen offsets of the back corners
};

// An arrowhead is drawn 5 units from the centre towards where the ship flies, its back corners
// 2.3562 radians either side of the nose (5 × 0.7071 = 3.54 units each way, so 200 − 3.54
// truncates to 196 and 150 + 3.54 to 153), and nothing is drawn 5 units the other way.
TEST_F(ViewTest, ShipIsAnArrowheadPointingWhereItFlies) {
    // Only the direction of flight matters, not the speed: speeds of 3, 2, 1 and 4 all put the
    // nose 5 pixels out, and a ship at rest points as if moving right.
    const NoseCase cases[] = {
        {"at rest", 0, 0, 5, 0, {{-4, 3}, {-4, -4}}},
        {"moving right", 3, 0, 5, 0, {{-4, 3}, {-4, -4}}},
        {"moving straight down", 0, 2, 0, 5, {{-4, -4}, {3, -4}}},
        {"moving left", -1, 0, -5, 0, {{3, -4}, {3, 3}}},
        {"moving up", 0, -4, 0, -5, {{3, 3}, {-4, 3}}},
    };
    for (const NoseCase &c : cases) {
        SetUp();
        camera_x = 0;
        camera_y = 0;
        // Ship 4 is an enemy, so its colour is read back from the placed ship rather than assumed.
        const Ship &e = put_ship(4, 200, 150, c.vx, c.vy);
        draw_frame(buffer);
        EXPECT_EQ(pixel(200 + c.nose_dx, 150 + c.nose_dy), e.colour) << c.what;
        EXPECT_EQ(pixel(200 - c.nose_dx, 150 - c.nose_dy), BLACK) << c.what;
        EXPECT_EQ(pixel(200, 150), e.colour) << c.what;
        // Scaling the nose offset by 6/5 gives the pixel one beyond it, 6 out, or stays 0 on the
        // other axis.
        EXPECT_EQ(pixel(200 + c.nose_dx * 6 / 5, 150 + c.nose_dy * 6 / 5), BLACK)
            << "one past the nose: " << c.what;
        for (const auto &w : c.wings)
            EXPECT_EQ(pixel(200 + w[0], 150 + w[1]), e.colour) << "a back corner: " << c.what;
    }
}

// Each check sits where two layers overlap; the second well's centre at −50 with radius 60 reaches
// to column 10, so its disc shows at column 5 and under the border at column 0.
TEST_F(ViewTest, LayersAreWellsShipsShotsBorderThenRing) {
    camera_x = 0;
    camera_y = 0;
    put_well(0, 100, 100, 309, 30.9); // drawn with radius 30
    put_ship(PLAYER, 100, 100);
    const Ship &enemy = put_ship(1, 102, 100);
    put_shot(0, 103, 100, 0, 0, 1);
    put_well(1, -50, 300, 600, 60); // its centre off the screen, its edge on it
    mouse_x = 600;
    mouse_y = 0;
    draw_frame(buffer);
    EXPECT_EQ(pixel(100, 120), yellow()) << "the well's disc";
    EXPECT_EQ(pixel(100, 130), yellow()) << "the disc's edge, 30 below its centre";
    EXPECT_EQ(pixel(100, 131), BLACK) << "the radius truncated";
    EXPECT_EQ(pixel(97, 100), red()) << "the player over the well";
    EXPECT_EQ(pixel(101, 100), enemy.colour) << "the enemy over the player";
    EXPECT_EQ(pixel(103, 100), green()) << "the shot over the ships";
    EXPECT_EQ(pixel(5, 300), yellow()) << "the part of a disc that reaches onto the screen";
    EXPECT_EQ(pixel(0, 300), white()) << "the border over the well";
    // The ring of radius 5 around (600, 0) passes through (605, 0), which is also on the top edge
    // of the border.
    EXPECT_EQ(pixel(605, 0), red()) << "the ring over the border";
}

// Two layers that share a pixel: the one drawn later in the frame covers the other.
struct LayerPair {
    const char *what;
    // Places the two layers that share the checked pixel.
    void (*place)();
    int x, y; // the shared pixel, with the camera at (0, 0)
    // A function rather than a colour, so an enemy's colour is read only after place has put the
    // ship.
    int (*over)();
};

// Lets googletest name each case by its description in test output.
void PrintTo(const LayerPair &c, std::ostream *out) {
    *out << c.what;
}

int enemy_colour() {
    return ships[2].colour;
}

// The parameter lambdas capture nothing and run outside any test object, so they reach the
// fixture's helpers through the class name; these declarations make those helpers public for them.
class LayerOrder : public ArenaTest, public ::testing::WithParamInterface<LayerPair> {
  public:
    using ArenaTest::put_ship;
    using ArenaTest::put_shot;
    using ArenaTest::put_well;
};

TEST_P(LayerOrder, TheLaterLayerCoversTheEarlierWhereTheyMeet) {
    const LayerPair c = GetParam();
    // Far from (100, 100) and from column 0, so the ring covers the shared pixel only in the cases
    // that move the mouse there.
    mouse_x = 700; // the ring far from every case but its own
    mouse_y = 550;
    c.place();
    draw_frame(buffer);
    EXPECT_EQ(pixel(c.x, c.y), c.over());
}

INSTANTIATE_TEST_SUITE_P(
    WellsShipsShotsBorderRing, LayerOrder,
    ::testing::Values(LayerPair{"a ship over a well",
                                [] {
                                    LayerOrder::put_well(0, 100, 100, 300, 30);
                                    LayerOrder::put_ship(PLAYER, 100, 100);
                                },
                                100, 100, red},
                      LayerPair{"an enemy over the player",
                                [] {
                                    LayerOrder::put_ship(PLAYER, 100, 100);
                                    LayerOrder::put_ship(2, 100, 100);
                                },
                                100, 100, enemy_colour},
                      LayerPair{"a later enemy over an earlier one",
                                [] {
                                    // Ship 1 gets a colour of its own so the pixel tells which of
                                    // the two enemies is on top.
                                    LayerOrder::put_ship(1, 100, 100).colour =
                                        makecol32(130, 250, 250);
                                    LayerOrder::put_ship(2, 100, 100);
                                },
                                100, 100, enemy_colour},
                      LayerPair{"a shot over a well",
                                [] {
                                    LayerOrder::put_well(0, 100, 100, 300, 30);
                                    LayerOrder::put_shot(0, 100, 100, 0, 0, 1);
                                },
                                100, 100, green},
                      LayerPair{"a shot over the player",
                                [] {
                                    LayerOrder::put_ship(PLAYER, 100, 100);
                                    LayerOrder::put_shot(0, 100, 100, 0, 0, 1);
                                },
                                100, 100, green},
                      LayerPair{"the border over a well",
                                [] { LayerOrder::put_well(0, 0, 100, 300, 30); }, 0, 100, white},
                      LayerPair{"the border over a ship", [] { LayerOrder::put_ship(2, 1, 100); },
                                0, 100, white},
                      LayerPair{"the border over a shot",
                                [] { LayerOrder::put_shot(0, 0, 100, 0, 0, 1); }, 0, 100, white},
                      LayerPair{"the ring over a well",
                                [] {
                                    LayerOrder::put_well(0, 100, 100, 300, 30);
                                    // A ring of radius 5 centred at (95, 100) passes through the
                                    // shared pixel (100, 100).
                                    mouse_x = 95;
                                    mouse_y = 100;
                                },
                                100, 100, red},
                      LayerPair{"the ring over an enemy",
                                [] {
                                    LayerOrder::put_ship(2, 100, 100);
                                    mouse_x = 95;
                                    mouse_y = 100;
                                },
                                100, 100, red},
                      LayerPair{"the ring over a shot",
                                [] {
                                    LayerOrder::put_shot(0, 100, 100, 0, 0, 1);
                                    mouse_x = 95;
                                    mouse_y = 100;
                                },
                                100, 100, red},
                      LayerPair{"the ring over the border",
                                [] {
                                    // Centred 5 pixels right of the left edge, the ring crosses
                                    // column 0 at row 100.
                                    mouse_x = 5;
                                    mouse_y = 100;
                                },
                                0, 100, red}));

// The ring is 5 pixels out from the mouse in each direction, with its centre and a pixel 7 out
// left black.
TEST_F(ViewTest, PointerIsAnUnfilledRedRingAtTheMouse) {
    const int places[][2] = {{200, 150}, {650, 420}};
    for (const auto &at : places) {
        SetUp();
        mouse_x = at[0];
        mouse_y = at[1];
        draw_frame(buffer);
        for (const auto &d : {std::pair{5, 0}, std::pair{-5, 0}, std::pair{0, 5}, std::pair{0, -5}})
            EXPECT_EQ(pixel(at[0] + d.first, at[1] + d.second), red());
        EXPECT_EQ(pixel(at[0], at[1]), BLACK);
        EXPECT_EQ(pixel(at[0] + 7, at[1]), BLACK);
    }
}

// A live ship at rest here would cover (402, 300), between its centre and its nose.
TEST_F(ViewTest, LostShipsAreNotDrawn) {
    Ship &p = put_ship(PLAYER, 400, 300);
    p.alive = false;
    draw_frame(buffer);
    EXPECT_EQ(pixel(402, 300), BLACK);
}

} // namespace
