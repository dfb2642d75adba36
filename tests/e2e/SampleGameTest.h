// A fixture for the runs through the player binary: a fresh copy of the sample project in
// a folder of the test's own, with its first start's "data\" already made.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "e2e/PlayerProcess.h"
#include "test_support/TempDir.h"

namespace e2e {

class SampleGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = FreshSampleCopy(tmp_.path());
    ASSERT_FALSE(game_.empty()) << "the sample project could not be made";
    CopyDefaultToData(game_);
  }

  // A drive in a work folder of its own for each run of the test (run1, run2, ...), which
  // must end with exit status 0.
  DrivenRun RunCleanly(const std::string& keys, const DriveOptions& options) {
    DrivenRun run = RunDriven(game_, fs::path(tmp_.path()) / ("run" + std::to_string(++runCount_)), keys, options);
    EXPECT_EQ(run.exitCode.value_or(-1), 0) << run.stderrText;
    return run;
  }

  test_support::TempDir tmp_;
  fs::path game_;
  int runCount_ = 0;
};

}  // namespace e2e
