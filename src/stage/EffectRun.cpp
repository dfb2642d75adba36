/*
 * Creates, animates and draws one-shot sprite effects taken from the database's effect records. An
 * effect is either placed at an explicit spot or centred on the overlap of a hit box and an attack
 * box, jittered, and sized by the scale. SetUp gives it one animation sequence from the effect's
 * frame table. Each frame, DrawEffects draws every effect in m_Effects and erases those whose Draw
 * returns 1. The animation runs on while frozen only for halting effects.
 */
#include "stage/EffectRun.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/Random.h"
#include "gamedata/ClampedMath.h"
#include "gamedata/Database.h"
#include "stage/RunTimeTables.h"
#include "gfx/DDBlt.h"
#include "stage/StageScene.h"

namespace {

// The effect's record through the checked subscript; null when the database is empty.
const cEdEffect* EffectRecord(int nIndex) {
  cVector<cEdEffect>& list = g_Database.m_Effects;
  if (list.empty()) {
    ReportBadVectorIndex("err V[%d] ( %d , %d )", nIndex, 0, static_cast<int>(sizeof(cEdEffect)));
    return nullptr;
  }
  return &list[nIndex];
}

// The first of the effect's two surfaces; null when its bitmap is not loaded.
DDSURFACEDATA* EffectSurface(int nIndex) {
  cStageScene* pScene = g_StageScene.load(std::memory_order_relaxed);
  if (!pScene || nIndex < 1) return nullptr;
  // Surfaces come in pairs per effect, with effects numbered from 1, so effect 3's first surface
  // is at index 4. Index 0 and numbers past the loaded surfaces give null.
  const int n = 2 * (nIndex - 1);
  if (n >= pScene->m_EffectSurfaces.Size()) return nullptr;
  return &pScene->m_EffectSurfaces[n];
}

}  // namespace

cEffect::cEffect(int nIndex, double x, double y, int w, int h, int bHalting)
    : m_nIndex(static_cast<std::int16_t>(nIndex)), m_dX(x), m_dY(y), m_nWidth(w), m_nHeight(h), m_bHalting(bHalting) {
  const cEdEffect* pRecord = EffectRecord(nIndex);
  // The effect is stretched when its width differs from the record's cell width. Draw then scales
  // the record's cell to that width.
  m_bStretched = pRecord && w != pRecord->m_nCellWidth ? 1 : 0;
  SetUp(nIndex);
}

cEffect::cEffect(int nIndex, const cBox& a, const cBox& b, int nScale) : m_nIndex(static_cast<std::int16_t>(nIndex)) {
  const cEdEffect* pRecord = EffectRecord(nIndex);
  const int nCellW = pRecord ? pRecord->m_nCellWidth : 0;
  const int nCellH = pRecord ? pRecord->m_nCellHeight : 0;
  // Scales run from 1 up; a smaller one from damaged data counts as 1.
  const int m = pRecord && pRecord->m_bScaled ? std::max(nScale, 1) : 1;
  m_bStretched = m > 1 ? 1 : 0;
  m_nWidth = ClampTo<int>(static_cast<std::int64_t>(nCellW) * m);
  m_nHeight = ClampTo<int>(static_cast<std::int64_t>(nCellH) * m);
  cBox o;
  // When the boxes do not overlap, o stays default-built and the effect is centred on it instead.
  if (a.Overlaps(b)) {
    o = cBox{std::max(a.m_dLeft, b.m_dLeft), std::max(a.m_dTop, b.m_dTop), std::min(a.m_dRight, b.m_dRight),
             std::min(a.m_dBottom, b.m_dBottom)};
  }
  // The overlap is centred with inclusive edges. Left 20 and right 29 give a width of 10 and a
  // half of 5, so a 16-wide effect starts at 20 + 5 - 8 = 17.
  m_dX = o.m_dLeft + (static_cast<int>(o.m_dRight - o.m_dLeft + 1) >> 1) - (m_nWidth >> 1);
  m_dY = o.m_dTop + (static_cast<int>(o.m_dBottom - o.m_dTop + 1) >> 1) - (m_nHeight >> 1);
  // For a non-negative Rand, each axis is moved by up to 4m pixels either way.
  m_dX += Rand() % (8 * m + 1) - 4 * m;
  m_dY += Rand() % (8 * m + 1) - 4 * m;
  SetUp(nIndex);
}

void cEffect::SetUp(int nIndex) {
  m_Anime.m_Sequences.resize(1);
  if (g_EffectFrameTables.empty()) {
    ReportBadVectorIndex("err V[%d] ( %d , %d )", nIndex, 0, static_cast<int>(sizeof(cVector<ANIMESTEP>)));
    m_Anime.m_Sequences[0].clear();
  } else {
    m_Anime.m_Sequences[0] = g_EffectFrameTables[nIndex];
  }
  m_Anime.Start(0, 1);
}

int cEffect::Draw(DDSURFACEDATA* target, int bFrozen) {
  const cEdEffect* pRecord = EffectRecord(m_nIndex);
  // 1 asks DrawEffects to remove the effect: its record is missing, it has no frames, or its
  // animation gives a pattern below 0. A missing surface or target returns 0, which keeps the
  // effect without drawing it.
  if (!pRecord || pRecord->m_Frames.empty()) return 1;
  const int nPattern = !bFrozen || m_bHalting ? m_Anime.Tick() : m_Anime.GetPattern();
  if (nPattern < 0) return 1;
  const cStageScene& scene = TheStage();
  const int x = static_cast<int>(m_dX - scene.m_ScrollX.m_dPos);
  const int y = static_cast<int>(m_dY - scene.m_ScrollY.m_dPos);
  DDSURFACEDATA* surface = EffectSurface(m_nIndex);
  if (!surface || !target) return 0;
  // Cell n of the strip lies at n cell widths. Worked out wide: with a damaged cell size
  // a place no int holds lies far past the strip, and nothing is drawn.
  const std::int64_t nCellX = static_cast<std::int64_t>(nPattern) * (m_bStretched ? pRecord->m_nCellWidth : m_nWidth);
  if (nCellX < std::numeric_limits<int>::min() || nCellX > std::numeric_limits<int>::max()) return 0;
  const int sx = static_cast<int>(nCellX);
  if (m_bStretched) {
    DDStretchBlt(target, x, y, m_nWidth, m_nHeight, surface, sx, 0, pRecord->m_nCellWidth, pRecord->m_nCellHeight, 1);
  } else {
    DDBlt(target, x, y, m_nWidth, m_nHeight, surface, sx, 0, 1);
  }
  return 0;
}

void cStageScene::DrawEffects(DDSURFACEDATA* target, int bFrozen) {
  for (auto it = m_Effects.begin(); it != m_Effects.end();) {
    if (it->Draw(target, bFrozen) == 1) {
      it = m_Effects.erase(it);
    } else {
      ++it;
    }
  }
}

void cStageScene::AddHitEffect(int nIndex, const cBox& hitBox, const cBox& attackBox, int nScale) {
  m_Effects.emplace_back(nIndex, hitBox, attackBox, nScale);
}
