// Shared set-up of the drawing-library tests: opening a mode, writing small bitmaps,
// reading pixels back, and putting every global of the library back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/Log.h"
#include "gfx/DDBitmapCopy.h"
#include "gfx/DDBlt.h"
#include "gfx/DDInit.h"
#include "gfx/DDPalette.h"
#include "gfx/DDPresent.h"
#include "gfx/DDSurface.h"
#include "gfx/DDTranslucent.h"
#include "gfx/PixelOps.h"
#include "platform/bmp.h"
#include "platform/display.h"
#include "platform/fs.h"
#include "platform/presenter.h"
#include "test_support/TempDir.h"
#include "platform/TestHooks.h"

namespace gfxtest {

enum class Mode { D3D16, D3D32, DD8, DD16, DD24, DD32 };

inline const char* Name(Mode m) {
  switch (m) {
    case Mode::D3D16: return "D3D16";
    case Mode::D3D32: return "D3D32";
    case Mode::DD8: return "DD8";
    case Mode::DD16: return "DD16";
    case Mode::DD24: return "DD24";
    case Mode::DD32: return "DD32";
  }
  return "?";
}
inline bool IsD3D(Mode m) { return m == Mode::D3D16 || m == Mode::D3D32; }
inline int Bpp(Mode m) {
  switch (m) {
    case Mode::DD8: return 8;
    case Mode::D3D16:
    case Mode::DD16: return 16;
    case Mode::DD24: return 24;
    default: return 32;
  }
}
// A 16-bit pixel of 5 bits red, 6 green and 5 blue.
inline std::uint16_t P565(int r, int g, int b) { return std::uint16_t(r << 11 | g << 5 | b); }

class GfxFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    // The blend table a test filled stays for the next test of the program: each starts
    // from the zeros of a fresh process.
    std::fill(std::begin(g_BlendTable), std::end(g_BlendTable), std::uint8_t{0});
    report_ = dir_.path() + "/Report_Game.txt";
    ASSERT_TRUE(OpenReport(plat::fs::fromNative(report_)));
  }
  std::string Report() const { return plat::fs::readFile(plat::fs::fromNative(report_)).value_or(""); }
  void TearDown() override {
    for (DDSURFACEDATA& s : table_) DDReleaseSurface(&s);
    ResetAll();
  }

  static void ResetAll() {
    DDUnInit();
    plat::display::resetForTests();
    plat::resetPresenterForTests();
    g_DDState = DDMODULESTATE{};
    g_TransmitPixel = 0;
    g_PixelLayout = PIXELLAYOUT{};
    g_ScreenLayout = PIXELLAYOUT{};
    for (int i = 0; i < 256; ++i) g_Palette[i] = g_WorkPalette[i] = PALETTEENTRY{};
  }

  // Opens the mode at 640 x 480 in a window (full screen when asked).
  bool Open(Mode m, bool windowed = true) {
    if (!IsD3D(m) && windowed) plat::display::setDesktopDepthOverride(Bpp(m));
    return DDInit(IsD3D(m) ? 1 : 0, 1, 640, 480, Bpp(m), 0, windowed ? 1 : 0, 1, 60, 0, table_.data(), infos_.data(),
                  static_cast<int>(table_.size()));
  }

  std::string Path(const std::string& name) const { return plat::fs::fromNative(dir_.path() + "/" + name); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    EXPECT_TRUE(plat::fs::writeFileAtomic(Path(name), bytes));
    return Path(name);
  }

  // An 8-bit bitmap: colours[i] as 0xRRGGBB, pixel (x, y) = index(x, y).
  std::string Write8(const std::string& name, int w, int h, const std::vector<std::uint32_t>& colours,
                     const std::function<int(int, int)>& index) const {
    plat::bmp::Bitmap b;
    b.width = w;
    b.height = h;
    b.bitsPerPixel = 8;
    b.stride = (w + 3) & ~3;
    b.bits.assign(static_cast<std::size_t>(b.stride) * h, 0);
    for (std::uint32_t c : colours)
      b.colors.push_back(plat::bmp::RgbQuad{std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16), 0});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.topRow(y)[x] = std::uint8_t(index(x, y));
    return Write(name, plat::bmp::encode(b));
  }
  // A 24-bit bitmap of 0xRRGGBB colours.
  std::string Write24(const std::string& name, int w, int h, const std::function<std::uint32_t(int, int)>& rgb) const {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y) * w + x] = rgb(x, y);
    return Write(name, plat::bmp::encodeRgb(w, h, px.data()));
  }

  // The raw pixel at (x, y), read through the lock.
  static std::uint32_t Px(DDSURFACEDATA* sd, int x, int y) {
    cSurfaceLock lock;
    EXPECT_TRUE(lock.Lock(sd));
    if (!lock.IsLocked()) return 0xDEADBEEF;
    return pix::getRaw(*lock.m_lpSurface, x, y);
  }
  static void SetPx(DDSURFACEDATA* sd, int x, int y, std::uint32_t v) {
    cSurfaceLock lock;
    ASSERT_TRUE(lock.Lock(sd));
    pix::putRaw(*lock.m_lpSurface, x, y, v);
  }

  // A sprite file of one row loaded at a depth with and without its colour key, each
  // drawn onto the back buffer after a fill with palette number `fill`: every pixel as
  // drawn without the key, as drawn with it, and the filled screen.
  struct KeyedDraw {
    std::vector<std::uint32_t> plain, keyed;
    std::uint32_t screen = 0;
  };
  KeyedDraw DrawWithAndWithoutKey(const std::string& sprite, int width, int depth, std::uint32_t fill) {
    KeyedDraw d;
    DDSURFACEDATA keyed, plain;
    EXPECT_EQ(DDCreateSurfaceFromFile(&keyed, sprite, 1, depth, 0, 0, 0, 0, 0, 0, false), DDLOAD_OK);
    EXPECT_EQ(DDCreateSurfaceFromFile(&plain, sprite, 0, depth, 0, 0, 0, 0, 0, 0, false), DDLOAD_OK);
    DDBlt(&BackBuffer, 0, 0, width, 1, &plain, 0, 0, 0);
    for (int x = 0; x < width; ++x) d.plain.push_back(Px(&BackBuffer, x, 0));
    DDFillRect(&BackBuffer, 0, 0, width, 1, fill);
    d.screen = Px(&BackBuffer, 0, 0);
    DDBlt(&BackBuffer, 0, 0, width, 1, &keyed, 0, 0, 1);
    for (int x = 0; x < width; ++x) d.keyed.push_back(Px(&BackBuffer, x, 0));
    DDReleaseSurface(&keyed);
    DDReleaseSurface(&plain);
    return d;
  }
  // Only column `key` was left out of the keyed draw; every other pixel was drawn.
  static void ExpectOnlyLeftOut(const KeyedDraw& d, int key) {
    for (std::size_t x = 0; x < d.plain.size(); ++x) {
      SCOPED_TRACE("column " + std::to_string(x));
      ASSERT_NE(d.plain[x], d.screen);  // else a left-out pixel would look drawn
      EXPECT_EQ(d.keyed[x], static_cast<int>(x) == key ? d.screen : d.plain[x]);
    }
  }

  test_support::TempDir dir_;
  std::string report_;
  std::vector<DDSURFACEDATA> table_ = std::vector<DDSURFACEDATA>(8);
  std::vector<DDSURFACEINFO> infos_ = std::vector<DDSURFACEINFO>(8);
};

}  // namespace gfxtest
