/*
 * Runs the map menu as a scene, one frame per call to Run. Init starts the world-map music, loads
 * the sheets and lists the enabled items. Then RunPhases is given m_Phases, and m_nPhase picks the
 * handler whose work is done that frame. Each handler moves itself through m_nStep, and step 0 is
 * where a phase sets itself up. Sub-menus share g_MenuCursor as a stack: Menu pushes a fresh
 * cursor on the way in and BackToMenu pops it on the way out. Under a yes/no box, m_pBelow still
 * holds the row chosen in the list. FadeOut hands control to whatever scene BackToMap or
 * ReturnToTitle stored in m_nNextScene.
 */
#include "frontend/MapMenuScene.h"

#include <algorithm>
#include <string>

#include "base/AppGlobals.h"
#include "base/AppMessages.h"
#include "base/Failure.h"
#include "base/Log.h"
#include "base/Screen.h"
#include "gfx/PaletteVariant.h"
#include "base/SceneManager.h"
#include "base/SjisText.h"
#include "frontend/MenuCursor.h"
#include "frontend/MenuHelpers.h"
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

namespace {

// Init loads these sheets and the destructor releases them, both from this one list, so the two
// always stay paired.
constexpr std::int32_t kMapMenuSurfaces[] = {BMP_WINDOW, BMP_SYMBOL, BMP_ACCESSORY};
constexpr int kMenuX = 264;
constexpr int kMenuY = 192;
constexpr int kBestY = 260;
constexpr int kListX = 152;
constexpr int kListY = 160;
constexpr int kSaveBoxY = 400;
constexpr int kAutoSaveBoxY = 224;
constexpr int kNoSlotY = 232;
constexpr int kTitleBoxY = 224;
// Height of one menu row in pixels. It is used both for cursor steps and for window heights, so
// the cursor and the lines stay in line.
constexpr int kPitch = 16;

// Draws the cursor sprite, taken from the accessory sheet at (64, 0), at the place of the topmost
// cursor.
void DrawCursor() {
  DDBlt(&BackBuffer, g_MenuCursor.m_pTop->m_nX, g_MenuCursor.m_pTop->m_nY, 16, 16, Sheet(BMP_ACCESSORY), 64, 0, 1);
}

// A two-line yes/no box of system texts nFirst and nFirst + 1 centred at y.
void MoveInBox(const cPad& pad, int nFirst, int y) {
  // The x comes from the same CenteredBoxX arguments that DrawBox uses with a cursor column, so
  // the cursor lands on the box's lines. Axes 2 means only up and down make a sound.
  g_MenuCursor.MoveGrid(pad, CenteredBoxX(SCREEN_WIDTH / 2, nFirst, 2, 1), y, 0, kPitch, 1, 2);
  PlayCursorSound(pad, 2, syssound::Cursor);
}

// Centred on the screen's middle. Pass the same nFirst, nCount and bWithCursor that MoveInBox
// used, or the box and the cursor drift apart.
void DrawBox(int nFirst, int nCount, int y, int bWithCursor) {
  DrawMenuList(CenteredBoxX(SCREEN_WIDTH / 2, nFirst, nCount, bWithCursor), y, nFirst, nCount, bWithCursor);
}

// Leaves a sub-menu for the menu.
void BackToMenu(cMapMenuScene& scene) {
  // Pop(1) drops the cursor that Menu pushed on confirm, so the menu's own row is back under the
  // cursor.
  g_MenuCursor.Pop(1);
  scene.m_nStep = MAPMENU_STEP_ENTER;
  scene.m_nPhase = MAPMENU_PHASE_MENU;
}

}  // namespace

// Table order must match the MAPMENU_PHASE values: FadeIn 0, Menu 1, Save 2, AutoSave 3, BackToMap
// 4, ReturnToTitle 5, FadeOut 6.
cMapMenuScene::cMapMenuScene()
    : m_Phases{&cMapMenuScene::FadeIn,   &cMapMenuScene::Menu,      &cMapMenuScene::Save,
               &cMapMenuScene::AutoSave, &cMapMenuScene::BackToMap, &cMapMenuScene::ReturnToTitle,
               &cMapMenuScene::FadeOut} {}

cMapMenuScene::~cMapMenuScene() {
  for (std::int32_t id : kMapMenuSurfaces) DDReleaseSurface(Sheet(id));
}

void cMapMenuScene::Run() {
  cPad& pad = g_Pads[0];
  pad.ApplyRepeat();
  pad.PressOnce(cPad::MenuConfirm | cPad::MenuCancel);
  RunPhases(*this, m_Phases);
}

void cMapMenuScene::Init() {
  // The world map's music goes on.
  plat::send(g_hWnd.load(), plat::Msg{appmsg::PlayMusic, appmsg::MusicWorldMap, 0});
  // A failed load only posts a failure close; Init still goes on to build the item list.
  if (!DDLoadSurfaces(g_SurfaceData, kMapMenuSurfaces, static_cast<std::int32_t>(std::size(kMapMenuSurfaces))))
    PostFailureClose();
  m_nItemCount = 0;
  // Bounded by both the kind count and the project's list length. A short m_MapMenu is never read
  // past, and m_aItemKinds never overflows.
  const int nItems = std::min<int>(MAPMENU_KIND_COUNT, static_cast<int>(g_System.m_MapMenu.size()));
  for (int kind = 0; kind < nItems; ++kind)
    if (g_System.m_MapMenu[kind].m_bEnabled) m_aItemKinds[m_nItemCount++] = kind;
  // With no item enabled, Save alone is shown, so the menu always has at least one row. Menu's
  // clamp to m_nItemCount - 1 relies on this.
  if (m_nItemCount == 0) {
    m_aItemKinds[0] = MAPMENU_SAVE;
    m_nItemCount = 1;
  }
  g_MenuCursor.Reset();
  m_nStep = MAPMENU_STEP_ENTER;
}

void cMapMenuScene::DrawMenu() {
  DDClear(&BackBuffer, 16);
  int widest = 0;
  for (int i = 0; i < m_nItemCount; ++i)
    widest = std::max(widest, CountChars(g_System.m_MapMenu[m_aItemKinds[i]].m_strText));
  // The window is one 16-pixel column wider than the longest item, to leave room for the cursor.
  // For example, a 4-character widest item gives 16 * 5 = 80 pixels, with text starting at kMenuX
  // + 16.
  DDBltFrame(&BackBuffer, kMenuX, kMenuY, 16 * (widest + 1), kPitch * m_nItemCount, Sheet(BMP_WINDOW), 1, 240);
  for (int i = 0; i < m_nItemCount; ++i)
    g_Fonts[FONT_TEXT].Draw(&BackBuffer, kMenuX + 16, kMenuY + kPitch * i,
                            g_System.m_MapMenu[m_aItemKinds[i]].m_strText, 0);
  if (g_System.m_bMapMenuShowTotal && g_PlayRecord.m_nBestTotal > 0) {
    // System text 4 is the label, or an empty label when the project has five texts or fewer.
    const std::string& label = g_System.m_Texts.size() > 4 ? g_System.m_Texts[4] : std::string();
    std::string text;
    FormatString(text, "%s%d", label.c_str(), g_PlayRecord.m_nBestTotal);
    // Each character takes 16 pixels. A 7-character line is 112 wide and starts 56 pixels left of
    // the screen's centre.
    const int width = 16 * CountChars(text);
    const int x = SCREEN_WIDTH / 2 - width / 2;
    g_Fonts[FONT_TEXT].DrawWindow(&BackBuffer, x, kBestY, width, 16);
    g_Fonts[FONT_TEXT].Draw(&BackBuffer, x, kBestY, text, 0);
  }
  CycleMenuColors();
}

void cMapMenuScene::FadeIn() {
  DrawMenu();
  // The cursor is drawn on the first row, where Init's Reset left it, while the menu fades in.
  DDBlt(&BackBuffer, kMenuX, kMenuY, 16, 16, Sheet(BMP_ACCESSORY), 64, 0, 1);
  if (DDFadeIn(g_WorkPalette, 0, 255, 0, 0, 0, g_SceneManager.m_nFadeSpeed, g_Palette, false))
    m_nPhase = MAPMENU_PHASE_MENU;
}

void cMapMenuScene::FadeOut() {
  // Nothing changes until DDFadeOut reports the fade complete.
  if (!DDFadeOut(g_WorkPalette, 0, 255, 0, 0, 0, g_SceneManager.m_nFadeSpeed, g_Palette, false)) return;
  DDClear(&BackBuffer, 16);
  g_SceneManager.m_nPrevScene = SCENE_MAPMENU;
  g_SceneManager.m_nScene = g_SceneManager.m_nNextScene;
}

void cMapMenuScene::Menu() {
  const cPad& pad = g_Pads[0];
  g_MenuCursor.MoveGrid(pad, kMenuX, kMenuY, 0, kPitch, 1, m_nItemCount);
  PlayCursorSound(pad, 2, syssound::Cursor);
  if (pad.m_wButtons & cPad::MenuConfirm) {
    RequestSystemSound(syssound::Confirm);
    // An item's phase is its kind plus MAPMENU_PHASE_SAVE. For example, with auto-save disabled
    // the rows are Save, Back and Title, so row 1 gives kind 2 and phase 4, which is BackToMap.
    m_nPhase = m_aItemKinds[std::clamp(g_MenuCursor.m_pTop->m_nRow, 0, m_nItemCount - 1)] + MAPMENU_PHASE_SAVE;
    m_nStep = MAPMENU_STEP_ENTER;
    g_MenuCursor.Push(0);
    return;
  }
  if (pad.m_wButtons & cPad::MenuCancel) {
    RequestSystemSound(syssound::Cancel);
    // Cancel needs no Push, because BackToMap only starts the fade-out to the world map.
    m_nPhase = MAPMENU_PHASE_BACK;
    m_nStep = MAPMENU_STEP_ENTER;
    return;
  }
  // Drawing happens only on frames where no choice was made.
  DrawMenu();
  DrawCursor();
}

void cMapMenuScene::Save() {
  const cPad& pad = g_Pads[0];
  if (m_nStep == MAPMENU_STEP_ENTER) {
    // A new game has no slot yet: the list opens on the first one.
    const int row = std::clamp(g_PlayRecord.m_nSlot, 0, SAVE_SLOT_COUNT - 1);
    *g_MenuCursor.m_pTop = CURSORSTATE();
    g_MenuCursor.m_pTop->m_nRow = row;
    m_nStep = MAPMENU_STEP_SAVE_LIST;
    // Slots are rescanned each time the save list opens, so it shows the files as they are now. At
    // most kMaxSlotRows of them are visible at once.
    ScanSaveSlots(g_SaveSlots);
    m_nVisibleRows = std::min(static_cast<int>(g_SaveSlots.size()), kMaxSlotRows);
    m_nScrollTop = row;
  }
  if (m_nStep == MAPMENU_STEP_SAVE_LIST) {
    g_MenuCursor.MoveList(pad, 1, m_nScrollTop, kListY, kPitch, kListX, m_nVisibleRows, SAVE_SLOT_COUNT, 1);
    PlayCursorSound(pad, 3, syssound::Cursor);
    if (pad.m_wButtons & cPad::MenuConfirm) {
      RequestSystemSound(syssound::Confirm);
      // The list cursor becomes m_pBelow, and its row is the slot that the yes/no box writes.
      g_MenuCursor.Push(0);
      g_MenuCursor.m_pTop->m_nRow = 1;  // the answer that keeps the slot as it is
      m_nStep = MAPMENU_STEP_SAVE_ASK;
      return;
    }
    if (pad.m_wButtons & cPad::MenuCancel) {
      RequestSystemSound(syssound::Cancel);
      BackToMenu(*this);
      return;
    }
    DDClear(&BackBuffer, 16);
    DrawSlotList(&BackBuffer, kListX, kListY, g_SaveSlots, m_nScrollTop, m_nVisibleRows);
    DrawCursor();
    return;
  }
  // System texts 12 and 13 are the box's two answers, with row 0 meaning write.
  MoveInBox(pad, 12, kSaveBoxY);
  if (pad.m_wButtons & cPad::MenuConfirm) {
    if (g_MenuCursor.m_pTop->m_nRow == 0) {
      // The "saved" sound only for a save on disk; a failed one keeps the game's slot.
      const std::int32_t nOldSlot = g_PlayRecord.m_nSlot;
      g_PlayRecord.m_nSlot = g_MenuCursor.m_pBelow->m_nRow;
      if (g_PlayRecord.SaveSlot(g_PlayRecord.m_nSlot)) {
        RequestSystemSound(syssound::Saved);
      } else {
        // The slot the game had before is put back, so a failed save does not move the game onto
        // the chosen slot.
        g_PlayRecord.m_nSlot = nOldSlot;
        RequestSystemSound(syssound::Refused);
      }
    } else {
      RequestSystemSound(syssound::Confirm);
    }
    // Either answer returns to the list, whose cursor still stands on the slot.
    g_MenuCursor.Pop(1);
    m_nStep = MAPMENU_STEP_SAVE_LIST;
    return;
  }
  if (pad.m_wButtons & cPad::MenuCancel) {
    RequestSystemSound(syssound::Cancel);
    g_MenuCursor.Pop(1);
    m_nStep = MAPMENU_STEP_SAVE_LIST;
    return;
  }
  DDClear(&BackBuffer, 16);
  DrawSlotList(&BackBuffer, kListX, kListY, g_SaveSlots, m_nScrollTop, m_nVisibleRows);
  DrawBox(12, 2, kSaveBoxY, 1);
  // A marker sprite, taken from (80, 0), shows the chosen slot's row while the cursor stands in
  // the box.
  DDBlt(&BackBuffer, g_MenuCursor.m_pBelow->m_nX, g_MenuCursor.m_pBelow->m_nY, 16, 16, Sheet(BMP_ACCESSORY), 80, 0, 1);
  DrawCursor();
}

void cMapMenuScene::AutoSave() {
  const cPad& pad = g_Pads[0];
  if (m_nStep == MAPMENU_STEP_ENTER) {
    *g_MenuCursor.m_pTop = CURSORSTATE();
    // The cursor opens on the current setting: row 0 when auto-save is on, row 1 when it is off.
    g_MenuCursor.m_pTop->m_nRow = g_PlayRecord.m_bAutoSave ? 0 : 1;
    // A slot of -1 means the game has never been saved.
    m_nStep = g_PlayRecord.m_nSlot == -1 ? MAPMENU_STEP_AUTOSAVE_NO_SLOT : MAPMENU_STEP_AUTOSAVE_ASK;
  }
  if (m_nStep == MAPMENU_STEP_AUTOSAVE_NO_SLOT) {
    // Auto-save needs a slot to write to: the player is told to save once first.
    if (pad.m_wButtons & (cPad::MenuConfirm | cPad::MenuCancel)) {
      RequestSystemSound((pad.m_wButtons & cPad::MenuConfirm) ? syssound::Confirm : syssound::Cancel);
      BackToMenu(*this);
      return;
    }
    DDClear(&BackBuffer, 16);
    // One line, system text 16, with no cursor column.
    DrawBox(16, 1, kNoSlotY, 0);
    return;
  }
  // System texts 14 and 15, with row 0 meaning on.
  MoveInBox(pad, 14, kAutoSaveBoxY);
  if (pad.m_wButtons & cPad::MenuConfirm) {
    if (g_MenuCursor.m_pTop->m_nRow == 0) {
      // The file just written keeps the previous flag; the next save records it. A slot
      // that cannot be written leaves auto-save as it was.
      if (g_PlayRecord.SaveSlot(g_PlayRecord.m_nSlot)) {
        RequestSystemSound(syssound::Confirm);
        g_PlayRecord.m_bAutoSave = 1;
      } else {
        RequestSystemSound(syssound::Refused);
      }
    } else {
      RequestSystemSound(syssound::Confirm);
      g_PlayRecord.m_bAutoSave = 0;
    }
    BackToMenu(*this);
    return;
  }
  if (pad.m_wButtons & cPad::MenuCancel) {
    RequestSystemSound(syssound::Cancel);
    BackToMenu(*this);
    return;
  }
  DDClear(&BackBuffer, 16);
  DrawBox(14, 2, kAutoSaveBoxY, 1);
  DrawCursor();
}

// Takes a single frame and draws nothing; the fade-out that follows leaves for the world map.
void cMapMenuScene::BackToMap() {
  g_SceneManager.m_nNextScene = SCENE_WORLDMAP;
  m_nStep = MAPMENU_STEP_ENTER;
  m_nPhase = MAPMENU_PHASE_FADE_OUT;
}

void cMapMenuScene::ReturnToTitle() {
  const cPad& pad = g_Pads[0];
  if (m_nStep == MAPMENU_STEP_ENTER) {
    *g_MenuCursor.m_pTop = CURSORSTATE();
    // The cursor opens on row 1, the answer that stays, so a hasty confirm does not end the game.
    g_MenuCursor.m_pTop->m_nRow = 1;
    m_nStep = MAPMENU_STEP_TITLE_ASK;
  }
  MoveInBox(pad, 17, kTitleBoxY);
  const bool confirm = pad.m_wButtons & cPad::MenuConfirm;
  if (confirm || (pad.m_wButtons & cPad::MenuCancel)) {
    RequestSystemSound(confirm ? syssound::Confirm : syssound::Cancel);
    // Only confirming row 0 leaves for the title. Cancel, or confirming row 1, returns to the
    // menu.
    if (confirm && g_MenuCursor.m_pTop->m_nRow == 0) {
      g_SceneManager.m_nNextScene = SCENE_TITLE;
      m_nPhase = MAPMENU_PHASE_FADE_OUT;
    } else {
      BackToMenu(*this);
    }
    return;
  }
  DDClear(&BackBuffer, 16);
  DrawBox(17, 2, kTitleBoxY, 1);
  DrawCursor();
}
