// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "fixture.h"

#include <cstring>
#include <functional>

struct PictureTest : Field {
    void SetUp() override {
        Field::SetUp();
        clear_to_color(buffer, makecol(0, 0, 0));
    }
    static int rgb(int r, int g, int b) { return makecol(r, g, b); }
    static int at(int x, int y) { return getpixel(buffer, x, y); }
};

TEST_F(PictureTest, TargetIsABullseyeOfTwoPixelRingsOnBlack) {
    Target *target = addTarget(0, 0);
    ASSERT_EQ(target->sprite->w, 21);
    ASSERT_EQ(target->sprite->h, 21);
    const int white = rgb(255, 255, 255), red = rgb(255, 0, 0);
    // From the centre outwards along a row: radius 2 white, then red, white, red, white rings.
    const int row[11] = {white, white, white, red, red, white, white, red, red, white, white};
    for (int d = 0; d <= 10; ++d) {
        EXPECT_EQ(getpixel(target->sprite, 10 + d, 10), row[d]) << "offset " << d;
        EXPECT_EQ(getpixel(target->sprite, 10, 10 - d), row[d]) << "offset " << d;
    }
    EXPECT_EQ(getpixel(target->sprite, 0, 0), rgb(0, 0, 0));
    EXPECT_EQ(getpixel(target->sprite, 20, 20), rgb(0, 0, 0));
}

TEST_F(PictureTest, TargetIsCopiedWithItsCentreOnTheTruncatedPosition) {
    Target *target = addTarget(99.9f, 50.7f);
    target->draw();
    EXPECT_EQ(at(99, 50), rgb(255, 255, 255));
    EXPECT_EQ(at(89, 50), rgb(255, 255, 255)); // the picture's left column
    EXPECT_EQ(at(88, 50), rgb(0, 0, 0));
}

TEST_F(PictureTest, PlanetHasAHighlightUpAndLeftEightPixelsSmaller) {
    for (int radius : {30, 60}) {
        clear_to_color(buffer, rgb(0, 0, 0));
        Planet(300.9f, 300.9f, radius).draw();
        const int body = rgb(0, 0, 200), light = rgb(20, 20, 230);
        const int hr = radius - 8;
        EXPECT_EQ(at(296, 296), light) << radius;
        EXPECT_EQ(at(296 - hr, 296), light) << radius;
        EXPECT_EQ(at(296 - hr - 1, 296), body) << radius;
        EXPECT_EQ(at(300 + radius, 300), body) << radius;
        EXPECT_EQ(at(300 + radius + 1, 300), rgb(0, 0, 0)) << radius;
    }
}

struct BarrelCase {
    int px, py; // pointer
    int bx, by; // a point on the barrel, 10 pixels from the centre
    int ox, oy; // the opposite point, on the yellow disc
};

TEST_F(PictureTest, BarrelPointsAtThePointer) {
    Gun *gun = addGun();
    const BarrelCase cases[] = {
        {700, 300, 410, 300, 390, 300},
        {100, 300, 390, 300, 410, 300},
        {400, 10, 400, 290, 400, 310},
        {400, 590, 400, 310, 400, 290},
    };
    for (const auto &c : cases) {
        clear_to_color(buffer, rgb(0, 0, 0));
        mouse_x = c.px;
        mouse_y = c.py;
        gun->update();
        gun->draw();
        EXPECT_EQ(at(c.bx, c.by), rgb(255, 255, 255)) << "pointer " << c.px << "," << c.py;
        EXPECT_EQ(at(c.ox, c.oy), rgb(255, 255, 0)) << "pointer " << c.px << "," << c.py;
    }
}

// The unturned picture (pointer straight to the right) along the row and the column through the
// gun's centre at (400, 300), on a grey field that must show through outside the rim.
TEST_F(PictureTest, GunIsAYellowDiscWithABlackRimAndAnOutlinedWhiteBarrel) {
    Gun *gun = addGun();
    const int field = rgb(90, 90, 90), black = rgb(0, 0, 0), yellow = rgb(255, 255, 0);
    const int white = rgb(255, 255, 255);
    struct Span {
        int from, to; // offsets from the centre, inclusive
        int colour;
    };
    // Along the row: the rim (radius 14 and 13), the disc, the barrel's outline from the centre
    // and the white barrel from 2 to 14 pixels out; the outline's last column at 15.
    const Span row[] = {{-17, -15, field}, {-14, -13, black}, {-12, -1, yellow}, {0, 1, black},
                        {2, 14, white},    {15, 15, black},   {16, 17, field}};
    // Along the column, across the barrel: its outline is 9 pixels high, rows -4 to 4.
    const Span column[] = {{-17, -15, field}, {-14, -13, black}, {-12, -5, yellow}, {-4, 4, black},
                           {5, 12, yellow},   {13, 14, black},   {15, 17, field}};
    clear_to_color(buffer, field);
    mouse_x = 700;
    mouse_y = 300;
    gun->update();
    gun->draw();
    for (const Span &s : row)
        for (int d = s.from; d <= s.to; ++d)
            EXPECT_EQ(at(400 + d, 300), s.colour) << "row, offset " << d;
    for (const Span &s : column)
        for (int d = s.from; d <= s.to; ++d)
            EXPECT_EQ(at(400, 300 + d), s.colour) << "column, offset " << d;
}

TEST_F(PictureTest, ChargeBarSpansPowerOverTwentyEachSideWhilePowerIsAboveZero) {
    Gun *gun = addGun();
    gun->update();
    const int red = rgb(255, 0, 0);
    struct {
        float power;
        int left, right; // columns of the bar's ends, or none when left > right
    } cases[] = {{500, 375, 425}, {100, 395, 405}, {0, 1, 0}};
    for (const auto &c : cases) {
        clear_to_color(buffer, rgb(0, 0, 0));
        gun->power = c.power;
        gun->draw();
        int reds = 0;
        for (int x = 300; x < 500; ++x)
            reds += at(x, 280) == red;
        if (c.left > c.right) {
            EXPECT_EQ(reds, 0) << "power " << c.power;
            continue;
        }
        EXPECT_EQ(reds, c.right - c.left + 1) << "power " << c.power;
        EXPECT_EQ(at(c.left, 280), red);
        EXPECT_EQ(at(c.right, 280), red);
    }
}

TEST_F(PictureTest, ShotIsAFivePixelDotWithAWhiteCentre) {
    Shot shot(200.7f, 100.2f, 0, 0);
    shot.draw();
    EXPECT_EQ(at(200, 100), rgb(255, 255, 255));
    EXPECT_EQ(at(201, 100), rgb(255, 255, 127));
    EXPECT_EQ(at(202, 100), rgb(255, 255, 0));
    EXPECT_EQ(at(203, 100), rgb(0, 0, 0));
}

TEST_F(PictureTest, FrameDrawsInListOrderSoTheFrontLiesUnderneath) {
    addTarget(300, 300);
    addPlanet(300, 300, 30);
    drawFrame();
    EXPECT_EQ(at(300, 300), rgb(20, 20, 230)); // the planet covers the target

    clearWorld();
    addPlanet(300, 300, 30);
    addTarget(300, 300);
    drawFrame();
    EXPECT_EQ(at(300, 300), rgb(255, 255, 255));
    EXPECT_EQ(at(291, 291), rgb(0, 0, 0)); // the target's black corner covers the planet
}

// Every pair of objects that can meet on the field, placed in the order the game's world holds
// them (planets, the first target, the gun, then the shots it fires): the later one covers the
// earlier where they meet. The gun aims along +x and its bar is full.
TEST_F(PictureTest, EachObjectCoversTheOnesBeforeItInTheWorld) {
    const int body = rgb(0, 0, 200), black = rgb(0, 0, 0), yellow = rgb(255, 255, 0);
    const int white = rgb(255, 255, 255), red = rgb(255, 0, 0);
    auto gun = [&] {
        Gun *g = addGun();
        mouse_x = 700;
        mouse_y = 300;
        g->update();
        g->power = 500;
    };
    struct Scene {
        const char *what;
        std::function<void()> place;
        int x, y, over;
    };
    const Scene scenes[] = {
        // (311, 300) lies in the first planet's highlight and in the second's body only.
        {"a later planet over an earlier one",
         [&] {
             addPlanet(300, 300, 40);
             addPlanet(340, 300, 30);
         },
         311, 300, body},
        {"the target over a planet",
         [&] {
             addPlanet(300, 300, 30);
             addTarget(300, 300);
         },
         291, 291, black},
        {"the gun over a planet",
         [&] {
             addPlanet(400, 300, 30);
             gun();
         },
         395, 300, yellow},
        {"the gun over the target",
         [&] {
             addTarget(400, 300);
             gun();
         },
         395, 300, yellow},
        {"the charge bar over a planet",
         [&] {
             addPlanet(400, 280, 30);
             gun();
         },
         380, 280, red},
        {"a shot over a planet",
         [&] {
             addPlanet(300, 300, 30);
             addShot(300, 300, 0, 0);
         },
         300, 300, white},
        {"a shot over the target",
         [&] {
             addTarget(300, 300);
             addShot(307, 300, 0, 0); // on the red ring
         },
         307, 300, white},
        {"a shot over the gun",
         [&] {
             gun();
             addShot(395, 300, 0, 0);
         },
         395, 300, white},
        {"a shot over the charge bar",
         [&] {
             gun();
             addShot(410, 280, 0, 0);
         },
         410, 280, white},
        {"a later shot over an earlier one",
         [&] {
             addShot(300, 300, 0, 0);
             addShot(301, 300, 0, 0);
         },
         300, 300, rgb(255, 255, 127)},
    };
    for (const Scene &s : scenes) {
        clearWorld();
        s.place();
        drawFrame();
        EXPECT_EQ(at(s.x, s.y), s.over) << s.what;
    }
}

// The text stands on its own black background, over a planet that lies under it.
TEST_F(PictureTest, TimeIsWrittenOnTheScreenAfterTheCopyInWholeSeconds) {
    addTarget(700, 500);
    addPlanet(40, 10, 40);
    struct {
        float time;
        const char *text;
    } cases[] = {{59.99f, "Time: 59"},
                 {0.9f, "Time: 0"},
                 {-0.5f, "Time: 0"}, // the last frame of a game that ran out
                 {75.0f, "Time: 75"}};
    BITMAP *expected = create_bitmap(SCREEN_W, 20);
    for (const auto &c : cases) {
        timeLeft = c.time;
        drawFrame();
        clear_to_color(expected, rgb(0, 0, 0));
        textout_ex(expected, font, c.text, 6, 6, makecol(0, 200, 0), 0);
        const int width = 8 * static_cast<int>(std::strlen(c.text));
        for (int y = 6; y < 14; ++y)
            for (int x = 6; x < 6 + width; ++x)
                ASSERT_EQ(getpixel(screen, x, y), getpixel(expected, x, y))
                    << c.text << " at " << x << "," << y;
        int green = 0;
        for (int y = 6; y < 14; ++y)
            for (int x = 6; x < 6 + width; ++x)
                green += at(x, y) == makecol(0, 200, 0);
        EXPECT_EQ(green, 0) << "text kept off the off-screen frame";
    }
    destroy_bitmap(expected);
}
