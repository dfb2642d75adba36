// Block characters as moving solids: landing on one and riding it, side pushes, crushes
// and flying actors' contacts. Each case runs with few block characters and again with
// many, which are looked up by cell.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "stage/ActorPhysics.h"
#include "stage/StageFixture.h"

namespace {

using stagetest::CHARA;
using stagetest::HERO;
using stagetest::Px;

constexpr int TRIGGER_BLOCK_CHARA = 5;
constexpr int TRIGGER_ON_BLOCK_CHARA = 6;
constexpr int TRIGGER_HERO_RIDES = 16;
constexpr int TRIGGER_CHARA_RIDES = 17;

class BlockCharasTest : public stagetest::StageFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    StageFixture::SetUp();
    MakeMap();
    Place(Hero(), Px(10), Px(5), 32, 32, HERO);
    Hero().m_nSerial = 100;
    // Far-away block characters, listed first, that must change nothing.
    for (int i = 0; i < GetParam(); ++i) {
      cChara& far = AddBlock(Px(30) + (i % 8) * 32, Px(1) + (i / 8) * 32);
      far.m_nSerial = 200 + i;
    }
  }
  cPlayer& Hero() { return g_Players[0]; }
  // Serials count the characters from 1.
  static cChara& AddBlock(double x, double y) { return AddBlockChara(x, y, static_cast<int>(g_Charas.size()) + 1); }
  // The next sub-step as the play frame begins it: saved boxes and cleared contacts.
  static void NextStep(std::initializer_list<cActor*> actors) {
    for (cActor* a : actors) {
      a->SavePos();
      a->ClearContacts();
    }
    ++TheStage().m_nStepCount;
  }
  static void MoveBy(cActor& a, double dx, double dy) {
    a.m_dX += dx;
    a.m_dY += dy;
    a.m_dStepX = dx;
    a.m_dVelY = dy;
    a.ClampX(2);
    a.ClampY(2);
  }
};

TEST_P(BlockCharasTest, AFallingWalkerLandsOnAPlatformAndRidesIt) {
  cChara& lift = AddBlock(Px(10), Px(7));
  // The hero falls from above, faster than 2 pixels a sub-step, into the lift's top.
  NextStep({&Hero(), &lift});
  MoveBy(Hero(), 0, 36 + 3);  // bottom 3 pixels inside the lift
  Hero().m_bAirborne = Hero().m_bJumping = 1;
  EXPECT_EQ(Scene().BlockCharaPass(Hero()), 0);
  EXPECT_DOUBLE_EQ(Hero().m_dBottom, lift.m_dY - 1);
  EXPECT_EQ(Hero().m_bOnBlockChara, 1);
  EXPECT_EQ(Hero().m_nCarrierSerial, lift.m_nSerial);
  EXPECT_EQ(Hero().m_dVelY, 0.0);
  EXPECT_EQ(Hero().m_bAirborne, 0);
  EXPECT_EQ(Hero().m_bJumping, 0);
  EXPECT_EQ(TriggersOf(lift), (std::vector<int>{TRIGGER_HERO_RIDES, TRIGGER_CHARA_RIDES}));
  EXPECT_EQ(TriggersOf(Hero()), (std::vector<int>{TRIGGER_BLOCK_CHARA, TRIGGER_ON_BLOCK_CHARA}));

  // The lift moves 3 right and 2 up; the rider is carried by the same before its own move.
  triggers_.clear();
  NextStep({&Hero(), &lift});
  MoveBy(lift, 3, -2);
  Hero().m_dStepX = 0.5;
  EXPECT_EQ(Scene().CarryRider(Hero()), 0);
  EXPECT_DOUBLE_EQ(Hero().m_dStepX, 3.5);
  EXPECT_DOUBLE_EQ(Hero().m_dVelY, -2.0);
  EXPECT_EQ(TriggersOf(lift), (std::vector<int>{TRIGGER_HERO_RIDES, TRIGGER_CHARA_RIDES}));
  MoveBy(Hero(), Hero().m_dStepX, Hero().m_dVelY);
  EXPECT_EQ(Scene().BlockCharaPass(Hero()), 0);
  EXPECT_EQ(Hero().m_bOnBlockChara, 1);
  EXPECT_DOUBLE_EQ(Hero().m_CarrierBox.m_dLeft, lift.m_dX);
  EXPECT_DOUBLE_EQ(Hero().m_dBottom, lift.m_dY - 1);

  // A rider knocked upward stops riding at once.
  NextStep({&Hero(), &lift});
  Hero().m_dKnockY = -3.0;
  Scene().BlockCharaPass(Hero());
  EXPECT_EQ(Hero().m_bOnBlockChara, 0);

  // A slow contact from the side is a push, not a landing: 1.5 pixels from the pusher.
  Place(Hero(), Px(9) + 5, Px(7) + 2, 32, 32, HERO);
  Hero().m_nSerial = 100;
  NextStep({&Hero(), &lift});
  MoveBy(Hero(), 1, 0);
  EXPECT_EQ(Scene().BlockCharaPass(Hero()), 0);
  EXPECT_DOUBLE_EQ(Hero().m_dRight, lift.m_dX - 1.5);
  EXPECT_EQ(Hero().m_bContactRight, 1);
  EXPECT_EQ(Hero().m_bPushedByBlockChara, 1);
  EXPECT_EQ(Hero().m_bOnBlockChara, 0);
}

// A new scene whose list of characters sits where the last one's did, as long and at the
// same step, finds its characters where they now stand: the press that meets the hero's
// head is not taken for the one that stood far away.
TEST_P(BlockCharasTest, ANewSceneFindsItsCharactersWhereTheyStand) {
  const auto build = [this](double pressX) {
    g_Charas.clear();  // keeps its storage: the new list lies where the old one did
    for (int i = 0; i < GetParam(); ++i) AddBlock(Px(30) + (i % 8) * 32, Px(1) + (i / 8) * 32).m_nSerial = 200 + i;
    AddBlock(Px(10), Px(6) - 4).m_dVelY = -1.0;  // a lift 4 pixels into the hero's feet
    AddBlock(pressX, Px(4) + 4).m_dVelY = 1.0;   // a press, 4 pixels into its head when above it
  };
  build(Px(20));
  Hero().SavePos();
  EXPECT_EQ(Scene().BlockCharaPass(Hero()), 0);  // the lift alone: no crush
  scene_->~cStageScene();
  new (scene_.get()) cStageScene();
  LayOut(40, 15);
  build(Px(10));
  Place(Hero(), Px(10), Px(5), 32, 32, HERO);
  Hero().SavePos();
  EXPECT_EQ(Scene().BlockCharaPass(Hero()), 2);
}

TEST_P(BlockCharasTest, ActorsSqueezedByBlockCharactersAreCrushed) {
  // A lift rising from below and a press coming down from above.
  cChara& floor = AddBlock(Px(10), Px(6) - 4);  // 4 pixels into the hero's feet
  cChara& press = AddBlock(Px(10), Px(4) + 4);  // and 4 into its head
  floor.m_dVelY = -1.0;
  press.m_dVelY = 1.0;
  Place(Hero(), Px(10), Px(5), 32, 32, HERO);
  Hero().m_nSerial = 100;
  Hero().SavePos();
  EXPECT_EQ(Scene().BlockCharaPass(Hero()), 2);
  EXPECT_EQ(Hero().m_bContactUp, 1);
  EXPECT_EQ(Hero().m_bContactDown, 1);

  // With only the lift there is no crush: the hero stands on it.
  press.m_bDead = 1;
  Place(Hero(), Px(10), Px(5), 32, 32, HERO);
  Hero().m_nSerial = 100;
  NextStep({&Hero()});
  EXPECT_EQ(Scene().BlockCharaPass(Hero()), 0);
  EXPECT_EQ(Hero().m_bOnBlockChara, 1);

  // Four corners inside block characters crush even without contact flags.
  cActor& a = Hero();
  a.m_bOnBlockChara = 0;
  Place(a, Px(12) + 8, Px(5) + 8, 16, 16, HERO);
  a.m_nSerial = 100;
  AddBlock(Px(12), Px(5));
  EXPECT_TRUE(Scene().IsCrushedByBlockCharas(a, cBox{a.m_dX, a.m_dY, a.m_dRight, a.m_dBottom}));
}

// The corners that must be held are the top ones and those of the row above the bottom:
// a floor under the bottom row alone does not crush. The actor covers 600..615 both ways;
// a block character holds its top corners from above.
TEST_P(BlockCharasTest, ACrushNeedsTheRowAboveTheBottomHeld) {
  for (auto [floorTop, crushed] : {std::pair{614.0, true}, {615.0, false}}) {
    SCOPED_TRACE(floorTop);
    const std::size_t nBefore = g_Charas.size();
    AddBlock(592, 600 - 31);
    AddBlock(592, floorTop);
    cChara& a = g_Charas.emplace_back();
    Place(a, 600, 600, 16, 16, CHARA);
    a.m_nSerial = 90;
    EXPECT_EQ(Scene().IsCrushedByBlockCharas(a, cBox{a.m_dX, a.m_dY, a.m_dRight, a.m_dBottom}), crushed);
    while (g_Charas.size() > nBefore) g_Charas.pop_back();
  }
}

// A rider carried upward into a press that comes down is crushed between them; the same
// walker not riding is only pushed down. The press's bottom is 493, the walker's top 490.
TEST_P(BlockCharasTest, ARiderRisingIntoAPressComingDownIsCrushed) {
  for (int bRiding : {1, 0}) {
    SCOPED_TRACE(bRiding);
    const std::size_t nBefore = g_Charas.size();
    cChara& press = AddBlock(Px(10), 462);
    press.m_dVelY = 1;
    Place(Hero(), Px(10), 490, 32, 32, HERO);
    Hero().m_nSerial = 100;
    Hero().m_bOnBlockChara = bRiding;
    Hero().m_nCarrierSerial = 999;  // its lift is not under it any more
    Hero().m_dVelY = -2;
    NextStep({&Hero()});
    EXPECT_EQ(Scene().BlockCharaPass(Hero()), bRiding ? 2 : 0);
    EXPECT_EQ(Hero().m_bContactUp, 1);
    EXPECT_EQ(Hero().m_bContactDown, bRiding);
    while (g_Charas.size() > nBefore) g_Charas.pop_back();
  }
}

TEST_P(BlockCharasTest, FlyingActorsStopAtTheAdjacentPixelOrDieByTheirBlockRule) {
  cChara& wall = AddBlock(Px(11), Px(5));
  struct Case {
    int mode;  // flight mode: 1 through blocks, 2 colliding, 3 dying
    int result;
    double right;  // after the pass
  } cases[] = {{1, 0, Px(11) + 4}, {2, 0, Px(11) - 1}, {3, 2, Px(11) + 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    g_Charas.emplace_back();
    cChara& flyer = g_Charas.back();
    Place(flyer, Px(10) + 5, Px(5), 32, 32, CHARA, c.mode);
    flyer.m_nSerial = 90;
    flyer.m_dStepX = 1.0;
    flyer.SavePos();
    triggers_.clear();
    EXPECT_EQ(Scene().BlockCharaPass(flyer), c.result);
    EXPECT_DOUBLE_EQ(flyer.m_dRight, c.right);
    EXPECT_EQ(TriggersOf(flyer).size(), c.mode == 1 ? 0u : 1u);
    g_Charas.pop_back();
  }
  // A pusher moving away does not drag a flyer along.
  g_Charas.emplace_back();
  cChara& flyer = g_Charas.back();
  Place(flyer, Px(10) + 5, Px(5), 32, 32, CHARA, 2);
  flyer.m_nSerial = 90;
  flyer.m_dStepX = -1.0;
  wall.m_dStepX = 2.0;
  Scene().BlockCharaPass(flyer);
  EXPECT_DOUBLE_EQ(flyer.m_dX, Px(10) + 5);
  EXPECT_EQ(flyer.m_bContactRight, 0);
}

// A flying actor with block rule 1 stops at the pixel next to a pusher on any side; a
// pusher moving away from it does not drag it along, and only the other axis is
// resolved. The flyer stands at (640, 480); every pusher is 32 x 32.
TEST_P(BlockCharasTest, AFlyerIsPushedOutOnEachSideButNotDraggedByAPusherMovingAway) {
  struct Case {
    const char* name;
    int mode;       // flight mode: 2 colliding, 3 dying
    int w, h;       // the flyer's body
    double bx, by;  // the pusher's top-left
    double bStepX, bVelY;
    int result;
    double x, y;  // the flyer after the pass
    int left, right, up, down, pushed;
  };
  const Case cases[] = {
      // Overlapping 4 columns of the flyer's left edge: x = pusher's right 643 + 1.
      {"from the left", 2, 32, 32, 612, 480, 0, 0, 0, 644, 480, 1, 0, 0, 0, 1},
      // From the right, at its left 668: x = 668 - 32.
      {"from the right", 2, 32, 32, 668, 480, 0, 0, 0, 636, 480, 0, 1, 0, 0, 1},
      // Overlapping 4 rows from above (bottom 483) or below (top 508): y = 484, 508 - 32.
      {"from above", 2, 32, 32, 640, 452, 0, 0, 0, 640, 484, 0, 0, 1, 0, 0},
      {"from below", 2, 32, 32, 640, 508, 0, 0, 0, 640, 476, 0, 0, 0, 1, 0},
      // Moving away, and meeting only that edge: the flyer stays where it is.
      {"left, moving away", 2, 32, 64, 612, 496, -1, 0, 0, 640, 480, 0, 0, 0, 0, 0},
      {"above, moving away", 2, 64, 32, 656, 452, 0, -1, 0, 640, 480, 0, 0, 0, 0, 0},
      {"below, moving away", 2, 64, 32, 656, 508, 0, 1, 0, 640, 480, 0, 0, 0, 0, 0},
      // Rising away from the flyer's top-left corner, 12 columns wide and 4 rows deep:
      // not a push down, but the sideways pass finds it at the left edge: x = 651 + 1.
      {"above-left corner, moving away", 2, 32, 32, 620, 452, 0, -1, 0, 652, 480, 1, 0, 0, 0, 1},
      // As deep as wide (4 x 4 at the lower right corner, pusher at 668, 508): a side
      // contact, x = 668 - 32.
      {"corner, as deep as wide", 2, 32, 32, 668, 508, 0, 0, 0, 636, 480, 0, 1, 0, 0, 1},
      // Block rule 2: any edge contact kills, and nothing is moved.
      {"from above, dying", 3, 32, 32, 640, 452, 0, 0, 2, 640, 480, 0, 0, 1, 0, 0},
      {"from the left, dying", 3, 32, 32, 612, 480, 0, 0, 2, 640, 480, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cChara& pusher = AddBlock(c.bx, c.by);
    pusher.m_dStepX = c.bStepX;
    pusher.m_dVelY = c.bVelY;
    cChara& flyer = g_Charas.emplace_back();
    Place(flyer, Px(10), Px(5), c.w, c.h, CHARA, c.mode);
    flyer.m_nSerial = 90;
    NextStep({&flyer});
    EXPECT_EQ(Scene().BlockCharaPass(flyer), c.result);
    EXPECT_DOUBLE_EQ(flyer.m_dX, c.x);
    EXPECT_DOUBLE_EQ(flyer.m_dY, c.y);
    EXPECT_EQ(flyer.m_bContactLeft, c.left);
    EXPECT_EQ(flyer.m_bContactRight, c.right);
    EXPECT_EQ(flyer.m_bContactUp, c.up);
    EXPECT_EQ(flyer.m_bContactDown, c.down);
    EXPECT_EQ(flyer.m_bPushedByBlockChara, c.pushed);
    g_Charas.pop_back();
    g_Charas.pop_back();
  }
}

// A press meeting a walker's head pushes it down below the press, falling with the
// press's speed; a press that rises does so only when the walker's place below is free
// (no block of the map, no other block character). The walker stands at (640, 490), the
// press's bottom at 493, so the walker goes to y = 494. A press over the head's corner
// counts as over the head when its overlap with the upper half is wider than tall by more
// than 0.4 pixels a frame (0.4 a sub-step at one sub-step a frame, 0.04 at ten, at any
// frame rate): from x = 667.7 it covers 4.3 columns and 4 rows, 0.3 more, and otherwise
// meets the walker's side, which it pushes to 667.7 - 32 - 0.5.
TEST_P(BlockCharasTest, APressPushesAWalkerDownUnlessItRisesAndTheWayIsBlocked) {
  struct Case {
    const char* name;
    double pressVelY;
    bool bFloor;       // a block of the map in the walker's lower cells
    bool bSidePusher;  // a block character at the walker's right, 4 columns in
    double x, y;
    int up, jumping;
    double pressX = Px(10);
    int nHitLevel = 1, nRate = 60;
  };
  const Case cases[] = {
      {"coming down", 1, false, false, 640, 494, 1, 1},
      {"resting", 0, false, false, 640, 494, 0, 1},
      {"rising, nothing below", -1, false, false, 640, 494, 0, 1},
      {"rising, a block below", -1, true, false, 640, 490, 0, 0},
      // The side pusher (668, 500) stays in the way of the lowered walker; its own push
      // leaves 1.5 pixels: x = 668 - 32 - 0.5.
      {"rising, a pusher beside", -1, false, true, 635.5, 490, 0, 0},
      {"coming down, a pusher beside", 1, false, true, 635.5, 494, 1, 1},
      {"coming down on the corner", 1, false, false, 667.7 - 32 - 0.5, 490, 0, 0, 667.7},
      {"coming down on the corner at ten sub-steps", 1, false, false, 640, 494, 1, 1, 667.7, 10, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRates(c.nHitLevel, c.nRate);
    MakeMap(c.bFloor ? std::initializer_list<std::pair<int, int>>{{10, 6}}
                     : std::initializer_list<std::pair<int, int>>{});
    const std::size_t nBefore = g_Charas.size();
    cChara& press = AddBlock(c.pressX, 462);
    press.m_dVelY = c.pressVelY;
    if (c.bSidePusher) AddBlock(668, 500);
    Place(Hero(), Px(10), 490, 32, 32, HERO);
    Hero().m_nSerial = 100;
    Hero().m_dPushY = 2.0;
    Hero().m_dVelY = 0.0;
    Hero().m_bJumping = 0;
    NextStep({&Hero()});
    EXPECT_EQ(Scene().BlockCharaPass(Hero()), 0);
    EXPECT_DOUBLE_EQ(Hero().m_dX, c.x);
    EXPECT_DOUBLE_EQ(Hero().m_dY, c.y);
    EXPECT_EQ(Hero().m_bContactUp, c.up);
    EXPECT_EQ(Hero().m_bJumping, c.jumping);
    EXPECT_EQ(Hero().m_dVelY, c.jumping ? c.pressVelY : 0.0);
    EXPECT_EQ(Hero().m_dPushY, c.jumping ? 0.0 : 2.0);
    while (g_Charas.size() > nBefore) g_Charas.pop_back();
  }
}

// A fast fall that takes a walker's feet past the middle of its body into a platform
// still lands on it (it was above the platform a sub-step before); landing ends the
// hero's jump hold, and a character's refusal to jump.
TEST_P(BlockCharasTest, AFastFallDeepIntoAPlatformLandsOnIt) {
  for (int kind : {HERO, CHARA}) {
    SCOPED_TRACE(kind);
    cChara& lift = AddBlock(Px(10), 480);
    cActor* a = &Hero();
    if (kind == CHARA) a = &g_Charas.emplace_back();
    Place(*a, Px(10), 440, 32, 32, kind);
    a->m_nSerial = 90;
    a->m_bOnBlockChara = 0;
    a->m_bNoJump = 1;
    g_Players[0].m_nJumpHold = 5;
    NextStep({a});
    // 30 pixels down in one sub-step: rows 470..501, the lift's top 480 in the upper half.
    MoveBy(*a, 0, 30);
    EXPECT_EQ(Scene().BlockCharaPass(*a), 0);
    EXPECT_DOUBLE_EQ(a->m_dY, 480 - 32);
    EXPECT_EQ(a->m_bOnBlockChara, 1);
    EXPECT_EQ(a->m_nCarrierSerial, lift.m_nSerial);
    EXPECT_EQ(a->m_dVelY, 0.0);
    EXPECT_EQ(a->m_bNoJump, kind == HERO ? 1 : 0);
    EXPECT_EQ(g_Players[0].m_nJumpHold, kind == HERO ? 0 : 5);
    if (kind == CHARA) g_Charas.pop_back();
    g_Charas.pop_back();
  }
}

// A fast fall into a platform's upper half lands on it only when the walker was above
// the platform a sub-step before; one level with it (the same saved top) meets its side
// and is pushed aside, 1.5 pixels clear. Fast is more than 2 pixels a frame: 2 a sub-step
// at one sub-step a frame, 0.2 at ten, whatever the frame rate; a slower fall meets the
// side too. The platform stands at (640, 480); the walker falls with its right 12 columns
// inside the platform's.
TEST_P(BlockCharasTest, AFastFallLandsOnlyWhenItWasAboveThePlatform) {
  struct Case {
    const char* name;
    double savedY;  // the walker's top before the fall
    double fall;
    double x, y;
    int right, riding;
    int nHitLevel = 1, nRate = 60;
  } cases[] = {
      {"a row above", 479, 3, 620, 480 - 32, 0, 1},
      {"level with it", 480, 3, 640 - 32 - 0.5, 483, 1, 0},
      {"a row above, too slow", 479, 0.3, 640 - 32 - 0.5, 479 + 0.3, 1, 0},
      {"a row above at ten sub-steps", 479, 0.3, 620, 480 - 32, 0, 1, 10, 30},
      {"a row above at ten sub-steps, too slow", 479, 0.2, 640 - 32 - 0.5, 479 + 0.2, 1, 0, 10, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRates(c.nHitLevel, c.nRate);
    AddBlock(Px(10), Px(5));
    Place(Hero(), 620, c.savedY, 32, 32, HERO);
    Hero().m_nSerial = 100;
    Hero().m_bOnBlockChara = 0;
    NextStep({&Hero()});
    MoveBy(Hero(), 0, c.fall);
    EXPECT_EQ(Scene().BlockCharaPass(Hero()), 0);
    EXPECT_DOUBLE_EQ(Hero().m_dX, c.x);
    EXPECT_DOUBLE_EQ(Hero().m_dY, c.y);
    EXPECT_EQ(Hero().m_bContactRight, c.right);
    EXPECT_EQ(Hero().m_bOnBlockChara, c.riding);
    g_Charas.pop_back();
  }
}

// The vertical push-out lifts an actor off a block character under any column of its
// bottom row, the end columns included, while one above must reach inside the end columns
// of its top row to push it down. The actor covers 640..671 across and 480..511 down.
TEST_P(BlockCharasTest, TheVerticalPushOutTakesTheWholeBottomRowAndTheInnerTopRow) {
  struct Case {
    const char* name;
    double bx, by;
    double y;
    int up, down;
  } cases[] = {
      {"under the left column", 609, 500, 500 - 32, 0, 1},
      {"under the right column", 671, 500, 500 - 32, 0, 1},
      {"over the left column alone", 609, 449, 480, 0, 0},
      {"over the second column", 610, 449, 481, 1, 0},  // its bottom 480, plus 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddBlock(c.bx, c.by);
    Place(Hero(), Px(10), Px(5), 32, 32, HERO);
    Hero().m_nSerial = 100;
    Hero().ClearContacts();
    Scene().PushOutOfBlockCharas(Hero(), 1);
    EXPECT_DOUBLE_EQ(Hero().m_dX, Px(10));
    EXPECT_DOUBLE_EQ(Hero().m_dY, c.y);
    EXPECT_EQ(Hero().m_bContactUp, c.up);
    EXPECT_EQ(Hero().m_bContactDown, c.down);
    g_Charas.pop_back();
  }
}

// A pusher that meets only the lower half of a walker from the side (the overlap taller
// than wide) pushes it aside, 1.5 pixels clear, instead of carrying it. The walker stands
// at (640, 480); the pushers' tops are at 500, below its upper half (480..496).
TEST_P(BlockCharasTest, APusherAtTheLowerHalfPushesAWalkerAside) {
  struct Case {
    const char* name;
    double bx, by;
    double x, y;
    int left, right, riding;
  } cases[] = {
      {"left", 612, 500, 643 + 1.5, 480, 1, 0, 0},        // the pusher's right edge 643
      {"right", 668, 500, 668 - 32 - 0.5, 480, 0, 1, 0},  // its left edge 668
      // A corner as deep as wide (4 x 4 in the lower third) is a platform, not a pusher:
      // the walker stands on it at 508 - 32.
      {"corner, as deep as wide", 668, 508, 640, 476, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddBlock(c.bx, c.by);
    Place(Hero(), Px(10), Px(5), 32, 32, HERO);
    Hero().m_nSerial = 100;
    Hero().m_bOnBlockChara = 0;
    NextStep({&Hero()});
    EXPECT_EQ(Scene().BlockCharaPass(Hero()), 0);
    EXPECT_DOUBLE_EQ(Hero().m_dX, c.x);
    EXPECT_DOUBLE_EQ(Hero().m_dY, c.y);
    EXPECT_EQ(Hero().m_bContactLeft, c.left);
    EXPECT_EQ(Hero().m_bContactRight, c.right);
    EXPECT_EQ(Hero().m_bOnBlockChara, c.riding);
    g_Charas.pop_back();
  }
}

// A rider standing exactly on its lift (not overlapping it) keeps riding while its lift,
// or any other block character, lies in the 5 rows under its feet; the lift's box is
// taken anew when the lift is still there. With nothing under it, it stops riding.
TEST_P(BlockCharasTest, ARiderKeepsRidingWhileABlockCharacterIsUnderItsFeet) {
  struct Case {
    const char* name;
    double liftX, liftY;  // where the lift has gone
    bool bOther;          // another block character under the rider
    int riding;
    int airSteps;
  } cases[] = {
      {"on its lift", Px(10), Px(6), false, 1, 0},
      // The rider's bottom row is Px(6) - 1: the strip reaches Px(6) + 4.
      {"lift 5 rows down", Px(10), Px(6) + 4, false, 1, 0},
      {"lift 6 rows down", Px(10), Px(6) + 5, false, 0, 3},
      {"lift gone, another under it", Px(20), Px(6), true, 1, 0},
      {"nothing under it", Px(20), Px(6), false, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t nBefore = g_Charas.size();
    cChara& lift = AddBlock(c.liftX, c.liftY);
    if (c.bOther) AddBlock(Px(10) + 8, Px(6) + 3);
    Place(Hero(), Px(10), Px(5), 32, 32, HERO);
    Hero().m_nSerial = 100;
    Hero().m_bOnBlockChara = 1;
    Hero().m_nCarrierSerial = lift.m_nSerial;
    Hero().m_CarrierBox = cBox{};
    Hero().m_nAirSteps = 3;
    Hero().m_bPushedByBlockChara = 0;
    NextStep({&Hero()});
    EXPECT_EQ(Scene().BlockCharaPass(Hero()), 0);
    EXPECT_EQ(Hero().m_bOnBlockChara, c.riding);
    EXPECT_EQ(Scene().IsOnRiddenBlockChara(Hero()), c.riding && !c.bOther);
    EXPECT_EQ(Hero().m_nAirSteps, c.airSteps);
    EXPECT_EQ(Hero().m_bPushedByBlockChara, c.riding ? 0 : 1);
    if (c.riding) { EXPECT_DOUBLE_EQ(Hero().m_CarrierBox.m_dLeft, c.liftX); }
    while (g_Charas.size() > nBefore) g_Charas.pop_back();
  }
}

INSTANTIATE_TEST_SUITE_P(FewAndMany, BlockCharasTest, ::testing::Values(0, 40));

}  // namespace
