// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The C library's rand() and srand() in a browser, giving the numbers that the Linux C library
// (glibc) gives, in place of Emscripten's own: the dogfight never seeds rand(), so its world is
// the one that the first numbers of the unseeded generator build, and it must be the world the
// game has on Linux, where the player's ship starts beside a well and can steer away.
//
// The generator is an additive lagged Fibonacci one: each new number is the sum, modulo 2^32,
// of the numbers drawn 31 and 3 draws before it, and rand() gives its top 31 bits. A seed fills
// the first 31 numbers with a Lehmer generator (times 16807, modulo 2^31 - 1), starting from the
// seed itself; the next three are the first three again; 310 draws are then thrown away, so
// that every one of the 31 numbers has mixed with the others. A seed of 0 seeds as 1 does, and
// rand() before any srand() is srand(1)'s.
//
// This file includes no C library header: the tests compile it natively with rand and srand
// renamed, beside the Linux C library's own, to compare the two.
#include <cstdint>

namespace {

const int kLongLag_draws = 31; // also the numbers the generator keeps
const int kShortLag_draws = 3;
const int kWarmUp_draws = 310;
const int64_t kLehmerModulus = 2147483647; // 2^31 - 1
const int64_t kLehmerMultiplier = 16807;
const unsigned kDefaultSeed = 1;

// The last 31 numbers drawn, as a ring: the oldest, which is the one drawn 31 draws ago, is
// where the next one goes.
uint32_t kept[kLongLag_draws];
int oldest = 0;
bool seeded = false;

uint32_t draw() {
    const int three_ago = (oldest + kLongLag_draws - kShortLag_draws) % kLongLag_draws;
    const uint32_t number = kept[oldest] + kept[three_ago];
    kept[oldest] = number;
    oldest = (oldest + 1) % kLongLag_draws;
    return number;
}

// The seeding's next number: the previous one times 16807, modulo 2^31 - 1, taken as the
// remainder in 0..2^31 - 2 even when the previous one, a seed of 2^31 or more stored as a signed
// 32-bit number, is negative.
int32_t lehmer_next(int32_t previous) {
    int64_t next = kLehmerMultiplier * previous % kLehmerModulus;
    if (next < 0)
        next += kLehmerModulus;
    return static_cast<int32_t>(next);
}

void seed_with(unsigned seed) {
    if (seed == 0)
        seed = kDefaultSeed;
    int32_t number = static_cast<int32_t>(seed);
    kept[0] = static_cast<uint32_t>(number);
    for (int i = 1; i < kLongLag_draws; ++i) {
        number = lehmer_next(number);
        kept[i] = static_cast<uint32_t>(number);
    }
    // The three copies of the first numbers, which are already in the ring where they go.
    oldest = kShortLag_draws;
    for (int i = 0; i < kWarmUp_draws; ++i)
        draw();
    seeded = true;
}

} // namespace

extern "C" void srand(unsigned seed) {
    seed_with(seed);
}

extern "C" int rand() {
    if (!seeded)
        seed_with(kDefaultSeed);
    return static_cast<int>(draw() >> 1);
}
