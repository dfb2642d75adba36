// Pictures of the stage: where and how big they are drawn, in which pass, how timed ones
// count down, and that each keeps being drawn from its own bitmap when another leaves.
#include <gtest/gtest.h>

#include <string>

#include "gfx/DDInit.h"
#include "gfx/DDPalette.h"
#include "gfx/PixelOps.h"
#include "stage/DrawFixture.h"
#include "stage/Picture.h"

namespace {

using stagetest::DrawFixture;
using stagetest::Mark;
using stagetest::MarkTag;

class PictureTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    g_Palette[16] = PALETTEENTRY{0x20, 0x40, 0x60, 0};  // the cleared screen, not the transparent colour
  }
  // A picture whose bitmap is w x h, marked with the tag, at stage (x, y); pixel (1, 1)
  // of the bitmap is the transparent colour.
  cPicture& Add(int tag, int w, int h, double x, double y, int percent, int layer, int mode = SHOW_UNTIL_KEY,
                int frames = 0, int halting = 0) {
    MakeMarkedSurface(&g_PictureSurfaces.emplace_back(), w, h, tag, true);
    {
      cSurfaceLock lock(&g_PictureSurfaces.back());
      pix::putRaw(*lock.m_lpSurface, 1, 1, g_TransmitPixel);
    }
    g_PictureSurfaceInfos.emplace_back();
    return Scene().m_Pictures.emplace_back(tag, x, y, w * percent / 100, h * percent / 100, layer, percent, mode,
                                           frames, halting);
  }
  // The tag of what the screen shows at (x, y); 0 for the cleared screen, -1 for
  // anything else.
  int TagAt(int x, int y) {
    const std::uint32_t v = Screen(x, y);
    if (v == cleared_) return 0;
    return MarkTag(v) >= 2 ? MarkTag(v) : -1;
  }
  // One pass over the pictures on a cleared screen.
  void Pass(int layer, int frozen) {
    cleared_ = FillValue(16);
    Scene().DrawPictures(&BackBuffer, layer, frozen);
  }

  std::uint32_t cleared_ = 0;
};

// The place on the screen is int(x) - int(scroll), each cut toward zero before the
// subtraction: stage x 100.7 under scroll 10.8 is column 100 - 10 = 90 (not int(89.9) =
// 89), stage y 50.2 under scroll 20.6 is row 50 - 20 = 30 (not 29).
TEST_F(PictureTest, APictureStandsAtItsStagePlaceInItsPassAtItsSize) {
  ScrollTo(10.8, 20.6);
  Add(2, 8, 6, 100.7, 50.2, 100, 0);      // 1:1 at (90, 30)
  Add(3, 8, 6, 210.8, 120.6, 200, 0);     // twice the size at (200, 100)
  Add(4, 8, 6, 310.8, 50.6, 100, 1);      // in front, at (300, 30)
  Add(5, 8, 6, 410.8, 50.6, 100, 0x100);  // only the low byte of the layer counts: behind
  Add(6, 8, 6, 510.8, 50.6, 50, 0);       // half the size at (500, 30)
  Pass(0, 0);
  EXPECT_EQ(Screen(90, 30), Mark(0, 0, 2));
  EXPECT_EQ(Screen(97, 35), Mark(7, 5, 2));
  EXPECT_EQ(TagAt(89, 30), 0);
  EXPECT_EQ(TagAt(98, 30), 0);
  EXPECT_EQ(TagAt(90, 29), 0);
  EXPECT_EQ(TagAt(90, 36), 0);
  EXPECT_EQ(TagAt(91, 31), 0) << "the transparent colour is left out";
  // 200 %: the whole bitmap stretched over 16 x 12, two screen pixels a bitmap pixel.
  EXPECT_EQ(Screen(200, 100), Mark(0, 0, 3));
  EXPECT_EQ(Screen(200 + 2 * 5 + 1, 100 + 2 * 4 + 1), Mark(5, 4, 3));
  EXPECT_EQ(Screen(215, 111), Mark(7, 5, 3));
  EXPECT_EQ(TagAt(216, 100), 0);
  EXPECT_EQ(TagAt(200, 112), 0);
  // 50 %: screen column j shows bitmap column 2j (j x 8 / 4), row k row 2k.
  EXPECT_EQ(Screen(503, 32), Mark(6, 4, 6));
  EXPECT_EQ(TagAt(504, 30), 0);
  EXPECT_EQ(TagAt(300, 30), 0) << "a front picture in the back pass";
  EXPECT_EQ(Screen(400, 30), Mark(0, 0, 5));
  Pass(1, 0);
  EXPECT_EQ(Screen(300, 30), Mark(0, 0, 4));
  EXPECT_EQ(TagAt(90, 30), 0);
  EXPECT_EQ(TagAt(400, 30), 0);
  EXPECT_EQ(Scene().m_Pictures.size(), 5u);
}

// A timed picture of n frames is drawn on n frames of its pass and leaves on the next,
// with its bitmap; only a halting one counts frozen frames. Frames of the other pass do
// not count.
TEST_F(PictureTest, TimedPicturesCountTheirFramesAndLeaveWithTheirOwnBitmaps) {
  ScrollTo(0, 0);
  Add(2, 8, 6, 0, 100, 100, 0, SHOW_FOR_TIME, 2);      // at (0, 100) for 2 frames
  Add(3, 8, 6, 20, 100, 100, 0, SHOW_UNTIL_KEY);       // at (20, 100) until taken down
  Add(4, 8, 6, 40, 100, 100, 0, SHOW_FOR_TIME, 3, 1);  // at (40, 100), halting, 3 frames
  Add(5, 8, 6, 60, 100, 100, 1, SHOW_FOR_TIME, 1);     // at (60, 100), in front, 1 frame
  struct Frame {
    int layer, frozen;
    const char* shown;  // the tags at x = 0, 20, 40 and 60 ('.' for none)
  } frames[] = {
      {0, 1, "234."},  // frozen: the halting picture has 2 frames left, the other 2
      {0, 1, "234."},  // 1 left
      {0, 0, "234."},  // 0 left, the first picture 1
      {0, 0, "23.."},  // the halting one has run out; the first has 0 left
      {0, 0, ".3.."},  // the first has run out
      {1, 0, "...5"},  // the front picture's one frame
      {1, 0, "...."}, {0, 0, ".3.."},
  };
  int n = 0;
  for (const Frame& f : frames) {
    Pass(f.layer, f.frozen);
    std::string shown;
    for (int x : {0, 20, 40, 60}) {
      const int tag = TagAt(x, 100);
      shown += tag ? static_cast<char>('0' + tag) : '.';
    }
    EXPECT_EQ(shown, f.shown) << "frame " << ++n;
  }
  // Only the picture that waits for the key is left, with its own bitmap beside it.
  ASSERT_EQ(Scene().m_Pictures.size(), 1u);
  EXPECT_EQ(Scene().m_Pictures.front().m_nIndex, 3);
  EXPECT_EQ(g_PictureSurfaces.size(), 1u);
  EXPECT_EQ(g_PictureSurfaceInfos.size(), 1u);
}

}  // namespace
