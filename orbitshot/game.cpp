// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The orbit shooter's world: its set-up around the turret, the logic tick, the frame and one pass
// of the main loop (game.h).
#include "game.h"

#include "gun.h"
#include "pause.h"
#include "planet.h"
#include "target.h"

#include <allegro.h>
#include <cstdlib>
#include <ctime>

namespace {
const int kPlanets = 4;
const float kFieldW = 800, kFieldH = 600;               // pixels
const int kMinPlanetRadius = 30, kMaxPlanetRadius = 60; // pixels
const float kTargetMargin = 20; // pixels kept free between a target's centre and the edge
const int kTargetRadius = 10;   // pixels
const int kRandomSpan = 32768;  // values the random source gives: 0..32767
const double kRandomTop = 32767.0;
const int kTextX = 6, kTextY = 6; // pixels
const int kFallbackRate = 100;    // ticks per second when the display's rate is unknown

// The platform's rand() narrowed to 0..32767; its range may be wider (2^31 on Linux), and it is
// a multiple of 32768 there, so every value stays equally likely.
int platformDraw() {
    return std::rand() / (RAND_MAX / kRandomSpan + 1);
}
} // namespace

BITMAP *buffer = nullptr;
std::atomic<int> ticks{0};
double dt = 0;
std::list<std::unique_ptr<Thing>> world;
Target *theTarget = nullptr;
Planet *planets[kMaxPlanets] = {};
int planetCount = 0;
float timeLeft = 0;
bool quitGame = false;
std::atomic<bool> windowClosed{false};
int (*randomDraw)() = platformDraw;

void initRandom() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

int randomInt(int a, int b) {
    return a + randomDraw() % (b - a + 1);
}

float randomFloat(float a, float b) {
    const double r = randomDraw();
    return static_cast<float>(a + r / kRandomTop * (static_cast<double>(b) - a));
}

TickTiming tickTiming(int refreshRate) {
    const int rate = refreshRate ? refreshRate : kFallbackRate;
    return {rate, 1.0 / rate, BPS_TO_TIMER(rate)};
}

std::unique_ptr<Target> placeTarget() {
    for (;;) {
        const float x = randomFloat(kTargetMargin, kFieldW - kTargetMargin);
        const float y = randomFloat(kTargetMargin, kFieldH - kTargetMargin);
        bool covered = false;
        for (int i = 0; i < planetCount && !covered; ++i)
            covered = planets[i]->inside(x, y);
        if (!covered) {
            auto target = std::make_unique<Target>(x, y, kTargetRadius);
            theTarget = target.get();
            return target;
        }
    }
}

void setUpWorld() {
    quitGame = false;
    ticks = 0;
    timeLeft = kStartTime;
    planetCount = kPlanets;
    for (int i = 0; i < planetCount; ++i) {
        const float x = randomFloat(0, kFieldW);
        const float y = randomFloat(0, kFieldH);
        const int radius = randomInt(kMinPlanetRadius, kMaxPlanetRadius);
        auto planet = std::make_unique<Planet>(x, y, radius);
        planets[i] = planet.get();
        world.push_back(std::move(planet));
    }
    world.push_back(placeTarget());
    world.push_back(std::make_unique<Gun>(kFieldW / 2, kFieldH / 2));
}

void clearWorld() {
    world.clear();
    theTarget = nullptr;
    for (Planet *&p : planets)
        p = nullptr;
    planetCount = 0;
}

// Takes the dead out of play; the object after each one is the next looked at.
static void removeDead() {
    for (auto it = world.begin(); it != world.end();) {
        if ((*it)->isAlive())
            ++it;
        else
            it = world.erase(it);
    }
}

void logicTick() {
    timeLeft = static_cast<float>(timeLeft - dt);
    if (timeLeft < 0)
        quitGame = true;
    if (key[KEY_ESC] || windowClosed)
        quitGame = true;

    // A shot fired during the pass is appended and still reached by it.
    for (auto it = world.begin(); it != world.end(); ++it)
        (*it)->update();

    const bool targetHit = !theTarget->alive;
    removeDead();
    if (targetHit)
        world.push_front(placeTarget());
}

void drainTicks() {
    while (desktop::ticks_due(ticks)) {
        --ticks;
        logicTick();
    }
}

void runPass() {
    while (ticks == 0)
        desktop::idle();
    drainTicks();
    drawFrame();
    rest(1);
}

void drawFrame() {
    clear_to_color(buffer, makecol(0, 0, 0));
    for (auto &thing : world)
        thing->draw();
    blit(buffer, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    textprintf_ex(screen, font, kTextX, kTextY, makecol(0, 200, 0), 0, "Time: %d",
                  static_cast<int>(timeLeft));
}
