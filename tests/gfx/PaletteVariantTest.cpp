/*
 * Tests the palette-variant code: the ping-pong counter, menu colour cycling under Direct3D and
 * 8-bit DirectDraw, and loading numbered blend-table files that also reshape the 8-bit palette.
 * The fixture runs each test from a temporary directory holding bmp/hbt and a 256-entry palette
 * bitmap whose entry i has red i, so a palette entry's red names the bitmap entry it came from.
 * Blend-table files are put into bmp/hbt during a test, and the file cache is cleared after each
 * change so later reads see it.
 */
#include <filesystem>

#include "gfx/PaletteVariant.h"
#include "gfx/BmpTable.h"
#include "gfx/DDTranslucent.h"
#include "gfx/GfxTest.h"
#include "gfx/TestHooks.h"

namespace {

using namespace gfxtest;

class PaletteVariantTest : public GfxFixture {
 protected:
  void SetUp() override {
    GfxFixture::SetUp();
    ResetMenuColorsForTests();
    // SetUp changes both the working directory and the palette file name; TearDown puts them back
    // in reverse order.
    old_ = std::filesystem::current_path();
    oldPaletteFile_ = g_BmpTable[0].szFileName;
    std::filesystem::create_directories(dir_.path() + "/bmp/hbt");
    // From here relative names such as bmp/hbt and missing.bmp resolve inside the temporary
    // directory.
    std::filesystem::current_path(dir_.path());
    // The palette bitmap: entry i is (i, 255 - i, 7).
    std::vector<std::uint32_t> colours;
    for (std::uint32_t i = 0; i < 256; ++i) colours.push_back(i << 16 | (255 - i) << 8 | 7);
    // Every pixel is index 0; only the colour table matters to these tests.
    g_BmpTable[0].szFileName = Write8("Palette.bmp", 16, 24, colours, [](int, int) { return 0; });
  }
  void TearDown() override {
    g_BmpTable[0].szFileName = oldPaletteFile_;
    std::filesystem::current_path(old_);
    // The cache may still hold entries read from the temporary directory.
    plat::fs::invalidateCache();
    GfxFixture::TearDown();
  }
  void BlendTableFile(const char* name, std::uint8_t fill) {
    // Write only writes into the directory's root, hence the move into bmp/hbt; 65536 equal bytes
    // make every blend-table index read `fill`.
    Write(name, std::string(65536, char(fill)));
    std::filesystem::rename(dir_.path() + "/" + name, dir_.path() + "/bmp/hbt/" + name);
    plat::fs::invalidateCache();
  }
  std::filesystem::path old_;
  std::string oldPaletteFile_;
};

TEST(PingPongStepTest, HoldsTheTurningValuesForOneCall) {
  std::int32_t value = 0, direction = 0;
  std::vector<std::int32_t> seen;
  std::vector<int> turnsAtMin;
  for (int call = 1; call <= 34; ++call) {
    seen.push_back(value);
    // Only a turn at the minimum returns true.
    if (PingPongStep(value, direction, 16, 0, 255)) turnsAtMin.push_back(call);
  }
  const std::vector<std::int32_t> head = {0, 16, 32};
  EXPECT_EQ(std::vector<std::int32_t>(seen.begin(), seen.begin() + 3), head);
  // Step 16 under a maximum of 255: 240 + 16 would pass it, so 240 repeats once before the
  // descent.
  EXPECT_EQ(seen[14], 224);
  EXPECT_EQ(seen[15], 240);
  EXPECT_EQ(seen[16], 240);  // held at the top
  EXPECT_EQ(seen[17], 224);
  EXPECT_EQ(seen[30], 16);
  EXPECT_EQ(seen[31], 16);  // held at the bottom, never back to 0
  EXPECT_EQ(seen[32], 32);
  EXPECT_EQ(turnsAtMin, std::vector<int>{31});
}

TEST_F(PaletteVariantTest, Direct3DDrawModesPulse) {
  ASSERT_TRUE(Open(Mode::D3D32));
  // After n calls a draw mode shows the n-th value of the ping-pong sequence: 15 calls give 224
  // (0xE0), and calls 16 and 17 both give 240.
  for (int call = 1; call <= 15; ++call) CycleMenuColors(0);
  EXPECT_EQ(g_ColorDrawModes[1].dwColor, 0xFFE0E0E0u);
  EXPECT_EQ(g_ColorDrawModes[1].nColorOp, D3DTOP_ADD);
  EXPECT_EQ(g_ColorDrawModes[2].nColorOp, D3DTOP_SUBTRACT);
  EXPECT_EQ(g_ColorDrawModes[3].dwColor, 0xFFE00000u);
  EXPECT_EQ(g_ColorDrawModes[7].dwColor, 0xFFE00038u);  // (v, 0, v / 4)
  EXPECT_EQ(g_ColorDrawModes[8].dwColor, 0xFF3800E0u);  // (v / 4, 0, v)
  CycleMenuColors(0);
  EXPECT_EQ(g_ColorDrawModes[1].dwColor, 0xFFF0F0F0u);
  CycleMenuColors(0);
  EXPECT_EQ(g_ColorDrawModes[1].dwColor, 0xFFF0F0F0u);
  CycleMenuColors(0);
  EXPECT_EQ(g_ColorDrawModes[1].dwColor, 0xFFE0E0E0u);
  // Ramp 9 changes hue after its first turn at the bottom (call 31).
  for (int call = 19; call <= 31; ++call) CycleMenuColors(0);
  EXPECT_EQ(g_ColorDrawModes[9].dwColor, 0xFF100000u);
  CycleMenuColors(0);
  EXPECT_EQ(g_ColorDrawModes[9].dwColor, 0xFF001000u);
  // Each later turn at the bottom (calls 61, 91, 121) moves on to the next hue: blue,
  // then red with green, then red again.
  for (int call = 33; call <= 62; ++call) CycleMenuColors(0);
  EXPECT_EQ(g_ColorDrawModes[9].dwColor, 0xFF000010u);
  for (int call = 63; call <= 92; ++call) CycleMenuColors(0);
  EXPECT_EQ(g_ColorDrawModes[9].dwColor, 0xFF101000u);
  for (int call = 93; call <= 122; ++call) CycleMenuColors(0);
  EXPECT_EQ(g_ColorDrawModes[9].dwColor, 0xFF100000u);
}

TEST_F(PaletteVariantTest, EightBitMenuEntriesCycleEverySixthCall) {
  ASSERT_TRUE(Open(Mode::DD8));
  // Entries 208..239 get reds 1..32; the neighbours 207 and 240 hold 99 so any spill outside the
  // band shows.
  for (int i = 0; i < 32; ++i) g_WorkPalette[208 + i] = {std::uint8_t(i + 1), 0, 0, 0};
  g_WorkPalette[207] = g_WorkPalette[240] = {99, 0, 0, 0};
  // The display palette holds red in bits 16..23.
  auto shown = [](int entry) { return plat::display::palette()[entry] >> 16; };
  for (int call = 1; call <= 5; ++call) CycleMenuColors(1);
  EXPECT_EQ(g_WorkPalette[208].peRed, 1);
  CycleMenuColors(1);
  // Each group of four turns by one: (1, 2, 3, 4) -> (4, 1, 2, 3).
  EXPECT_EQ(g_WorkPalette[208].peRed, 4);
  EXPECT_EQ(g_WorkPalette[209].peRed, 1);
  EXPECT_EQ(g_WorkPalette[236].peRed, 32);
  EXPECT_EQ(g_WorkPalette[207].peRed, 99);
  EXPECT_EQ(g_WorkPalette[240].peRed, 99);
  EXPECT_EQ(shown(208), 4u);
  EXPECT_EQ(shown(239), 31u);
  // Without the project's cycling setting nothing moves.
  for (int call = 1; call <= 12; ++call) CycleMenuColors(0);
  EXPECT_EQ(g_WorkPalette[208].peRed, 4);
}

TEST_F(PaletteVariantTest, VariantsRotateOrRepeatTheBand) {
  struct Case {
    int number;
    int entry;
    int fromBitmapEntry;
  };
  // Variant 5 traced: entry 96 takes bitmap entry 16 (96 - 80), entry 16 takes 128 (16 + 192 -
  // 80), and 208 lies outside the band.
  const Case cases[] = {
      {0, 16, 16},  {5, 96, 16},   {5, 16, 128},  {5, 208, 208},  // 5: up by 80 within 16..207
      {12, 16, 16}, {12, 200, 24}, {23, 16, 192}, {23, 207, 207}, {23, 5, 5},
  };
  ASSERT_TRUE(Open(Mode::DD8));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " entry " + std::to_string(c.entry));
    char name[32];
    std::snprintf(name, sizeof name, "hbt%02d.dat", c.number);
    // A fill of number + 1 shows, at any table index, that this file's table was loaded and not
    // the previous case's.
    BlendTableFile(name, std::uint8_t(c.number + 1));
    ASSERT_EQ(LoadHbtPalette(c.number), 1);
    EXPECT_EQ(g_BlendTable[12345], c.number + 1);
    EXPECT_EQ(g_Palette[c.entry].peRed, c.fromBitmapEntry);
    EXPECT_EQ(g_WorkPalette[c.entry].peRed, c.fromBitmapEntry);
    EXPECT_EQ(plat::display::palette()[c.entry] >> 16, std::uint32_t(c.fromBitmapEntry));
  }
}

TEST_F(PaletteVariantTest, FailuresAndOtherModes) {
  ASSERT_TRUE(Open(Mode::D3D32));
  EXPECT_EQ(LoadHbtPalette(7), 1);  // no file is needed outside 8-bit DirectDraw
  ResetAll();
  ASSERT_TRUE(Open(Mode::DD8));
  // A missing file fails, and the log on stderr names it.
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadHbtPalette(7), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("hbt07.dat"), std::string::npos);
  BlendTableFile("hbt07.dat", 1);
  // The blend-table file now exists, but without the palette bitmap the load still fails.
  g_BmpTable[0].szFileName = "missing.bmp";
  EXPECT_EQ(LoadHbtPalette(7), 0);
}

}  // namespace
