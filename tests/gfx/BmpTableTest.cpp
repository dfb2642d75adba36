/*
 * Checks the fixed bitmap table that gives each surface id its file and load options, the aliases
 * that link texture-less entries to a twin, and how DDLoadSurfaces loads a chosen list of ids.
 * Each test runs with the working directory moved into the fixture's folder, which holds a bmp
 * subfolder. Tests write pictures there, open the display in one mode through DDInit with the
 * table, then load and blit. TearDown releases every surface and clears every alias before
 * restoring the directory, so no pixels or links reach the next test.
 */
#include <unistd.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "GfxTest.h"
#include "gfx/BmpTable.h"

namespace {

using namespace gfxtest;

// Runs in a project folder of its own, with the fixed table registered.
class BmpTableTest : public GfxFixture {
 protected:
  // The old directory is saved before the change so TearDown can return to it; relative table
  // names such as bmp\Block.bmp are then looked up inside this folder.
  void SetUp() override {
    GfxFixture::SetUp();
    old_ = std::filesystem::current_path();
    std::filesystem::create_directories(dir_.path() + "/bmp");
    std::filesystem::current_path(dir_.path());
  }
  // Surfaces are released before aliases are cleared, and the directory is restored before the
  // base TearDown runs.
  void TearDown() override {
    for (DDSURFACEDATA& s : g_SurfaceData) DDReleaseSurface(&s);
    for (DDSURFACEDATA& s : g_SurfaceData) s.lpAlias = nullptr;
    std::filesystem::current_path(old_);
    GfxFixture::TearDown();
  }
  // Only DirectDraw modes override the desktop depth to the mode's bits per pixel before DDInit;
  // Direct3D modes pass their depth to DDInit alone.
  bool OpenTable(Mode m) {
    if (!IsD3D(m)) plat::display::setDesktopDepthOverride(Bpp(m));
    return DDInit(IsD3D(m), 1, 640, 480, Bpp(m), 0, 1, 1, 60, 0, g_SurfaceData, g_BmpTable, BMP_TABLE_COUNT);
  }
  // Writes a 64 x 32 picture in the folder root and moves it into bmp. The left half (x < 32) is
  // rgb and the right half is its complement, so 0x102030 gives 0xEFDFCF on the right; the split
  // matches the 32-pixel mirror cell.
  void Picture(const std::string& name, std::uint32_t rgb) {
    Write24(name, 64, 32, [&](int x, int) { return x < 32 ? rgb : rgb ^ 0xFFFFFF; });
    std::filesystem::rename(dir_.path() + "/" + name, dir_.path() + "/bmp/" + name);
  }
  std::filesystem::path old_;
};

TEST_F(BmpTableTest, TableEntries) {
  EXPECT_EQ(g_BmpTable[0].szFileName, "bmp\\plt\\Palette.bmp");
  EXPECT_EQ(g_BmpTable[13].szFileName, "bmp\\Character5.bmp");
  EXPECT_EQ(g_BmpTable[13].nMirrorWidth, 32);
  EXPECT_EQ(g_BmpTable[13].nOptional, 1);
  EXPECT_EQ(g_BmpTable[31].nNoTexture, 1);
  EXPECT_EQ(g_BmpTable[39].nMirrorWidth, 16);
  EXPECT_EQ(g_BmpTable[56].szFileName, "背景その2.bmp");
  EXPECT_EQ(g_BmpTable[55].nColorKey, 0);
  EXPECT_EQ(g_BmpTable[63].nBlankHeight, 960);
  EXPECT_EQ(g_BmpTable[66].nColorKey, 0);
  EXPECT_EQ(g_BmpTable[66].nMemoryKind, 1);
  EXPECT_EQ(g_BmpTable[68].nNoTexture, 1);
  for (const DDSURFACEINFO& d : g_DigitInfos) EXPECT_EQ(d.nColorKey, 1);
  LinkSurfaceAliases();
  EXPECT_EQ(g_SurfaceData[3].lpAlias, &g_SurfaceData[2]);
  EXPECT_EQ(g_SurfaceData[22].lpAlias, &g_SurfaceData[4]);
  EXPECT_EQ(g_SurfaceData[39].lpAlias, &g_SurfaceData[21]);
  EXPECT_EQ(g_SurfaceData[68].lpAlias, &g_SurfaceData[67]);
  EXPECT_EQ(g_SurfaceData[45].lpAlias, nullptr);
}

// Every descriptor of the table and every alias, as the kit lists them.
TEST_F(BmpTableTest, EveryEntryAndAliasAsListed) {
  // Fields follow the descriptor: key is nColorKey, mem nMemoryKind, then nNoTexture, nOptional,
  // nMirrorWidth, nBlankWidth and nBlankHeight.
  struct Row {
    std::string file;
    int key, mem, noTexture, optional, mirror, blankW, blankH;
  };
  std::vector<Row> rows(BMP_TABLE_COUNT);
  rows[0] = {"bmp\\plt\\Palette.bmp", 0, 1, 0, 0, 0, 0, 0};
  rows[1] = {"bmp\\Debug.bmp", 1, 0, 0, 0, 0, 0, 0};
  rows[2] = {"bmp\\Block.bmp", 1, 0, 0, 0, 0, 0, 0};
  rows[3] = {"bmp\\Block.bmp", 1, 1, 1, 0, 0, 0, 0};
  rows[4] = {"bmp\\Character1.bmp", 1, 0, 0, 0, 0, 0, 0};
  rows[5] = {"bmp\\Character1.bmp", 1, 0, 0, 0, 32, 0, 0};
  // Sheet k + 2 fills four rows: plain and mirrored at 6 + 2k and 7 + 2k, and the no-texture
  // copies at 24 + 2k and 25 + 2k. For example, k = 3 puts Character5 at 12, 13, 30 and 31.
  for (int k = 0; k < 7; ++k) {
    const std::string name = "bmp\\Character" + std::to_string(k + 2) + ".bmp";
    rows[6 + 2 * k] = {name, 1, 0, 0, 1, 0, 0, 0};
    rows[7 + 2 * k] = {name, 1, 0, 0, 1, 32, 0, 0};
    rows[24 + 2 * k] = {name, 1, 1, 1, 1, 0, 0, 0};
    rows[25 + 2 * k] = {name, 1, 1, 1, 1, 32, 0, 0};
  }
  rows[20] = {"bmp\\Shot.bmp", 1, 0, 0, 0, 0, 0, 0};
  rows[21] = {"bmp\\Shot.bmp", 1, 0, 0, 0, 16, 0, 0};
  rows[22] = {"bmp\\Character1.bmp", 1, 1, 1, 0, 0, 0, 0};
  rows[23] = {"bmp\\Character1.bmp", 1, 1, 1, 0, 32, 0, 0};
  rows[38] = {"bmp\\Shot.bmp", 1, 1, 1, 0, 0, 0, 0};
  rows[39] = {"bmp\\Shot.bmp", 1, 1, 1, 0, 16, 0, 0};
  rows[40] = {"bmp\\Item.bmp", 1, 0, 0, 0, 0, 0, 0};
  rows[41] = {"bmp\\Item.bmp", 1, 1, 1, 0, 0, 0, 0};
  rows[42] = {"bmp\\Item_Mini.bmp", 1, 0, 0, 0, 0, 0, 0};
  rows[43] = {"bmp\\Mark.bmp", 1, 0, 0, 0, 0, 0, 0};
  rows[44] = {"bmp\\Mark.bmp", 1, 1, 1, 0, 0, 0, 0};
  rows[45] = {"bmp\\Window.bmp", 0, 0, 0, 0, 0, 0, 0};
  rows[46] = {"bmp\\StatusWindow.bmp", 0, 0, 0, 0, 0, 0, 0};
  rows[47] = {"bmp\\Title.bmp", 0, 0, 0, 0, 0, 0, 0};
  rows[48] = {"bmp\\GameMode.bmp", 1, 0, 0, 1, 0, 0, 0};
  rows[49] = {"bmp\\Accessory.bmp", 1, 0, 0, 0, 0, 0, 0};
  rows[50] = {"bmp\\Symbol.bmp", 1, 0, 0, 0, 0, 0, 0};
  rows[51] = {"bmp\\Word.bmp", 1, 0, 0, 0, 0, 0, 0};
  rows[52] = {"bmp\\WorldMapChip.bmp", 1, 0, 0, 0, 0, 0, 0};
  rows[53] = {"bmp\\WorldEvent.bmp", 1, 1, 0, 0, 0, 0, 0};
  rows[54] = {"bmp\\WorldBack.bmp", 0, 1, 0, 1, 0, 0, 0};
  rows[55] = {"背景その1.bmp", 0, 0, 0, 1, 0, 0, 0};
  const char* const backs[] = {"背景その2.bmp", "背景その3.bmp", "背景その4.bmp", "背景その5.bmp",
                               "背景その6.bmp", "背景その7.bmp", "背景その8.bmp"};
  for (int k = 0; k < 7; ++k) rows[56 + k] = {backs[k], 1, 0, 0, 1, 0, 0, 0};
  // Rows 63 to 68 carry a blank size instead of a picture; entry 66 later loads as a 640-wide
  // surface.
  rows[63] = {"E", 1, 1, 0, 0, 0, 256, 960};
  rows[64] = {"E", 1, 1, 0, 0, 0, 256, 960};
  rows[65] = {"E", 1, 1, 0, 0, 0, 640, 480};
  rows[66] = {"E", 0, 1, 0, 0, 0, 640, 480};
  rows[67] = {"E", 1, 0, 0, 0, 0, 640, 480};
  rows[68] = {"E", 1, 1, 1, 0, 0, 640, 480};
  for (int id = 0; id < BMP_TABLE_COUNT; ++id) {
    SCOPED_TRACE(id);
    const DDSURFACEINFO& d = g_BmpTable[id];
    const Row& r = rows[static_cast<std::size_t>(id)];
    EXPECT_EQ(d.szFileName, r.file);
    EXPECT_EQ(std::make_tuple(d.nColorKey, d.nMemoryKind, d.nNoTexture, d.nOptional, d.nMirrorWidth),
              std::make_tuple(r.key, r.mem, r.noTexture, r.optional, r.mirror));
    EXPECT_EQ(std::make_tuple(d.nBlankWidth, d.nBlankHeight), std::make_tuple(r.blankW, r.blankH));
    // No row sets these three fields, so every entry must hold zero in each.
    EXPECT_EQ(std::make_tuple(d.nForceSystem, d.nIndexMap, d.nMirrorHeight), std::make_tuple(0, 0, 0));
  }
  // Each entry without a texture draws from its twin: 3 from 2, 22 + k from 4 + k, 41
  // from 40, 44 from 43, 68 from 67; no other entry has an alias.
  LinkSurfaceAliases();
  // A value of -1 means the entry has no alias.
  std::vector<int> twin(BMP_TABLE_COUNT, -1);
  twin[3] = 2;
  // k runs from 0 to 17, linking 22 to 4 through 39 to 21.
  for (int k = 0; k < 18; ++k) twin[static_cast<std::size_t>(22 + k)] = 4 + k;
  twin[41] = 40;
  twin[44] = 43;
  twin[68] = 67;
  for (int id = 0; id < BMP_TABLE_COUNT; ++id) {
    const int t = twin[static_cast<std::size_t>(id)];
    EXPECT_EQ(g_SurfaceData[id].lpAlias, t < 0 ? nullptr : &g_SurfaceData[t]) << id;
  }
}

TEST_F(BmpTableTest, MissingOptionalSheetsStayEmpty) {
  // Character5 is never written, so its optional entries 12, 13, 30 and 31 stay empty, yet
  // DDLoadSurfaces still succeeds.
  for (int k = 1; k <= 8; ++k)
    if (k != 5) Picture("Character" + std::to_string(k) + ".bmp", 0x102030);
  ASSERT_TRUE(OpenTable(Mode::DD32));
  const std::int32_t ids[] = {4, 5, 12, 13, 30, 31, 66};
  ASSERT_TRUE(DDLoadSurfaces(g_SurfaceData, ids, 7));
  for (int id : {12, 13, 30, 31}) EXPECT_EQ(g_SurfaceData[id].lpDD, nullptr) << id;
  EXPECT_NE(g_SurfaceData[4].Pixels(), nullptr);
  // Entry 5 holds the sheet mirrored in cells of 32.
  EXPECT_EQ(Px(&g_SurfaceData[4], 0, 0), 0x102030u);
  // Each 32-wide cell is flipped in place. Column 0 of entry 5 comes from column 31, which is rgb,
  // and column 32 comes from column 63, the complement.
  EXPECT_EQ(Px(&g_SurfaceData[5], 0, 0), 0x102030u);
  EXPECT_EQ(Px(&g_SurfaceData[5], 32, 0), 0x102030u ^ 0xFFFFFF);
  // Blank entry 66: no key, system memory, cleared with number 0.
  EXPECT_FALSE(g_SurfaceData[66].lpDD->bColorKey);
  EXPECT_EQ(g_SurfaceData[66].Pixels()->memory(), plat::Memory::System);
  EXPECT_EQ(g_SurfaceData[66].nWidth, 640);
}

// Block.bmp (id 2) is not optional, so its failure stops the list: id 1 keeps its pixels and id 47
// is never reached.
TEST_F(BmpTableTest, MissingRequiredPictureStopsTheList) {
  Picture("Debug.bmp", 0x111111);
  ASSERT_TRUE(OpenTable(Mode::D3D32));
  const std::int32_t ids[] = {1, 2, 47};
  testing::internal::CaptureStderr();
  EXPECT_FALSE(DDLoadSurfaces(g_SurfaceData, ids, 3));
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find(reinterpret_cast<const char*>(u8"bmp/Block.bmp の読み込みに失敗！")), std::string::npos) << out;
  EXPECT_NE(g_SurfaceData[1].Pixels(), nullptr);
  EXPECT_EQ(g_SurfaceData[47].lpDT, nullptr);  // the list stopped before it
}

// After linking, entry 22 holds no pixels of its own but takes its twin's width of 64. A blit
// through it reads entry 4's picture with opaque alpha added.
TEST_F(BmpTableTest, NoTextureEntriesDrawFromTheirTwinUnderDirect3D) {
  Picture("Character1.bmp", 0x405060);
  ASSERT_TRUE(OpenTable(Mode::D3D32));
  LinkSurfaceAliases();
  const std::int32_t ids[] = {4, 22};
  ASSERT_TRUE(DDLoadSurfaces(g_SurfaceData, ids, 2));
  EXPECT_EQ(g_SurfaceData[22].Pixels(), nullptr);
  EXPECT_EQ(g_SurfaceData[22].nWidth, 64);
  DDBlt(&BackBuffer, 0, 0, 64, 32, &g_SurfaceData[22], 0, 0, 1);
  EXPECT_EQ(Px(&BackBuffer, 1, 1), 0xFF405060u);
  // Under DirectDraw the same entry is a picture of its own in system memory.
  ResetAll();
  // Under DirectDraw the same entry loads its own pixels in system memory.
  ASSERT_TRUE(OpenTable(Mode::DD32));
  ASSERT_TRUE(DDLoadSurfaces(g_SurfaceData, ids, 2));
  ASSERT_NE(g_SurfaceData[22].Pixels(), nullptr);
  EXPECT_EQ(g_SurfaceData[22].Pixels()->memory(), plat::Memory::System);
  EXPECT_EQ(Px(&g_SurfaceData[22], 1, 1), 0x405060u);
}

// A character sheet loaded with its colour key, plain and mirrored, as its own picture and
// (under DirectDraw) as the copy in system memory: the pixels of the transparent colour,
// which the palette bitmap's top-left pixel gives, are left out of a blit with the
// transparent flag in every mode; every other pixel is drawn as without it.
TEST_F(BmpTableTest, KeyedSheetsLeaveTheTransparentColourOutInEveryMode) {
  // Colour table: entry 0 the transparent colour, the others far from it and each other.
  std::vector<std::uint32_t> colours(256);
  // Entry 0 is the transparent colour. The other channels are i times 37, 91 and 53 modulo 256, so
  // i = 1 gives 0x255B35.
  colours[0] = 0xC04010;
  for (std::uint32_t i = 1; i < 256; ++i) colours[i] = (i * 37 & 0xFF) << 16 | (i * 91 & 0xFF) << 8 | (i * 53 & 0xFF);
  // The palette bitmap: index 0 at the top left, entry n at column n % 16 of row 8 + n / 16.
  Write8("Palette.bmp", 16, 24, colours, [](int x, int y) { return y < 8 ? 0 : (y - 8) * 16 + x; });
  std::filesystem::create_directories(dir_.path() + "/bmp/plt");
  std::filesystem::rename(dir_.path() + "/Palette.bmp", dir_.path() + "/bmp/plt/Palette.bmp");
  // Two cells of 32; the transparent colour at column 0, which the mirror moves to 31.
  Write8("Character1.bmp", 64, 1, colours, [](int x, int) { return x == 0 ? 0 : 3 + x % 16; });
  std::filesystem::rename(dir_.path() + "/Character1.bmp", dir_.path() + "/bmp/Character1.bmp");
  const std::int32_t ids[] = {4, 5, 22, 23};
  for (Mode m : {Mode::DD8, Mode::DD16, Mode::DD32, Mode::D3D16, Mode::D3D32}) {
    ResetAll();
    ASSERT_TRUE(OpenTable(m));
    // Only Direct3D links entries 22 and 23 to 4 and 5; under DirectDraw they load as their own
    // copies.
    if (IsD3D(m)) LinkSurfaceAliases();
    ASSERT_TRUE(DDLoadPaletteFromFile(g_Palette, g_BmpTable[0].szFileName, 1));
    // The transparent colour comes from the palette bitmap's top-left pixel, which is why the
    // palette loads first.
    ASSERT_EQ(DDSetTransmitFromFile(g_BmpTable[0].szFileName), 1);
    ASSERT_TRUE(DDLoadSurfaces(g_SurfaceData, ids, 4));
    for (std::int32_t id : ids) {
      DDSURFACEDATA* sheet = &g_SurfaceData[id];
      // Mirroring moves the transparent column of entries 5 and 23 from 0 to 31.
      const int key = g_BmpTable[id].nMirrorWidth ? 31 : 0;
      // The row is filled with 200 and the resulting screen colour recorded. A keyed blit is
      // captured, then an unkeyed blit is drawn over it. The key column must still show the fill,
      // and every other column must differ from the fill and match the unkeyed result.
      DDFillRect(&BackBuffer, 0, 0, 64, 1, 200);
      const std::uint32_t screen = Px(&BackBuffer, 0, 0);
      DDBlt(&BackBuffer, 0, 0, 64, 1, sheet, 0, 0, 1);
      std::vector<std::uint32_t> keyed;
      for (int x = 0; x < 64; ++x) keyed.push_back(Px(&BackBuffer, x, 0));
      DDBlt(&BackBuffer, 0, 0, 64, 1, sheet, 0, 0, 0);
      for (int x = 0; x < 64; ++x) {
        SCOPED_TRACE(std::string(Name(m)) + " entry " + std::to_string(id) + " column " + std::to_string(x));
        if (x == key) {
          EXPECT_EQ(keyed[x], screen);
        } else {
          EXPECT_NE(keyed[x], screen);
          EXPECT_EQ(keyed[x], Px(&BackBuffer, x, 0));
        }
      }
    }
    // Surfaces are released and aliases cleared so the next mode's ResetAll starts with no links.
    for (std::int32_t id : ids) DDReleaseSurface(&g_SurfaceData[id]);
    for (DDSURFACEDATA& s : g_SurfaceData) s.lpAlias = nullptr;
  }
}

}  // namespace
