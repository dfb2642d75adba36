// Which cell of which sheet a scaled drawing takes: the half-size icons of the work
// surface and of the database bitmaps, and effects shown at another size than their cells.
#include <gtest/gtest.h>

#include "gamedata/Database.h"
#include "gfx/BmpTable.h"
#include "stage/DrawFixture.h"
#include "stage/EffectData.h"
#include "stage/EffectRun.h"
#include "stage/ImageRef.h"

namespace {

using stagetest::DrawFixture;
using stagetest::MarkRow;
using stagetest::MarkTag;

int MarkColumn(std::uint32_t v) { return static_cast<int>(v & 0xFFF); }

class SheetCellDrawTest : public DrawFixture {
 protected:
  // Every screen pixel of the w x h square at (x, y) comes from the sheet of the tag, from
  // inside its cell of cw x ch pixels at (cx, cy); the pixel after the square is untouched.
  static void ExpectSquareFromCell(int x, int y, int w, int h, int tag, int cx, int cy, int cw, int ch,
                                   std::uint32_t empty) {
    for (int dy = 0; dy < h; ++dy)
      for (int dx = 0; dx < w; ++dx) {
        const std::uint32_t v = Screen(x + dx, y + dy);
        ASSERT_EQ(MarkTag(v), tag) << "at +" << dx << "," << dy;
        ASSERT_GE(MarkColumn(v), cx) << "at +" << dx << "," << dy;
        ASSERT_LT(MarkColumn(v), cx + cw) << "at +" << dx << "," << dy;
        ASSERT_GE(MarkRow(v), cy) << "at +" << dx << "," << dy;
        ASSERT_LT(MarkRow(v), cy + ch) << "at +" << dx << "," << dy;
      }
    EXPECT_EQ(Screen(x + w, y + h), empty);
  }
};

TEST_F(SheetCellDrawTest, HalfSizeIconsOfTheWorkSurfaceAndTheDatabaseBitmaps) {
  constexpr int WORK_LEFT = 63;  // the work surface of kind 3, 64-pixel columns of 30 rows
  MakeMarked(WORK_LEFT, 128, 960, 1);
  // Database bitmap 1 has cells of one block, 16 a row; bitmap 2 cells of two blocks, 8
  // a row. Bitmap e has surfaces 4(e-1) plain left, + 1 plain right, + 2 and + 3 for
  // stretching; each is tagged with its number + 1.
  g_Database.m_BmpCharaExcs.resize(3);
  g_Database.m_BmpCharaExcs[2].m_bCellSize = 1;
  g_Database.m_BmpCharaExcs[2].m_nCellSize = 2;
  Scene().m_CharaSurfaces.resize(8);
  for (int n = 0; n < 8; ++n) MakeMarkedSurface(&Scene().m_CharaSurfaces[n], 512, 256, n + 1);
  struct Case {
    const char* name;
    int kind, index, param;
    int tag, cx, cy, size;  // the source cell
  } cases[] = {
      // Index 46: column 46 / 30 = 1 (x 64), row 46 mod 30 = 16 (y 512).
      {"kind 3, a row past 15", 3, 46, 0, 1, 64, 512, 32},
      // Bitmap 1, cell 17 of 16 a row: x (17 mod 16) x 32 = 32, y (17 / 16) x 32 = 32;
      // surface 4 x 0 + 2.
      {"kind 4, one-block cells", 4, 1, 17, 3, 32, 32, 32},
      // Bitmap 2, cell 9 of 8 a row: x (9 mod 8) x 64 = 64, y (9 / 8) x 64 = 64; surface 6.
      {"kind 4, two-block cells", 4, 2, 9, 7, 64, 64, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t empty = FillValue(0);
    DrawHalfIcon(&BackBuffer, 100, 50, c.kind, c.index, c.param);
    ExpectSquareFromCell(100, 50, 16, 16, c.tag, c.cx, c.cy, c.size, c.size, empty);
  }
}

// An effect whose cells are 16 x 16 shown at another size: its cell is still found at
// pattern x 16 along the strip (cell 1 at x 16) and scaled to the size shown.
TEST_F(SheetCellDrawTest, AStretchedEffectTakesItsCellAtTheCellWidth) {
  stagetest::ScopedEffectData data;
  const int effect = data.AddEffect(16, 16, {{1, 1}});
  data.Build();
  Scene().m_EffectSurfaces.resize(static_cast<std::size_t>(2 * effect));
  MakeMarkedSurface(&Scene().m_EffectSurfaces[2 * (effect - 1)], 64, 16, 2);
  ScrollTo(0, 0);
  for (int size : {32, 8, 24}) {  // 200 %, 50 %, 150 %
    SCOPED_TRACE(size);
    const std::uint32_t empty = FillValue(0);
    cEffect e(effect, 100, 60, size, size, 0);
    ASSERT_EQ(e.m_bStretched, 1);
    EXPECT_EQ(e.Draw(&BackBuffer, 0), 0);
    ExpectSquareFromCell(100, 60, size, size, 2, 16, 0, 16, 16, empty);
  }
}

}  // namespace
