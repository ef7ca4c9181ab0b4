/*
 * Smoke test of the whole program on the simulator: with blank data files and saved settings, a
 * run that leaves through the menu exits with status 0 and logs "exit 0".
 */
#include <gtest/gtest.h>

#include "SimulatorFixture.h"

namespace numora::testing {
namespace {

TEST(Spine, StartsAndEndsThroughTheMenu) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    SimulationRun run = simulate(dir, LeaveThroughTheMenu);
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_TRUE(hasEvent(run, "exit 0"));
}

}  // namespace
}  // namespace numora::testing
