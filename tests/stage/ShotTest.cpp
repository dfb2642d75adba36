// Shots on a laid-out stage: formations fired by a character, the flight to the end of
// the range, blocks, steering, swords and summons (the hits are in ShotHitTest.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "base/Random.h"
#include "gamedata/Command.h"
#include "gamedata/Database.h"
#include "stage/ActorPhysics.h"
#include "stage/FlowRuntime.h"
#include "stage/Shot.h"
#include "stage/ShotFixture.h"
#include "stage/StageFixture.h"

namespace {

using shottest::ShotTest;
using stagetest::cTestActor;

double Cos(double deg) { return std::cos(deg * std::numbers::pi / 180); }
double Sin(double deg) { return std::sin(deg * std::numbers::pi / 180); }

struct Element {
  int x, y;
  double vx, vy;  // pixels per step: per frame at one sub-step a frame
};

// The shots fired, in order, stand where the elements say and move with their velocities.
void ExpectElements(const std::vector<cShot*>& shots, const std::vector<Element>& expected) {
  ASSERT_EQ(shots.size(), expected.size());
  for (std::size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shots[i]->m_dX, expected[i].x);
    EXPECT_EQ(shots[i]->m_dY, expected[i].y);
    EXPECT_NEAR(shots[i]->m_dVx, expected[i].vx, 1e-9);
    EXPECT_NEAR(shots[i]->m_dVy, expected[i].vy, 1e-9);
  }
}

struct FormationCase {
  const char* name;
  int formation, direction, count, param0, param1, param2;
  bool bTargetNeeded;
  std::vector<Element> expected;
  int level = 1, rate = 60;  // the stage's hit-test level (sub-steps a frame) and frame rate
};

TEST_F(ShotTest, FormationsPlaceTheirElementsWithTheirVelocities) {
  // The hero, as target, stands right of the user: screen rectangle (280, 80)-(311, 111).
  cPlayer& hero = g_Players[0];
  Place(hero, 600, 400, 32, 32, 0);
  hero.CalcScreenRect();
  const double r = 3 * Cos(45), q = 3 * Sin(45);
  const std::vector<FormationCase> cases = {
      // Left of the user, a column of 3 spaced 1 half block, centred on its middle line:
      // x = 320 + 80 + 1 - 16, y = 320 + 80 + 16 - 2 x 8 - 3 x 8, then 16 + 16 apart.
      {"straight A left", 0, 2, 3, 1, 0, 0, false, {{385, 376, -3, 0}, {385, 408, -3, 0}, {385, 440, -3, 0}}},
      // Right of the user, stacked upward from its foot: x = 320 + 111 + 1, y = 320 + 111 - 16 + 1.
      {"straight B right", 1, 3, 2, 0, 0, 0, false, {{432, 416, 3, 0}, {432, 400, 3, 0}}},
      // Above the user's middle, 4 shots 30 degrees apart around 90.
      // clang-format off
      {"spread up", 2, 6, 4, 30, 0, 0, false,
       {{408, 384, -3 * Cos(45), -3 * Sin(45)}, {408, 384, -3 * Cos(75), -3 * Sin(75)},
        {408, 384, -3 * Cos(105), -3 * Sin(105)}, {408, 384, -3 * Cos(135), -3 * Sin(135)}}},
      // clang-format on
      // Centred on the user, a full circle from the left.
      {"burst", 4, 2, 4, 0, 0, 0, false, {{408, 408, -3, 0}, {408, 408, 0, -3}, {408, 408, 3, 0}, {408, 408, 0, 3}}},
      // Down from the top of the view on the line through the target's centre (x 296).
      {"lightning down", 3, 7, 2, 0, 1, 0, true, {{608, 320, 0, 3}, {608, 336, 0, 3}}},
      // Two rows 2 half blocks apart, centred on that line.
      {"lightning rows", 3, 7, 1, 0, 2, 2, true, {{592, 320, 0, 3}, {624, 320, 0, 3}}},
      // On a circle of 2 half blocks around the target's centre, inward: x = trunc(32 cos a
      // + 0.5) + 608, so trunc(-31.5) = -31 on the left.
      {"surround", 5, 2, 2, 2, 0, 0, true, {{640, 408, -3, 0}, {577, 408, 3, 0}}},
      // Diagonal up-left: XL = trunc(416 - 23 K - 8), YU = trunc(416 - 24 K - 8).
      {"straight A up-left", 0, 8, 1, 0, 0, 0, false, {{391, 391, -r, -q}}},
      // Rows of 2 spaced 1 half block across a diagonal travel, each shifted back by
      // K (8 + 8) = 11.3 along the row. Down-right: XR = YD = trunc(416 + 24 K - 8) = 424,
      // the row rising: (trunc(424 - 11.3), trunc(424 + 11.3)), then trunc(32 K) = 22 right
      // and 22 up. Down-left: XL = 391, the row falling from (379, trunc(424 - 11.3)).
      {"straight A down-right, a row", 0, 11, 2, 1, 0, 0, false, {{412, 435, r, q}, {434, 413, r, q}}},
      {"straight A down-left, a row", 0, 9, 2, 1, 0, 0, false, {{379, 412, -r, q}, {401, 434, -r, q}}},
      // Above the user, a row of 2 spaced 1 half block, centred on its middle column:
      // x = 320 + 80 + 16 - 1 x 8 - 2 x 8, y = 320 + 80 - 16, then 16 + 16 apart.
      {"straight A up", 0, 6, 2, 1, 0, 0, false, {{392, 384, 0, -3}, {424, 384, 0, -3}}},
      // Below it: y = 320 + 111 + 1.
      {"straight A down", 0, 7, 2, 1, 0, 0, false, {{392, 432, 0, 3}, {424, 432, 0, 3}}},
      // Flying left, the elements enter at the view's right edge (x = 320 + 640 - 16) on
      // the line through the target's centre (y = 320 + 96 - 8), the second ahead of the
      // first; flying right, at its left edge (x = 320).
      {"lightning left", 3, 2, 2, 0, 1, 0, true, {{944, 408, -3, 0}, {928, 408, -3, 0}}},
      {"lightning right", 3, 3, 2, 0, 1, 0, true, {{320, 408, 3, 0}, {336, 408, 3, 0}}},
      // Two rows 2 half blocks (32 pixels) apart, centred on that line: 16 above, 16 below.
      {"lightning left, rows", 3, 2, 1, 0, 2, 2, true, {{944, 392, -3, 0}, {944, 424, -3, 0}}},
      {"lightning right, rows", 3, 3, 1, 0, 2, 2, true, {{320, 392, 3, 0}, {320, 424, 3, 0}}},
      // Ten sub-steps a frame: the places as they were, each step a tenth of the frame's 3.
      // clang-format off
      {"burst, ten sub-steps", 4, 2, 4, 0, 0, 0, false,
       {{408, 408, -0.3, 0}, {408, 408, 0, -0.3}, {408, 408, 0.3, 0}, {408, 408, 0, 0.3}}, 10},
      // The frame rate changes neither places nor speeds.
      {"straight A left, 30 frames a second", 0, 2, 3, 1, 0, 0, false,
       {{385, 376, -3, 0}, {385, 408, -3, 0}, {385, 440, -3, 0}}, 1, 30},
      // clang-format on
  };
  for (const FormationCase& c : cases) {
    SCOPED_TRACE(c.name);
    shottest::SetStageTiming(c.level, c.rate);
    ClearShots();
    user_.m_pTarget = c.bTargetNeeded ? &hero : nullptr;
    const cEdShot p = Payload([&](cEdShot& s) {
      s.m_nFormation = static_cast<std::int8_t>(c.formation);
      s.m_nDirection = static_cast<std::int8_t>(c.direction);
      s.m_nGroupCount = static_cast<std::int8_t>(c.count);
      s.m_nFormationValues[0] = static_cast<std::int16_t>(c.param0);
      s.m_nFormationValues[1] = static_cast<std::int16_t>(c.param1);
      s.m_nFormationValues[2] = static_cast<std::int16_t>(c.param2);
    });
    Fire(p);
    const std::vector<cShot*> shots = Shots();
    ExpectElements(shots, c.expected);
    for (const cShot* shot : shots) EXPECT_EQ(shot->m_nSide, 1);  // the user's
    // Without a target, the lightning and the surround place nothing.
    if (c.bTargetNeeded) {
      ClearShots();
      user_.m_pTarget = nullptr;
      Fire(p);
      EXPECT_TRUE(Scene().m_Shots.empty());
    }
  }
}

// Lightning on the diagonals: the elements enter from the screen edge or corner that lies
// behind their travel, on the diagonal through the target's centre, each the next one's
// neighbour along the travel (16 K = 11.3 pixels apart on both axes). Which edge depends
// on where the diagonal leaves the screen, so each code is fired at two targets.
TEST_F(ShotTest, DiagonalLightningEntersOnTheDiagonalThroughTheTarget) {
  cPlayer& hero = g_Players[0];
  const double k = 3 * Cos(45);
  struct Case {
    const char* name;
    int direction, tcx, tcy;  // the target's centre on the screen
    int count, rows, rowSpacing;
    std::vector<Element> expected;
    int level = 1, rate = 60;
  };
  const std::vector<Case> cases = {
      // The diagonal x - y = 200 leaves the screen through its right edge (at y 440).
      {"up-left, right edge", 8, 296, 96, 2, 1, 0, {{944, 744, -k, -k}, {933, 733, -k, -k}}},
      // x - y = 100 leaves through the bottom edge (at x 580).
      {"up-left, bottom edge", 8, 500, 400, 2, 1, 0, {{884, 784, -k, -k}, {873, 773, -k, -k}}},
      // x + y = 392 meets the top edge at x 392.
      {"down-left, top edge", 9, 296, 96, 2, 1, 0, {{696, 320, -k, k}, {685, 331, -k, k}}},
      // x + y = 900 meets the right edge at y 260.
      {"down-left, right edge", 9, 500, 400, 2, 1, 0, {{944, 580, -k, k}, {933, 591, -k, k}}},
      // x + y = 392 meets the left edge at y 392.
      {"up-right, left edge", 10, 296, 96, 2, 1, 0, {{320, 696, k, -k}, {331, 685, k, -k}}},
      // x + y = 900 meets the bottom edge at x 420.
      {"up-right, bottom edge", 10, 500, 400, 2, 1, 0, {{740, 784, k, -k}, {751, 773, k, -k}}},
      // x - y = 200 meets the top edge at x 200.
      {"down-right, top edge", 11, 296, 96, 2, 1, 0, {{520, 320, k, k}, {531, 331, k, k}}},
      // x - y = -200 meets the left edge at y 200.
      {"down-right, left edge", 11, 100, 300, 2, 1, 0, {{320, 520, k, k}, {331, 531, k, k}}},
      // Two rows 2 half blocks apart, across the travel and centred on the diagonal: the
      // entry point moved by half the spacing (16 K = 11) both ways, 32 K = 22 apart.
      {"up-left, two rows", 8, 296, 96, 1, 2, 2, {{933, 755, -k, -k}, {955, 733, -k, -k}}},
      {"down-left, two rows", 9, 296, 96, 1, 2, 2, {{685, 309, -k, k}, {707, 331, -k, k}}},
      // Ten sub-steps a frame: the same entry, a tenth of the speed a step; the frame rate
      // changes nothing.
      // clang-format off
      {"up-left, right edge, ten sub-steps", 8, 296, 96, 2, 1, 0,
       {{944, 744, -k / 10, -k / 10}, {933, 733, -k / 10, -k / 10}}, 10},
      // clang-format on
      {"down-right, left edge, 30 frames a second", 11, 100, 300, 2, 1, 0, {{320, 520, k, k}, {331, 531, k, k}}, 1, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shottest::SetStageTiming(c.level, c.rate);
    ClearShots();
    // The view's origin is (320, 320): the target's 32 x 32 cell at the matching map pixel.
    Place(hero, c.tcx - 16 + 320, c.tcy - 16 + 320, 32, 32, 0);
    hero.CalcScreenRect();
    user_.m_pTarget = &hero;
    Fire(Payload([&](cEdShot& s) {
      s.m_nFormation = 3;
      s.m_nDirection = static_cast<std::int8_t>(c.direction);
      s.m_nGroupCount = static_cast<std::int8_t>(c.count);
      s.m_nFormationValues[1] = static_cast<std::int16_t>(c.rows);
      s.m_nFormationValues[2] = static_cast<std::int16_t>(c.rowSpacing);
    }));
    ExpectElements(Shots(), c.expected);
  }
}

// An angle or aiming turns the straight and spread formations. Turned around the user
// ("rotate"), the row's middle sits on the ring of radius 16 + 8 = 24 around the user's
// centre (416, 416) in the direction of travel a, so an element's top-left is
// (408 - 24 cos a, 408 - 24 sin a), and a row of two lies across the travel. Without the
// turn, the row keeps its place beside the user and only the velocity turns.
TEST_F(ShotTest, AnglesAndAimingTurnTheRowAroundTheUser) {
  cPlayer& hero = g_Players[0];
  // The target's centre at map (476, 456): 60 right of and 40 below the user's centre,
  // close enough for the aim to change with the point it is taken from.
  Place(hero, 460, 440, 32, 32, 0);
  hero.CalcScreenRect();
  user_.m_pTarget = &hero;
  struct Case {
    const char* name;
    int formation, direction, count, angle;
    bool bRotate, bAim;
    std::vector<Element> expected;
    int spacing = 0;  // formation value 0: the fan's angle between neighbours
    int level = 1, rate = 60;
  };
  // The velocity a step of 3 pixels a frame at a (at ten sub-steps a frame, a tenth of it).
  const auto V = [](double a, double s) { return Element{0, 0, -s * Cos(a), -s * Sin(a)}; };
  const auto At = [&](int x, int y, double a, double s = 3) {
    Element e = V(a, s);
    e.x = x;
    e.y = y;
    return e;
  };
  const std::vector<Case> cases = {
      // Left turned by 20 degrees: (408 - 22.55, 408 - 8.21).
      {"straight A, left + 20, turned", 0, 2, 1, 20, true, false, {At(385, 399, 20)}},
      // Two across the travel, 16 apart along (sin 20, -cos 20) = (0.34, -0.94): the first
      // half a step back, trunc(385 - 2.74) and trunc(399 + 7.52); the step is (5, -15).
      {"straight A, two, turned", 0, 2, 2, 20, true, false, {At(382, 406, 20), At(387, 391, 20)}},
      // Up turned by 20 (a = 110): the ring point is (408 + 8.21, 408 - 22.55) and the row
      // runs the other way round, from trunc(416 + 7.52), trunc(385 + 2.74) by (-15, -5).
      {"straight A, up + 20, two, turned", 0, 6, 2, 20, true, false, {At(423, 387, 110), At(408, 382, 110)}},
      // Aimed and turned: from the user's centre the target lies atan2(40, 60) = 33.69
      // degrees below the right, a = trunc(180 + 33.69 + 0.5) = 214 (pointing from the
      // target back to the user); from the ring point (408 + 19.90, 408 + 13.42) the
      // element aims again: from (435, 429), trunc(180 + atan2(27, 41) + 0.5) = 213.
      {"straight A, aimed, turned", 0, 2, 1, 0, true, true, {At(427, 421, 213)}},
      // Not turned: the element keeps its place left of the user (x = 320 + 80 + 1 - 16,
      // y = 320 + 80 + 16 - 8) and flies at the target from there: from (393, 416),
      // trunc(180 + atan2(40, 83) + 0.5) = 206.
      {"straight A, aimed", 0, 2, 1, 0, false, true, {At(385, 408, 206)}},
      // The column right of the user, at its foot, turned by 20 degrees from 180.
      {"straight B, right + 20", 1, 3, 1, 20, false, false, {At(432, 416, 200)}},
      // Aimed from (440, 424): trunc(180 + atan2(32, 36) + 0.5) = 222.
      {"straight B, aimed", 1, 3, 1, 0, false, true, {At(432, 416, 222)}},
      // A spread of one, turned: on the same ring point as the straight row.
      {"spread, left + 20, turned", 2, 2, 1, 20, true, false, {At(385, 399, 20)}},
      // Aimed without the turn, the spread starts beside the user as the row does and flies
      // at the target from there: 206.
      {"spread, aimed", 2, 2, 1, 0, false, true, {At(385, 408, 206)}},
      // Aimed and turned: on the ring point of the aim from the user's centre (214), as the
      // row, the fan of two 30 degrees apart centred on the aim from there (213).
      {"spread of two, aimed, turned", 2, 2, 2, 0, true, true, {At(427, 421, 198), At(427, 421, 228)}, 30},
      // At ten sub-steps a frame the aim and the place are the same, the step a tenth of
      // the frame's; the frame rate changes nothing.
      {"straight A, aimed, ten sub-steps", 0, 2, 1, 0, false, true, {At(385, 408, 206, 0.3)}, 0, 10},
      {"straight A, aimed, turned, 30 frames a second", 0, 2, 1, 0, true, true, {At(427, 421, 213)}, 0, 1, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shottest::SetStageTiming(c.level, c.rate);
    ClearShots();
    Fire(Payload([&](cEdShot& s) {
      s.m_nFormation = static_cast<std::int8_t>(c.formation);
      s.m_nDirection = static_cast<std::int8_t>(c.direction);
      s.m_nGroupCount = static_cast<std::int8_t>(c.count);
      s.m_nAngle = static_cast<std::int16_t>(c.angle);
      s.m_nSetting10 = c.bRotate;
      s.m_bAimAtTarget = c.bAim;
      s.m_nFormationValues[0] = static_cast<std::int16_t>(c.spacing);
    }));
    ExpectElements(Shots(), c.expected);
  }
}

// Each repeat adds the steps to the speed, the angle, the offset, the range and the life
// of the repeat before it. Repeat i flies at 3 + i pixels a step, with a range of 2 + 2i
// half blocks, D = 32 (1 + i) - 16 pixels beyond its body: trunc(16 / 3) = 5, 48 / 4 = 12
// and 80 / 5 = 16 steps; and a life of 1 + 2i tenths, 6 (1 + 2i) steps.
TEST_F(ShotTest, RepeatsStepSpeedAngleOffsetRangeAndLifeAndMirrorForARightFacingUser) {
  user_.m_nFacing = 1;
  const cEdShot p = Payload([](cEdShot& s) {
    s.m_nFormation = 4;  // burst of one: the angle alone decides the velocity
    s.m_nDirection = 2;
    s.m_nAngle = 30;
    s.m_nAngleStep = 10;
    s.m_nSpeedStep = 10;
    s.m_nExtraShots = 2;
    s.m_nSetting12 = 5;  // offset x, mirrored for a right-facing user
    s.m_nSetting13 = 2;
    s.m_bRangeLimit = 1;
    s.m_nRange = 2;
    s.m_nRangeStep = 2;
    s.m_bTimeLimit = 1;
    s.m_nLife = 1;
    s.m_nLifeStep = 2;
  });
  Fire(p);
  const std::vector<cShot*> shots = Shots();
  ASSERT_EQ(shots.size(), 3u);
  const int ranges[] = {5, 12, 16};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const double a = 360 - (30 + 10 * i);
    const double s = 3 + i;
    EXPECT_NEAR(shots[i]->m_dVx, -s * Cos(a), 1e-9);
    EXPECT_NEAR(shots[i]->m_dVy, -s * Sin(a), 1e-9);
    EXPECT_EQ(shots[i]->m_dX, 408 - (5 + 2 * i));
    EXPECT_EQ(shots[i]->m_nLevel, i);
    EXPECT_EQ(shots[i]->m_nRangeLeft, ranges[i]);
    EXPECT_EQ(shots[i]->m_nLifeLeft, 6 * (1 + 2 * i));
  }
}

// A random spread of 10 degrees turns each shot by -10 to 10 degrees, every one of them
// reached, to either side of its course.
TEST_F(ShotTest, ARandomSpreadTurnsShotsToBothSides) {
  Srand(1);
  std::set<int> seen;
  for (int n = 0; n < 300; ++n) {
    ClearShots();
    Fire(Payload([](cEdShot& s) {
      s.m_nFormation = FORM_BURST;  // one shot to the left: angle 0 is (-3, 0)
      s.m_nDirection = 2;
      s.m_nSpread = 10;
    }));
    ASSERT_EQ(Scene().m_Shots.size(), 1u);
    const cShot& s = Scene().m_Shots.front();
    seen.insert(static_cast<int>(std::lround(std::atan2(-s.m_dVy, -s.m_dVx) * 180 / std::numbers::pi)));
  }
  std::set<int> all;
  for (int a = -10; a <= 10; ++a) all.insert(a);
  EXPECT_EQ(seen, all);
}

TEST_F(ShotTest, ARangeOfTenHalfBlocksEndsInTheSameFrameAtEveryLevel) {
  const struct { int level, rate; } settings[] = {{1, 60}, {10, 60}, {1, 30}};  // the frame rate changes no count
  for (const auto [level, rate] : settings) {
    SCOPED_TRACE(testing::Message() << "level " << level << ", " << rate << " frames a second");
    shottest::SetStageTiming(level, rate);
    ClearShots();
    const cEdShot p = Payload([](cEdShot& s) {
      s.m_bRangeLimit = 1;
      s.m_nRange = 10;
    });
    // D = 160 - 16 = 144 pixels at 5 pixels a frame: trunc(144 / (5 / S)) steps of
    // flight, 28 frames at level 1 and 28.8 at level 10; gone in frame 29 either way.
    cShot& s = Add(user_, p, 600, 400, 5, 0);
    for (int f = 1; f <= 28; ++f) Frame();
    ASSERT_EQ(Scene().m_Shots.size(), 1u);
    EXPECT_EQ(s.m_dX, 600 + 140);
    Frame();
    EXPECT_TRUE(Scene().m_Shots.empty());
    EXPECT_TRUE(Scene().m_SideShots[1].empty());
  }
}

TEST_F(ShotTest, OnlyBlockModeOnePassesBlocks) {
  MakeMap({{5, 3}});  // map cell (15, 13): pixels (480, 416)
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    ClearShots();
    const cEdShot p = Payload([mode](cEdShot& s) { s.m_nBlockMode = static_cast<std::uint8_t>(mode); });
    Add(user_, p, 470, 420, 4, 0);  // reaches the block in this frame
    Frame();
    EXPECT_EQ(Scene().m_Shots.size(), mode == 1 ? 1u : 0u);
  }
}

TEST_F(ShotTest, AimAtTheHeroTurnsOnceAfterItsDistance) {
  cPlayer& hero = g_Players[0];
  Place(hero, 400, 600, 32, 32, 0);
  hero.CalcScreenRect();
  // 1 half block at 2 pixels a step: the turn comes in the ninth step.
  const cEdShot p = Payload([](cEdShot& s) {
    s.m_nSpeed = 20;
    s.m_nMotion = 1;
    s.m_nMotionValues[0] = 1;
  });
  cShot& s = Add(user_, p, 408, 400, -2, 0);
  for (int i = 0; i < 8; ++i) s.Update();
  EXPECT_EQ(s.m_dVx, -2);
  EXPECT_EQ(s.m_dVy, 0);
  s.Update();
  s.CalcScreenRect();
  const double dx = hero.ScreenCentreX() - (s.m_ScreenRect.left + 8);
  const double dy = hero.ScreenCentreY() - (s.m_ScreenRect.top + 8);
  EXPECT_NEAR(s.m_dVx, 2 * dx / std::hypot(dx, dy), 1e-9);
  EXPECT_NEAR(s.m_dVy, 2 * dy / std::hypot(dx, dy), 1e-9);

  // Aimed at its target instead, the same turn, but a target that died before it leaves
  // the course as it was.
  for (int bDead : {0, 1}) {
    SCOPED_TRACE(bDead);
    hero.m_bDead = bDead;
    cShot& t = Add(user_, Payload([](cEdShot& e) {
                     e.m_nSpeed = 20;
                     e.m_nMotion = 3;
                     e.m_nMotionValues[0] = 1;
                   }),
                   408, 400, -2, 0);
    t.m_pTarget = &hero;
    for (int i = 0; i < 9; ++i) t.Update();
    EXPECT_EQ(t.m_dVx != -2, !bDead);
    EXPECT_EQ(t.m_dVy > 0, !bDead);  // the hero stands below
  }
  hero.m_bDead = 0;
  Scene().m_Shots.clear();
}

// The shots below fly at 4 pixels a step (speed 40 at level 1: one step a frame), so a
// half block (16 pixels) of flight is 4 steps. The view stands at map (320, 320); a shot's
// 16 x 16 cell at map (x, y) has its screen centre at (x - 312, y - 312), a placed
// character's 32 x 32 cell at (x - 304, y - 304): a character centred at screen (cx, cy)
// stands at map (cx + 304, cy + 304).

// Homing on the hero from 1 to 2 half blocks of flight: steps 4 to 7 (of 0, 1, ...) turn
// the shot toward the hero, the others leave its course. Flying right from (500, 400),
// it reaches (516, 400) after four frames, centre (204, 88); the hero stands straight
// below, so steps 4 and 5 head down at (0, 4). Then the hero stands straight right of the
// shot (at (516, 408), centre (204, 96)), and steps 6 and 7 head right. From step 8 on
// the homing is over: the hero, now straight above, no longer pulls. At eight sub-steps a
// frame the shot flies 0.5 a step (exact in doubles, so that no centre falls a pixel
// short), a half block is 32 steps, still four frames, and steps 32 to 63 steer, eight a
// frame: the same path. The frame rate changes nothing.
TEST_F(ShotTest, HomingOnTheHeroRunsFromItsStartToItsEndDistance) {
  cPlayer& hero = g_Players[0];
  const cEdShot p = Payload([](cEdShot& s) {
    s.m_nSpeed = 40;
    s.m_nMotion = STEER_HOME_HERO;
    s.m_nMotionValues[0] = 1;
    s.m_nMotionValues[1] = 2;
  });
  const std::vector<std::pair<int, int>> path = {{504, 400}, {508, 400}, {512, 400}, {516, 400}, {516, 404},
                                                 {516, 408}, {520, 408}, {524, 408}, {528, 408}, {532, 408}};
  const struct { int level, rate; } settings[] = {{1, 60}, {8, 60}, {1, 30}};
  for (const auto [level, rate] : settings) {
    SCOPED_TRACE(testing::Message() << "level " << level << ", " << rate << " frames a second");
    shottest::SetStageTiming(level, rate);
    ClearShots();
    Place(hero, 204 + 304, 188 + 304, 32, 32, stagetest::HERO);
    cShot& s = Add(user_, p, 500, 400, 4, 0);
    for (std::size_t f = 0; f < path.size(); ++f) {
      if (f == 6) Place(hero, 304 + 304, 96 + 304, 32, 32, stagetest::HERO);  // right of the shot
      if (f == 8) Place(hero, 212 + 304, 36 + 304, 32, 32, stagetest::HERO);  // above it
      hero.CalcScreenRect();
      Frame();
      EXPECT_NEAR(s.m_dX, path[f].first, 1e-9) << "frame " << f + 1;
      EXPECT_NEAR(s.m_dY, path[f].second, 1e-9) << "frame " << f + 1;
    }
  }
}

// The nearest character of a side (Manhattan distance between screen centres): a shot
// flying left from (500, 400), centre (188, 88), steers from its first step. Side 3 has
// one character 40 below (centre (188, 128)) and one at (248, 96), 68 away; a character
// of side 2 only 20 to the left is no candidate. The first two steps head down at
// (0, 4); then the one below dies. The one-turn kind has turned for good and flies on
// down; both homing kinds choose anew and head right, at the other character of side 3,
// straight right of the shot's centre (188, 96) by now.
TEST_F(ShotTest, TheNearestCharacterOfASideIsAimedAtOnceOrHomedOnAnew) {
  struct Case {
    const char* name;
    int kind, param1, param2;
    std::vector<std::pair<int, int>> path;
    int level = 1, rate = 60;
  };
  const std::vector<Case> cases = {
      {"aim once", STEER_AIM_NEAREST, 3, 0, {{500, 404}, {500, 408}, {500, 412}, {500, 416}}},
      {"home (5)", STEER_HOME_NEAREST, 999, 3, {{500, 404}, {500, 408}, {504, 408}, {508, 408}}},
      {"home (7)", STEER_HOME_NEAREST_ANY, 999, 3, {{500, 404}, {500, 408}, {504, 408}, {508, 408}}},
      // Eight sub-steps a frame: 0.5 a step (exact in doubles, so that no centre falls a
      // pixel short), eight steps a frame, the same way.
      {"aim once, eight sub-steps", STEER_AIM_NEAREST, 3, 0, {{500, 404}, {500, 408}, {500, 412}, {500, 416}}, 8},
      {"home (5), eight sub-steps", STEER_HOME_NEAREST, 999, 3, {{500, 404}, {500, 408}, {504, 408}, {508, 408}}, 8},
      // clang-format off
      {"home (7), 30 frames a second", STEER_HOME_NEAREST_ANY, 999, 3,
       {{500, 404}, {500, 408}, {504, 408}, {508, 408}}, 1, 30},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shottest::SetStageTiming(c.level, c.rate);
    ClearShots();
    for (auto& side : Scene().m_SideActors) side.clear();
    g_Charas.clear();
    auto AddChara = [&](int side, int cx, int cy) -> cChara& {
      cChara& ch = g_Charas.emplace_back();
      Place(ch, cx + 304, cy + 304);
      ch.m_nSide = side;
      ch.m_bExists = 1;
      ch.CalcScreenRect();
      Scene().m_SideActors[side].push_back(&ch);
      return ch;
    };
    cChara& below = AddChara(3, 188, 128);
    AddChara(3, 248, 96);
    AddChara(2, 168, 88);
    cShot& s = Add(user_, Payload([&](cEdShot& q) {
                     q.m_nSpeed = 40;
                     q.m_nMotion = static_cast<std::uint8_t>(c.kind);
                     q.m_nMotionValues[1] = static_cast<std::int16_t>(c.param1);
                     q.m_nMotionValues[2] = static_cast<std::int16_t>(c.param2);
                   }),
                   500, 400, -4, 0);
    for (std::size_t f = 0; f < c.path.size(); ++f) {
      if (f == 2) below.m_bDead = 1;
      Frame();
      EXPECT_NEAR(s.m_dX, c.path[f].first, 1e-9) << "frame " << f + 1;
      EXPECT_NEAR(s.m_dY, c.path[f].second, 1e-9) << "frame " << f + 1;
    }
  }
}

// An accelerating shot homing on the hero takes the course once, in its first homing
// step, and then homes only through its acceleration, re-aimed every step. Speed 2 a
// frame, and an acceleration of 12 (120 tenths) a second: 12 / 60 = 0.2 a step along the
// aim. Each step the velocity gains the acceleration and the move adds it once more.
// Frame 1: the hero straight below: velocity (0, 2), acceleration (0, 0.2); velocity
//   2.2, the move 2.4: y 402.4.
// Frame 2: still below: the velocity stays, 2.4, the move 2.6: y 405.
// Frame 3: the hero straight right of the shot's centre (188, 93): the acceleration turns
//   to (0.2, 0) while the velocity keeps (0, 2.4): x 500 + 0.2 + 0.2, y 407.4.
// At ten sub-steps a frame the speed is 0.2 a step and the acceleration 1.2 / 10 / 60 =
// 0.002; step k of the flight moves 0.2 + 0.002 k + 0.002 down while the hero is below:
// 2 + 0.11 + 0.02 = 2.13 in frame 1 (velocity 0.22), 2 + 0.31 + 0.02 = 2.33 in frame 2
// (y 404.46, velocity 0.24). Beside the shot the hero would not stay level with its
// centre through the frame's ten steps, so in frame 3 it stands straight above: the
// acceleration turns to (0, -0.002) and the velocity, kept, loses 0.02: y gains 2.4 -
// 0.11 - 0.02 = 2.27.
TEST_F(ShotTest, AnAcceleratingHomingShotHomesThroughItsAcceleration) {
  cPlayer& hero = g_Players[0];
  const cEdShot p = Payload([](cEdShot& q) {
    q.m_nSpeed = 20;
    q.m_nMotion = STEER_HOME_HERO;
    q.m_nMotionValues[1] = 999;
    q.m_bAccelerate = 1;
    q.m_nAccel = 120;
  });
  struct Step {
    double x, y, vx, vy;
  };
  const struct Case {
    int level, rate;
    int heroX, heroY;  // the hero's centre on the screen in frame 3
    Step steps[3];
  } cases[] = {
      {1, 60, 288, 93, {{500, 402.4, 0, 2.2}, {500, 405, 0, 2.4}, {500.4, 407.4, 0.2, 2.4}}},
      {10, 60, 188, 20, {{500, 402.13, 0, 0.22}, {500, 404.46, 0, 0.24}, {500, 406.73, 0, 0.22}}},
      {1, 30, 288, 93, {{500, 402.4, 0, 2.2}, {500, 405, 0, 2.4}, {500.4, 407.4, 0.2, 2.4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.rate << " frames a second");
    shottest::SetStageTiming(c.level, c.rate);
    ClearShots();
    Place(hero, 188 + 304, 188 + 304, 32, 32, stagetest::HERO);
    hero.CalcScreenRect();
    cShot& s = Add(user_, p, 500, 400, 2, 0);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i + 1);
      if (i == 2) {
        Place(hero, c.heroX + 304, c.heroY + 304, 32, 32, stagetest::HERO);
        hero.CalcScreenRect();
      }
      Frame();
      EXPECT_NEAR(s.m_dX, c.steps[i].x, 1e-9);
      EXPECT_NEAR(s.m_dY, c.steps[i].y, 1e-9);
      EXPECT_NEAR(s.m_dVx, c.steps[i].vx, 1e-9);
      EXPECT_NEAR(s.m_dVy, c.steps[i].vy, 1e-9);
    }
  }
}

// A falling shot flies straight for 1 half block (4 steps at 4 pixels) and then falls,
// its vertical speed (-2, up) the start of the fall, gravity 0.4 a step pulling it down,
// while it keeps going right at 4 a frame.
// Flying: y 398, 396, 394, 392. Falling from step 5: -2 + 0.4 = -1.6, then -1.2, -0.8,
// -0.4, 0, 0.4: y 390.4, 389.2, 388.4, 388, 388, 388.4.
// At ten sub-steps a frame: 0.4 and -0.2 a step, the fall from step 41 (a half block is
// 40 steps), gravity 0.4 / 10^2 = 0.004 a step: fallen n steps, y = 392 - 0.2 n +
// 0.002 n (n + 1): 390.22, 388.84, 387.86, 387.28, 387.1, 387.32 after 10, 20, ... 60.
TEST_F(ShotTest, AFallingShotStartsItsFallAfterItsDistance) {
  const cEdShot p = Payload([](cEdShot& q) {
    q.m_nSpeed = 40;
    q.m_nMotion = STEER_FALL;
    q.m_nMotionValues[0] = 1;
  });
  const struct Case {
    int level, rate;
    double ys[10];  // after frames 1 to 10
  } cases[] = {
      {1, 60, {398, 396, 394, 392, 390.4, 389.2, 388.4, 388, 388, 388.4}},
      {10, 60, {398, 396, 394, 392, 390.22, 388.84, 387.86, 387.28, 387.1, 387.32}},
      {1, 30, {398, 396, 394, 392, 390.4, 389.2, 388.4, 388, 388, 388.4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.rate << " frames a second");
    shottest::SetStageTiming(c.level, c.rate);
    ClearShots();
    cShot& s = Add(user_, p, 500, 400, 4, -2);
    for (int f = 0; f < 10; ++f) {
      Frame();
      EXPECT_NEAR(s.m_dY, c.ys[f], 1e-9) << "frame " << f + 1;
      EXPECT_NEAR(s.m_dX, 504 + 4 * f, 1e-9) << "frame " << f + 1;
      EXPECT_EQ(s.m_bFlying, f < 4 ? 1 : 0) << "frame " << f + 1;
    }
  }
}

TEST_F(ShotTest, LeadAimThatCannotMeetTheTargetKeepsThePlainAim) {
  cPlayer& hero = g_Players[0];
  Place(hero, 700, 600, 32, 32, 0);
  hero.CalcScreenRect();
  // The view scrolls at 10 pixels a step; the shot flies at 1 and moves with the view.
  Scene().m_ScrollX.m_dSpeed = 10;
  const cEdShot p = Payload([](cEdShot& s) {
    s.m_nSpeed = 10;
    s.m_nMotion = 1;
    s.m_bScrollSync = 1;
  });
  cShot& s = Add(user_, p, 408, 400, -1, 0);
  s.Update();
  s.CalcScreenRect();
  const double dx = hero.ScreenCentreX() - (s.m_ScreenRect.left + 8);
  const double dy = hero.ScreenCentreY() - (s.m_ScreenRect.top + 8);
  ASSERT_TRUE(std::isfinite(s.m_dVx) && std::isfinite(s.m_dVy));
  EXPECT_NEAR(s.m_dVx, dx / std::hypot(dx, dy), 1e-9);
  EXPECT_NEAR(s.m_dVy, dy / std::hypot(dx, dy), 1e-9);
}

TEST_F(ShotTest, HomingShotsForgetATargetThatLeavesAndUnlinkThemselves) {
  cChara& enemy = g_Charas.emplace_back();
  Place(enemy, 800, 400);
  enemy.m_nSide = 2;
  Scene().m_SideActors[2].push_back(&enemy);
  user_.m_pTarget = &enemy;
  const cEdShot p = Payload([](cEdShot& s) {
    s.m_nFormation = 4;
    s.m_nGroupCount = 3;
    s.m_nMotion = 6;  // homing on the target
    s.m_nMotionValues[1] = 999;
  });
  Fire(p);
  ASSERT_EQ(enemy.m_AimingShots.size(), 3u);
  // One shot goes: it leaves the target's list.
  cShot* first = &Scene().m_Shots.front();
  Scene().m_SideShots[1].remove(first);
  Scene().m_Shots.pop_front();
  EXPECT_EQ(enemy.m_AimingShots.size(), 2u);
  // The target leaves: every shot forgets it and flies on straight.
  Scene().EraseChara(g_Charas, g_Charas.begin());
  user_.m_pTarget = nullptr;
  for (cShot& s : Scene().m_Shots) EXPECT_EQ(s.m_pTarget, nullptr);
  Frame();
  EXPECT_EQ(Scene().m_Shots.size(), 2u);
}

TEST_F(ShotTest, ASwordFollowsItsOwnerThroughItsEntries) {
  cEdSwordType type;
  type.m_Entries.clear();
  cEdSwordEntry e;
  e.m_nWidth = 24;
  e.m_nHeight = 8;
  e.m_nTime = 0;  // lasts exactly one step
  e.m_nOffsetX = 4;
  e.m_bMirrorX = 1;
  type.m_Entries.push_back(e);
  e.m_nPosition = 2;  // above, for a tenth of a second: 7 steps
  e.m_nTime = 1;
  type.m_Entries.push_back(e);
  g_Database.m_SwordTypes.assign(1, type);
  cChara& owner = g_Charas.emplace_back();
  Place(owner, 400, 400);
  owner.m_nSerial = 3;
  owner.m_nFacing = 1;
  SHOTSPAWN rec;
  cShot sword;
  sword.Init(0, owner, CMD_SWORD, Payload([](cEdShot&) {}), rec);
  cShot& s = Scene().AddShot(sword);
  // In front of a right-facing owner (R + 1 = 432), the mirrored offset taken off.
  Frame();
  EXPECT_EQ(s.m_dX, 432 - 4);
  EXPECT_EQ(s.m_dY, 400 + 16 - 4);
  EXPECT_EQ(s.m_nFacing, 1);
  // Then above it, centred, and after the last entry it is gone.
  Frame();
  EXPECT_EQ(s.m_dX, 400 + 16 - 12 - 4);
  EXPECT_EQ(s.m_dY, 400 - 8);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(Scene().m_Shots.size(), 1u);
  Frame();
  EXPECT_TRUE(Scene().m_Shots.empty());
}

}  // namespace

namespace {

// Two thousand homing shots whose targets die or leave while they fly: no shot keeps a
// target that is gone, and every target lists exactly the shots that aim at it.
TEST_F(ShotTest, HomingShotsOutliveTheirTargets) {
  constexpr int TARGETS = 20;
  for (int i = 0; i < TARGETS; ++i) {
    cChara& c = g_Charas.emplace_back();
    Place(c, 800 + 16 * i, 300 + 8 * i);
    c.m_nSerial = 100 + i;
    c.m_nSide = 2;
    c.m_bExists = 1;
    Scene().m_SideActors[2].push_back(&c);
  }
  const cEdShot p = Payload([](cEdShot& s) {
    s.m_nFormation = 4;
    s.m_nGroupCount = 100;
    s.m_nMotion = 6;
    s.m_nMotionValues[1] = 999;
    s.m_nPower = 1;
  });
  for (cChara& c : g_Charas) {
    user_.m_pTarget = &c;
    Fire(p);
  }
  user_.m_pTarget = nullptr;
  ASSERT_EQ(Scene().m_Shots.size(), 2000u);
  auto Consistent = [&] {
    for (cShot& s : Scene().m_Shots) {
      if (!s.m_pTarget) continue;
      bool bListed = false;
      for (cChara& c : g_Charas)
        if (&c == s.m_pTarget) bListed = std::count(c.m_AimingShots.begin(), c.m_AimingShots.end(), &s) == 1;
      if (!bListed) return false;
    }
    for (cChara& c : g_Charas)
      for (cShot* s : c.m_AimingShots)
        if (s->m_pTarget != &c) return false;
    return true;
  };
  for (int frame = 0; frame < 60 && !g_Charas.empty(); ++frame) {
    Frame();
    Scene().HitShotsOnActors();
    // Every third frame a target dies, every fifth one leaves the stage.
    if (frame % 3 == 0) {
      for (cChara& c : g_Charas)
        if (!c.m_bDead) {
          c.Die();
          break;
        }
    }
    if (frame % 5 == 0) Scene().EraseChara(g_Charas, g_Charas.begin());
    ASSERT_TRUE(Consistent()) << frame;
  }
  g_Charas.clear();
  for (cShot& s : Scene().m_Shots) EXPECT_EQ(s.m_pTarget, nullptr);
}

}  // namespace

namespace {

// A block summon at the cell under (x + 16.5, y + 16.5): put, removed, toggled once per
// command; a locked cell and a cell outside the map are left alone.
TEST_F(ShotTest, BlockSummonsPutRemoveAndToggleTheirCell) {
  MakeMap({{2, 2}});  // map cell (12, 12)
  cEdBlock block;
  block.m_nImage = 7;
  block.m_nHit = 1;
  auto Payload = [](int mode) {
    cEdShot p;
    p.m_nBlockSummonMode = static_cast<std::uint8_t>(mode);
    return p;
  };
  const double x = 13 * 32, y = 12 * 32;  // the empty map cell (13, 12)
  EXPECT_EQ(Scene().SummonBlock(x, y, Payload(0), block), 1);
  EXPECT_EQ(Cell(3, 2)->m_nImage, 7);
  EXPECT_EQ(Scene().SummonBlock(x, y, Payload(1), block), 1);
  EXPECT_EQ(Cell(3, 2)->m_nImage, 0);
  EXPECT_EQ(Cell(3, 2).GetHitKind(0), 0);
  // Toggling: the filled cell empties, and a second toggle in the same command does nothing.
  Scene().m_SummonCells.clear();
  EXPECT_EQ(Scene().SummonBlock(12 * 32, y, Payload(2), block), 1);
  EXPECT_EQ(Cell(2, 2)->m_nImage, 0);
  EXPECT_EQ(Scene().SummonBlock(12 * 32, y, Payload(2), block), 0);
  EXPECT_EQ(Cell(2, 2)->m_nImage, 0);
  // A locked cell stays in every mode.
  Block(2, 2).m_nImage = 5;
  Block(2, 2).m_bFixed = 1;
  Scene().m_SummonCells.clear();
  for (int mode : {0, 1, 2}) EXPECT_EQ(Scene().SummonBlock(12 * 32, y, Payload(mode), block), 0);
  EXPECT_EQ(Cell(2, 2)->m_nImage, 5);
  // Outside the map: nothing.
  EXPECT_EQ(Scene().SummonBlock(-100, y, Payload(0), block), 0);
  EXPECT_EQ(Scene().SummonBlock(x, 1e6, Payload(0), block), 0);
  // A block kept off the player is refused where it would cover it, which still gets
  // its grace.
  cPlayer& hero = g_Players[0];
  Place(hero, x, y, 32, 32, 0);
  cEdShot keepOff = Payload(0);
  keepOff.m_nSetting52 = 1;
  EXPECT_EQ(Scene().SummonBlock(x, y, keepOff, block), 0);
  EXPECT_EQ(Cell(3, 2)->m_nImage, 0);
  EXPECT_EQ(hero.m_nBlockGraceSteps, 2);
}

}  // namespace

namespace {

// A wave of 1 half block (16 pixels) at 10 degrees a frame across the travel. Flying
// right, the cross direction is 90 degrees before the travel (up) and the wave starts at
// phase 0: the shot is 16 sin(10 t degrees) above its line, up first, to its peak in
// frame 9. A shot facing left starts half a period later across the opposite direction
// (down, for a shot flying left): on the screen the same weave, up first. A shot fired
// straight down faces as its shooter: across it lies the right-hand side (0 degrees),
// and facing left starts the wave half a period on, to the left first. A wave speed of 0
// has no phase and flies straight.
TEST_F(ShotTest, AWaveWeavesAcrossTheTravel) {
  struct Case {
    const char* name;
    double vx, vy;
    int shooterFacing;
    double crossX, crossY;  // the displacement per unit of sin(10 t degrees)
    int level = 1, rate = 60;
  };
  const Case cases[] = {
      {"right", 2, 0, 0, 0, -16},
      {"left", -2, 0, 1, 0, -16},
      {"down, shooter facing left", 0, 2, 0, -16, 0},
      {"down, shooter facing right", 0, 2, 1, 16, 0},
      // Ten sub-steps a frame follow the same curve in finer steps; the frame rate changes
      // nothing.
      {"right, ten sub-steps", 2, 0, 0, 0, -16, 10},
      {"down, shooter facing left, 30 frames a second", 0, 2, 0, -16, 0, 1, 30},
  };
  const cEdShot p = Payload([](cEdShot& s) {
    s.m_nMotion = STEER_WAVE;
    s.m_nMotionValues[0] = 1;
    s.m_nMotionValues[1] = 10;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shottest::SetStageTiming(c.level, c.rate);
    ClearShots();
    user_.m_nFacing = c.shooterFacing;
    cShot& s = Add(user_, p, 500, 400, c.vx, c.vy);
    for (int t = 1; t <= 9; ++t) {
      Frame();
      // The wave within 0.2 of the curve; the travel itself kept exactly.
      EXPECT_NEAR(s.m_dX - 500, c.vx * t + c.crossX * Sin(10.0 * t), c.crossX != 0 ? 0.2 : 1e-9) << t;
      EXPECT_NEAR(s.m_dY - 400, c.vy * t + c.crossY * Sin(10.0 * t), c.crossY != 0 ? 0.2 : 1e-9) << t;
    }
  }
  const cEdShot still = Payload([](cEdShot& q) {
    q.m_nMotion = STEER_WAVE;
    q.m_nMotionValues[0] = 1;
  });
  cShot& straight = Add(user_, still, 500, 500, 2, 0);
  for (int t = 1; t <= 3; ++t) Frame();
  EXPECT_EQ(straight.m_dY, 500);
  EXPECT_EQ(straight.m_dX, 506);
}

}  // namespace

namespace {

// The life and the range of a shot flying right at 4 pixels a frame (or as the case says),
// counted in steps of g_SubSteps to the frame; a frame's steps move it by its speed.
TEST_F(ShotTest, LifeAndRangeEndAShotAfterTheirSteps) {
  struct Case {
    const char* name;
    int level;
    bool bLife, bRange;
    int life, range;
    double vx, vy;
    double x1, y1;  // after frame 1
    int lastFrame;  // the last frame it is there after
    int rate = 60;
  };
  const Case cases[] = {
      // Life 0: gone in its first update, before it moves.
      {"life 0", 1, true, false, 0, 0, 4, 0, 0, 0, 0},
      // Life 1 tenth at two sub-steps a frame: 6 x 1 x 2 = 12 steps, six frames.
      {"life 1, level 2", 2, true, false, 1, 0, 4, 0, 504, 400, 6},
      // Range 1 half block, no longer than the 16-pixel body: D = 0. Slower than the
      // body's width a frame, the shot flies one frame (one step) and goes.
      {"range within the body, slow", 1, false, true, 0, 1, 4, 0, 504, 400, 1},
      // Faster (20 a frame, more than 16): trunc(16 / 20) = 0 steps, less than a frame,
      // so the frame is flown at the speed that covers D = 0: it stands for a frame.
      {"range within the body, fast", 1, false, true, 0, 1, 20, 0, 500, 400, 1},
      // At two sub-steps a frame the frame's flight is 2 x sp: 16.5 is not more than the
      // body once truncated, so both steps fly (held to the top speed, 6 a step); at 20,
      // trunc(16 / 10) = 1 step is under a frame and the shot stands.
      {"range within the body, level 2", 2, false, true, 0, 1, 16.5, 0, 512, 400, 1},
      {"range within the body, fast, level 2", 2, false, true, 0, 1, 20, 0, 500, 400, 1},
      // Range 2 half blocks, D = 32 - 16 = 16, diagonally at (12, -12) a frame over two
      // sub-steps: 16.97 a frame, trunc(16 / 8.49) = 1 step, under a frame. The frame's
      // two steps cover D along |vx| + |vy|: 12 x (16 / 2) / 24 = 4 a step on each axis.
      {"range under a frame, diagonal", 2, false, true, 0, 2, 12, -12, 508, 392, 1},
      // Ten sub-steps a frame: life 1 is 60 steps, still six frames.
      {"life 1, level 10", 10, true, false, 1, 0, 4, 0, 504, 400, 6},
      // Within the body at 4 a frame: sp = 0.4 a step, trunc(10 x 0.4) is not more than the
      // body, so the range is the frame's 10 steps at full speed.
      {"range within the body, slow, level 10", 10, false, true, 0, 1, 4, 0, 504, 400, 1},
      // 1.697 a step: trunc(16 / 1.697) = 9 steps, under the frame's 10, which cover D at
      // 12 x (16 / 10) / 24 = 0.8 a step on each axis.
      {"range under a frame, diagonal, level 10", 10, false, true, 0, 2, 12, -12, 508, 392, 1},
      // The frame rate changes no count.
      {"life 1, 30 frames a second", 1, true, false, 1, 0, 4, 0, 504, 400, 6, 30},
      {"range under a frame, diagonal, level 2, 30 frames a second", 2, false, true, 0, 2, 12, -12, 508, 392, 1, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shottest::SetStageTiming(c.level, c.rate);
    ClearShots();
    const cEdShot p = Payload([&](cEdShot& s) {
      s.m_bTimeLimit = c.bLife;
      s.m_nLife = static_cast<std::int16_t>(c.life);
      s.m_bRangeLimit = c.bRange;
      s.m_nRange = static_cast<std::int16_t>(c.range);
    });
    cShot& s = Add(user_, p, 500, 400, c.vx, c.vy);
    for (int f = 1; f <= c.lastFrame; ++f) {
      Frame();
      ASSERT_EQ(Scene().m_Shots.size(), 1u) << "frame " << f;
      if (f == 1) {
        EXPECT_NEAR(s.m_dX, c.x1, 1e-9);
        EXPECT_NEAR(s.m_dY, c.y1, 1e-9);
      }
    }
    Frame();
    EXPECT_TRUE(Scene().m_Shots.empty()) << "frame " << c.lastFrame + 1;
  }
}

// With "stop at the end of the range", a shot is held where its range ends: no own speed
// and no steering any more, only the scroll carries it when it moves with the view.
// Range 2 half blocks, D = 16: four frames at 4 pixels a frame (40 steps of 0.4 at ten
// sub-steps), then six frames held. The view scrolls 2 pixels a frame. The project's old
// scroll rule carries no shot in flight, but a held one that moves with the view still.
TEST_F(ShotTest, AShotStoppingAtItsRangeIsHeldThereAndCarriedOnlyByTheScroll) {
  struct Case {
    const char* name;
    bool bSync;
    int oldRule;
    double flightCarry, heldCarry;  // pixels a frame the scroll adds
    int level = 1, rate = 60;
  };
  const Case cases[] = {
      {"still", false, 0, 0, 0},
      {"moves with the view", true, 0, 2, 2},
      {"moves with the view, old scroll rule", true, 1, 0, 2},
      {"still, old scroll rule", false, 1, 0, 0},
      {"moves with the view, ten sub-steps", true, 0, 2, 2, 10},
      {"old scroll rule, ten sub-steps", true, 1, 0, 2, 10},
      {"moves with the view, 30 frames a second", true, 0, 2, 2, 1, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shottest::SetStageTiming(c.level, c.rate);
    g_System.m_bScrollMoveRule = c.oldRule;
    ClearShots();
    Scene().m_ScrollX.m_dSpeed = 2.0 / c.level;  // a step's share of 2 pixels a frame
    const cEdShot p = Payload([&](cEdShot& s) {
      s.m_bRangeLimit = 1;
      s.m_nRange = 2;
      s.m_bStopAtLimit = 1;
      s.m_bScrollSync = c.bSync;
      s.m_nMotion = STEER_WAVE;  // a wave of speed 0: straight on
    });
    cShot& s = Add(user_, p, 500, 400, 4, 0);
    for (int f = 1; f <= 4; ++f) Frame();
    const double x4 = 500 + 4 * (4 + c.flightCarry);
    EXPECT_NEAR(s.m_dX, x4, 1e-9);
    for (int f = 5; f <= 10; ++f) Frame();
    ASSERT_EQ(Scene().m_Shots.size(), 1u);
    EXPECT_NEAR(s.m_dX, x4 + 6 * c.heldCarry, 1e-9);
    EXPECT_EQ(s.m_dY, 400);
    EXPECT_EQ(s.m_dVx, 0.0);
    EXPECT_EQ(s.m_Shot.m_nMotion, STEER_NONE);
  }
}

// An accelerating shot's acceleration a step lies along its velocity: the payload's
// acceleration in tenths of a pixel a second, with the repeat index's share, a sixtieth
// of it a step and again divided by the sub-steps. 60 tenths at level 1: 6 a second,
// 0.1 a step; at level 2: 3 and 3 / 2 / 60 = 0.025.
TEST_F(ShotTest, TheAccelerationLiesAlongTheVelocity) {
  struct Case {
    int level;
    double vx, vy;
    int repeat;
    double ax, ay;
    int rate = 60;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 0, 0},
      {1, 0, 3, 0, 0, 0.1},
      {1, 0, -3, 0, 0, -0.1},
      {1, -3, 0, 0, -0.1, 0},
      {1, 3, 4, 0, 0.06, 0.08},  // along (3, 4) / 5
      {2, 3, 4, 0, 0.015, 0.02},
      {1, 3, 0, 2, 0.2, 0},  // repeat 2 adds 2 x 30 tenths: 12 a second
      // Level 10: 6 / 10 = 0.6, then 0.6 / 10 / 60 = 0.001 a step along (3, 4) / 5.
      {10, 3, 4, 0, 0.0006, 0.0008},
      {1, 3, 4, 0, 0.06, 0.08, 30},  // the frame rate changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << ": (" << c.vx << ", " << c.vy << ") #" << c.repeat << ", " << c.rate
                                    << " frames a second");
    shottest::SetStageTiming(c.level, c.rate);
    SHOTSPAWN rec;
    rec.dVx = c.vx;
    rec.dVy = c.vy;
    rec.nRepeat = static_cast<std::int16_t>(c.repeat);
    cShot s;
    s.Init(0, user_, CMD_SHOT, Payload([](cEdShot& q) {
             q.m_bAccelerate = 1;
             q.m_nAccel = 60;
             q.m_nAccelPerLevel = 30;
           }),
           rec);
    EXPECT_NEAR(s.m_dPushX, c.ax, 1e-12);
    EXPECT_NEAR(s.m_dPushY, c.ay, 1e-12);
  }
}

// A sword entry 24 x 8 with offsets (4, 2), for an owner whose 32 x 32 cell stands at
// (400, 400): L 400, T 400, R 431, B 431. Behind it, above or below it; a left-facing
// owner adds the offsets as they are, a right-facing one takes a mirrored offset off.
TEST_F(ShotTest, ASwordStandsBehindOrBelowItsOwnerWithItsOffsets) {
  struct Case {
    const char* name;
    int position, facing, scale;
    bool bMirrorX, bMirrorY;
    double x, y;
    int swordFacing;
  };
  const Case cases[] = {
      // Behind a right-facing owner: x = L - 24 + 4, y = T + 16 - 4 + 2; it faces back.
      {"behind, facing right", 1, 1, 1, false, false, 380, 414, 0},
      // Behind a left-facing one: x = R + 1 + 4.
      {"behind, facing left", 1, 0, 1, true, true, 436, 414, 1},
      // In front of a left-facing one: x = L - 24 + 4, the mirror flags not applying.
      {"in front, facing left", 0, 0, 1, true, true, 380, 414, 0},
      // Below, centred: x = L + 16 - 12 + 4, y = B + 1 - 2 (mirrored in y).
      {"below, mirrored in y", 3, 1, 1, false, true, 408, 430, 1},
      // At scale 2: 48 x 16 with offsets (8, 4): x = L + 16 - 24 + 8, y = B + 1 - 4.
      {"below, scale 2", 3, 1, 2, false, true, 400, 428, 1},
  };
  cChara& owner = g_Charas.emplace_back();
  Place(owner, 400, 400);
  owner.m_nSerial = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearShots();
    cEdSwordType type;
    type.m_Entries.clear();
    cEdSwordEntry e;
    e.m_nWidth = 24;
    e.m_nHeight = 8;
    e.m_nOffsetX = 4;
    e.m_nOffsetY = 2;
    e.m_bMirrorX = c.bMirrorX;
    e.m_bMirrorY = c.bMirrorY;
    e.m_nPosition = c.position;
    e.m_nTime = 10;
    type.m_Entries.push_back(e);
    g_Database.m_SwordTypes.assign(1, type);
    owner.m_nFacing = c.facing;
    SHOTSPAWN rec;
    cShot sword;
    sword.Init(0, owner, CMD_SWORD, Payload([&](cEdShot& q) { q.m_nSize = static_cast<std::uint8_t>(c.scale); }), rec);
    cShot& s = Scene().AddShot(sword);
    Frame();
    ASSERT_EQ(Scene().m_Shots.size(), 1u);
    EXPECT_EQ(s.m_dX, c.x);
    EXPECT_EQ(s.m_dY, c.y);
    EXPECT_EQ(s.m_nFacing, c.swordFacing);
    EXPECT_EQ(s.m_nHitW, 24 * c.scale);
  }
}

// A shot wider than a block tests the cells of its box every 32 pixels, the last sample
// on its far edge, so a block under its middle stops it; up to 32 wide it tests its four
// corner cells only. Each shot stands still with its top-left at (640, 416): map column
// 20 and row 13; the block is at map cell (21, 13) or (20, 14).
TEST_F(ShotTest, AWideShotMeetsABlockUnderItsMiddle) {
  struct Case {
    const char* name;
    int w, h;
    int blockX, blockY;  // stage cell, -1 none
    bool bGone;
  };
  const Case cases[] = {
      {"70 wide, block under the middle column", 70, 16, 11, 3, true},
      {"70 wide, no block", 70, 16, -1, -1, false},
      {"33 wide, 70 tall, block at the middle row", 33, 70, 10, 4, true},
      {"32 wide, 70 tall, block at the middle row", 32, 70, 10, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearShots();
    if (c.blockX >= 0) {
      MakeMap({{c.blockX, c.blockY}});
    } else {
      MakeMap();
    }
    g_Stage.m_CharaShotSize[0] = c.w;
    g_Stage.m_CharaShotSize[1] = c.h;
    Add(user_, Payload([](cEdShot&) {}), 640, 416);
    Frame();
    EXPECT_EQ(Scene().m_Shots.size(), c.bGone ? 0u : 1u);
  }
}

// The direction codes against the user's facing, and the column and spread formations
// in every direction. The user's 32 x 32 cell stands at map (400, 400), the view at
// (320, 320): screen rectangle (80, 80)-(111, 111), centre (416, 416). The column stands
// on the user's foot row, y = 320 + 111 - 16 + 1; left of the user x = 320 + 80 + 1 - 16,
// right of it 320 + 111 + 1. The diagonal contact points: XL = trunc(416 - 23 K - 8) =
// 391, XR = trunc(416 + 24 K - 8) = 424, YU = trunc(416 - 24 K - 8) = 391, YD = 424.
TEST_F(ShotTest, DirectionsResolveByFacingAndPlaceColumnsAndSpreads) {
  const double k = 3 * Cos(45);
  struct Case {
    const char* name;
    int formation, direction, facing, input;
    Element expected;
    int size = 1;
    int level = 1, rate = 60;
  };
  const Case cases[] = {
      {"column, ahead, facing right", 1, 0, 1, 0, {432, 416, 3, 0}},
      {"column, ahead, facing left", 1, 0, 0, 0, {385, 416, -3, 0}},
      {"column, behind, facing right", 1, 1, 1, 0, {385, 416, -3, 0}},
      {"column, behind, facing left", 1, 1, 0, 0, {432, 416, 3, 0}},
      // Ahead in y is down for a right-facing user, up for a left-facing one; the column
      // stands on the side the user faces.
      {"column, ahead y, facing right", 1, 4, 1, 0, {432, 416, 0, 3}},
      {"column, ahead y, facing left", 1, 4, 0, 0, {385, 416, 0, -3}},
      {"column, behind y, facing right", 1, 5, 1, 0, {432, 416, 0, -3}},
      {"column, behind y, facing left", 1, 5, 0, 0, {385, 416, 0, 3}},
      {"column, up-left", 1, 8, 0, 0, {385, 416, -k, -k}},
      {"column, down-left", 1, 9, 0, 0, {385, 416, -k, k}},
      {"column, up-right", 1, 10, 0, 0, {432, 416, k, -k}},
      {"column, down-right", 1, 11, 0, 0, {432, 416, k, k}},
      // The input direction of the flow being run: channel 4 is down, 5 up-left; none
      // is ahead.
      {"column, input down", 1, 12, 0, 4, {385, 416, 0, 3}},
      {"column, input up-left", 1, 12, 0, 5, {385, 416, -k, -k}},
      {"column, no input", 1, 12, 1, 0, {432, 416, 3, 0}},
      // A spread of one from its start point beside the user, centred on its middle.
      {"spread, left", 2, 2, 0, 0, {385, 408, -3, 0}},
      {"spread, right", 2, 3, 0, 0, {432, 408, 3, 0}},
      {"spread, down", 2, 7, 0, 0, {408, 432, 0, 3}},
      {"spread, up-left", 2, 8, 0, 0, {391, 391, -k, -k}},
      {"spread, down-left", 2, 9, 0, 0, {391, 424, -k, k}},
      // Of size 2 (32 x 32): XL = trunc(416 - 31 K - 16) = 378, YD = trunc(416 + 32 K - 16).
      {"spread, down-left, size 2", 2, 9, 0, 0, {378, 422, -k, k}, 2},
      {"spread, up-right", 2, 10, 0, 0, {424, 391, k, -k}},
      {"spread, down-right", 2, 11, 0, 0, {424, 424, k, k}},
      {"row, up-right", 0, 10, 0, 0, {424, 391, k, -k}},
      {"row, down-right", 0, 11, 0, 0, {424, 424, k, k}},
      // Ten sub-steps a frame: the same place, a tenth of the speed a step; the frame rate
      // changes nothing.
      {"column, up-left, ten sub-steps", 1, 8, 0, 0, {385, 416, -k / 10, -k / 10}, 1, 10},
      {"spread, down-right, 30 frames a second", 2, 11, 0, 0, {424, 424, k, k}, 1, 1, 30},
  };
  cFlowRuntime flow;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shottest::SetStageTiming(c.level, c.rate);
    ClearShots();
    user_.m_nFacing = c.facing;
    flow.m_nInputDirection = c.input;
    Scene().m_pCurFlow = c.input ? &flow : nullptr;
    Fire(Payload([&](cEdShot& s) {
      s.m_nFormation = static_cast<std::int8_t>(c.formation);
      s.m_nDirection = static_cast<std::int8_t>(c.direction);
      s.m_nFormationValues[0] = 30;
      s.m_nSize = static_cast<std::uint8_t>(c.size);
    }));
    ExpectElements(Shots(), {c.expected});
  }
  Scene().m_pCurFlow = nullptr;
}

}  // namespace

namespace {

// Aimed at a target that the view carries while it scrolls by itself, a shot that does
// not move with the view is aimed with the scroll taken off: its velocity a step is the
// plain one, v (dx, dy) / r at v = speed / sub-steps, less the scroll's speed a step on
// each axis. It flies at that velocity (the angle truncated, not rounded) and its range
// is counted at that speed. The row's element stands left of the user at (385, 408);
// its centre (393, 416) lies at (73, 96) on the screen, the target's centre at
// (156, 136): dx = 83, dy = 40, r = 92.136. The range of 4 half blocks is 48 pixels
// beyond the body.
TEST_F(ShotTest, AimAtATargetTheScrollCarriesTakesTheScrollOffTheVelocity) {
  cPlayer& hero = g_Players[0];
  Place(hero, 460, 440, 32, 32, stagetest::HERO);
  hero.CalcScreenRect();
  user_.m_pTarget = &hero;
  struct Case {
    const char* name;
    int level;
    double scrollX, scrollY;
    bool bAtLimit, bTargetCarried, bShotCarried;
    int angle;      // of the velocity
    double speed;   // pixels a frame
    int lastFrame;  // the range ends after it
    int rate = 60;
  };
  const Case cases[] = {
      // 3 (83, 40) / r - (2, 0) = (0.7025, 1.3024): trunc(180 + 61.66) = 241, speed 1.4798:
      // trunc(48 / 1.4798) = 32 steps.
      {"scrolling right", 1, 2, 0, false, true, false, 241, 1.4798196321339445, 32},
      // (2.7025, 1.3024 - 1): trunc(180 + 6.39) = 186, speed 2.7194: 17 steps.
      {"scrolling down", 1, 0, 1, false, true, false, 186, 2.7194022262896618, 17},
      // Two sub-steps a frame: 1.5 a step, (1.3513 - 2, 0.6512): trunc(180 + 134.89) = 314,
      // 0.9192 a step (1.8384 a frame): 52 steps, 26 frames.
      {"scrolling right, two sub-steps", 2, 2, 0, false, true, false, 314, 1.8384048213867599, 26},
      // Ten sub-steps, the view 2 pixels a frame: 0.3 (83, 40) / r - (0.2, 0) a step, a
      // tenth of the first case's, so the same angle and speed a frame; trunc(48 / 0.14798)
      // = 324 steps, the range ending in frame 33.
      {"scrolling right, ten sub-steps", 10, 0.2, 0, false, true, false, 241, 1.4798196321339445, 32},
      {"scrolling right, 30 frames a second", 1, 2, 0, false, true, false, 241, 1.4798196321339445, 32, 30},
      // Otherwise the plain aim, rounded, trunc(180 + 25.73 + 0.5) = 206, at speed 3: 16 steps.
      {"the shot moves with the view", 1, 2, 0, false, true, true, 206, 3, 16},
      {"the target stays behind", 1, 2, 0, false, false, false, 206, 3, 16},
      {"the view at its limit", 1, 2, 0, true, true, false, 206, 3, 16},
  };
  const auto Payload4 = [](bool bCarried) {
    return Payload([&](cEdShot& s) {
      s.m_nDirection = 2;
      s.m_bAimAtTarget = 1;
      s.m_bScrollSync = bCarried;
      s.m_bRangeLimit = 1;
      s.m_nRange = 4;
    });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shottest::SetStageTiming(c.level, c.rate);
    ClearShots();
    Scene().m_ScrollX.m_dSpeed = c.scrollX;
    Scene().m_ScrollY.m_dSpeed = c.scrollY;
    Scene().m_ScrollX.m_bAtLimit = Scene().m_ScrollY.m_bAtLimit = c.bAtLimit;
    hero.m_bScrollSync = c.bTargetCarried;
    Fire(Payload4(c.bShotCarried));
    ASSERT_EQ(Scene().m_Shots.size(), 1u);
    const cShot& s = Scene().m_Shots.front();
    EXPECT_NEAR(s.m_dVx * g_FrameScale, -c.speed * Cos(c.angle), 1e-9);
    EXPECT_NEAR(s.m_dVy * g_FrameScale, -c.speed * Sin(c.angle), 1e-9);
    for (int f = 1; f <= c.lastFrame; ++f) Frame();
    EXPECT_EQ(Scene().m_Shots.size(), 1u);
    Frame();
    EXPECT_TRUE(Scene().m_Shots.empty());
  }

  // A repeat aims with its own speed, 30 + 10 tenths: 4 (83, 40) / r - (2, 0) =
  // (1.6034, 1.7366), trunc(180 + 47.28) = 227 at 2.3636.
  shottest::SetStageTiming(1, 60);
  ClearShots();
  Scene().m_ScrollX.m_dSpeed = 2;
  Scene().m_ScrollY.m_dSpeed = 0;
  Scene().m_ScrollX.m_bAtLimit = Scene().m_ScrollY.m_bAtLimit = 0;
  hero.m_bScrollSync = 1;
  cEdShot twice = Payload4(false);
  twice.m_nExtraShots = 1;
  twice.m_nSpeedStep = 10;
  Fire(twice);
  const std::vector<cShot*> shots = Shots();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_NEAR(shots[0]->m_dVx, -1.4798196321339445 * Cos(241), 1e-9);
  EXPECT_NEAR(shots[0]->m_dVy, -1.4798196321339445 * Sin(241), 1e-9);
  EXPECT_NEAR(shots[1]->m_dVx, -2.363575298468838 * Cos(227), 1e-9);
  EXPECT_NEAR(shots[1]->m_dVy, -2.363575298468838 * Sin(227), 1e-9);
}

// The placement offset of repeat i, offset + i x step, is negated in x for a shooter
// facing right when the payload mirrors x (as a new payload does), and in y only when
// it mirrors y; a shooter facing left keeps them as they are. A burst of one is centred
// on the user, at (408, 408) before the offsets (5 and then 7 in x, 3 and then 7 in y).
TEST_F(ShotTest, TheOffsetsFlipForAShooterFacingRightWhereThePayloadMirrorsThem) {
  struct Case {
    const char* name;
    int facing;
    bool bMirrorX, bMirrorY;
    int x0, y0, x1, y1;
  };
  const Case cases[] = {
      {"facing left, mirrored", 0, true, true, 413, 411, 415, 415},
      {"facing left, not mirrored", 0, false, false, 413, 411, 415, 415},
      {"facing right, mirrored in x", 1, true, false, 403, 411, 401, 415},
      {"facing right, not mirrored", 1, false, false, 413, 411, 415, 415},
      {"facing right, mirrored in y", 1, false, true, 413, 405, 415, 401},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearShots();
    user_.m_nFacing = c.facing;
    Fire(Payload([&](cEdShot& s) {
      s.m_nFormation = FORM_BURST;
      s.m_nExtraShots = 1;
      s.m_nSetting12 = 5;
      s.m_nSetting13 = 2;
      s.m_nSetting14 = 3;
      s.m_nSetting15 = 4;
      s.m_nSetting16 = c.bMirrorX;
      s.m_nSetting17 = c.bMirrorY;
    }));
    const std::vector<cShot*> shots = Shots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0]->m_dX, c.x0);
    EXPECT_EQ(shots[0]->m_dY, c.y0);
    EXPECT_EQ(shots[1]->m_dX, c.x1);
    EXPECT_EQ(shots[1]->m_dY, c.y1);
  }
}

// A summoned character joins the side its payload names (the definition's, the user's,
// or the payload's number) and faces as the user, or away when the payload says so.
// The common palette's entry is the definition when the payload names that palette; a
// definition of the player summons nothing.
TEST_F(ShotTest, ASummonedCharacterTakesTheSideAndFacingThePayloadNames) {
  command_.m_nType = CMD_SUMMON_CHARA;
  cEdChara def;
  def.m_nOperator = 1;
  def.m_nPassNumber = 5;
  g_Stage.m_Palette.m_Charas.assign(1, def);
  def.m_nPassNumber = 4;
  g_CommonPalette.m_Charas.assign(1, def);
  struct Case {
    const char* name;
    int palette, sideMode;
    bool bOpposite;
    int userFacing;
    int side, facing;
  };
  const Case cases[] = {
      {"the definition's side", PALETTE_STAGE, SUMMON_SIDE_OF_DEFINITION, false, 0, 5, 0},
      {"from the common palette", PALETTE_COMMON, SUMMON_SIDE_OF_DEFINITION, false, 0, 4, 0},
      {"the user's side", PALETTE_STAGE, SUMMON_SIDE_OF_USER, false, 0, 1, 0},
      {"side by number", PALETTE_STAGE, SUMMON_SIDE_BY_NUMBER, false, 1, 6, 1},
      {"facing away from a user facing left", PALETTE_STAGE, SUMMON_SIDE_BY_NUMBER, true, 0, 6, 1},
      {"facing away from a user facing right", PALETTE_STAGE, SUMMON_SIDE_BY_NUMBER, true, 1, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Charas.clear();
    for (auto& side : Scene().m_SideActors) side.clear();
    user_.m_nFacing = c.userFacing;
    SummonChara(user_, runtime_, Payload([&](cEdShot& s) {
                  s.m_nDirection = 2;
                  s.m_nSummonPalette = static_cast<std::uint8_t>(c.palette);
                  s.m_nSummonLayer = static_cast<std::uint8_t>(c.sideMode);
                  s.m_nLayer = 6;
                  s.m_bSummonOpposite = c.bOpposite;
                }));
    ASSERT_EQ(g_Charas.size(), 1u);
    EXPECT_EQ(g_Charas.front().m_nSide, c.side);
    EXPECT_EQ(g_Charas.front().m_nFacing, c.facing);
    ASSERT_EQ(Scene().m_SideActors[c.side].size(), 1u);
    EXPECT_EQ(Scene().m_SideActors[c.side].front(), &g_Charas.front());
  }
  g_Charas.clear();
  g_Stage.m_Palette.m_Charas.front().m_nOperator = 0;
  SummonChara(user_, runtime_, Payload([](cEdShot& s) { s.m_nSummonPalette = PALETTE_STAGE; }));
  EXPECT_TRUE(g_Charas.empty());
}

// An item summon puts the palette's item where a formation of the item's size places its
// element: a row right of the user of 32 x 32 (scale 1) has its cell at x = 320 + 111 +
// 1 = 432, y = 320 + 80 + 16 - 16 = 400, and the item's own offset is added; of 64 x 64
// (scale 2) at y = 320 + 80 + 16 - 32 = 384. An index outside the palette puts nothing.
TEST_F(ShotTest, AnItemSummonPutsThePaletteItemAtTheFormationsPlace) {
  command_.m_nType = CMD_SUMMON_ITEM;
  cEdItem item;
  item.m_nImage = 3;
  g_CommonPalette.m_Items.assign(1, item);
  item.m_nImage = 4;
  item.m_nOffsetX = 2;
  g_Stage.m_Palette.m_Items.assign(1, item);
  item.m_nImage = 5;
  item.m_nOffsetX = 0;
  item.m_nScale = 2;
  g_Stage.m_Palette.m_Items.push_back(item);
  struct Case {
    const char* name;
    int palette, index;
    bool bPut;
    int image;
    double cellX, cellY;
  };
  const Case cases[] = {
      {"common palette", PALETTE_COMMON, 0, true, 3, 432, 400},
      {"stage palette, offset 2", PALETTE_STAGE, 0, true, 4, 434, 400},
      {"stage palette, scale 2", PALETTE_STAGE, 1, true, 5, 432, 384},
      {"beyond the palette", PALETTE_STAGE, 2, false, 0, 0, 0},
      {"a negative index", PALETTE_STAGE, -1, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Items.clear();
    const std::int32_t serial = Scene().m_nNextItemId;
    SummonItem(user_, runtime_, Payload([&](cEdShot& s) {
                 s.m_nDirection = 3;
                 s.m_nSummonPalette = static_cast<std::uint8_t>(c.palette);
                 s.m_nSummon = static_cast<std::int16_t>(c.index);
               }));
    ASSERT_EQ(g_Items.size(), c.bPut ? 1u : 0u);
    EXPECT_EQ(Scene().m_nNextItemId, serial + (c.bPut ? 1 : 0));
    if (!c.bPut) continue;
    const cItem& put = g_Items.front();
    EXPECT_EQ(put.m_Def.m_nImage, c.image);
    EXPECT_EQ(put.m_dX - put.m_nHitOffX, c.cellX);
    EXPECT_EQ(put.m_dY - put.m_nHitOffY, c.cellY);
  }
}

}  // namespace
