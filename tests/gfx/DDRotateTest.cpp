#include <algorithm>
#include <string>
#include <vector>

#include "EffectTest.h"
#include "gfx/DDRotate.h"
#include "gfx/PixelOps.h"
#include "platform/surface.h"

namespace {

using namespace gfxtest;
using DDRotateTest = EffectFixture;

// A pixel value drawn opaque in the mode (textures carry alpha).
std::uint32_t Opaque(Mode m, std::uint32_t v) {
  return m == Mode::D3D32 ? 0xFF000000u | v : m == Mode::D3D16 ? 0x8000u | v : v;
}

// The pixel loops put the centre pixel on (x, y) and turn the rest about it.
TEST_F(DDRotateTest, QuarterTurnsAboutTheMiddle) {
  struct Case {
    int angle;
    const char* block;
  };
  // Source a b c / d e f / g h i, turned clockwise on the screen.
  const Case cases[] = {{0, "abc/def/ghi"},   {90, "gda/heb/ifc"},  {180, "ihg/fed/cba"},
                        {270, "cfi/beh/adg"}, {-90, "cfi/beh/adg"}, {360, "abc/def/ghi"}};
  struct Path {
    Mode mode;
    bool system;  // Direct3D: textures in system memory take the pixel loop
  };
  for (const Path& path : {Path{Mode::DD8, false}, Path{Mode::DD16, false}, Path{Mode::DD32, false},
                           Path{Mode::D3D16, true}, Path{Mode::D3D32, true}}) {
    const Mode m = path.mode;
    Reopen(m);
    DDSURFACEDATA* src = Make(5, 5, path.system);
    // The block sits at (1, 1) of the source, inside a frame of other pixels.
    Paint(src, [&](int x, int y) -> std::uint32_t {
      const bool in = x >= 1 && x <= 3 && y >= 1 && y <= 3;
      return Opaque(m, in ? std::uint32_t((y - 1) * 3 + (x - 1) + 1) : 20);
    });
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(m)) + (path.system ? " pixels " : " ") + std::to_string(c.angle));
      DDSURFACEDATA* dst = Make(11, 11);
      EXPECT_TRUE(DDBltRotate(dst, 5, 5, 3, 3, 1, 1, c.angle, src, 1, 1, 0));
      cSurfaceLock l(dst);
      std::string block;
      for (int y = 4; y <= 6; ++y) {
        for (int x = 4; x <= 6; ++x) block += Letter(pix::getRaw(*l.m_lpSurface, x, y) & 0x1F);
        if (y < 6) block += "/";
      }
      EXPECT_EQ(block, c.block);
      l.Unlock();
      // The margin of the loop finds no source pixel: nothing else is written.
      EXPECT_EQ(Changed(dst, 0), 9);
    }
  }
}

// Under Direct3D the rectangle is a quad whose corners (X, Y) are turned about the centre
// with single-precision sine and cosine s and c and placed at
//   (c px - s py + ox, s px + c py + oy),  px = X - cx, py = Y - cy,
//   ox = x + (cx - w / 2) - 0.5, oy = y + (cy - h / 2) - 0.5,
// with texture coordinates (sx + X, sy + Y) over the texture's size. The device draws a
// pixel whose centre (whole coordinates) lies inside the quad, with the texel that holds
// its interpolated coordinates. With the centre in the middle, pixel (x + a, y + b) thus
// lies at d = (a + 0.5, b + 0.5) from the turned centre and reads the rectangle's point
//   (cx + c da + s db, cy - s da + c db),
// drawn when that point lies inside the rectangle.
TEST_F(DDRotateTest, QuadTurnsAboutTheMiddleAsTheDeviceDrawsIt) {
  // At quarter turns the point is a texel centre, (cx + 0.5 + ..., cy + 0.5 + ...): texel
  // (u0 + ua a + ub b, v0 + va a + vb b) of the w x h rectangle; outside it, nothing.
  struct Turn {
    int w, h, angle;
    int u0, ua, ub, v0, va, vb;
  };
  const Turn turns[] = {
      // 0: (cx + a, cy + b)
      {8, 6, 0, 4, 1, 0, 3, 0, 1},
      // 90 (s 1, c 0): (cx + b + 0.5, cy - a - 0.5): texel (4 + b, 2 - a)
      {8, 6, 90, 4, 0, 1, 2, -1, 0},
      // 180 (s 0, c -1): (cx - a - 0.5, cy - b - 0.5): texel (3 - a, 2 - b)
      {8, 6, 180, 3, -1, 0, 2, 0, -1},
      // 270 (s -1, c 0): (cx - b - 0.5, cy + a + 0.5): texel (3 - b, 3 + a)
      {8, 6, 270, 3, 0, -1, 3, 1, 0},
      // The whole screen turned by half about its middle covers every pixel: pixel (0, 0)
      // is a = -320, b = -240 and reads texel (639, 479).
      {640, 480, 180, 319, -1, 0, 239, 0, -1},
  };
  for (Mode m : {Mode::D3D32, Mode::D3D16}) {
    for (const Turn& t : turns) {
      SCOPED_TRACE(std::string(Name(m)) + " " + std::to_string(t.w) + " x " + std::to_string(t.h) + " turned by " +
                   std::to_string(t.angle));
      Reopen(m);
      // The rectangle at (1, 1) of the source, in a frame that must not be read.
      auto texel = [&](int u, int v) { return Opaque(m, std::uint32_t(1 + (u * 7 + v * 13) % 0x7FFE)); };
      DDSURFACEDATA* src = Make(t.w + 2, t.h + 2);
      Paint(src, [&](int x, int y) {
        return x >= 1 && x <= t.w && y >= 1 && y <= t.h ? texel(x - 1, y - 1) : Opaque(m, 0);
      });
      const int dw = std::max(12, t.w), dh = std::max(12, t.h), x = dw / 2, y = dh / 2;
      DDSURFACEDATA* dst = Make(dw, dh);
      PaintAll(dst, 0);
      EXPECT_TRUE(DDBltRotate(dst, x, y, t.w, t.h, t.w / 2, t.h / 2, t.angle, src, 1, 1, 0));
      const std::vector<std::uint32_t> got = Grab(dst);
      int wrong = 0;
      for (int py = 0; py < dh; ++py)
        for (int px = 0; px < dw; ++px) {
          const int a = px - x, b = py - y;
          const int u = t.u0 + t.ua * a + t.ub * b, v = t.v0 + t.va * a + t.vb * b;
          const std::uint32_t want = u >= 0 && u < t.w && v >= 0 && v < t.h ? texel(u, v) : 0;
          if (got[static_cast<std::size_t>(py) * dw + px] != want && ++wrong <= 3)
            ADD_FAILURE() << "pixel " << px << "," << py;
        }
      EXPECT_EQ(wrong, 0);
    }
  }
  // An odd angle: at 30 degrees s = 0.5 and c = 0.8660254, and the 8 x 6 rectangle lands
  // so that pixel (x + a, y + b) reads point (4 + 0.866 da + 0.5 db, 3 - 0.5 da + 0.866 db).
  struct Point {
    int a, b;
    int u, v;  // -1: outside the rectangle, nothing drawn
  };
  const Point points[] = {
      {0, 0, 4, 3},     // (4 + 0.433 + 0.25, 3 - 0.25 + 0.433) = (4.683, 3.183)
      {2, 0, 6, 2},     // (4 + 2.165 + 0.25, 3 - 1.25 + 0.433) = (6.415, 2.183)
      {-3, 1, 2, 5},    // (4 - 2.165 + 0.75, 3 + 1.25 + 1.299) = (2.585, 5.549)
      {-1, -3, 2, 1},   // (4 - 0.433 - 1.25, 3 + 0.25 - 2.165) = (2.317, 1.085)
      {3, -3, -1, -1},  // (4 + 3.031 - 1.25, 3 - 1.75 - 2.165) = (5.781, -0.915)
  };
  for (Mode m : {Mode::D3D32, Mode::D3D16}) {
    SCOPED_TRACE(Name(m));
    Reopen(m);
    DDSURFACEDATA* src = Make(8, 6);
    Paint(src, [&](int u, int v) { return Opaque(m, std::uint32_t(1 + v * 8 + u)); });
    DDSURFACEDATA* dst = Make(20, 20);
    PaintAll(dst, 0);
    EXPECT_TRUE(DDBltRotate(dst, 10, 10, 8, 6, 4, 3, 30, src, 0, 0, 0));
    for (const Point& p : points)
      EXPECT_EQ(Px(dst, 10 + p.a, 10 + p.b), p.u < 0 ? 0u : Opaque(m, std::uint32_t(1 + p.v * 8 + p.u)))
          << p.a << "," << p.b;
  }
}

// Pixel centres that fall exactly on the quad's edges: the top and left edges hold them,
// the right and bottom edges do not, and a centre on the diagonal that the two triangles
// share is drawn once. A centre on a texel border samples the texel that begins there.
TEST(TurnedQuadEdges, CentresOnAnEdgeAreDrawnOnceByTheTopLeftRule) {
  auto src = plat::Surface::create(2, 2, plat::PixelFormat::Argb8888, plat::Memory::System);
  // Half-alpha texels: a pixel drawn twice would come out lighter.
  const std::uint32_t texels[2][2] = {{0x80FF0000u, 0x8000FF00u}, {0x800000FFu, 0x80FFFFFFu}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) pix::putRaw(*src, x, y, texels[y][x]);
  auto dst = plat::Surface::create(4, 4, plat::PixelFormat::Argb8888, plat::Memory::System);
  pix::fillRaw(*dst, 0, 0, 4, 4, 0xFF000000u);
  // Corners on whole coordinates: pixel (x, y) lies at texel coordinates (x, y).
  const pix::StripVertex quad[4] = {{0, 0, 0, 0}, {0, 2, 0, 1}, {2, 0, 1, 0}, {2, 2, 1, 1}};
  pix::drawStrip(*dst, quad, *src, pix::QuadOp{});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Drawn once over black: each channel of 255 becomes 255 * 128 / 255 = 128.
      std::uint32_t want = 0;
      if (x < 2 && y < 2) {
        const std::uint32_t t = texels[y][x];
        want = ((t >> 16 & 255) ? 0x800000u : 0) | ((t >> 8 & 255) ? 0x8000u : 0) | ((t & 255) ? 0x80u : 0);
      }
      EXPECT_EQ(pix::getRaw(*dst, x, y) & 0xFFFFFF, want) << x << "," << y;
    }
}

TEST_F(DDRotateTest, ThirtyDegreesByTheScaledSineAndCosine) {
  struct Point {
    int dx, dy, sx, sy;
  };
  // S = 511 and C = 886 (the radians factor is a little below pi / 180).
  // (4, 0): u = (886 * 4) >> 10 = 3, v = (-511 * 4) >> 10 = -2 (the shift rounds down).
  const Point points[] = {{0, 0, 4, 4}, {4, 0, 7, 2}, {0, 4, 5, 7}, {-3, 2, 2, 7}};
  // Every depth's pixel loop: palette numbers, 16 and 32-bit pixels, copied unchanged.
  for (Mode m : {Mode::DD8, Mode::DD16, Mode::DD32, Mode::D3D16, Mode::D3D32}) {
    SCOPED_TRACE(Name(m));
    Reopen(m);
    auto value = [](int x, int y) { return std::uint32_t(1 + y * 9 + x); };
    DDSURFACEDATA* src = Make(9, 9, IsD3D(m));
    Paint(src, value);
    DDSURFACEDATA* dst = Make(41, 41);
    PaintAll(dst, 0);
    EXPECT_TRUE(DDBltRotate(dst, 20, 20, 9, 9, 4, 4, 30, src, 0, 0, 0));
    for (const Point& p : points) EXPECT_EQ(Px(dst, 20 + p.dx, 20 + p.dy), value(p.sx, p.sy)) << p.dx << "," << p.dy;
    // Far outside the turned square nothing is drawn.
    EXPECT_EQ(Px(dst, 20 + 7, 20 + 7), 0u);
  }
}

// The pixel loops' right edge: columns up to one past the turned corners, clipped at the
// target's logical width. A 5 x 5 rectangle about (2, 2): its corners (+-2, +-2) land on
// column X = (C ox - S oy) >> 10, and column dx, row dy (from the centre) reads
//   u = ((C dx + S dy) >> 10) + 2,  v = ((C dy - S dx) >> 10) + 2,
// drawn when both lie in 0 to 4; point (u, v) is the letter 'a' + 5 v + u.
TEST_F(DDRotateTest, RightmostColumnAtEachAngle) {
  struct Row {
    int angle;
    int right;           // the rightmost column drawn, from the centre
    const char* column;  // that column, rows -5 to 3
  };
  const Row rows[] = {
      // S 0, C 1024: corners at -2 and 2. Column 3 reads u = 5 in every row; column 2 reads
      // u = 4, v = 2 + dy.
      {0, 2, "...ejoty."},
      // S = C = 724: corners at 0, 2 (2896 >> 10), -3 and 0. Column 3 reads
      // u = ((2172 + 724 dy) >> 10) + 2 and v = ((724 dy - 2172) >> 10) + 2, both in 0 to 4
      // only at dy 1: (4, 0) (v is -1 at dy 0, u is 5 at dy 2).
      {45, 3, "......e.."},
      // S 1024, C 0: corners at 2 and -2. Column 3 reads v = -3 + 2; column 2 reads v = 0,
      // u = dy + 2.
      {90, 2, "...abcde."},
      // S 724, C -724: corners at 2, 0, 0, -3. Column 3: u = ((724 dy - 2172) >> 10) + 2 is
      // 0 or more from dy 1, v = ((-724 dy - 2172) >> 10) + 2 only up to dy -1: none.
      // Column 2: u = ((724 dy - 1448) >> 10) + 2 from dy 0, v = ((-724 dy - 1448) >> 10) + 2
      // up to dy 0: (0, 0) at dy 0.
      {135, 2, ".....a..."},
      // S 0, C -1024: column 3 reads u = -3 + 2; column 2 reads u = 0, v = 2 - dy.
      {180, 2, "...upkfa."},
      // S = C = -724: corners at 0, -3, 2, 0. Column 3: u = ((-2172 - 724 dy) >> 10) + 2 is
      // 0 or more up to dy -1, v = ((2172 - 724 dy) >> 10) + 2 at most 4 from dy -1: at dy -1
      // u = (-1448 >> 10) + 2 = 0, v = (2896 >> 10) + 2 = 4.
      {225, 3, "....u...."},
      // S -1024, C 0: column 3 reads v = 3 + 2; column 2 reads v = 4, u = 2 - dy.
      {270, 2, "...yxwvu."},
      // S -724, C 724: corners at -3, 0, 0, 2. Column 3: u = ((2172 - 724 dy) >> 10) + 2 and
      // v = ((2172 + 724 dy) >> 10) + 2 are at most 4 for dy -1 to 1: (4, 3), (4, 4) and
      // (1448 >> 10) + 2, (2896 >> 10) + 2 = (3, 4). Column 4 would read (4, 4) at dy 0,
      // but lies past the margin.
      {315, 3, "....tyx.."},
  };
  for (Mode m : {Mode::DD8, Mode::D3D32}) {
    Reopen(m);
    // The rectangle at (1, 1) of the source, in a frame ('z') that must not be read.
    DDSURFACEDATA* src = Make(7, 7, IsD3D(m));
    Paint(src, [](int x, int y) {
      return x >= 1 && x <= 5 && y >= 1 && y <= 5 ? std::uint32_t(1 + 5 * (y - 1) + (x - 1)) : 26u;
    });
    DDSURFACEDATA* dst = Make(16, 16);
    for (const Row& r : rows) {
      // The target as wide as its pixels, then ending right after the column, then at it.
      for (int cut : {0, 1, 2}) {
        SCOPED_TRACE(std::string(Name(m)) + " turned by " + std::to_string(r.angle) + ", cut " + std::to_string(cut));
        PaintAll(dst, 0);
        dst->nWidth = cut == 0 ? 16 : cut == 1 ? 8 + r.right + 1 : 8 + r.right;
        EXPECT_TRUE(DDBltRotate(dst, 8, 8, 5, 5, 2, 2, r.angle, src, 1, 1, 0));
        dst->nWidth = 16;
        if (cut == 2) {
          EXPECT_EQ(ColumnText(dst, 8 + r.right, 0, 16), "................");
          continue;
        }
        EXPECT_EQ(ColumnText(dst, 8 + r.right, 3, 12), r.column);
        int rightmost = -1;
        const std::vector<std::uint32_t> px = Grab(dst);
        for (std::size_t i = 0; i < px.size(); ++i)
          if (px[i] != 0) rightmost = std::max(rightmost, static_cast<int>(i % 16));
        EXPECT_EQ(rightmost, 8 + r.right);
      }
    }
  }
}

TEST_F(DDRotateTest, TransparentPixelsAndTheDrawMode) {
  // Pixel loops: flags 1 leaves out the transparent value (0 under Direct3D): a palette
  // number, a 16-bit or a 32-bit pixel, compared whole.
  struct Case {
    Mode mode;
    std::uint32_t transparent;
  };
  for (const Case& c : {Case{Mode::DD8, 0xF3}, Case{Mode::DD32, 0x00FF00FF}, Case{Mode::DD16, 0xF81F},
                        Case{Mode::D3D32, 0}, Case{Mode::D3D16, 0}}) {
    SCOPED_TRACE(Name(c.mode));
    Reopen(c.mode);
    g_TransmitPixel = c.transparent;
    DDSURFACEDATA* src = Make(2, 2, IsD3D(c.mode));
    Paint(src, [&](int x, int) { return x == 0 ? c.transparent : 0x34u; });
    DDSURFACEDATA* dst = Make(4, 4);
    PaintAll(dst, 0x7);
    DDBltRotate(dst, 2, 2, 2, 2, 1, 1, 0, src, 0, 0, 1);
    EXPECT_EQ(Changed(dst, 0x7), 2);
    DDBltRotate(dst, 2, 2, 2, 2, 1, 1, 0, src, 0, 0, 0);
    EXPECT_EQ(Changed(dst, 0x7), 4);
  }
  // Quads: the texel's alpha and the draw colour, whatever the flags.
  Reopen(Mode::D3D32);
  DDSURFACEDATA* src = Make(2, 2);
  Paint(src, [](int x, int) { return x == 0 ? 0u : 0xFFFFFFFFu; });
  DDSURFACEDATA* dst = Make(4, 4);
  PaintAll(dst, 0xFF000007);
  DDSetDrawColor(0xFF808080);
  DDBltRotate(dst, 2, 2, 2, 2, 1, 1, 90, src, 0, 0, 0);
  DDResetDrawColor();
  EXPECT_EQ(Changed(dst, 0xFF000007), 2);
  // The square covers (1, 1) to (2, 2) and turned by 90 about its middle its opaque right
  // column becomes the bottom row.
  EXPECT_EQ(Px(dst, 1, 2) & 0xFFFFFF, 0x808080u);
  EXPECT_EQ(Px(dst, 2, 2) & 0xFFFFFF, 0x808080u);
}

TEST_F(DDRotateTest, ClippedAtTheEdgesAndAnyCentre) {
  for (Mode m : {Mode::DD8, Mode::DD16, Mode::DD24, Mode::DD32, Mode::D3D16, Mode::D3D32}) {
    SCOPED_TRACE(Name(m));
    Reopen(m);
    // The whole screen turned by 30 degrees about its middle stays inside the target, and
    // the middle stays in place.
    DDSURFACEDATA* src = Make(640, 480);
    Paint(src, [&](int x, int y) { return Opaque(m, std::uint32_t((x + y) % 200 + 1)); });
    DDSURFACEDATA* dst = Make(640, 480);
    EXPECT_TRUE(DDBltRotate(dst, 320, 240, 640, 480, 320, 240, 30, src, 0, 0, 0));
    EXPECT_EQ(Px(dst, 320, 240) & 0xFF, m == Mode::DD24 ? 0u : 161u);
    // Off the top-left corner: only what lands inside is drawn: columns 0 to 2 and rows 0
    // and 1 about the centre pixel (0, 0); columns and rows 0 and 1 about the corner
    // (-0.5, -0.5) of the quad.
    DDSURFACEDATA* small = Make(4, 4);
    EXPECT_TRUE(DDBltRotate(small, 0, 0, 4, 4, 2, 2, 90, src, 0, 0, 0));
    EXPECT_EQ(Changed(small, 0), m == Mode::DD24 ? 0 : IsD3D(m) ? 4 : 6);
    // A centre outside the rectangle: a quarter turn still draws every pixel.
    DDSURFACEDATA* wide = Make(20, 20);
    EXPECT_TRUE(DDBltRotate(wide, 10, 10, 3, 3, -2, 5, 90, src, 0, 0, 0));
    EXPECT_EQ(Changed(wide, 0), m == Mode::DD24 ? 0 : 9);
  }
}

// A rectangle running past the source's right or bottom edge copies only what the source
// holds there: the source's logical size counts, not the rows and columns it has in
// memory beyond it.
TEST_F(DDRotateTest, ReadsNothingPastTheSourcesEdge) {
  for (Mode m : {Mode::DD32, Mode::DD16, Mode::D3D32}) {
    SCOPED_TRACE(Name(m));
    Reopen(m);
    DDSURFACEDATA* src = Make(8, 8, IsD3D(m));
    Paint(src, [&](int x, int y) { return Opaque(m, x < 4 && y < 4 ? 5u : 9u); });
    src->nWidth = src->nHeight = 4;
    DDSURFACEDATA* dst = Make(8, 8);
    // The 4 x 4 rectangle at (2, 2) of the source has its top-left 2 x 2 inside it.
    EXPECT_TRUE(DDBltRotate(dst, 4, 4, 4, 4, 2, 2, 0, src, 2, 2, 0));
    EXPECT_EQ(Changed(dst, 0), 4);
    EXPECT_EQ(Px(dst, 2, 2), Opaque(m, 5));
    EXPECT_EQ(Px(dst, 3, 3), Opaque(m, 5));
    src->nWidth = src->nHeight = 8;  // released at its real size
  }
}

}  // namespace
