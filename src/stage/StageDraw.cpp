// The picture of a stage frame: background layers and the two block passes, composed in
// the frame's drawing order.
#include <algorithm>

#include "base/Screen.h"
#include "gamedata/Stage.h"
#include "gamedata/System.h"
#include "gfx/BmpTable.h"
#include "base/AppGlobals.h"
#include "base/Log.h"
#include "gfx/DDBlt.h"
#include "gfx/DDCircleLens.h"
#include "gfx/DDInit.h"
#include "gfx/DDPresent.h"
#include "gfx/DDSurface.h"
#include "base/SjisText.h"
#include "gfx/Font.h"
#include "gfx/PaletteVariant.h"
#include "stage/BlockMap.h"
#include "stage/Chara.h"
#include "stage/Item.h"
#include "stage/Player.h"
#include "stage/StageScene.h"

namespace {

constexpr int BACKGROUND_SURFACE = 55;  // table entry of background layer 0
constexpr int MAX_BACKGROUNDS = 8;
constexpr int MAX_TILES = 1000;  // each way: a 1-pixel bitmap cannot stall the frame
constexpr int SCREEN_COLOUR = 16;
constexpr int OBJECT_LAYERS = 8;
constexpr int TEXT_FROM_EDITOR = 25;  // system texts of the bottom line
constexpr int TEXT_TEST_PLAY = 26;

// A drawing layer from a z status; a value beyond the last layer draws in the last.
int ObjectLayer(int z) { return std::clamp(z, 0, OBJECT_LAYERS - 1); }

// Layer i uses table entry 55 + i; LayerCount caps i below 8.
DDSURFACEDATA* LayerSurface(int i) { return &g_SurfaceData[BACKGROUND_SURFACE + i]; }

// Layers past the eighth are never scrolled or drawn.
int LayerCount() { return std::min(g_Stage.m_Backgrounds.Size(), MAX_BACKGROUNDS); }

// The offset wrapped into 0 .. extent.
double Wrap(double d, int nExtent) {
  // A zero or negative extent leaves the offset as it is. Only one extent is added or taken away,
  // so -5 in 100 gives 95 and 250 gives 150.
  if (nExtent <= 0) return d;
  if (d < 0) d += nExtent;
  if (d >= nExtent) d -= nExtent;
  return d;
}

// The non-negative remainder of v by n.
int Mod(int v, int n) {
  // C++ % truncates toward zero, so -3 % 16 is -3, corrected here to 13. n must not be zero.
  const int r = v % n;
  return r < 0 ? r + n : r;
}

// The bitmap tiled over the screen from source point (ox, oy).
void TileLayer(DDSURFACEDATA* target, DDSURFACEDATA* src, int ox, int oy, int flags) {
  // Only the first row and column start inside the bitmap; later tiles start at its edge. With w
  // 100 and ox -30, sx is 70, so the first tile is 30 wide at x 0, then 100-wide tiles follow at
  // 30, 130 and so on. The last tile may reach past the view.
  const int w = src->nWidth;
  const int h = src->nHeight;
  int y = 0;
  int sy = Mod(oy, h);
  for (int row = 0; y < VIEW_HEIGHT && row < MAX_TILES; ++row) {
    const int th = h - sy;
    int x = 0;
    int sx = Mod(ox, w);
    for (int col = 0; x < VIEW_WIDTH && col < MAX_TILES; ++col) {
      const int tw = w - sx;
      DDBlt(target, x, y, tw, th, src, sx, sy, flags);
      x += tw;
      sx = 0;
    }
    y += th;
    sy = 0;
  }
}

}  // namespace

// Auto layers move by minus their scroll speed on each call. Draw calls this once per frame before
// drawing, and the result is wrapped into the bitmap's size.
void cStageScene::ScrollBackgrounds() {
  for (int i = 0; i < LayerCount(); ++i) {
    cEdBackground& layer = g_Stage.m_Backgrounds[i];
    const DDSURFACEDATA* src = LayerSurface(i);
    if (layer.m_bAutoX) layer.m_dOffsetX = Wrap(layer.m_dOffsetX - layer.m_dScrollX, src->nWidth);
    if (layer.m_bAutoY) layer.m_dOffsetY = Wrap(layer.m_dOffsetY - layer.m_dScrollY, src->nHeight);
  }
}

void cStageScene::DrawBackgrounds(DDSURFACEDATA* target, int nPass) {
  const int nLayers = LayerCount();
  // Visibility is checked over the layers of both passes. When none is visible, pass 0 fills the
  // view with colour 16 and draws no layer.
  if (nPass == 0) {
    bool bAnyVisible = false;
    for (int i = 0; i < nLayers; ++i) bAnyVisible |= g_Stage.m_Backgrounds[i].m_bVisible != 0;
    if (!bAnyVisible) {
      DDFillRect(target, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, SCREEN_COLOUR);
      return;
    }
  }
  for (int i = 0; i < nLayers; ++i) {
    const cEdBackground& layer = g_Stage.m_Backgrounds[i];
    if (layer.m_nPass != nPass || !layer.m_bVisible) continue;
    // A fill layer covers the whole view with its colour and hides every layer drawn before it.
    if (layer.m_bFill) {
      DDFillRect(target, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, static_cast<std::uint32_t>(layer.m_nFillColor));
      continue;
    }
    DDSURFACEDATA* src = LayerSurface(i);
    // Empty or pixel-less bitmaps are skipped, which also keeps Mod in TileLayer from dividing by
    // zero.
    if (src->nWidth <= 0 || src->nHeight <= 0 || !src->Pixels()) continue;
    const int nMarginX = m_ScrollX.m_nMargin * BLOCK_SIZE;
    const int nMarginY = m_ScrollY.m_nMargin * BLOCK_SIZE;
    // An auto layer adds its wrapped offset to the camera position. A manual layer scales the
    // camera position by its scroll factor: x is rounded and y truncated, both less the margin in
    // pixels. With no margin, camera 400.0 and factor 0.5, the layer is read from 200.
    const int ox = layer.m_bAutoX
                       ? static_cast<int>(m_ScrollX.m_dPos + layer.m_dOffsetX - nMarginX)
                       : static_cast<int>((static_cast<int>(m_ScrollX.m_dPos + 0.5) - nMarginX) * layer.m_dScrollX);
    const int oy = layer.m_bAutoY
                       ? static_cast<int>(m_ScrollY.m_dPos + layer.m_dOffsetY - nMarginY)
                       : static_cast<int>((static_cast<int>(m_ScrollY.m_dPos) - nMarginY) * layer.m_dScrollY);
    // Layer 0 is blitted with flag 0 and every later layer with flag 1.
    TileLayer(target, src, ox, oy, i == 0 ? 0 : 1);
  }
}

void cStageScene::DrawBlocks(DDSURFACEDATA* target, int nLayer) {
  // Scroll is split into a first cell and a fine offset. Were BLOCK_SIZE 32, scroll 100 would give
  // column 3 and fine offset 4, so that column is drawn at x -4. One extra row and column cover
  // the partly shown cells at the far edges.
  if (g_BlockMap.empty()) return;
  const int nScrollX = static_cast<int>(m_ScrollX.m_dPos);
  const int nScrollY = static_cast<int>(m_ScrollY.m_dPos);
  const int nFirstColumn = nScrollX / BLOCK_SIZE;
  const int nFirstRow = nScrollY / BLOCK_SIZE;
  const int nFineX = nScrollX % BLOCK_SIZE;
  const int nFineY = nScrollY % BLOCK_SIZE;
  for (int r = 0; r < VIEW_HEIGHT / BLOCK_SIZE + 1; ++r) {
    const int nRow = nFirstRow + r;
    if (nRow < 0 || nRow >= m_ScrollY.m_nCells) continue;
    for (int c = 0; c < VIEW_WIDTH / BLOCK_SIZE + 1; ++c) {
      const int nColumn = nFirstColumn + c;
      if (nColumn < 0 || nColumn >= m_ScrollX.m_nCells) continue;
      const int nIndex = CellIndex(nColumn, nRow);
      if (nIndex < 0 || nIndex >= g_BlockMap.Size()) continue;
      cMapBlock& cell = g_BlockMap[nIndex];
      const cEdBlock& block = cell.Block();
      // Cells without an image or on the other layer are skipped before the condition check, so
      // only this layer's cells are checked.
      if (block.m_nImage == 0 || block.m_nLayer != nLayer) continue;
      // The condition check latches a latch-once cell in view, hidden or not.
      if (!CheckBlockConditions(cell) || block.m_bTransparent) continue;
      cell.DrawCell(target, c * BLOCK_SIZE - nFineX, r * BLOCK_SIZE - nFineY);
    }
  }
}

// Both surfaces are released and the cached radius set to -1 first. A build that fails before the
// mask exists therefore never matches the cache, and SightMask tries again on its next call.
bool cStageScene::MakeSightMask(DDSURFACEDATA* mask, DDSURFACEDATA* hole) {
  DDReleaseSurface(mask);
  DDReleaseSurface(hole);
  m_nSightMaskRadius = -1;
  if (g_Players.empty()) return true;
  const cPlayer& player = g_Players[0];
  const int r = std::max(player.m_nSightPx, 0);
  // The mask is twice the view plus the hole each way, so DrawSight can pan the centred hole to
  // any player position and still read a full view.
  const int w = 2 * VIEW_WIDTH + 2 * r;
  const int h = 2 * VIEW_HEIGHT + 2 * r;
  auto fail = [] {
    OutOfMemory();
    PostCloseRequest();
    return false;
  };
  if (!DDCreateSurface(mask, w, h, 1, 1, 1, 0, true)) return fail();
  DDFillRect(mask, 0, 0, w, h, SCREEN_COLOUR);
  const int nShape = player.m_Def.m_nSightShape;
  m_nSightMaskRadius = r;
  m_nSightMaskShape = nShape;
  if (r == 0) return true;
  // Shapes 1 and 2 cut a round hole through a transparent square. Every other shape leaves a
  // square hole of the transparent pixel.
  if (nShape == 1 || nShape == 2) {
    if (!DDCreateSurface(hole, 2 * r, 2 * r, 1, 1, 1, 0, true)) return fail();
    DDFillRectColor(hole, 0, 0, 2 * r, 2 * r, g_TransmitPixel);
    DDBltCircle(mask, w / 2, h / 2, w, h, r, 1, hole, r, r, 0);
  } else {
    DDFillRectColor(mask, w / 2 - r, h / 2 - r, 2 * r, 2 * r, g_TransmitPixel);
  }
  return true;
}

// The mask is rebuilt only when the player's radius or shape differs from the one it was made for.
// With no player the radius stays -1, so every call rebuilds.
DDSURFACEDATA* cStageScene::SightMask() {
  const int r = g_Players.empty() ? 0 : std::max(g_Players[0].m_nSightPx, 0);
  const int nShape = g_Players.empty() ? 0 : g_Players[0].m_Def.m_nSightShape;
  if ((r != m_nSightMaskRadius || nShape != m_nSightMaskShape) && !MakeSightMask(&m_SightMask, &m_SightHole))
    return nullptr;
  return m_SightMask.Pixels() ? &m_SightMask : nullptr;
}

void cPlayer::DrawSight(DDSURFACEDATA* target) {
  const int nShape = m_Def.m_nSightShape;
  if (nShape == 0) return;
  DDSURFACEDATA* mask = TheStage().SightMask();
  if (!mask) return;
  // The source point is chosen so the mask's centre falls on the player's centre. A player at
  // screen left 100, 32 wide, reads from w/2 - 116, so view column 116 shows mask column w/2.
  int x = (mask->nWidth >> 1) - (m_nWidth >> 1) - m_ScreenRect.left;
  const int y = (mask->nHeight >> 1) - (m_nHeight >> 1) - m_ScreenRect.top;
  // Shapes 2 and 4 put the hole ahead of the player.
  if (nShape == 2 || nShape == 4) x += FacingSign() * (m_nWidth >> 1) - FacingSign() * m_nSightPx;
  // The clamp keeps the view-sized source rectangle inside the mask near stage edges.
  x = std::clamp(x, 0, std::max(mask->nWidth - VIEW_WIDTH, 0));
  DDBlt(target, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, mask, x, std::clamp(y, 0, std::max(mask->nHeight - VIEW_HEIGHT, 0)), 1);
}

void cStageScene::DrawObjects(DDSURFACEDATA* target, int bFrozen) {
  // Without layers every group is drawn once: each shot above each character.
  const bool bLayers = g_Stage.m_bDrawByLayer != 0;
  // Without layers there is a single pass with z = -1, every layer test is bypassed, and DrawShots
  // receives -1.
  const int nFirst = bLayers ? 0 : -1;
  const int nLast = bLayers ? OBJECT_LAYERS - 1 : -1;
  for (int z = nFirst; z <= nLast; ++z) {
    // Within a layer the player is drawn first, then items, characters and shots. Out-of-range z
    // values draw in the nearest layer.
    if (!g_Players.empty() && (!bLayers || ObjectLayer(g_Players[0].m_Def.m_nZ) == z)) PlayerDeath(target, bFrozen);
    for (cItem& item : g_Items) {
      if (!item.m_bOnScreen || (bLayers && item.Layer() != z)) continue;
      item.CalcScreenRect();
      item.Draw(target, !bFrozen);
    }
    // A character whose DrawChara returns true is erased in the loop. EraseChara's returned
    // iterator continues the walk.
    for (auto it = g_Charas.begin(); it != g_Charas.end();) {
      if (it->m_bRemoved) {
        ++it;
        continue;
      }
      if ((!bLayers || ObjectLayer(it->m_Def.m_nZ) == z) && DrawChara(target, *it, bFrozen)) {
        it = EraseChara(g_Charas, it);
        continue;
      }
      ++it;
    }
    DrawShots(target, z, bFrozen);
  }
}

void cStageScene::DrawBottomText(DDSURFACEDATA* target) {
  // Test play takes precedence over the editor text; with neither, or a missing text, nothing is
  // drawn.
  const int nText = g_bTestPlay ? TEXT_TEST_PLAY : g_bFromEditor.load() ? TEXT_FROM_EDITOR : -1;
  if (nText < 0 || nText >= g_System.m_Texts.Size()) return;
  const std::string& text = g_System.m_Texts[nText];
  // Centres the line by assuming 16 pixels per character: 8 times the count is half its width.
  g_Fonts[FONT_TEXT].Draw(target, VIEW_WIDTH / 2 - 8 * CountChars(text), 456, text, 0);
}

void cStageScene::Draw(unsigned nFlags) {
  const int bFrozen = (nFlags & STAGE_DRAW_FROZEN) ? 1 : 0;
  DDSURFACEDATA* target = &BackBuffer;
  // The virtual back buffer is switched on whenever a screen effect is running.
  if (m_ScreenEffect.m_nIndex != 0) DDSetVirBackBuffer(true);
  ScrollBackgrounds();
  DrawBackgrounds(target, 0);
  // A pause outside play with front pause layers set draws only both background passes and the
  // screen colour, with no blocks or objects.
  if (!(nFlags & STAGE_DRAW_PLAYING) && m_nPhase == STAGE_PHASE_PAUSE && g_System.m_bPauseFrontLayers) {
    DrawBackgrounds(target, 1);
    ApplyScreenColor(bFrozen);
    return;
  }
  DrawPictures(target, 0, bFrozen);
  DrawBlocks(target, 0);
  DrawObjects(target, bFrozen);
  DrawBackgrounds(target, 1);
  DrawBlocks(target, 1);
  if (!g_Players.empty()) g_Players[0].DrawSight(target);
  DrawPictures(target, 1, bFrozen);
  DrawEffects(target, bFrozen);
  DrawPopups(target, bFrozen);
  RunScreenEffect(bFrozen);
  DrawHud(target);
  DrawTimeLimit(target, (nFlags & STAGE_DRAW_TIME_WARNING) ? 1 : 0);
  if (nFlags & STAGE_DRAW_BOTTOM_TEXT) DrawBottomText(target);
  CycleMenuColors(g_System.m_bPaletteCycle);
  ApplyScreenColor(bFrozen);
  // The dead player's ending is over: the outcome of the death may rebuild the stage, so
  // it waits until the frame is drawn.
  if (m_bPlayerDeathEnded) {
    // The flag is cleared before the call, so the outcome runs once even if it rebuilds the stage.
    m_bPlayerDeathEnded = 0;
    DeathOutcome();
  }
}
