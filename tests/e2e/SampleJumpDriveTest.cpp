// The sample hero's jump as the README tells it, test-played on the first story stage
// from a standstill: a tap of one to five frames cuts the rise short, the longer the tap
// the higher (four or five frames clear one block); a hold of six frames or more gives the
// full jump, as high as the rules make it, and holding longer changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "e2e/PlayerProcess.h"
#include "test_support/TempDir.h"

namespace {

namespace fs = e2e::fs;

TEST(SampleJumpDrive, ATapHopsAndAHoldOfATenthOfASecondJumpsInFull) {
  test_support::TempDir tmp;
  const fs::path game = e2e::FreshSampleCopy(tmp.path());
  ASSERT_FALSE(game.empty()) << "the sample project could not be made";
  e2e::CopyDefaultToData(game);

  // The full rise from the rules: the sample's stages have gravity G = 0.4 a frame and
  // hit-test level 10 (m = 10 sub-steps a frame, g = G / m² a sub-step); the hero's jump is
  // 6 half blocks, h = 96 pixels, launched at (-g - sqrt(g (g + 8 h))) / 2 x
  // (0.99 - G x 0.025); every sub-step adds g before the move.
  const double G = 0.4, g = G / 100;
  double v = (-g - std::sqrt(g * (g + 8 * 96.0))) * 0.5 * (0.99 - G * 0.025);
  double full = 0;
  for (v += g; v < 0; v += g) full -= v;

  auto rise = [&](int nHeld) {
    // Play begins at frame 91; the hero stands still until the key goes down at 150.
    const std::string keys = "150 Z down\n" + std::to_string(150 + nHeld) + " Z up\n";
    const e2e::DrivenRun run = e2e::RunDriven(game, fs::path(tmp.path()) / ("held" + std::to_string(nHeld)), keys,
                                              {.quitAt = "260",
                                               .args = {"data\\stg4\\Stage01-1.stg4"},
                                               .uiAnswers = {},
                                               .env = {{"PELLMOOR_TRACE_FRAMES", "1"}}});
    EXPECT_EQ(run.exitCode.value_or(-1), 0) << run.stderrText;
    double yStart = 0, yTop = 1e9;
    for (const std::string& line : run.trace) {
      const std::size_t sp = line.find(' ');
      if (sp == std::string::npos || line.compare(sp + 1, 5, "play ") != 0) continue;
      const double y = std::strtod(std::strstr(line.c_str(), " y ") + 3, nullptr);
      if (std::atoi(line.c_str()) <= 150) yStart = y;
      yTop = std::min(yTop, y);
    }
    return yStart - yTop;
  };

  // Frames sample the flight: the highest of them lies within a frame's move of the apex,
  // and the standing hero sinks up to a pixel into its cell between landings.
  for (int nHeld : {6, 10, 30}) EXPECT_NEAR(rise(nHeld), full, 2) << nHeld << " frames";
  double previous = 0;
  for (int nHeld = 1; nHeld <= 5; ++nHeld) {
    const double hop = rise(nHeld);
    EXPECT_GT(hop, previous) << nHeld << " frames";
    EXPECT_LT(hop, full / 2) << nHeld << " frames";
    EXPECT_EQ(hop > 32, nHeld >= 4) << nHeld << " frames: " << hop;
    previous = hop;
  }
}

}  // namespace
