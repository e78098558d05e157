// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The tick-level tests' own graphics mode, in each game's tick-level test program: its frame
// memory is the test program's alone and marked for removal, as a game's is, so that a test
// program that is killed leaves none behind.
#include "shared_memory.h"

#include <ctime>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

// Before main, and so before the graphics mode is set: segments that an earlier process of the
// same id left are older.
const std::time_t kProgramStart = std::time(nullptr);

TEST(GraphicsMode, FrameMemoryIsPrivateAndGoesWithTheTestProgram) {
    const std::vector<testsupport::Segment> segments =
        testsupport::segments_made_by(getpid(), kProgramStart);
    ASSERT_FALSE(segments.empty()) << "the frame goes to the display through no shared memory";
    for (const testsupport::Segment &segment : segments)
        EXPECT_TRUE(testsupport::private_and_marked(segment))
            << "open to others, or outlives a killed test program: "
            << testing::PrintToString(segment);
}

} // namespace
