/*
 * Shows message popups over the stage: text boxes, item icons rising above the hero, the
 * extra-life icon, and a timer kind that only counts frames. The constructor expands '#' escapes
 * into variable values and sizes the popup. For text it renders the text once into a surface in
 * the global message lists. Draw is called each frame through DrawPopups. It counts down timed
 * popups, places them relative to an actor, the screen or the stage, and blits them. It returns 1
 * once the popup is over and its surface released, and the list then drops it. ShowExtraLifePopup
 * holds the game in a wait sub-loop while its popup lives, then removes it by id.
 */
#include <cstdint>
#include <cstdlib>

#include "base/AppGlobals.h"
#include "base/Screen.h"
#include "base/SjisText.h"
#include "gfx/BmpTable.h"
#include "gfx/DDBlt.h"
#include "gfx/Font.h"
#include "records/PlayRecord.h"
#include "stage/ImageRef.h"
#include "stage/MessagePopup.h"
#include "stage/ObjectLists.h"
#include "stage/Player.h"
#include "stage/StageScene.h"
#include "stage/SubLoops.h"

// The surfaces of text popups and their infos, kept as two parallel lists that DDAddListSurface
// and DDRemoveListSurface grow and shrink together; a text popup takes the entries at the back
// when it is made.
cVectorList<DDSURFACEDATA> g_MessageSurfaces;
cVectorList<DDSURFACEINFO> g_MessageSurfaceInfos;

namespace {

// Top-left corner of the 16x16 extra-life icon inside the BMP_ACCESSORY bitmap.
constexpr int EXTRA_LIFE_SX = 0, EXTRA_LIFE_SY = 48;
constexpr int ZOOM_STEPS = 10;  // drawings of the growing window frame, the last shows the text
// Rows at the top that a popup kept inside the view may not cover: its y is pushed down to at
// least this.
constexpr int STATUS_BAR_HEIGHT = 20;

// Incremented before it is handed out, so the first popup gets id 1; RemovePopup finds a popup by
// this id.
std::int32_t g_nNextPopupId = 0;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of an escape, formatted: at least nWidth characters of digits (spaces in
// front unless zero-padded), then the sign in front of them.
std::string FormatValue(std::int32_t v, int nWidth, bool bPlus, bool bZero) {
  // The magnitude is taken in 64 bits so that even the lowest 32-bit value has a positive
  // magnitude that fits.
  const std::int64_t a = std::llabs(static_cast<std::int64_t>(v));
  int nCount = 1;
  // Counts the digits: 1234 gives 4, 0 gives 1.
  for (std::int64_t t = a; t >= 10; t /= 10) ++nCount;
  // A width only widens the field; width 2 for 1234 still gives four digits, and width 0 keeps the
  // natural count.
  if (nWidth != 0 && nWidth >= nCount) nCount = nWidth;
  std::string digits(static_cast<std::size_t>(nCount), '0');
  std::int64_t t = a;
  // Fills from the right, e.g. 7 with width 3 gives "007".
  for (int i = nCount - 1; i >= 0; --i, t /= 10) digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + t % 10);
  // Every leading zero but the last turns into a space, so 7 with width 3 gives "  7" and -7 gives
  // "-  7"; with bZero they stay "007" and "-007".
  if (!bZero)
    for (int i = 0; i < nCount - 1 && digits[static_cast<std::size_t>(i)] == '0'; ++i)
      digits[static_cast<std::size_t>(i)] = ' ';
  if (v < 0) return "-" + digits;
  // The plus sign is only put before values that are not negative, so 0 with bPlus gives "+0".
  if (bPlus) return "+" + digits;
  return digits;
}

}  // namespace

cMessagePopup::cMessagePopup(int nKind, std::string_view text, int nGraphicKind, int nGraphicIndex, int nGraphicParam,
                             int nPlacement, int nBlockX, int nBlockY, int nPixelX, int nPixelY, int bKeepInside,
                             int nMode, int nFrames, int bHalting, int nAnchor, int bContinued, int bEscapes)
    : m_nKind(nKind),
      m_strText(text),
      m_nGraphicKind(nGraphicKind),
      m_nGraphicIndex(nGraphicIndex),
      m_nGraphicParam(nGraphicParam),
      m_nPlacement(nPlacement),
      m_nBlockX(nBlockX),
      m_nBlockY(nBlockY),
      m_nPixelX(nPixelX),
      m_nPixelY(nPixelY),
      m_bKeepInside(bKeepInside),
      m_nMode(nMode),
      m_nAnchor(nAnchor),
      m_nFrames(nFrames),
      m_bHalting(bHalting),
      m_nId(++g_nNextPopupId) {
  // Escapes are expanded before measuring, so the size fits the text as shown.
  if (bEscapes) ExpandEscapes(m_strText);
  if (m_nKind == POPUP_TEXT) {
    std::int32_t w = 0, h = 0;
    g_Fonts[FONT_TEXT].GetTextExtent(m_strText, &w, &h);
    // One pixel of margin on each side, matching RenderText, which draws the text at (1,1).
    m_nWidth = w + 2;
    m_nHeight = h + 2;
  } else if (m_nKind == POPUP_ITEM_ICON || m_nKind == POPUP_EXTRA_LIFE) {
    m_nWidth = m_nHeight = 16;
  }
  // Only a popup that waits for a key and does not continue an earlier one grows in with the
  // zooming frame.
  m_bZoom = nMode == SHOW_UNTIL_KEY && !bContinued ? 1 : 0;
  // Only text popups need a surface; icons are drawn from shared bitmaps.
  if (m_nKind != POPUP_TEXT) return;
  if (!DDAddListSurface(g_MessageSurfaces, g_MessageSurfaceInfos, m_nWidth, m_nHeight, 0, 1, 0, 0)) {
    // The failed entries leave the lists again: the popup keeps no surface.
    DDRemoveListSurface(g_MessageSurfaces, g_MessageSurfaceInfos, &g_MessageSurfaces.back());
    // A text popup without a surface asks the game to close; the popup itself remains, with
    // m_pSurface unset, and Draw then blits nothing.
    PostCloseRequest();
    return;
  }
  // The surface made just now sits at the back of both lists.
  m_pSurface = &g_MessageSurfaces.back();
  m_pSurfaceInfo = &g_MessageSurfaceInfos.back();
  // The text is rendered once here; Draw renders it again only after the surface was recreated.
  RenderText(m_pSurface);
}

// An escape is '#', then digits and C or S letters in any order, then optionally '_' followed by a
// width digit and P or Z flags, and an optional closing '.'. For example, "#C12_3Z." with common
// variable 12 holding 5 becomes "005". C wins over S when both are given.
void cMessagePopup::ExpandEscapes(std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // A double-byte character is stepped over whole, so that its second byte is never read as '#'.
    if (IsDbcsPair(text.c_str() + i)) {
      i += 2;
      continue;
    }
    if (text[i] != '#') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool bCommon = false, bStage = false, bFormat = false, bPlus = false, bZero = false, bNumber = false;
    int nWidth = 0;
    std::int64_t n = 0;
    for (; j < text.size(); ++j) {
      const char c = text[j];
      if (!bFormat) {
        if (IsDigit(c)) {
          bNumber = true;
          n = n * 10 + (c - '0');
          // Capping keeps a long run of digits from overflowing; anything above 255 is refused
          // below anyway.
          if (n > 1000) n = 1000;  // far beyond every variable; keeps the number small
        } else if (c == 'C' || c == 'c') {
          bCommon = true;
        } else if (c == 'S' || c == 's') {
          bStage = true;
        } else if (c == '_') {
          bFormat = true;
        } else {
          break;
        }
      } else if (IsDigit(c)) {
        // The width is one digit; a later digit replaces an earlier one, so "_12" gives width 2.
        nWidth = c - '0';
      } else if (c == 'P' || c == 'p') {
        bPlus = true;
      } else if (c == 'Z' || c == 'z') {
        bZero = true;
      } else {
        break;
      }
    }
    if (j < text.size() && text[j] == '.') ++j;
    // Without a scene only common variables can be read.
    cStageScene* pScene = g_StageScene.load(std::memory_order_relaxed);
    // A refused escape moves past the '#' alone, so the '#' and what follows stay as text and are
    // scanned again.
    if (!(bCommon || bStage) || !bNumber || n < 1 || n > 255 || (!bCommon && !pScene)) {
      ++i;
      continue;
    }
    // The stage variables end at S254: a number past the list stays as text, as any other
    // number that names no variable, rather than closing the game over a message.
    const int k = static_cast<int>(n);
    const cVector<std::int32_t>& vars = bCommon ? g_PlayRecord.m_CommonVariables : pScene->m_StageVariables;
    if (k >= vars.Size()) {
      ++i;
      continue;
    }
    const std::int32_t v = vars[k];
    const std::string value = FormatValue(v, nWidth, bPlus, bZero);
    // The escape from '#' up to its last consumed character gives way to the value, and scanning
    // resumes after the inserted digits.
    text.replace(i, j - i, value);
    i += value.size();
  }
}

void cMessagePopup::RenderText(DDSURFACEDATA* surface) {
  if (!surface) return;
  g_Fonts[FONT_TEXT].DrawTextBox(surface, 1, 1, 0, 0, m_strText, 0);
}

// Returns false only when the anchoring actor no longer exists; otherwise x and y hold the
// top-left corner on the screen.
bool cMessagePopup::Position(int& x, int& y) const {
  const cStageScene& scene = TheStage();
  const double sx = scene.m_ScrollX.m_dPos, sy = scene.m_ScrollY.m_dPos;
  const int w = m_nWidth, h = m_nHeight;
  switch (m_nPlacement) {
    case PLACE_ABOVE_SELF:
    case PLACE_BELOW_SELF:
    case PLACE_ON_SELF:
    case PLACE_ABOVE_HERO:
    case PLACE_BELOW_HERO:
    case PLACE_ON_HERO: {
      const cActor* a = FindCharaById(m_nAnchor);
      if (!a) return false;
      // The popup is centred on the actor's hit box in screen coordinates: actor at x 100, scroll
      // 0, hit offset 0, width 32 and popup width 40 give 100 + 16 - 20 = 96.
      x = static_cast<int>(a->m_dX - sx) - a->m_nHitOffX + (a->m_nWidth >> 1) - (w >> 1) + m_nPixelX;
      const int top = static_cast<int>(a->m_dY - sy) - a->m_nHitOffY;
      switch (m_nPlacement) {
        case PLACE_ABOVE_SELF:
        case PLACE_ABOVE_HERO: y = top - h + m_nPixelY; break;
        case PLACE_BELOW_SELF:
        // Below the actor with a one-pixel gap.
        case PLACE_BELOW_HERO: y = top + a->m_nHeight + 1 + m_nPixelY; break;
        default: y = top + (a->m_nHeight >> 1) - (h >> 1) + m_nPixelY; break;
      }
      break;
    }
    case PLACE_SCREEN:
      // Screen placement counts blocks from the view's corner and ignores scrolling.
      x = m_nBlockX * BLOCK_SIZE + m_nPixelX;
      y = m_nBlockY * BLOCK_SIZE + m_nPixelY;
      break;
    case PLACE_STAGE:
      // Stage placement adds the scroll margin in blocks and then subtracts the scroll, so the
      // popup moves with the map.
      x = static_cast<int>((m_nBlockX + scene.m_ScrollX.m_nMargin) * BLOCK_SIZE + m_nPixelX - sx);
      y = static_cast<int>((m_nBlockY + scene.m_ScrollY.m_nMargin) * BLOCK_SIZE + m_nPixelY - sy);
      break;
    default:  // the screen centre, also for a placement the editor does not make
      x = VIEW_WIDTH / 2 - (w >> 1) + m_nPixelX;
      y = VIEW_HEIGHT / 2 - (h >> 1) + m_nPixelY;
      break;
  }
  // When it would reach the right or bottom edge, the popup is pulled back so that it ends at
  // VIEW_WIDTH or VIEW_HEIGHT.
  if (m_bKeepInside) {
    if (x < 0) x = 0;
    else if (x + w >= VIEW_WIDTH - 1) x = VIEW_WIDTH - w;
    if (y < STATUS_BAR_HEIGHT) y = STATUS_BAR_HEIGHT;
    else if (y + h >= VIEW_HEIGHT - 1) y = VIEW_HEIGHT - h;
  }
  return true;
}

void cMessagePopup::ReleaseSurface() {
  // Safe to call twice: a popup without a surface does nothing.
  if (!m_pSurface) return;
  DDRemoveListSurface(g_MessageSurfaces, g_MessageSurfaceInfos, m_pSurface);
  m_pSurface = nullptr;
  m_pSurfaceInfo = nullptr;
}

// Returns 1 when the popup is over; its surface is always released before it returns 1, so the
// caller only has to erase it.
int cMessagePopup::Draw(DDSURFACEDATA* target, int bFrozen) {
  // A timed popup counts down only while the game is not frozen, unless it is halting. With
  // m_nFrames 3 it is drawn on three calls and ends on the fourth, when the count reaches -1.
  if (m_nMode == SHOW_FOR_TIME && (m_bHalting || !bFrozen)) {
    if (--m_nFrames < 0) {
      ReleaseSurface();
      return 1;
    }
  }
  // A timer draws nothing; it ends only through the countdown above.
  if (m_nKind == POPUP_TIMER) return 0;
  int x = 0, y = 0;
  // When the anchor actor is gone, a text popup ends, but an icon merely skips drawing until its
  // time runs out.
  if (!Position(x, y)) {
    if (m_nKind != POPUP_TEXT) return 0;
    ReleaseSurface();
    return 1;
  }
  switch (m_nKind) {
    case POPUP_TEXT: {
      // A recreated surface has lost its contents, so the text is rendered again and the flag
      // cleared.
      if (m_pSurface && m_pSurface->lpDT && m_pSurface->lpDT->bRecreated) {
        RenderText(m_pSurface);
        m_pSurface->lpDT->bRecreated = 0;
      }
      // Empty text draws nothing, yet the popup lasts until its mode ends it.
      if (m_strText.empty()) break;
      if (m_bZoom) {
        // Counter values 1 to 9 draw only the window frame at 0.1 to 0.9 of full size, centred on
        // the final box; from 10 on, the text appears. For example, width 100 and counter 3 give a
        // frame 30 wide starting at x + 35.
        m_dZoomCounter += 1.0;
        if (m_dZoomCounter < ZOOM_STEPS) {
          const double z = m_dZoomCounter * 0.1;
          const int hw = m_nWidth >> 1, hh = m_nHeight >> 1;
          g_Fonts[FONT_TEXT].DrawWindow(target, static_cast<int>(x + hw - hw * z), static_cast<int>(y + hh - hh * z),
                                        static_cast<int>(m_nWidth * z), static_cast<int>(m_nHeight * z));
          break;
        }
      }
      if (m_pSurface) DDBlt(target, x, y, m_pSurface->nWidth, m_pSurface->nHeight, m_pSurface, 0, 0, 0);
      break;
    }
    case POPUP_ITEM_ICON:
      // The icon rises one pixel for every four frames that have passed since ICON_POPUP_FRAMES,
      // so after 8 frames it sits 2 pixels higher.
      DrawHalfIcon(target, x, y - ((ICON_POPUP_FRAMES - m_nFrames) >> 2), m_nGraphicKind, m_nGraphicIndex,
                   m_nGraphicParam);
      break;
    case POPUP_EXTRA_LIFE:
      DDBlt(target, x, y - ((ICON_POPUP_FRAMES - m_nFrames) >> 2), 16, 16, &g_SurfaceData[BMP_ACCESSORY], EXTRA_LIFE_SX,
            EXTRA_LIFE_SY, 1);
      break;
    default: break;
  }
  return 0;
}

// Stops at the first match, both because ids are unique and because erase invalidates the
// iterator.
void RemovePopup(cVectorList<cMessagePopup>& popups, int nId) {
  for (auto it = popups.begin(); it != popups.end(); ++it) {
    if (it->m_nId != nId) continue;
    it->ReleaseSurface();
    popups.erase(it);
    return;
  }
}

void cStageScene::DrawPopups(DDSURFACEDATA* target, int bFrozen) {
  for (auto it = m_Popups.begin(); it != m_Popups.end();) {
    // erase returns the next element, so no popup is skipped.
    if (it->Draw(target, bFrozen) == 1) it = m_Popups.erase(it);
    else ++it;
  }
}

// Releases every message surface at once and empties both lists together, keeping them parallel.
void cStageScene::ReleaseMessageSurfaces() {
  DDReleaseSurfaceList(g_MessageSurfaces);
  g_MessageSurfaces.clear();
  g_MessageSurfaceInfos.clear();
}

void cStageScene::ShowExtraLifePopup() {
  // Anchored on the first player, or on serial 0 when there are no players.
  const std::int32_t nAnchor = g_Players.empty() ? 0 : g_Players[0].m_nSerial;
  // Halting is set so that the countdown keeps running while the sub-loop holds the game.
  const int nId = m_Popups
                      .emplace_back(POPUP_EXTRA_LIFE, std::string_view(), 0, 0, 0, PLACE_ABOVE_HERO, 0, 0, 0, 0, 0,
                                    SHOW_FOR_TIME, ICON_POPUP_FRAMES, 1, nAnchor, 0, 0)
                      .m_nId;
  // The wait is reset first so that no state remains from an earlier wait, then set to last as
  // many frames as the popup.
  m_Wait = cMessageWait{};
  m_Wait.m_nMode = WAIT_EXTRA_LIFE;
  m_Wait.m_nFrames = ICON_POPUP_FRAMES;
  RunSubLoop(thPause, MessageWaitThread, *this, true);
  // Removed by id after the sub-loop; if the popup has already left the list, nothing happens.
  RemovePopup(m_Popups, nId);
}

void cPlayer::ShowItemIcon(int nKind, int nIndex, int nParam) {
  cStageScene* pScene = g_StageScene.load(std::memory_order_relaxed);
  if (!pScene) return;
  // Not halting, so this icon's countdown pauses while the game is frozen; it rises above this
  // player.
  pScene->m_Popups.emplace_back(POPUP_ITEM_ICON, std::string_view(), nKind, nIndex, nParam, PLACE_ABOVE_HERO, 0, 0, 0,
                                0, 0, SHOW_FOR_TIME, ICON_POPUP_FRAMES, 0, m_nSerial, 0, 0);
}
