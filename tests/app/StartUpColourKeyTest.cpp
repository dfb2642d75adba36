// The colour key that start-up sets for the pictures: the palette bitmap's, or at 16 and
// 32 bits per pixel the project's own when it has no palette.
#include <gtest/gtest.h>

#include <array>

#include "app/GameInit.h"
#include "gamedata/System.h"
#include "gfx/BmpTable.h"
#include "gfx/GfxTest.h"

namespace {

using namespace gfxtest;

class StartUpColourKeyTest : public GfxFixture {
 protected:
  void SetUp() override {
    GfxFixture::SetUp();
    savedPalette_ = g_BmpTable[0].szFileName;
    savedSystem_ = {g_System.m_nColorMode, g_System.m_nTransparentR, g_System.m_nTransparentG,
                    g_System.m_nTransparentB};
  }
  void TearDown() override {
    g_BmpTable[0].szFileName = savedPalette_;
    g_System.m_nColorMode = savedSystem_[0];
    g_System.m_nTransparentR = std::uint8_t(savedSystem_[1]);
    g_System.m_nTransparentG = std::uint8_t(savedSystem_[2]);
    g_System.m_nTransparentB = std::uint8_t(savedSystem_[3]);
    GfxFixture::TearDown();
  }
  std::string savedPalette_;
  std::array<std::int32_t, 4> savedSystem_{};
};

// A 24-bit sprite of black, the key colour, the key with red and blue exchanged, and
// white, drawn with the key over a filled screen: only the key colour is left out.
TEST_F(StartUpColourKeyTest, TwentyFourBitPicturesKeepBlackAndDropTheKeyInEachDeepMode) {
  // The palette bitmap's top-left pixel (colour-table entry 0) is one key; a project
  // without a palette names its own. Red and blue differ in both, so a key taken with them
  // exchanged leaves out the mirror colour instead.
  constexpr std::uint32_t paletteKey = 0xC04010, projectKey = 0x2080E0;
  g_BmpTable[0].szFileName =
      Write8("plt.bmp", 16, 16, {paletteKey, 0x2040C0}, [](int x, int y) { return x + y == 0 ? 0 : 1; });
  struct Case {
    Mode mode;
    std::int32_t colorMode;
    std::uint32_t key;
  };
  for (const Case& c :
       {Case{Mode::D3D16, 0, paletteKey}, Case{Mode::D3D16, 1, projectKey}, Case{Mode::DD16, 0, paletteKey},
        Case{Mode::DD16, 1, projectKey}, Case{Mode::D3D32, 0, paletteKey}, Case{Mode::D3D32, 1, projectKey},
        Case{Mode::DD32, 0, paletteKey}, Case{Mode::DD32, 1, projectKey}}) {
    SCOPED_TRACE(std::string(Name(c.mode)) + (c.colorMode ? " project colour" : " palette bitmap"));
    ResetAll();
    ASSERT_TRUE(Open(c.mode, false));
    g_System.m_nColorMode = c.colorMode;
    g_System.m_nTransparentR = 0x20;
    g_System.m_nTransparentG = 0x80;
    g_System.m_nTransparentB = 0xE0;
    ASSERT_TRUE(SetUpPaletteAndTransparency());

    const std::uint32_t mirror = (c.key & 0x00FF00) | (c.key >> 16) | (c.key & 0xFF) << 16;
    const std::string sprite = Write24("sprite.bmp", 4, 1, [&](int x, int) {
      const std::uint32_t row[] = {0x000000, c.key, mirror, 0xFFFFFF};
      return row[x];
    });
    // Palette number 2 is the bitmap's second colour.
    const int depth = c.mode == Mode::D3D32 || c.mode == Mode::DD32 ? 32 : 16;
    ExpectOnlyLeftOut(DrawWithAndWithoutKey(sprite, 4, depth, 2), 1);
  }
}

}  // namespace
