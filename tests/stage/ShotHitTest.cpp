// Shots that hit: power against HP and defence, invincibility between hits, shots used
// up or piercing, clashes of attacks of different sides, items handed over by a hit and
// hits limited to the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gamedata/Database.h"
#include "records/PlayRecord.h"
#include "stage/ShotFixture.h"
#include "test_support/SoundRequests.h"

namespace {

using shottest::ShotTest;
using stagetest::cTestActor;

TEST_F(ShotTest, ThreeHitsOfPowerTwoKillAWalkerOfThreeHpAndDefenceOne) {
  cChara& enemy = g_Charas.emplace_back();
  Place(enemy, 600, 400);
  enemy.m_nSide = 2;
  enemy.m_bExists = 1;
  enemy.m_Def.m_nMaxHP = 3;
  enemy.m_nHp = 3;
  enemy.m_Def.m_nDefence = 1;
  enemy.m_Def.m_nScore = 250;
  enemy.m_BoxB.m_nW = enemy.m_BoxB.m_nH = 32;
  enemy.m_BoxB.UpdateX(enemy.m_dX);
  enemy.m_BoxB.UpdateY(enemy.m_dY);
  g_Stage.m_HitTimes[3] = 0;  // no invincibility between the hits
  Scene().m_SideActors[2].push_back(&enemy);
  // A friend of the shots' side overlaps too and is never touched.
  cTestActor& friendly = user_;
  Place(user_, 600, 400);
  user_.m_nSide = 1;
  user_.m_bExists = 1;
  user_.m_BoxB.m_nW = user_.m_BoxB.m_nH = 32;
  user_.m_BoxB.UpdateX(user_.m_dX);
  user_.m_BoxB.UpdateY(user_.m_dY);
  user_.m_Def.m_nMaxHP = 3;
  user_.m_nHp = 3;
  Scene().m_SideActors[1].push_back(&user_);
  g_PlayRecord.m_nStageScore = 0;
  const cEdShot p = Payload([](cEdShot& s) { s.m_nPower = 2; });
  for (int hit = 1; hit <= 3; ++hit) {
    SCOPED_TRACE(hit);
    Add(user_, p, 608, 408);
    EXPECT_EQ(Scene().HitShotsOnActors(), 0);
    EXPECT_EQ(enemy.m_nHp, 3 - hit);
    EXPECT_TRUE(Scene().m_Shots.empty());  // a shot that does not pierce is used up
  }
  EXPECT_EQ(enemy.m_bDead, 1);
  EXPECT_EQ(g_PlayRecord.m_nStageScore, 250);
  EXPECT_EQ(friendly.m_nHp, 3);
}

// A hit that leaves the character alive starts its invincibility (3 frames here, counted
// in steps: 3 at one sub-step a frame, 30 at ten, whatever the frame rate): a second shot
// touching it meanwhile does no damage and, not piercing, stays on it until the time has
// run out.
TEST_F(ShotTest, ASecondShotWaitsOutTheInvincibilityOfTheFirstHit) {
  const struct { int level, rate, steps; } settings[] = {{1, 60, 3}, {10, 60, 30}, {1, 30, 3}};
  for (const auto& t : settings) {
    SCOPED_TRACE(testing::Message() << "level " << t.level << ", " << t.rate << " frames a second");
    shottest::SetStageTiming(t.level, t.rate);
    ClearShots();
    for (auto& side : Scene().m_SideActors) side.clear();
    g_Charas.clear();
    cChara& enemy = g_Charas.emplace_back();
    Place(enemy, 600, 400);
    enemy.m_nSide = 2;
    enemy.m_bExists = 1;
    enemy.m_Def.m_nMaxHP = 5;
    enemy.m_nHp = 5;
    enemy.m_BoxB.m_nW = enemy.m_BoxB.m_nH = 32;
    enemy.m_BoxB.UpdateX(enemy.m_dX);
    enemy.m_BoxB.UpdateY(enemy.m_dY);
    g_Stage.m_HitTimes[1] = 0;
    g_Stage.m_HitTimes[3] = 3;
    Scene().m_SideActors[2].push_back(&enemy);
    const cEdShot p = Payload([](cEdShot& s) { s.m_nPower = 2; });
    Add(user_, p, 608, 408);
    EXPECT_EQ(Scene().HitShotsOnActors(), 0);
    EXPECT_EQ(enemy.m_nHp, 3);
    EXPECT_TRUE(Scene().m_Shots.empty());
    Add(user_, p, 608, 408);
    for (int step = 0; step < t.steps; ++step) {
      SCOPED_TRACE(step);
      EXPECT_EQ(Scene().HitShotsOnActors(), 0);
      EXPECT_EQ(enemy.m_nHp, 3);
      EXPECT_EQ(Scene().m_Shots.size(), 1u);
      enemy.TickInvincibility();
    }
    EXPECT_EQ(Scene().HitShotsOnActors(), 0);
    EXPECT_EQ(enemy.m_nHp, 1);
    EXPECT_TRUE(Scene().m_Shots.empty());
  }
}

// What one attack does to one enemy (10 HP, no invincibility after a hit) in two hit
// passes, by the attack's kind and the enemy's invincibility status.
TEST_F(ShotTest, AHitUsesUpAPlainShotWhileASwordOrAPiercingShotHitsEachActorOnce) {
  struct Case {
    const char* name;
    int bIsShot, nPierce, nInvincible;
    int wantHp;          // after both passes
    int wantShotHits;    // trigger 7 on the enemy over both passes
    bool bShotStays;     // the attack is still there after both passes
    int wantHurtSounds;  // system sound 7 over both passes
  };
  const Case cases[] = {
      {"plain shot", 1, 0, 0, 8, 1, false, 1},  // hits, and is used up at once
      // On the hit list after the first hit: never hit again, not even touched.
      {"piercing shot", 1, 1, 0, 8, 1, true, 1},
      {"sword", 0, 0, 0, 8, 1, true, 1},
      // Status 2: attacks pass through without touching; status 1: touched, no HP lost.
      {"status 2", 1, 0, 2, 10, 0, true, 0},
      {"status 1", 1, 0, 1, 10, 1, false, 1},
  };
  g_Stage.m_HitTimes[3] = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene().m_Shots.clear();
    Scene().m_SideShots.assign(SIDE_COUNT, cVectorList<cShot*>());
    Scene().m_SideActors.assign(SIDE_COUNT, cVectorList<cActor*>());
    g_Charas.clear();
    triggers_.clear();
    cChara& enemy = g_Charas.emplace_back();
    Place(enemy, 600, 400);
    enemy.m_nKind = 1;
    enemy.m_nSide = 2;
    enemy.m_bExists = 1;
    enemy.m_Def.m_nMaxHP = enemy.m_nHp = 10;
    enemy.m_Def.m_nInvincible = static_cast<std::uint8_t>(c.nInvincible);
    enemy.m_BoxB.m_nW = enemy.m_BoxB.m_nH = 32;
    enemy.m_BoxB.UpdateX(enemy.m_dX);
    enemy.m_BoxB.UpdateY(enemy.m_dY);
    Scene().m_SideActors[2].push_back(&enemy);
    const cEdShot p = Payload([&](cEdShot& s) {
      s.m_nPower = 2;
      s.m_nSetting42 = static_cast<std::uint8_t>(c.nPierce);
    });
    cShot& shot = Add(user_, p, 608, 408);
    shot.m_bIsShot = c.bIsShot;
    test_support::SoundRequests sounds;
    EXPECT_EQ(Scene().HitShotsOnActors(), 0);
    EXPECT_EQ(Scene().HitShotsOnActors(), 0);
    EXPECT_EQ(enemy.m_nHp, c.wantHp);
    const std::vector<int> triggers = TriggersOf(enemy);
    EXPECT_EQ(std::count(triggers.begin(), triggers.end(), 7), c.wantShotHits);
    EXPECT_EQ(Scene().m_Shots.size(), c.bShotStays ? 1u : 0u);
    EXPECT_EQ(std::count(sounds.All().begin(), sounds.All().end(), syssound::Hurt), c.wantHurtSounds);
    EXPECT_EQ(std::count(sounds.All().begin(), sounds.All().end(), syssound::CharaDies), 0);
  }

  // A hit that empties a character's HP is its death, with the character's death sound.
  Scene().m_Shots.clear();
  Scene().m_SideShots.assign(SIDE_COUNT, cVectorList<cShot*>());
  cChara& enemy = g_Charas.front();
  enemy.m_Def.m_nInvincible = 0;
  enemy.m_nHp = 2;
  Add(user_, Payload([](cEdShot& s) { s.m_nPower = 2; }), 608, 408);
  test_support::SoundRequests sounds;
  EXPECT_EQ(Scene().HitShotsOnActors(), 0);
  EXPECT_EQ(enemy.m_bDead, 1);
  EXPECT_EQ(sounds.All(), (std::vector<int>{syssound::CharaDies}));
}

TEST_F(ShotTest, AttacksOfDifferentSidesClashByStrength) {
  struct Case {
    int clashQ, strengthQ, clashS, strengthS;
    std::size_t leftQ, leftS;
  };
  const Case cases[] = {
      // clang-format off
      {1, 3, 1, 3, 0, 0},  // equal: both go
      {1, 3, 1, 5, 0, 1},  // only the weaker goes
      {1, 5, 1, 3, 1, 0},
      {1, 3, 0, 9, 0, 1},  // only the clashing one goes
      {0, 9, 1, 3, 1, 0},
      {0, 0, 0, 0, 1, 1},  // neither clashes
      // clang-format on
  };
  cTestActor other;
  Place(other, 700, 400);
  other.m_nSide = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.strengthQ << " vs " << c.strengthS);
    ClearShots();
    Add(user_, Payload([&](cEdShot& s) {
          s.m_bHitsShots = static_cast<std::uint8_t>(c.clashQ);
          s.m_nShotStrength = static_cast<std::uint8_t>(c.strengthQ);
        }),
        500, 400);
    Add(other, Payload([&](cEdShot& s) {
          s.m_bHitsShots = static_cast<std::uint8_t>(c.clashS);
          s.m_nShotStrength = static_cast<std::uint8_t>(c.strengthS);
        }),
        510, 410);
    Scene().ClashShots();
    EXPECT_EQ(Scene().m_SideShots[1].size(), c.leftQ);
    EXPECT_EQ(Scene().m_SideShots[4].size(), c.leftS);
    EXPECT_EQ(Scene().m_Shots.size(), c.leftQ + c.leftS);
  }
}

// The shot hits of the next tests: a shot of power 1 at (608, 408) on enemies of 5 HP
// standing at (600, 400) with a 32 x 32 shot box, without invincibility after a hit.
class ShotHitTest : public ShotTest {
 protected:
  void SetUp() override {
    ShotTest::SetUp();
    g_Stage.m_HitTimes[1] = g_Stage.m_HitTimes[3] = 0;
    Scene().m_SideActors.assign(SIDE_COUNT, cVectorList<cActor*>());
    g_Players[0].m_Def.m_nMaxHP = g_Players[0].m_nHp = 3;  // alive: an item given is not its death
  }
  static cActor& Enlist(cActor& a, int nSide) {
    Place(a, 600, 400, 32, 32, a.m_nKind);
    a.m_nSide = nSide;
    a.m_bExists = 1;
    a.m_bOnScreen = 1;
    a.m_Def.m_nMaxHP = a.m_nHp = 5;
    a.m_BoxB.m_nW = a.m_BoxB.m_nH = 32;
    a.m_BoxB.UpdateX(a.m_dX);
    a.m_BoxB.UpdateY(a.m_dY);
    TheStage().m_SideActors[nSide].push_back(&a);
    return a;
  }
  cChara& AddEnemy(int nSide = 2) {
    cChara& c = g_Charas.emplace_back();
    c.m_nKind = stagetest::CHARA;
    return static_cast<cChara&>(Enlist(c, nSide));
  }
  cShot& AddShot(const cEdShot& p) { return Add(user_, p, 608, 408); }
};

// A shot that hits hands its item to the hero as if the hero took it: the item's icon
// over the hero, its commands run. It comes with every hit, the killing one too, and an
// item alone makes a shot of no power hurt (no HP lost). A command that ends the stage
// ends the pass with that outcome, before the next enemy is hit.
TEST_F(ShotHitTest, AHitHandsTheShotsItemToTheHero) {
  cEdItem item;
  item.m_nImage = 4;
  item.m_bShowOnTake = 1;
  g_Stage.m_Palette.m_Items.assign(1, item);
  item.m_nImage = 6;
  g_CommonPalette.m_Items.assign(1, item);
  item.m_nImage = 7;
  item.m_bShowOnTake = 0;
  item.m_Commands.push_back(stagetest::StageClearCommand());
  g_Stage.m_Palette.m_Items.push_back(item);
  struct Case {
    const char* name;
    int power, source, index;
    int result, hp, hurtSounds;
    int icon;  // the icon shown over the hero, 0 none
  };
  const Case cases[] = {
      {"stage palette", 1, ITEM_SOURCE_STAGE, 0, 0, 4, 1, 4},
      {"common palette", 1, ITEM_SOURCE_COMMON, 0, 0, 4, 1, 6},
      {"no power, an item", 0, ITEM_SOURCE_STAGE, 0, 0, 5, 1, 4},
      {"a killing hit", 5, ITEM_SOURCE_STAGE, 0, 0, 0, 0, 4},
      {"an index beyond the palette", 1, ITEM_SOURCE_STAGE, 2, 0, 4, 1, 0},
      {"an item that ends the stage", 1, ITEM_SOURCE_STAGE, 1, 1, 4, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearShots();
    for (auto& side : Scene().m_SideActors) side.clear();
    Scene().m_Popups.clear();
    g_Charas.clear();
    cChara& first = AddEnemy();
    cChara& second = AddEnemy();
    AddShot(Payload([&](cEdShot& s) {
      s.m_nPower = c.power;
      s.m_nItemSource = static_cast<std::uint8_t>(c.source);
      s.m_nItem = static_cast<std::int16_t>(c.index);
    }));
    test_support::SoundRequests sounds;
    EXPECT_EQ(Scene().HitShotsOnActors(), c.result);
    EXPECT_EQ(first.m_nHp, c.hp);
    // Both enemies are hit unless the first hit ended the pass.
    EXPECT_EQ(second.m_nHp, c.result ? 5 : c.hp);
    const int hits = c.result ? 1 : 2;
    EXPECT_EQ(std::count(sounds.All().begin(), sounds.All().end(), syssound::Hurt), c.hurtSounds * hits);
    ASSERT_EQ(Scene().m_Popups.size(), c.icon ? 2u : 0u);
    if (c.icon) { EXPECT_EQ(Scene().m_Popups.front().m_nGraphicIndex, c.icon); }
  }
}

// With on-screen hits only a shot on the screen hits, and only actors on the screen:
// the others are not even touched (no shot-hit trigger) and the shot flies on.
TEST_F(ShotHitTest, WithOnScreenHitsOnlyAShotAndAnActorOnTheScreenMeet) {
  struct Case {
    bool bOnScreenHits, bShotOn, bActorOn;
    bool bHit;
  };
  const Case cases[] = {
      {false, false, false, true},
      {true, true, true, true},
      {true, false, true, false},
      {true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bOnScreenHits << c.bShotOn << c.bActorOn);
    ClearShots();
    for (auto& side : Scene().m_SideActors) side.clear();
    g_Charas.clear();
    triggers_.clear();
    g_Stage.m_bOnScreenHits = c.bOnScreenHits;
    cChara& enemy = AddEnemy();
    enemy.m_bOnScreen = c.bActorOn;
    AddShot(Payload([](cEdShot& s) { s.m_nPower = 1; })).m_bOnScreen = c.bShotOn;
    EXPECT_EQ(Scene().HitShotsOnActors(), 0);
    EXPECT_EQ(enemy.m_nHp, c.bHit ? 4 : 5);
    const std::vector<int> hit = {TRIGGER_SHOT_HIT, TRIGGER_DAMAGE};
    EXPECT_EQ(TriggersOf(enemy), c.bHit ? hit : std::vector<int>{});
    EXPECT_EQ(Scene().m_Shots.size(), c.bHit ? 0u : 1u);
  }
}

// A shot that empties the hero's HP ends the pass at once with the hero's death for the
// play frame to carry out: no character's death sound, and an enemy of a later side's
// list that the shots overlap is not hit.
TEST_F(ShotHitTest, AShotThatEmptiesTheHerosHpEndsThePassWithTheHerosDeath) {
  cPlayer& hero = g_Players[0];
  hero.m_nKind = stagetest::HERO;
  Enlist(hero, 0).m_nHp = 2;
  cChara& enemy = AddEnemy();
  AddShot(Payload([](cEdShot& s) { s.m_nPower = 2; }));
  AddShot(Payload([](cEdShot& s) { s.m_nPower = 2; }));
  test_support::SoundRequests sounds;
  EXPECT_EQ(Scene().HitShotsOnActors(), OUTCOME_PLAYER_DIES);
  EXPECT_EQ(hero.m_nHp, 0);
  EXPECT_EQ(enemy.m_nHp, 5);
  EXPECT_EQ(std::count(sounds.All().begin(), sounds.All().end(), syssound::CharaDies), 0);
}

// A shot of power 2 overlapping two enemies of side 2 and one of side 3, all of 5 HP
// without invincibility between hits. One that does not pierce hurts both of side 2 in
// the same pass and is then gone, never reaching side 3; a piercing one hurts all three
// and flies on, and never hurts them again. Shot hits tested once a frame of two
// sub-steps: only the sub-step the schedule names hits.
TEST_F(ShotHitTest, APiercingShotHitsEveryActorOnceAndAPlainOneTheFirstSideItMeets) {
  for (bool bPierce : {false, true}) {
    SCOPED_TRACE(bPierce ? "piercing" : "plain");
    ClearShots();
    for (auto& side : Scene().m_SideActors) side.clear();
    g_Charas.clear();
    cChara& a = AddEnemy(2);
    cChara& b = AddEnemy(2);
    cChara& c = AddEnemy(3);
    g_Stage.m_nHitPasses = 1;
    Scene().m_HitSchedule.clear();
    Scene().m_HitSchedule.push_back(0);
    Scene().m_HitSchedule.push_back(1);
    AddShot(Payload([&](cEdShot& s) {
      s.m_nPower = 2;
      s.m_nSetting42 = bPierce;
    }));
    Scene().m_nSubStep = 1;  // not a hitting sub-step
    EXPECT_EQ(Scene().HitShotsOnActors(), 0);
    EXPECT_EQ(a.m_nHp, 5);
    for (int pass = 1; pass <= 2; ++pass) {
      SCOPED_TRACE(pass);
      Scene().m_nSubStep = 2;
      EXPECT_EQ(Scene().HitShotsOnActors(), 0);
      EXPECT_EQ(a.m_nHp, 3);
      EXPECT_EQ(b.m_nHp, 3);
      EXPECT_EQ(c.m_nHp, bPierce ? 3 : 5);
      EXPECT_EQ(Scene().m_Shots.size(), bPierce ? 1u : 0u);
      EXPECT_EQ(Scene().m_SideShots[1].size(), bPierce ? 1u : 0u);
    }
  }
}

}  // namespace
