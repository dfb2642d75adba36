/*
 * Runs the option scene. Init starts its music and loads sheets. It lists the enabled option
 * items, then draws the whole option screen once onto a full-screen work surface. Each frame,
 * ShowScreen copies that surface to the back buffer, redrawing it first if the surface was
 * recreated. Menu switches between choosing an item and changing its value. ChangeValue edits
 * g_Option in place through m_pValue, and palette and volume take effect at once. Cancel puts back
 * m_nSaved. FadeOut rebuilds the music player for the music setting, writes the options to their
 * file and moves to the next scene.
 */
#include "frontend/OptionScene.h"

#include <algorithm>

#include "base/AppGlobals.h"
#include "base/AppMessages.h"
#include "base/Failure.h"
#include "base/Log.h"
#include "base/Screen.h"
#include "gfx/PaletteVariant.h"
#include "base/SceneManager.h"
#include "base/SjisText.h"
#include "records/FrontendLinks.h"
#include "records/SaveNotice.h"
#include "frontend/MenuCursor.h"
#include "frontend/MenuHelpers.h"
#include "gamedata/DataPaths.h"
#include "gamedata/Option.h"
#include "gamedata/System.h"
#include "gfx/BmpTable.h"
#include "gfx/DDBlt.h"
#include "gfx/DDFade.h"
#include "gfx/DDInit.h"
#include "gfx/Font.h"
#include "platform/messaging.h"
#include "platform/winnum.h"
#include "sound/BgmPlayer.h"
#include "sound/SoundTable.h"
#include "ui/Pad.h"

// Indexed by registration mode 0 to 3. ValueText shows any other mode as its number.
const char* const RegistrationModeLabels[4] = {"手動登録（登録名入力）", "手動登録（登録名固定）",
                                               "自動登録（登録名入力）", "自動登録（登録名固定）"};

namespace {

constexpr std::int32_t kOptionSurfaces[] = {BMP_ACCESSORY, BMP_WINDOW};
constexpr int kOptionX = 48;
constexpr int kOptionY = 96;
constexpr int kOptionPitch = 16;

}  // namespace

void ResetBgmPlayer() {
  g_BgmPlayer.Release();
  // The player is always released. It is built again only when music is on, so turning music off
  // leaves it released.
  if (g_Option.m_bMusic) g_BgmPlayer.Init(1, g_BgmOggNames, g_BgmMidiNames, 5);
}

void SetSoundTableVolume(int nStep) {
  // The step is clamped into 0 to 10, the table's range. For example, a damaged volume of 15 plays
  // at step 10.
  const int volume = g_VolumeTable[std::clamp(nStep, 0, 10)];
  // Every buffer of every sound set gets the new volume.
  for (DS_SOUNDSET& set : g_SoundTable)
    for (int i = 0; i < set.nCount; ++i) DS_SetVolume(&set, i, volume, 0);
}

// OPTION_PHASE_MENU and OPTION_PHASE_FADE_OUT must name positions in this order: FadeIn, Menu,
// FadeOut.
cOptionScene::cOptionScene() : m_Phases{&cOptionScene::FadeIn, &cOptionScene::Menu, &cOptionScene::FadeOut} {}

cOptionScene::~cOptionScene() {
  for (std::int32_t id : kOptionSurfaces) DDReleaseSurface(Sheet(id));
  DDReleaseSurfaceVector(m_WorkSurfaces);
}

void cOptionScene::Run() {
  cPad& pad = g_Pads[0];
  pad.ApplyRepeat();
  pad.PressOnce(cPad::MenuConfirm | cPad::MenuCancel);
  RunPhases(*this, m_Phases);
}

void cOptionScene::Init() {
  plat::send(g_hWnd.load(), plat::Msg{appmsg::PlayMusic, appmsg::MusicOptions, 0});
  if (!DDLoadSurfaces(g_SurfaceData, kOptionSurfaces, static_cast<std::int32_t>(std::size(kOptionSurfaces))))
    PostFailureClose();
  g_MenuCursor.Reset();
  m_nItemCount = 0;
  const int nItems = std::min<int>(OPTION_KIND_COUNT, static_cast<int>(g_System.m_OptionMenu.size()));
  for (int kind = 0; kind < nItems; ++kind)
    if (g_System.m_OptionMenu[kind].m_bEnabled) m_aItemKinds[m_nItemCount++] = kind;
  // With no item enabled, the palette item alone is shown, so the clamp in ChooseItem always has
  // at least one row.
  if (m_nItemCount == 0) {
    m_aItemKinds[0] = OPTION_PALETTE;
    m_nItemCount = 1;
  }
  // Without the work surface a close is requested. DrawOptionScreen and ShowScreen then return
  // early on the empty vector.
  if (!DDAddSurface(m_WorkSurfaces, m_WorkInfos, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0, 0, 0)) {
    PostCloseRequest();
  } else {
    DrawOptionScreen();
  }
  m_nStep = OPTION_STEP_ENTER;
}

std::string cOptionScene::ValueText(int nKind) {
  std::string text;
  switch (nKind) {
    case OPTION_PALETTE: FormatString(text, "%d", g_Option.m_nPalette); break;
    case OPTION_MUSIC: text = g_Option.m_bMusic ? "ON" : "OFF"; break;
    case OPTION_VOLUME: FormatString(text, "%d", g_Option.m_nSoundVolume); break;
    case OPTION_RANK_MODE:
      // A damaged option file may hold another mode: its number is shown.
      if (g_Option.m_nRankMode >= 0 && g_Option.m_nRankMode < 4) text = RegistrationModeLabels[g_Option.m_nRankMode];
      else FormatString(text, "%d", g_Option.m_nRankMode);
      break;
    case OPTION_RANK_NAME: text = g_Option.m_strRankName; break;
    default: break;
  }
  return text;
}

void cOptionScene::DrawOptionScreen() {
  if (m_WorkSurfaces.empty()) return;
  DDSURFACEDATA* screen = &m_WorkSurfaces[0];
  g_Fonts[FONT_LARGE].DrawWindow(screen, 1, 1, SCREEN_WIDTH - 2, SCREEN_HEIGHT - 2);
  // Entry 5 of the title menu names the screen. It is centred at 32 pixels per character, so a
  // 6-character title is 192 wide and starts 96 left of the centre.
  const std::string& title = g_System.m_TitleMenu[5].m_strText;
  g_Fonts[FONT_LARGE].Draw(screen, SCREEN_WIDTH / 2 - CountChars(title) * 32 / 2, 32, title, 0);
  for (int r = 0; r < m_nItemCount; ++r) {
    const int y = kOptionY + kOptionPitch * r;
    // Item names are drawn at x 64 and values at x 208, one 16-pixel row apart from y 96, matching
    // ChooseItem's cursor grid.
    g_Fonts[FONT_TEXT].Draw(screen, 64, y, g_System.m_OptionMenu[m_aItemKinds[r]].m_strText, 0);
    g_Fonts[FONT_TEXT].Draw(screen, 208, y, ValueText(m_aItemKinds[r]), 0);
  }
}

void cOptionScene::ShowScreen() {
  if (m_WorkSurfaces.empty()) return;
  DDSURFACEDATA* screen = &m_WorkSurfaces[0];
  // A recreated surface has lost its picture, so it is redrawn before the copy and the flag is
  // cleared.
  if (screen->lpDT && screen->lpDT->bRecreated) {
    DrawOptionScreen();
    screen->lpDT->bRecreated = 0;
  }
  DDBlt(&BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, screen, 0, 0, 0);
}

void cOptionScene::FadeIn() {
  if (g_DDState.nBpp == 8) DrawOptionScreen();
  ShowScreen();
  CycleMenuColors();
  // The scene appears: the fade that uncovers the picture.
  if (DDFadeIn(g_WorkPalette, 0, 255, 0, 0, 0, g_SceneManager.m_nFadeSpeed, g_Palette, false))
    m_nPhase = OPTION_PHASE_MENU;
}

void cOptionScene::FadeOut() {
  if (!DDFadeOut(g_WorkPalette, 0, 255, 0, 0, 0, g_SceneManager.m_nFadeSpeed, g_Palette, false)) return;
  DDClear(&BackBuffer, 16);
  ResetBgmPlayer();
  // The options stay for this session; that they are gone at the next start is told.
  if (!g_Option.SaveToFile(g_PathTable[PATH_OPTION])) {
    ReportPrintf("%s の保存に失敗！", g_PathTable[PATH_OPTION]);
    // A failed write is both logged and reported, but the scene still leaves.
    TellFailedSave(AutoSave::Options, g_PathTable[PATH_OPTION]);
  }
  g_MenuCursor.Reset();
  g_SceneManager.m_nPrevScene = SCENE_OPTION;
  g_SceneManager.m_nScene = g_SceneManager.m_nNextScene;
}

void cOptionScene::Menu() {
  if (m_nStep == OPTION_STEP_ENTER) {
    *g_MenuCursor.m_pTop = CURSORSTATE();
    m_nStep = OPTION_STEP_CHOOSE_ITEM;
  }
  if (m_nStep == OPTION_STEP_CHOOSE_ITEM) ChooseItem();
  else ChangeValue();
}

void cOptionScene::ChooseItem() {
  const cPad& pad = g_Pads[0];
  g_MenuCursor.MoveGrid(pad, kOptionX, kOptionY, 0, kOptionPitch, 1, m_nItemCount);
  PlayCursorSound(pad, 2, syssound::Cursor);
  if (pad.m_wButtons & cPad::MenuConfirm) {
    RequestSystemSound(syssound::Confirm);
    m_nKind = m_aItemKinds[std::clamp(g_MenuCursor.m_pTop->m_nRow, 0, m_nItemCount - 1)];
    switch (m_nKind) {
      case OPTION_RANK_NAME:
        // The name is edited in a dialog when a handler is linked. The screen is then redrawn to
        // show the name, and the step stays on choosing.
        if (g_FrontendLinks.dialogRequest) g_FrontendLinks.dialogRequest(appmsg::NameEntry, 0);
        DrawOptionScreen();
        return;
      case OPTION_BACK:
        g_SceneManager.m_nNextScene = SCENE_TITLE;
        m_nStep = OPTION_STEP_ENTER;
        m_nPhase = OPTION_PHASE_FADE_OUT;
        return;
      default: break;
    }
    // The edited value and its range, by kind 0 to 3.
    struct Range {
      std::int32_t cOption::*member;
      std::int32_t max;
    };
    static constexpr Range kRanges[] = {{&cOption::m_nPalette, OPTION_PALETTE_MAX},
                                        {&cOption::m_bMusic, 1},
                                        {&cOption::m_nSoundVolume, OPTION_VOLUME_MAX},
                                        {&cOption::m_nRankMode, OPTION_RANK_MODE_MAX}};
    // Kinds 0 to 3 are palette, music, volume and registration mode. The clamp keeps the table
    // index in range.
    const Range& range = kRanges[std::clamp(m_nKind, 0, 3)];
    m_pValue = &(g_Option.*range.member);
    m_nMin = 0;
    m_nMax = range.max;
    // Kept so that cancel can restore the value it had when editing began.
    m_nSaved = *m_pValue;
    // The row's cursor becomes m_pBelow, which ChangeValue uses to mark the item being edited.
    g_MenuCursor.Push(0);
    m_nStep = OPTION_STEP_CHANGE_VALUE;
    return;
  }
  if (pad.m_wButtons & cPad::MenuCancel) {
    RequestSystemSound(syssound::Cancel);
    g_SceneManager.m_nNextScene = SCENE_TITLE;
    m_nStep = OPTION_STEP_ENTER;
    m_nPhase = OPTION_PHASE_FADE_OUT;
    return;
  }
  ShowScreen();
  CycleMenuColors();
  DDBlt(&BackBuffer, g_MenuCursor.m_pTop->m_nX, g_MenuCursor.m_pTop->m_nY, 16, 16, Sheet(BMP_ACCESSORY), 64, 0, 1);
}

// Palette and volume are applied at once. Music is applied only at FadeOut, through
// ResetBgmPlayer.
void cOptionScene::ApplyValue() {
  if (m_nKind == OPTION_PALETTE) LoadHbtPalette(g_Option.m_nPalette);
  if (m_nKind == OPTION_VOLUME) SetSoundTableVolume(g_Option.m_nSoundVolume);
  DrawOptionScreen();
}

void cOptionScene::ChangeValue() {
  const cPad& pad = g_Pads[0];
  // Up adds 1 and down subtracts 1. If both are held, both steps apply in turn.
  for (int step : {(pad.m_wDirection & cPad::DirUp) ? 1 : 0, (pad.m_wDirection & cPad::DirDown) ? -1 : 0}) {
    if (!step) continue;
    *m_pValue += step;
    if (*m_pValue < m_nMin) *m_pValue = m_nMax;
    // Values wrap around the range. For example, volume at its maximum plus 1 becomes 0, and 0
    // minus 1 becomes the maximum.
    if (*m_pValue > m_nMax) *m_pValue = m_nMin;
    ApplyValue();
  }
  PlayCursorSound(pad, 2, syssound::Cursor);
  if (pad.m_wButtons & cPad::MenuConfirm) {
    RequestSystemSound(syssound::Confirm);
    g_MenuCursor.Pop(1);
    m_nStep = OPTION_STEP_CHOOSE_ITEM;
    return;
  }
  if (pad.m_wButtons & cPad::MenuCancel) {
    RequestSystemSound(syssound::Cancel);
    *m_pValue = m_nSaved;
    ApplyValue();
    g_MenuCursor.Pop(1);
    m_nStep = OPTION_STEP_CHOOSE_ITEM;
    return;
  }
  ShowScreen();
  // The row's own cursor is the sign of the item in edit; the cursor stands at the value.
  const CURSORSTATE& row = *g_MenuCursor.m_pBelow;
  DDBlt(&BackBuffer, row.m_nX, row.m_nY, 16, 16, Sheet(BMP_ACCESSORY), 80, 0, 1);
  // The value cursor stands at x 192, just left of the values at 208.
  DDBlt(&BackBuffer, 192, row.m_nY, 16, 16, Sheet(BMP_ACCESSORY), 64, 0, 1);
}

// Appends a pointer to each work surface, for whoever manages the surfaces.
void cOptionScene::CollectSurfaces(std::vector<DDSURFACEDATA*>& out) {
  for (DDSURFACEDATA& s : m_WorkSurfaces) out.push_back(&s);
}
