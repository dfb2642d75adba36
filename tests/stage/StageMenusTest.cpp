// The pause menu left by its cancel key: back to the phase it was opened from, at the
// step it was opened in or at that phase's first step, by the number of its rows.
#include <gtest/gtest.h>

#include "base/SceneManager.h"
#include "gamedata/Stage.h"
#include "gamedata/System.h"
#include "records/PlayRecord.h"
#include "stage/DrawFixture.h"
#include "ui/Pad.h"

namespace {

class StageMenusTest : public stagetest::DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    g_Stage.m_bAutoEnd = 0;
    g_Stage.m_bShowClear = 1;
    g_SceneManager.m_bModeRanks = 0;
    g_System.m_bStoryPauseMenu = 0;
    Scene().m_Ranks.assign(5, -1);
    Scene().m_nSavedPhase = STAGE_PHASE_GAME_END;
    Scene().m_nSavedStep = STAGE_STEP_RUN;
  }
  // One frame of the pause menu, just opened, with only the given buttons down.
  void PauseFrame(std::uint16_t buttons) {
    cPad& pad = g_Pads[0];
    pad.m_wDirection = 0;
    pad.m_wButtons = buttons;
    pad.m_bPressLatch = 0;
    Scene().m_bHoldButtons = 0;
    Scene().m_nPhase = STAGE_PHASE_PAUSE;
    Scene().m_nStep = STAGE_STEP_ENTER;
    Scene().Pause();
  }
  // One frame of the game end with no key down.
  void GameEndFrame() {
    g_Pads[0].m_wButtons = 0;
    Scene().GameEnd();
  }
};

// Paused 30 frames into the game end (the clear caption counts 4 a frame, so 120) and
// cancelled. The three-row menu (the retry offered) resumes at the saved step and the
// count goes on: 124 after the next frame. The two-row menu resumes at step 0, whose entry
// sets the count to 0: 4 after the next frame, so the result waits its full 200 again.
// Free play offers the retry always; story and challenge mode only when the project
// allows it there and the stage being played (number 2) was cleared before: map stage 2's
// switch in story mode, challenge stage 2 (entry 1 of the list) in challenge mode, each
// whatever the other mode's record holds; a replay never.
TEST_F(StageMenusTest, TheRetryRowDecidesWhereACancelResumesTheGameEnd) {
  struct Case {
    const char* name;
    int mode;
    int bStoryRetry, bChallengeRetry;  // the project's switches
    int nClearedSwitch;                // the story switch set (-1 none)
    int nClearedEntry;                 // the challenge entry cleared (-1 none)
    bool threeRows;
  } cases[] = {
      {"free play", GAME_MODE_FREE, 0, 0, -1, -1, true},
      {"story, the stage cleared", GAME_MODE_STORY, 1, 0, 2, 1, true},
      {"story, the stage's switch alone", GAME_MODE_STORY, 1, 0, 2, -1, true},
      {"story, the stage cleared, no retry in the project", GAME_MODE_STORY, 0, 1, 2, 1, false},
      {"story, the stage before cleared", GAME_MODE_STORY, 1, 0, 1, 0, false},
      {"story, the stage after cleared", GAME_MODE_STORY, 1, 0, 3, -1, false},
      {"challenge, the stage cleared", GAME_MODE_CHALLENGE, 0, 1, 2, 1, true},
      {"challenge, the stage's entry alone", GAME_MODE_CHALLENGE, 0, 1, -1, 1, true},
      {"challenge, the stage cleared, no retry in the project", GAME_MODE_CHALLENGE, 1, 0, 2, 1, false},
      {"challenge, the stage before cleared", GAME_MODE_CHALLENGE, 0, 1, 1, 0, false},
      {"challenge, the stage after cleared", GAME_MODE_CHALLENGE, 0, 1, 3, 2, false},
      {"challenge, the stage after cleared, no switch", GAME_MODE_CHALLENGE, 0, 1, -1, 2, false},
      {"replay", GAME_MODE_REPLAY, 0, 1, 2, 1, false},
      {"replay, both modes allow it", GAME_MODE_REPLAY, 1, 1, 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_SceneManager.m_nGameMode = c.mode;
    g_System.m_bStoryPauseMenu = c.bStoryRetry;
    g_System.m_bChallengePauseMenu = c.bChallengeRetry;
    cPlayRecord& r = g_PlayRecord;
    r.m_nStage = 2;
    r.m_Switches.assign(5, 0);
    if (c.nClearedSwitch >= 0) r.m_Switches[c.nClearedSwitch] = 1;
    r.m_Stages.assign(4, cStageResult{});
    if (c.nClearedEntry >= 0) r.m_Stages[c.nClearedEntry].m_bCleared = 1;
    Scene().m_nPhaseFrames = 120;
    Scene().m_nSavedPhase = STAGE_PHASE_GAME_END;
    Scene().m_nSavedStep = STAGE_STEP_RUN;
    PauseFrame(cPad::MenuCancel);
    EXPECT_EQ(Scene().m_nPhase, STAGE_PHASE_GAME_END);
    EXPECT_EQ(Scene().m_nStep, c.threeRows ? STAGE_STEP_RUN : STAGE_STEP_ENTER);
    EXPECT_EQ(Scene().m_bHoldButtons, 1);
    GameEndFrame();
    EXPECT_EQ(Scene().m_nPhase, STAGE_PHASE_GAME_END);
    EXPECT_EQ(Scene().m_nPhaseFrames, c.threeRows ? 124 : 4);
  }
}

}  // namespace
