#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gamedata/KeyCondition.h"
#include "stage/ActorPhysics.h"
#include "stage/Chara.h"
#include "stage/FlowRuntime.h"
#include "stage/StageFixture.h"
#include "test_support/SoundRequests.h"
#include "ui/Pad.h"

namespace {

using stagetest::StageFixture;

constexpr int BUTTON1_CHANNEL = 11;

class ActorUpdateTest : public StageFixture {
 protected:
  void SetUp() override {
    StageFixture::SetUp();
    g_Stage.SetHitLevel(3);
    MakeMap();
    cPlayer& hero = g_Players[0];
    Place(hero, 480, 480, 16, 24, 0);
    hero.m_pPad = &pad_;
    hero.m_Def.m_nMaxHP = hero.m_nHp = 3;
    hero.m_bAirborne = 0;
    hero.m_bJumpReady = 1;
    key_.m_KeyStates.assign(KEY_CHANNEL_COUNT, 0);
    key_.m_KeyStates[BUTTON1_CHANNEL] = 1;
    flow_.m_KeyConditions.push_back(&key_);
    Scene().m_pCurFlow = &flow_;
    command_.m_nType = 10;
    command_.m_Params = {1, 0, 6, 0, 0};
    command_.m_nSound = 3;  // table entry 19
    runtime_.m_pCommand = &command_;
    runtime_.m_dSpeed = -4.0;
    runtime_.m_nTotal = 60;
  }
  // One sub-step of the jump command with button 1 held or not.
  void Step(bool bHeld) {
    cPlayer& hero = g_Players[0];
    pad_.m_wButtons = bHeld ? 1 : 0;
    pad_.RecordCommandHistory();
    hero.m_bJumpHandled = 0;
    hero.Jump(runtime_);
  }

  cPad pad_;
  cEdKeyCondition key_;
  cFlowRuntime flow_;
  cEdCommand command_;
  cCommandRuntime runtime_;
  test_support::SoundRequests sounds_;
};

TEST_F(ActorUpdateTest, AFreshPressJumpsOnceWithItsSoundAndAShortPressCutsTheRise) {
  cPlayer& hero = g_Players[0];
  Step(true);
  EXPECT_EQ(hero.m_dVelY, -4.0);
  EXPECT_EQ(hero.m_bJumping, 1);
  EXPECT_EQ(sounds_.All(), std::vector<int>{19});
  // A second jump command in the same sub-step does nothing.
  hero.m_dVelY = -3.0;
  hero.Jump(runtime_);
  EXPECT_EQ(hero.m_dVelY, -3.0);
  // In the air; let go before the apex: the rise is cut to 0.3 of its speed.
  hero.m_bAirborne = 1;
  Step(false);
  EXPECT_DOUBLE_EQ(hero.m_dVelY, -3.0 * 0.3);
  EXPECT_EQ(hero.m_bJumpRising, 1);
  EXPECT_EQ(sounds_.All(), std::vector<int>{19});
}

// In the speed mode the height follows the hero's running speed |push x|: the full height
// (6 half blocks) from the fast speed on, the low one (2) up to the slow speed, between
// them trunc((6 - 2) x speed / fast + 2), so that just above the slow speed it is already 3.
// Speeds are given in tenths of a pixel a frame: at level 3, 30 and 9 are 1.0 and 0.3
// pixels a sub-step, at level 10 0.3 and 0.09, whatever the frame rate. The take-off
// speed for h pixels is (-g - sqrt(g (g + 8 h))) / 2 with g = 0.4 / m^2 (m sub-steps a
// frame), times 0.99 - 0.4 x 0.025 = 0.98 for the hero.
TEST_F(ActorUpdateTest, InTheSpeedModeTheJumpsHeightFollowsTheRunningSpeed) {
  command_.m_Params = {2, 30, 6, 9, 2};
  struct Case {
    double pushX;
    int nHeight;  // half blocks
    double speed;
    int nHitLevel = 3, nRate = 60;
  };
  const Case cases[] = {
      {1.0, 6, -2.884623845057378},
      {-1.5, 6, -2.884623845057378},
      {0.8, 5, -2.635201850276547},
      {0.5, 4, -2.359315619288333},
      {-0.45, 3, -2.046174215798652},
      {0.31, 3, -2.046174215798652},
      {0.3, 2, -1.6747383689744895},
      {0.0, 2, -1.6747383689744895},
      // Ten sub-steps at 30 frames a second: g = 0.004.
      {0.3, 6, -0.8607912066989648, 10, 30},
      {0.15, 4, -0.7031936569218565, 10, 30},  // trunc(4 x 0.5 + 2)
      {-0.1, 3, -0.6092469516134856, 10, 30},  // trunc(4 x 0.33 + 2)
      {0.09, 2, -0.4978090108894037, 10, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.nHitLevel << ", rate " << c.nRate << ", push " << c.pushX << ", "
                                    << c.nHeight << " half blocks");
    SetRates(c.nHitLevel, c.nRate);
    cPlayer& hero = g_Players[0];
    hero.m_dPushX = c.pushX;
    hero.m_dVelY = 0;
    hero.m_nJumpHold = 0;
    hero.m_bJumpRising = hero.m_bJumping = 0;
    hero.m_bJumpReady = 1;
    runtime_.m_bStarted = 0;
    runtime_.m_dSpeed = -4.0;
    Step(true);
    EXPECT_NEAR(runtime_.m_dSpeed, c.speed, 1e-12);
    EXPECT_NEAR(hero.m_dVelY, c.speed, 1e-12);
  }
}

TEST_F(ActorUpdateTest, AKeyHeldLongerThanAFrameStartsNoJump) {
  cPlayer& hero = g_Players[0];
  hero.m_bAirborne = 1;
  for (int i = 0; i < g_SubSteps; ++i) Step(true);  // held through a frame in the air
  hero.m_bAirborne = 0;                             // and landing with it held
  hero.m_bJumpRising = 0;
  hero.m_dVelY = 0;
  Step(true);
  EXPECT_EQ(hero.m_dVelY, 0.0);
  EXPECT_TRUE(sounds_.All().empty());
  // A flow without key conditions never holds the key in mode 1.
  flow_.m_KeyConditions.clear();
  hero.m_nJumpHold = 0;
  Step(true);
  EXPECT_EQ(hero.m_dVelY, 0.0);
}

TEST_F(ActorUpdateTest, FromABlockCharacterTheJumpWaitsForTheFramesLastSubStepAndIsFaster) {
  struct Case {
    int nHitLevel, nRate, nLastSubStep;
  };
  for (const Case& c : {Case{3, 60, 3}, Case{10, 30, 10}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.nHitLevel << ", rate " << c.nRate);
    SetRates(c.nHitLevel, c.nRate);
    cPlayer& hero = g_Players[0];
    hero.m_bOnBlockChara = 1;
    hero.m_bJumping = hero.m_bJumpRising = 0;
    hero.m_nJumpHold = 0;
    hero.m_bJumpReady = 1;
    hero.m_dVelY = 0;
    runtime_.m_bStarted = 0;
    runtime_.m_dSpeed = -4.0;
    pad_.m_wButtons = 0;
    pad_.RecordCommandHistory();
    sounds_.Clear();
    // The key goes down in this frame: its history is taken once, before the sub-steps.
    pad_.m_wButtons = 1;
    pad_.RecordCommandHistory();
    for (int i = 1; i <= c.nLastSubStep; ++i) {
      Scene().m_nSubStep = i;
      hero.m_bJumpHandled = 0;
      hero.Jump(runtime_);
      if (i < c.nLastSubStep) { EXPECT_EQ(hero.m_dVelY, 0.0) << i; }
    }
    EXPECT_EQ(hero.m_dVelY, static_cast<double>(static_cast<float>(-4.0 * 1.02)));
    EXPECT_EQ(hero.m_bOnBlockChara, 0);
    EXPECT_EQ(sounds_.All(), std::vector<int>{19});
  }
}

TEST_F(ActorUpdateTest, UpdateCarriesWithTheScrollBrakesCountsGraceAndResetsAnUnusedJump) {
  struct Case {
    int carryRule, scrollSync, flying;
    double stepX, velY;  // after Update, with the view moving 2 right and 3 down a sub-step
  } cases[] = {
      {0, 0, 0, 0.0, 7.0}, {0, 1, 0, 2.0, 7.0}, {0, 0, 1, 0.0, 0.0}, {0, 1, 1, 2.0, 3.0},
      {1, 0, 0, 0.0, 7.0}, {1, 1, 0, 0.0, 7.0}, {1, 0, 1, 2.0, 3.0},
  };
  Scene().m_ScrollX.m_dSpeed = 2.0;
  Scene().m_ScrollY.m_dSpeed = 3.0;
  for (const Case& c : cases) {
    cPlayer& hero = g_Players[0];
    g_System.m_bScrollMoveRule = c.carryRule;
    hero.m_bScrollSync = c.scrollSync;
    hero.m_bFlying = c.flying;
    hero.m_dStepX = 9.0;
    hero.m_dVelY = 7.0;
    hero.m_bBrakeX = hero.m_bBrakeY = 0;
    hero.m_nBlockGraceSteps = 2;
    hero.m_nJumpHold = 5;
    hero.m_bJumpReady = 0;
    hero.m_bJumpBlocked = 1;
    hero.m_dPushX = hero.m_dPushY = 0.0;
    hero.m_Anime.m_nSequence = 5;
    EXPECT_EQ(hero.Update(0), 0);
    // Nothing moved it: it stands, or hovers when flying.
    EXPECT_EQ(hero.m_Anime.m_nSequence, c.flying ? 2 : 0);
    EXPECT_EQ(hero.m_dStepX, c.stepX) << c.carryRule << c.scrollSync << c.flying;
    EXPECT_EQ(hero.m_dVelY, c.velY) << c.carryRule << c.scrollSync << c.flying;
    EXPECT_EQ(hero.m_bBrakeX + hero.m_bBrakeY, 2);
    EXPECT_EQ(hero.m_nBlockGraceSteps, 1);
    EXPECT_EQ(hero.m_nJumpHold, 0);
    EXPECT_EQ(hero.m_bJumpReady, 1);
    EXPECT_EQ(hero.m_bJumpBlocked, 0);
  }
  // A character is never carried under the carry rule; without HP its update reports death.
  cChara c;
  c.m_Def.m_nMaxHP = 1;
  c.m_nHp = 1;
  c.m_bScrollSync = 1;
  g_System.m_bScrollMoveRule = 1;
  EXPECT_EQ(c.Update(0), 0);
  EXPECT_EQ(c.m_dStepX, 0.0);
  g_System.m_bScrollMoveRule = 0;
  EXPECT_EQ(c.Update(0), 0);
  EXPECT_EQ(c.m_dStepX, 2.0);
  // Still sliding on its own speed, it keeps the animation it has.
  c.m_Anime.m_nSequence = 3;
  c.m_dPushX = 0.5;
  EXPECT_EQ(c.Update(0), 0);
  EXPECT_EQ(c.m_Anime.m_nSequence, 3);
  c.m_dPushX = 0.0;
  c.m_bFlying = 1;
  EXPECT_EQ(c.Update(0), 0);
  EXPECT_EQ(c.m_Anime.m_nSequence, 2);
  c.m_nHp = 0;
  EXPECT_EQ(c.Update(0), 1);
}

TEST_F(ActorUpdateTest, TouchedItemsActOncePerContact) {
  cPlayer& hero = g_Players[0];
  EXPECT_TRUE(hero.IsNotTouching(4));
  hero.m_TouchedItems = {4, 7, 4};
  EXPECT_FALSE(hero.IsNotTouching(4));
  hero.ForgetItem(4);
  EXPECT_TRUE(hero.IsNotTouching(4));
  EXPECT_FALSE(hero.IsNotTouching(7));
}

}  // namespace
