#include "game_process.h"
#include "virtual_display.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

using testsupport::GameProcess;
using testsupport::pause_for;
using testsupport::Rgb;
using testsupport::Snapshot;
using testsupport::VirtualDisplay;

TEST(OrbitshotEndToEnd, FailsCleanlyWithoutADisplay) {
    GameProcess game(ORBITSHOT_PROGRAM, "");
    auto result = game.wait_exit(20);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->exited) << "killed by signal " << result->status;
    EXPECT_NE(result->status, 0);
    const std::string err = game.stderr_text();
    EXPECT_EQ(err.rfind("orbitshot: ", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
}
