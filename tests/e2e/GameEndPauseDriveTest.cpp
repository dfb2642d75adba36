// The pause menu opened on the result of a cleared challenge stage, through the player
// binary: "resume" brings the result back as it stood, "cancel" (the two-row menu of a
// first clear) shows it from its start, and "end the game" goes to the title without the
// clear being counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/PlayerProcess.h"
#include "e2e/SampleGameTest.h"
#include "e2e/TinyStage.h"
#include "stage/StageScene.h"

namespace {

namespace fs = e2e::fs;

// "チャレンジ", stage 1.
const std::string kToChallengeStage = "60 DOWN press 6\n70 DOWN press 6\n80 Z press 6\n150 Z press 6\n";

class GameEndPauseDrive : public e2e::SampleGameTest {
 protected:
  e2e::DrivenRun Run(const std::string& keys, int quitAt) {
    return RunCleanly(keys, {.quitAt = std::to_string(quitAt), .args = {}, .uiAnswers = {}, .env = {}});
  }
};

// The stage ends in frame E; its clear caption lets the result be left from E + 51 (4 a
// frame up to 200). Space at E + 60 opens the pause menu on "resume".
TEST_F(GameEndPauseDrive, ThePauseMenuOnTheResultResumesCancelsOrEndsTheGame) {
  ASSERT_TRUE(e2e::WriteGoalStage(game_, "c01-1", 300));
  const e2e::DrivenRun probe = Run(kToChallengeStage, 400);
  const int nEnd = e2e::FrameStarting(probe.trace, "stage end clear");
  ASSERT_GT(nEnd, 0) << probe.stderrText;
  const int nPause = nEnd + 60, nChoose = nEnd + 70;
  const std::string paused = kToChallengeStage + std::to_string(nPause) + " SPACE press 6\n";
  const std::string toResult = e2e::StagePhaseEvent(STAGE_PHASE_PAUSE, STAGE_PHASE_GAME_END);
  const std::string saved = "write user_data/challenge/Challenge.dat ok";

  struct Case {
    const char* name;
    std::string keys;  // from nChoose on
    int nLeave;        // the frame the result is left by a confirm; -1 none
  };
  const auto at = [&](int f, const char* key) { return std::to_string(f) + " " + key + " press 6\n"; };
  const std::vector<Case> cases = {
      // The caption had run: the confirm after the resume leaves at once.
      {"resume", at(nChoose, "Z") + at(nChoose + 10, "Z"), nChoose + 10},
      // The result starts again: a confirm 20 frames on does nothing, one 60 frames on leaves.
      {"cancel", at(nChoose, "X") + at(nChoose + 20, "Z") + at(nChoose + 60, "Z"), nChoose + 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(game_ / "user_data" / "challenge");
    const e2e::DrivenRun run = Run(paused + c.keys, nChoose + 150);
    EXPECT_EQ(nPause, e2e::FrameOf(run.trace, e2e::StagePhaseEvent(STAGE_PHASE_GAME_END, STAGE_PHASE_PAUSE)));
    EXPECT_EQ(nPause, e2e::FrameStarting(run.trace, e2e::SoundEvent(syssound::MenuOpen)));
    EXPECT_EQ(nChoose, e2e::FrameOf(run.trace, toResult));
    EXPECT_EQ(c.nLeave, e2e::FrameOf(run.trace, "game end next scene 3"));
    EXPECT_EQ(c.nLeave, e2e::FrameOf(run.trace, saved));
    EXPECT_LT(c.nLeave, e2e::FrameOf(run.trace, "scene 4 -> 3"));
  }

  // "End the game" (up from "resume"): the title, and the clear is not counted.
  fs::remove_all(game_ / "user_data" / "challenge");
  const e2e::DrivenRun ended = Run(paused + at(nChoose, "UP") + at(nChoose + 10, "Z"), nChoose + 150);
  EXPECT_EQ(nChoose + 10, e2e::FrameOf(ended.trace, e2e::StagePhaseEvent(STAGE_PHASE_PAUSE, STAGE_PHASE_FADE_OUT)));
  EXPECT_LT(nChoose + 10, e2e::FrameOf(ended.trace, "scene 4 -> 0"));
  EXPECT_EQ(-1, e2e::FrameStarting(ended.trace, "game end next"));
  EXPECT_EQ(-1, e2e::FrameStarting(ended.trace, "write "));
  EXPECT_FALSE(fs::exists(game_ / "user_data" / "challenge" / "Challenge.dat"));
}

}  // namespace
