// The sample's windy bridge test-played up to its spring, then on by several ways a
// player may take. The spring (cell 34) throws the hero high while the view scrolls on;
// two cells of spikes sunk into the ground (37 and 38) follow, then three cells of ground
// (39 to 41) and a belt a step up (42 to 46) that pushes on to the ground at 47. Hard but
// fair: right held through the flight lands behind the spikes, a full jump from anywhere
// before them clears them, and the jump onto the belt has time to spare; letting go of
// right halfway through the flight lands the hero on the spikes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/PlayerProcess.h"
#include "test_support/TempDir.h"

namespace {

namespace fs = e2e::fs;

// Frames of play from the first (game frame 91 in a test play): keys held, jumps held.
struct HoldSpan {
  int from, to;
};
struct Way {
  const char* name;
  std::vector<HoldSpan> right;
  std::vector<std::pair<int, int>> jumps;  // play frame, frames held
  bool bSurvives;
};
void PrintTo(const Way& way, std::ostream* os) { *os << way.name; }

// Left of a stage cell in map pixels (the map has a margin of 10 cells).
constexpr double CellX(int cell) { return (cell + 10) * 32.0; }

// To the spring: over the slow cloud and the bricks, wait for the view, then onto the belt
// that pushes back and off it onto the spring at play frame 823.
const std::vector<std::pair<int, int>> kToSpring = {{193, 15}, {650, 15}};
const HoldSpan kFirstRun = {-20, 245};

class SampleBridgeDrive : public ::testing::TestWithParam<Way> {};

TEST_P(SampleBridgeDrive, PastTheSpringTheSpikesAndTheBelt) {
  test_support::TempDir tmp;
  const fs::path game = e2e::FreshSampleCopy(tmp.path());
  ASSERT_FALSE(game.empty()) << "the sample project could not be made";
  e2e::CopyDefaultToData(game);
  const Way& way = GetParam();
  std::vector<std::pair<int, std::string>> events;
  std::vector<HoldSpan> right = {kFirstRun};
  right.insert(right.end(), way.right.begin(), way.right.end());
  for (const HoldSpan& h : right) {
    events.push_back({90 + h.from, "RIGHT down"});
    events.push_back({90 + h.to, "RIGHT up"});
  }
  std::vector<std::pair<int, int>> jumps = kToSpring;
  jumps.insert(jumps.end(), way.jumps.begin(), way.jumps.end());
  for (const auto& [at, held] : jumps) events.push_back({90 + at, "Z press " + std::to_string(held)});
  const std::string keys = e2e::KeyScriptText(events);

  const e2e::DrivenRun run = e2e::RunDriven(game, fs::path(tmp.path()) / "run", keys,
                                            {.quitAt = "1250",
                                             .args = {"data\\stg4\\Stage03-1.stg4"},
                                             .uiAnswers = {},
                                             .env = {{"PELLMOOR_TRACE_FRAMES", "1"}}});
  ASSERT_TRUE(run.exitCode.has_value()) << run.stderrText;
  EXPECT_EQ(*run.exitCode, 0) << run.stderrText;

  bool bDead = false, bSprung = false;
  double x = 0, xMost = 0;
  for (const std::string& e : e2e::TraceEvents(run.trace)) {
    if (e.rfind(e2e::SoundEvent(syssound::Spring), 0) == 0) bSprung = true;
    if (e == "hero dead") {
      bDead = true;
      break;
    }
    if (e.rfind("play ", 0) != 0) continue;
    x = std::strtod(std::strstr(e.c_str(), " x ") + 3, nullptr);
    xMost = std::max(xMost, x);
  }
  EXPECT_TRUE(bSprung) << "the hero never reached the spring";
  if (way.bSurvives) {
    EXPECT_FALSE(bDead) << "died at x " << x;
    EXPECT_GE(xMost, CellX(47)) << "the hero did not get past the belt";
  } else {
    ASSERT_TRUE(bDead);
    // On the spikes: the 16-pixel body overlaps cell 37 or 38.
    EXPECT_GT(x + 16, CellX(37));
    EXPECT_LT(x, CellX(39));
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, SampleBridgeDrive,
                         ::testing::Values(
                             // Right held through the flight and on; the jump onto the belt early or late.
                             Way{"OverTheSpikesThenAnEarlyJump", {{650, 1010}}, {{895, 15}}, true},
                             Way{"OverTheSpikesThenALateJump", {{650, 1010}}, {{935, 15}}, true},
                             // Right let go early in the flight: down before the spikes, at cell 35 or 36.
                             // Then right, and a full jump at once or after a few steps, and onto the belt.
                             Way{"FromCell35AtOnce", {{650, 832}, {905, 1010}}, {{905, 15}, {955, 15}}, true},
                             Way{"FromCell35AfterSteps", {{650, 832}, {905, 1010}}, {{915, 15}, {965, 15}}, true},
                             Way{"FromCell36AtOnce", {{650, 844}, {905, 1010}}, {{905, 15}, {955, 15}}, true},
                             // Right let go halfway through the flight: down on the spikes.
                             Way{"LetGoHalfway", {{650, 860}}, {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
