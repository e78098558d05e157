// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The browser's rand() and srand() (desktop/web/c_rand.cpp, compiled natively here as web_rand
// and web_srand) give the numbers of the Linux C library's, which this program calls as
// std::rand: after each seed of a table, and unseeded in a fresh process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

extern "C" int web_rand();
extern "C" void web_srand(unsigned seed);

namespace {

const int kDraws = 200000;

// Where the next kDraws numbers of the two generators first differ, or an empty string.
std::string first_difference() {
    for (int i = 0; i < kDraws; ++i) {
        const int linux_number = std::rand(), web_number = web_rand();
        if (linux_number != web_number) {
            std::ostringstream where;
            where << "draw " << i << ": the Linux C library's " << linux_number
                  << ", the browser's " << web_number;
            return where.str();
        }
    }
    return "";
}

// Each seed in turn, the generators having already drawn the previous seed's numbers: a seed
// starts the sequence afresh whatever was drawn before it.
TEST(WebRand, EachSeedGivesTheLinuxNumbers) {
    const struct {
        unsigned seed;
        const char *what;
    } kSeeds[] = {
        {1, "the seed a program that never seeds has"},
        {0, "which seeds as 1"},
        {12345, "an ordinary seed"},
        {2147483647u, "the largest seed that is positive as a signed 32-bit number"},
        {2147483648u, "the smallest seed that is negative as a signed 32-bit number"},
        {4294967295u, "the largest seed"},
    };
    for (const auto &s : kSeeds) {
        SCOPED_TRACE(testing::Message() << "srand(" << s.seed << "), " << s.what);
        std::srand(s.seed);
        web_srand(s.seed);
        EXPECT_EQ(first_difference(), "");
    }
}

// The numbers of a program that never calls srand, the dogfight's: the test is run again in a
// fresh process of this program, where neither generator has drawn anything yet.
TEST(WebRandDeathTest, UnseededGivesTheLinuxNumbers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string difference = first_difference();
            std::cerr << difference;
            std::exit(difference.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
