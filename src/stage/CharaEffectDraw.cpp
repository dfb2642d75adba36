/*
 * Draws an actor's cell with its character effect and advances that effect by one frame.
 * g_CharaEffectDrawers holds one routine per effect kind, and DrawerOf picks one by the effect's
 * Kind. Each routine builds a Cell from the actor and image, draws only when bDraw is set, and
 * then advances the effect. DrawWithCharaEffect calls its routine with drawing on, and
 * TickCharaEffect calls it with a null target and an empty image. Scaled cells are first rendered
 * into the shared work surfaces A or B, so a routine's work-surface contents are only valid until
 * the next routine runs. A routine returns 1 when the effect has ended.
 */
#include "stage/CharaEffectDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Screen.h"
#include "gamedata/ClampedMath.h"
#include "gfx/BmpTable.h"
#include "gfx/DDBlt.h"
#include "gfx/DDBlurMosaic.h"
#include "gfx/DDCircleLens.h"
#include "gfx/DDComposite.h"
#include "gfx/DDInit.h"
#include "gfx/DDPalette.h"
#include "gfx/DDRotate.h"
#include "gfx/DDTranslucent.h"
#include "stage/Actor.h"
#include "stage/ImageRef.h"
#include "stage/ObjectGeometry.h"

namespace {

// What every routine reads of the actor and its cell.
struct Cell {
  cActor& a;
  const cImageRef& ref;
  int x, y, w, h;  // drawn place and size
  int s;           // giant scale
  int nImageScale;
  bool bScaled;
  // v is the effect value scaled to drawn pixels: with a value of 10 and s = 3 on a scaled cell, v
  // is 30. An unscaled cell takes the value as it is.
  int v;  // current value, times the giant scale when scaled
  const std::int32_t* p;

  // bScaled is set when the drawn size differs from the size of the cell on the sheet. For an
  // image with its own cell scale, that means s differs from that scale; otherwise it means s > 1.
  // With no effect record, p points at kNoParams, so parameter reads still find values.
  Cell(cActor& actor, const cImageRef& r)
      : a(actor),
        ref(r),
        x(actor.m_ScreenRect.left),
        y(actor.m_ScreenRect.top),
        w(actor.m_nWidth),
        h(actor.m_nHeight),
        s(std::max<int>(actor.m_Def.m_nScale, 1)),
        nImageScale(r.m_bOwnScale ? std::max<int>(r.m_nCellScale, 1) : 1),
        bScaled(r.m_bOwnScale ? s != r.m_nCellScale : s > 1),
        v(static_cast<int>(actor.m_CharaEffect.m_dValue) * (bScaled ? s : 1)),
        p(actor.m_CharaEffect.m_pEffect ? actor.m_CharaEffect.m_pEffect->m_nParams : kNoParams) {}

  // The source size on the sheet is the base size times the image's own scale, and the drawn size
  // w and h can differ from it when bScaled is set.
  int SrcW() const { return a.m_nBaseWidth * nImageScale; }
  int SrcH() const { return a.m_nBaseHeight * nImageScale; }
  const DRAWMODE* Mode() const { return ref.m_bDrawMode ? &ref.m_DrawMode : nullptr; }

  // The cell at its drawn size at (0, 0) of a work surface, without the transparent
  // colour, from the stretching sheet.
  void RenderToWork(DDSURFACEDATA* work) const {
    if (bScaled) {
      DDStretchBltEx(work, 0, 0, w, h, ref.m_pStretchSheet, ref.m_nSrcX, ref.m_nSrcY, SrcW(), SrcH(), 0, Mode());
    } else {
      DDBltEx(work, 0, 0, w, h, ref.m_pStretchSheet, ref.m_nSrcX, ref.m_nSrcY, 0, Mode());
    }
  }
  // The cell 1:1 from the plain sheet into a work surface, with the draw mode.
  void CopyToWork(DDSURFACEDATA* work) const {
    DDBltEx(work, 0, 0, w, h, ref.m_pSheet, ref.m_nSrcX, ref.m_nSrcY, 0, Mode());
  }

  static constexpr std::int32_t kNoParams[5] = {1, 0, 0, 1, 1};
};

// A source surface and the cell's top-left on it.
struct Source {
  DDSURFACEDATA* sd;
  int sx, sy;
};

// Kinds 1 to 5 and 10: the plain sheet, or the scaled cell rendered into work A.
Source PlainOrWork(const Cell& c) {
  if (c.bScaled) {
    c.RenderToWork(WorkA());
    return {WorkA(), 0, 0};
  }
  return {c.ref.m_pSheet, c.ref.m_nSrcX, c.ref.m_nSrcY};
}

// Kinds 13 to 16: the scaled cell in work A; unscaled, the cell with its draw mode
// copied into work A, or the stretching sheet.
Source TintedSource(const Cell& c) {
  // DDBltHalf, DDBltAlpha, DDMosaic and DDBlur are called without a draw mode, so an unscaled cell
  // that has one is copied into work A with the mode applied first.
  if (c.bScaled) {
    c.RenderToWork(WorkA());
    return {WorkA(), 0, 0};
  }
  if (c.ref.m_bDrawMode) {
    c.CopyToWork(WorkA());
    return {WorkA(), 0, 0};
  }
  return {c.ref.m_pStretchSheet, c.ref.m_nSrcX, c.ref.m_nSrcY};
}

// The draw colour and operation of the cell around one blit from the stretching sheet.
template <class F>
void WithDrawMode(const Cell& c, F draw) {
  // The draw colour and operation are global state, so they are set only for this blit and reset
  // right after it. Without the reset they would also apply to every later draw.
  if (c.ref.m_bDrawMode) {
    DDSetDrawColor(c.ref.m_DrawMode.dwColor);
    DDSetColorOp(c.ref.m_DrawMode.nColorOp);
  }
  draw();
  if (c.ref.m_bDrawMode) {
    DDResetDrawColor();
    DDResetColorOp();
  }
}

// While frozen, the effect keeps its value and reports that it has not ended.
int Advance(cActor& a, int bFrozen) { return bFrozen ? 0 : a.m_CharaEffect.Tick(); }

void PlainDraw(const Cell& c, DDSURFACEDATA* target) {
  if (c.bScaled) {
    DDStretchBltEx(target, c.x, c.y, c.w, c.h, c.ref.m_pStretchSheet, c.ref.m_nSrcX, c.ref.m_nSrcY, c.SrcW(), c.SrcH(),
                   1, c.Mode());
  } else {
    DDBltEx(target, c.x, c.y, c.w, c.h, c.ref.m_pSheet, c.ref.m_nSrcX, c.ref.m_nSrcY, 1, c.Mode());
  }
}

int DrawNone(cActor& a, DDSURFACEDATA* target, const cImageRef& ref, int, int bDraw) {
  if (bDraw) PlainDraw(Cell(a, ref), target);
  return 0;
}

int DrawBurst(cActor& a, DDSURFACEDATA* target, const cImageRef& ref, int bFrozen, int bDraw) {
  if (bDraw) {
    const Cell c(a, ref);
    const Source src = PlainOrWork(c);
    DDBltSplit(target, c.x, c.y, c.w, c.h, src.sd, src.sx, src.sy, c.v, 1);
  }
  return Advance(a, bFrozen);
}

template <int VERTICAL>
int DrawSplit(cActor& a, DDSURFACEDATA* target, const cImageRef& ref, int bFrozen, int bDraw) {
  if (bDraw) {
    const Cell c(a, ref);
    const Source src = PlainOrWork(c);
    const int nLength = VERTICAL ? c.w : c.h;
    // The strip length is the cell length divided by the part count, rounded up, with the count at
    // least 1. A height of 32 in 5 parts gives (32 + 4) / 5 = 7.
    const int nStrip = (nLength + AtLeastOne(c.p[EFFECT_P_SPLIT_PARTS]) - 1) / AtLeastOne(c.p[EFFECT_P_SPLIT_PARTS]);
    DDBltInterlace(target, c.x, c.y, c.w, c.h, nStrip, c.v, src.sd, src.sx, src.sy, 1, VERTICAL);
  }
  return Advance(a, bFrozen);
}

template <int VERTICAL>
int DrawWave(cActor& a, DDSURFACEDATA* target, const cImageRef& ref, int bFrozen, int bDraw) {
  cCharaEffectState& e = a.m_CharaEffect;
  if (bDraw) {
    const Cell c(a, ref);
    const Source src = PlainOrWork(c);
    // Amplitude and roughness are in source pixels, so both are multiplied by s for a scaled cell.
    // The counter is the wave's phase: it runs from 0 to 359 and only moves while not frozen.
    const int k = c.bScaled ? c.s : 1;
    DDBltWave(target, c.x, c.y, c.w, c.h, c.p[EFFECT_P_WAVE_COUNT], e.m_dValue * k, e.m_nCounter,
              AtLeastOne(c.p[EFFECT_P_WAVE_ROUGHNESS] * k), src.sd, src.sx, src.sy, 1, VERTICAL);
  }
  if (!bFrozen && ++e.m_nCounter >= 360) e.m_nCounter = 0;
  return Advance(a, bFrozen);
}

// Kinds 6 and 14: shown while the toggle flag is bShownWhen; the flag flips every
// interval frames.
void Blink(cCharaEffectState& e, const std::int32_t* p, int bFrozen) {
  // The counter is checked before it is counted. With an interval of 3, the toggle flips on every
  // third call, and an interval of 0 or less flips it on every call. Kind 6 draws while the toggle
  // is 1, and kind 14 draws while it is 0.
  if (e.m_nCounter >= p[EFFECT_P_BLINK_INTERVAL]) {
    e.m_nCounter = 0;
    e.m_bToggle = e.m_bToggle ? 0 : 1;
  }
  if (!bFrozen) ++e.m_nCounter;
}

int DrawBlink(cActor& a, DDSURFACEDATA* target, const cImageRef& ref, int bFrozen, int bDraw) {
  const Cell c(a, ref);
  if (bDraw && a.m_CharaEffect.m_bToggle == 1) PlainDraw(c, target);
  Blink(a.m_CharaEffect, c.p, bFrozen);
  return Advance(a, bFrozen);
}

int DrawTranslucent(cActor& a, DDSURFACEDATA* target, const cImageRef& ref, int bFrozen, int bDraw) {
  const Cell c(a, ref);
  if (bDraw && a.m_CharaEffect.m_bToggle == 0) {
    const Source src = TintedSource(c);
    DDBltHalf(target, c.x, c.y, c.w, c.h, src.sd, src.sx, src.sy, 1, g_BlendTable);
  }
  Blink(a.m_CharaEffect, c.p, bFrozen);
  return Advance(a, bFrozen);
}

// Kind 8, and kind 7 under Direct3D: turned about the cell's centre.
void TurnAboutCentre(const Cell& c, DDSURFACEDATA* target) {
  if (c.bScaled) {
    // Direct3D takes the scaled cell from work B instead of work A.
    DDSURFACEDATA* work = g_lpD3DData ? WorkB() : WorkA();
    c.RenderToWork(work);
    DDBltRotate(target, c.x + c.w / 2, c.y + c.h / 2, c.w, c.h, c.w / 2, c.h / 2, c.v, work, 0, 0, 1);
    return;
  }
  WithDrawMode(c, [&] {
    DDBltRotate(target, c.x + c.w / 2, c.y + c.h / 2, c.w, c.h, c.w / 2, c.h / 2, c.v, c.ref.m_pStretchSheet,
                c.ref.m_nSrcX, c.ref.m_nSrcY, 1);
  });
}

int DrawTurnA(cActor& a, DDSURFACEDATA* target, const cImageRef& ref, int bFrozen, int bDraw) {
  if (bDraw) {
    const Cell c(a, ref);
    if (g_lpD3DData || !c.bScaled) {
      TurnAboutCentre(c, target);
    } else {
      // The turned cell needs room for its diagonal: turned at the image's own size in a
      // square of work A, then stretched to the drawn size around the actor's centre.
      const int g = static_cast<int>(c.nImageScale * a.m_nBaseWidth * SQRT2);
      // With a base width of 32 and an image scale of 1, the square is 45 pixels wide. A drawn
      // width of 64 gives d = 90, placed 45 pixels up and left of the actor's centre.
      DDFillRect(WorkA(), 0, 0, g, g, 0);
      DDBltRotate(WorkA(), g / 2, g / 2, c.SrcW(), c.SrcH(), c.SrcW() / 2, c.SrcH() / 2, c.v, c.ref.m_pStretchSheet,
                  c.ref.m_nSrcX, c.ref.m_nSrcY, 1);
      const int d = static_cast<int>(SQRT2 * c.w);
      DDStretchBlt(target, c.x + c.w / 2 - d / 2, c.y + c.h / 2 - d / 2, d, d, WorkA(), 0, 0, g, g, 1);
    }
  }
  return Advance(a, bFrozen);
}

int DrawTurnB(cActor& a, DDSURFACEDATA* target, const cImageRef& ref, int bFrozen, int bDraw) {
  if (bDraw) TurnAboutCentre(Cell(a, ref), target);
  return Advance(a, bFrozen);
}

int DrawFold(cActor& a, DDSURFACEDATA* target, const cImageRef& ref, int bFrozen, int bDraw) {
  if (bDraw) {
    const Cell c(a, ref);
    DDBltFold(target, c.x, c.y, c.w, c.h, ref.m_pStretchSheet, ref.m_nSrcX, ref.m_nSrcY, ref.m_pOtherStretchSheet,
              ref.m_nSrcX, ref.m_nSrcY, c.SrcW(), c.SrcH(), 1, c.v, 0);
  }
  return Advance(a, bFrozen);
}

int DrawCircle(cActor& a, DDSURFACEDATA* target, const cImageRef& ref, int bFrozen, int bDraw) {
  if (bDraw) {
    const Cell c(a, ref);
    const Source src = PlainOrWork(c);
    DDBltCircle(target, c.x + c.w / 2, c.y + c.h / 2, c.w / 2, c.h / 2, c.v,
                AtLeastOne(c.p[EFFECT_P_CIRCLE_ROUGHNESS] * (c.bScaled ? c.s : 1)), src.sd, src.sx + c.w / 2,
                src.sy + c.h / 2, 1);
  }
  return Advance(a, bFrozen);
}

int DrawZoom(cActor& a, DDSURFACEDATA* target, const cImageRef& ref, int bFrozen, int bDraw) {
  if (bDraw) {
    const Cell c(a, ref);
    // The growth comes from the value as the data gives it, scaled once here.
    const int nValue = static_cast<int>(a.m_CharaEffect.m_dValue);
    // A value equal to BLOCK_SIZE draws the cell at its own size. Each unit above that adds a
    // pixel to the width and to the height (times s/2 when scaled), and x and y move back by half
    // of that. For example, e = 16 draws 16 pixels wider, starting 8 pixels further left. Nothing
    // is drawn when the grown width or height would be 0 or less.
    const int e = c.bScaled ? (nValue - BLOCK_SIZE) * c.s / 2 : nValue - BLOCK_SIZE;
    if (c.w + e > 0 && c.h + e > 0) {
      if (c.bScaled) {
        c.RenderToWork(WorkA());
        DDStretchBlt(target, c.x - e / 2, c.y - e / 2, c.w + e, c.h + e, WorkA(), 0, 0, c.w, c.h, 1);
      } else {
        WithDrawMode(c, [&] {
          DDStretchBlt(target, c.x - e / 2, c.y - e / 2, c.w + e, c.h + e, ref.m_pStretchSheet, ref.m_nSrcX,
                       ref.m_nSrcY, c.w, c.h, 1);
        });
      }
    }
  }
  return Advance(a, bFrozen);
}

int DrawLens(cActor& a, DDSURFACEDATA* target, const cImageRef& ref, int bFrozen, int bDraw) {
  if (bDraw) {
    const Cell c(a, ref);
    // The lens offset is multiplied by s whether or not the cell counts as scaled.
    const int dx = c.p[EFFECT_P_LENS_X] * c.s;
    const int dy = c.p[EFFECT_P_LENS_Y] * c.s;
    // g is the lens radius: it reaches the cell's farthest point from the offset centre, on the
    // diagonal. With dx = 8, dy = -4 and w = 32, g = √2 × 24 ≈ 33.9. Work A is then cleared over a
    // square of 2g, or 4g when there is no DirectDraw or the display is 16-bit.
    const double g = SQRT2 * (std::max(std::abs(dx), std::abs(dy)) + c.w / 2);
    const int l = static_cast<int>(g_lpDDData && g_DDState.nBpp != 16 ? 2 * g : 4 * g);
    DDFillRect(WorkA(), 0, 0, l, l, 0);
    c.RenderToWork(WorkA());
    DDBltRadial(target, c.x + dx / 2 + c.w / 2, c.y + dy / 2 + c.h / 2, static_cast<int>(g), c.v, WorkA(), dx + c.w / 2,
                dy + c.h / 2, 1);
  }
  return Advance(a, bFrozen);
}

int DrawColour(cActor& a, DDSURFACEDATA* target, const cImageRef& ref, int bFrozen, int bDraw) {
  if (bDraw) {
    const Cell c(a, ref);
    const Source src = TintedSource(c);
    DDBltAlpha(target, c.x, c.y, c.w, c.h, src.sd, src.sx, src.sy, 1, g_WorkPalette, g_BlendTable,
               static_cast<std::uint8_t>(c.p[EFFECT_P_COLOUR]), c.v);
  }
  return Advance(a, bFrozen);
}

int DrawMosaic(cActor& a, DDSURFACEDATA* target, const cImageRef& ref, int bFrozen, int bDraw) {
  if (bDraw) {
    const Cell c(a, ref);
    const Source src = TintedSource(c);
    DDMosaic(target, c.x, c.y, c.w, c.h, AtLeastOne(c.v), src.sd, src.sx, src.sy, 1);
  }
  return Advance(a, bFrozen);
}

int DrawBlur(cActor& a, DDSURFACEDATA* target, const cImageRef& ref, int bFrozen, int bDraw) {
  if (bDraw) {
    const Cell c(a, ref);
    const Source src = TintedSource(c);
    // At 8 bits per pixel the blur is replaced by an alpha blit with colour argument 31 and the
    // effect value.
    if (g_DDState.nBpp == 8) {
      DDBltAlpha(target, c.x, c.y, c.w, c.h, src.sd, src.sx, src.sy, 1, g_WorkPalette, g_BlendTable, 31, c.v);
    } else {
      DDBlur(target, c.x, c.y, c.w, c.h, c.v, c.v, src.sd, src.sx, src.sy, 1);
    }
  }
  return Advance(a, bFrozen);
}

}  // namespace

// Entries are in kind order because DrawerOf indexes the table by the kind number directly.
const CharaEffectDrawer g_CharaEffectDrawers[CHARA_EFFECT_KIND_COUNT] = {
    DrawNone,         // 0 CHARA_EFFECT_NONE
    DrawBurst,        // 1 CHARA_EFFECT_BURST
    DrawSplit<0>,     // 2 CHARA_EFFECT_SPLIT_X
    DrawSplit<1>,     // 3 CHARA_EFFECT_SPLIT_Y
    DrawWave<0>,      // 4 CHARA_EFFECT_WAVE_X
    DrawWave<1>,      // 5 CHARA_EFFECT_WAVE_Y
    DrawBlink,        // 6 CHARA_EFFECT_BLINK
    DrawTurnA,        // 7 CHARA_EFFECT_TURN_A
    DrawTurnB,        // 8 CHARA_EFFECT_TURN_B
    DrawFold,         // 9 CHARA_EFFECT_TURN_DEPTH
    DrawCircle,       // 10 CHARA_EFFECT_CIRCLE
    DrawZoom,         // 11 CHARA_EFFECT_ZOOM
    DrawLens,         // 12 CHARA_EFFECT_LENS
    DrawColour,       // 13 CHARA_EFFECT_COLOUR
    DrawTranslucent,  // 14 CHARA_EFFECT_TRANSLUCENT
    DrawMosaic,       // 15 CHARA_EFFECT_MOSAIC
    DrawBlur,         // 16 CHARA_EFFECT_BLUR
};

namespace {

CharaEffectDrawer DrawerOf(const cActor& actor) {
  const int nKind = actor.m_CharaEffect.Kind();
  // A kind outside the table falls back to DrawNone. DrawNone returns 0 every time, so an effect
  // with such a kind never ends.
  return nKind >= 0 && nKind < CHARA_EFFECT_KIND_COUNT ? g_CharaEffectDrawers[nKind] : DrawNone;
}

}  // namespace

int DrawWithCharaEffect(cActor& actor, DDSURFACEDATA* target, const cImageRef& ref, int bFrozen) {
  if (DrawerOf(actor)(actor, target, ref, bFrozen, 1) != 1) return 0;
  // Index 0 makes Kind report 0, so later calls draw the cell plainly through DrawNone.
  actor.m_CharaEffect.m_nIndex = 0;
  return 1;
}

int TickCharaEffect(cActor& actor, int bFrozen) {
  const cImageRef none;
  // Nothing is drawn, but the blink and translucent routines still build a Cell from this empty
  // image.
  if (DrawerOf(actor)(actor, nullptr, none, bFrozen, 0) != 1) return 0;
  actor.m_CharaEffect.m_nIndex = 0;
  return 1;
}
