#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "stage/ActorPhysics.h"
#include "stage/Chara.h"
#include "stage/FlowRuntime.h"
#include "stage/Shot.h"
#include "stage/StageFixture.h"

namespace {

using stagetest::CHARA;
using stagetest::HERO;
using stagetest::Px;
using stagetest::StageFixture;

class ActorPhysicsTest : public StageFixture {
 protected:
  // One sub-step of a walking character's vertical move as the play frame runs it.
  int FallStep(cChara& c) {
    c.ClearContacts();
    c.ApplyGravity();
    const int r = c.MoveY();
    Scene().ResolveBlocksY(c);
    return r;
  }
};

TEST_F(ActorPhysicsTest, JumpSpeedsAndApexTimesFollowTheHitLevelAndGravity) {
  struct Case {
    int nLevel;
    double dGravity;
    int nKind;
    double h;
    double v;
    int nApex;
    double dCap;
  };
  const Case cases[] = {
      {1, 0.4, CHARA, 0, -0.4, 2, 6},  // a jump of nothing still leaves by one gravity step
      {1, 0.4, CHARA, 32, -5.263595560468866, 14, 6},
      {1, 0.4, HERO, 32, -5.158323649259488, 13, 6},  // x 0.98 for the hero
      {3, 0.4, CHARA, 32, -1.7089167030351933, 41, 6},
      {13, 0.9, HERO, 64, -3.5101462432546726, 38, 20},  // 11 to 19: three steps, 60 pixels a frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nLevel * 1000 + c.h);
    g_Stage.m_dGravity = c.dGravity;
    g_Stage.SetHitLevel(c.nLevel);
    cChara a;
    a.m_nKind = c.nKind;
    EXPECT_NEAR(a.JumpSpeed(c.h), c.v, 1e-12);
    EXPECT_DOUBLE_EQ(a.JumpSpeedForHeight(static_cast<std::int8_t>(c.h / 16)), a.JumpSpeed(c.h));
    EXPECT_EQ(cActor::ApexSteps(c.v), c.nApex);
    EXPECT_EQ(a.JumpFrames(static_cast<std::int8_t>(c.h / 16)), c.nApex / g_SubSteps / 6 + 1);
    EXPECT_DOUBLE_EQ(g_MaxSpeed, c.dCap);
    EXPECT_DOUBLE_EQ(g_Gravity, c.dGravity / (g_FrameScale * g_FrameScale));
  }
}

TEST_F(ActorPhysicsTest, StagesWithoutGravityGiveFiniteJumps) {
  for (double g : {0.0, -0.5}) {
    g_Stage.m_dGravity = g;
    g_Stage.SetHitLevel(2);
    cChara a;
    a.m_nKind = CHARA;
    const double v = a.JumpSpeed(32);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(cActor::ApexSteps(v), 0);
    EXPECT_EQ(a.JumpFrames(2), 1);
  }
  // Level 0 runs no sub-step: nothing divides by the count.
  g_Stage.m_dGravity = 0.4;
  g_Stage.SetHitLevel(0);
  cChara b;
  EXPECT_TRUE(std::isfinite(b.JumpSpeed(32)));
  EXPECT_GE(b.JumpFrames(2), 1);
}

// The body's bottom starts 64.7 pixels above the floor cell. Gravity 0.4 a frame squared
// is 0.4 / m^2 a sub-step squared at m sub-steps a frame, up to the cap of 6 pixels a
// sub-step. At m = 1: 15 steps reach the cap and cover 0.4 x 120 = 48 pixels, then 6 a
// step: the bottom enters the floor cell in step 18. At m = 10: 0.004 n (n + 1) / 2
// reaches 64.7 first at n = 180 (65.16; 64.44 at 179), far below the cap. The frame rate
// plays no part. It snaps back above the floor keeping the fraction of where it was:
// Px(4) + 0.3 after a fall of 66, Px(4) + 0.46 after one of 65.16.
TEST_F(ActorPhysicsTest, ACharacterFallsAtTheSpeedCapAndLandsKeepingTheFraction) {
  struct Case {
    int nHitLevel, nRate, nSteps;
    double dVelBeforeLanding, dLandedY;
  };
  const Case cases[] = {{1, 60, 18, 6.0, Px(4) + 0.3}, {10, 30, 180, 0.004 * 179, Px(4) + 0.46}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "level " << k.nHitLevel << ", rate " << k.nRate);
    SetRates(k.nHitLevel, k.nRate);
    MakeMap({{3, 5}});
    g_Charas.clear();
    triggers_.clear();
    g_Charas.emplace_back();
    cChara& c = g_Charas.back();
    Place(c, Px(3), Px(2) + 0.3, 32, 32, CHARA);
    int nSteps = 0;
    double dVel = 0;
    while (!c.m_bContactDown && nSteps < 400) {
      dVel = c.m_dVelY;
      EXPECT_EQ(FallStep(c), 0);
      ++nSteps;
    }
    EXPECT_EQ(nSteps, k.nSteps);
    EXPECT_NEAR(dVel, k.dVelBeforeLanding, 1e-9);
    EXPECT_NEAR(c.m_dY, k.dLandedY, 1e-9);
    EXPECT_EQ(c.m_dVelY, 0.0);
    EXPECT_EQ(TriggersOf(c), (std::vector<int>{9, 13, 15}));
    EXPECT_TRUE(c.IsSupported());
  }
}

TEST_F(ActorPhysicsTest, AJumpRisesUntilTheCeilingAndIsRefusedInTheAir) {
  MakeMap({{3, 5}, {3, 2}});
  g_Charas.emplace_back();
  cChara& c = g_Charas.back();
  Place(c, Px(3), Px(4), 32, 32, CHARA);
  cCommandRuntime run;
  run.m_dSpeed = c.JumpSpeedForHeight(6);  // 96 pixels: more than the 32 of head room
  c.m_bKnocked = 1;
  EXPECT_EQ(c.Jump(run), 1);  // refused: the flag that refused
  EXPECT_EQ(c.m_dVelY, 0.0);
  c.m_bKnocked = 0;
  c.m_bNoJump = 7;
  EXPECT_EQ(c.Jump(run), 7);
  c.m_bNoJump = 0;
  c.m_bOnBlockChara = 1;
  EXPECT_EQ(c.Jump(run), 1);
  EXPECT_DOUBLE_EQ(c.m_dVelY, run.m_dSpeed);
  EXPECT_EQ(c.m_bJumping + c.m_bJumpRising, 2);
  EXPECT_EQ(c.m_bOnBlockChara, 0);

  int nSteps = 0;
  while (!c.m_bContactUp && nSteps < 40) {
    FallStep(c);
    ++nSteps;
  }
  ASSERT_EQ(c.m_bContactUp, 1);
  EXPECT_NEAR(c.m_dY, Px(3) + 0.4, 1e-9);  // under the ceiling cell, the fraction kept
  EXPECT_EQ(c.m_dVelY, 0.0);
  EXPECT_EQ(c.m_bNoJump, 1);
  EXPECT_EQ(TriggersOf(c), (std::vector<int>{9, 13, 14}));
  EXPECT_EQ(c.Jump(run), 1);  // no second jump from under the ceiling
}

TEST_F(ActorPhysicsTest, WalkingIntoAWallAndBeingSqueezedBetweenTwo) {
  MakeMap({{9, 3}, {6, 6}, {8, 6}});
  g_Charas.emplace_back();
  cChara& c = g_Charas.back();
  Place(c, Px(7) + 0.5, Px(3), 32, 32, CHARA);
  c.SavePos();
  c.m_dPushX = 4;
  int nSteps = 0;
  while (!c.m_bContactRight && nSteps < 10) {
    c.ClearContacts();
    c.m_dStepX = 0;
    c.MoveX();
    Scene().ResolveBlocksX(c);
    ++nSteps;
  }
  // 4 a step: the right edge enters the wall in step 9 and is pushed back, fraction kept.
  EXPECT_EQ(nSteps, 9);
  EXPECT_DOUBLE_EQ(c.m_dX, Px(8) + 0.5);
  EXPECT_EQ(c.m_dPushX, 0.0);
  EXPECT_EQ(TriggersOf(c), (std::vector<int>{9, 10, 12}));

  // A body wider than the gap meets both walls: both contacts, the crushed state.
  Place(c, Px(7) - 2, Px(6), 36, 32, CHARA);
  c.ClearContacts();
  Scene().ResolveBlocksX(c);
  EXPECT_EQ(c.m_bContactLeft + c.m_bContactRight, 2);
  c.RestorePos();
  EXPECT_DOUBLE_EQ(c.m_dX, Px(7) + 0.5);
  EXPECT_DOUBLE_EQ(c.m_dBottom, Px(3) + 31);
  c.ClearContacts();
  EXPECT_EQ(c.m_bContactLeft + c.m_bContactRight + c.m_bContactUp + c.m_bContactDown, 0);
}

TEST_F(ActorPhysicsTest, MoveLimitCodesOfACharacter) {
  MakeMap();
  cChara c;
  // Pushed past the left edge of the map: it leaves.
  Place(c, 2, Px(3), 32, 32, CHARA);
  c.m_dPushX = -5;
  EXPECT_EQ(c.MoveX(), 4);
  EXPECT_EQ(c.m_dX, 0.0);
  // Friction brakes the push; a knock-back replaces the step.
  Place(c, Px(3), Px(3), 32, 32, CHARA);
  c.m_dBrake = 0.5;
  c.m_bBrakeX = 1;
  c.m_dPushX = 2;
  c.m_dStepX = 0;
  EXPECT_EQ(c.MoveX(), 0);
  EXPECT_DOUBLE_EQ(c.m_dX, Px(3) + 1.5);
  c.m_dKnockX = -3;
  c.m_dStepX = 0;
  c.MoveX();
  EXPECT_DOUBLE_EQ(c.m_dX, Px(3) - 1.5);
  EXPECT_DOUBLE_EQ(c.m_dPushX, 1.5);
  // Falling below the stage kills a walker; a flyer leaving the map leaves.
  const double bottom = Scene().m_ScrollY.m_nStageEnd;
  Place(c, Px(3), bottom - 33, 32, 32, CHARA);
  c.m_dVelY = 4;
  EXPECT_EQ(c.MoveY(), 7);
  Place(c, Px(3), 3, 32, 32, CHARA, 1);
  c.m_dVelY = -5;
  EXPECT_EQ(c.MoveY(), 8);
  // A walker falling off the bottom of the whole map dies as well.
  const double far = Scene().m_ScrollY.m_nFar;
  Place(c, Px(3), far - 33, 32, 32, CHARA);
  c.m_dVelY = 4;
  EXPECT_EQ(c.MoveY(), 7);
  // A flyer's vertical push is braked by the vertical brake alone: 2 - 0.5 a step.
  Place(c, Px(3), Px(3), 32, 32, CHARA, 1);
  c.m_dBrake = 0.5;
  c.m_bBrakeX = 0;
  c.m_bBrakeY = 1;
  c.m_dPushY = 2;
  c.m_dVelY = 0;
  c.m_dKnockY = c.m_dPrevKnockY = 0;
  EXPECT_EQ(c.MoveY(), 0);
  EXPECT_DOUBLE_EQ(c.m_dY, Px(3) + 1.5);
  // While a vertical knock-back runs, the push waits: only the knock-back's 1 moves it.
  c.m_dVelY = 0;
  c.m_dKnockY = 1;
  EXPECT_EQ(c.MoveY(), 0);
  EXPECT_DOUBLE_EQ(c.m_dY, Px(3) + 2.5);
  EXPECT_DOUBLE_EQ(c.m_dPushY, 1.5);
}

TEST_F(ActorPhysicsTest, GravityFrictionAndKnockBackDecay) {
  cChara c;
  struct Gate {
    int bFlying, bRiding, bCancelled;
    double dKnockY;
    double dGain;  // in steps of gravity
  };
  // Gravity 0.4 a frame squared gains 0.4 / m^2 a sub-step at m sub-steps a frame, at
  // any frame rate: 0.4 at one, 0.004 at ten.
  for (auto [nLevel, nRate, dGravity] : {std::tuple{1, 60, 0.4}, {10, 30, 0.004}}) {
    SCOPED_TRACE(testing::Message() << "level " << nLevel << ", rate " << nRate);
    SetRates(nLevel, nRate);
    for (const Gate& g : {Gate{0, 0, 0, 0, 1}, Gate{1, 0, 0, 0, 0}, Gate{0, 1, 0, 0, 0}, Gate{0, 0, 1, 0, 0},
                          Gate{0, 0, 0, -1, 0}, Gate{0, 0, 0, 1, 1}}) {
      c.m_bFlying = g.bFlying;
      c.m_bOnBlockChara = g.bRiding;
      c.m_bMoveCancelled = g.bCancelled;
      c.m_dKnockY = g.dKnockY;
      c.m_dVelY = 1;
      c.ApplyGravity();
      EXPECT_DOUBLE_EQ(c.m_dVelY, 1 + g.dGain * dGravity);
    }
  }
  c.m_dBrake = 0.3;
  for (auto [v, bOn, after] :
       {std::tuple{1.0, 1, 0.7}, {-1.0, 1, -0.7}, {0.2, 1, 0.0}, {-0.2, 1, 0.0}, {1.0, 0, 1.0}}) {
    double d = v;
    c.ApplyFriction(d, bOn);
    EXPECT_DOUBLE_EQ(d, after);
  }
  g_Stage.SetHitLevel(2);  // decay of 0.5 a step
  c.m_dKnockX = 1.2;
  c.m_dKnockY = -0.7;
  c.DecayVelocityX();
  c.DecayVelocityY();
  EXPECT_DOUBLE_EQ(c.m_dKnockX, 0.7);
  EXPECT_DOUBLE_EQ(c.m_dKnockY, -0.2);
  c.DecayVelocityX();
  c.DecayVelocityY();
  EXPECT_NEAR(c.m_dKnockX, 0.2, 1e-12);
  EXPECT_EQ(c.m_dKnockY, 0.0);  // stops at 0 instead of crossing it
  c.DecayVelocityX();
  EXPECT_EQ(c.m_dKnockX, 0.0);

  // Leaving a block character stops the fall speed it carried, unless a vertical
  // knock-back is running: that one goes on.
  for (double dKnockY : {0.0, -2.0}) {
    SCOPED_TRACE(dKnockY);
    c.m_bOnBlockChara = 1;
    c.m_bPushedByBlockChara = 0;
    c.m_dKnockY = dKnockY;
    c.m_dVelY = -1.5;
    c.StopRiding(0);
    EXPECT_EQ(c.m_bOnBlockChara, 0);
    EXPECT_EQ(c.m_bPushedByBlockChara, 0);
    EXPECT_DOUBLE_EQ(c.m_dVelY, dKnockY == 0 ? 0.0 : -1.5);
  }
}

TEST_F(ActorPhysicsTest, KnockBackDistanceAgainstResistance) {
  struct Case {
    int nImpact;
    int nResist;
    double dx, dy;
    int nHalfBlocksX;  // expected knock-back along x, signed
    int nHalfBlocksY;
  };
  const Case cases[] = {
      // clang-format off
      {30, 5, 1, 0, 20, 0},     // capped at 20 half blocks
      {3, 5, 1, 0, 0, 0},       // resisted
      {-30, 5, 1, 0, -20, 0},   // a pull, capped too
      {-3, 5, 1, 0, 0, 0},
      {10, 0, -3, 1, -7, 2},    // split 3 : 1 (7.5 and 2.5 half blocks)
      {100, 156, 1, 0, 0, 0},   // 100 - (-100) wraps negative on bytes: nothing
      // clang-format on
  };
  for (int nLevel : {1, 3}) {
    g_Stage.SetHitLevel(nLevel);
    for (const Case& k : cases) {
      SCOPED_TRACE(nLevel * 1000 + k.nImpact);
      cChara c;
      c.m_Def.m_nImpactResist = static_cast<std::uint8_t>(k.nResist);
      c.KnockBack(static_cast<std::int8_t>(k.nImpact), k.dx, k.dy);
      EXPECT_EQ(c.m_bKnocked, 1);
      // The start speed lessened by 1/m a sub-step covers 16 pixels a half block.
      double vx = c.m_dKnockX, vy = c.m_dKnockY, sx = 0, sy = 0;
      for (int i = 0; i < 2000 && (vx != 0 || vy != 0); ++i) {
        sx += vx;
        sy += vy;
        c.m_dKnockX = vx;
        c.m_dKnockY = vy;
        c.DecayVelocityX();
        c.DecayVelocityY();
        vx = c.m_dKnockX;
        vy = c.m_dKnockY;
      }
      const double wantX = k.nImpact == 10 ? -7.5 * 16 : k.nHalfBlocksX * 16.0;
      const double wantY = k.nImpact == 10 ? 2.5 * 16 : k.nHalfBlocksY * 16.0;
      EXPECT_NEAR(sx, wantX, 1.0);
      EXPECT_NEAR(sy, wantY, 1.0);
    }
  }
  // The exact start speed of 20 half blocks at one sub-step a frame.
  g_Stage.SetHitLevel(1);
  cChara c;
  c.KnockBack(20, 1, 0);
  EXPECT_DOUBLE_EQ(c.m_dKnockX, (std::sqrt(2561.0) - 1) / 2);
  // Impact 0 changes nothing at all.
  cChara d;
  d.KnockBack(0, 1, 0);
  EXPECT_EQ(d.m_bKnocked, 0);
}

TEST_F(ActorPhysicsTest, KnockBackCancelsAMovementTowardTheAttacker) {
  struct Case {
    double dPushX, dPushY, dVelY;
    double dx, dy;
    double wantPushX, wantPushY, wantVelY;
  };
  const Case cases[] = {
      {2, 0, 0, -1, 0, 0, 0, 0},    // walking right, knocked left
      {-2, 0, 0, -1, 0, -2, 0, 0},  // walking the same way: kept
      {0, 1, 3, 0, -1, 0, 0, 0},    // falling, knocked up
      {0, -1, -3, 0, -1, 0, -1, -3},
  };
  for (const Case& k : cases) {
    cChara c;
    c.m_dPushX = k.dPushX;
    c.m_dPushY = k.dPushY;
    c.m_dVelY = k.dVelY;
    c.KnockBack(5, k.dx, k.dy);
    EXPECT_EQ(c.m_dPushX, k.wantPushX);
    EXPECT_EQ(c.m_dPushY, k.wantPushY);
    EXPECT_EQ(c.m_dVelY, k.wantVelY);
  }
}

TEST_F(ActorPhysicsTest, KnockBackSourcesAndTheVerticalShare) {
  cChara a, o;
  a.m_Def.m_nImpactResist = 0;
  o.m_Def.m_nBodyImpact = 4;
  o.m_dStepX = 2;
  o.m_dVelY = 1;  // a walker not yet falling hard pushes only sideways
  a.KnockBackFromChara(o);
  EXPECT_GT(a.m_dKnockX, 0);
  EXPECT_EQ(a.m_dKnockY, 0.0);
  o.m_dVelY = 4;  // faster than 8 frames of free fall (3.2)
  a.KnockBackFromChara(o);
  EXPECT_GT(a.m_dKnockY, 0);

  cShot sword;
  sword.m_Shot.m_nImpact = 4;
  sword.m_nFacing = 0;
  cChara b;
  b.KnockBackFromShot(sword);
  EXPECT_LT(b.m_dKnockX, 0);
  EXPECT_EQ(b.m_dKnockY, 0.0);
  cShot shot = sword;
  shot.m_bIsShot = 1;
  shot.m_dStepX = 0;
  shot.m_dVelY = -3;
  cChara s;
  s.KnockBackFromShot(shot);
  EXPECT_EQ(s.m_dKnockX, 0.0);
  EXPECT_LT(s.m_dKnockY, 0);

  // The vertical share replaces the previous one; gravity stays.
  MakeMap({{3, 5}});
  cChara w;
  w.m_dVelY = 1.5;
  w.m_dPrevKnockY = 0.5;
  w.m_dKnockY = -2;
  w.ApplyKnockBackY();
  EXPECT_DOUBLE_EQ(w.m_dVelY, -1.0);
  EXPECT_DOUBLE_EQ(w.m_dPrevKnockY, -2.0);
  w.m_bFlying = 1;
  w.ApplyKnockBackY();
  EXPECT_DOUBLE_EQ(w.m_dVelY, -3.0);
  // Knocked down onto a floor: stopped at once.
  w.m_bFlying = 0;
  w.m_dKnockY = 2;
  w.m_pFootBlock = &Cell(3, 5);
  w.ApplyKnockBackY();
  EXPECT_EQ(w.m_dKnockY, 0.0);
  EXPECT_EQ(w.m_dPrevKnockY, 0.0);
  EXPECT_DOUBLE_EQ(w.m_dVelY, -3.0);
}

// A walking body pushes down only when it falls faster than after 8 frames of free fall.
// Gravity 0.4 a frame squared is 0.4 / m^2 a sub-step squared at m sub-steps a frame;
// 8 frames are 8m sub-steps, so the speed then is 8m x 0.4 / m^2 = 3.2 / m pixels a
// sub-step: 3.2 at level 1, 1.6 at level 2, 1.0667 at level 3.
TEST_F(ActorPhysicsTest, BodyKnockBackThresholdIsEightFramesOfFallAtEveryHitLevel) {
  struct Case {
    int nLevel;
    int bFlying;
    double dFall;  // the pusher's vertical speed a sub-step
    bool bDown;    // the push has a downward share
  } cases[] = {
      {1, 0, 3.0, false}, {1, 0, 3.5, true}, {2, 0, 1.0, false}, {2, 0, 2.0, true},
      {3, 0, 0.9, false}, {3, 0, 1.2, true}, {2, 1, 1.0, true},  // a flyer pushes along its motion
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.nLevel << " fall " << c.dFall << " flying " << c.bFlying);
    g_Stage.SetHitLevel(c.nLevel);
    cChara a, o;
    a.m_Def.m_nImpactResist = 0;
    o.m_Def.m_nBodyImpact = 4;
    o.m_bFlying = c.bFlying;
    o.m_dStepX = 2;
    o.m_dVelY = c.dFall;
    a.KnockBackFromChara(o);
    EXPECT_GT(a.m_dKnockX, 0);
    EXPECT_EQ(a.m_dKnockY > 0, c.bDown) << a.m_dKnockY;
  }
}

TEST_F(ActorPhysicsTest, PlacingOnACellCentresTheScaledBox) {
  cChara c;
  Place(c, 0, 0, 16, 24, CHARA);  // offsets 8 and 8 in a 32-pixel cell
  c.PlaceAtCell(4, 2);
  EXPECT_DOUBLE_EQ(c.m_dX, Px(4) + 8.5);
  EXPECT_DOUBLE_EQ(c.m_dY, Px(2) + 8);
  EXPECT_DOUBLE_EQ(c.m_dRight, Px(4) + 8.5 + 15);
  c.m_Def.m_nScale = 3;
  c.PlaceAtCellX(4);
  EXPECT_DOUBLE_EQ(c.m_dX, Px(4) + 8.5 - 2 * 8);
}

TEST_F(ActorPhysicsTest, TheViewFollowsThePlayerWithinItsLimits) {
  MakeMap();
  cPlayer& p = g_Players[0];
  Place(p, 0, Px(3), 32, 32, HERO);
  const cScrollAxis& sx = Scene().m_ScrollX;
  struct Case {
    double x;
    double wantScroll;
  };
  // Stage 40 cells: map pixels 320 to 1599, view positions 320 to 960.
  for (const Case& c : {Case{800, 496}, Case{330, 320}, Case{1500, 960}}) {
    p.m_dX = c.x;
    EXPECT_EQ(p.SyncX(), 0);
    EXPECT_DOUBLE_EQ(sx.m_dPos, c.wantScroll);
    EXPECT_DOUBLE_EQ(p.m_dRight, c.x + 31);
  }
  p.m_dX = 100;  // walking: kept on the stage
  p.SyncX();
  EXPECT_DOUBLE_EQ(p.m_dX, 320);
  // With scroll limits inside the stage (from 400), a walker may stand outside them
  // (code 1); a flyer is held inside them.
  Scene().m_ScrollX.m_nMin = 400;
  for (int bFlying : {0, 1}) {
    p.m_bFlying = bFlying;
    p.m_dX = 350;
    EXPECT_EQ(p.SyncX(), bFlying ? 0 : 1);
    EXPECT_DOUBLE_EQ(p.m_dX, bFlying ? 400 : 350);
  }
  p.m_bFlying = 0;
  Scene().m_ScrollX.m_nMin = 320;
  Scene().m_ScrollX.m_dPos = 320;
  Scene().m_ScrollX.m_bAuto = 1;  // an automatic scroll leaves the view alone
  p.m_dX = 800;
  p.SyncX();
  EXPECT_DOUBLE_EQ(sx.m_dPos, 320);
}

TEST_F(ActorPhysicsTest, PlayerMovesWithKnockBackSpeedBlocksAndFallsOut) {
  MakeMap();
  cPlayer& p = g_Players[0];
  Place(p, Px(10), Px(3), 32, 32, HERO);
  p.m_dJumpUnit = 4.0;
  p.m_dPushX = 1;
  p.m_nFootKind = 3;
  p.m_nFootSteps = 5;
  p.m_dFootFactor = 2;  // speeds up by 4 / 60 a step
  EXPECT_EQ(p.MoveX(), 0);
  EXPECT_DOUBLE_EQ(p.m_dPushX, 1 + 4.0 / 60);
  EXPECT_DOUBLE_EQ(p.m_dX, Px(10) + 1 + 4.0 / 60);
  p.m_dFootFactor = -100;  // a slowing block stops the walk but never turns it
  p.m_dStepX = 0;
  p.MoveX();
  EXPECT_EQ(p.m_dPushX, 0.0);
  p.m_dFootFactor = 2;  // walking left, sped up the same way
  p.m_dPushX = -1;
  p.m_dStepX = 0;
  p.MoveX();
  EXPECT_DOUBLE_EQ(p.m_dPushX, -1 - 4.0 / 60);
  p.m_dPushX = 0;
  p.m_dKnockX = -50;  // a knock-back replaces the step, capped
  p.m_dStepX = 0;
  const double x = p.m_dX;
  p.MoveX();
  EXPECT_DOUBLE_EQ(p.m_dX, x - 6);

  p.m_dY = Scene().m_ScrollY.m_nStageEnd - 33;
  p.m_dVelY = 4;
  EXPECT_EQ(p.MoveY(), 7);
  p.m_dY = Scene().m_ScrollY.m_nFar - 33;  // and off the whole map
  p.m_dVelY = 4;
  EXPECT_EQ(p.MoveY(), 7);

  // Flying, its vertical push waits while a vertical knock-back runs.
  Place(p, Px(10), Px(3), 32, 32, HERO, 1);
  p.m_dPushY = 2;
  p.m_dVelY = 0;
  p.m_dKnockY = 1;
  p.m_dPrevKnockY = 0;
  p.m_bBrakeY = 0;
  p.MoveY();
  EXPECT_DOUBLE_EQ(p.m_dY, Px(3) + 1);
  p.m_dKnockY = p.m_dPrevKnockY = 0;
  p.m_dVelY = 0;
  p.MoveY();
  EXPECT_DOUBLE_EQ(p.m_dY, Px(3) + 3);
}

}  // namespace
