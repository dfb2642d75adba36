// Which cell of which sheet a scaled drawing takes: the half-size icons of the work
// surface and of the database bitmaps, and effects shown at another size than their cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "base/Random.h"
#include "gamedata/Database.h"
#include "gfx/BmpTable.h"
#include "stage/Chara.h"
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
// pattern x 16 along the strip (cell 1 at x 16) and scaled to the size shown. A hit
// effect that grows with its attacker's scale takes the scale of the giant that hits,
// not of the one hit.
TEST_F(SheetCellDrawTest, AStretchedEffectTakesItsCellAtTheCellWidth) {
  stagetest::ScopedEffectData data;
  const int effect = data.AddEffect(16, 16, {{1, 1}}, 1);
  data.Build();
  Scene().m_EffectSurfaces.resize(static_cast<std::size_t>(2 * effect));
  MakeMarkedSurface(&Scene().m_EffectSurfaces[2 * (effect - 1)], 64, 16, 2);
  ScrollTo(0, 0);
  // A body hit of a giant of scale 2 on a character of normal size, both boxes at
  // (100, 60)-(131, 91): the 32-pixel effect is centred on the overlap, 100 + 32 / 2 -
  // 32 / 2 = 100 across and 60 down, and moved by up to 4 x 2 pixels each way.
  const std::uint32_t seed = 7;
  Srand(seed);
  const int jx = Rand() % 17 - 8;
  const int jy = Rand() % 17 - 8;
  auto giantsHit = [&] {
    cChara victim, giant;
    giant.m_Def.m_nScale = 2;
    giant.m_Def.m_nBodyHitEffect = static_cast<std::int16_t>(effect);
    for (cActor* a : {static_cast<cActor*>(&victim), static_cast<cActor*>(&giant)}) {
      a->m_BoxA.m_dLeft = 100;
      a->m_BoxA.m_dTop = 60;
      a->m_BoxA.m_dRight = 131;
      a->m_BoxA.m_dBottom = 91;
    }
    Scene().m_Effects.clear();
    Srand(seed);
    victim.DamageFromChara(giant);
    EXPECT_EQ(Scene().m_Effects.size(), 1u);
    return Scene().m_Effects.empty() ? cEffect(effect, 0.0, 0.0, 16, 16, 0) : Scene().m_Effects.front();
  };
  struct Case {
    const char* name;
    std::function<cEffect()> make;
    int x, y, size;
  } cases[] = {
      {"200 %", [&] { return cEffect(effect, 100, 60, 32, 32, 0); }, 100, 60, 32},
      {"50 %", [&] { return cEffect(effect, 100, 60, 8, 8, 0); }, 100, 60, 8},
      {"150 %", [&] { return cEffect(effect, 100, 60, 24, 24, 0); }, 100, 60, 24},
      {"a giant's hit", giantsHit, 100 + jx, 60 + jy, 32},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t empty = FillValue(0);
    cEffect e = c.make();
    ASSERT_EQ(e.m_bStretched, 1);
    EXPECT_EQ(e.Draw(&BackBuffer, 0), 0);
    ExpectSquareFromCell(c.x, c.y, c.size, c.size, 2, 16, 0, 16, 16, empty);
  }
}

}  // namespace
