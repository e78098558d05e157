// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A small hand-built field for the tick-level tests: the objects a test places, a scripted random
// source, a known tick length and the off-screen frame.
#pragma once

#include "allegro_env.h"
#include "game.h"
#include "gun.h"
#include "planet.h"
#include "shot.h"
#include "target.h"

#include <allegro.h>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

class Field : public ::testing::Test {
  protected:
    static constexpr double kDt = 0.01; // seconds: 100 ticks a second, as on a display of no rate

    void SetUp() override {
        if (!buffer)
            buffer = create_bitmap(SCREEN_W, SCREEN_H);
        clearWorld();
        dt = kDt;
        timeLeft = 60;
        quitGame = false;
        windowClosed = false;
        ticks = 0;
        testsupport::release_all_input();
        clearScript();
    }

    void TearDown() override {
        clearWorld();
        randomDraw = savedDraw;
        windowClosed = false;
        testsupport::release_all_input();
    }

    // Makes the random source give these values, in order, and nothing else.
    void script(std::initializer_list<int> values) {
        draws().insert(draws().end(), values);
        randomDraw = scriptedDraw;
    }
    size_t drawsLeft() const { return draws().size(); }
    void clearScript() { draws().clear(); }

    Planet *addPlanet(float x, float y, int radius) {
        auto planet = std::make_unique<Planet>(x, y, radius);
        planets[planetCount++] = planet.get();
        return add(std::move(planet));
    }
    Target *addTarget(float x, float y) {
        theTarget = add(std::make_unique<Target>(x, y, 10));
        return theTarget;
    }
    Gun *addGun() { return add(std::make_unique<Gun>(400, 300)); }
    Shot *addShot(float x, float y, float vx, float vy) {
        return add(std::make_unique<Shot>(x, y, vx, vy));
    }

    template <class T> T *add(std::unique_ptr<T> thing) {
        T *raw = thing.get();
        world.push_back(std::move(thing));
        return raw;
    }

    template <class T> int countInWorld() const {
        int n = 0;
        for (auto &thing : world)
            n += dynamic_cast<T *>(thing.get()) != nullptr;
        return n;
    }

  private:
    static std::deque<int> &draws() {
        static std::deque<int> values;
        return values;
    }
    static int scriptedDraw() {
        if (draws().empty())
            throw std::runtime_error("the game drew more random values than the test scripted");
        int v = draws().front();
        draws().pop_front();
        return v;
    }

    int (*savedDraw)() = randomDraw;
};
