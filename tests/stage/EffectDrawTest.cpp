#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <iterator>
#include <tuple>
#include <vector>

#include "gfx/BmpTable.h"
#include "gfx/DDBlt.h"
#include "gfx/DDBlurMosaic.h"
#include "gfx/DDCircleLens.h"
#include "gfx/DDComposite.h"
#include "gfx/DDPalette.h"
#include "gfx/DDRotate.h"
#include "gfx/DDSurface.h"
#include "gfx/DDTranslucent.h"
#include "gfx/PixelOps.h"
#include "platform/display.h"
#include "stage/CharaEffectDraw.h"
#include "stage/DrawFixture.h"
#include "stage/EffectData.h"
#include "stage/ImageRef.h"
#include "stage/StageFixture.h"
#include "test_support/Graphics.h"
#include "test_support/SoundRequests.h"

namespace {

using stagetest::Mark;  // pixel (x, y) of a marked surface, tag 1
using stagetest::ScopedEffectData;
using stagetest::StageFixture;

constexpr int WORK_B = 67;
constexpr int WORK_A = 68;

class EffectDrawTest : public StageFixture {
 protected:
  void SetUp() override {
    StageFixture::SetUp();
    g_Palette[16] = PALETTEENTRY{0x20, 0x40, 0x60, 0};
  }
  void TearDown() override {
    ReleaseSurfaces();
    graphics_.Close();
    std::copy(std::begin(blendTable_), std::end(blendTable_), std::begin(g_BlendTable));
    StageFixture::TearDown();
  }
  void ReleaseSurfaces() {
    for (DDSURFACEDATA& s : surfaces_) DDReleaseSurface(&s);
    surfaces_.clear();
    for (DDSURFACEDATA& s : Scene().m_EffectSurfaces) DDReleaseSurface(&s);
    DDReleaseSurface(&g_SurfaceData[WORK_A]);
    DDReleaseSurface(&g_SurfaceData[WORK_B]);
  }
  // The drawing library at the depth, with the two work surfaces; the surfaces of an
  // earlier opening are released first.
  void Open(bool bDirect3D, int bpp = 32) {
    ReleaseSurfaces();
    ASSERT_TRUE(graphics_.Open(bDirect3D, false, true, bpp));
    bpp_ = bDirect3D ? 32 : bpp;
    for (int n : {WORK_A, WORK_B}) ASSERT_TRUE(DDCreateSurface(&g_SurfaceData[n], 640, 480, 1, 1, 1, 0, false));
  }
  // Pixel (x, y) of a surface marked at the depth open, variant 1 for a second surface
  // unlike the first. At 32 bits the mark itself; at 16 and 8 bits a value of the
  // pixel's width that changes from each pixel to its neighbours and is never the
  // transparent value 0.
  std::uint32_t Px(int x, int y, int variant = 0) const {
    const auto n = static_cast<std::uint32_t>(x + 640 * (y + 480 * variant));
    if (bpp_ == 16) return 1 + n % 65535;
    if (bpp_ == 8) return 1 + static_cast<std::uint32_t>(31 * x + 97 * (y + 128 * variant)) % 255;
    return Mark(x, y) ^ (variant ? 0x00800000u : 0u);
  }
  // Marks the surface, or its top-left size x size square.
  void MarkPx(DDSURFACEDATA* s, int variant = 0, int size = 0) const {
    cSurfaceLock lock(s);
    ASSERT_TRUE(lock.IsLocked());
    for (int y = 0; y < (size ? size : s->nHeight); ++y)
      for (int x = 0; x < (size ? size : s->nWidth); ++x) pix::putRaw(*lock.m_lpSurface, x, y, Px(x, y, variant));
  }
  // At 8 bits a mix of palette numbers a and b is their mean in this table.
  static void MeanBlendTable() {
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) g_BlendTable[a * 256 + b] = static_cast<std::uint8_t>((a + b) / 2);
  }
  DDSURFACEDATA* Make(int w, int h) {
    surfaces_.emplace_back();
    EXPECT_TRUE(DDCreateSurface(&surfaces_.back(), w, h, 1, 1, 1, 0, false));
    return &surfaces_.back();
  }
  static void MarkAll(DDSURFACEDATA* s, std::uint32_t salt = 0) {
    cSurfaceLock lock(s);
    ASSERT_TRUE(lock.IsLocked());
    for (int y = 0; y < s->nHeight; ++y)
      for (int x = 0; x < s->nWidth; ++x) pix::putRaw(*lock.m_lpSurface, x, y, Mark(x, y) ^ salt);
  }
  static std::uint32_t At(DDSURFACEDATA* s, int x, int y) {
    cSurfaceLock lock(s);
    EXPECT_TRUE(lock.IsLocked());
    return lock.IsLocked() ? pix::getRaw(*lock.m_lpSurface, x, y) : 0xDEADBEEF;
  }
  // What the back buffer shows where a screen effect draws nothing.
  static std::uint32_t Blank() {
    DDFillRect(&BackBuffer, 0, 0, 640, 480, 16);
    return At(&BackBuffer, 0, 0);
  }
  // The pixel at (x, y) after the given frames of a screen effect started afresh, each
  // frame drawn over a newly marked back buffer.
  std::uint32_t AfterFrames(int effect, int frames, int x, int y) {
    Scene().m_ScreenEffect.Start(effect, EFFECT_RUN_NORMAL, 0);
    for (int frame = 1; frame <= frames; ++frame) {
      MarkPx(&BackBuffer);
      Scene().RunScreenEffect(0);
    }
    return At(&BackBuffer, x, y);
  }
  // Every pixel of the surface, or of its top-left size x size square, row by row.
  static std::vector<std::uint32_t> Grab(DDSURFACEDATA* s, int size = 0) {
    std::vector<std::uint32_t> v;
    v.reserve(static_cast<std::size_t>(s->nWidth) * static_cast<std::size_t>(s->nHeight));
    cSurfaceLock lock(s);
    for (int y = 0; y < (size ? size : s->nHeight); ++y)
      for (int x = 0; x < (size ? size : s->nWidth); ++x) v.push_back(pix::getRaw(*lock.m_lpSurface, x, y));
    return v;
  }

  ScopedEffectData data_;
  test_support::Graphics graphics_;
  std::deque<DDSURFACEDATA> surfaces_;
  int bpp_ = 32;
  std::vector<std::uint8_t> blendTable_ = std::vector<std::uint8_t>(std::begin(g_BlendTable), std::end(g_BlendTable));
};

// The depths the drawing tables run at: 32 and 16 bits, and 8 bits with a palette. The
// screen effects move, copy and stretch pixels without changing them, alike at every
// depth; the mosaic and the blends work by depth.
constexpr int kDepths[] = {32, 16, 8};

TEST_F(EffectDrawTest, AShakeMovesTheFrameByThePartsOffsets) {
  const int shake = data_.AddScrEffect(SCR_EFFECT_SHAKE_X, {10, 4, 4});  // 4 px, 4 times, one second
  const int shakeDown = data_.AddScrEffect(SCR_EFFECT_SHAKE_Y, {10, 4, 4});
  const int exact = data_.AddScrEffect(SCR_EFFECT_SHAKE_X, {2, 4, 3});  // 3 x 4 x 4 / (2 x 6) = 4 px a frame
  data_.Build();
  for (int bpp : kDepths) {
    SCOPED_TRACE(::testing::Message() << bpp << " bits");
    Open(false, bpp);
    // speed = 4 x 4 x 4 / (10 x 6) = 16 / 15 px a frame; the frame is drawn at int(o)
    // before o moves, and o turns at +4 and -4.
    const int want[] = {0, 1, 2, 3, 4, 2, 1, 0, 0, -1};
    for (int effect : {shake, shakeDown}) {
      const bool across = effect == shake;
      Scene().m_ScreenEffect.Start(effect, EFFECT_RUN_NORMAL, 0);
      for (int frame = 1; frame <= 67; ++frame) {
        MarkPx(&BackBuffer);
        ASSERT_NE(Scene().m_ScreenEffect.m_nIndex, 0) << "ended early at frame " << frame;
        Scene().RunScreenEffect(0);
        if (frame <= 10) {
          const int off = want[frame - 1];
          EXPECT_EQ(At(&BackBuffer, 100, 50), across ? Px(100 - off, 50) : Px(100, 50 - off)) << "frame " << frame;
        }
      }
      // The 67th frame is the first whose time exceeds 10 tenths: it was still drawn, and
      // the effect is over.
      EXPECT_EQ(Scene().m_ScreenEffect.m_nIndex, 0);
    }
    // Frozen frames draw without moving.
    Scene().m_ScreenEffect.Start(shake, EFFECT_RUN_NORMAL, 0);
    for (int i = 0; i < 3; ++i) Scene().RunScreenEffect(1);
    EXPECT_DOUBLE_EQ(Scene().m_ScreenEffect.m_dSecond, 0.0);
    // Reaching a turning point exactly turns there.
    Scene().m_ScreenEffect.Start(exact, EFFECT_RUN_NORMAL, 0);
    const int turns[] = {0, 4, 0, -4, 0, 4};
    for (int frame = 1; frame <= 6; ++frame) {
      MarkPx(&BackBuffer);
      Scene().RunScreenEffect(0);
      EXPECT_EQ(At(&BackBuffer, 100, 50), Px(100 - turns[frame - 1], 50)) << "frame " << frame;
    }
  }
}

TEST_F(EffectDrawTest, TheZoomShowsAPartOrTheWholeScreenAroundThePlayer) {
  const int x2 = data_.AddScrEffect(SCR_EFFECT_ZOOM, {10, 1280, 1280});
  const int half = data_.AddScrEffect(SCR_EFFECT_ZOOM, {10, 320, 320});
  const int x1000 = data_.AddScrEffect(SCR_EFFECT_ZOOM, {10, 1000, 1000});
  data_.Build();
  for (int bpp : kDepths) {
    SCOPED_TRACE(::testing::Message() << bpp << " bits");
    Open(false, bpp);
    cPlayer& p = g_Players[0];
    p.m_nWidth = p.m_nHeight = 32;
    const std::uint32_t blank = Blank();
    struct Case {
      const char* name;
      int effect, px, py;  // the player's cell on screen
      int sx, sy;          // screen point probed
      std::uint32_t want;
    } cases[] = {
        // Centre (320, 240): the quarter from (160, 120) doubled.
        {"double around the player", x2, 304, 224, 0, 0, Px(160, 120)},
        {"double: two screen pixels a source pixel", x2, 304, 224, 6, 10, Px(163, 125)},
        // Centre (26, 26): the quarter would start left of the screen: held at 0.
        {"clamped at the top-left edge", x2, 10, 10, 0, 0, Px(0, 0)},
        // Centre (630, 470): held at the right and bottom edges.
        {"clamped at the bottom-right edge", x2, 614, 454, 638, 478, Px(639, 479)},
        // 1000: z = 1.5625, sw = 409.6, sh = 307.2. Centre (436, 327) starts the source at
        // (231, 173), whose whole width ends at the edge: held at int(640 - 409.6) = 230
        // and int(480 - 307.2) = 172.
        {"a fractional source reaching the edge", x1000, 420, 311, 0, 0, Px(230, 172)},
        {"half size in the middle", half, 304, 224, 160, 120, Px(0, 0)},
        {"half size: two source pixels a screen pixel", half, 304, 224, 170, 125, Px(20, 10)},
        {"half size on palette colour 16", half, 304, 224, 10, 10, blank},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      p.m_ScreenRect.left = c.px;
      p.m_ScreenRect.top = c.py;
      Scene().m_ScreenEffect.Start(c.effect, EFFECT_RUN_NORMAL, 0);
      MarkPx(&BackBuffer);
      Scene().RunScreenEffect(0);
      EXPECT_EQ(At(&BackBuffer, c.sx, c.sy), c.want);
    }
  }
}

// The move draws the frame at (a, b), starting at the entry's start point; after each
// drawn frame a = int((p3 - p1) / p0 x t + p1) with the division on integers and t the
// tenths run so far (1/6 a frame, summed in doubles); b likewise with p2 and p4.
TEST_F(EffectDrawTest, TheMoveSlidesTheFrameFromTheStartToTheEndPoint) {
  // (p3 - p1) / p0 = -645 / 10 = -64 (not -64.5); (p4 - p2) / p0 = -100 / 10 = -10.
  const int move = data_.AddScrEffect(SCR_EFFECT_MOVE, {10, 20, 30, -625, -70});
  data_.Build();
  for (int bpp : kDepths) {
    SCOPED_TRACE(::testing::Message() << bpp << " bits");
    Open(false, bpp);
    const std::uint32_t blank = Blank();
    struct Shown {
      int frame, a, b;
    };
    // Frames 1 and 2 at the start (the first advance uses t = 0); frame 3 at t = 1/6:
    // (-64 / 6 + 20, -10 / 6 + 30); frame 5 at t = 1/2; frame 13 at t = 11/6, where
    // -64.5 x t + 20 would give -98.
    const Shown want[] = {{1, 20, 30}, {2, 20, 30}, {3, 9, 28}, {5, -12, 25}, {13, -97, 11}};
    Scene().m_ScreenEffect.Start(move, EFFECT_RUN_NORMAL, 0);
    int next = 0;
    for (int frame = 1; frame <= 13; ++frame) {
      MarkPx(&BackBuffer);
      Scene().RunScreenEffect(0);
      if (frame != want[next].frame) continue;
      const Shown& w = want[next++];
      SCOPED_TRACE(frame);
      EXPECT_EQ(At(&BackBuffer, 300, 200), Px(300 - w.a, 200 - w.b));
      // What the moved frame no longer covers is palette colour 16.
      EXPECT_EQ(At(&BackBuffer, w.a > 0 ? w.a - 1 : 639 + w.a + 1, 200), blank);
    }
    // A frozen frame draws where the last one did and moves nothing.
    const int a = Scene().m_ScreenEffect.m_nA;
    MarkPx(&BackBuffer);
    Scene().RunScreenEffect(1);
    EXPECT_EQ(Scene().m_ScreenEffect.m_nA, a);
    EXPECT_EQ(At(&BackBuffer, 300, 200), Px(300 - a, 200 - Scene().m_ScreenEffect.m_nB));

    // Reversed, the move starts at the end point (-625, -70): only the source's right
    // 15 columns are left on the screen.
    Scene().m_ScreenEffect.Start(move, EFFECT_RUN_REVERSED, 0);
    MarkPx(&BackBuffer);
    Scene().RunScreenEffect(0);
    EXPECT_EQ(At(&BackBuffer, 10, 10), Px(635, 80));
    EXPECT_EQ(At(&BackBuffer, 15, 10), blank);
    // Ten tenths: over on the 67th frame, the first after which int(t) exceeds 10.
    int frames = 1;
    while (Scene().m_ScreenEffect.m_nIndex != 0 && frames < 100) {
      Scene().RunScreenEffect(0);
      ++frames;
    }
    EXPECT_EQ(frames, 67);
  }
}

// An effect is drawn from the first of its two strips (strip 2n - 2 of the stage's list
// for effect n), cell p at p cell widths, at int(x - scroll): stage (100.7, 50.2) under
// scroll (10.8, 20.6) is screen (89, 29), the difference cut, not each part. Its strip's
// transparent colour is left out.
TEST_F(EffectDrawTest, AnEffectShowsItsCellFromItsOwnStripWhereTheScrollPutsIt) {
  Open(false);
  data_.AddEffect(16, 16, {{0, 1}});  // strips 0 and 1
  const int spark = data_.AddEffect(16, 8, {{2, 1}, {1, 1}});
  ASSERT_EQ(spark, 2);  // strips 2 and 3
  data_.Build();
  cVector<DDSURFACEDATA>& strips = Scene().m_EffectSurfaces;
  strips.resize(static_cast<std::size_t>(2 * spark));
  for (int i = 0; i < strips.Size(); ++i) {
    ASSERT_TRUE(DDCreateSurface(&strips[i], 64, 8, 1, 1, 1, 0, false));
    MarkAll(&strips[i], static_cast<std::uint32_t>(i) << 24);  // a tag of its own
  }
  {
    cSurfaceLock lock(&strips[2 * (spark - 1)]);
    pix::putRaw(*lock.m_lpSurface, 32 + 1, 1, g_TransmitPixel);
  }
  const std::uint32_t blank = Blank();
  Scene().m_ScrollX.m_dPos = 10.8;
  Scene().m_ScrollY.m_dPos = 20.6;
  const std::uint32_t tag = static_cast<std::uint32_t>(2 * (spark - 1)) << 24;  // its own strip
  Scene().m_Effects.emplace_back(spark, 100.7, 50.2, 16, 8, 0);
  Scene().m_Effects.emplace_back(spark, 210.9, 120.7, 32, 16, 0);  // twice the size at (200, 100)
  Scene().DrawEffects(&BackBuffer, 0);
  EXPECT_EQ(At(&BackBuffer, 89, 29), Mark(32, 0) ^ tag);
  EXPECT_EQ(At(&BackBuffer, 104, 36), Mark(47, 7) ^ tag);
  EXPECT_EQ(At(&BackBuffer, 90, 30), blank) << "the transparent colour";
  EXPECT_EQ(At(&BackBuffer, 88, 29), blank);
  EXPECT_EQ(At(&BackBuffer, 105, 29), blank);
  EXPECT_EQ(At(&BackBuffer, 89, 37), blank);
  // Stretched: two screen pixels a strip pixel, the transparent one too.
  EXPECT_EQ(At(&BackBuffer, 200, 100), Mark(32, 0) ^ tag);
  EXPECT_EQ(At(&BackBuffer, 200 + 2 * 7 + 1, 100 + 2 * 5 + 1), Mark(39, 5) ^ tag);
  EXPECT_EQ(At(&BackBuffer, 203, 103), blank) << "the transparent colour";
  EXPECT_EQ(At(&BackBuffer, 232, 100), blank);
}

// A move from x 0 to 100 in a second: the frame is drawn at a = int(10 t) with t the tenths
// before the frame (0 on the first two), and the 67th frame ends the pass, drawn at
// int(10 x 65 / 6) = 108 (reversed: int(100 - 108.3) = -8). A round trip
// then draws from the reversed state, at 100 on frames 68 and 69 and at
// int(100 - 10 / 6) = 98 on frame 70, and ends with its second pass on frame 134; a loop
// starts each pass afresh and never ends, reversed or not.
TEST_F(EffectDrawTest, ScreenEffectsGoBackOrStartAgainByTheirRunMode) {
  Open(false);
  const int move = data_.AddScrEffect(SCR_EFFECT_MOVE, {10, 0, 0, 100, 0});
  data_.Build();
  struct Case {
    const char* name;
    int mode, loop;
    int at1, at67, at68, at70;  // where frames 1, 67, 68 and 70 are drawn
    int ends;                   // the frame that ends the effect; 0 for none in 400
  } cases[] = {
      {"round trip", EFFECT_RUN_ROUND_TRIP, 0, 0, 108, 100, 98, 134},
      {"normal, looping", EFFECT_RUN_NORMAL, 1, 0, 108, 0, 1, 0},
      {"reversed, looping", EFFECT_RUN_REVERSED, 1, 100, -8, 100, 98, 0},
      {"normal", EFFECT_RUN_NORMAL, 0, 0, 108, -1, -1, 67},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene().m_ScreenEffect.Start(move, c.mode, c.loop);
    std::vector<int> at(401, -1);  // where each frame was drawn
    int ends = 0;
    for (int frame = 1; frame <= 400 && ends == 0; ++frame) {
      MarkAll(&BackBuffer);
      Scene().RunScreenEffect(0);
      at[frame] = 150 - static_cast<int>(At(&BackBuffer, 150, 50) & 0xFFF);
      if (Scene().m_ScreenEffect.m_nIndex == 0) ends = frame;
    }
    EXPECT_EQ(std::tuple(at[1], at[67], at[68], at[70]), std::tuple(c.at1, c.at67, c.at68, c.at70));
    EXPECT_EQ(ends, c.ends);
  }
}

// A pixel of the back buffer after some frames of a screen effect, and what it must show.
struct EffectProbe {
  const char* name;
  int effect, frame, x, y;
  std::uint32_t want;
};

// The splits cut the frame into p3 bands (the band size rounded up, a narrower rest not
// drawn) and push neighbouring bands apart by int(t), t running from p1 to p2 over p0
// tenths: rows right (even) and left (odd) across, columns down (even) and up (odd).
TEST_F(EffectDrawTest, TheSplitsPushAlternateBandsApartByTheCurrentValue) {
  // t from 20 to 80 in 60 frames: 1 a frame.
  const int across = data_.AddScrEffect(SCR_EFFECT_SPLIT_X, {10, 20, 80, 7});  // bands of ceil(480 / 7) = 69 rows
  const int down = data_.AddScrEffect(SCR_EFFECT_SPLIT_Y, {10, 20, 80, 7});    // bands of ceil(640 / 7) = 92 columns
  data_.Build();
  for (int bpp : kDepths) {
    SCOPED_TRACE(::testing::Message() << bpp << " bits");
    Open(false, bpp);
    const std::uint32_t blank = Blank();
    const EffectProbe probes[] = {
        {"across: band 0 right by 20", across, 1, 100, 5, Px(80, 5)},
        {"across: band 0 leaves its left edge", across, 1, 10, 68, blank},
        {"across: band 1 (rows 69-137) left by 20", across, 1, 100, 69, Px(120, 69)},
        {"across: band 2 right again", across, 1, 100, 137 + 1, Px(80, 138)},
        // 6 x 69 = 414: the last 66 rows are no whole band.
        {"across: the rest below six bands", across, 1, 100, 420, blank},
        {"across: the second frame by 21", across, 2, 100, 5, Px(79, 5)},
        {"down: band 0 lower by 20", down, 1, 5, 100, Px(5, 80)},
        {"down: band 0 leaves its top", down, 1, 5, 19, blank},
        {"down: band 1 (columns 92-183) higher by 20", down, 1, 92, 100, Px(92, 120)},
        // 6 x 92 = 552: the last 88 columns are no whole band.
        {"down: the rest right of six bands", down, 1, 600, 100, blank},
        {"down: the second frame by 21", down, 2, 183, 100, Px(183, 121)},
    };
    for (const EffectProbe& p : probes) {
      SCOPED_TRACE(p.name);
      EXPECT_EQ(AfterFrames(p.effect, p.frame, p.x, p.y), p.want);
    }
  }
}

// The waves shift strips of p4 rows (across) or columns (down) by
// trunc(t x sin(p3 x (phase + angle))) degrees, the angle growing by 360 / 480 x p4
// (across) or 360 / 640 x p4 (down) before each strip and the phase by 1 a frame.
TEST_F(EffectDrawTest, TheWavesShiftStripsAlongASineOfTheCurrentAmplitudeAndPhase) {
  // Amplitude t from 40 to 100 in 60 frames (1 a frame), 4 waves.
  const int across = data_.AddScrEffect(SCR_EFFECT_WAVE_X, {10, 40, 100, 4, 8});  // strips of 8 rows, 6 degrees apart
  const int down = data_.AddScrEffect(SCR_EFFECT_WAVE_Y, {10, 40, 100, 4, 10});   // strips of 10 columns, 5.625 apart
  const int slow = data_.AddScrEffect(SCR_EFFECT_WAVE_X, {100, 40, 100, 4, 8});
  data_.Build();
  for (int bpp : kDepths) {
    SCOPED_TRACE(::testing::Message() << bpp << " bits");
    Open(false, bpp);
    const std::uint32_t blank = Blank();
    const EffectProbe probes[] = {
        // Row 3, strip 0: 40 sin(4 x 6) = 16.3.
        {"across: first strip", across, 1, 300, 3, Px(284, 3)},
        {"across: first strip leaves the left edge", across, 1, 10, 3, blank},
        // Row 12, strip 1: 40 sin(48) = 29.7.
        {"across: second strip", across, 1, 300, 12, Px(271, 12)},
        // Row 60, strip 7: 40 sin(192) = -8.3, cut toward zero.
        {"across: a strip shifted left", across, 1, 300, 60, Px(308, 60)},
        // Row 100, strip 12: 40 sin(312) = -29.7.
        {"across: further down", across, 1, 300, 100, Px(329, 100)},
        // Frame 2: 41 sin(4 x (1 + 6)) = 19.2.
        {"across: amplitude and phase move on", across, 2, 300, 3, Px(281, 3)},
        // Column 5, strip 0: 40 sin(22.5) = 15.3.
        {"down: first strip", down, 1, 5, 200, Px(5, 185)},
        {"down: first strip leaves the top", down, 1, 5, 10, blank},
        // Column 200, strip 20: 40 sin(4 x 118.125) = 36.96.
        {"down: further right", down, 1, 200, 200, Px(200, 164)},
        // Column 75, strip 7: 40 sin(180) is 0; frame 2: 41 sin(4 x 46) = -2.9.
        {"down: no shift at half a wave", down, 1, 75, 200, Px(75, 200)},
        {"down: amplitude and phase move on", down, 2, 75, 200, Px(75, 202)},
    };
    for (const EffectProbe& p : probes) {
      SCOPED_TRACE(p.name);
      EXPECT_EQ(AfterFrames(p.effect, p.frame, p.x, p.y), p.want);
    }
    // The phase runs on in whole degrees and wraps at 360 (ten seconds are 600 frames);
    // a frozen frame keeps it.
    Scene().m_ScreenEffect.Start(slow, EFFECT_RUN_NORMAL, 0);
    for (int frame = 0; frame < 365; ++frame) Scene().RunScreenEffect(0);
    EXPECT_EQ(Scene().m_ScreenEffect.m_nA, 5);
    Scene().RunScreenEffect(1);
    EXPECT_EQ(Scene().m_ScreenEffect.m_nA, 5);
  }
}

// The turn redraws the frame turned by int(t) degrees clockwise about the screen's middle
// (320, 240): at 90 degrees screen (320 + i, 240 + j) shows the frame at (320 + j, 240 - i),
// at 180 at (320 - i, 240 - j); what comes from outside the frame is palette colour 16. The
// angle runs from 90 to 450 in 60 frames, 6 a frame: frame 16 is at 90 + 15 x 6 = 180.
TEST_F(EffectDrawTest, TheTurnTurnsTheFrameAboutTheScreensMiddle) {
  const int turn = data_.AddScrEffect(SCR_EFFECT_TURN, {10, 90, 450});
  data_.Build();
  for (int bpp : kDepths) {
    SCOPED_TRACE(::testing::Message() << bpp << " bits");
    Open(false, bpp);
    const std::uint32_t blank = Blank();
    const EffectProbe probes[] = {
        {"90: right of and below the middle", turn, 1, 330, 250, Px(330, 230)},
        {"90: left of the middle", turn, 1, 100, 240, Px(320, 460)},
        {"90: the corner comes from below the frame", turn, 1, 0, 0, blank},
        {"180: right of and below the middle", turn, 16, 330, 250, Px(310, 230)},
        {"180: the top-left shows the bottom-right", turn, 16, 1, 1, Px(639, 479)},
        {"180: the middle stays", turn, 16, 320, 240, Px(320, 240)},
    };
    for (const EffectProbe& p : probes) {
      SCOPED_TRACE(p.name);
      EXPECT_EQ(AfterFrames(p.effect, p.frame, p.x, p.y), p.want);
    }
  }
}

// The mosaic redraws the frame in square blocks of int(t) pixels, t from 8 to 68 in 60
// frames (1 a frame): blocks of 8 on the first frame, of 10 on the third. At 8 bits a
// block shows the pixel at its top-left; at 16 and 32 bits the average of its pixels,
// channel by channel (at 16 bits in 8-bit units, taken down again).
TEST_F(EffectDrawTest, TheMosaicCoarsensTheFrameIntoBlocksOfTheCurrentValue) {
  const int mosaic = data_.AddScrEffect(SCR_EFFECT_MOSAIC, {10, 8, 68});
  data_.Build();
  for (int bpp : kDepths) {
    SCOPED_TRACE(::testing::Message() << bpp << " bits");
    Open(false, bpp);
    for (auto [frame, block] : {std::pair{1, 8}, {3, 10}}) {
      SCOPED_TRACE(frame);
      AfterFrames(mosaic, frame, 0, 0);
      const std::uint32_t first = At(&BackBuffer, 0, 0);
      EXPECT_EQ(At(&BackBuffer, block - 1, block - 1), first);
      EXPECT_NE(At(&BackBuffer, block, 0), first);
      EXPECT_NE(At(&BackBuffer, 0, block), first);
      EXPECT_EQ(At(&BackBuffer, 2 * block, block), At(&BackBuffer, 3 * block - 1, 2 * block - 1));
      EXPECT_NE(At(&BackBuffer, 2 * block, block), At(&BackBuffer, 3 * block, 2 * block - 1));
    }
    // The block of 10 at (20, 10), worked by hand. 32 bits: the marks' bytes 0 to 2
    // average to x 24 (20 to 29), 129 (16 y mod 256 for y 10 to 19) and 0 (y / 16), byte 3
    // is the ground's. 16 bits: the 100 pixels 1 + x + 640 y in 5-6-5 channels average to
    // (33, 111, 209) in 8-bit units, (4, 27, 25) taken down again.
    const std::uint32_t ground = Blank();
    const std::uint32_t block = bpp == 8 ? Px(20, 10) : bpp == 16 ? 0x2379u : (ground & 0xFF000000u) | 0x8118u;
    EXPECT_EQ(AfterFrames(mosaic, 3, 25, 15), block);
    EXPECT_EQ(At(&BackBuffer, 20, 10), block);
    EXPECT_EQ(At(&BackBuffer, 29, 19), block);
    // The whole frame as the mosaic of the frame with blocks of 10.
    DDSURFACEDATA* frame = Make(640, 480);
    DDSURFACEDATA* want = Make(640, 480);
    MarkPx(frame);
    DDFillRect(want, 0, 0, 640, 480, 16);
    DDMosaic(want, 0, 0, 640, 480, 10, frame, 0, 0, 0);
    EXPECT_TRUE(Grab(&BackBuffer) == Grab(want));
  }
}

// The lens is centred (p3, p4) off the player's centre, with a radius of sqrt(2) times
// the centre's largest distance to a screen edge, so that it covers the screen; inside,
// (i, j) from the centre shows the source at (trunc(i d / s + 0.5), trunc(j d / s + 0.5)),
// s = sqrt(L^2 - i^2 - j^2), L = int(sqrt(d^2 + r^2)), d = int(t).
TEST_F(EffectDrawTest, TheLensMagnifiesTheFrameAboutAPointOffThePlayer) {
  cPlayer& pl = g_Players[0];
  pl.m_nWidth = pl.m_nHeight = 32;
  pl.m_ScreenRect.left = 304;
  pl.m_ScreenRect.top = 224;  // centre (320, 240)
  // Distance t from 100 down to 40 in 60 frames; lens centre (330, 220):
  // r = int(sqrt(2) x 330) = 466, L = int(sqrt(100^2 + 466^2)) = 476 (and for 99).
  const int lens = data_.AddScrEffect(SCR_EFFECT_LENS, {10, 100, 40, 10, -20});
  data_.Build();
  for (int bpp : kDepths) {
    SCOPED_TRACE(::testing::Message() << bpp << " bits");
    Open(false, bpp);
    struct Probe {
      const char* name;
      int frame, x, y, sx, sy;
    } probes[] = {
        {"the centre", 1, 330, 220, 330, 220},
        // i = 30: 30 x 100 / 475.05 + 0.5 = 6.8.
        {"right of the centre", 1, 360, 220, 336, 220},
        // j = -40: -40 x 100 / 474.32 + 0.5 = -7.9, cut toward zero.
        {"above the centre", 1, 330, 180, 330, 213},
        // (-330, -220): s = 263.2, (-124.9, -83.1).
        {"the top-left corner is inside", 1, 0, 0, 206, 137},
        {"the bottom-right corner is inside", 1, 639, 479, 452, 322},
        // d = 99 on the next frame: (-123.6, -81.8).
        {"the distance moves on", 2, 0, 0, 207, 138},
    };
    for (const Probe& p : probes) {
      SCOPED_TRACE(p.name);
      EXPECT_EQ(AfterFrames(lens, p.frame, p.x, p.y), Px(p.sx, p.sy));
    }
  }
}

// The circle shows the frame through a disc about the player, built of strips as high as
// the effect's roughness, the rest on palette colour 16. The player's centre (320, 243)
// gives a half height of max(243, 480 - 243) = 243 and a half width of 320. Radius 250,
// strips of 8 rows, half chords taken 4 rows below each strip's top: the first strip (at
// offset 242) reaches past 243 and moves up to 235; the strips follow at 235 - 8n. The one
// at -237 covers offsets -237 to -230 with a half chord at -233 of
// floor(sqrt(250^2 - 233^2)) = 90; the next (-245) starts above -243 and moves down to
// -243: offsets -243 to -236, half chord at -239 of 73. So screen rows 0 to 5 show columns
// 320 - 73 = 247 to 392 and rows 6 and 7 the wider 230 to 409; the strip at -5 holds the
// middle row with a half chord at -1 of 249 (71 to 568), the one at 235 the bottom rows
// with 73. In strips of one row, row 0 would have floor(sqrt(250^2 - 243^2)) = 58.
TEST_F(EffectDrawTest, TheCircleShowsTheFrameThroughADiscOfStripsAsHighAsItsRoughness) {
  cPlayer& pl = g_Players[0];
  pl.m_nWidth = pl.m_nHeight = 32;
  pl.m_ScreenRect.left = 304;
  pl.m_ScreenRect.top = 227;
  const int circle = data_.AddScrEffect(SCR_EFFECT_CIRCLE, {10, 250, 250, 8});
  data_.Build();
  for (int bpp : kDepths) {
    SCOPED_TRACE(::testing::Message() << bpp << " bits");
    Open(false, bpp);
    const std::uint32_t blank = Blank();
    struct Probe {
      int x, y;
      bool shown;
    } probes[] = {
        {247, 0, true},   {246, 0, false},   {392, 0, true},   {393, 0, false},   {247, 5, true},  {246, 5, false},
        {230, 6, true},   {229, 6, false},   {409, 7, true},   {410, 7, false},   {71, 243, true}, {70, 243, false},
        {568, 243, true}, {569, 243, false}, {247, 479, true}, {246, 479, false},
    };
    for (const Probe& p : probes)
      EXPECT_EQ(AfterFrames(circle, 1, p.x, p.y), p.shown ? Px(p.x, p.y) : blank) << p.x << "," << p.y;
  }
}

// Each kind of character effect passes its own arguments to its software effect: the
// actor drawn through its effect equals the expected call on a like surface, and leaves
// work surface A as the expected work leaves its copy, at 32, 16 and 8 bits. Where the
// depth changes the rule the row shows it: at 8 bits the blur is a blend toward palette
// colour 31 by level v, and the lens clears 4g x 4g of work A at 16 bits, 2g x 2g at the
// others. At 8 bits the blends go through the blend table, here the mean of the two
// palette numbers, and the cell's pixel at (SX, SY) is 1 + (31 x 64 + 97 x 32) mod 255 =
// 244: some rows give the pixel the actor's top-left then shows, worked by hand.
TEST_F(EffectDrawTest, CharacterEffectKindsDrawWithTheirFormulas) {
  DDSURFACEDATA *sheet = nullptr, *other = nullptr, *work = nullptr;
  constexpr int X = 100, Y = 80, SX = 64, SY = 32;
  using Expect = std::function<void(DDSURFACEDATA*)>;
  struct Case {
    const char* name;
    int kind;
    std::vector<int> params;
    int scale;  // giant scale of the actor
    Expect draw;
    int at8 = -1;  // the pixel at (X, Y) at 8 bits, when worked out
  };
  const double sqrt2 = std::sqrt(2.0);
  const Case cases[] = {
      // clang-format off
      {"1 burst: gap p1", 1, {5, 5, 32}, 1, [&](DDSURFACEDATA* t) { DDBltSplit(t, X, Y, 32, 32, sheet, SX, SY, 5, 1); }},
      {"2 split across: strip ceil(h / p3)", 2, {5, 6, 32, 3}, 1,
       // clang-format on
       [&](DDSURFACEDATA* t) { DDBltInterlace(t, X, Y, 32, 32, 11, 6, sheet, SX, SY, 1, 0); }},
      {"3 split down: strip ceil(w / p3)",
       3,
       {5, 6, 32, 5},
       1,
       [&](DDSURFACEDATA* t) { DDBltInterlace(t, X, Y, 32, 32, 7, 6, sheet, SX, SY, 1, 1); }},
      {"4 wave across",
       4,
       {5, 7, 32, 2, 3},
       1,
       [&](DDSURFACEDATA* t) { DDBltWave(t, X, Y, 32, 32, 2, 7.0, 0, 3, sheet, SX, SY, 1, 0); }},
      {"5 wave down",
       5,
       {5, 7, 32, 2, 3},
       1,
       [&](DDSURFACEDATA* t) { DDBltWave(t, X, Y, 32, 32, 2, 7.0, 0, 3, sheet, SX, SY, 1, 1); }},
      // Scale 2: the 64 x 64 cell from work A, amplitude 7 x 2 and roughness 3 x 2.
      {"4 wave at scale 2 doubles its amplitude and its roughness",
       4,
       {5, 7, 32, 2, 3},
       2,
       [&](DDSURFACEDATA* t) {
         DDStretchBlt(work, 0, 0, 64, 64, sheet, SX, SY, 32, 32, 0);
         DDBltWave(t, X, Y, 64, 64, 2, 14.0, 0, 6, work, 0, 0, 1, 0);
       }},
      {"6 blink starts hidden", 6, {10, 2}, 1, [](DDSURFACEDATA*) {}},
      {"7 turn A about the centre",
       7,
       {10, 30, 1440},
       1,
       [&](DDSURFACEDATA* t) { DDBltRotate(t, X + 16, Y + 16, 32, 32, 16, 16, 30, sheet, SX, SY, 1); }},
      {"8 turn B about the centre",
       8,
       {10, 45, 1440},
       1,
       [&](DDSURFACEDATA* t) { DDBltRotate(t, X + 16, Y + 16, 32, 32, 16, 16, 45, sheet, SX, SY, 1); }},
      {"9 fold into the other facing",
       9,
       {10, 12, 256},
       1,
       [&](DDSURFACEDATA* t) { DDBltFold(t, X, Y, 32, 32, sheet, SX, SY, other, SX, SY, 32, 32, 1, 12, 0); }},
      {"10 circle about the centre",
       10,
       {5, 10, 0, 2},
       1,
       [&](DDSURFACEDATA* t) { DDBltCircle(t, X + 16, Y + 16, 16, 16, 10, 2, sheet, SX + 16, SY + 16, 1); }},
      // Scale 2: the 64 x 64 cell from work A, radius 10 x 2 and roughness 2 x 2.
      {"10 circle at scale 2 doubles its radius and its roughness",
       10,
       {5, 10, 0, 2},
       2,
       [&](DDSURFACEDATA* t) {
         DDStretchBlt(work, 0, 0, 64, 64, sheet, SX, SY, 32, 32, 0);
         DDBltCircle(t, X + 32, Y + 32, 32, 32, 20, 4, work, 32, 32, 1);
       }},
      {"11 zoom: grown by v - 32",
       11,
       {10, 48, 64},
       1,
       [&](DDSURFACEDATA* t) { DDStretchBlt(t, X - 8, Y - 8, 48, 48, sheet, SX, SY, 32, 32, 1); }},
      // Scale 2: the 64 x 64 cell grows by ((64 - 32) x 2) / 2 = 32 from the unscaled value.
      {"11 zoom at scale 2 uses the unscaled value",
       11,
       {10, 64, 64},
       2,
       [&](DDSURFACEDATA* t) {
         DDStretchBlt(work, 0, 0, 64, 64, sheet, SX, SY, 32, 32, 0);
         DDStretchBlt(t, X - 16, Y - 16, 96, 96, work, 0, 0, 64, 64, 1);
       }},
      // g = sqrt(2) x (4 + 16) = 28.3: work A cleared over 113 x 113 at 16 bits, 56 x 56
      // at 8 and 32.
      {"12 lens offset by p3, p4",
       12,
       {10, 50, 5, 4, 0},
       1,
       [&](DDSURFACEDATA* t) {
         const double g = sqrt2 * (4 + 16);
         const int l = static_cast<int>(bpp_ == 16 ? 4 * g : 2 * g);
         DDFillRect(work, 0, 0, l, l, 0);
         DDBlt(work, 0, 0, 32, 32, sheet, SX, SY, 0);
         DDBltRadial(t, X + 2 + 16, Y + 16, static_cast<int>(g), 50, work, 4 + 16, 16, 1);
       }},
      {"13 colour: pulled toward palette colour p3 by level v",
       13,
       {10, 2, 4, 20},
       1,
       [&](DDSURFACEDATA* t) { DDBltAlpha(t, X, Y, 32, 32, sheet, SX, SY, 1, g_WorkPalette, g_BlendTable, 20, 2); },
       // Twice toward 20: (244 + 20) / 2 = 132, (132 + 20) / 2 = 76.
       76},
      {"14 translucent: mixed half and half while the toggle is 0",
       14,
       {10, 9999},
       1,
       [&](DDSURFACEDATA* t) { DDBltHalf(t, X, Y, 32, 32, sheet, SX, SY, 1, g_BlendTable); },
       // Over the ground of palette number 16: (16 + 244) / 2.
       130},
      // Scale 2 in DirectDraw: the 32-pixel cell turned by v = 30 x 2 in a square of work A
      // of int(32 sqrt 2) = 45 cleared to 0, then stretched to int(64 sqrt 2) = 90 about the
      // actor's centre (132, 112).
      {"7 turn A at scale 2 turns the unscaled cell with room for its diagonal",
       7,
       {10, 30, 1440},
       2,
       [&](DDSURFACEDATA* t) {
         DDFillRect(work, 0, 0, 45, 45, 0);
         DDBltRotate(work, 22, 22, 32, 32, 16, 16, 60, sheet, SX, SY, 1);
         DDStretchBlt(t, X + 32 - 45, Y + 32 - 45, 90, 90, work, 0, 0, 45, 45, 1);
       }},
      {"8 turn B at scale 2 turns the cell rendered into work A",
       8,
       {10, 45, 1440},
       2,
       [&](DDSURFACEDATA* t) {
         DDStretchBlt(work, 0, 0, 64, 64, sheet, SX, SY, 32, 32, 0);
         DDBltRotate(t, X + 32, Y + 32, 64, 64, 32, 32, 90, work, 0, 0, 1);
       }},
      {"15 mosaic of block v",
       15,
       {10, 4, 8},
       1,
       [&](DDSURFACEDATA* t) { DDMosaic(t, X, Y, 32, 32, 4, sheet, SX, SY, 1); }},
      {"16 blur of radius v; at 8 bits a blend toward colour 31 by level v",
       16,
       {10, 2, 4},
       1,
       [&](DDSURFACEDATA* t) {
         if (bpp_ == 8) DDBltAlpha(t, X, Y, 32, 32, sheet, SX, SY, 1, g_WorkPalette, g_BlendTable, 31, 2);
         else DDBlur(t, X, Y, 32, 32, 2, 2, sheet, SX, SY, 1);
       },
       // Twice toward 31: (244 + 31) / 2 = 137, (137 + 31) / 2 = 84.
       84},
      // Scale 2: block 4 x 2 over the cell rendered into work A.
      {"15 mosaic at scale 2 from the cell rendered into work A",
       15,
       {10, 4, 8},
       2,
       [&](DDSURFACEDATA* t) {
         DDStretchBlt(work, 0, 0, 64, 64, sheet, SX, SY, 32, 32, 0);
         DDMosaic(t, X, Y, 64, 64, 8, work, 0, 0, 1);
       }},
  };
  for (const Case& c : cases)
    data_.AddCharaEffect(c.kind,
                         {c.params[0], c.params.size() > 1 ? c.params[1] : 0, c.params.size() > 2 ? c.params[2] : 0,
                          c.params.size() > 3 ? c.params[3] : 0, c.params.size() > 4 ? c.params[4] : 0});
  data_.Build();
  // Colour 20 for the colour change, unlike its neighbours.
  g_WorkPalette[20] = PALETTEENTRY{0xF0, 0x10, 0x80, 0};
  MeanBlendTable();
  for (int bpp : kDepths) {
    SCOPED_TRACE(::testing::Message() << bpp << " bits");
    Open(false, bpp);
    sheet = Make(256, 128);
    other = Make(256, 128);
    MarkPx(sheet);
    MarkPx(other, 1);
    DDSURFACEDATA* got = Make(640, 480);
    DDSURFACEDATA* want = Make(640, 480);
    work = Make(640, 480);
    ASSERT_EQ(Px(SX, SY), bpp == 8 ? 244u : Px(SX, SY));
    cImageRef ref;
    ref.m_pSheet = ref.m_pStretchSheet = sheet;
    ref.m_pOtherSheet = ref.m_pOtherStretchSheet = other;
    ref.m_nSrcX = SX;
    ref.m_nSrcY = SY;
    DDFillRect(want, 0, 0, 640, 480, 16);
    const std::vector<std::uint32_t> blank = Grab(want);
    int n = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ++n;
      cChara a;
      a.m_Def.m_nScale = static_cast<std::uint8_t>(c.scale);
      a.m_nBaseWidth = a.m_nBaseHeight = 32;
      a.m_nWidth = a.m_nHeight = 32 * c.scale;
      a.m_ScreenRect.left = X;
      a.m_ScreenRect.top = Y;
      a.m_CharaEffect.Start(n, EFFECT_RUN_NORMAL, 0);
      DDFillRect(got, 0, 0, 640, 480, 16);
      DDFillRect(want, 0, 0, 640, 480, 16);
      // The effects use at most the top-left 113 x 113 pixels of work A.
      constexpr int kWorkArea = 160;
      MarkPx(&g_SurfaceData[WORK_A], 0, kWorkArea);
      MarkPx(work, 0, kWorkArea);
      EXPECT_EQ(DrawWithCharaEffect(a, got, ref, 0), 0);
      c.draw(want);
      const std::vector<std::uint32_t> wanted = Grab(want);
      EXPECT_TRUE(Grab(got) == wanted);
      EXPECT_TRUE(Grab(&g_SurfaceData[WORK_A], kWorkArea) == Grab(work, kWorkArea)) << "work surface A";
      EXPECT_EQ(wanted == blank, c.kind == 6);
      if (bpp == 8 && c.at8 >= 0) { EXPECT_EQ(At(got, X, Y), static_cast<std::uint32_t>(c.at8)); }
    }
  }
  EXPECT_EQ(closes_, 0);
}

TEST_F(EffectDrawTest, BlinkShowsAfterTheIntervalAndAnEndedEffectDrawsPlainly) {
  Open(false);
  DDSURFACEDATA* sheet = Make(64, 64);
  MarkAll(sheet);
  DDSURFACEDATA* target = Make(640, 480);
  const int blink = data_.AddCharaEffect(CHARA_EFFECT_BLINK, {10, 2});
  const int burst = data_.AddCharaEffect(CHARA_EFFECT_BURST, {1, 0, 32});  // 0.1 s
  const int translucent = data_.AddCharaEffect(CHARA_EFFECT_TRANSLUCENT, {10, 2});
  const int wave = data_.AddCharaEffect(CHARA_EFFECT_WAVE_X, {1000, 3, 3, 2, 1});
  data_.Build();
  DDFillRect(target, 0, 0, 640, 480, 16);
  const std::uint32_t blank = At(target, 0, 0);
  cImageRef ref;
  ref.m_pSheet = ref.m_pStretchSheet = ref.m_pOtherSheet = ref.m_pOtherStretchSheet = sheet;
  cChara a;
  a.m_nBaseWidth = a.m_nBaseHeight = a.m_nWidth = a.m_nHeight = 32;
  a.m_ScreenRect.left = 10;
  a.m_ScreenRect.top = 10;
  // Interval 2 from the start: hidden 1-3, shown 4-5, hidden 6-7, shown 8-9.
  a.m_CharaEffect.Start(blink, EFFECT_RUN_NORMAL, 0);
  std::string shown;
  for (int frame = 1; frame <= 9; ++frame) {
    DDFillRect(target, 0, 0, 640, 480, 16);
    DrawWithCharaEffect(a, target, ref, 0);
    shown += At(target, 20, 20) == Mark(10, 10) ? 'x' : '.';
  }
  EXPECT_EQ(shown, "...xx..xx");
  // The translucent kind counts alike but is drawn while the flag is 0: 1-3, 6-7.
  a.m_CharaEffect.Start(translucent, EFFECT_RUN_NORMAL, 0);
  shown.clear();
  for (int frame = 1; frame <= 9; ++frame) {
    DDFillRect(target, 0, 0, 640, 480, 16);
    DrawWithCharaEffect(a, target, ref, 0);
    shown += At(target, 20, 20) == blank ? '.' : 'x';
  }
  EXPECT_EQ(shown, "xxx..xx..");
  // A frozen frame neither advances nor flips.
  const cCharaEffectState before = a.m_CharaEffect;
  DrawWithCharaEffect(a, target, ref, 1);
  EXPECT_EQ(std::tuple(a.m_CharaEffect.m_nCounter, a.m_CharaEffect.m_bToggle, a.m_CharaEffect.m_dValue),
            std::tuple(before.m_nCounter, before.m_bToggle, before.m_dValue));

  // A wave's phase counts degrees, one a frame, back to 0 at 360.
  a.m_CharaEffect.Start(wave, EFFECT_RUN_NORMAL, 0);
  for (int frame = 1; frame <= 361; ++frame) DrawWithCharaEffect(a, target, ref, 0);
  EXPECT_EQ(a.m_CharaEffect.m_nCounter, 1);

  // A burst of 0.1 s ends on its seventh frame; the next frame is the plain cell.
  a.m_CharaEffect.Start(burst, EFFECT_RUN_NORMAL, 0);
  int frames = 0;
  while (DrawWithCharaEffect(a, target, ref, 0) == 0 && frames < 100) ++frames;
  EXPECT_EQ(frames + 1, 7);
  EXPECT_EQ(a.m_CharaEffect.m_nIndex, 0);
  DDFillRect(target, 0, 0, 640, 480, 16);
  DrawWithCharaEffect(a, target, ref, 0);
  EXPECT_EQ(At(target, 10, 10), Mark(0, 0));
  // A hidden actor's effect still runs out.
  a.m_CharaEffect.Start(burst, EFFECT_RUN_NORMAL, 0);
  frames = 0;
  while (TickCharaEffect(a, 0) == 0 && frames < 100) ++frames;
  EXPECT_EQ(frames + 1, 7);
}

// Under Direct3D a cell with a draw mode (here: red 64 added) is drawn in it through the
// effects that read the sheet, and the draw colour is put back afterwards: the plain cell
// drawn next is not tinted.
TEST_F(EffectDrawTest, UnderDirect3DTheCellsDrawModeTintsItsEffectAndIsPutBack) {
  Open(true);
  // The work surfaces are textures too, as the game makes them under Direct3D.
  for (int n : {WORK_A, WORK_B}) {
    DDReleaseSurface(&g_SurfaceData[n]);
    ASSERT_TRUE(DDCreateSurface(&g_SurfaceData[n], 640, 480, 1, 0, 0, 0, false));
  }
  DDSURFACEDATA* sheet = &surfaces_.emplace_back();
  ASSERT_TRUE(DDCreateSurface(sheet, 64, 64, 0, 0, 0, 0, false));  // a texture, as the game's sheets
  constexpr std::uint32_t OPAQUE = 0xFE000000;                     // tag 1 becomes alpha 0xFF
  MarkAll(sheet, OPAQUE);
  const int turn = data_.AddCharaEffect(CHARA_EFFECT_TURN_B, {10, 0, 0});    // angle 0
  const int zoom = data_.AddCharaEffect(CHARA_EFFECT_ZOOM, {10, 32, 32});    // grown by 32 - 32 = 0
  const int mosaic = data_.AddCharaEffect(CHARA_EFFECT_MOSAIC, {10, 1, 1});  // blocks of one pixel
  data_.Build();
  cImageRef tinted;
  tinted.m_pSheet = tinted.m_pStretchSheet = tinted.m_pOtherSheet = tinted.m_pOtherStretchSheet = sheet;
  cImageRef plain = tinted;
  tinted.m_bDrawMode = true;
  tinted.m_DrawMode = DRAWMODE{0xFF400000u, D3DTOP_ADD};
  cChara a;
  a.m_nBaseWidth = a.m_nBaseHeight = a.m_nWidth = a.m_nHeight = 32;
  a.m_ScreenRect.left = 100;
  a.m_ScreenRect.top = 80;
  // Cell pixels (x, y < 16) have red 0: the draw mode makes it 0x40.
  for (int effect : {turn, zoom, mosaic}) {
    SCOPED_TRACE(effect);
    a.m_CharaEffect.Start(effect, EFFECT_RUN_NORMAL, 0);
    DDFillRect(&BackBuffer, 0, 0, 640, 480, 0);
    DrawWithCharaEffect(a, &BackBuffer, tinted, 0);
    for (auto [x, y] : {std::pair{0, 0}, {5, 9}, {15, 15}})
      EXPECT_EQ(At(&BackBuffer, 100 + x, 80 + y), (Mark(x, y) ^ OPAQUE) | 0x400000u) << x << "," << y;
    a.m_CharaEffect.Start(0, EFFECT_RUN_NORMAL, 0);
    DrawWithCharaEffect(a, &BackBuffer, plain, 0);
    EXPECT_EQ(At(&BackBuffer, 105, 89), Mark(5, 9) ^ OPAQUE);
  }
}

// The screen blink hides the frame behind the background layers while its flag b is 0.
// Each frame it draws by b, then flips b when a has reached the interval (a back to 0),
// then adds 1 to a. With interval 3 from a = b = 0: frames 1-3 bring a to 3 and frame 4
// still hides before it flips, so hidden 1-4, shown 5-7, hidden 8-10, shown 11-13. No
// layer is visible, so the hiding pass paints palette colour 16.
TEST_F(EffectDrawTest, TheScreenBlinkHidesAndShowsForItsIntervalEach) {
  g_Stage.m_Backgrounds.clear();
  const int blink = data_.AddScrEffect(SCR_EFFECT_BLINK, {10, 3});
  data_.Build();
  for (int bpp : kDepths) {
    SCOPED_TRACE(::testing::Message() << bpp << " bits");
    Open(false, bpp);
    const std::uint32_t blank = Blank();
    Scene().m_ScreenEffect.Start(blink, EFFECT_RUN_NORMAL, 0);
    std::string shown;
    for (int frame = 1; frame <= 13; ++frame) {
      MarkPx(&BackBuffer);
      Scene().RunScreenEffect(0);
      const std::uint32_t v = At(&BackBuffer, 200, 100);
      shown += v == Px(200, 100) ? 'x' : v == blank ? '.' : '?';
    }
    EXPECT_EQ(shown, "....xxx...xxx");
  }
}

TEST_F(EffectDrawTest, TheScreenColourTintsFadesFlashesAndReturns) {
  Open(true);
  cScreenColor& c = Scene().m_ScreenColor;
  // A return with no colour shown does nothing.
  c.Start(0, 0, 0, 0, 1, 0, 0, 0);
  EXPECT_EQ(c.m_bActive, 0);
  // Strength 100 at once: the full colour from the first frame.
  c.Start(200, 100, 50, 100, 0, 0, 0, 0);
  MarkAll(&BackBuffer);
  Scene().ApplyScreenColor(0);
  EXPECT_EQ(c.m_nAlpha, 0);
  EXPECT_EQ(At(&BackBuffer, 5, 5) & 0xFFFFFF, 0xC86432u);
  // Strength 50 over 6 frames: alpha = 255 - 127.5 x counter / 6, then it stays.
  c.Clear();
  c.Start(0, 0, 255, 50, 0, 1, 0, 0);
  std::vector<int> alphas;
  for (int i = 0; i < 8; ++i) {
    Scene().ApplyScreenColor(0);
    alphas.push_back(c.m_nAlpha);
  }
  EXPECT_EQ(alphas, (std::vector<int>{255, 233, 212, 191, 170, 148, 127, 127}));
  EXPECT_EQ(c.m_bActive, 1);
  // The return fades from alpha 127 back to none, then ends.
  c.Start(0, 0, 0, 0, 1, 1, 0, 0);
  alphas.clear();
  for (int i = 0; i < 8; ++i) {
    Scene().ApplyScreenColor(0);
    alphas.push_back(c.m_nAlpha);
  }
  EXPECT_EQ(alphas, (std::vector<int>{127, 148, 169, 191, 212, 233, 255, 255}));
  EXPECT_EQ(c.m_bActive, 0);
  // Two flashes of 6 frames: each cycle is 6 tinted frames and one clear one.
  c.Start(255, 0, 0, 100, 0, 1, 1, 2);
  int n = 0;
  while (c.m_bActive && n < 100) {
    Scene().ApplyScreenColor(0);
    ++n;
  }
  EXPECT_EQ(n, 14);
  // The flash is over: a return finds no colour and is ignored.
  c.Start(0, 0, 0, 0, 1, 1, 0, 0);
  EXPECT_EQ(c.m_bActive, 0);
  // Frozen frames hold the fade.
  c.Start(0, 0, 255, 50, 0, 1, 0, 0);
  for (int i = 0; i < 3; ++i) Scene().ApplyScreenColor(1);
  EXPECT_EQ(c.m_nCounter, 0);
  // A change to strength 0 leaves once its 6 frames are counted: on the 7th.
  c.Start(0, 0, 0, 0, 0, 1, 0, 0);
  for (int i = 0; i < 6; ++i) Scene().ApplyScreenColor(0);
  EXPECT_EQ(c.m_bActive, 1);
  Scene().ApplyScreenColor(0);
  EXPECT_EQ(c.m_bActive, 0);
}

// At 8 bits the colour is blended into the palette: entry = (colour x (256 - a) + entry x
// a) >> 8. Strength 50 at once gives a = int(255 - 127.5) = 127: entry (100, 200, 40)
// toward (200, 0, 100) becomes (38500 >> 8, 25400 >> 8, 17980 >> 8) = (150, 99, 70). A
// restart of the stage puts the palette back.
TEST_F(EffectDrawTest, AtEightBitsTheScreenColourBlendsThePalette) {
  Open(false, 8);
  cScreenColor& c = Scene().m_ScreenColor;
  g_Palette[5] = PALETTEENTRY{100, 200, 40, 0};
  c.Start(200, 0, 100, 50, 0, 0, 0, 0);
  Scene().ApplyScreenColor(0);
  EXPECT_EQ(std::tuple(g_WorkPalette[5].peRed, g_WorkPalette[5].peGreen, g_WorkPalette[5].peBlue),
            std::tuple(150, 99, 70));
  // Frozen frames change nothing at all.
  g_WorkPalette[5] = PALETTEENTRY{1, 2, 3, 0};
  c.Start(200, 0, 100, 50, 0, 1, 0, 0);
  Scene().ApplyScreenColor(1);
  EXPECT_EQ(std::tuple(g_WorkPalette[5].peRed, g_WorkPalette[5].peGreen, g_WorkPalette[5].peBlue), std::tuple(1, 2, 3));
  EXPECT_EQ(c.m_nCounter, 0);
  // A flash once, at once: over on its first frame. The palette was changed, so a return
  // is taken, which under Direct3D would find no colour.
  c.Start(255, 0, 0, 100, 0, 0, 1, 1);
  Scene().ApplyScreenColor(0);
  ASSERT_EQ(c.m_bActive, 0);
  c.Start(0, 0, 0, 0, 1, 1, 0, 0);
  EXPECT_EQ(c.m_bActive, 1);
  // A restart of the stage undoes every colour change: the working palette and the one
  // shown are the current palette again.
  g_Stage.Reset();
  g_Stage.m_nWidth = 40;
  g_Stage.m_nHeight = 15;
  g_Stage.m_nExtentX = (40 + 20) * 32 - 640;
  g_Stage.m_nExtentY = (15 + 20) * 32 - 640;
  cEdChara hero;
  hero.Reset();
  hero.m_nImage = 1;
  hero.m_nOperator = 0;
  hero.m_nPassNumber = 0;
  hero.m_nX = 3;
  hero.m_nY = 10;
  g_Stage.m_Charas = {hero};
  g_StartStage.MakeStartSnapshot(g_Stage);
  c.Start(200, 0, 100, 50, 0, 0, 0, 0);
  Scene().ApplyScreenColor(0);
  ASSERT_EQ(g_WorkPalette[5].peRed, 150);
  Scene().SetStage(SET_STAGE_RESTART);
  ASSERT_FALSE(Scene().IsClosing());
  EXPECT_EQ(std::tuple(g_WorkPalette[5].peRed, g_WorkPalette[5].peGreen, g_WorkPalette[5].peBlue),
            std::tuple(100, 200, 40));
  EXPECT_EQ(plat::display::palette()[5], 0x64C828u);
}

TEST_F(EffectDrawTest, ADeadCharacterLeavesWhenItsDeathEffectEnds) {
  Open(false);
  test_support::SoundRequests sounds;
  g_System.m_bEndCheckRule = 1;                                            // the dead lie on for their death drawing
  const int burst = data_.AddCharaEffect(CHARA_EFFECT_BURST, {1, 0, 32});  // 0.1 s: its pass ends on the 7th frame
  data_.Build();
  g_Players[0].m_nHp = 5;
  g_Charas.resize(1);
  cChara& c = g_Charas.front();
  c.m_nKind = 1;
  c.m_nSerial = 1;
  c.m_nHp = 0;
  c.m_nSide = 1;
  c.m_Def.m_nDeathEffect = static_cast<std::int16_t>(burst);
  Scene().m_SideActors[1].push_back(&c);
  EXPECT_EQ(Scene().HpCheckPass(), 0);
  ASSERT_EQ(g_Charas.size(), 1u);
  EXPECT_EQ(g_Charas.front().m_bDead, 1);
  int frames = 0;
  while (!g_Charas.empty() && frames < 100) {
    Scene().Draw(STAGE_DRAW_PLAYING);
    ++frames;
    if (!g_Charas.empty()) {
      EXPECT_EQ(Scene().HpCheckPass(), 0);  // lying dead: no second death, no second sound
    }
  }
  EXPECT_EQ(frames, 7);
  EXPECT_EQ(std::count(sounds.All().begin(), sounds.All().end(), syssound::CharaDies), 1);
}

TEST_F(EffectDrawTest, WithoutDirect3DOrAPaletteTheScreenColourEndsAtOnce) {
  Open(false);
  Scene().m_ScreenColor.Start(255, 0, 0, 100, 0, 10, 0, 0);
  Scene().ApplyScreenColor(0);
  EXPECT_EQ(Scene().m_ScreenColor.m_bActive, 0);
}

}  // namespace
