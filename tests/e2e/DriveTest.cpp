// The player driven by key scripts alone, headless and on the fast clock, in a copy of
// the sample project: the trace tells what it did at which frame, the files it wrote
// read back with the game's own records, and bad key scripts are refused before the
// player starts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/PlayerProcess.h"
#include "e2e/SampleGameTest.h"
#include "e2e/TinyStage.h"
#include "gamedata/Option.h"
#include "platform/fs.h"
#include "stage/StageScene.h"
#include "test_support/TempDir.h"

namespace {

namespace fs = e2e::fs;

using e2e::kVolume;

// The lines appear in this order (others may come between).
::testing::AssertionResult InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  std::size_t at = 0;
  for (const std::string& w : wanted) {
    while (at < lines.size() && lines[at] != w) ++at;
    if (at == lines.size()) {
      std::string all;
      for (const std::string& l : lines) all += l + "\n";
      return ::testing::AssertionFailure() << "missing or out of order: " << w << "\nin\n" << all;
    }
    ++at;
  }
  return ::testing::AssertionSuccess();
}

// The number of lines that start with prefix.
int CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

class Drive : public e2e::SampleGameTest {
 protected:
  // Runs the player on the fast clock with a key script until it ends by itself.
  e2e::DrivenRun Start(const std::string& keyScript, const std::string& quitAt = "") {
    return e2e::RunDriven(game_, fs::path(tmp_.path()) / ("run" + std::to_string(++runs_)), keyScript,
                          {.quitAt = quitAt, .args = {}, .uiAnswers = {}, .env = {}});
  }

  cOption ReadOptions() {
    cOption option;
    const std::string path = plat::fs::fromNative((game_ / "user_data" / "Option.dat").string());
    EXPECT_EQ(1, option.LoadFromFile(path));
    return option;
  }

  int runs_ = 0;
};

TEST_F(Drive, OptionsEditedByKeysAreSavedAndInEffectAtTheNextStart) {
  const cOption before = ReadOptions();
  const int v0 = before.m_nSoundVolume;
  ASSERT_TRUE(before.m_bMusic != 0 && v0 >= 2) << "the sample starts with music on and a volume above 1";
  const std::string vol0 = " vol " + std::to_string(kVolume[v0]);
  const std::string vol2 = " vol " + std::to_string(kVolume[v0 - 2]);

  const e2e::DrivenRun run = Start(
      "# title: up twice from the first item wraps to \"オプション\"\n"
      "60 UP press 6\n70 UP press 6\n80 Z press 6\n"
      "# options: music (row 1) up from ON wraps to OFF\n"
      "170 DOWN press 6\n180 Z press 6\n190 UP press 6\n200 Z press 6\n"
      "# sound volume (row 2) two steps down, then cancel leaves the scene\n"
      "210 DOWN press 6\n220 Z press 6\n230 DOWN press 6\n240 DOWN press 6\n250 Z press 6\n260 X press 6\n",
      "360");
  ASSERT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  RecordProperty("fast_run_ms", static_cast<int>(run.wallMs));
  std::printf("title -> options -> title, 360 frames on the fast clock: %ld ms\n", run.wallMs);

  // Sounds come in the frames their keys went down.
  EXPECT_TRUE(InOrder(run.trace, {"1 scene -1 -> 0", "1 bgm play bgm/Title.mid loop 1", "60 sound 0" + vol0,
                                  "70 sound 0" + vol0, "80 sound 1" + vol0}));
  // The title's fade-out, 90 degrees at 10 a frame, runs in frames 81 to 90; the options
  // come in the frame after.
  EXPECT_EQ(91, e2e::FrameOf(run.trace, "scene 0 -> 5"));
  EXPECT_TRUE(InOrder(e2e::TraceEvents(run.trace),
                      {"scene 0 -> 5", "bgm play bgm/Option.mid loop 1", "sound 0" + vol0, "sound 1" + vol0,
                       "sound 0" + vol0, "sound 1" + vol0, "sound 0" + vol0, "sound 1" + vol0}));
  // The volume changes with each step of the value.
  EXPECT_TRUE(InOrder(run.trace, {"230 sound 0 vol " + std::to_string(kVolume[v0 - 1]), "240 sound 0" + vol2,
                                  "250 sound 1" + vol2, "260 sound 2" + vol2}));
  // Leaving: music off releases the player, the options are written, the title follows
  // in silence until the close request.
  EXPECT_TRUE(InOrder(e2e::TraceEvents(run.trace),
                      {"sound 2" + vol2, "bgm stop", "write user_data/Option.dat ok", "scene 5 -> 0", "quit 0"}));
  EXPECT_EQ(2, CountStarting(e2e::TraceEvents(run.trace), "bgm play"));
  ASSERT_FALSE(run.trace.empty());
  EXPECT_GE(std::stoi(run.trace.back()), 360) << run.trace.back();

  const cOption after = ReadOptions();
  EXPECT_EQ(0, after.m_bMusic);
  EXPECT_EQ(v0 - 2, after.m_nSoundVolume);
  EXPECT_EQ(before.m_nPalette, after.m_nPalette);
  EXPECT_EQ(before.m_nRankMode, after.m_nRankMode);
  EXPECT_EQ(before.m_strRankName, after.m_strRankName);

  // The next start: no music, and the cursor sounds at the new volume.
  const e2e::DrivenRun second = Start("60 DOWN press 6\n", "80");
  ASSERT_EQ(std::optional<int>(0), second.exitCode) << second.stderrText;
  EXPECT_TRUE(InOrder(second.trace, {"1 scene -1 -> 0", "60 sound 0" + vol2}));
  EXPECT_EQ(0, CountStarting(e2e::TraceEvents(second.trace), "bgm"));
  EXPECT_EQ(0, CountStarting(e2e::TraceEvents(second.trace), "write"));
}

TEST_F(Drive, AnEmptySlotOfTheContinueListIsRefusedAndCancelReturnsToTheMenu) {
  ASSERT_FALSE(fs::exists(game_ / "user_data" / "story" / "Story01.dat"));
  const e2e::DrivenRun run = Start(
      "60 DOWN press 6\n"  // "つづきから"
      "70 Z press 6\n"
      "80 Z press 6\n"  // slot 1, empty
      "90 X press 6\n"
      "100 DOWN press 6\n",  // the title menu again
      "120");
  ASSERT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  EXPECT_TRUE(InOrder(e2e::TraceEvents(run.trace), {"scene -1 -> 0"}));
  const std::vector<std::string> sounds = {
      "60 " + e2e::SoundEvent(syssound::Cursor), "70 " + e2e::SoundEvent(syssound::Confirm),
      "80 " + e2e::SoundEvent(syssound::Refused), "90 " + e2e::SoundEvent(syssound::Cancel),
      "100 " + e2e::SoundEvent(syssound::Cursor)};
  std::vector<std::string> played;
  for (const std::string& l : run.trace)
    if (l.find(" sound ") != std::string::npos) played.push_back(l.substr(0, l.find("vol")));
  EXPECT_EQ(sounds, played);
  EXPECT_EQ(1, CountStarting(e2e::TraceEvents(run.trace), "scene"));
  EXPECT_EQ(0, CountStarting(e2e::TraceEvents(run.trace), "write"));
}

TEST_F(Drive, TheExitItemClosesThePlayerWithCodeZero) {
  const std::string vol = " vol " + std::to_string(kVolume[ReadOptions().m_nSoundVolume]);
  const e2e::DrivenRun run = Start("60 UP press 6\n70 Z press 6\n");  // up from the first item: "しゅうりょう"
  ASSERT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  const std::vector<std::string> expected = {
      "scene -1 -> 0", "bgm play bgm/Title.mid loop 1", "sound 0" + vol, "sound 1" + vol, "bgm stop", "quit 0"};
  EXPECT_EQ(expected, e2e::TraceEvents(run.trace));
  EXPECT_TRUE(InOrder(run.trace, {"60 sound 0" + vol, "70 sound 1" + vol}));
}

// Each screen's music is handed the loop flag of its own screen kind: here the title and
// the world map play theirs once, the options loop. The title comes back to the item it
// left by (the options, last but one of seven): two rows down wrap to "はじめから".
TEST_F(Drive, EachScreenPlaysItsMusicOnceOrLoopedAsTheProjectSays) {
  ASSERT_TRUE(e2e::EditProjectSettings(game_, [](cEdSystem& s) { s.m_SceneBgmLoop = {0, 0, 1, 1}; }));
  const e2e::DrivenRun run = Start(
      "60 UP press 6\n70 UP press 6\n80 Z press 6\n"          // "オプション"
      "170 X press 6\n"                                       // back to the title
      "270 DOWN press 6\n280 DOWN press 6\n290 Z press 6\n",  // "はじめから": the world map
      "400");
  ASSERT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  std::vector<std::string> music;
  for (const std::string& e : e2e::TraceEvents(run.trace))
    if (e.rfind("scene", 0) == 0 || e.rfind("bgm", 0) == 0) music.push_back(e);
  // Leaving the options makes the music player afresh (the music option may have changed):
  // the options' music stops there.
  const std::vector<std::string> expected = {
      "scene -1 -> 0", "bgm play bgm/Title.mid loop 0", "scene 0 -> 5", "bgm play bgm/Option.mid loop 1",   "bgm stop",
      "scene 5 -> 0",  "bgm play bgm/Title.mid loop 0", "scene 0 -> 1", "bgm play bgm/WorldMap.mid loop 0", "bgm stop"};
  EXPECT_EQ(expected, music);
}

// A direction held in a menu moves the cursor at once, again 18 frames later and then
// every 6 frames: 80 frames of a held key make 12 moves, each with the cursor's sound.
TEST_F(Drive, AHeldKeyRepeatsInTheMenuAfterItsDelayAtItsInterval) {
  const e2e::DrivenRun run = Start("60 DOWN press 80\n", "160");
  ASSERT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  std::vector<int> moves;
  for (const std::string& l : run.trace)
    if (l.find(" " + e2e::SoundEvent(syssound::Cursor)) != std::string::npos) moves.push_back(std::stoi(l));
  EXPECT_EQ(moves, (std::vector<int>{60, 78, 84, 90, 96, 102, 108, 114, 120, 126, 132, 138}));
}

// A key pressed and let go between two frames (both events fed before the frame's read)
// is one press in that frame: three taps of DOWN move the title's cursor three rows, to
// "フリー", and a tap of Z takes it. A tap that no reader of its frame looks for is gone
// after it: Space tapped in the title does not pause the stage entered 2 s later.
TEST_F(Drive, ATapBetweenTwoFramesIsOnePressOfTheSecondAndNoLater) {
  std::string script = "30 SPACE down\n30 SPACE up\n";
  for (const char* tap : {"60 DOWN", "62 DOWN", "64 DOWN", "66 Z"})
    script += std::string(tap) + " down\n" + tap + " up\n";
  const e2e::DrivenRun run =
      e2e::RunDriven(game_, fs::path(tmp_.path()) / "run", script,
                     {.quitAt = "300", .args = {}, .uiAnswers = {"file=Stage01-1.stg4_001"}, .env = {}});
  ASSERT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  std::vector<std::string> played;
  for (const std::string& l : run.trace)
    if (l.find(" sound ") != std::string::npos) played.push_back(l.substr(0, l.find("vol")));
  const std::vector<std::string> sounds = {
      "60 " + e2e::SoundEvent(syssound::Cursor), "62 " + e2e::SoundEvent(syssound::Cursor),
      "64 " + e2e::SoundEvent(syssound::Cursor), "66 " + e2e::SoundEvent(syssound::Confirm)};
  ASSERT_GE(played.size(), sounds.size());
  EXPECT_EQ(sounds, std::vector<std::string>(played.begin(), played.begin() + 4));
  const int nPlay = e2e::FrameOf(run.trace, e2e::StagePhaseEvent(STAGE_PHASE_START, STAGE_PHASE_PLAY));
  ASSERT_GT(nPlay, 0) << "the stage was not played";
  EXPECT_LT(nPlay, 300 - 60);
  EXPECT_EQ(0, CountStarting(e2e::TraceEvents(run.trace), e2e::StagePhaseEvent(STAGE_PHASE_PLAY, STAGE_PHASE_PAUSE)));
}

TEST_F(Drive, ABadKeyScriptIsRefusedWithItsLineBeforeThePlayerStarts) {
  struct Case {
    const char* script;
    const char* reason;
  };
  const Case cases[] = {
      {"# keys\n10 Z down\n12 ZED down\n", ", line 3: unknown key \"ZED\""},
      {"10 Z down\n20 Z up\n15 X down\n", ", line 3: frame 15 comes before frame 20 of an earlier line"},
  };
  for (const Case& c : cases) {
    const e2e::DrivenRun run = Start(c.script);
    EXPECT_EQ(std::optional<int>(2), run.exitCode) << c.script;
    EXPECT_NE(std::string::npos, run.stderrText.find(c.reason)) << run.stderrText;
    EXPECT_NE(std::string::npos, run.stderrText.find("PELLMOOR_KEY_SCRIPT=")) << run.stderrText;
    EXPECT_TRUE(run.trace.empty()) << "no trace is started";
    EXPECT_FALSE(fs::exists(game_ / "Report_Game.txt")) << "the player did not start";
  }
}

}  // namespace
