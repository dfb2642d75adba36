/*
 * Runs the title screen through the handlers in m_Phases, ordered as the phase enum: fade in, main
 * menu, continue list, fade out. Init turns the enabled title-menu items into a row-to-kind table,
 * puts the cursor on the kind chosen last and builds the menu window into a work surface, from the
 * game-mode picture's strips or from text. MainMenu stores the chosen kind and the game mode with
 * its ranking flag in the scene manager, then fades out to the next scene or opens the continue
 * list. The continue list pushes a cursor level on entry and pops it on cancel.
 */
#include "frontend/TitleScene.h"

#include <algorithm>
#include <string>

#include "base/AppGlobals.h"
#include "base/AppMessages.h"
#include "base/Failure.h"
#include "base/Screen.h"
#include "gfx/PaletteVariant.h"
#include "base/SceneManager.h"
#include "base/SjisText.h"
#include "frontend/FreePlay.h"
#include "records/FrontendLinks.h"
#include "records/KeyLog.h"
#include "frontend/MenuCursor.h"
#include "frontend/MenuHelpers.h"
#include "frontend/NewGame.h"
#include "records/PlayRecord.h"
#include "frontend/SlotList.h"
#include "gamedata/System.h"
#include "gfx/BmpTable.h"
#include "gfx/DDBlt.h"
#include "gfx/DDFade.h"
#include "gfx/DDFrame.h"
#include "gfx/DDInit.h"
#include "gfx/Font.h"
#include "platform/messaging.h"
#include "platform/winnum.h"
#include "sound/SoundTable.h"
#include "ui/Pad.h"

// Not const: Init moves x so the game-mode picture is centred at 288.
POINTI g_TitleMenuPos = {192, 240};
const POINTI g_SlotListPos = {152, 160};

namespace {

constexpr std::int32_t kTitleSurfaces[] = {BMP_WINDOW, BMP_TITLE, BMP_GAME_MODE, BMP_ACCESSORY};
// Menu rows lie 32 pixels apart, save-slot rows 16.
constexpr int kTitleRowPitch = 32;
constexpr int kSlotPitch = 16;
// A project's challenge list never grows past this many stages.
constexpr std::int32_t kMaxChallengeStages = 9999;

// Nonzero when the mode keeps rankings.
int ModeRanks(int nMode) { return g_System.m_GameModes[nMode].m_bRanks; }

}  // namespace

cTitleScene::cTitleScene()
    : m_Phases{&cTitleScene::FadeIn, &cTitleScene::MainMenu, &cTitleScene::ContinueList, &cTitleScene::FadeOut} {}

cTitleScene::~cTitleScene() {
  for (std::int32_t id : kTitleSurfaces) DDReleaseSurface(Sheet(id));
  DDReleaseSurfaceVector(m_WorkSurfaces);
  m_WorkInfos.clear();
}

void cTitleScene::Run() {
  cPad& pad = g_Pads[0];
  pad.ApplyRepeat();
  pad.PressOnce(cPad::MenuConfirm | cPad::MenuCancel);
  RunPhases(*this, m_Phases);
}

void cTitleScene::Init() {
  plat::send(g_hWnd.load(), plat::Msg{appmsg::PlayMusic, appmsg::MusicTitle, 0});
  // The loader has named the picture that failed; the game cannot go on without it.
  if (!DDLoadSurfaces(g_SurfaceData, kTitleSurfaces, static_cast<std::int32_t>(std::size(kTitleSurfaces))))
    PostFailureClose();
  g_MenuCursor.Reset();

  // Rows hold the kinds of enabled items in order: with items 0, 2 and 5 enabled the rows give
  // kinds 0, 2, 5 and the count is 3. The min keeps the loop inside both the settings' menu and
  // m_aItemKinds.
  m_nItemCount = 0;
  const int nItems = std::min<int>(TITLE_KIND_COUNT, static_cast<int>(g_System.m_TitleMenu.size()));
  for (int kind = 0; kind < nItems; ++kind) {
    if (g_System.m_TitleMenu[kind].m_bEnabled) m_aItemKinds[m_nItemCount++] = kind;
  }
  // With no item enabled the menu offers new game alone.
  if (m_nItemCount == 0) {
    m_aItemKinds[0] = TITLE_NEW_GAME;
    m_nItemCount = 1;
  }

  // A last choice that is no longer offered keeps its number; the cursor's first move
  // wraps it back into the list.
  const std::int32_t choice = g_SceneManager.m_nMenuChoice;
  // The row first takes the kind's own number, and the loop replaces it with the row holding that
  // kind: with kinds 0, 2, 5 a last choice of 5 gives row 2.
  g_MenuCursor.m_pTop->m_nRow = choice;
  for (int j = 0; j < m_nItemCount; ++j) {
    if (m_aItemKinds[j] == choice) g_MenuCursor.m_pTop->m_nRow = j;
  }

  // A picture 256 wide puts the menu at x = 288 - 128 = 160.
  if (g_System.m_bTitleMenuPicture) g_TitleMenuPos.x = 288 - Sheet(BMP_GAME_MODE)->nWidth / 2;
  BuildMenuWindow();
  m_nStep = TITLE_STEP_ENTER;
}

// The extra 32 pixels leave the cursor's column left of the items; text items take 32 a character
// plus 34, so a widest item of 6 characters gives 226.
std::int32_t cTitleScene::MenuWindowWidth() const {
  if (g_System.m_bTitleMenuPicture) return Sheet(BMP_GAME_MODE)->nWidth + 32;
  int widest = 0;
  for (int i = 0; i < m_nItemCount; ++i)
    widest = std::max(widest, CountChars(g_System.m_TitleMenu[m_aItemKinds[i]].m_strText));
  return 32 * widest + 34;
}

void cTitleScene::BuildMenuWindow() {
  // Releasing first keeps the menu window as the only work surface, the one at index 0; the height
  // is 32 a row plus 2.
  DDReleaseSurfaceVector(m_WorkSurfaces);
  m_WorkInfos.clear();
  if (!DDAddSurface(m_WorkSurfaces, m_WorkInfos, MenuWindowWidth(), kTitleRowPitch * m_nItemCount + 2, 1, 0, 0, 0)) {
    PostCloseRequest();
    return;
  }
  DrawMenuWindow(&m_WorkSurfaces[0]);
}

void cTitleScene::DrawMenuWindow(DDSURFACEDATA* surface) {
  // Each row copies the 32-pixel strip of its kind, taken from y = 32 * kind of the picture, to x
  // = 32.
  if (g_System.m_bTitleMenuPicture) {
    DDClear(surface, 0);
    DDSURFACEDATA* strips = Sheet(BMP_GAME_MODE);
    for (int i = 0; i < m_nItemCount; ++i)
      DDBlt(surface, 32, kTitleRowPitch * i, strips->nWidth, kTitleRowPitch, strips, 0,
            kTitleRowPitch * m_aItemKinds[i], 0);
    return;
  }
  DDBltFrame(surface, 1, 1, surface->nWidth - 2, surface->nHeight - 2, Sheet(BMP_WINDOW), 1, 240);
  for (int i = 0; i < m_nItemCount; ++i)
    FontPrintf(&g_Fonts[FONT_LARGE], surface, 32, kTitleRowPitch * i, "%s",
               g_System.m_TitleMenu[m_aItemKinds[i]].m_strText.c_str());
}

void cTitleScene::Draw() {
  DDBlt(&BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, Sheet(BMP_TITLE), 0, 0, 0);
  if (!m_WorkSurfaces.empty()) {
    DDSURFACEDATA* menu = &m_WorkSurfaces[0];
    // A recreated surface has lost its contents, so the menu window is drawn again before the
    // copy.
    if (menu->lpDT && menu->lpDT->bRecreated) {
      DrawMenuWindow(menu);
      menu->lpDT->bRecreated = 0;
    }
    DDBlt(&BackBuffer, g_TitleMenuPos.x, g_TitleMenuPos.y, menu->nWidth, menu->nHeight, menu, 0, 0, 1);
  }
  CycleMenuColors();
}

void cTitleScene::FadeIn() {
  // At 8 bits per pixel the menu window is repainted on every fade frame.
  if (g_DDState.nBpp == 8 && !m_WorkSurfaces.empty()) DrawMenuWindow(&m_WorkSurfaces[0]);
  Draw();
  // The scene appears: the fade that uncovers the picture.
  if (DDFadeIn(g_WorkPalette, 0, 255, 0, 0, 0, g_SceneManager.m_nFadeSpeed, g_Palette, false))
    m_nPhase = TITLE_PHASE_MENU;
}

void cTitleScene::FadeOut() {
  // Nothing changes until the fade reports it is done; then the back buffer is cleared and the
  // next scene takes over.
  if (!DDFadeOut(g_WorkPalette, 0, 255, 0, 0, 0, g_SceneManager.m_nFadeSpeed, g_Palette, false)) return;
  DDClear(&BackBuffer, 16);
  g_MenuCursor.Reset();
  g_SceneManager.m_nPrevScene = SCENE_TITLE;
  g_SceneManager.m_nScene = g_SceneManager.m_nNextScene;
}

bool cTitleScene::OpenStageFileDialog() {
  // Without a registered dialog callback no stage is chosen and the title stays.
  if (!g_FrontendLinks.dialogRequest) return false;
  return g_FrontendLinks.dialogRequest(appmsg::StageFileDialog, 0) != 0;
}

void cTitleScene::MainMenu() {
  const cPad& pad = g_Pads[0];
  g_MenuCursor.MoveGrid(pad, g_TitleMenuPos.x, g_TitleMenuPos.y, 0, kTitleRowPitch, 1, m_nItemCount);
  PlayCursorSound(pad, 2, syssound::Cursor);

  if (pad.m_wButtons & cPad::MenuConfirm) {
    RequestSystemSound(syssound::Confirm);
    cSceneManager& sm = g_SceneManager;
    // The row is clamped because a last choice no longer offered can leave it outside the table.
    // The kind is stored before the switch, so a cancelled dialog still keeps it.
    const std::int32_t kind = m_aItemKinds[std::clamp(g_MenuCursor.m_pTop->m_nRow, 0, m_nItemCount - 1)];
    sm.m_nMenuChoice = kind;
    switch (kind) {
      case TITLE_NEW_GAME:
        sm.m_nGameMode = GAME_MODE_STORY;
        sm.m_bModeRanks = ModeRanks(GAME_MODE_STORY);
        NewGame();
        sm.m_nNextScene = SCENE_WORLDMAP;
        m_nPhase = TITLE_PHASE_FADE_OUT;
        break;
      case TITLE_CONTINUE:
        sm.m_nGameMode = GAME_MODE_STORY;
        sm.m_bModeRanks = ModeRanks(GAME_MODE_STORY);
        // A new cursor level for the slot list; the list's first frame clears it.
        g_MenuCursor.Push(0);
        m_nPhase = TITLE_PHASE_CONTINUE_LIST;
        m_nStep = TITLE_STEP_ENTER;
        break;
      case TITLE_CHALLENGE:
        sm.m_nGameMode = GAME_MODE_CHALLENGE;
        sm.m_bModeRanks = ModeRanks(GAME_MODE_CHALLENGE);
        // Without a challenge record a fresh one gets one empty result per stage, the count held
        // to 0 through 9999.
        if (!g_PlayRecord.LoadChallenge()) {
          ResetPlayRecord(g_PlayRecord);
          g_PlayRecord.m_Stages.assign(
              static_cast<std::size_t>(std::clamp(g_System.m_nChallengeStages, 0, kMaxChallengeStages)),
              cStageResult());
        }
        sm.m_nNextScene = SCENE_STAGESELECT;
        m_nPhase = TITLE_PHASE_FADE_OUT;
        break;
      case TITLE_FREE:
        sm.m_nGameMode = GAME_MODE_FREE;
        sm.m_bModeRanks = ModeRanks(GAME_MODE_FREE);
        // Free play and replay leave only when their dialog reports a stage; otherwise the menu
        // stays.
        if (OpenStageFileDialog()) {
          sm.m_nNextScene = SCENE_STAGE;
          m_nPhase = TITLE_PHASE_FADE_OUT;
        }
        break;
      case TITLE_REPLAY:
        sm.m_nGameMode = GAME_MODE_REPLAY;
        sm.m_bModeRanks = ModeRanks(GAME_MODE_REPLAY);
        if (OpenReplayDialog()) {
          sm.m_nNextScene = SCENE_STAGE;
          m_nPhase = TITLE_PHASE_FADE_OUT;
        }
        break;
      case TITLE_OPTIONS:
        sm.m_nNextScene = SCENE_OPTION;
        m_nPhase = TITLE_PHASE_FADE_OUT;
        break;
      // The exit item, or any unknown kind, asks the program to close.
      default: PostCloseRequest(); break;
    }
    // A confirm frame returns before drawing.
    return;
  }

  Draw();
  // The cursor is drawn 32 pixels lower for each row below the menu window's top.
  DDBlt(&BackBuffer, g_TitleMenuPos.x, g_TitleMenuPos.y + kTitleRowPitch * g_MenuCursor.m_pTop->m_nRow, 32, 32,
        Sheet(BMP_ACCESSORY), 0, 0, 1);
}

void cTitleScene::ContinueList() {
  const cPad& pad = g_Pads[0];
  // The first frame clears the pushed cursor level and the scroll and reads the slots from disk.
  if (m_nStep == TITLE_STEP_ENTER) {
    *g_MenuCursor.m_pTop = CURSORSTATE();
    m_nScrollTop = 0;
    m_nStep = TITLE_STEP_CHOOSE_SLOT;
    ScanSaveSlots(g_SaveSlots);
  }
  // Up to 10 rows show, scrolling over SAVE_SLOT_COUNT slots.
  m_nVisibleRows = std::min(static_cast<int>(g_SaveSlots.size()), kMaxSlotRows);
  g_MenuCursor.MoveList(pad, 1, m_nScrollTop, g_SlotListPos.y, kSlotPitch, g_SlotListPos.x, m_nVisibleRows,
                        SAVE_SLOT_COUNT, 1);
  PlayCursorSound(pad, 3, syssound::Cursor);

  if (pad.m_wButtons & cPad::MenuConfirm) {
    const std::int32_t slot = g_MenuCursor.m_pTop->m_nRow;
    // A slot loads only when it lies in the scanned list, is marked used and its file loads.
    if (slot >= 0 && slot < static_cast<int>(g_SaveSlots.size()) && g_SaveSlots[slot].m_bUsed &&
        g_PlayRecord.LoadSlot(slot)) {
      RequestSystemSound(syssound::Confirm);
      g_SceneManager.m_nNextScene = SCENE_WORLDMAP;
      m_nPhase = TITLE_PHASE_FADE_OUT;
    } else {
      // A slot whose file went away or broke since the list was made is refused, and
      // the list shows the slots as they are now.
      RequestSystemSound(syssound::Refused);
      ScanSaveSlots(g_SaveSlots);
    }
    return;
  }
  if (pad.m_wButtons & cPad::MenuCancel) {
    RequestSystemSound(syssound::Cancel);
    // Removes the level pushed by MainMenu, so the menu cursor returns to its row.
    g_MenuCursor.Pop(1);
    m_nPhase = TITLE_PHASE_MENU;
    m_nStep = TITLE_STEP_ENTER;
    return;
  }

  DDBlt(&BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, Sheet(BMP_TITLE), 0, 0, 0);
  CycleMenuColors();
  DrawSlotList(&BackBuffer, g_SlotListPos.x, g_SlotListPos.y, g_SaveSlots, m_nScrollTop, m_nVisibleRows);
  // The 16-pixel cursor is drawn where MoveList placed it.
  DDBlt(&BackBuffer, g_MenuCursor.m_pTop->m_nX, g_MenuCursor.m_pTop->m_nY, 16, 16, Sheet(BMP_ACCESSORY), 64, 0, 1);
}

// Only the menu window is handed out, not the loaded sheets.
void cTitleScene::CollectSurfaces(std::vector<DDSURFACEDATA*>& out) {
  for (DDSURFACEDATA& s : m_WorkSurfaces) out.push_back(&s);
}
