// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "fixture.h"

#include <cmath>
#include <vector>

// Every case begins with a target and then the gun in the world, with the pointer 100 pixels right
// of the gun.
struct GunTest : Field {
    void SetUp() override {
        Field::SetUp();
        addTarget(100, 100);
        gun = addGun();
        mouse_x = 500; // aim along +x
        mouse_y = 300;
    }
    // Fired shots go to the end of the world, so the newest is last; the cast gives null if the
    // last object is not a shot.
    Shot *lastShot() { return dynamic_cast<Shot *>(world.back().get()); }

    Gun *gun = nullptr;
};

struct ButtonCase {
    const char *what;
    std::vector<int> buttons; // mouse_b in each tick
    bool charging;
    float power;
    int shots;
};

TEST_F(GunTest, ButtonSequencesChargeAndFire) {
    // Power is 0 on the first held tick and grows by 7 on each later one, so three held ticks give
    // 0, 7, 14. Values 3 and 5 carry the left button's bit yet act as no press.
    const ButtonCase cases[] = {
        {"first tick of a press starts at zero", {1}, true, 0, 0},
        {"charge grows from the second tick", {1, 1, 1}, true, 14, 0},
        {"release fires and empties the charge", {1, 1, 0}, false, 0, 1},
        {"one-tick press fires at speed zero", {1, 0}, false, 0, 1},
        {"right button with the left counts as release", {1, 1, 3}, false, 0, 1},
        {"right button alone never charges", {2, 2, 2}, false, 0, 0},
        {"left with the middle button is no press", {5, 5}, false, 0, 0},
    };
    for (const auto &c : cases) {
        // SetUp and TearDown are called by hand so that each sequence meets a fresh gun and no
        // shots.
        SetUp();
        for (int b : c.buttons) {
            mouse_b = b;
            gun->update();
        }
        EXPECT_EQ(gun->charging, c.charging) << c.what;
        EXPECT_FLOAT_EQ(gun->power, c.power) << c.what;
        EXPECT_EQ(countInWorld<Shot>(), c.shots) << c.what;
        TearDown();
    }
}

TEST_F(GunTest, ChargeStopsAtFiveHundred) {
    // At 7 a tick, the 99 ticks after the first would reach 693, so the exact 500 shows the cap.
    mouse_b = 1;
    for (int i = 0; i < 100; ++i)
        gun->update();
    EXPECT_EQ(gun->power, 500.0f);
    mouse_b = 0;
    gun->update();
    ASSERT_EQ(countInWorld<Shot>(), 1);
    ASSERT_NE(lastShot(), nullptr);
    EXPECT_FLOAT_EQ(lastShot()->vx, 500);
    EXPECT_NEAR(lastShot()->vy, 0, 1e-4);
}

TEST_F(GunTest, ShotLeavesAlongThePreviousTicksAim) {
    mouse_b = 1;
    gun->update();
    gun->update();
    // The shot at 400 + 16 with vx 7 shows that the release fires along the previous tick's aim,
    // while the same update re-aims at the new pointer.
    mouse_x = 400; // the pointer moves below the gun as the button is let go
    mouse_y = 450;
    mouse_b = 0;
    gun->update();
    Shot *shot = lastShot();
    ASSERT_NE(shot, nullptr);
    EXPECT_FLOAT_EQ(shot->x, 416);
    EXPECT_FLOAT_EQ(shot->y, 300);
    EXPECT_FLOAT_EQ(shot->vx, 7);
    EXPECT_NEAR(shot->vy, 0, 1e-5);
    EXPECT_FLOAT_EQ(shot->life, 7);
    EXPECT_FLOAT_EQ(gun->angle, 0); // now aiming down, at the new pointer
}

TEST_F(GunTest, AFiredShotTakesItsFirstStepInTheSameTick) {
    mouse_b = 1;
    // The single held tick leaves power at 0, so this shot flies at speed zero.
    logicTick();
    mouse_b = 0;
    logicTick();
    Shot *shot = lastShot();
    ASSERT_NE(shot, nullptr);
    EXPECT_FLOAT_EQ(shot->life, 7.0f - 0.01f);
}

struct AimCase {
    int px, py;
    float angle;
};

TEST_F(GunTest, AimsAtThePointerIncludingTheDegeneratePlaces) {
    const float pi = static_cast<float>(M_PI);
    // Angles are measured from straight down, negative to the right; straight up gives -pi and the
    // centre itself gives 0.
    const AimCase cases[] = {
        {400, 300, 0},       // on the centre: straight down
        {400, 200, -pi},     // straight above
        {400, 450, 0},       // straight below
        {500, 300, -pi / 2}, // right
        {300, 300, pi / 2},  // left
    };
    for (const auto &c : cases) {
        mouse_x = c.px;
        mouse_y = c.py;
        gun->update();
        EXPECT_FLOAT_EQ(gun->angle, c.angle) << "pointer at " << c.px << "," << c.py;
    }
}
