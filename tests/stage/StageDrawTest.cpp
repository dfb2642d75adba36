#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "records/PlayRecord.h"
#include "base/SceneManager.h"
#include "base/Timer.h"
#include "gfx/DDPalette.h"
#include "gfx/Font.h"
#include "gfx/TestHooks.h"
#include "stage/DrawFixture.h"
#include "stage/EffectData.h"
#include "stage/EffectRun.h"
#include "test_support/SoundRequests.h"

namespace {

using stagetest::ACCESSORY;
using stagetest::BLOCK_SHEET;
using stagetest::DrawFixture;
using stagetest::Mark;

constexpr int FIRST_LAYER = 55;
constexpr int STATUS_BAR = 46;
constexpr int WORD = 51;

class StageDrawTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    g_Palette[16] = PALETTEENTRY{0x20, 0x40, 0x60, 0};
    g_System.m_HudItems.assign(5, cEdHudItem{});
    g_Stage.m_Backgrounds.clear();
  }

  static cEdBackground& AddLayer(double factorX, double factorY) {
    cEdBackground layer;
    layer.m_dScrollX = factorX;
    layer.m_dScrollY = factorY;
    g_Stage.m_Backgrounds.push_back(layer);
    return g_Stage.m_Backgrounds[g_Stage.m_Backgrounds.Size() - 1];
  }

  // The 640 x 20 pixels of the status bar, row by row.
  static std::vector<std::uint32_t> Bar() {
    std::vector<std::uint32_t> out;
    cSurfaceLock lock(&BackBuffer);
    EXPECT_TRUE(lock.IsLocked());
    if (!lock.IsLocked()) return out;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 640; ++x) out.push_back(pix::getRaw(*lock.m_lpSurface, x, y));
    return out;
  }
  // The bar as the head-up display draws it with no font to write with, and then the text
  // written over it in font n at (x, y) (nothing when null); font n is open afterwards.
  std::vector<std::uint32_t> BarWithText(int n, int x, int y, const char* text) {
    g_Fonts[n].Release();
    FillValue(0);
    Scene().DrawHud(&BackBuffer);
    OpenFont(n);
    if (text) FontPrintf(&g_Fonts[n], &BackBuffer, x, y, "%s", text);
    return Bar();
  }

  PALETTEENTRY savedPalette16_;
};

TEST_F(StageDrawTest, BlockCellsSitAtTheirColumnLessTheFineScroll) {
  MakeMarked(BLOCK_SHEET, 96, 480);
  MakeMap({{2, 1}, {3, 1}, {4, 1}, {5, 1}});
  struct Case {
    int cx, cy, image, layer, hidden;
    bool back, front;  // drawn by the back pass, by the front pass
  };
  const Case cases[] = {
      {2, 1, 17, 0, 0, true, false},
      {3, 1, 44, 1, 0, false, true},
      {4, 1, 5, 0, 1, false, false},  // hidden: it still acts but is not drawn
      {5, 1, 0, 0, 0, false, false},  // no block
  };
  for (const Case& c : cases) {
    cEdBlock& cell = Block(c.cx, c.cy);
    cell.m_nImage = static_cast<std::int16_t>(c.image);
    cell.m_nLayer = static_cast<std::uint8_t>(c.layer);
    cell.m_bTransparent = static_cast<std::uint8_t>(c.hidden);
  }
  // Map pixel 333 is column 10 with a fine offset of 13; 327 is row 10 with 7.
  ScrollTo(333.7, 327.2);
  for (int nLayer : {0, 1}) {
    const std::uint32_t empty = FillValue(0);
    Scene().DrawBlocks(&BackBuffer, nLayer);
    for (const Case& c : cases) {
      const int x = (c.cx + 10 - 10) * 32 - 13;
      const int y = (c.cy + 10 - 10) * 32 - 7;
      const bool drawn = nLayer == 0 ? c.back : c.front;
      for (auto [dx, dy] : {std::pair{0, 0}, {31, 0}, {0, 31}, {17, 9}}) {
        const std::uint32_t want = drawn ? Mark(c.image / 15 * 32 + dx, c.image % 15 * 32 + dy) : empty;
        EXPECT_EQ(Screen(x + dx, y + dy), want) << "cell " << c.cx << " pass " << nLayer << " +" << dx << "," << dy;
      }
    }
  }
}

// The block pass latches a latch-once cell whose condition holds while it is in view,
// drawn or hidden: once the condition fails, both stay solid; the hidden one is never drawn.
TEST_F(StageDrawTest, LatchOnceBlocksInViewLatchWhetherHiddenOrNot) {
  MakeMarked(BLOCK_SHEET, 96, 480);
  MakeMap({{2, 1}, {3, 1}}, 1);
  for (int cx : {2, 3}) {
    cEdBlock& b = Block(cx, 1);
    b.m_nImage = 17;
    b.m_bLatchConditions = 1;
    b.m_Conditions.resize(1);
  }
  Block(3, 1).m_bTransparent = 1;
  // View at map pixel (320, 320): stage cell (cx, 1) is drawn at (32 cx, 32).
  ScrollTo(320, 320);
  const std::uint32_t image = Mark(17 / 15 * 32 + 5, 17 % 15 * 32 + 5);
  for (bool holds : {true, false}) {
    conditionsHold_ = holds;
    const std::uint32_t empty = FillValue(0);
    Scene().DrawBlocks(&BackBuffer, 0);
    EXPECT_EQ(Screen(2 * 32 + 5, 32 + 5), image) << "visible, condition holds " << holds;
    EXPECT_EQ(Screen(3 * 32 + 5, 32 + 5), empty) << "hidden, condition holds " << holds;
  }
  for (int cx : {2, 3}) {
    EXPECT_EQ(Cell(cx, 1).m_bAppeared, 1) << cx;
    EXPECT_EQ(Cell(cx, 1).GetHitKind(0), 1) << cx;
  }
}

// Effects of a damaged cell size. Cell 4 of a strip whose cells are 2^30 + 8 pixels wide
// starts at 2^32 + 32, past every place an int holds: worked out in an int it came round
// to 32, the second cell of the 64-pixel strip, and that was drawn. A hit effect grown by
// its attacker's scale saturates at the largest width instead of coming round.
TEST_F(StageDrawTest, AnEffectCellPastEveryPlaceAnIntHoldsIsNotDrawn) {
  stagetest::ScopedEffectData data;
  constexpr int kWide = (1 << 30) + 8;
  const int plain = data.AddEffect(32, 32, {{1, 1}});
  const int damaged = data.AddEffect(kWide, 32, {{4, 1}});
  const int scaled = data.AddEffect(kWide, 32, {{0, 1}}, 1);
  data.Build();
  Scene().m_EffectSurfaces.resize(static_cast<std::size_t>(2 * damaged));
  MakeMarkedSurface(&Scene().m_EffectSurfaces[2 * (plain - 1)], 64, 32, 2);
  MakeMarkedSurface(&Scene().m_EffectSurfaces[2 * (damaged - 1)], 64, 32, 3);
  ScrollTo(0, 0);
  const std::uint32_t empty = FillValue(0);
  cEffect shown(plain, 100, 100, 32, 32, 0), far(damaged, 300, 100, kWide, 32, 0);
  EXPECT_EQ(shown.Draw(&BackBuffer, 0), 0);
  EXPECT_EQ(far.Draw(&BackBuffer, 0), 0);
  EXPECT_EQ(Screen(105, 107), Mark(32 + 5, 7, 2)) << "cell 1 of a plain strip";
  EXPECT_EQ(Screen(305, 107), empty) << "cell 4 of the damaged strip";
  const cBox box{0, 0, 31, 31};
  EXPECT_EQ(cEffect(scaled, box, box, 3).m_nWidth, std::numeric_limits<int>::max());
}

TEST_F(StageDrawTest, ParallaxLayersMoveByTheirFactor) {
  MakeMarked(FIRST_LAYER, 64, 48);
  cEdBackground& layer = AddLayer(0.5, 0.25);
  struct Case {
    double factorX, scrollX, scrollY;
    int ox, oy;  // source point at the screen's top-left
  };
  const Case cases[] = {
      // clang-format off
      {0.5, 320, 320, 0, 0},
      {0.5, 340, 320, 10, 0},          // 20 px of scroll move the layer 10 px
      {0.5, 340.6, 328.9, 10, 2},      // x rounds (341 - 320) * 0.5, y truncates (8 * 0.25)
      {0.0, 900, 320, 0, 0},           // factor 0 keeps it still
      {0.5, 300, 320, 64 - 10, 0},     // left of the margin: the source wraps
      // clang-format on
  };
  for (const Case& c : cases) {
    layer.m_dScrollX = c.factorX;
    ScrollTo(c.scrollX, c.scrollY);
    FillValue(0);
    Scene().DrawBackgrounds(&BackBuffer, 0);
    for (auto [x, y] : {std::pair{0, 0}, {63, 5}, {200, 130}, {639, 479}})
      EXPECT_EQ(Screen(x, y), Mark((x + c.ox) % 64, (y + c.oy) % 48)) << c.scrollX << " at " << x << "," << y;
  }
}

TEST_F(StageDrawTest, AutomaticScrollWrapsItsOffsetIntoTheBitmap) {
  MakeMarked(FIRST_LAYER, 640, 40);
  cEdBackground& layer = AddLayer(1.5, -30);
  layer.m_bAutoX = 1;
  layer.m_bAutoY = 1;
  const double wantX[] = {638.5, 637, 635.5};
  const double wantY[] = {30, 20, 10};
  for (int frame = 0; frame < 3; ++frame) {
    Scene().ScrollBackgrounds();
    EXPECT_DOUBLE_EQ(layer.m_dOffsetX, wantX[frame]);
    EXPECT_DOUBLE_EQ(layer.m_dOffsetY, wantY[frame]);
  }
  // Origin: scroll + offset - margin, truncated.
  ScrollTo(330, 320);
  Scene().DrawBackgrounds(&BackBuffer, 0);
  EXPECT_EQ(Screen(0, 0), Mark((10 + 635) % 640, 10));
  EXPECT_EQ(Screen(100, 35), Mark((10 + 635 + 100) % 640, (10 + 35) % 40));
}

TEST_F(StageDrawTest, VisibilityPassesAndFills) {
  MakeMarked(FIRST_LAYER, 64, 64);
  MakeMarked(FIRST_LAYER + 1, 64, 64);
  ScrollTo(320, 320);
  const std::uint32_t colour16 = FillValue(16);
  const std::uint32_t colour3 = FillValue(3);
  const std::uint32_t cleared = FillValue(0);
  // No layer visible: pass 0 shows colour 16.
  AddLayer(0, 0).m_bVisible = 0;
  Scene().DrawBackgrounds(&BackBuffer, 0);
  EXPECT_EQ(Screen(320, 240), colour16);
  // A visible fill layer fills with its colour; a front layer waits for pass 1.
  cEdBackground& fill = AddLayer(0, 0);
  fill.m_bFill = 1;
  fill.m_nFillColor = 3;
  g_Stage.m_Backgrounds[0].m_nPass = 1;
  g_Stage.m_Backgrounds[0].m_bVisible = 1;
  FillValue(0);
  Scene().DrawBackgrounds(&BackBuffer, 0);
  EXPECT_EQ(Screen(5, 5), colour3);
  Scene().DrawBackgrounds(&BackBuffer, 1);
  EXPECT_EQ(Screen(5, 5), Mark(5, 5));
  // A layer whose surface has no pixels draws nothing.
  DDReleaseSurface(&g_SurfaceData[FIRST_LAYER]);
  FillValue(0);
  Scene().DrawBackgrounds(&BackBuffer, 1);
  EXPECT_EQ(Screen(5, 5), cleared);
}

// Both sheets have the transparent colour; the first layer covers the screen whole, keyed
// pixels too, and a layer over it lets the one below show through its keyed pixels.
TEST_F(StageDrawTest, TheFirstLayerIsOpaqueAndTheLayersOverItLeaveOutTheKey) {
  const std::vector<std::pair<int, int>> keyedPixels[2] = {{{5, 5}}, {{5, 5}, {7, 5}}};
  for (int i : {0, 1}) {
    MakeMarked(FIRST_LAYER + i, 64, 64, i + 1, true);
    cSurfaceLock lock(&g_SurfaceData[FIRST_LAYER + i]);
    ASSERT_TRUE(lock.IsLocked());
    for (auto [x, y] : keyedPixels[i]) pix::putRaw(*lock.m_lpSurface, x, y, g_TransmitPixel);
    AddLayer(0, 0);
  }
  ScrollTo(320, 320);
  const std::uint32_t colour16 = FillValue(16);
  ASSERT_NE(colour16, g_TransmitPixel);
  Scene().DrawBackgrounds(&BackBuffer, 0);
  EXPECT_EQ(Screen(5, 5), g_TransmitPixel);  // keyed in both: the first layer's own pixel
  EXPECT_EQ(Screen(7, 5), Mark(7, 5, 1));    // keyed in the second only: the first layer
  EXPECT_EQ(Screen(6, 5), Mark(6, 5, 2));    // keyed in neither: the second layer
}

TEST_F(StageDrawTest, PauseWithHiddenStageShowsOnlyBackgrounds) {
  MakeMarked(BLOCK_SHEET, 96, 480);
  MakeMap({{0, 0}});
  Block(0, 0).m_nImage = 1;
  ScrollTo(320, 320);
  const std::uint32_t colour16 = FillValue(16);
  const struct {
    int phase, hide;
    bool blocks;
  } cases[] = {{STAGE_PHASE_PAUSE, 1, false}, {STAGE_PHASE_PAUSE, 0, true}, {STAGE_PHASE_START, 1, true}};
  for (const auto& c : cases) {
    Scene().m_nPhase = c.phase;
    g_System.m_bPauseFrontLayers = c.hide;
    FillValue(0);
    Scene().Draw(STAGE_DRAW_STILL_FRAME);
    EXPECT_EQ(Screen(1, 2), c.blocks ? Mark(1, 32 + 2) : colour16) << c.phase << " " << c.hide;
  }
}

TEST_F(StageDrawTest, StatusBarSpacesItsItemsEvenly) {
  MakeMarked(STATUS_BAR, 640, 20);
  MakeMarked(ACCESSORY, 128, 176);
  g_Stage.m_bStatusBar = 1;
  for (int i : {0, 1, 4}) {
    cEdHudItem& item = g_System.m_HudItems[i];
    item.m_bShow = 1;
    item.m_bIcon = 1;
    item.m_nWidth = 6;
  }
  // Three items of 16 + 6 x 16 = 112 pixels: gap (638 - 336) / 4 = 75.
  const std::uint32_t cleared = FillValue(0);
  Scene().DrawHud(&BackBuffer);
  const int icons[][2] = {{75, 0}, {75 + 112 + 75, 1}, {75 + 2 * (112 + 75), 4}};
  for (const auto& icon : icons)
    for (auto [dx, dy] : {std::pair{0, 0}, {15, 15}, {7, 3}})
      EXPECT_EQ(Screen(icon[0] + dx, 3 + dy), Mark(16 * icon[1] + dx, 32 + dy)) << icon[1];
  EXPECT_EQ(Screen(639, 19), Mark(639, 19));  // the bar covers y 0 to 19
  EXPECT_EQ(Screen(639, 20), cleared);
  // Without the stage's status bar nothing is drawn.
  g_Stage.m_bStatusBar = 0;
  FillValue(0);
  Scene().DrawHud(&BackBuffer);
  EXPECT_EQ(Screen(639, 19), cleared);
}

// Items shown with their labels take 16 pixels a character of the label, a double-byte
// character counting once: "スコア" 3 x 16 + 2 digits x 16 = 80, "点x" 2 x 16 + 3 x 16 = 80,
// the gauge "HP" 2 x 16 + 50 = 82, the lives' icon 16 + 2 x 16 = 48. 290 in all: the gap is
// (638 - 290) / 5 = 69, the items stand at 69, 69 + 80 + 69 = 218 and 218 + 80 + 69 = 367
// (the gauge after its label at 399), the lives' icon at 367 + 82 + 69 = 518.
TEST_F(StageDrawTest, StatusBarItemsWithLabelsAreAsWideAsTheirCharacters) {
  MakeMarked(STATUS_BAR, 640, 20);
  MakeMarked(ACCESSORY, 128, 176, 2);
  g_Stage.m_bStatusBar = 1;
  struct Item {
    int index, icon, width;
    const char* label;
  };
  for (const Item& i : {Item{0, 0, 2, "スコア"}, Item{1, 0, 3, "点x"}, Item{2, 0, 0, "HP"}, Item{4, 1, 2, "人"}}) {
    cEdHudItem& item = g_System.m_HudItems[i.index];
    item.m_bShow = 1;
    item.m_bIcon = i.icon;
    item.m_nWidth = i.width;
    item.m_strLabel = i.label;
  }
  g_Players[0].m_Def.m_nMaxHP = 0;  // an empty gauge: its frame alone
  FillValue(0);
  Scene().DrawHud(&BackBuffer);
  for (auto [dx, dy] : {std::pair{0, 0}, {15, 15}, {7, 3}})
    EXPECT_EQ(Screen(518 + dx, 3 + dy), Mark(64 + dx, 32 + dy, 2)) << "the lives' icon +" << dx << "," << dy;
  for (auto [dx, dy] : {std::pair{0, 0}, {49, 15}, {20, 8}})
    EXPECT_EQ(Screen(399 + dx, 3 + dy), Mark(dx, 128 + dy, 2)) << "the gauge's frame +" << dx << "," << dy;
  // No icon where a label stands: the bar shows there.
  for (int x : {69, 218, 367}) EXPECT_EQ(Screen(x + 7, 3 + 3), Mark(x + 7, 3 + 3)) << x;
}

// The numbers of the status bar: the total score, the stage score and the lives in
// reserve, after an icon or after a one-character label (16 pixels either way). Three
// items of 16 + 6 x 16 = 112 pixels stand at 75, 262 and 449 (see above); the bar is
// drawn again by hand with the numbers the record holds, at 16 past an icon's left or
// right after the label.
TEST_F(StageDrawTest, TheStatusBarShowsTheScoresAndTheLivesInReserve) {
  MakeMarked(STATUS_BAR, 640, 20);
  MakeMarked(ACCESSORY, 128, 176);
  g_Palette[241] = PALETTEENTRY{255, 255, 255, 0};
  OpenFont(FONT_TEXT);
  g_Stage.m_bStatusBar = 1;
  cPlayRecord& r = g_PlayRecord;
  r.m_nTotalScore = 1234;
  r.m_nStageScore = 56;
  r.m_nLives = 3;
  r.m_nStartLives = 7;
  const struct {
    int item, x;
    const char* value;
  } shown[] = {{0, 75, "1234"}, {1, 262, "56"}, {4, 449, "3"}};
  for (int bIcon : {1, 0}) {
    SCOPED_TRACE(bIcon);
    for (const auto& s : shown) {
      cEdHudItem& item = g_System.m_HudItems[s.item];
      item.m_bShow = 1;
      item.m_bIcon = bIcon;
      item.m_strLabel = "A";
      item.m_nWidth = 6;
    }
    FillValue(0);
    Scene().DrawHud(&BackBuffer);
    const std::vector<std::uint32_t> drawn = Bar();

    FillValue(0);
    DDBlt(&BackBuffer, 0, 0, 640, 20, &g_SurfaceData[STATUS_BAR], 0, 0, 0);
    const std::vector<std::uint32_t> bare = Bar();
    for (const auto& s : shown) {
      if (bIcon) {
        DDBlt(&BackBuffer, s.x, 3, 16, 16, &g_SurfaceData[ACCESSORY], 16 * s.item, 32, 1);
        FontPrintf(&g_Fonts[FONT_TEXT], &BackBuffer, s.x + 16, 3, "%s", s.value);
      } else {
        FontPrintf(&g_Fonts[FONT_TEXT], &BackBuffer, s.x, 3, "A%s", s.value);
      }
    }
    const std::vector<std::uint32_t> expected = Bar();
    ASSERT_NE(expected, bare);  // the font puts ink on the bar
    EXPECT_EQ(drawn, expected);
  }
}

TEST_F(StageDrawTest, GaugeFillAndItsRow) {
  MakeMarked(STATUS_BAR, 640, 20);
  MakeMarked(ACCESSORY, 128, 176);
  g_Stage.m_bStatusBar = 1;
  cPlayer& player = g_Players[0];
  // One item of 16 + 50: gap (638 - 66) / 2 = 286, gauge at 302.
  const int g = 302;
  struct Case {
    int value, max, fill, row;
  };
  // 8 x 50 / 25 = 16 pixels still takes the low row.
  const Case cases[] = {{8, 20, 20, 144},  {6, 20, 15, 160}, {8, 25, 16, 160},
                        {20, 20, 50, 144}, {5, 0, 0, 0},     {30, 20, 50, 144}};
  // The HP gauge from column 0 of the sheet, the SP gauge from column 64; each shows its
  // own value, the other one an almost full gauge.
  for (const int item : {2, 3}) {
    const bool sp = item == 3;
    SCOPED_TRACE(sp ? "SP" : "HP");
    for (int i = 0; i < 5; ++i) g_System.m_HudItems[i].m_bShow = i == item;
    g_System.m_HudItems[item].m_bIcon = 1;
    const int sx = sp ? 64 : 0;
    for (const Case& c : cases) {
      player.m_nHp = sp ? 49 : c.value;
      player.m_Def.m_nMaxHP = sp ? 50 : c.max;
      player.m_nSp = sp ? c.value : 49;
      player.m_Def.m_nMaxSP = sp ? c.max : 50;
      FillValue(0);
      Scene().DrawHud(&BackBuffer);
      if (c.fill > 0) {
        EXPECT_EQ(Screen(g + c.fill - 1, 3 + 4), Mark(sx + c.fill - 1, c.row + 4)) << c.value << "/" << c.max;
      }
      if (c.fill < 50) { EXPECT_EQ(Screen(g + c.fill, 3 + 4), Mark(sx + c.fill, 128 + 4)) << c.value << "/" << c.max; }
    }
  }
}

// A gauge's value is written in the small font from the gauge's left at y 6 only when its
// item asks for it; the HP gauge shows the HP, the SP gauge the SP. One gauge item with
// its icon is 16 + 50 pixels wide: the gap is (638 - 66) / 2 = 286, the gauge at 302.
TEST_F(StageDrawTest, AGaugeWritesItsValueWhenItsItemAsks) {
  MakeMarked(STATUS_BAR, 640, 20);
  MakeMarked(ACCESSORY, 128, 176);
  g_Stage.m_bStatusBar = 1;
  g_Palette[241] = PALETTEENTRY{255, 255, 255, 0};
  cPlayer& player = g_Players[0];
  player.m_nHp = 37;
  player.m_Def.m_nMaxHP = 50;
  player.m_nSp = 12;
  player.m_Def.m_nMaxSP = 40;
  struct Case {
    int item, showNumber;
    const char* number;  // written at (302, 6); null: nothing
  };
  for (const Case& c : {Case{2, 1, "37"}, Case{3, 1, "12"}, Case{2, 0, nullptr}, Case{3, 0, nullptr}}) {
    SCOPED_TRACE(::testing::Message() << "item " << c.item << ", number " << c.showNumber);
    for (int i = 0; i < 5; ++i) {
      g_System.m_HudItems[i].m_bShow = i == c.item;
      g_System.m_HudItems[i].m_bIcon = 1;
      g_System.m_HudItems[i].m_bShowNumber = c.showNumber;
    }
    const std::vector<std::uint32_t> want = BarWithText(FONT_SMALL, 302, 6, c.number);
    FillValue(0);
    Scene().DrawHud(&BackBuffer);
    EXPECT_TRUE(Bar() == want);
  }
}

// The lives item: its icon and the count at x + 16, or its label with the count after it,
// in the 16-pixel font; unlimited lives (999999) read "∞". The lives item alone with its
// width of two digits is 16 + 32 pixels wide (the one-character label as wide as the
// icon): the gap is (638 - 48) / 2 = 295, the count after the icon at 311.
TEST_F(StageDrawTest, TheLivesReadAsTheirCountOrAsUnlimited) {
  MakeMarked(STATUS_BAR, 640, 20);
  MakeMarked(ACCESSORY, 128, 176);
  g_Stage.m_bStatusBar = 1;
  g_Palette[241] = PALETTEENTRY{255, 255, 255, 0};
  for (int i = 0; i < 5; ++i) g_System.m_HudItems[i].m_bShow = i == 4;
  cEdHudItem& item = g_System.m_HudItems[4];
  item.m_nWidth = 2;
  item.m_strLabel = "人";
  struct Case {
    int icon, lives, x;
    const char* text;
  };
  const Case cases[] = {{1, 5, 311, "5"},
                        {1, 12, 311, "12"},
                        {1, UNLIMITED_LIVES, 311, "∞"},
                        {1, UNLIMITED_LIVES - 1, 311, "999998"},
                        {0, 5, 295, "人5"},
                        {0, UNLIMITED_LIVES, 295, "人∞"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "icon " << c.icon << ", lives " << c.lives);
    item.m_bIcon = c.icon;
    g_PlayRecord.m_nLives = c.lives;
    const std::vector<std::uint32_t> want = BarWithText(FONT_TEXT, c.x, 3, c.text);
    FillValue(0);
    Scene().DrawHud(&BackBuffer);
    EXPECT_TRUE(Bar() == want);
  }
}

// At 8 bits a stage frame turns the menu colours (entries 208 to 239) as the menus do
// when the project cycles its palette: every 6th frame each group of four turns by one
// place, (1, 2, 3, 4) into (4, 1, 2, 3). Without the setting they stay.
TEST_F(StageDrawTest, AtEightBitsTheMenuColoursTurnOnlyWhenTheProjectCyclesThem) {
  ASSERT_TRUE(graphics_.Open(false, false, true, 8));
  for (const int cycle : {1, 0}) {
    SCOPED_TRACE(::testing::Message() << "palette cycling " << cycle);
    ResetMenuColorsForTests();
    g_System.m_bPaletteCycle = cycle;
    for (int i = 0; i < 32; ++i) g_WorkPalette[208 + i] = PALETTEENTRY{static_cast<std::uint8_t>(i + 1), 0, 0, 0};
    std::vector<int> first, last;  // entries 208 and 239 after each frame
    for (int frame = 1; frame <= 12; ++frame) {
      Scene().Draw(STAGE_DRAW_STILL_FRAME);
      first.push_back(g_WorkPalette[208].peRed);
      last.push_back(g_WorkPalette[239].peRed);
    }
    // The last group holds 29 to 32: 239 shows 32, then 31, then 30.
    const std::vector<int> turnedFirst = {1, 1, 1, 1, 1, 4, 4, 4, 4, 4, 4, 3};
    const std::vector<int> turnedLast = {32, 32, 32, 32, 32, 31, 31, 31, 31, 31, 31, 30};
    EXPECT_EQ(first, cycle ? turnedFirst : std::vector<int>(12, 1));
    EXPECT_EQ(last, cycle ? turnedLast : std::vector<int>(12, 32));
  }
}

TEST_F(StageDrawTest, TimeDigitsUnderTheBar) {
  MakeMarked(WORD, 320, 192);
  Scene().m_nTimeLeft = 123;
  Scene().m_bNoTimeLimit = 0;
  FillValue(0);
  Scene().DrawTimeLimit(&BackBuffer, 0);
  for (int d = 0; d < 3; ++d)
    for (auto [dx, dy] : {std::pair{0, 0}, {31, 31}})
      EXPECT_EQ(Screen(272 + 32 * d + dx, 24 + dy), Mark(32 * (d + 1) + dx, 160 + dy)) << d;
  // Three digit places, the number centred in them: 7 takes the middle one, 32 pixels
  // right of 272 ((3 - 1) x 32 / 2); the places beside it stay empty.
  Scene().m_nTimeLeft = 7;
  const std::uint32_t empty = FillValue(0);
  Scene().DrawTimeLimit(&BackBuffer, 0);
  EXPECT_EQ(Screen(272 + 31, 24 + 5), empty);
  EXPECT_EQ(Screen(304, 24 + 5), Mark(7 * 32, 165));
  EXPECT_EQ(Screen(304 + 31, 24 + 5), Mark(7 * 32 + 31, 165));
  EXPECT_EQ(Screen(336, 24 + 5), empty);
  Scene().m_bNoTimeLimit = 1;
  const std::uint32_t cleared = FillValue(0);
  Scene().DrawTimeLimit(&BackBuffer, 0);
  EXPECT_EQ(Screen(272, 24), cleared);
}

// The warning sounds at the first frame of a second while the time left is between 1 and
// the stage's threshold (10 here), and only in a play frame.
TEST_F(StageDrawTest, TheTimeWarningSoundsEachSecondFromTheThresholdDownToOne) {
  MakeMarked(WORD, 320, 192);
  g_Stage.m_nTimeWarning = 10;
  g_SceneManager.m_nFrameRate = 60;
  Scene().m_bNoTimeLimit = 0;
  const struct {
    int nTimeLeft, bWarn;
    bool bSecondStarts, bSounds;
  } cases[] = {
      {10, 1, true, true}, {1, 1, true, true},  {11, 1, true, false},
      {0, 1, true, false}, {5, 0, true, false}, {5, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nTimeLeft * 100 + c.bWarn * 10 + c.bSecondStarts);
    CountFrames(0, 60);
    if (!c.bSecondStarts) CountFrames(1, 60);
    Scene().m_nTimeLeft = c.nTimeLeft;
    test_support::SoundRequests sounds;
    Scene().DrawTimeLimit(&BackBuffer, c.bWarn);
    EXPECT_EQ(sounds.All(), c.bSounds ? std::vector<int>{syssound::TimeWarning} : std::vector<int>{});
  }
}

TEST_F(StageDrawTest, SightDarkensAllButItsShape) {
  cPlayer& player = g_Players[0];
  player.m_nWidth = player.m_nHeight = 32;
  player.m_ScreenRect.left = 300;
  player.m_ScreenRect.top = 200;
  player.m_nFacing = 1;
  const std::uint32_t dark = FillValue(16);
  const std::uint32_t clear = FillValue(0);
  ASSERT_NE(dark, clear);
  struct Case {
    int shape, radius;
    int x, y;
    bool lit;
  };
  // The player's centre is (316, 216).
  const Case cases[] = {
      {0, 0, 10, 10, true},     // no darkness
      {1, 0, 316, 216, false},  // radius 0: all dark
      {1, 40, 316, 216, true},
      {1, 40, 316 + 38, 216, true},  // round
      {1, 40, 316 + 30, 216 + 30, false},
      {1, 40, 0, 0, false},
      {3, 40, 276, 176, true},
      {3, 40, 355, 255, true},  // square 80 x 80
      {3, 40, 275, 216, false},
      {3, 40, 356, 216, false},
      // Ahead (facing right): the square moves right by radius - half width = 24.
      {4, 40, 276 + 24, 216, true},
      {4, 40, 355 + 24, 216, true},
      {4, 40, 276 + 23, 216, false},
      {4, 40, 356 + 24, 216, false},
      // The round one ahead: its centre at 316 + 24, a disc, not a square.
      {2, 40, 340 + 38, 216, true},
      {2, 40, 340 + 30, 216 + 30, false},
  };
  for (const Case& c : cases) {
    player.m_Def.m_nSightShape = static_cast<std::uint8_t>(c.shape);
    player.m_nSightPx = c.radius;
    FillValue(0);
    player.DrawSight(&BackBuffer);
    EXPECT_EQ(Screen(c.x, c.y), c.lit ? clear : dark) << c.shape << " r " << c.radius << " at " << c.x << "," << c.y;
  }
}

TEST_F(StageDrawTest, SightMaskIsRebuiltOnlyWhenTheRadiusChanges) {
  cPlayer& player = g_Players[0];
  player.m_Def.m_nSightShape = 3;
  player.m_nSightPx = 40;
  DDSURFACEDATA* mask = Scene().SightMask();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->nWidth, 1280 + 80);
  EXPECT_EQ(mask->nHeight, 960 + 80);
  DDFillRectColor(mask, 0, 0, 1, 1, 0x00123456);
  ASSERT_EQ(Scene().SightMask(), mask);
  {
    cSurfaceLock lock(mask);
    EXPECT_EQ(pix::getRaw(*lock.m_lpSurface, 0, 0), 0x00123456u);
  }
  player.m_nSightPx = 20;
  mask = Scene().SightMask();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->nWidth, 1280 + 40);
  cSurfaceLock lock(mask);
  EXPECT_NE(pix::getRaw(*lock.m_lpSurface, 0, 0), 0x00123456u);
}

}  // namespace
