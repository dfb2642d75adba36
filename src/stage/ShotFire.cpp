// Firing and summoning through formations: the shot command fires its formation once
// per repeat, the summon commands place characters, items or blocks where a formation
// would place its elements. A formation places its first element beside the user (or
// around its target), steps to the next, and hands each element to SpawnElement.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Random.h"
#include "base/Screen.h"
#include "gamedata/DataRefs.h"
#include "gamedata/Palette.h"
#include "gamedata/Stage.h"
#include "stage/Actor.h"
#include "stage/ActorPhysics.h"
#include "stage/Chara.h"
#include "stage/FlowRuntime.h"
#include "stage/Item.h"
#include "stage/ObjectGeometry.h"
#include "stage/Shot.h"
#include "stage/ShotMath.h"
#include "stage/StageScene.h"

namespace {

// Diagonal factor: a speed s along a 45-degree line becomes s × K on each axis, so the element
// still moves at s.
constexpr double K = HALF_SQRT2;

// The user's screen rectangle and the scroll position, in the letters of the placement
// formulas.
struct cPlaceGeo {
  // The user's screen rectangle, with inclusive edges, and the user's size.
  int l, t, r, b, W, H;
  // The exact scroll position; sx and sy below hold its truncated values.
  double SX, SY;
  int sx, sy;
  // The user's centre in stage coordinates: sx 100, l 40 and W 32 give Cx 156.
  int Cx, Cy;
};

// Reads m_ScreenRect as last computed, so the user's CalcScreenRect must have run first for the
// rectangle to be current.
cPlaceGeo GeoOf(const cActor& u) {
  const cStageScene& scene = TheStage();
  cPlaceGeo g{};
  g.l = u.m_ScreenRect.left;
  g.t = u.m_ScreenRect.top;
  g.r = u.m_ScreenRect.right;
  g.b = u.m_ScreenRect.bottom;
  g.W = u.m_nWidth;
  g.H = u.m_nHeight;
  g.SX = scene.m_ScrollX.m_dPos;
  g.SY = scene.m_ScrollY.m_dPos;
  g.sx = ShotTrunc(g.SX);
  g.sy = ShotTrunc(g.SY);
  g.Cx = g.sx + g.l + (g.W >> 1);
  g.Cy = g.sy + g.t + (g.H >> 1);
  return g;
}

// One firing (or summon) in progress.
struct cFiring {
  // The references live for one SpawnFormation call. rec is changed in place by the placement and
  // spawn steps and, in FireShot, carries over between repeats.
  cActor& U;
  cCommandRuntime& rt;
  const cEdShot& P;
  SHOTSPAWN& rec;
  cPlaceGeo g;

  int n() const { return P.m_nGroupCount; }
  int w() const { return rec.nWidth; }
  int h() const { return rec.nHeight; }
  int hw() const { return rec.nWidth >> 1; }
  int hh() const { return rec.nHeight >> 1; }
  // The gap between elements: formation value 0 counts in 16-pixel units.
  int D() const { return P.m_nFormationValues[0] * 16; }
  double Dh() const { return D() / 2.0; }
  int Base() const { return DirBaseAngle(rec.nDirection); }
  // XL, XR, YU and YD give the element's top-left when it sits on a 45-degree corner off the
  // user's centre, with the half-extents scaled by K.
  int XL() const { return ShotTrunc(g.Cx + (1 - (g.W >> 1) - hw()) * K - hw()); }
  int XR() const { return ShotTrunc(g.Cx + (g.r - g.l + 1 + hw() - (g.W >> 1)) * K - hw()); }
  int YU() const { return ShotTrunc(g.Cy - ((g.H >> 1) + hh()) * K - hh()); }
  int YD() const { return ShotTrunc(g.Cy + (g.b - g.t + 1 + hh() - (g.H >> 1)) * K - hh()); }

  // Called once at the end of each placement, so the spawn offsets shift the whole formation.
  void Offsets() {
    rec.nBaseX += rec.nOffsetX;
    rec.nBaseY += rec.nOffsetY;
  }
  // Angle 0 moves left, 90 up, 180 right and 270 down; for example, a 0 gives vx -s and vy 0.
  void Velocity(double a, double s) {
    rec.dVx = -s * std::cos(a * DEG_TO_RAD);
    rec.dVy = -s * std::sin(a * DEG_TO_RAD);
  }
  // AimAngle may also replace rec.dSpeed with a lead speed.
  int Aim(double x, double y) { return AimAngle(x, y, U, P, rec); }
  // The angle of the element at the base point: aimed at the target or the direction's.
  int AimedOrBase(double x, double y) { return P.m_bAimAtTarget ? Aim(x, y) : Base(); }

  void PlaceStraightA();
  void PlaceStraightAAimed();
  void PlaceOnRing(double a);
  void PlaceStraightB();
  void PlaceStraightBAimed();
  void PlaceSpread();
  void PlaceSpreadAimed();
  void PlaceLightning();
  void PlaceCentre();

  void Spawn();
  void SpawnLine(bool bColumn);
  void SpawnSpread();
  void SpawnLightning();
  void SpawnBurst();
  void SpawnSurround();
  void SpawnFormation();
};

// Lines the N elements up across the travel direction, centred on the user's side. For left or
// right with N 3, gap 32 (dh 16) and height 16, the top starts at the user's centre minus 32 + 24
// = 56 and steps by 48, so element centres sit at -48, 0 and +48.
void cFiring::PlaceStraightA() {
  const int N = n(), d = D();
  const double dh = Dh(), s = rec.dSpeed;
  const double sK = s * K;
  int& bx = rec.nBaseX;
  int& by = rec.nBaseY;
  switch (rec.nDirection) {
    case DIR_LEFT:
    case DIR_RIGHT:
      bx = rec.nDirection == DIR_LEFT ? ShotTrunc(g.SX + g.l + 1 - w()) : ShotTrunc(g.SX + g.r + 1);
      by = ShotTrunc(g.sy + g.t + (g.H >> 1) - (N - 1) * dh - N * hh());
      rec.nStepX = 0;
      rec.nStepY = d + h();
      rec.dVx = rec.nDirection == DIR_LEFT ? -s : s;
      rec.dVy = 0;
      break;
    case DIR_UP:
    case DIR_DOWN:
      bx = ShotTrunc(g.sx + g.l + (g.W >> 1) - (N - 1) * dh - N * hw());
      by = rec.nDirection == DIR_UP ? g.sy + g.t - h() : g.sy + g.b + 1;
      rec.nStepX = d + w();
      rec.nStepY = 0;
      rec.dVx = 0;
      rec.dVy = rec.nDirection == DIR_UP ? -s : s;
      break;
    case DIR_UP_LEFT:
    case DIR_DOWN_LEFT:
    case DIR_UP_RIGHT:
    case DIR_DOWN_RIGHT: {
      const bool bLeft = rec.nDirection == DIR_UP_LEFT || rec.nDirection == DIR_DOWN_LEFT;
      const bool bUp = rec.nDirection == DIR_UP_LEFT || rec.nDirection == DIR_UP_RIGHT;
      const double ox = K * (N - 1) * (dh + hw());
      const double oy = K * (N - 1) * (dh + hh());
      bx = ShotTrunc((bLeft ? XL() : XR()) - ox);
      // The row runs across the travel: up-left and down-right rise, the others fall.
      const bool bRising = rec.nDirection == DIR_UP_LEFT || rec.nDirection == DIR_DOWN_RIGHT;
      by = ShotTrunc((bUp ? YU() : YD()) + (bRising ? oy : -oy));
      // Diagonal steps run across the travel at 45 degrees, with each axis getting (gap + size) ×
      // K.
      rec.nStepX = ShotTrunc((d + w()) * K);
      rec.nStepY = ShotTrunc((bRising ? -(d + h()) : (d + h())) * K);
      rec.dVx = bLeft ? -sK : sK;
      rec.dVy = bUp ? -sK : sK;
      break;
    }
    default: break;
  }
  Offsets();
}

// Puts the element's centre on a ring around the user's centre with radii rx and ry. The +225
// turns the formation angle into a ring position: a 0 places it left of the user and 90 above, the
// same convention as Velocity.
void cFiring::PlaceOnRing(double a) {
  const double rx = K * (hw() + g.r - g.l - (g.W >> 1) + 1);
  const double ry = K * (g.b + hh() - g.t - (g.H >> 1) + 1);
  const double q = (a + 225) * DEG_TO_RAD;
  rec.nBaseX = ShotTrunc(g.l + (g.W >> 1) + g.SX + ry * std::sin(q) + rx * std::cos(q) - hw());
  rec.nBaseY = ShotTrunc(g.t + (g.H >> 1) + g.SY + rx * std::sin(q) - ry * std::cos(q) - hh());
}

// The aimed placements take the speed after the aim: a lead aim sets the speed that,
// with its angle, meets the target, and the range is counted at that speed.
void cFiring::PlaceStraightAAimed() {
  // Without m_nSetting10, the straight row is aimed from its first element's centre. With it, the
  // row is set on the ring at the aimed angle, re-aimed from that ring point, and laid across that
  // angle.
  if (!P.m_nSetting10) {
    PlaceStraightA();
    const double a = AimedOrBase(rec.nBaseX + hw(), rec.nBaseY + hh()) + rec.nAngle;
    Velocity(a, rec.dSpeed);
    return;
  }
  double a = AimedOrBase(g.Cx + rec.nOffsetX, g.Cy + rec.nOffsetY) + rec.nAngle;
  PlaceOnRing(a);
  if (P.m_bAimAtTarget) a = Aim(rec.nBaseX + rec.nOffsetX + hw(), rec.nBaseY + rec.nOffsetY + hh()) + rec.nAngle;
  const double sn = std::sin(a * DEG_TO_RAD);
  const double cs = std::cos(a * DEG_TO_RAD);
  const int N = n(), d = D();
  const double dh = Dh();
  const double ex = sn * (dh + hw()) * (N - 1);
  const double ey = cs * (dh + hh()) * (N - 1);
  // When sine and cosine share a sign, the row starts on one side and steps by (sin, -cos);
  // otherwise it starts on the other side with the opposite step. Either way it is centred on the
  // ring point, and at angle 0 each step goes straight up by gap + height.
  if ((sn >= 0 && cs >= 0) || (sn < 0 && cs < 0)) {
    rec.nBaseX = ShotTrunc(rec.nBaseX - ex);
    rec.nStepX = ShotTrunc(sn * (d + w()));
    rec.nBaseY = ShotTrunc(rec.nBaseY + ey);
    rec.nStepY = ShotTrunc(-cs * (d + h()));
  } else {
    rec.nBaseX = ShotTrunc(rec.nBaseX + ex);
    rec.nStepX = ShotTrunc(-sn * (d + w()));
    rec.nBaseY = ShotTrunc(rec.nBaseY - ey);
    rec.nStepY = ShotTrunc(cs * (d + h()));
  }
  Offsets();
  Velocity(a, rec.dSpeed);
}

// Stacks the column upward from the user's bottom edge, one gap plus height apart. The side is
// chosen by direction, and up or down uses the side the user faces.
void cFiring::PlaceStraightB() {
  const double s = rec.dSpeed, sK = s * K;
  rec.nStepX = 0;
  rec.nStepY = -(D() + h());
  rec.nBaseY = g.sy + g.b - h() + 1;
  const int xLeft = ShotTrunc(g.SX + g.l + 1 - w());
  const int xRight = ShotTrunc(g.SX + g.r + 1);
  const int xFront = U.m_nFacing ? xRight : xLeft;
  switch (rec.nDirection) {
    // clang-format off
    case DIR_LEFT: rec.nBaseX = xLeft; rec.dVx = -s; rec.dVy = 0; break;
    case DIR_RIGHT: rec.nBaseX = xRight; rec.dVx = s; rec.dVy = 0; break;
    case DIR_UP: rec.nBaseX = xFront; rec.dVx = 0; rec.dVy = -s; break;
    case DIR_DOWN: rec.nBaseX = xFront; rec.dVx = 0; rec.dVy = s; break;
    case DIR_UP_LEFT: rec.nBaseX = xLeft; rec.dVx = -sK; rec.dVy = -sK; break;
    case DIR_DOWN_LEFT: rec.nBaseX = xLeft; rec.dVx = -sK; rec.dVy = sK; break;
    case DIR_UP_RIGHT: rec.nBaseX = xRight; rec.dVx = sK; rec.dVy = -sK; break;
    case DIR_DOWN_RIGHT: rec.nBaseX = xRight; rec.dVx = sK; rec.dVy = sK; break;
    // clang-format on
    default: break;
  }
  Offsets();
}

void cFiring::PlaceStraightBAimed() {
  PlaceStraightB();
  const double a = AimedOrBase(rec.nBaseX + hw(), rec.nBaseY + hh()) + rec.nAngle;
  Velocity(a, rec.dSpeed);
}

// All elements share one point: centred beside the user on the direction's side, or at a diagonal
// corner.
void cFiring::PlaceSpread() {
  const int yMid = g.sy + g.t + (g.H >> 1) - hh();
  const int xMid = g.sx + g.l + (g.W >> 1) - hw();
  switch (rec.nDirection) {
    // clang-format off
    case DIR_LEFT: rec.nBaseX = g.sx + g.l - w() + 1; rec.nBaseY = yMid; break;
    case DIR_RIGHT: rec.nBaseX = g.sx + g.r + 1; rec.nBaseY = yMid; break;
    case DIR_UP: rec.nBaseX = xMid; rec.nBaseY = g.sy + g.t - h(); break;
    case DIR_DOWN: rec.nBaseX = xMid; rec.nBaseY = g.sy + g.b + 1; break;
    case DIR_UP_LEFT: rec.nBaseX = XL(); rec.nBaseY = YU(); break;
    case DIR_DOWN_LEFT: rec.nBaseX = XL(); rec.nBaseY = YD(); break;
    case DIR_UP_RIGHT: rec.nBaseX = XR(); rec.nBaseY = YU(); break;
    case DIR_DOWN_RIGHT: rec.nBaseX = XR(); rec.nBaseY = YD(); break;
    // clang-format on
    default: break;
  }
  Offsets();
}

// With m_nSetting10, the point goes on the ring at the aimed angle instead.
void cFiring::PlaceSpreadAimed() {
  if (!P.m_nSetting10) {
    PlaceSpread();
    return;
  }
  PlaceOnRing(AimedOrBase(g.Cx + rec.nOffsetX, g.Cy + rec.nOffsetY) + rec.nAngle);
  Offsets();
}

// Starts the rows at the screen edge on the line through the target's centre. R rows Q pixels
// apart are centred on that line by shifting the start by F, half their span, or by F × K on
// diagonals, while elements step by their own size along the travel.
void cFiring::PlaceLightning() {
  const cActor& T = *U.m_pTarget;
  const int tcx = T.m_ScreenRect.left + (T.m_nWidth >> 1);
  const int tcy = T.m_ScreenRect.top + (T.m_nHeight >> 1);
  const int R = P.m_nFormationValues[1];
  const int Q = P.m_nFormationValues[2] * 16;
  const int F = (R - 1) * Q / 2;
  const int N = ShotTrunc(F * K);
  const double s = rec.dSpeed, sK = s * K;
  const int qK = ShotTrunc(Q * K);
  int& bx = rec.nBaseX;
  int& by = rec.nBaseY;
  int cx = 0, cy = 0;  // the centring of the rows
  switch (rec.nDirection) {
    case DIR_LEFT:
    case DIR_RIGHT:
      bx = rec.nDirection == DIR_LEFT ? ShotTrunc(g.SX + VIEW_WIDTH - w()) : g.sx;
      by = g.sy + tcy - hh();
      rec.nStepX = rec.nDirection == DIR_LEFT ? -w() : w();
      rec.nStepY = 0;
      rec.dVx = rec.nDirection == DIR_LEFT ? -s : s;
      rec.dVy = 0;
      rec.nRowStepX = 0;
      rec.nRowStepY = Q;
      cy = -F;
      break;
    case DIR_UP:
    case DIR_DOWN:
      bx = g.sx + tcx - hw();
      by = rec.nDirection == DIR_UP ? ShotTrunc(g.SY + VIEW_HEIGHT - h()) : g.sy;
      rec.nStepX = 0;
      rec.nStepY = rec.nDirection == DIR_UP ? -h() : h();
      rec.dVx = 0;
      rec.dVy = rec.nDirection == DIR_UP ? -s : s;
      rec.nRowStepX = Q;
      rec.nRowStepY = 0;
      cx = -F;
      break;
    case DIR_UP_LEFT: {
      const int G = VIEW_WIDTH - tcx, V = VIEW_HEIGHT - tcy;
      // On a diagonal, the start is where the 45-degree line through the target meets the nearer
      // screen edge, picked by comparing the distances G and V.
      if (G < V) {
        bx = ShotTrunc(g.SX + VIEW_WIDTH - w());
        by = ShotTrunc(g.SY + tcy + G - h());
      } else {
        bx = ShotTrunc(g.SX + tcx + V - w());
        by = ShotTrunc(g.SY + VIEW_HEIGHT - h());
      }
      rec.nStepX = ShotTrunc(-w() * K);
      rec.nStepY = ShotTrunc(-h() * K);
      rec.dVx = rec.dVy = -sK;
      rec.nRowStepX = qK;
      rec.nRowStepY = ShotTrunc(-Q * K);
      cx = -N;
      cy = N;
      break;
    }
    case DIR_DOWN_LEFT: {
      const int G = VIEW_WIDTH - tcx, V = tcy;
      if (G < V) {
        bx = ShotTrunc(g.SX + VIEW_WIDTH - w());
        by = ShotTrunc(g.SY + tcy - G);
      } else {
        bx = ShotTrunc(g.SX + tcx + V - w());
        by = g.sy;
      }
      rec.nStepX = ShotTrunc(-w() * K);
      rec.nStepY = ShotTrunc(h() * K);
      rec.dVx = -sK;
      rec.dVy = sK;
      rec.nRowStepX = qK;
      rec.nRowStepY = qK;
      cx = -N;
      cy = -N;
      break;
    }
    case DIR_UP_RIGHT: {
      const int G = tcx, V = VIEW_HEIGHT - tcy;
      if (G < V) {
        bx = g.sx;
        by = ShotTrunc(g.SY + tcy + G - h());
      } else {
        bx = ShotTrunc(g.SX + G - V);
        by = ShotTrunc(g.SY + VIEW_HEIGHT - h());
      }
      rec.nStepX = ShotTrunc(w() * K);
      rec.nStepY = ShotTrunc(-h() * K);
      rec.dVx = sK;
      rec.dVy = -sK;
      rec.nRowStepX = qK;
      rec.nRowStepY = qK;
      cx = -N;
      cy = -N;
      break;
    }
    case DIR_DOWN_RIGHT: {
      const int G = tcx, V = tcy;
      // For a target centre at (100, 150), G 100 is below V 150, so the start is x 0 and y 50 from
      // the scroll position, and 100 steps along the diagonal reach the target.
      if (G < V) {
        bx = g.sx;
        by = ShotTrunc(g.SY + tcy - G);
      } else {
        bx = ShotTrunc(g.SX + G - V);
        by = g.sy;
      }
      rec.nStepX = ShotTrunc(w() * K);
      rec.nStepY = ShotTrunc(h() * K);
      rec.dVx = rec.dVy = sK;
      rec.nRowStepX = qK;
      rec.nRowStepY = ShotTrunc(-Q * K);
      cx = -N;
      cy = N;
      break;
    }
    default: break;
  }
  // A single row needs no centring and no row step.
  if (R >= 2) {
    bx += cx;
    by += cy;
  } else {
    rec.nRowStepX = rec.nRowStepY = 0;
  }
  Offsets();
}

void cFiring::PlaceCentre() {
  rec.nBaseX = ShotTrunc(g.l + (g.W >> 1) + g.SX - hw());
  rec.nBaseY = ShotTrunc(g.t + (g.H >> 1) + g.SY - hh());
  Offsets();
}

void cFiring::SpawnLine(bool bColumn) {
  // Angle 0 without aiming uses the plain placement, which also sets the velocity from the
  // direction.
  const bool bPlain = rec.nAngle == 0 && !P.m_bAimAtTarget;
  if (bColumn) {
    bPlain ? PlaceStraightB() : PlaceStraightBAimed();
  } else {
    bPlain ? PlaceStraightA() : PlaceStraightAAimed();
  }
  rec.nX = rec.nBaseX;
  rec.nY = rec.nBaseY;
  for (int i = 0; i < n(); ++i) {
    Spawn();
    rec.nX += rec.nStepX;
    rec.nY += rec.nStepY;
  }
}

// Fans all elements out from one point, d degrees apart and centred on the aimed angle: 3 elements
// with d 15 and centre 90 give 75, 90 and 105. Here the formation value is taken in degrees, not
// 16-pixel units.
void cFiring::SpawnSpread() {
  const double speed = std::fabs(rec.dSpeed);
  const int d = P.m_nFormationValues[0];
  rec.nAngle == 0 && !P.m_bAimAtTarget ? PlaceSpread() : PlaceSpreadAimed();
  const double c = AimedOrBase(rec.nBaseX + hw(), rec.nBaseY + hh()) + rec.nAngle;
  const double first = c - d * (n() - 1) / 2.0;
  rec.nX = rec.nBaseX;
  rec.nY = rec.nBaseY;
  for (int k = 0; k < n(); ++k) {
    Velocity(first + k * d, speed);
    Spawn();
  }
}

// Needs a target. A non-zero angle turns the whole pattern's velocity away from the direction's
// base angle.
void cFiring::SpawnLightning() {
  if (!U.m_pTarget) return;
  PlaceLightning();
  if (rec.nAngle != 0) Velocity(Base() + rec.nAngle, rec.dSpeed);
  rec.nX = rec.nBaseX;
  rec.nY = rec.nBaseY;
  const int R = P.m_nFormationValues[1];
  for (int i = 0; i < n(); ++i) {
    // The outer loop advances along the travel direction and the inner loop lays one row across
    // it; saved restores the row start before each step.
    const SHOTSPAWN saved = rec;
    for (int j = 0; j < R; ++j) {
      Spawn();
      rec.nX += rec.nRowStepX;
      rec.nY += rec.nRowStepY;
    }
    rec.nX = saved.nX + rec.nStepX;
    rec.nY = saved.nY + rec.nStepY;
  }
}

// Fires an even ring from the user's centre: 4 elements starting at 0 fly at 0, 90, 180 and 270. A
// count of 0 or less spawns nothing, which also avoids dividing by it.
void cFiring::SpawnBurst() {
  if (n() <= 0) return;
  const double speed = std::fabs(rec.dSpeed);
  PlaceCentre();
  rec.nX = rec.nBaseX;
  rec.nY = rec.nBaseY;
  double a = Base() + rec.nAngle;
  for (int k = 0; k < n(); ++k) {
    Velocity(a, speed);
    Spawn();
    a += 360.0 / n();
  }
}

// Places elements on a circle of the given radius around the target, each moving at its own angle.
// Velocity's minus sign sends every element toward the target's centre.
void cFiring::SpawnSurround() {
  if (!U.m_pTarget || n() <= 0) return;
  const cActor& T = *U.m_pTarget;
  const double dist = P.m_nFormationValues[0] * 16.0;
  const double speed = std::fabs(rec.dSpeed);
  rec.nBaseX = ShotTrunc(T.m_ScreenRect.left + (T.m_nWidth >> 1) + g.SX - hw() + rec.nOffsetX);
  rec.nBaseY = ShotTrunc(T.m_ScreenRect.top + (T.m_nHeight >> 1) + g.SY - hh() + rec.nOffsetY);
  double a = Base() + rec.nAngle;
  for (int k = 0; k < n(); ++k) {
    rec.nX = ShotTrunc(dist * std::cos(a * DEG_TO_RAD) + 0.5) + rec.nBaseX;
    rec.nY = ShotTrunc(dist * std::sin(a * DEG_TO_RAD) + 0.5) + rec.nBaseY;
    Velocity(a, speed);
    Spawn();
    a += 360.0 / n();
  }
}

// Unknown formations spawn nothing.
void cFiring::SpawnFormation() {
  switch (P.m_nFormation) {
    case FORM_STRAIGHT_A: SpawnLine(false); break;
    case FORM_STRAIGHT_B: SpawnLine(true); break;
    case FORM_SPREAD: SpawnSpread(); break;
    case FORM_LIGHTNING: SpawnLightning(); break;
    case FORM_BURST: SpawnBurst(); break;
    case FORM_SURROUND: SpawnSurround(); break;
    default: break;
  }
}

// One unsigned comparison rejects both negative and too-large indices, since -1 becomes a huge
// value and yields nullptr.
template <class T>
const T* PaletteEntry(const cVector<T>& list, int nIndex) {
  return static_cast<unsigned>(nIndex) < static_cast<unsigned>(list.Size()) ? &list[nIndex] : nullptr;
}

const cEdPalette& SummonPalette(const cEdShot& p) {
  return p.m_nSummonPalette == PALETTE_COMMON ? g_CommonPalette : g_Stage.m_Palette;
}

// Spawns one element at rec.nX, rec.nY according to the command type; with no command, the type is
// taken as 0.
void cFiring::Spawn() {
  cStageScene& scene = TheStage();
  const int nType = rt.m_pCommand ? rt.m_pCommand->m_nType : 0;
  switch (nType) {
    case CMD_SHOT: {
      cShot shot;
      // The shot is built on the stack and copied into the scene list. Only that listed copy is
      // linked to the target, and only for the two target-steering motions, while the find keeps
      // the aiming list free of duplicates.
      shot.Init(scene.m_nNextShotId, U, CMD_SHOT, P, rec);
      cShot& e = scene.AddShot(shot);
      ++scene.m_nNextShotId;
      const int nMove = P.m_nMotion;
      if ((nMove == STEER_AIM_TARGET || nMove == STEER_HOME_TARGET) && shot.m_pTarget) {
        e.m_pTarget = shot.m_pTarget;
        auto& aiming = e.m_pTarget->m_AimingShots;
        if (std::find(aiming.begin(), aiming.end(), &e) == aiming.end()) aiming.push_back(&e);
      }
      break;
    }
    case CMD_SUMMON_BLOCK: {
      const cVector<cEdBlock>& list = SummonPalette(P).m_Blocks;
      // The palette index is checked by the SummonChara, SummonItem and SummonBlock entry points
      // before the formation runs.
      scene.SummonBlock(rec.nX, rec.nY, P, list[P.m_nSummon]);
      break;
    }
    case CMD_SUMMON_CHARA: {
      // The summoned character faces like the user, or the other way when m_bSummonOpposite is
      // set.
      const int nFacing = P.m_bSummonOpposite ? !U.m_nFacing : U.m_nFacing;
      const cEdChara& def = SummonPalette(P).m_Charas[P.m_nSummon];
      const int nSide = P.m_nSummonLayer == SUMMON_SIDE_OF_DEFINITION ? def.m_nPassNumber
                        : P.m_nSummonLayer == SUMMON_SIDE_OF_USER     ? U.m_nSide
                                                                      : P.m_nLayer;
      scene.SummonChara(g_Charas, rec.nX, rec.nY, nSide, nFacing, P, def, scene.m_nNextActorId);
      break;
    }
    case CMD_SUMMON_ITEM:
      scene.SummonItem(g_Items, rec.nX, rec.nY, P, SummonPalette(P).m_Items[P.m_nSummon], scene.m_nNextItemId);
      break;
    default: break;
  }
}

// Turns user-relative codes into fixed directions: a right-facing user has ahead to the right and
// behind to the left, and the _Y codes map facing right to down and facing left to up. DIR_INPUT
// reads the current flow's input direction, which is 0 when there is no scene or flow.
int ResolveDirection(const cActor& u, int nCode) {
  const bool bRight = u.m_nFacing != 0;
  switch (nCode) {
    case DIR_AHEAD: return bRight ? DIR_RIGHT : DIR_LEFT;
    case DIR_BEHIND: return bRight ? DIR_LEFT : DIR_RIGHT;
    case DIR_AHEAD_Y: return bRight ? DIR_DOWN : DIR_UP;
    case DIR_BEHIND_Y: return bRight ? DIR_UP : DIR_DOWN;
    case DIR_INPUT: {
      const cStageScene* pScene = g_StageScene.load(std::memory_order_relaxed);
      const cFlowRuntime* pFlow = pScene ? pScene->m_pCurFlow : nullptr;
      return DirectionToMoveCode(pFlow ? pFlow->m_nInputDirection : 0, u.m_nFacing);
    }
    default: return nCode;  // the fixed directions; others place nothing
  }
}

// Mirrors the angle for a user facing 1, so 30 becomes 330, then adds a random jitter: spread 5
// adds Rand() % 11 - 5.
int ShotAngle(const cEdShot& p, const cActor& u, int nAngle) {
  if (p.m_bMirrorAngle && u.m_nFacing == 1) nAngle = 360 - nAngle;
  if (p.m_nSpread != 0) nAngle += Rand() % (2 * p.m_nSpread + 1) - p.m_nSpread;
  return nAngle;
}

// A summon: one formation of the palette entry's size, from the user's place.
void Summon(cActor& user, cCommandRuntime& runtime, const cEdShot& payload, int nSize) {
  SHOTSPAWN rec;
  rec.nWidth = rec.nHeight = nSize;
  rec.nDirection = ResolveDirection(user, payload.m_nDirection);
  rec.dSpeed = 1.0;
  user.CalcScreenRect();
  // Offsets come from repeat 0, since a summon runs its formation once.
  rec.nOffsetX = ShotTrunc(payload.OffsetX(0, user.m_nFacing));
  rec.nOffsetY = ShotTrunc(payload.OffsetY(0, user.m_nFacing));
  cFiring f{user, runtime, payload, rec, GeoOf(user)};
  f.SpawnFormation();
}

}  // namespace

// Returns the formation angle (0 left, 90 up, 180 right) from the point (x, y) to the target's
// centre in stage coordinates. With no target, it follows the facing: 180 for facing right and 0
// for facing left. A target straight to the right gives atan2 0, plus 180 is 180, and
// Velocity(180) moves right.
int AimAngle(double x, double y, cActor& user, const cEdShot& payload, SHOTSPAWN& spawn) {
  cActor* T = user.m_pTarget;
  if (!T) return user.m_nFacing ? 180 : 0;
  const cStageScene& scene = TheStage();
  const int sx = ShotTrunc(scene.m_ScrollX.m_dPos);
  const int sy = ShotTrunc(scene.m_ScrollY.m_dPos);
  const int tcx = T->ScreenCentreX();
  const int tcy = T->ScreenCentreY();
  const bool bScrolling = scene.m_ScrollX.EffectiveSpeed() != 0 || scene.m_ScrollY.EffectiveSpeed() != 0;
  // While the screen scrolls and only the target rides it, a probe shot is built with the same
  // payload so AimVelocity can lead the aim. The angle comes from that velocity, and spawn.dSpeed
  // takes its length scaled back up by g_FrameScale.
  if (bScrolling && !payload.m_bScrollSync && T->m_bScrollSync) {
    cShot probe;
    probe.Init(0, user, CMD_SHOT, payload, spawn);
    // The per-update speed of this repeat: (speed + step × repeat) × 0.1, divided by g_FrameScale.
    const double v = (payload.m_nSpeed + payload.m_nSpeedStep * spawn.nRepeat) * 0.1 / g_FrameScale;
    double vx = 0, vy = 0;
    std::int32_t turn = 0;
    AimVelocity(vx, vy, turn, &probe, x - sx, y - sy, tcx, tcy, v, 0, 0, 0);
    spawn.dSpeed = std::sqrt(vx * vx + vy * vy) * g_FrameScale;
    return ShotTrunc(std::atan2(vy, vx) * RAD_TO_DEG + 180);
  }
  const double dx = sx + tcx - x;
  const double dy = sy + tcy - y;
  return ShotTrunc(std::atan2(dy, dx) * RAD_TO_DEG + 180 + 0.5);
}

// Fires the formation 1 + m_nExtraShots times. Every repeat places from the same user geometry,
// computed once before the loop.
void FireShot(cActor& user, cCommandRuntime& runtime, const cEdShot& payload) {
  SHOTSPAWN rec;
  rec.nWidth = rec.nHeight = payload.m_nSize * 16;
  rec.nDirection = ResolveDirection(user, payload.m_nDirection);
  if (user.m_nKind == 1) user.CalcScreenRect();
  if (user.m_pTarget && user.m_pTarget->m_nKind == 1) user.m_pTarget->CalcScreenRect();
  rec.dSpeed = payload.m_nSpeed * 0.1;
  rec.nAngle = ShotAngle(payload, user, payload.m_nAngle);
  rec.nRange = payload.m_nRange;
  rec.nLife = payload.m_nLife;
  const cPlaceGeo geo = GeoOf(user);
  for (int i = 0; i <= payload.m_nExtraShots; ++i) {
    rec.nRepeat = static_cast<std::int16_t>(i);
    rec.nOffsetX = ShotTrunc(payload.OffsetX(i, user.m_nFacing));
    rec.nOffsetY = ShotTrunc(payload.OffsetY(i, user.m_nFacing));
    cFiring f{user, runtime, payload, rec, geo};
    f.SpawnFormation();
    // Speed, range and life add their steps cumulatively, while the angle is recomputed from the
    // base angle. Angle 10 with step 5 gives 10, 15 and 20, each mirrored and jittered anew.
    rec.dSpeed += payload.m_nSpeedStep * 0.1;
    rec.nAngle = ShotAngle(payload, user, payload.m_nAngle + payload.m_nAngleStep * (i + 1));
    rec.nRange += payload.m_nRangeStep;
    rec.nLife += payload.m_nLifeStep;
  }
}

// Only palette characters with m_nOperator 1 are summoned, and an out-of-range index summons
// nothing.
void SummonChara(cActor& user, cCommandRuntime& runtime, const cEdShot& payload) {
  const cEdChara* def = PaletteEntry(SummonPalette(payload).m_Charas, payload.m_nSummon);
  if (!def || def->m_nOperator != 1) return;
  // The formation's element size is the entry's scale in blocks.
  Summon(user, runtime, payload, def->m_nScale * BLOCK_SIZE);
}

void SummonItem(cActor& user, cCommandRuntime& runtime, const cEdShot& payload) {
  const cEdItem* def = PaletteEntry(SummonPalette(payload).m_Items, payload.m_nSummon);
  if (!def) return;
  Summon(user, runtime, payload, def->m_nScale * BLOCK_SIZE);
}

void SummonBlock(cActor& user, cCommandRuntime& runtime, const cEdShot& payload) {
  if (!PaletteEntry(SummonPalette(payload).m_Blocks, payload.m_nSummon)) return;
  // Toggle mode clears the scene's record of summoned cells before this summon runs.
  if (payload.m_nBlockSummonMode == BLOCK_SUMMON_TOGGLE) TheStage().m_SummonCells.clear();
  Summon(user, runtime, payload, BLOCK_SIZE);
}
