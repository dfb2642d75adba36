/*
 * Pixel helpers shared by the effect blits. They give the transparent key value of the current
 * mode, and the 16-bit channel fields of the texture layout (g_PixelLayout) and the screen layout
 * (g_ScreenLayout), which BuildConvert16 turns into per-channel lookup tables. They also clip a
 * rectangle against a destination and a source at once, and fill a rectangle with a translucent
 * constant colour. The remaining helpers prepare surfaces before an effect locks them or restore
 * the render target after it draws. The 16-bit fields read the layouts that DDInit fills, so they
 * only mean something after start-up.
 */
#include "gfx/DDEffectPixels.h"

#include "gfx/DDBlt.h"
#include "gfx/PixelOps.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("O3")
#endif

namespace ddfx {

namespace {

DDFX_HOT_ROW void BlendConstRow32(std::uint32_t* d, int n, std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  for (int c = 0; c < n; ++c) d[c] = BlendOver(d[c], argb, a);
}

}  // namespace

// In Direct3D mode the key is the device's fill value, the 16-bit one when nBpp is 16; in any
// other mode it is g_TransmitPixel.
std::uint32_t TransparentValue() {
  if (g_lpD3DData) return g_DDState.nBpp == 16 ? g_lpD3DData->wTransmitFill16 : g_lpD3DData->dwTransmitFill;
  return g_TransmitPixel;
}

Fields16 PixelFields() {
  const PIXELLAYOUT& l = g_PixelLayout;
  Fields16 f{l.wShiftR, l.wShiftG, l.wShiftB, l.wMaxR, l.wMaxG, l.wMaxB, 0};
  // Only Direct3D textures carry alpha: the low bit of wMaxA is placed at wShiftA, so the 1-5-5-5
  // layout (shift 15, max 1) gives bit 15.
  if (g_lpD3DData) f.alpha = std::uint32_t(l.wMaxA & 1) << l.wShiftA;
  return f;
}

Fields16 ScreenFields() {
  const PIXELLAYOUT& l = g_ScreenLayout;
  return Fields16{l.wShiftR, l.wShiftG, l.wShiftB, l.wMaxR, l.wMaxG, l.wMaxB, 0};
}

void BuildConvert16(const Fields16& f, Convert16& out) {
  const std::uint32_t shift[3] = {f.sR, f.sG, f.sB}, max[3] = {f.mR, f.mG, f.mB};
  for (int c = 0; c < 3; ++c) {
    for (std::uint32_t v = 0; v < 256; ++v) {
      // A field value above the mask cannot occur; keep the table total anyway.
      out.up[c][v] = std::uint8_t(std::min<std::uint32_t>(Up8(std::min(v, max[c]), max[c]), 255));
      // The red table also carries the alpha bit, so that every composed pixel has it.
      out.down[c][v] = std::uint16_t((Down8(v, max[c]) & max[c]) << shift[c] | (c == 0 ? f.alpha : 0));
    }
  }
}

// c0..c1 and k0..k1 are offsets inside the w x h rectangle where both the destination and the
// source are in bounds. For example, x = -3, sx = 2, w = 10, dstW = 100 and srcW = 8 give c0 = 3
// and c1 = min(10, 103, 6) = 6. The result is false when either range is empty.
bool ClipPair(int x, int y, int w, int h, int dstW, int dstH, int sx, int sy, int srcW, int srcH, Span& out) {
  out.c0 = std::max({0, -x, -sx});
  out.c1 = std::min({w, dstW - x, srcW - sx});
  out.k0 = std::max({0, -y, -sy});
  out.k1 = std::min({h, dstH - y, srcH - sy});
  return out.c0 < out.c1 && out.k0 < out.k1;
}

void FillBlend(plat::Surface& s, int x, int y, int w, int h, std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  // A zero alpha would leave every pixel as it is, so nothing is touched.
  if (w <= 0 || h <= 0 || a == 0) return;
  if (s.bytesPerPixel() != 4) {
    pix::fillBlend(s, x, y, w, h, argb);
    return;
  }
  // No clipping happens here, so the rectangle must already lie inside the surface.
  for (int k = y; k < y + h; ++k) BlendConstRow32(s.rowAs<std::uint32_t>(k) + x, w, argb);
}

// The alias is resolved first, so the back-buffer redirect sees the real surface.
void ResolveForEffect(DDSURFACEDATA** lpSD) {
  DDResolveAlias(lpSD);
  DDRedirectBackBuffer(lpSD);
}

// A surface without a texture part (null lpDT) counts as not in system memory.
bool InSystemMemory(const DDSURFACEDATA* a, const DDSURFACEDATA* b) {
  return (a->lpDT && a->lpDT->bInSystemMemory) || (b->lpDT && b->lpDT->bInSystemMemory);
}

void ParkRenderTarget() {
  if (g_lpD3DData && g_lpD3DData->lpParkingTarget) DDSetRenderTarget(0, g_lpD3DData->lpParkingTarget);
}

}  // namespace ddfx

// The files compiled after this one in a batch keep the build's own options.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif
