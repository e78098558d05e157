// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "fixture.h"
#include "ships.h"
#include "shots.h"

#include <cmath>

namespace {

using ShotsTest = ArenaTest;

// Slots 0 and 2 already hold shots, so the new shot takes slot 1, and slot 3, the next free one,
// stays empty.
TEST_F(ShotsTest, LaunchTakesTheFirstFreeSlot) {
    put_ship(PLAYER, 400, 300);
    put_shot(0, 10, 10, 0, 0, 1);
    put_shot(2, 10, 10, 0, 0, 1);
    key[KEY_SPACE] = 1;
    player_fire();
    EXPECT_TRUE(buls[1].alive);
    EXPECT_EQ(buls[1].owner, PLAYER);
    EXPECT_FALSE(buls[3].alive);
    EXPECT_EQ(live_shots(), 3);
}

TEST_F(ShotsTest, FullPoolLaunchesNothingAndChangesNothing) {
    put_ship(PLAYER, 400, 300);
    put_ship(1, 800, 300);
    for (int i = 0; i < BULLET_COUNT; ++i)
        put_shot(i, i, 2 * i, 1, -1, 1 + i % 7, 1 + i % 20);
    key[KEY_SPACE] = 1;
    // Space is held and the volley is due, so both the player and enemy 1 would fire if any slot
    // were free.
    fire_timer = 0;
    player_fire();
    enemy_fire(1);
    for (int i = 0; i < BULLET_COUNT; ++i) {
        ASSERT_EQ(buls[i].x, i);
        ASSERT_EQ(buls[i].y, 2 * i);
        ASSERT_EQ(buls[i].life, 1 + i % 20);
        ASSERT_EQ(buls[i].owner, 1 + i % 7);
    }
    EXPECT_EQ(live_shots(), BULLET_COUNT);

    // Now slot 700 is the only free slot, and the still-held Space puts a new player shot there
    // with a full life of 20.
    buls[700].alive = false; // a slot frees: the next launch takes it
    player_fire();
    EXPECT_EQ(buls[700].owner, PLAYER);
    EXPECT_EQ(buls[700].life, 20);
}

// buttons is the library's mouse_b bit set: 1 is the left button, 2 the right, and 5 the left with
// the middle. Only the left button's bit fires.
struct FireCase {
    const char *what;
    int space, buttons;
    double player_vx, player_vy;
    int pointer_x, pointer_y;
    bool fires;
    double vx, vy;
};

// The camera keeps the player at the screen's centre (400, 300).
TEST_F(ShotsTest, PlayerFiresTowardsThePointerAtFivePlusItsOwnVelocity) {
    const FireCase cases[] = {
        {"space, at rest, aiming right", 1, 0, 0, 0, 600, 300, true, 5, 0},
        {"space, moving at (2, 0), aiming right", 1, 0, 2, 0, 700, 300, true, 7, 0},
        {"left button, aiming up", 0, 1, 0, 0, 400, 100, true, 0, -5},
        {"left button among others, aiming down-left", 0, 5, 0, 1, 300, 400, true,
         -5 / std::sqrt(2.0), 1 + 5 / std::sqrt(2.0)},
        {"right button only", 0, 2, 0, 0, 600, 300, false, 0, 0},
        {"nothing held", 0, 0, 0, 0, 600, 300, false, 0, 0},
    };
    for (const FireCase &c : cases) {
        SetUp();
        Ship &p = put_ship(PLAYER, 700, 900, c.player_vx, c.player_vy);
        // With the camera at (300, 600), the player at (700, 900) shows at (400, 300), and the aim
        // runs from there. For example, a pointer at (300, 400) is (-100, 100) away, so 5 along it
        // is (-5/√2, 5/√2), plus the player's own (0, 1).
        camera_x = 300;
        camera_y = 600;
        key[KEY_SPACE] = c.space;
        mouse_b = c.buttons;
        mouse_x = c.pointer_x;
        mouse_y = c.pointer_y;
        player_fire();
        ASSERT_EQ(buls[0].alive, c.fires) << c.what;
        if (!c.fires)
            continue;
        EXPECT_EQ(buls[0].x, p.x) << c.what;
        EXPECT_EQ(buls[0].y, p.y) << c.what;
        EXPECT_EQ(buls[0].life, 20) << c.what;
        EXPECT_NEAR(buls[0].vx, c.vx, 1e-12) << c.what;
        EXPECT_NEAR(buls[0].vy, c.vy, 1e-12) << c.what;
    }
}

TEST_F(ShotsTest, LostPlayerStillFiresFromItsLastPlace) {
    // With the camera at 0, the lost player at (400, 300) aims at (500, 300), straight to the
    // right: 5 plus its own vx of 1 gives 6.
    Ship &p = put_ship(PLAYER, 400, 300, 1, 0);
    p.alive = false;
    key[KEY_SPACE] = 1;
    mouse_x = 500;
    mouse_y = 300;
    player_fire();
    ASSERT_TRUE(buls[0].alive);
    EXPECT_EQ(buls[0].x, 400);
    EXPECT_DOUBLE_EQ(buls[0].vx, 6);
}

TEST_F(ShotsTest, EnemyFiresAtThePlayerAtThreeOnlyWhenTheVolleyIsDue) {
    put_ship(PLAYER, 400, 300);
    put_ship(2, 400, 700, 4, 0);
    // At fire_timer 1 the volley is one tick away and nothing fires. At 0 the enemy at (400, 700),
    // below the player, fires straight up at 3 from its own place.
    fire_timer = 1;
    enemy_fire(2);
    EXPECT_EQ(live_shots(), 0);
    fire_timer = 0;
    enemy_fire(2);
    ASSERT_TRUE(buls[0].alive);
    EXPECT_EQ(buls[0].owner, 2);
    EXPECT_EQ(buls[0].y, 700);
    EXPECT_NEAR(buls[0].vx, 0, 1e-15) << "the enemy's own velocity is not added";
    EXPECT_DOUBLE_EQ(buls[0].vy, -3);
}

// An enemy at (ship_dx, ship_dy) from the shot's place after its move, the shot's life before that
// move, and whether the shot hits.
struct HitCase {
    const char *what;
    double ship_dx, ship_dy; // from where the shot is after its move
    int life;                // before the move
    bool hits;
};

// The shot moves by (2, 0) to (100, 100); an enemy sits at the given offset from there.
TEST_F(ShotsTest, ShotHitsWithinFiveAfterItsMove) {
    // An offset of (3, 4) is exactly 5 away and hits. An offset of (-7, 0) is 5 behind the shot's
    // old place at 98 but 7 from its new one, so it misses: only the place after the move counts.
    // A shot with life 1 still hits on its last move.
    const HitCase cases[] = {
        {"exactly 5 away", 3, 4, 20, true},
        {"just over 5 away", 3, 4.0001, 20, false},
        {"on the shot", 0, 0, 20, true},
        {"on the last move of its life", 0, -5, 1, true},
        {"where the shot was before its move", -2, 0, 20, true},
        {"5 behind where it was", -7, 0, 20, false},
    };
    for (const HitCase &c : cases) {
        SetUp();
        Ship &e = put_ship(3, 100 + c.ship_dx, 100 + c.ship_dy, 1, 1);
        Bullet &b = put_shot(0, 98, 100, 2, 0, PLAYER, c.life);
        bullet_pass();
        EXPECT_EQ(b.x, 100) << c.what;
        EXPECT_EQ(b.life, c.life - 1) << c.what;
        // A hit spends the shot; without a hit, the shot dies only when its life runs out.
        EXPECT_EQ(b.alive, !c.hits && c.life > 1) << c.what;
        // In these cases a hit adds half the shot's velocity (2, 0) to the enemy's, so vx goes
        // from 1 to 2 and vy stays at 1.
        EXPECT_EQ(e.vx, c.hits ? 2.0 : 1.0) << c.what;
        EXPECT_EQ(e.vy, 1.0) << c.what;
        EXPECT_TRUE(e.alive) << "a hit never destroys a ship: " << c.what;
    }
}

TEST_F(ShotsTest, OneShotPushesEveryEnemyItReachesInOneMove) {
    Ship &a = put_ship(1, 102, 100);
    Ship &b = put_ship(2, 98, 97);
    Ship &far = put_ship(3, 120, 100);
    Ship &lost = put_ship(4, 100, 100);
    lost.alive = false; // out of play: never hit
    // The shot moves by (4, -4) to (100, 100). Enemy a (2 away) and enemy b (√13 away) are both in
    // reach, far is 20 away, and lost sits on the spot but is out of play. Each enemy in reach
    // gains half of (4, -4).
    put_shot(0, 96, 104, 4, -4, PLAYER);
    bullet_pass();
    EXPECT_FALSE(buls[0].alive);
    EXPECT_EQ(a.vx, 2);
    EXPECT_EQ(a.vy, -2);
    EXPECT_EQ(b.vx, 2);
    EXPECT_EQ(b.vy, -2);
    EXPECT_EQ(far.vx, 0);
    EXPECT_EQ(lost.vx, 0);
}

TEST_F(ShotsTest, ShotNeverHitsItsOwnerButHitsOtherEnemies) {
    Ship &shooter = put_ship(1, 100, 100);
    Ship &other = put_ship(2, 101, 100);
    Ship &p = put_ship(PLAYER, 500, 500);
    // Enemy 1's shot sits on its own shooter and 1 away from enemy 2; the player's shot sits on
    // the player.
    put_shot(0, 100, 100, 0, 0, 1);
    put_shot(1, 500, 500, 0, 0, PLAYER);
    bullet_pass();
    EXPECT_EQ(shooter.vx, 0);
    EXPECT_FALSE(buls[0].alive) << "spent on the other enemy";
    EXPECT_TRUE(buls[1].alive) << "the player's own shot passes it by";
    // The player's mass is still 1, so its own shot did not hit it.
    EXPECT_EQ(p.mass, 1.0);
    EXPECT_TRUE(other.alive);
}

TEST_F(ShotsTest, TwentyHitsMakeThePlayerTwiceAsHeavyAndTwiceAsPulled) {
    // At 100 from a well of mass 100, a player of mass 1 gains a pull of 0.01 in one pass.
    Ship &p = put_ship(PLAYER, 400, 300);
    put_well(0, 500, 300, 100, 1);
    ship_pass();
    const double light_pull = p.vx;

    SetUp();
    Ship &q = put_ship(PLAYER, 400, 300);
    put_ship(1, 400, 300);
    // Twenty enemy shots in every third slot, with owners 1 to 7, all sit on the player; together
    // their hits take its mass from 1 to 2.
    for (int i = 0; i < 20; ++i)
        put_shot(i * 3, 400, 300, 0, 0, 1 + i % 7);
    bullet_pass();
    EXPECT_EQ(live_shots(), 0);
    bullet_pass(); // spent, the shots hit nothing more
    EXPECT_NEAR(q.mass, 2.0, 1e-12);
    put_well(0, 500, 300, 100, 1);
    ship_pass();
    // Twice the mass gives twice the pull from the same well, 0.02.
    EXPECT_NEAR(q.vx, 2 * light_pull, 1e-12);
}

} // namespace
