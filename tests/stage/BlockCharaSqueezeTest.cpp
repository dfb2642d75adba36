// A walker pushed by block characters: out of a wall of the block map back into the gap
// that a side push leaves, squeezed out below two pushers that wedge it from the sides,
// and a platform that meets a wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/Timer.h"
#include "records/PlayRecord.h"
#include "stage/StageFixture.h"
#include "test_support/SoundRequests.h"

namespace {

using stagetest::CHARA;
using stagetest::HERO;

class BlockCharaSqueezeTest : public stagetest::StageFixture {
 protected:
  cPlayer& Hero() { return g_Players[0]; }
  // The hero standing at map pixel (x, 480), 32 x 32, at the start of a sub-step.
  void PlaceHero(double x) {
    Place(Hero(), x, 480, 32, 32, HERO);
    Hero().m_nSerial = 100;
    Hero().SavePos();
    Hero().ClearContacts();
  }
  // Serials count the characters from 1.
  static cChara& AddBlock(double x, double y) { return AddBlockChara(x, y, static_cast<int>(g_Charas.size()) + 1); }
};

// A side push leaves 1.5 pixels to the pusher; when it puts the hero into a wall, the hero
// steps back toward the pusher a tenth of a pixel at a time until it is out (at most 15).
// Row 480..511 is stage row 5; map column c covers 32c..32c+31.
TEST_F(BlockCharaSqueezeTest, APushIntoAWallStepsBackTowardThePusher) {
  struct Case {
    const char* name;
    int wallCell;            // stage column of the wall (map column + 10)
    double heroX, pusherX;   // the pusher overlaps the hero's edge
    double pushedX, finalX;  // after the push; after stepping out
  } cases[] = {
      // Pusher 609.05..640.05 on the left: x = 640.05 + 1.5 = 641.55, right edge 672.55 in
      // map column 21 (the wall 672..703); six steps back: 640.95, right edge 671.95.
      {"pushed right", 11, 640, 609.05, 641.55, 640.95},
      // Pusher from 671.65 on the right: x = 671.65 - 32 - 0.5 = 639.15 in map column 19
      // (the wall 608..639); nine steps on: 640.05.
      {"pushed left", 9, 640.65, 671.65, 639.15, 640.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Charas.clear();
    MakeMap({{c.wallCell, 5}});
    PlaceHero(c.heroX);
    AddBlock(c.pusherX, 480);
    EXPECT_EQ(Scene().BlockCharaPass(Hero()), 0);
    EXPECT_EQ(Hero().m_bPushedByBlockChara, 1);
    EXPECT_NEAR(Hero().m_dX, c.finalX, 1e-9) << "pushed to " << c.pushedX;
    EXPECT_FALSE(Hero().TouchesSolidBlock());
  }
}

// Two pushers meet the hero's upper half from the left and the right and nothing is above
// or below it: instead of being pushed both ways it drops out below the first of them in
// the list, top at that pusher's bottom + 1, falling with its speed, x unchanged.
TEST_F(BlockCharaSqueezeTest, AWalkerWedgedFromBothSidesDropsOutBelowTheFirstPusher) {
  MakeMap();
  PlaceHero(640);                       // 640..671 x 480..511; upper half rows 480..496
  cChara& left = AddBlock(609.5, 470);  // 609.5..640.5 x 470..501
  cChara& right = AddBlock(671, 470);   // 671..702 x 470..501
  left.m_dVelY = 0.5;
  right.m_dVelY = 0.25;
  EXPECT_EQ(Scene().BlockCharaPass(Hero()), 0);
  EXPECT_DOUBLE_EQ(Hero().m_dY, 501 + 1);
  EXPECT_DOUBLE_EQ(Hero().m_dX, 640);
  EXPECT_DOUBLE_EQ(Hero().m_dVelY, 0.5);
  EXPECT_EQ(Hero().m_bJumping, 1);
  EXPECT_EQ(Hero().m_bContactLeft, 0);
  EXPECT_EQ(Hero().m_bContactRight, 0);
}

// Pushed down by a press while two pushers wedge it from the sides, with nothing under
// it: the hero is pushed down (y = 483 + 1), then both side pushes, then it returns to
// the x it came with and drops out below the first pusher in the list that meets its
// upper half (rows 480..496), the left one: y = 501 + 1, falling with it, and marked as
// touched from above since that pusher moves down. Held from both sides, it is crushed.
TEST_F(BlockCharaSqueezeTest, PushedDownWhileWedgedFromBothSidesItDropsOutAndIsCrushed) {
  MakeMap();
  PlaceHero(640);
  cChara& left = AddBlock(609.5, 470);  // 609.5..640.5 x 470..501: left push to 642
  AddBlock(640, 452);                   // the press, 640..671 x 452..483, standing still
  AddBlock(671, 470);                   // 671..702 x 470..501: right push to 638.5
  left.m_dVelY = 0.5;
  EXPECT_EQ(Scene().BlockCharaPass(Hero()), 2);
  EXPECT_DOUBLE_EQ(Hero().m_dX, 640);
  EXPECT_DOUBLE_EQ(Hero().m_dY, 501 + 1);
  EXPECT_DOUBLE_EQ(Hero().m_dVelY, 0.5);
  EXPECT_EQ(Hero().m_bContactUp, 1);
  EXPECT_EQ(Hero().m_bContactLeft, 1);
  EXPECT_EQ(Hero().m_bContactRight, 1);
  EXPECT_EQ(Hero().m_bJumping, 1);
}

// A walker whose feet meet a platform (the lower third, rows 479..489 of its body
// 458..489) lands on it, its bottom on the platform's top 488: y = 456. Not so when the
// platform is sinking and the walker's cells touch a wall of the block map (stage cell
// (10, 5), rows 480..511): it does not land, and a rider lets go, where it stands.
TEST_F(BlockCharaSqueezeTest, APlatformSinkingIntoAWallCarriesNoOne) {
  struct Case {
    const char* name;
    bool bWall, bRiding;
    double platformVelY;
    double y;
    int riding;
    std::vector<int> platformTriggers;
  };
  const std::vector<Case> cases = {
      {"sinking into a wall, ridden", true, true, 1, 458, 0, {}},
      {"sinking into a wall", true, false, 1, 458, 0, {}},
      {"sinking, no wall", false, false, 1, 456, 1, {TRIGGER_HERO_RIDES, TRIGGER_CHARA_RIDES}},
      {"sinking, no wall, ridden", false, true, 1, 456, 1, {}},
      {"standing in a wall", true, false, 0, 456, 1, {TRIGGER_HERO_RIDES, TRIGGER_CHARA_RIDES}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Charas.clear();
    triggers_.clear();
    if (c.bWall) {
      MakeMap({{10, 5}});
    } else {
      MakeMap();
    }
    Place(Hero(), 640, 458, 32, 32, HERO);
    Hero().m_nSerial = 100;
    Hero().SavePos();
    Hero().ClearContacts();
    Hero().m_dVelY = 0.25;
    cChara& platform = AddBlock(640, 488);
    platform.m_dVelY = c.platformVelY;
    Hero().m_bOnBlockChara = c.bRiding;
    Hero().m_nCarrierSerial = c.bRiding ? platform.m_nSerial : 0;
    EXPECT_EQ(Scene().BlockCharaPass(Hero()), 0);
    EXPECT_DOUBLE_EQ(Hero().m_dY, c.y);
    EXPECT_EQ(Hero().m_bOnBlockChara, c.riding);
    EXPECT_DOUBLE_EQ(Hero().m_dVelY, c.riding ? 0.0 : 0.25);
    EXPECT_EQ(TriggersOf(platform), c.platformTriggers);
  }
}

// Landing on a rising platform marks the contact below; when the landing puts the
// walker's head into a ceiling of the block map (stage cell (10, 4), rows 448..479), it
// steps down toward the platform a tenth of a pixel at a time until it is out, at most
// 15 times. The walker (480..511) lands on a platform whose top is at 511 or 510.
TEST_F(BlockCharaSqueezeTest, LandedIntoACeilingItStepsDownTowardThePlatform) {
  struct Case {
    const char* name;
    bool bCeiling;
    double platformTop;
    double y;      // after the pass
    bool bInWall;  // still touching the ceiling
  };
  const Case cases[] = {
      // Landed at y = 479: ten steps to 480, out of row 14.
      {"one pixel in", true, 511, 480, false},
      // Landed at 478: fifteen steps reach 479.5, still in the ceiling.
      {"two pixels in", true, 510, 479.5, true},
      {"no ceiling", false, 511, 479, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Charas.clear();
    if (c.bCeiling) {
      MakeMap({{10, 4}});
    } else {
      MakeMap();
    }
    PlaceHero(640);
    AddBlock(640, c.platformTop).m_dVelY = -1;
    EXPECT_EQ(Scene().BlockCharaPass(Hero()), 0);
    EXPECT_EQ(Hero().m_bContactDown, 1);
    EXPECT_EQ(Hero().m_bOnBlockChara, 1);
    EXPECT_NEAR(Hero().m_dY, c.y, 1e-9);
    EXPECT_EQ(Hero().TouchesSolidBlock(), c.bInWall);
  }
}

// A character caught between a still press and a still floor, both block characters, is
// crushed in its turn of the frame: the press holds its head (rows 480..483) and the
// floor its feet (from row 508), so the corners of the box it entered with all lie in
// block characters. It dies with the characters' death sound; when its death clears the
// stage (its death flow ends it), it is removed at once and the frame ends there;
// otherwise it lies dead and the frame goes on, for its death to be drawn, whether the
// project lets the dead play their death animation or not (that setting decides only for
// a character that its own update or an HP check finds dead).
TEST_F(BlockCharaSqueezeTest, ACharacterCrushedByBlockCharactersDiesInItsTurn) {
  MakeMap();
  Scene().m_bNoTimeLimit = 1;
  CountFrames(0, 60);
  for (auto [nDeathAnimation, bClears] :
       {std::pair{0, true}, std::pair{0, false}, std::pair{1, true}, std::pair{1, false}}) {
    SCOPED_TRACE(testing::Message() << (bClears ? "clears the stage" : "does not clear") << ", death animations "
                                    << nDeathAnimation);
    g_System.m_bEndCheckRule = nDeathAnimation;
    Scene().m_nPhase = STAGE_PHASE_PLAY;
    Scene().m_nEndRequest = 0;
    g_Charas.clear();
    cPlayer& hero = g_Players[0];
    hero = cPlayer();
    hero.m_Def.m_nScale = 1;
    hero.m_Def.m_nMaxHP = hero.m_nHp = 3;
    Place(hero, 400, 400, 16, 24, HERO);
    auto Add = [](double x, double y, int nFlyMode) -> cChara& {
      cChara& c = g_Charas.emplace_back();
      c.m_Def.m_nScale = 1;
      c.m_Def.m_nMaxHP = c.m_nHp = 1;
      Place(c, x, y, 32, 32, CHARA, nFlyMode);
      c.m_nSerial = static_cast<int>(g_Charas.size());
      c.m_nLifeSteps = UNLIMITED_LIFE;
      c.m_bExists = c.m_bActive = 1;
      return c;
    };
    Add(640, 452, 1).m_Def.m_bBlockChara = 1;  // the press, 452..483, flying
    Add(640, 508, 1).m_Def.m_bBlockChara = 1;  // the floor, 508..539
    cChara& victim = Add(640, 480, 0);
    victim.m_Def.m_nScore = 100;
    void (*const clear)(cActor&, int) = [](cActor& a, int t) {
      if (t == TRIGGER_DEATH && a.m_nSerial == 3) TheStage().m_nEndRequest = 1;
    };
    void (*const nothing)(cActor&, int) = [](cActor&, int) {};
    flowhook::g_pfnTriggerProbeForTests = bClears ? clear : nothing;
    g_PlayRecord.m_nStageScore = 0;
    test_support::SoundRequests sounds;
    EXPECT_EQ(Scene().PlayLogic(), bClears ? 1 : 0);
    EXPECT_EQ(std::count(sounds.All().begin(), sounds.All().end(), syssound::CharaDies), 1);
    EXPECT_EQ(Scene().m_nPhase, bClears ? STAGE_PHASE_GAME_END : STAGE_PHASE_PLAY);
    ASSERT_EQ(g_Charas.size(), bClears ? 2u : 3u);
    if (!bClears) {
      EXPECT_EQ(g_Charas.back().m_bDead, 1);
      EXPECT_EQ(g_PlayRecord.m_nStageScore, 100);
    }
  }
}

}  // namespace
