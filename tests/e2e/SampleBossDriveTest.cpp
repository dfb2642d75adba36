// The sample's boss hall test-played by a hero that stays in one place firing upward: at
// the start by the left wall, or at the right wall. Wherever it stands still, an attack
// of the boss reaches it and it loses HP long before the boss could fall. And the hero
// walks while he fires up, as dodging the boss asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <ostream>
#include <string>

#include "e2e/PlayerProcess.h"
#include "test_support/TempDir.h"

namespace {

namespace fs = e2e::fs;

struct Spot {
  const char* name;
  const char* keys;  // play begins at frame 91
};
void PrintTo(const Spot& spot, std::ostream* os) { *os << spot.name; }

class SampleBossDrive : public ::testing::TestWithParam<Spot> {};

TEST_P(SampleBossDrive, AHeroStandingStillFiringUpTakesAHit) {
  test_support::TempDir tmp;
  const fs::path game = e2e::FreshSampleCopy(tmp.path());
  ASSERT_FALSE(game.empty()) << "the sample project could not be made";
  e2e::CopyDefaultToData(game);
  const std::string keys = GetParam().keys;
  const e2e::DrivenRun run = e2e::RunDriven(game, fs::path(tmp.path()) / "run", keys,
                                            {.quitAt = "800",
                                             .args = {"data\\stg4\\Stage04-1.stg4"},
                                             .uiAnswers = {},
                                             .env = {{"PELLMOOR_TRACE_FRAMES", "1"}}});
  ASSERT_TRUE(run.exitCode.has_value()) << run.stderrText;
  EXPECT_EQ(*run.exitCode, 0) << run.stderrText;

  int hpAtStart = -1, hpLeast = -1, frames = 0;
  for (const std::string& e : e2e::TraceEvents(run.trace)) {
    if (e == "hero dead") break;
    if (e.rfind("play ", 0) != 0) continue;
    const int hp = std::atoi(std::strstr(e.c_str(), " hp ") + 4);
    if (hpAtStart < 0) hpAtStart = hp;
    hpLeast = hpLeast < 0 ? hp : std::min(hpLeast, hp);
    ++frames;
  }
  // The boss takes far longer than these frames to shoot down from below.
  EXPECT_GT(frames, 300);
  EXPECT_EQ(hpAtStart, 3);
  EXPECT_LT(hpLeast, 3) << "no attack reached the hero";
}

INSTANTIATE_TEST_SUITE_P(Spots, SampleBossDrive,
                         ::testing::Values(Spot{"AtTheStart", "80 UP down\n90 X down\n"},
                                           Spot{"AtTheRightWall",
                                                "60 RIGHT down\n80 UP down\n90 X down\n300 RIGHT up\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With up and button 2 held, the direction held is up-right or up-left, not right or left:
// the walk still goes at its speed, and the shots upward go on. A walk flow moves 30 tenths
// of a pixel a frame and restarts while the key is held, so 30 frames held move the hero
// 90 pixels. Button 2 fires ahead once a press, before the walks begin.
TEST(SampleBossHall, TheHeroWalksWhileFiringUp) {
  test_support::TempDir tmp;
  const fs::path game = e2e::FreshSampleCopy(tmp.path());
  ASSERT_FALSE(game.empty()) << "the sample project could not be made";
  e2e::CopyDefaultToData(game);
  // Play begins at frame 91; up and button 2 stay held, down takes up's place at the end.
  const std::string keys =
      "80 UP down\n80 X down\n100 RIGHT down\n130 RIGHT up\n140 LEFT down\n170 LEFT up\n"
      "180 UP up\n180 DOWN down\n190 RIGHT down\n220 RIGHT up\n";
  const e2e::DrivenRun run = e2e::RunDriven(game, fs::path(tmp.path()) / "run", keys,
                                            {.quitAt = "230",
                                             .args = {"data\\stg4\\Stage04-1.stg4"},
                                             .uiAnswers = {},
                                             .env = {{"PELLMOOR_TRACE_FRAMES", "1"}}});
  ASSERT_TRUE(run.exitCode.has_value()) << run.stderrText;
  EXPECT_EQ(*run.exitCode, 0) << run.stderrText;

  struct Play {
    double x;
    int hp, shots;
  };
  std::map<int, Play> play;  // by game frame, as each frame's logic begins
  for (const std::string& line : run.trace) {
    const char* p = std::strchr(line.c_str(), ' ');
    if (!p || std::strncmp(p, " play ", 6) != 0) continue;
    play[std::atoi(line.c_str())] = {std::strtod(std::strstr(p, " x ") + 3, nullptr),
                                     std::atoi(std::strstr(p, " hp ") + 4), std::atoi(std::strstr(p, " shots ") + 7)};
  }
  // A frame with more shots than the one before fired one. A walk with up held lasts five
  // tenths of a second, so five upward shots; one that starts in a frame in which an older
  // one ends does not show.
  struct Walk {
    const char* keys;
    int from, to;
    double dx;
    bool firesUp;
  };
  for (const Walk& w :
       {Walk{"up, button 2 and right", 100, 130, 90, true}, Walk{"up, button 2 and left", 140, 170, -90, true},
        Walk{"down, button 2 and right", 190, 220, 90, false}}) {
    SCOPED_TRACE(w.keys);
    ASSERT_TRUE(play.count(w.from) && play.count(w.to));
    EXPECT_NEAR(play[w.to].x - play[w.from].x, w.dx, 0.01);
    int fired = 0;
    for (int f = w.from + 1; f <= w.to; ++f) fired += play[f].shots > play[f - 1].shots;
    if (w.firesUp) { EXPECT_GE(fired, 3) << "no shots upward while walking"; }
  }
  EXPECT_EQ(play[220].hp, 3) << "a hit on the way spoils the measure";
}

}  // namespace
