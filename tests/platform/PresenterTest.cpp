/*
 * Tests the process-wide presenter singleton and the display state around it. Each submitted
 * surface, in any pixel format, becomes an RGB frame that is counted and kept as the last frame.
 * When an environment variable names a folder, headless frames are also written there as bitmaps.
 * Other cases cover a window attached from the test thread that shows a frame and releases a
 * submit waiting on it, a renderer made at attach time, and vsync waits with no window. Two last
 * tests cover video-surface loss and the desktop depth override.
 */
#include "platform/presenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/bmp.h"
#include "platform/display.h"
#include "platform/fs.h"
#include "test_support/TempDir.h"
#include "platform/TestHooks.h"

namespace {

class PresenterTest : public ::testing::Test {
 protected:
  // The presenter and display are shared by every test in the process, so both are reset before
  // each test and again after it; otherwise counters, the last frame and the palette would carry
  // over.
  void SetUp() override {
    plat::display::resetForTests();
    plat::resetPresenterForTests();
  }
  void TearDown() override {
    plat::resetPresenterForTests();
    plat::display::resetForTests();
    // Cleared so that no later test dumps frames into a folder that has already been removed.
    unsetenv("PELLMOOR_FRAME_DUMP");
  }
  plat::Presenter& P() { return plat::Presenter::instance(); }
};

TEST_F(PresenterTest, FramesConvertEveryFormatToRgb) {
  struct Case {
    plat::PixelFormat format;
    std::uint32_t raw;
    std::uint32_t rgb;
  };
  // Each case writes one pixel as raw bytes and expects it back as 0xRRGGBB. For example, Rgb565
  // 0xF81F has red 31, green 0 and blue 31, and widening each field to 8 bits gives 0xFF00FF. For
  // Xrgb8888, the top byte 0xAB is dropped.
  const Case cases[] = {
      {plat::PixelFormat::Rgb565, 0xF81F, 0xFF00FF},
      {plat::PixelFormat::Rgb565, 0x0841, 0x080808},  // fields 1, 2, 1 expanded by replication
      {plat::PixelFormat::Argb1555, 0xFC00, 0xFF0000},
      {plat::PixelFormat::Rgb555, 0x001F, 0x0000FF},
      {plat::PixelFormat::Bgr24, 0x123456, 0x123456},
      {plat::PixelFormat::Xrgb8888, 0xAB123456, 0x123456},
      {plat::PixelFormat::Index8, 7, 0x00C0DE},
  };
  const std::uint32_t entry = 0x00C0DE;
  // The Index8 case looks up palette entry 7, so that entry is set once, before the loop.
  plat::display::setPaletteEntries(7, 1, &entry);
  for (const Case& c : cases) {
    auto s = plat::Surface::create(3, 2, c.format, plat::Memory::System);
    ASSERT_TRUE(s);
    // Pixel x=2, y=1 is reached through row(), so any pitch padding after a row does not matter.
    std::uint8_t* p = s->row(1) + 2 * s->bytesPerPixel();
    // The low byte is written first. For Bgr24, 0x123456 becomes the bytes 0x56, 0x34 and 0x12.
    for (int i = 0; i < s->bytesPerPixel(); ++i) p[i] = std::uint8_t(c.raw >> (8 * i));
    P().submit(*s, false);
    const auto f = P().lastFrame();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width, 3);
    // Frame pixels are row-major with width 3, so (2, 1) is at index 1*3+2 = 5.
    EXPECT_EQ(f->pixels[1 * 3 + 2], c.rgb) << static_cast<int>(c.format);
  }
  // One submit per case, so seven in all.
  EXPECT_EQ(P().submittedCount(), std::size(cases));
}

TEST_F(PresenterTest, HeadlessFramesCanBeDumpedAsBitmaps) {
  test_support::TempDir dir;
  setenv("PELLMOOR_FRAME_DUMP", dir.path().c_str(), 1);
  auto s = plat::Surface::create(4, 2, plat::PixelFormat::Xrgb8888, plat::Memory::System);
  s->rowAs<std::uint32_t>(1)[3] = 0x00FF8000;
  P().submit(*s, false);
  // The first submit after the fixture's reset is dumped under the number 000001.
  const auto b = plat::bmp::load(plat::fs::fromNative(dir.path() + "/frame_000001.bmp"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->width, 4);
  EXPECT_EQ(b->rgbAt(3, 1), 0xFF8000u);
}

TEST_F(PresenterTest, WindowThreadShowsTheFrameAndReleasesAWaitingSubmit) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("t", 0, 0, 1280, 960, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  // With no frame pending, this call only attaches the window, so nothing is shown.
  P().presentPending(window);  // attaches; nothing to show yet
  EXPECT_EQ(P().shownCount(), 0u);

  auto s = plat::Surface::create(640, 480, plat::PixelFormat::Xrgb8888, plat::Memory::System);
  std::thread game([&] { P().submit(*s, true); });  // waits until shown
  while (P().submittedCount() == 0) std::this_thread::yield();
  P().setFullScreen(true);
  P().presentPending(window);
  // Returns only once presentPending has shown the frame and released the waiting submit.
  game.join();
  EXPECT_EQ(P().shownCount(), 1u);
  EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  P().repaint(window);
  // The window is detached before SDL destroys it.
  P().detachWindow();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(PresenterTest, AWindowAttachedAtStartUpHasItsRendererBeforeTheFirstFrame) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("t", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  EXPECT_FALSE(P().hasRenderer());
  P().attachWindow(window);
  EXPECT_TRUE(P().hasRenderer());
  // The renderer exists even though no frame has been submitted.
  EXPECT_EQ(P().submittedCount(), 0u);
  P().detachWindow();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(PresenterTest, WithoutAWindowVsyncWaitsForATickAndReturns) {
  auto s = plat::Surface::create(2, 2, plat::PixelFormat::Xrgb8888, plat::Memory::System);
  // With no window to show them, submits that wait for vsync still return, so both are counted but
  // none is shown.
  P().submit(*s, true);
  P().submit(*s, true);
  P().waitVerticalBlank();
  EXPECT_EQ(P().submittedCount(), 2u);
  EXPECT_EQ(P().shownCount(), 0u);
}

TEST(SurfaceTest, LossPoisonsOnlyVideoSurfaces) {
  plat::display::resetForTests();
  auto video = plat::Surface::create(5, 3, plat::PixelFormat::Bgr24, plat::Memory::Video);
  auto system = plat::Surface::create(5, 3, plat::PixelFormat::Bgr24, plat::Memory::System);
  ASSERT_TRUE(video && system);
  // Bgr24 uses 3 bytes per pixel, so a row's pitch must be a multiple of 3.
  EXPECT_EQ(video->pitch() % 3, 0);  // a whole number of pixels per row
  // Byte 14 is the last of row 2's 15 pixel bytes (5 pixels times 3 bytes).
  system->row(2)[14] = 42;
  plat::display::injectLoss();
  EXPECT_TRUE(video->isLost());
  EXPECT_FALSE(system->isLost());
  EXPECT_EQ(system->row(2)[14], 42);
  plat::Surface::Lock l;
  // A lost surface refuses to lock until it is restored, and after restore() it holds the poison
  // byte rather than its old pixels.
  EXPECT_FALSE(video->lock(l));
  video->restore();
  ASSERT_TRUE(video->lock(l));
  EXPECT_EQ(l.pixels[0], plat::Surface::kPoisonByte);
  // The display reports NotReset until reset() succeeds.
  EXPECT_EQ(plat::display::testCooperative(), plat::display::Coop::NotReset);
  EXPECT_TRUE(plat::display::reset());
  EXPECT_EQ(plat::display::testCooperative(), plat::display::Coop::Ok);
  // A zero width and a width of 40000 are both refused, so create() yields no surface.
  EXPECT_FALSE(plat::Surface::create(0, 5, plat::PixelFormat::Index8, plat::Memory::System));
  EXPECT_FALSE(plat::Surface::create(40000, 5, plat::PixelFormat::Index8, plat::Memory::System));
}

TEST(DisplayTest, DesktopDepthIs32UnlessOverridden) {
  plat::display::resetForTests();
  EXPECT_EQ(plat::display::desktopDepth(), 32);
  plat::display::setDesktopDepthOverride(16);
  EXPECT_EQ(plat::display::desktopDepth(), 16);
  plat::display::resetForTests();
}

}  // namespace
