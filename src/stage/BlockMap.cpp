/*
 * Holds the stage's grid of block cells and resolves actors' collisions against it. Each cell
 * stores an index: non-negative values point into a deduplicated list of placed blocks filled by
 * Place, values of -2 and below point into a deque of blocks put or made private while playing,
 * and anything else reads as an empty block that stops nothing. BuildBlockMap sizes and fills the
 * grid from the stage data. The probe functions then pick the strongest block along an actor's
 * edges, push the actor out of walls, land it, or report death by returning 2. Every hit kind is
 * read through GetHitKind, which applies pass groups and appearance conditions.
 */
#include "stage/BlockMap.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <unordered_map>
#include <vector>

#include "base/AppGlobals.h"
#include "base/Failure.h"
#include "base/Log.h"
#include "base/Screen.h"
#include "gamedata/EditLabels.h"
#include "gamedata/Stage.h"
#include "gfx/BmpTable.h"
#include "stage/Actor.h"
#include "stage/ActorPhysics.h"
#include "stage/Chara.h"
#include "stage/FlowHooks.h"
#include "stage/ImageRef.h"
#include "stage/ObjectGeometry.h"
#include "stage/Player.h"
#include "stage/StageScene.h"
#include "stage/TestHooks.h"

// The single map that every cell lookup in this code goes through, including the cMapBlock
// members.
cBlockMap g_BlockMap;

namespace {

// A shared zero-hit block returned for index -1 and for any index outside both lists, so a lookup
// always has a block to return.
const cEdBlock& NoBlock() {
  static const cEdBlock s_empty = [] {
    cEdBlock b;
    b.m_nHit = 0;
    return b;
  }();
  return s_empty;
}

// A few members that tell most blocks apart; equal blocks hash equal.
std::size_t SketchHash(const cEdBlock& b) {
  // Each member is cast to an unsigned width first so signed values do not sign-extend, then
  // folded in with an xor-and-multiply step; different blocks may still collide, which Place
  // settles with SameButPlace.
  std::uint64_t h = 0;
  for (std::uint64_t v :
       {std::uint64_t(std::uint16_t(b.m_nImage)), std::uint64_t(std::uint8_t(b.m_nImageSheet)),
        std::uint64_t(std::uint16_t(b.m_nImageSub)), std::uint64_t(b.m_nHit), std::uint64_t(b.m_nLayer),
        std::uint64_t(b.m_nEffect), std::uint64_t(std::uint32_t(b.m_nEffectValue)), std::uint64_t(b.m_strText.size()),
        std::uint64_t(b.m_Conditions.size())})
    h = (h ^ v) * 0x100000001b3ULL;
  return static_cast<std::size_t>(h);
}

// Hit kinds compare as signed bytes; every kind beats this.
constexpr int BELOW_EVERY_KIND = std::numeric_limits<std::int8_t>::min() - 1;

// Reads the stored byte as signed, so a kind of 0xFF ranks as -1, below an empty cell's 0.
int SignedKind(std::uint8_t nKind) { return static_cast<std::int8_t>(nKind); }

// The cell of the strongest block under a row of probes, for a side: a higher kind wins;
// of equal kinds the probe nearer the middle, and of equally near ones the first.
struct cStrongestProbe {
  // Passed to GetHitKind, so blocks of the actor's own pass group read as kind 0.
  int nSide;
  // Starts below every kind so the first probe always wins; with no probes the result stays cell
  // 0.
  int nBest = BELOW_EVERY_KIND;
  int nBestCell = 0;
  int nBestDistance = 0;
  void Probe(int nCell, int nDistance = 0) {
    const int nKind = SignedKind(g_BlockMap[nCell].GetHitKind(nSide));
    // The strict less-than on distance keeps the earlier of two equally strong, equally near
    // probes.
    if (nKind > nBest || (nKind == nBest && nDistance < nBestDistance)) {
      nBest = nKind;
      nBestCell = nCell;
      nBestDistance = nDistance;
    }
  }
};

bool IsHero(const cActor& a) { return IsPlayerObject(a); }
bool PassesThroughBlocks(const cActor& a) { return a.m_bFlying && a.m_nBlockContact == 0; }
bool DiesOnBlocks(const cActor& a) { return a.m_bFlying && a.m_nBlockContact == 2; }
bool CollidesInFlight(const cActor& a) { return a.m_bFlying && a.m_nBlockContact == 1; }
// m_nScale read as a signed byte; the probe counts are derived from it.
int Scale(const cActor& a) { return static_cast<std::int8_t>(a.m_Def.m_nScale); }

// A wall stops the actor: kind 1, or kind 2 for a computer-controlled actor.
bool Stops(const cActor& a, int nKind) { return nKind == 1 || (nKind == 2 && !IsHero(a)); }

// The triggers fire in the order listed.
void FireTriggers(cActor& a, std::initializer_list<int> triggers) {
  for (int nTrigger : triggers) flowhook::FireTrigger(a, nTrigger);
}

}  // namespace

// Resolves the stored index through the map, so an index of -1 or one past either list reads as
// the empty block.
const cEdBlock& cMapBlock::Block() const { return g_BlockMap.BlockOf(m_nBlock); }

// Shares one stored copy per source block, matched by address, and clears the appeared flag so
// latching conditions are checked again for the new block.
void cMapBlock::Put(const cEdBlock& block) {
  m_nBlock = g_BlockMap.KeepPut(block);
  m_bAppeared = 0;
}

void cBlockMap::clear() {
  // Swapping with empty containers gives their memory back, where clearing would keep the
  // capacity.
  cVector<cMapBlock>().swap(m_Cells);
  cVector<cEdBlock>().swap(m_Placed);
  std::deque<cEdBlock>().swap(m_Put);
  std::vector<const cEdBlock*>().swap(m_PutSources);
}

void cBlockMap::Reset(std::size_t nCells) {
  clear();
  m_Cells.assign(nCells, cMapBlock());  // no block: it stops nothing
}

// Points each block's cell at a stored copy, keeping each distinct block only once. cellOf gives
// the cell, and a negative or too-large cell drops the block. A later block in the same cell
// replaces the earlier one and clears the cell's appeared flag. A match is looked for first in the
// previous block's copy, then among copies with the same sketch hash.
void cBlockMap::Place(const cVector<cEdBlock>& blocks, const std::function<int(const cEdBlock&)>& cellOf) {
  // Sketch hash to index in m_Placed; a multimap because unequal blocks can share a hash.
  std::unordered_multimap<std::size_t, std::int32_t> copies;
  std::int32_t nLast = -1;
  for (const cEdBlock& block : blocks) {
    const int nCell = cellOf(block);
    if (nCell < 0 || nCell >= m_Cells.Size()) continue;
    std::int32_t nCopy = -1;
    if (nLast >= 0 && m_Placed[nLast].SameButPlace(block)) {
      nCopy = nLast;  // rows of one block are common
    } else {
      const std::size_t nHash = SketchHash(block);
      for (auto [it, last] = copies.equal_range(nHash); it != last && nCopy < 0; ++it)
        if (m_Placed[it->second].SameButPlace(block)) nCopy = it->second;
      if (nCopy < 0) {
        nCopy = m_Placed.Size();
        cEdBlock& copy = m_Placed.emplace_back(block);
        // Stored copies carry no position; the cell that refers to them says where they are.
        copy.m_nX = copy.m_nY = 0;
        copies.emplace(nHash, nCopy);
      }
    }
    nLast = nCopy;
    cMapBlock& cell = m_Cells[nCell];
    cell.m_nBlock = nCopy;
    cell.m_bAppeared = 0;
  }
}

// Decodes a put index from a cell's block value: -2 is put entry 0 and -5 is entry 3, while -1,
// non-negative values and indices past the end give -1. The 64-bit arithmetic keeps -2 - nBlock
// from overflowing for large positive values.
int cBlockMap::PutIndex(std::int32_t nBlock) const {
  const std::int64_t nPut = -2 - static_cast<std::int64_t>(nBlock);
  return nPut >= 0 && nPut < static_cast<std::int64_t>(m_Put.size()) ? static_cast<int>(nPut) : -1;
}

const cEdBlock& cBlockMap::BlockOf(std::int32_t nBlock) const {
  if (nBlock >= 0) return nBlock < m_Placed.Size() ? m_Placed[nBlock] : NoBlock();
  const int nPut = PutIndex(nBlock);
  return nPut >= 0 ? m_Put[static_cast<std::size_t>(nPut)] : NoBlock();
}

// Adds a copy only the first time a source address is seen and returns the encoded index either
// way; the third distinct source gets entry 2 and returns -4. Because m_Put is a deque, push_back
// leaves earlier entries, and references to them, in place.
std::int32_t cBlockMap::KeepPut(const cEdBlock& block) {
  const auto it = std::find(m_PutSources.begin(), m_PutSources.end(), &block);
  const auto nPut = static_cast<std::int32_t>(it - m_PutSources.begin());
  if (it == m_PutSources.end()) {
    m_Put.push_back(block);
    m_PutSources.push_back(&block);
  }
  return -2 - nPut;
}

// Gives the cell a block of its own that can be edited without touching any other cell. A put
// entry with a null source is already private and is returned as is; otherwise the current block,
// placed or shared, is copied into a new private entry. A null source never equals the address
// KeepPut searches for, so private entries are never handed out again.
cEdBlock& cBlockMap::OwnBlock(int nCell) {
  cMapBlock& cell = m_Cells[nCell];
  const int nPut = PutIndex(cell.m_nBlock);
  if (nPut >= 0 && !m_PutSources[static_cast<std::size_t>(nPut)]) return m_Put[static_cast<std::size_t>(nPut)];
  m_Put.push_back(cell.Block());
  m_PutSources.push_back(nullptr);
  cell.m_nBlock = -2 - static_cast<std::int32_t>(m_Put.size() - 1);
  return m_Put.back();
}

// Lets tests reach OwnBlock directly.
cEdBlock& OwnBlockForTests(cBlockMap& map, int nCell) { return map.OwnBlock(nCell); }

// Estimates memory held: container capacities times their element sizes, plus each stored record
// with the heap capacity of its text, inherit and condition lists; unused m_Placed slots count as
// bare records.
std::size_t cBlockMap::Bytes() const {
  auto RecordBytes = [](const cEdBlock& b) {
    return sizeof(cEdBlock) + b.m_strText.capacity() + b.m_Inherit.capacity() +
           b.m_Conditions.capacity() * sizeof(cEdCondition);
  };
  std::size_t n = m_Cells.capacity() * sizeof(cMapBlock) + m_PutSources.capacity() * sizeof(const cEdBlock*);
  for (const cEdBlock& b : m_Placed) n += RecordBytes(b);
  n += (m_Placed.capacity() - m_Placed.size()) * sizeof(cEdBlock);
  for (const cEdBlock& b : m_Put) n += RecordBytes(b);
  return n;
}

// A result of 0 means the block stops nothing; an unmet condition or a matching pass group both
// give 0. It is not const because checking conditions can latch the cell's appeared flag.
std::uint8_t cMapBlock::GetHitKind(int nSide) {
  const cEdBlock& b = Block();
  if (!b.m_Conditions.empty() && !cStageScene::CheckBlockConditions(*this)) return 0;
  if (b.m_nPassGroup == nSide) return 0;
  return b.m_nHit;
}

void cMapBlock::DrawCell(DDSURFACEDATA* lpSD, int x, int y) const { DrawBlockCell(Block(), lpSD, x, y); }

// Draws the block's image when its sheet resolves. If the mark is shown, it then draws the mark
// from the mark sheet, laid out 15 to a column: mark 17 is taken from column 1, row 2.
void DrawBlockCell(const cEdBlock& b, DDSURFACEDATA* lpSD, int x, int y) {
  cImageRef ref;
  ref.Set(IMAGE_CALLER_OTHER, b.m_nImageSheet, b.m_nImage, b.m_nImageSub, nullptr, 0);
  if (ref.m_pSheet) DDBlt(lpSD, x, y, BLOCK_SIZE, BLOCK_SIZE, ref.m_pSheet, ref.m_nSrcX, ref.m_nSrcY, 1);
  if (b.m_nMarkShow == 1)
    DDBlt(lpSD, x, y, BLOCK_SIZE, BLOCK_SIZE, &g_SurfaceData[BMP_MARK], b.m_nMark / 15 * BLOCK_SIZE,
          b.m_nMark % 15 * BLOCK_SIZE, 1);
}

// True when any of the four corner cells of the object's cell rectangle has a nonzero kind for its
// side, including kinds that would not stop it.
bool cGameObject::TouchesSolidBlock() const {
  const cStageScene& scene = TheStage();
  const int corners[4][2] = {{m_nCellLeft, m_nCellTop},
                             {m_nCellLeft, m_nCellBottom},
                             {m_nCellRight, m_nCellTop},
                             {m_nCellRight, m_nCellBottom}};
  for (const auto& c : corners) {
    if (g_BlockMap[scene.CellIndex(c[0], c[1])].GetHitKind(m_nSide) != 0) return true;
  }
  return false;
}

// Sizes the grid as the scroll stride times the stage height plus 20 rows, and places each block
// 10 cells right and 10 cells down from its stage position, leaving bands of empty cells around
// the stage. On an oversized grid or a failed allocation, it empties the map, shows an error box,
// posts a failure close and returns false.
bool cStageScene::BuildBlockMap(const cEdStage& stage) {
  const std::int64_t nRows = static_cast<std::int64_t>(stage.m_nHeight) + 20;
  // The product is worked out in 64 bits, so a huge height or stride cannot wrap before the limit
  // check.
  const std::int64_t nCells = static_cast<std::int64_t>(m_ScrollX.m_nStride) * nRows;
  if (nRows <= 0 || m_ScrollX.m_nStride <= 0 || nCells > MAX_BLOCK_MAP_CELLS) {
    g_BlockMap.clear();
    // The message names the stage file, the cell count and the limit.
    ErrorBoxPrintf("ステージファイル %s のブロックマップ (%lld マス) が上限の %d マスを超えています！",
                   stage.m_strPath.c_str(), static_cast<long long>(nCells), MAX_BLOCK_MAP_CELLS);
    PostFailureClose();
    return false;
  }
  try {
    g_BlockMap.Reset(static_cast<std::size_t>(nCells));
    g_BlockMap.Place(stage.m_Blocks, [&](const cEdBlock& block) {
      // A placement outside the stage (a damaged or hostile file) is left out.
      if (block.m_nX < 0 || block.m_nX >= stage.m_nWidth || block.m_nY < 0 || block.m_nY >= stage.m_nHeight) return -1;
      return CellIndex(block.m_nX + 10, block.m_nY + 10);
    });
  } catch (const std::bad_alloc&) {
    // Emptying the map drops a partly built grid before the error is reported.
    g_BlockMap.clear();
    ErrorBox("メモリ不足により、ステージの初期設定に失敗しました！");
    PostFailureClose();
    return false;
  }
  return true;
}

// True when the block has no conditions, when its conditions latch and the cell has already
// appeared, or when the conditions hold for the first player. Meeting them marks the cell as
// appeared, which the latching check then honours.
bool cStageScene::CheckBlockConditions(cMapBlock& cell) {
  const cEdBlock& b = cell.Block();
  if (b.m_Conditions.empty()) return true;
  if (b.m_bLatchConditions && cell.m_bAppeared) return true;
  if (!flowhook::ConditionsHold(b.m_Conditions, b.m_nConditionRule, g_Players[0])) return false;
  cell.m_bAppeared = 1;
  return true;
}

// Probes the corners in the order top-left, top-right, bottom-left, bottom-right, all at distance
// 0, so of equally strong cells the earliest in that order wins.
int cStageScene::StrongestBlockAt(int nLeft, int nTop, int nRight, int nBottom, int nSide) {
  const int corners[4][2] = {{nLeft, nTop}, {nRight, nTop}, {nLeft, nBottom}, {nRight, nBottom}};
  cStrongestProbe best{nSide};
  for (const auto& c : corners) best.Probe(CellIndex(c[0], c[1]));
  return best.nBestCell;
}

// Samples scale plus one points along a vertical edge (x1 == x2) or a horizontal edge (y1 == y2),
// stepping by the base hit height or width less one, and returns the strongest cell. Any other
// edge, or a scale below 0, gives cell 0. For example, scale 1 probes at y1 and at y1 plus the
// base height minus 1.
int cStageScene::StrongestBlockOnEdge(cActor& actor, int x1, int y1, int x2, int y2) {
  const int n = Scale(actor) + 1;
  if (n <= 0) return 0;
  cStrongestProbe best{actor.m_nSide};
  if (x1 == x2) {
    // The topmost of equal cells is kept.
    for (int k = 0; k < n; ++k)
      best.Probe(CellIndex(x1 >> BLOCK_SHIFT, (y1 + k * (actor.m_nBaseHitH - 1)) >> BLOCK_SHIFT));
    return best.nBestCell;
  }
  if (y1 == y2) {
    // Equal cells go to the probe nearest the middle of the edge.
    const int nMiddle = (x1 + x2) >> 1;
    for (int k = 0; k < n; ++k) {
      const int x = x1 + k * (actor.m_nBaseHitW - 1);
      best.Probe(CellIndex(x >> BLOCK_SHIFT, y1 >> BLOCK_SHIFT), std::abs(x - nMiddle));
    }
    return best.nBestCell;
  }
  return 0;
}

// Probes the row under the actor's bottom from its left edge to its right edge, with the last
// probe set to the right edge itself so a rounded-down step does not stop short. Scale 2 gives 3
// probes, at left, left + hitW/2 and right. A floor of 2 probes keeps the step's divisor nonzero.
int cStageScene::StrongestBlockUnderCentre(cActor& actor) {
  const int s = Scale(actor);
  // An odd number of probes, so that one stands at the middle.
  const int nCount = std::max((s & 1) ? s + 2 : s + 1, 2);
  const int nStep = actor.m_nHitW / (nCount - 1);
  const int nLeft = Trunc(actor.m_dX);
  const int nRight = Trunc(actor.m_dRight);
  const int nRow = Trunc(actor.m_dBottom) >> BLOCK_SHIFT;
  const int nMiddle = (nLeft + nRight) >> 1;
  cStrongestProbe best{actor.m_nSide};
  for (int k = 0; k < nCount; ++k) {
    const int x = k == nCount - 1 ? nRight : nLeft + k * nStep;
    best.Probe(CellIndex(x >> BLOCK_SHIFT, nRow), std::abs(x - nMiddle));
  }
  return best.nBestCell;
}

namespace {

// A wall on the left or right edge: pushed out to the cell boundary, the inertial
// horizontal motion stopped, and the wall triggers fired.
int ProbeSide(cStageScene& scene, cActor& a, bool bLeft) {
  if (PassesThroughBlocks(a)) return 0;
  const int nEdge = Trunc(bLeft ? a.m_dX : a.m_dRight);
  const int nCell = scene.StrongestBlockOnEdge(a, nEdge, Trunc(a.m_dY), nEdge, Trunc(a.m_dBottom));
  const int nKind = g_BlockMap[nCell].GetHitKind(a.m_nSide);
  if (Stops(a, nKind)) {
    // A flier that dies on blocks returns 2 before any push.
    if (DiesOnBlocks(a)) return 2;
    if (bLeft) {
      a.m_bContactLeft = 1;
      // Moves the left edge to the start of the next cell: with 32-pixel blocks, a left edge at 70
      // sits 6 into its cell and moves by 26 to 96.
      a.m_dX += BLOCK_SIZE - (Trunc(a.m_dX) & (BLOCK_SIZE - 1));
    } else {
      a.m_bContactRight = 1;
      // Moves the right edge to the last pixel of the cell before: with 32-pixel blocks, a right
      // edge at 100 moves by 5 to 95.
      a.m_dX -= (Trunc(a.m_dRight) & (BLOCK_SIZE - 1)) + 1;
    }
    a.m_dPushX = 0.0;
    a.SyncX();
    a.m_nLastBlockSide = bLeft ? 0 : 1;
    FireTriggers(a, {TRIGGER_BLOCK, TRIGGER_BLOCK_SIDES, bLeft ? TRIGGER_BLOCK_LEFT : TRIGGER_BLOCK_RIGHT});
    return 0;
  }
  return nKind == 2 ? 2 : 0;  // deadly to the hero
}

// The bottom edge. The recheck after the block characters leaves the air counter alone
// and keeps the stood-on block when there is no floor.
int ProbeBottom(cStageScene& scene, cActor& a, bool bRecheck) {
  if (PassesThroughBlocks(a)) return 0;
  const int y = Trunc(a.m_dBottom);
  const int nCell = scene.StrongestBlockOnEdge(a, Trunc(a.m_dX), y, Trunc(a.m_dRight), y);
  const int nKind = g_BlockMap[nCell].GetHitKind(a.m_nSide);
  // On a recheck, an empty floor returns before the foot block or the air counter is touched.
  if (bRecheck && nKind == BLOCK_HIT_NONE) return 0;
  // Set before the switch, so kinds handled by the default case keep this cell as the foot block.
  a.m_pFootBlock = &g_BlockMap[nCell];
  switch (nKind) {
    case BLOCK_HIT_NONE:
      a.m_pFootBlock = nullptr;
      ++a.m_nAirSteps;
      // The actor only turns airborne once the air counter reaches g_AirSteps.
      if (a.m_nAirSteps >= g_AirSteps) {
        // The player riding a block character keeps its footing.
        if (!IsHero(a)) {
          a.m_bAirborne = 1;
        } else if (!a.m_bOnBlockChara) {
          a.m_bJumpRising = 1;
          a.m_bAirborne = 1;
        }
      }
      return 0;
    case BLOCK_HIT_SOLID:
      if (DiesOnBlocks(a)) return 2;
      // The hero's foot block becomes the strongest one under its centre rather than the cell
      // chosen along the edge.
      if (IsHero(a)) a.m_pFootBlock = &g_BlockMap[scene.StrongestBlockUnderCentre(a)];
      a.m_pLastFootBlock = a.m_pFootBlock;
      a.Land();
      return 0;
    case BLOCK_HIT_DEADLY_TO_HERO:
      // Only the recheck moves the hero's foot block to the centre probe here; the first pass
      // keeps the edge cell.
      if (bRecheck && IsHero(a)) a.m_pFootBlock = &g_BlockMap[scene.StrongestBlockUnderCentre(a)];
      a.m_pLastFootBlock = a.m_pFootBlock;
      // The hero, or a flier that dies on blocks, reports death; any other actor lands on this
      // kind like solid ground.
      if (IsHero(a) || DiesOnBlocks(a)) return 2;
      a.Land();
      return 0;
    default: return 0;
  }
}

}  // namespace

int cStageScene::ProbeLeft(cActor& actor) { return ProbeSide(*this, actor, true); }
int cStageScene::ProbeRight(cActor& actor) { return ProbeSide(*this, actor, false); }
int cStageScene::ProbeFloor(cActor& actor) { return ProbeBottom(*this, actor, false); }

// Follows the same rules as a side wall, but a stopped actor goes through HitCeiling instead of
// being pushed, and a kind 2 that does not stop the hero returns 2.
int cStageScene::ProbeCeiling(cActor& actor) {
  if (PassesThroughBlocks(actor)) return 0;
  const int y = Trunc(actor.m_dY);
  const int nCell = StrongestBlockOnEdge(actor, Trunc(actor.m_dX), y, Trunc(actor.m_dRight), y);
  const int nKind = g_BlockMap[nCell].GetHitKind(actor.m_nSide);
  if (Stops(actor, nKind)) {
    if (DiesOnBlocks(actor)) return 2;
    actor.HitCeiling();
    return 0;
  }
  return nKind == 2 ? 2 : 0;
}

// Returns 2 as soon as the first side probed reports death, and the other side is then not probed.
int cStageScene::ResolveBlocksX(cActor& actor) {
  if (PassesThroughBlocks(actor)) return 0;
  // The side the actor moves toward first; a standing actor counts as moving left.
  const bool bRightFirst = CollidesInFlight(actor) || actor.m_dStepX > 0;
  const int r = bRightFirst ? ProbeRight(actor) : ProbeLeft(actor);
  if (r == 2) return 2;
  return bRightFirst ? ProbeLeft(actor) : ProbeRight(actor);
}

// Both sides are always probed, so both pushes happen even when the first probe reports death.
int cStageScene::RecheckBlocksX(cActor& actor) {
  if (PassesThroughBlocks(actor)) return 0;
  const int r1 = ProbeRight(actor);
  const int r2 = ProbeLeft(actor);
  return r1 == 2 || r2 == 2 ? 2 : 0;
}

// The foot block is cleared first, so if the ceiling reports death and the floor is skipped, the
// actor is left with no foot block.
int cStageScene::ResolveBlocksY(cActor& actor) {
  if (PassesThroughBlocks(actor)) return 0;
  actor.m_pFootBlock = nullptr;
  // A falling actor meets the floor first; a rising or resting one the ceiling.
  const bool bFloorFirst = CollidesInFlight(actor) || actor.m_dVelY > 0;
  const int r = bFloorFirst ? ProbeFloor(actor) : ProbeCeiling(actor);
  if (r == 2) return 2;
  return bFloorFirst ? ProbeCeiling(actor) : ProbeFloor(actor);
}

// Uses the recheck form of the floor probe, which ignores an empty floor, and always runs the
// ceiling probe too.
int cStageScene::RecheckBlocksY(cActor& actor) {
  if (PassesThroughBlocks(actor)) return 0;
  const int r1 = ProbeBottom(*this, actor, true);
  const int r2 = ProbeCeiling(actor);
  return r1 == 2 || r2 == 2 ? 2 : 0;
}

// Blocked when the strongest corner cell has any nonzero kind for the actor's side, or when the
// actor overlaps a solid block character.
bool cStageScene::IsBlocked(cActor& actor) {
  if (PassesThroughBlocks(actor)) return false;
  const int nCell =
      StrongestBlockAt(actor.m_nCellLeft, actor.m_nCellTop, actor.m_nCellRight, actor.m_nCellBottom, actor.m_nSide);
  if (g_BlockMap[nCell].GetHitKind(actor.m_nSide) != 0) return true;
  return OverlapsSolidChara(actor);
}

// Acts only with automatic horizontal scrolling or a flying player. A hit box past the left of the
// view snaps to the scroll position, and one past the right snaps back so that it ends just inside
// the view's right edge.
void cStageScene::ClampToScreenX(cPlayer& player) {
  if (!m_ScrollX.m_bAuto && !player.m_bFlying) return;
  player.CalcScreenRect();
  const SCREENRECT& r = player.m_ScreenRect;
  if (r.left + player.m_nHitOffX < 0) {
    player.m_bContactLeft = 1;
    player.m_dX = m_ScrollX.m_dPos;
    player.SyncX();
  } else if (r.right - player.m_nHitOffX + 1 >= VIEW_WIDTH) {
    player.m_bContactRight = 1;
    player.m_dX = m_ScrollX.m_dPos + VIEW_WIDTH - player.m_nHitW - 1;
    player.SyncX();
  }
}

// Applies the same clamp vertically; only the bottom case can return 2, and only for a player that
// is not flying.
int cStageScene::ClampToScreenY(cPlayer& player) {
  if (!m_ScrollY.m_bAuto && !player.m_bFlying) return 0;
  player.CalcScreenRect();
  const SCREENRECT& r = player.m_ScreenRect;
  if (r.top + player.m_nHitOffY < 0) {
    player.m_bContactUp = 1;
    player.m_dY = m_ScrollY.m_dPos;
    player.SyncY();
    return 0;
  }
  if (r.bottom - player.m_nHitOffY + 1 >= VIEW_HEIGHT) {
    player.m_bContactDown = 1;
    player.m_dY = m_ScrollY.m_dPos + VIEW_HEIGHT - player.m_nHitH - 1;
    player.SyncY();
    return player.m_bFlying ? 0 : 2;  // a walking player pushed out of the bottom of the view
  }
  return 0;
}
