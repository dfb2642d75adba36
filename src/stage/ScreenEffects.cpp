// Treatments of the whole finished frame: the running screen effect (the frame redrawn
// moved, shaken, split, waved, blinking, turned, through a circle, zoomed, through a lens
// or as a mosaic) and the screen colour that tints it.
#include <algorithm>
#include <cmath>

#include "gamedata/ClampedMath.h"
#include "gamedata/CharaEffect.h"
#include "gfx/BmpTable.h"
#include "gfx/DDBlt.h"
#include "gfx/DDBlurMosaic.h"
#include "gfx/DDCircleLens.h"
#include "gfx/DDComposite.h"
#include "gfx/DDFade.h"
#include "gfx/DDFadeTint.h"
#include "gfx/DDInit.h"
#include "gfx/DDPalette.h"
#include "gfx/DDPresent.h"
#include "gfx/DDRotate.h"
#include "gfx/DDSurface.h"
#include "stage/ObjectGeometry.h"
#include "stage/Player.h"
#include "stage/StageScene.h"

namespace {

// Palette index used to fill the back buffer where a transformed frame leaves uncovered parts.
constexpr int CLEAR_COLOUR = 16;

// Copies the finished frame to a work surface, so it can be drawn back transformed after the back
// buffer is cleared.
void SaveTo(DDSURFACEDATA* work) { DDBlt(work, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, &BackBuffer, 0, 0, 0); }
void ClearScreen() { DDFillRect(&BackBuffer, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, CLEAR_COLOUR); }

// Player 0's centre on the screen; the screen's centre when there is no player.
void PlayerCentre(int& cx, int& cy) {
  if (g_Players.empty()) {
    cx = VIEW_WIDTH / 2;
    cy = VIEW_HEIGHT / 2;
    return;
  }
  const cPlayer& p = g_Players[0];
  cx = p.m_ScreenRect.left + p.m_nWidth / 2;
  cy = p.m_ScreenRect.top + p.m_nHeight / 2;
}

// Division rounded up for positive values, e.g. 240 over 7 gives 35.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

void cStageScene::RunScreenEffect(int bFrozen) {
  cScreenEffectState& s = m_ScreenEffect;
  // Index 0 means no screen effect is running.
  if (s.m_nIndex == 0) return;
  const int nKind = s.Kind();
  const std::int32_t* p = s.m_pEffect ? s.m_pEffect->m_nParams : nullptr;
  int bEnded = 0;
  auto tick = [&](int nStart, int nEnd) {
    // A frozen frame still draws the effect but does not advance it, so the effect cannot end
    // while frozen.
    if (!bFrozen) bEnded = s.Tick(nStart, nEnd, s.m_dStep);
  };
  int cx = 0, cy = 0;
  PlayerCentre(cx, cy);
  switch (nKind) {
    case SCR_EFFECT_MOVE:
      SaveTo(WorkB());
      ClearScreen();
      // m_nA and m_nB hold the offset computed on the previous frame.
      DDBlt(&BackBuffer, s.m_nA, s.m_nB, VIEW_WIDTH, VIEW_HEIGHT, WorkB(), 0, 0, 0);
      if (!bFrozen) {
        const int nTime = AtLeastOne(p[EFFECT_P_TIME]);
        // The offset goes linearly from the start position as m_dValue grows.
        s.m_nA = static_cast<int>((p[EFFECT_P_MOVE_END_X] - p[EFFECT_P_MOVE_START_X]) / nTime * s.m_dValue +
                                  p[EFFECT_P_MOVE_START_X]);
        s.m_nB = static_cast<int>((p[EFFECT_P_MOVE_END_Y] - p[EFFECT_P_MOVE_START_Y]) / nTime * s.m_dValue +
                                  p[EFFECT_P_MOVE_START_Y]);
      }
      tick(0, p[EFFECT_P_TIME]);
      break;
    case SCR_EFFECT_SHAKE_X:
    case SCR_EFFECT_SHAKE_Y:
      SaveTo(WorkB());
      ClearScreen();
      if (nKind == SCR_EFFECT_SHAKE_X) {
        DDBlt(&BackBuffer, static_cast<int>(s.m_dSecond), 0, VIEW_WIDTH, VIEW_HEIGHT, WorkB(), 0, 0, 0);
      } else {
        DDBlt(&BackBuffer, 0, static_cast<int>(s.m_dSecond), VIEW_WIDTH, VIEW_HEIGHT, WorkB(), 0, 0, 0);
      }
      if (!bFrozen) {
        // The step lets the shake cover its count of swings within the time: count 2, width 12 and
        // time 30 give 96 / 180, about 0.53 pixels per frame.
        const double dSpeed = static_cast<double>(p[EFFECT_P_SHAKE_COUNT]) * p[EFFECT_P_SHAKE_WIDTH] * 4 /
                              (static_cast<double>(AtLeastOne(p[EFFECT_P_TIME])) * 6);
        // m_nA is the direction: 1 moves towards -width and 0 towards +width, turning when a bound
        // is reached.
        if (s.m_nA == 1) {
          s.m_dSecond -= dSpeed;
          if (s.m_dSecond <= -p[EFFECT_P_SHAKE_WIDTH]) {
            s.m_dSecond = -p[EFFECT_P_SHAKE_WIDTH];
            s.m_nA = 0;
          }
        } else {
          s.m_dSecond += dSpeed;
          if (s.m_dSecond >= p[EFFECT_P_SHAKE_WIDTH]) {
            s.m_dSecond = p[EFFECT_P_SHAKE_WIDTH];
            s.m_nA = 1;
          }
        }
      }
      tick(0, p[EFFECT_P_TIME]);
      break;
    case SCR_EFFECT_SPLIT_X:
    case SCR_EFFECT_SPLIT_Y:
      SaveTo(WorkB());
      ClearScreen();
      DDBltInterlace(
          &BackBuffer, 0, 0, VIEW_WIDTH, VIEW_HEIGHT,
          CeilDiv(nKind == SCR_EFFECT_SPLIT_X ? VIEW_HEIGHT : VIEW_WIDTH, AtLeastOne(p[EFFECT_P_SPLIT_PARTS])),
          static_cast<int>(s.m_dValue), WorkB(), 0, 0, 0, nKind == SCR_EFFECT_SPLIT_X ? 0 : 1);
      tick(p[EFFECT_P_START], p[EFFECT_P_END]);
      break;
    case SCR_EFFECT_WAVE_X:
    case SCR_EFFECT_WAVE_Y:
      SaveTo(WorkB());
      ClearScreen();
      DDBltWave(&BackBuffer, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, p[EFFECT_P_WAVE_COUNT], s.m_dValue, s.m_nA,
                AtLeastOne(p[EFFECT_P_WAVE_ROUGHNESS]), WorkB(), 0, 0, 0, nKind == SCR_EFFECT_WAVE_X ? 0 : 1);
      // The wave's phase advances one degree per frame that is not frozen and wraps at 360.
      if (!bFrozen) s.m_nA = (s.m_nA + 1) % 360;
      tick(p[EFFECT_P_START], p[EFFECT_P_END]);
      break;
    case SCR_EFFECT_BLINK:
      // While m_nB is 0, both background layers are drawn again over the finished frame; m_nB
      // flips every interval, so the two looks alternate.
      if (s.m_nB == 0) {
        DrawBackgrounds(&BackBuffer, 0);
        DrawBackgrounds(&BackBuffer, 1);
      }
      // With an interval of 5, the look flips after every 5 frames that are not frozen.
      if (s.m_nA >= p[EFFECT_P_BLINK_INTERVAL]) {
        s.m_nA = 0;
        s.m_nB = s.m_nB ? 0 : 1;
      }
      if (!bFrozen) ++s.m_nA;
      tick(0, p[EFFECT_P_TIME]);
      break;
    case SCR_EFFECT_TURN:
      SaveTo(WorkA());
      ClearScreen();
      DDBltRotate(&BackBuffer, VIEW_WIDTH / 2, VIEW_HEIGHT / 2, VIEW_WIDTH, VIEW_HEIGHT, VIEW_WIDTH / 2,
                  VIEW_HEIGHT / 2, static_cast<int>(s.m_dValue), WorkA(), 0, 0, 0);
      tick(p[EFFECT_P_START], p[EFFECT_P_END]);
      break;
    case SCR_EFFECT_CIRCLE:
      SaveTo(WorkB());
      ClearScreen();
      DDBltCircle(&BackBuffer, cx, cy, std::max(cx, VIEW_WIDTH - cx), std::max(cy, VIEW_HEIGHT - cy),
                  static_cast<int>(s.m_dValue), AtLeastOne(p[EFFECT_P_CIRCLE_ROUGHNESS]), WorkB(), cx, cy, 0);
      tick(p[EFFECT_P_START], p[EFFECT_P_END]);
      break;
    case SCR_EFFECT_ZOOM: {  // a value of VIEW_WIDTH shows the screen 1:1
      SaveTo(WorkA());
      static_assert(VIEW_WIDTH * 0.0015625 == 1.0, "the zoom's factor is the value over the view width");
      // Per the assertion above, the factor is m_dValue divided by VIEW_WIDTH.
      const double z = s.m_dValue * 0.0015625;
      // From 1 up, the frame is magnified: a source rectangle of VIEW size divided by z, centred
      // on the player and moved back inside the frame. For example, z = 2 stretches half the width
      // and half the height to full size.
      if (z >= 1) {
        const double sw = VIEW_WIDTH / z;
        const double sh = VIEW_HEIGHT / z;
        int x = static_cast<int>(cx - sw / 2);
        if (x + static_cast<int>(sw) >= VIEW_WIDTH) {
          x = static_cast<int>(VIEW_WIDTH - sw);
        } else if (x < 0) {
          x = 0;
        }
        int y = static_cast<int>(cy - sh / 2);
        if (y + static_cast<int>(sh) >= VIEW_HEIGHT) {
          y = static_cast<int>(VIEW_HEIGHT - sh);
        } else if (y < 0) {
          y = 0;
        }
        DDStretchBlt(&BackBuffer, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, WorkA(), x, y, static_cast<int>(sw),
                     static_cast<int>(sh), 1);
      } else {
        // Below 1, the whole frame is shrunk around the centre of the view, with the cleared
        // colour around it.
        ClearScreen();
        const int w = static_cast<int>(VIEW_WIDTH * z);
        const int h = static_cast<int>(VIEW_HEIGHT * z);
        // A factor so small that a side rounds to zero draws nothing.
        if (w > 0 && h > 0) {
          DDStretchBlt(&BackBuffer, static_cast<int>((VIEW_WIDTH - VIEW_WIDTH * z) / 2),
                       static_cast<int>((VIEW_HEIGHT - VIEW_HEIGHT * z) / 2), w, h, WorkA(), 0, 0, VIEW_WIDTH,
                       VIEW_HEIGHT, 1);
        }
      }
      tick(p[EFFECT_P_START], p[EFFECT_P_END]);
      break;
    }
    case SCR_EFFECT_LENS: {
      const int ex = cx + p[EFFECT_P_LENS_X];
      const int ey = cy + p[EFFECT_P_LENS_Y];
      // Multiplying the distance to the farthest edge by the square root of 2 lets the radius
      // reach the view's corners.
      const double r = SQRT2 * std::max(std::max(ex, VIEW_WIDTH - ex), std::max(ey, VIEW_HEIGHT - ey));
      const int l = static_cast<int>(g_DDState.nBpp == 16 ? 4 * r : 2 * r);
      // Clears an l by l square of WorkA from its corner before the frame is copied in; the side
      // is 4r on 16-bit displays and 2r otherwise.
      DDFillRect(WorkA(), 0, 0, l, l, 0);
      SaveTo(WorkA());
      ClearScreen();
      DDBltRadial(&BackBuffer, ex, ey, static_cast<int>(r), static_cast<int>(s.m_dValue), WorkA(), ex, ey, 0);
      tick(p[EFFECT_P_START], p[EFFECT_P_END]);
      break;
    }
    case SCR_EFFECT_MOSAIC:
      SaveTo(WorkA());
      ClearScreen();
      // A mosaic cell is at least one pixel, also while m_dValue is still below 1.
      DDMosaic(&BackBuffer, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, AtLeastOne(static_cast<int>(s.m_dValue)), WorkA(), 0, 0, 0);
      tick(p[EFFECT_P_START], p[EFFECT_P_END]);
      break;
    default: break;
  }
  if (bEnded) {
    // When the effect ends, the scene drops it and stops drawing through the virtual back buffer.
    s.m_nIndex = 0;
    DDSetVirBackBuffer(false);
  }
}

void cScreenColor::Start(int nRed, int nGreen, int nBlue, int nStrength, int bReturn, int nTenths, int bFlash,
                         int nCount) {
  // A return fades back to the previous colour; it is ignored when nothing is shown (palette
  // display) or nothing is active (otherwise).
  if (bReturn) {
    const bool bPaletteDisplay = g_lpDDData && g_DDState.nBpp == 8;
    if (bPaletteDisplay ? m_bShown == 0 : m_bActive == 0) return;
  }
  // The current colour becomes the previous one, which is both where a return fades back to and
  // where a flash or tint starts from.
  m_nPrevRed = m_nRed;
  m_nPrevGreen = m_nGreen;
  m_nPrevBlue = m_nBlue;
  m_nPrevStrength = m_nStrength;
  m_nPrevAlpha = m_nAlpha;
  m_nRed = static_cast<std::uint8_t>(nRed);
  m_nGreen = static_cast<std::uint8_t>(nGreen);
  m_nBlue = static_cast<std::uint8_t>(nBlue);
  m_nStrength = nStrength;
  m_bReturn = bReturn;
  m_nFrames = TenthsToFrames(nTenths);
  m_bFlash = bFlash;
  m_nFlashCount = nCount;
  m_bActive = 1;
  m_nCounter = 0;
  m_nFlashCounter = 0;
  // A new colour starts at alpha 0 and marks the colour as shown; a return instead restores the
  // saved values, so the colour arguments are ignored.
  if (!bReturn) {
    m_nAlpha = 0;
    m_bShown = 1;
  } else {
    m_nRed = m_nPrevRed;
    m_nGreen = m_nPrevGreen;
    m_nBlue = m_nPrevBlue;
    m_nStrength = m_nPrevStrength;
    m_nAlpha = m_nPrevAlpha;
  }
}

void cStageScene::ApplyScreenColor(int bFrozen) {
  cScreenColor& c = m_ScreenColor;
  if (!c.m_bActive) return;
  const bool bPaletteDisplay = g_lpDDData && g_DDState.nBpp == 8;
  // With neither Direct3D nor a palette display there is no way to tint, so the colour ends at
  // once.
  if (!g_lpD3DData && !bPaletteDisplay) {
    c.m_bActive = 0;
    return;
  }
  // A palette display changes nothing while frozen; Direct3D draws the tint every frame.
  if (bPaletteDisplay && bFrozen) return;
  auto show = [&](int nAlpha, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (bPaletteDisplay) {
      DDBlendPalette(g_WorkPalette, 0, 255, nAlpha, r, g, b, g_Palette);
      DDSetPaletteEntries(0, 256, g_WorkPalette);
    } else {
      DDChangeColor(&BackBuffer, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, nAlpha, r, g, b);
    }
  };
  // Strength is a percentage turned into 0..255: 100 gives 255 and 50 gives 127.5.
  const double dFull = c.m_nStrength * 2.55;
  // The share of the run done; a duration of 0 is over at once.
  const double dDone = c.m_nFrames > 0 ? static_cast<double>(c.m_nCounter) / c.m_nFrames : 1.0;
  if (c.m_bFlash) {
    if (c.m_nCounter < c.m_nFrames) {
      // Each flash moves alpha from 255 down to 255 - full across its frames, then shows one frame
      // at 255 and starts again. It ends after m_nFlashCount flashes. With strength 50, 10 frames
      // and counter 5, alpha is 255 - 127.5 * 0.5, which truncates to 191.
      c.m_nAlpha = static_cast<int>(255 - dFull * dDone);
      show(c.m_nAlpha, c.m_nRed, c.m_nGreen, c.m_nBlue);
      if (!bFrozen) ++c.m_nCounter;
    } else {
      c.m_nAlpha = 255;
      show(255, c.m_nRed, c.m_nGreen, c.m_nBlue);
      if (!bFrozen) {
        c.m_nCounter = 0;
        if (++c.m_nFlashCounter >= c.m_nFlashCount) c.m_bActive = 0;
      }
    }
  } else if (c.m_bReturn) {
    // A return moves alpha from the previous alpha up to 255 in the previous colour, then ends.
    c.m_nAlpha = static_cast<int>(c.m_nPrevAlpha + (255 - c.m_nPrevAlpha) * dDone);
    show(c.m_nAlpha, c.m_nPrevRed, c.m_nPrevGreen, c.m_nPrevBlue);
    if (!bFrozen) {
      if (c.m_nCounter >= c.m_nFrames) {
        c.m_bActive = 0;
      } else {
        ++c.m_nCounter;
      }
    }
  } else {
    // A tint moves down to 255 - full and then holds there while the frame count is reached; only
    // strength 0 ends it.
    c.m_nAlpha = static_cast<int>(255 - dFull * dDone);
    show(c.m_nAlpha, c.m_nRed, c.m_nGreen, c.m_nBlue);
    if (!bFrozen) {
      if (c.m_nCounter < c.m_nFrames) {
        ++c.m_nCounter;
      } else if (c.m_nStrength == 0) {
        c.m_bActive = 0;
      }
    }
  }
}
