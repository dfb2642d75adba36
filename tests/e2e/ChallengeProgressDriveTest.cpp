// Challenge mode of a project that opens its stages one by one, through the player
// binary: the list offers the open stages only, a clear opens the next one and keeps the
// progress in "user_data\challenge\Challenge.dat", and the next start reads it back: the
// stage opened is offered, the cleared one carries its sign, the one after stays shut.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/FrameDump.h"
#include "e2e/PlayerProcess.h"
#include "e2e/SampleGameTest.h"
#include "e2e/TinyStage.h"
#include "gamedata/System.h"
#include "platform/bmp.h"
#include "platform/fs.h"
#include "records/PlayRecord.h"

namespace {

namespace fs = e2e::fs;

// Title: "チャレンジ" is the third row.
const std::string kToChallengeList = "60 DOWN press 6\n70 DOWN press 6\n80 Z press 6\n";

class ChallengeProgressDrive : public e2e::SampleGameTest {
 protected:
  void SetUp() override {
    e2e::SampleGameTest::SetUp();
    // Three challenges, each a goal the hero stands on (scores 300, 100, 50); only the
    // first is open in a new game.
    const int scores[] = {300, 100, 50};
    for (int n = 1; n <= 3; ++n)
      ASSERT_TRUE(e2e::WriteGoalStage(game_, "c0" + std::to_string(n) + "-1", scores[n - 1]));
    ASSERT_TRUE(e2e::EditProjectSettings(game_, [](cEdSystem& s) {
      s.m_nChallengeStages = 3;
      s.m_bChallengeAllOpen = 0;
    }));
  }

  e2e::DrivenRun Run(const std::string& keys, int quitAt) {
    return RunCleanly(keys, {.quitAt = std::to_string(quitAt), .args = {}, .uiAnswers = {}, .env = {}});
  }

  // The progress file as the game left it (read with the project's three challenges).
  cPlayRecord Progress() {
    cPlayRecord r;
    EXPECT_EQ(1, r.LoadFromFile(plat::fs::fromNative((game_ / "user_data" / "challenge" / "Challenge.dat").string())));
    return r;
  }
};

// The challenge file names each "stage start" line carries, in order.
std::vector<std::string> StagesStarted(const std::vector<std::string>& trace) {
  std::vector<std::string> out;
  for (const std::string& e : e2e::EventsStarting(trace, "stage start ")) {
    const std::size_t at = e.find("/c0");
    out.push_back(at == std::string::npos ? e : e.substr(at + 1, 5) + e.substr(e.find(" mode")));
  }
  return out;
}

TEST_F(ChallengeProgressDrive, AClearOpensTheNextStageAndTheNextStartReadsTheProgressBack) {
  // A new game lists stage 1 alone: down stays on it.
  const std::string first = kToChallengeList + "150 DOWN press 6\n160 Z press 6\n";
  const e2e::DrivenRun probe = Run(first, 400);
  const int nEnd = e2e::FrameStarting(probe.trace, "stage end clear");
  ASSERT_GT(nEnd, 0) << probe.stderrText;
  EXPECT_EQ(std::vector<std::string>{"c01-1 mode 1 part 1"}, StagesStarted(probe.trace));
  EXPECT_FALSE(fs::exists(game_ / "user_data" / "challenge" / "Challenge.dat"));

  // The result left, the list comes back with stage 2 open: down and confirm play it.
  const int nLeave = nEnd + 60;
  const std::string cleared = first + std::to_string(nLeave) + " Z press 6\n";
  const e2e::DrivenRun back = Run(cleared, nLeave + 150);
  const int nList = e2e::FrameOf(back.trace, "scene 4 -> 3");
  ASSERT_GT(nList, nLeave) << back.stderrText;
  EXPECT_EQ(nLeave, e2e::FrameOf(back.trace, "game end next scene 3"));
  EXPECT_EQ(nLeave, e2e::FrameOf(back.trace, "write user_data/challenge/Challenge.dat ok"));
  {
    const cPlayRecord saved = Progress();
    EXPECT_EQ(2, saved.m_nOpenStages);
    ASSERT_EQ(3, saved.m_Stages.Size());
    EXPECT_EQ(1, saved.m_Stages[0].m_bCleared);
    EXPECT_EQ(300, saved.m_Stages[0].m_nBest);
    EXPECT_EQ(0, saved.m_Stages[1].m_bCleared);
    EXPECT_EQ(300, saved.m_nBestTotal);
  }
  // The same play again from a new game, on to stage 2.
  ASSERT_TRUE(fs::remove(game_ / "user_data" / "challenge" / "Challenge.dat"));
  const int nDown = nList + 90;
  const e2e::DrivenRun second = Run(
      cleared + std::to_string(nDown) + " DOWN press 6\n" + std::to_string(nDown + 10) + " Z press 6\n", nDown + 60);
  EXPECT_EQ((std::vector<std::string>{"c01-1 mode 1 part 1", "c02-1 mode 1 part 1"}), StagesStarted(second.trace));

  // The next start reads the file: two rows, stage 1 with the clear sign, and two downs
  // end on stage 2 since stage 3 is still shut.
  const e2e::DumpedRun next = e2e::RunDumped(game_, fs::path(tmp_.path()), "next",
                                             kToChallengeList + "150 DOWN press 6\n160 DOWN press 6\n170 Z press 6\n",
                                             {.quitAt = "240", .args = {}, .uiAnswers = {}, .env = {}});
  EXPECT_EQ((std::vector<std::string>{"c02-1 mode 1 part 1"}), StagesStarted(next.trace));
  // The sign: 32 x 32 of the accessory sheet at (96, 0), drawn with its transparent colour
  // at x = 32 x (the 5 characters of "チャレンジ" + 4) = 288 on the stage's row (y 160
  // for stage 1, 192 for stage 2).
  const auto accessory = plat::bmp::load(plat::fs::fromNative((game_ / "bmp" / "Accessory.bmp").string()));
  const auto list = e2e::DumpedFrame(next, 145);
  ASSERT_TRUE(accessory && list);
  const std::uint32_t key = accessory->rgbAt(96, 0);  // the cell's corner is transparent
  int opaque = 0, onStage1 = 0, onStage2 = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const std::uint32_t sign = accessory->rgbAt(96 + x, y);
      if (sign == key) continue;
      ++opaque;
      onStage1 += list->rgbAt(288 + x, 160 + y) == sign;
      onStage2 += list->rgbAt(288 + x, 192 + y) == sign;
    }
  EXPECT_GT(opaque, 50);
  EXPECT_EQ(opaque, onStage1);
  EXPECT_LT(onStage2, opaque / 2);
}

}  // namespace
