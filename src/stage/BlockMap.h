// The block map of a running stage: one cell of 32 x 32 pixels per block, with a margin
// of 10 cells around the stage on every side, rows a power of two apart (the horizontal
// scroll axis's stride). A cell names its block by index into the records the map holds
// and keeps its own appearance latch; every other cell is empty (hit kind 0). The map owns
// every record its cells name, copied when it is built or when a block is put in play, so
// that it reads the same blocks until it is built again, whatever happens to the stage's
// lists meanwhile (the next part is loaded while the finished one fades out). Cells stay
// small and equal records share one copy, so that the largest stage's map is a few
// megabytes, not a copy of every record per cell.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "base/Vector.h"
#include "gamedata/Block.h"

struct DDSURFACEDATA;

class cMapBlock {
 public:
  static constexpr std::int32_t NO_BLOCK = -1;

  std::int32_t m_nBlock = NO_BLOCK;  // >= 0 a placed block; below -1 a block put in play
  std::uint8_t m_bAppeared = 0;      // the appearance conditions have held once

  // The cell's block, a record of g_BlockMap; the empty block (hit kind 0, no image) when
  // there is none.
  const cEdBlock& Block() const;
  const cEdBlock* operator->() const { return &Block(); }
  bool Empty() const { return m_nBlock == NO_BLOCK; }
  // Puts the block into the cell, its appearance not yet latched. The map keeps one copy
  // per record put until it is built again, so the record must not change meanwhile (a
  // palette's record does not while a stage runs).
  void Put(const cEdBlock& block);

  // How solid the cell is for an object of that side: 0 while its appearance conditions
  // fail or when the side passes through it, else its hit kind (0 passable, 1 solid, 2
  // solid for characters and deadly for the player).
  std::uint8_t GetHitKind(int nSide);
  // The block's picture as a 32 x 32 cell at (x, y), with its emblem over it.
  void DrawCell(DDSURFACEDATA* lpSD, int x, int y) const;
};
// A block's picture as a 32 x 32 cell at (x, y), with its emblem over it.
void DrawBlockCell(const cEdBlock& block, DDSURFACEDATA* lpSD, int x, int y);
static_assert(sizeof(cMapBlock) <= 8, "a map cell is an index and a latch");

// The cells of the map and the block records they name.
class cBlockMap {
 public:
  cMapBlock& operator[](int nCell) { return m_Cells[nCell]; }
  const cMapBlock& operator[](int nCell) const { return m_Cells[nCell]; }
  int Size() const { return m_Cells.Size(); }
  std::size_t size() const { return m_Cells.size(); }
  bool empty() const { return m_Cells.empty(); }
  cMapBlock* data() { return m_Cells.data(); }
  auto begin() { return m_Cells.begin(); }
  auto end() { return m_Cells.end(); }

  // No cell and no record.
  void clear();
  // nCells empty cells and no record; std::bad_alloc when memory is short.
  void Reset(std::size_t nCells);
  // Copies each placed block into the cell cellOf gives it (below 0: left out), its
  // appearance not yet latched; a later block in the same cell replaces an earlier one.
  // Blocks equal in all but their place share one copy, whose place is (0, 0): the cell
  // is the place.
  void Place(const cVector<cEdBlock>& blocks, const std::function<int(const cEdBlock&)>& cellOf);
  // The record of a block index of a cell; the empty block for NO_BLOCK or an index the
  // map does not hold.
  const cEdBlock& BlockOf(std::int32_t nBlock) const;
  // The block index of a copy of the block put in play, one copy per record put.
  std::int32_t KeepPut(const cEdBlock& block);
  // How many records the map holds, and about how many bytes cells and records take.
  int RecordCount() const { return m_Placed.Size() + static_cast<int>(m_Put.size()); }
  std::size_t Bytes() const;

 private:
  // The put record a block index names; -1 when it names none.
  int PutIndex(std::int32_t nBlock) const;
  friend cEdBlock& OwnBlockForTests(cBlockMap& map, int nCell);
  cEdBlock& OwnBlock(int nCell);

  cVector<cMapBlock> m_Cells;
  cVector<cEdBlock> m_Placed;  // the placed blocks' copies: index >= 0
  // The copies of blocks put in play (index -2 - n), in a deque so that a put never moves
  // a record another cell's reader holds; the record each was copied from (null for a
  // cell's own record).
  std::deque<cEdBlock> m_Put;
  std::vector<const cEdBlock*> m_PutSources;
};

extern cBlockMap g_BlockMap;

// The largest map a stage may have; a larger one is refused as the memory shortage it
// would be.
inline constexpr int MAX_BLOCK_MAP_CELLS = 1 << 20;
