// Story games on the sample's world map through the player binary, on the paths the
// sample's own story does not take: a map entry whose clear starts the map's second
// round, and a game saved in two slots with auto-save off, continued at the next start
// from the second one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/PlayerProcess.h"
#include "e2e/SampleGameTest.h"
#include "e2e/TinyStage.h"
#include "gamedata/WorldMap.h"
#include "platform/fs.h"
#include "records/PlayRecord.h"

namespace {

namespace fs = e2e::fs;

// "はじめから"; the hero starts one cell west of stage 1's point, which asks first: a
// step right onto it, then confirm opens the box with "やっぱりやめる" chosen, up and
// confirm go in.
const std::string kNewGame = "60 Z press 6\n";
std::string EnterMapStage(int n) {
  return std::to_string(n) + " Z press 6\n" + std::to_string(n + 10) + " UP press 6\n" + std::to_string(n + 20) +
         " Z press 6\n";
}
std::string EnterFirstStage(int n) { return std::to_string(n) + " RIGHT press 6\n" + EnterMapStage(n + 10); }

class StoryGameDrive : public e2e::SampleGameTest {
 protected:
  void SetUp() override {
    e2e::SampleGameTest::SetUp();
    // Stage 1 of the map: the hero stands on a goal worth 300.
    ASSERT_TRUE(e2e::WriteGoalStage(game_, "Stage01-1", 300));
  }

  e2e::DrivenRun Run(const std::string& keys, int quitAt) {
    return RunCleanly(keys, {.quitAt = std::to_string(quitAt), .args = {}, .uiAnswers = {}, .env = {}});
  }

  // The frame the stage ends in after keys, then the frame the map comes back in when
  // the result is left 60 frames later (keys extended by that confirm); -1 when missing.
  int BackOnMap(std::string& keys) {
    const e2e::DrivenRun probe = Run(keys, 500);
    const int nEnd = e2e::FrameStarting(probe.trace, "stage end clear");
    if (nEnd < 0) return -1;
    keys += std::to_string(nEnd + 60) + " Z press 6\n";
    const e2e::DrivenRun back = Run(keys, nEnd + 150);
    return e2e::FrameOf(back.trace, "scene 4 -> 1");
  }
};

// The map menu's "セーブ" from the map at frame n: the list opens on the game's slot (the
// first when it has none); down nDown rows, confirm, "セーブする".
std::string SaveFromMap(int n, int nDown) {
  std::string keys = std::to_string(n) + " X press 6\n" + std::to_string(n + 50) + " Z press 6\n";
  int f = n + 60;
  for (int i = 0; i < nDown; ++i, f += 10) keys += std::to_string(f) + " DOWN press 6\n";
  return keys + std::to_string(f) + " Z press 6\n" + std::to_string(f + 10) + " UP press 6\n" + std::to_string(f + 20) +
         " Z press 6\n";
}

// Stage 1's entry says what its clear does next: back to the map as it stands (0), or
// the map's second round (1): the round counted, every switch off (switch 0 too), the
// hero on the start cell (one cell west of stage 1, which he would otherwise enter again
// at once). The game, saved into slot 1 from the map afterwards, tells.
TEST_F(StoryGameDrive, AClearThatStartsTheSecondRoundTurnsEverySwitchOff) {
  for (const int nAfterClear : {0, 1}) {
    SCOPED_TRACE(nAfterClear);
    {
      const std::string path = plat::fs::fromNative((game_ / "data" / "WorldMap.dat").string());
      cEdWorldMap map;
      ASSERT_EQ(1, map.LoadFromFile(path));
      map.m_Points[0].m_Entries[0].m_nAfterClear = nAfterClear;
      ASSERT_EQ(1, map.SaveToFile(path));
    }
    fs::remove_all(game_ / "user_data" / "story");
    std::string keys = kNewGame + EnterFirstStage(150);
    const int nMap = BackOnMap(keys);
    ASSERT_GT(nMap, 0);
    const e2e::DrivenRun run = Run(keys + SaveFromMap(nMap + 60, 0), nMap + 200);
    EXPECT_EQ(1u, e2e::EventsStarting(run.trace, "stage start").size());
    ASSERT_GT(e2e::FrameOf(run.trace, "write user_data/story/Story01.dat ok"), nMap) << run.stderrText;
    cPlayRecord saved;
    ASSERT_TRUE(e2e::LoadStorySlot(game_, 1, saved));
    EXPECT_EQ(nAfterClear, saved.m_nRound);
    ASSERT_GE(saved.m_Switches.Size(), 2);
    EXPECT_EQ(1 - nAfterClear, saved.m_Switches[0]);
    EXPECT_EQ(1 - nAfterClear, saved.m_Switches[1]) << "stage 1 cleared";
    EXPECT_EQ(nAfterClear ? 15 : 16, saved.m_nMapX);  // the start cell, or stage 1's
    EXPECT_EQ(12, saved.m_nMapY);
    // The game's score and the stage's best stay.
    EXPECT_EQ(300, saved.m_nTotalScore);
    EXPECT_EQ(300, saved.m_nBestTotal);
  }
}

// Saved into slot 2 before stage 1 with auto-save off: the clear goes back to the map
// without a save. Saved then into slot 5 (the list opens on slot 2, three rows down), and
// continued from slot 5 at the next start: that game is on the map (its "セーブ" opens
// on slot 5 and writes its clear), and slot 2 stays as it was.
TEST_F(StoryGameDrive, AGameSavedInTwoSlotsContinuesFromTheOneChosen) {
  std::string keys = kNewGame + SaveFromMap(170, 1) + "270 X press 6\n280 X press 6\n" + EnterFirstStage(340);
  const int nMap = BackOnMap(keys);
  ASSERT_GT(nMap, 0);
  keys += SaveFromMap(nMap + 60, 3);
  const e2e::DrivenRun first = Run(keys, nMap + 230);
  std::vector<std::string> writes;
  for (const std::string& line : first.trace)
    if (line.find(" write ") != std::string::npos) writes.push_back(line);
  EXPECT_EQ((std::vector<std::string>{"260 write user_data/story/Story02.dat ok",
                                      std::to_string(nMap + 170) + " write user_data/story/Story05.dat ok"}),
            writes);
  cPlayRecord before, cleared;
  ASSERT_TRUE(e2e::LoadStorySlot(game_, 2, before));
  ASSERT_TRUE(e2e::LoadStorySlot(game_, 5, cleared));
  EXPECT_EQ(0, before.m_bAutoSave);
  EXPECT_EQ(0, before.m_nTotalScore);
  EXPECT_EQ(300, cleared.m_nTotalScore);
  EXPECT_EQ(4, cleared.m_nSlot);
  ASSERT_GE(cleared.m_Switches.Size(), 2);
  EXPECT_EQ(1, cleared.m_Switches[1]);
  const std::string slot2 = e2e::ReadFile(game_ / "user_data" / "story" / "Story02.dat");

  // "つづきから", five rows down the list to slot 5.
  const std::string next =
      "60 DOWN press 6\n68 Z press 6\n76 DOWN press 6\n84 DOWN press 6\n92 DOWN press 6\n"
      "100 DOWN press 6\n108 Z press 6\n";
  const e2e::DrivenRun probe = Run(next, 200);
  const int nContinued = e2e::FrameOf(probe.trace, "scene 0 -> 1");
  ASSERT_GT(nContinued, 0) << probe.stderrText;
  const e2e::DrivenRun second = Run(next + SaveFromMap(nContinued + 60, 0), nContinued + 150);
  EXPECT_EQ(std::vector<std::string>{"write user_data/story/Story05.dat ok"},
            e2e::EventsStarting(second.trace, "write "));
  cPlayRecord again;
  ASSERT_TRUE(e2e::LoadStorySlot(game_, 5, again));
  EXPECT_EQ(300, again.m_nTotalScore);
  ASSERT_GE(again.m_Switches.Size(), 2);
  EXPECT_EQ(1, again.m_Switches[1]);
  EXPECT_EQ(slot2, e2e::ReadFile(game_ / "user_data" / "story" / "Story02.dat"));
}

}  // namespace
