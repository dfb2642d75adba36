// The stage scene's menus and waiting screens: the pause menu, the continue menu after a
// miss in story mode and the game over. Each handler does one frame's work and returns;
// the menus move the shared menu cursor of the front end through the stage links.
#include "base/AppGlobals.h"
#include "base/SceneManager.h"
#include "gamedata/Stage.h"
#include "gamedata/System.h"
#include "gfx/BmpTable.h"
#include "gfx/DDBlt.h"
#include "platform/input.h"
#include "platform/winnum.h"
#include "records/KeyLog.h"
#include "records/PlayRecord.h"
#include "sound/SoundTable.h"
#include "stage/StageLinks.h"
#include "stage/StageScene.h"
#include "ui/Pad.h"

cMenuPos g_MenuPosPause{0, 272};
cMenuPos g_MenuPosContinue{0, 272};

namespace {

constexpr int MENU_Y = 272;
constexpr int MENU_PITCH = 16;
constexpr int TEXT_PAUSE_MENU = 19;     // end the game, resume, retry
constexpr int TEXT_CONTINUE_MENU = 22;  // continue, back to the map

enum : int { PAUSE_END = 0, PAUSE_RESUME = 1, PAUSE_RETRY = 2 };
enum : int { CONTINUE_RETRY = 0, CONTINUE_GIVE_UP = 1 };

// The cursor of a one-column menu of nRows rows at (x, MENU_Y), moved by pad 0.
struct cMenuFrame {
  int nRow = 0;
  int x = 0;
  int y = 0;
};

cMenuFrame MoveMenu(const cPad& pad, int x, int nRows) {
  cMenuFrame f;
  if (g_StageLinks.moveMenuRows) g_StageLinks.moveMenuRows(pad, x, MENU_Y, MENU_PITCH, nRows, f.nRow, f.x, f.y);
  if (g_StageLinks.playCursorSound) g_StageLinks.playCursorSound(pad, 2, syssound::Cursor);
  return f;
}

// Play and the game over read the pad without the menus' filters, which therefore still
// hold what the last menu saw. A key held as a menu opens from them was pressed for play:
// a button counts for the menu once it has been let go, and a direction is not a new
// press, its repeat counting from the menu's first frame.
void SettleHeldKeys() {
  cPad& pad = g_Pads[0];
  pad.SettleAfterPause(pad.m_wDirection, pad.m_wButtons);
}

void DrawMenu(const cMenuFrame& f, int x, int nFirstText, int nRows) {
  if (g_StageLinks.drawMenuList) g_StageLinks.drawMenuList(x, MENU_Y, nFirstText, nRows, 1);
  DDBlt(&BackBuffer, f.x, f.y, 16, 16, &g_SurfaceData[BMP_ACCESSORY], 64, 0, 1);
}

// The pause menu offers a retry: in free play always, in story and challenge mode when
// the project allows it and the stage was cleared before, never in a replay.
bool RetryAllowed() {
  const cPlayRecord& r = g_PlayRecord;
  switch (g_SceneManager.m_nGameMode) {
    case GAME_MODE_FREE: return true;
    case GAME_MODE_STORY:
      // A stage number outside the switches is a stage never cleared.
      return g_System.m_bStoryPauseMenu && r.m_nStage >= 0 && r.m_nStage < r.m_Switches.Size() &&
             r.m_Switches[r.m_nStage] != 0;
    case GAME_MODE_CHALLENGE:
      return g_System.m_bChallengePauseMenu && r.m_nStage >= 1 && r.m_nStage <= r.m_Stages.Size() &&
             r.m_Stages[r.m_nStage - 1].m_bCleared != 0;
    default: return false;
  }
}

}  // namespace

int cStageScene::CheckPauseKey() {
  if (!plat::input::keyDown(plat::vk::Space)) return 0;
  RequestSystemSound(syssound::MenuOpen);
  m_nSavedPhase = m_nPhase;
  m_nSavedStep = m_nStep;
  return 1;
}

void cStageScene::Pause() {
  if (CheckReplaySaveKeys()) return;
  const int nRows = RetryAllowed() ? 3 : 2;
  if (m_nStep == STAGE_STEP_ENTER) {
    SetMenuRow(PAUSE_RESUME);
    m_nStep = STAGE_STEP_RUN;
    // The game end filters the pad itself.
    if (m_nSavedPhase != STAGE_PHASE_GAME_END) SettleHeldKeys();
  }
  if (m_nStep != STAGE_STEP_RUN) return;
  cPad& pad = g_Pads[0];
  pad.PressOnce(0);
  pad.ApplyRepeat();
  const int x = CenteredBoxX(VIEW_WIDTH / 2, TEXT_PAUSE_MENU, nRows, 1);
  g_MenuPosPause.x = x;
  const cMenuFrame menu = MoveMenu(pad, x, nRows);

  if (pad.m_wButtons & cPad::MenuConfirm) {
    RequestSystemSound(syssound::Confirm);
    switch (menu.nRow) {
      case PAUSE_END:
        m_nPhase = STAGE_PHASE_FADE_OUT;
        if (g_bTestPlay) {
          // A test play ends the program rather than showing the title.
          PostCloseRequest();
        } else {
          g_SceneManager.m_nNextScene = SCENE_TITLE;
          // The title menu comes back on the entry that started the game.
          SetMenuRow(g_SceneManager.m_nMenuChoice);
          m_nStep = STAGE_STEP_ENTER;
        }
        return;
      case PAUSE_RETRY:
        m_bHoldButtons = 1;
        g_PlayRecord.RestoreStageStart(1);
        SetStage(SET_STAGE_RESTART);
        m_nStep = STAGE_STEP_ENTER;
        m_nPhase = STAGE_PHASE_START;
        return;
      default:
        m_bHoldButtons = 1;
        m_nPhase = m_nSavedPhase;
        m_nStep = m_nSavedStep;
        return;
    }
  }
  if (pad.m_wButtons & cPad::MenuCancel) {
    RequestSystemSound(syssound::Cancel);
    m_bHoldButtons = 1;
    m_nPhase = m_nSavedPhase;
    m_nStep = nRows == 3 ? m_nSavedStep : STAGE_STEP_ENTER;
    return;
  }
  Draw(STAGE_DRAW_STILL_FRAME);
  DrawMenu(menu, x, TEXT_PAUSE_MENU, nRows);
}

void cStageScene::ContinueMenu() {
  if (CheckReplaySaveKeys()) return;
  if (m_nStep == STAGE_STEP_ENTER) {
    SetMenuRow(CONTINUE_RETRY);
    m_nStep = STAGE_STEP_RUN;
    SettleHeldKeys();
  }
  cPad& pad = g_Pads[0];
  pad.PressOnce(0);
  pad.ApplyRepeat();
  const int x = CenteredBoxX(VIEW_WIDTH / 2, TEXT_CONTINUE_MENU, 2, 1);
  g_MenuPosContinue.x = x;
  const cMenuFrame menu = MoveMenu(pad, x, 2);

  // The menu has no cancel: one of its two ways must be chosen.
  if (pad.m_wButtons & cPad::MenuConfirm) {
    RequestSystemSound(syssound::Confirm);
    if (menu.nRow == CONTINUE_GIVE_UP) {
      // The map puts the hero back where he came from, so he is not led in again.
      g_PlayRecord.m_bBackOnMap = 1;
      g_SceneManager.m_nNextScene = SCENE_WORLDMAP;
      SetMenuRow(g_SceneManager.m_nMenuChoice);
      m_nStep = STAGE_STEP_ENTER;
      m_nPhase = STAGE_PHASE_FADE_OUT;
    } else {
      SetStage(SET_STAGE_RESTART);
      m_nStep = STAGE_STEP_ENTER;
      m_nPhase = STAGE_PHASE_START;
    }
    return;
  }
  Draw(STAGE_DRAW_STILL_FRAME);
  DrawMenu(menu, x, TEXT_CONTINUE_MENU, 2);
}

void cStageScene::GameOver() {
  if (CheckPauseKey()) {
    m_nStep = STAGE_STEP_ENTER;
    m_nPhase = STAGE_PHASE_PAUSE;
    return;
  }
  if (CheckReplaySaveKeys()) return;
  if (g_Pads[0].m_wButtons & cPad::MenuConfirm) {
    RequestSystemSound(syssound::Confirm);
    m_nPhase = STAGE_PHASE_FADE_OUT;
    g_SceneManager.m_nNextScene = SCENE_TITLE;
    return;
  }
  Draw(STAGE_DRAW_STILL_FRAME);
  if (g_Stage.m_bShowGameOver) DDBlt(&BackBuffer, 248, 224, 144, 32, &g_SurfaceData[BMP_WORD], 0, 96, 1);
}
