/*
 * Runs the challenge-mode stage list through the handlers the constructor puts in m_Phases, in the
 * order of the phase enum: fade in, select, fade out. Init loads the sheets, takes the cursor row
 * and scroll from the scene manager and draws the whole list once into a screen-sized work
 * surface. ShowList copies that surface to the back buffer every frame, and Redraw repaints it
 * when the cursor, the ranking panel or the ranking view changes. Choosing a stage loads it, fills
 * the play record and hands the cursor and scroll back to the scene manager before the fade out.
 */
#include "frontend/StageSelectScene.h"

#include <algorithm>

#include "base/AppGlobals.h"
#include "base/AppMessages.h"
#include "base/Failure.h"
#include "base/Log.h"
#include "base/Screen.h"
#include "gfx/PaletteVariant.h"
#include "base/PathUtil.h"
#include "base/SceneManager.h"
#include "base/SjisText.h"
#include "frontend/MenuCursor.h"
#include "frontend/MenuHelpers.h"
#include "records/PlayRecord.h"
#include "records/Ranking.h"
#include "gamedata/DataPaths.h"
#include "gamedata/Stage.h"
#include "gamedata/StageLoad.h"
#include "gamedata/System.h"
#include "gfx/BmpTable.h"
#include "gfx/DDBlt.h"
#include "gfx/DDFade.h"
#include "gfx/DDInit.h"
#include "gfx/Font.h"
#include "platform/messaging.h"
#include "platform/winnum.h"
#include "sound/SoundTable.h"
#include "ui/Pad.h"

namespace {

// Loaded in Init and released in the destructor; the accessory sheet gives the cursor at (0, 0)
// and the clear sign at (96, 0).
constexpr std::int32_t kListSurfaces[] = {BMP_ACCESSORY, BMP_WINDOW};
// Row r of the list sits at y = 160 + 32 * r, so the tenth visible row is at 448; the cursor goes
// in the column at x = 32.
constexpr int kStageListX = 32;
constexpr int kStageListY = 160;
constexpr int kStageListPitch = 32;
constexpr int kMaxRows = 10;

}  // namespace

// Stage 7 gives the challenge folder, then "07-1." and the stage extension; numbers above 99 print
// with all their digits.
std::string ChallengeStagePath(int nStage) {
  std::string path;
  FormatString(path, "%s%02d-1.%s", g_PathTable[PATH_CHALLENGE_STAGE], nStage, g_ExtTable[EXT_STAGE]);
  return path;
}

cStageSelectScene::cStageSelectScene()
    : m_Phases{&cStageSelectScene::FadeIn, &cStageSelectScene::SelectStage, &cStageSelectScene::FadeOut} {}

cStageSelectScene::~cStageSelectScene() {
  for (std::int32_t id : kListSurfaces) DDReleaseSurface(Sheet(id));
  DDReleaseSurfaceVector(m_WorkSurfaces);
}

void cStageSelectScene::Run() {
  cPad& pad = g_Pads[0];
  pad.ApplyRepeat();
  pad.PressOnce(cPad::MenuConfirm | cPad::MenuCancel | cPad::MenuRankingPanel | cPad::MenuRankingCycle);
  RunPhases(*this, m_Phases);
}

// With all stages open the count comes from the settings, otherwise from the record's open stages.
// Visible rows are 10 when ten stages lie from the scroll top, else the rest: 13 stages from top 5
// give 8 rows, from top 15 give 0.
void cStageSelectScene::CountRows() {
  m_nStageCount = g_System.m_bChallengeAllOpen ? g_System.m_nChallengeStages : g_PlayRecord.m_nOpenStages;
  // The list never reads past the progress the record holds.
  m_nStageCount = std::clamp(m_nStageCount, 0, static_cast<int>(g_PlayRecord.m_Stages.size()));
  m_nVisibleRows = m_nStageCount >= m_nScrollTop + kMaxRows ? kMaxRows : std::max(m_nStageCount - m_nScrollTop, 0);
}

// The cursor's y follows its row less the scroll top: row 12 with top 5 is 160 + 32 * 7 = 384. A
// failed sheet load posts a close but Init goes on.
void cStageSelectScene::Init() {
  plat::send(g_hWnd.load(), plat::Msg{appmsg::PlayMusic, appmsg::MusicStageSelect, 0});
  if (!DDLoadSurfaces(g_SurfaceData, kListSurfaces, static_cast<std::int32_t>(std::size(kListSurfaces))))
    PostFailureClose();
  g_MenuCursor.Reset();
  g_MenuCursor.m_pTop->m_nRow = g_SceneManager.m_nStageCursor;
  m_nScrollTop = g_SceneManager.m_nStageScroll;
  CountRows();
  g_MenuCursor.m_pTop->m_nX = kStageListX;
  g_MenuCursor.m_pTop->m_nY = kStageListY + kStageListPitch * (g_MenuCursor.m_pTop->m_nRow - m_nScrollTop);
  // Stages count from 1 while rows count from 0.
  SelectStageName(g_MenuCursor.m_pTop->m_nRow + 1);
  if (!DDAddSurface(m_WorkSurfaces, m_WorkInfos, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0, 0, 0)) {
    PostCloseRequest();
  } else {
    // The list is drawn only when its work surface was made; the other methods check that it
    // exists.
    Draw(&m_WorkSurfaces[0]);
  }
  m_nStep = 0;
}

// The stage name must be set first, since the ranking load reads it back from the record.
void cStageSelectScene::SelectStageName(int nStage) {
  g_PlayRecord.SetStageName(ChallengeStagePath(nStage));
  if (g_SceneManager.m_bModeRanks) g_RankingSet.LoadFile(g_SceneManager.m_nGameMode, g_PlayRecord.m_strStageName);
}

// Titles are centred by half of 32 pixels a large character, the best total by half of 16. The
// best-value heading is left out while the ranking panel takes its place.
void cStageSelectScene::Draw(DDSURFACEDATA* surface) {
  g_Fonts[FONT_LARGE].DrawWindow(surface, 1, 1, SCREEN_WIDTH - 2, SCREEN_HEIGHT - 2);
  const std::string& title = g_System.m_TitleMenu[2].m_strText;
  g_Fonts[FONT_LARGE].Draw(surface, SCREEN_WIDTH / 2 - CountChars(title) * 32 / 2, 32, title, 0);
  if (g_System.m_bSelectShowTotal && g_PlayRecord.m_nBestTotal > 0) {
    std::string text;
    FormatString(text, "%s%d", SystemText(4).c_str(), g_PlayRecord.m_nBestTotal);
    g_Fonts[FONT_TEXT].Draw(surface, SCREEN_WIDTH / 2 - 16 * CountChars(text) / 2, 88, text, 0);
  }
  const bool ranks = g_System.m_GameModes[GAME_MODE_CHALLENGE].m_bRanks;
  const bool panel = ranks && g_PlayRecord.m_bShowRanking;
  if (!panel && g_System.m_bSelectShowBest)
    FontPrintf(&g_Fonts[FONT_LARGE], surface, 32, 128, "         %s", SystemText(3).c_str());
  // The sign column starts four characters past the stage label: a three-character label puts it
  // at 32 * 7 = 224, and the best value 64 pixels further.
  const int signX = 32 * (CountChars(SystemText(0)) + 4);
  for (int r = 0; r < m_nVisibleRows; ++r) {
    const int i = m_nScrollTop + r;
    const int y = kStageListY + kStageListPitch * r;
    FontPrintf(&g_Fonts[FONT_LARGE], surface, 64, y, "%s%d", SystemText(0).c_str(), i + 1);
    // The label and number are drawn before this check, so a row past the record still shows its
    // number.
    if (i < 0 || i >= static_cast<int>(g_PlayRecord.m_Stages.size())) continue;
    const cStageResult& stage = g_PlayRecord.m_Stages[static_cast<std::size_t>(i)];
    if (stage.m_bCleared) DDBlt(surface, signX, y, 32, 32, Sheet(BMP_ACCESSORY), 96, 0, 1);
    if (g_System.m_bSelectShowBest) FontPrintf(&g_Fonts[FONT_LARGE], surface, signX + 64, y, "%d", stage.m_nBest);
  }
  if (panel) g_RankingSet.DrawTable(surface, 292, 108, g_PlayRecord.m_nRankView, -1);
}

void cStageSelectScene::Redraw() {
  if (!m_WorkSurfaces.empty()) Draw(&m_WorkSurfaces[0]);
}

void cStageSelectScene::ShowList() {
  if (m_WorkSurfaces.empty()) return;
  DDSURFACEDATA* list = &m_WorkSurfaces[0];
  // A recreated surface has lost its contents, so it is drawn again before the copy.
  if (list->lpDT && list->lpDT->bRecreated) {
    Draw(list);
    list->lpDT->bRecreated = 0;
  }
  DDBlt(&BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, list, 0, 0, 0);
}

void cStageSelectScene::FadeIn() {
  // At 8 bits per pixel the list is repainted on every fade frame.
  if (g_DDState.nBpp == 8) Redraw();
  ShowList();
  if (DDFadeIn(g_WorkPalette, 0, 255, 0, 0, 0, g_SceneManager.m_nFadeSpeed, g_Palette, false))
    m_nPhase = STAGESELECT_PHASE_SELECT;
}

void cStageSelectScene::FadeOut() {
  // Nothing changes until the fade reports it is done; then the back buffer is cleared and the
  // next scene takes over.
  if (!DDFadeOut(g_WorkPalette, 0, 255, 0, 0, 0, g_SceneManager.m_nFadeSpeed, g_Palette, false)) return;
  DDClear(&BackBuffer, 16);
  g_MenuCursor.Reset();
  g_SceneManager.m_nPrevScene = SCENE_STAGESELECT;
  g_SceneManager.m_nScene = g_SceneManager.m_nNextScene;
}

void cStageSelectScene::SelectStage() {
  const cPad& pad = g_Pads[0];
  cSceneManager& sm = g_SceneManager;
  // Rows are counted again each frame before the cursor moves within them.
  CountRows();
  g_MenuCursor.MoveList(pad, 1, m_nScrollTop, kStageListY, kStageListPitch, kStageListX, m_nVisibleRows, m_nStageCount,
                        1);
  PlayCursorSound(pad, 3, syssound::Cursor);
  const std::int32_t row = g_MenuCursor.m_pTop->m_nRow;
  // Any direction press reloads the name and rankings of the row under the cursor and repaints,
  // even when the cursor did not move.
  if (pad.m_wDirection & cPad::DirAll) {
    SelectStageName(row + 1);
    Redraw();
  }
  if ((pad.m_wButtons & cPad::MenuConfirm) && m_nStageCount > 0) {
    const std::string path = ChallengeStagePath(row + 1);
    // A damaged stage file gets one box and keeps the game: the list stays.
    bool bTold = false;
    // On success the record takes the path of the stage that actually loaded, made relative, not
    // the path built here.
    if (LoadChosenStage(path, &g_StartStage, &bTold)) {
      RequestSystemSound(syssound::Confirm);
      std::string name = g_Stage.m_strPath;
      MakeRelativePath(name);
      g_PlayRecord.SetStageName(name);
      g_PlayRecord.m_nPart = 1;
      g_PlayRecord.m_nStage = row + 1;
      if (g_System.m_UnlimitedLives[GAME_MODE_CHALLENGE]) {
        g_PlayRecord.m_nStartLives = g_PlayRecord.m_nLives = UNLIMITED_LIVES;
      } else {
        g_PlayRecord.m_nStartLives = g_System.m_StartLives[GAME_MODE_CHALLENGE];
        // Limited lives start one below the set count: a start of 3 leaves 2.
        g_PlayRecord.m_nLives = g_PlayRecord.m_nStartLives - 1;
      }
      g_PlayRecord.m_bNumbered = 1;
      // The row and scroll go back to the scene manager, so Init puts the cursor here again after
      // the stage.
      sm.m_nStageCursor = row;
      sm.m_nStageScroll = m_nScrollTop;
      sm.m_nNextScene = SCENE_STAGE;
      sm.m_nPrevScene = SCENE_STAGESELECT;
      m_nPhase = STAGESELECT_PHASE_FADE_OUT;
      return;
    }
    // The phase stays, so after a refusal the frame goes on to the ranking buttons and the
    // drawing.
    RequestSystemSound(syssound::Refused);
    if (!bTold) ErrorBoxPrintf("ステージファイル %s が読み込めません！", path.c_str());
  } else if (pad.m_wButtons & cPad::MenuCancel) {
    RequestSystemSound(syssound::Cancel);
    sm.m_nNextScene = SCENE_TITLE;
    sm.m_nPrevScene = SCENE_STAGESELECT;
    m_nPhase = STAGESELECT_PHASE_FADE_OUT;
    return;
  }
  const bool ranks = g_System.m_GameModes[GAME_MODE_CHALLENGE].m_bRanks;
  // Without rankings in challenge mode the button only turns the panel off.
  if (pad.m_wButtons & cPad::MenuRankingPanel) {
    if (ranks) {
      RequestSystemSound(syssound::RankingPanel);
      g_PlayRecord.m_bShowRanking = !g_PlayRecord.m_bShowRanking;
      Redraw();
    } else {
      g_PlayRecord.m_bShowRanking = 0;
    }
  }
  if ((pad.m_wButtons & cPad::MenuRankingCycle) && ranks) {
    // Cycling the view needs at least two ranked quantities; the list is repainted either way.
    if (CountRankedQuantities(GAME_MODE_CHALLENGE) >= 2) {
      RequestSystemSound(syssound::RankingPanel);
      g_PlayRecord.CycleRankingView(GAME_MODE_CHALLENGE, 1);
    }
    Redraw();
  }
  ShowList();
  CycleMenuColors();
  // The cursor is drawn at its row less the scroll top, over the copied list.
  DDBlt(&BackBuffer, kStageListX, kStageListY + kStageListPitch * (g_MenuCursor.m_pTop->m_nRow - m_nScrollTop), 32, 32,
        Sheet(BMP_ACCESSORY), 0, 0, 1);
}

// Only the work surface is handed out, not the loaded sheets.
void cStageSelectScene::CollectSurfaces(std::vector<DDSURFACEDATA*>& out) {
  for (DDSURFACEDATA& s : m_WorkSurfaces) out.push_back(&s);
}
