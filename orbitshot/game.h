// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The orbit shooter's game state, world set-up, logic tick and frame.
#pragma once

#include <atomic>
#include <list>
#include <memory>

struct BITMAP;
class Thing;
class Planet;
class Target;

const int kMaxPlanets = 10;
const float kStartTime = 60.0f; // seconds on the countdown

extern BITMAP *buffer;         // the off-screen frame
extern std::atomic<int> ticks; // logic ticks due and not yet run; the timer adds to it
extern double dt;              // seconds per logic tick
extern std::list<std::unique_ptr<Thing>> world; // every object in play: update and draw order
extern Target *theTarget;                       // the current target, always in world
extern Planet *planets[kMaxPlanets];
extern int planetCount;
extern float timeLeft; // the countdown, seconds
extern bool quitGame;  // set by the countdown or Escape; the loop ends after the frame
extern std::atomic<bool> windowClosed; // the window's close button: ends the game as Escape does

// The random source: values uniformly spread over 0..32767. Tests may swap in their own.
extern int (*randomDraw)();
void initRandom();
int randomInt(int a, int b);
float randomFloat(float a, float b);

// The pace of the logic, chosen at start-up from the display's refresh rate.
struct TickTiming {
    int rate;    // ticks per second
    double dt;   // seconds per tick
    long period; // the tick timer's period, in the library's timer units
};
// The display's refresh rate, or 100 ticks a second when the library reports none (0).
TickTiming tickTiming(int refreshRate);

// Four planets, the first target and the gun, with a fresh 60-second countdown.
void setUpWorld();
// Takes every object out of play, as before setUpWorld.
void clearWorld();
// A new target at a random place whose centre lies in no planet; it becomes theTarget.
std::unique_ptr<Target> placeTarget();

void logicTick();
// Runs every due tick, including those that come in meanwhile, and leaves ticks at 0.
void drainTicks();
void drawFrame();
// One pass of the main loop: spins, without sleeping, until a tick is due, runs every due tick,
// draws one frame and rests a millisecond.
void runPass();
