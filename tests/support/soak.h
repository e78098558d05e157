// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// What the games' random-input soaks share: the player's dice and the run's seed.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>

namespace testsupport {

// Every soak plays this seed unless SOAK_SEED names another, so that CI replays the same games.
const std::uint32_t kDefaultSoakSeed = 20240611;

// The hands' random source; a Mersenne twister gives the same values on every platform.
class Dice {
  public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool percent(int chance) { return below(100) < chance; }
    std::uint32_t raw() { return engine_(); }

  private:
    std::mt19937 engine_;
};

// SOAK_SEED when it is set to a whole number that fits 32 bits, else the default seed.
inline ::testing::AssertionResult soak_seed(std::uint32_t &seed) {
    seed = kDefaultSoakSeed;
    const char *text = std::getenv("SOAK_SEED");
    if (!text || !*text)
        return ::testing::AssertionSuccess();
    char *end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*text < '0' || *text > '9' || *end || errno || value > UINT32_MAX)
        return ::testing::AssertionFailure()
               << "SOAK_SEED=" << text << " is not a whole number from 0 to " << UINT32_MAX;
    seed = static_cast<std::uint32_t>(value);
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
