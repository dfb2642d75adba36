#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/SceneManager.h"
#include "base/Timer.h"
#include "records/FrontendLinks.h"
#include "records/KeyLog.h"
#include "records/PlayRecord.h"
#include "stage/FlowRuntime.h"
#include "stage/ActorPhysics.h"
#include "stage/Chara.h"
#include "stage/ObjectLists.h"
#include "stage/StageFixture.h"
#include "test_support/SoundRequests.h"
#include "ui/Pad.h"

namespace {

using stagetest::StageFixture;

class PlayFrameTest : public StageFixture {
 protected:
  void SetUp() override {
    StageFixture::SetUp();
    g_System.m_bEndCheckRule = 0;
    MakeMap();
    Scene().m_nPhase = STAGE_PHASE_PLAY;
    Scene().m_bNoTimeLimit = 1;
    CountFrames(0, 60);
    cPlayer& hero = g_Players[0];
    hero.m_Def.m_nScale = 1;
    hero.m_Def.m_nMaxHP = hero.m_nHp = 3;
    Place(hero, 480, 480, 16, 24, 0);
  }
  void TearDown() override { StageFixture::TearDown(); }
  // A flying character that passes through blocks, at map pixel (x, y), running.
  cChara& AddChara(double x, double y, double dStepX) {
    g_Charas.emplace_back();
    cChara& c = g_Charas.back();
    c.m_Def.m_nScale = 1;
    c.m_Def.m_nMaxHP = c.m_nHp = 1;
    Place(c, x, y, 16, 24, 1, 1);
    c.m_nLifeSteps = UNLIMITED_LIFE;
    c.m_bExists = c.m_bActive = 1;
    c.m_bScrollSync = 0;
    c.m_dPushX = dStepX;  // kept: a flyer's own push is not braked without a brake value
    return c;
  }
  bool DebugHas(const std::string& text) {
    const auto lines = DebugLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }

  test_support::SoundRequests sounds_;

 private:
};

// The stage's sub-steps a frame and frame rate that the timing tests run at: the
// fixture's, and those of a stage whose frames run ten sub-steps at 30 frames a second.
struct Rates {
  int nHitLevel, nRate;
};
constexpr Rates kRates[] = {{1, 60}, {10, 30}};

// Play time counts displayed frames and always takes 60 of them for a second, whatever
// the stage's sub-steps and frame rate.
TEST_F(PlayFrameTest, PlayTimeCountsFramesAsHundredthsAtSixtyFramesASecond) {
  struct Case {
    int framesBefore, timeBefore, framesAfter, timeAfter;
  } cases[] = {
      {0, 0, 1, 1},       // 100 / 60
      {59, 98, 60, 100},  // one second
      {359998, 599996, 359999, 599998},
      {359999, 599998, 360000, 599999},  // capped
      {360000, 599999, 360000, 599999},  // and no longer counted
  };
  for (const Rates& r : kRates) {
    SetRates(r.nHitLevel, r.nRate);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "level " << r.nHitLevel << ", rate " << r.nRate << ", " << c.framesBefore);
      Scene().m_nPlayFrames = c.framesBefore;
      Scene().m_nPlayTime = c.timeBefore;
      Scene().TickPlayTime();
      EXPECT_EQ(Scene().m_nPlayFrames, c.framesAfter);
      EXPECT_EQ(Scene().m_nPlayTime, c.timeAfter);
    }
  }
}

// The time limit loses a unit every 60 calls, one a displayed frame, whatever the stage's
// own frame rate.
TEST_F(PlayFrameTest, TheTimeLimitRunsDownOneUnitEverySixtyCalls) {
  cStageScene& s = Scene();
  for (const Rates& rates : kRates) {
    SCOPED_TRACE(testing::Message() << "level " << rates.nHitLevel << ", rate " << rates.nRate);
    SetRates(rates.nHitLevel, rates.nRate);
    CountFrames(0, 60);
    s.m_bNoTimeLimit = 0;
    s.m_nTimeLeft = 2;
    for (int call = 1; call <= 120; ++call) {
      const int r = s.TickTimeLimit(-1);
      EXPECT_EQ(r, call == 120 ? 1 : 0) << call;
      EXPECT_EQ(s.m_nTimeLeft, call < 60 ? 2 : call < 120 ? 1 : 0) << call;
    }
  }
  // A gain stops at 999; no limit, no counting.
  s.m_nTimeLeft = 998;
  CountFrames(0, 60);
  for (int i = 0; i < 60; ++i) s.TickTimeLimit(5);
  EXPECT_EQ(s.m_nTimeLeft, 999);
  s.m_bNoTimeLimit = 1;
  s.m_nTimeLeft = 1;
  for (int i = 0; i < 120; ++i) EXPECT_EQ(s.TickTimeLimit(-1), 0);
  EXPECT_EQ(s.m_nTimeLeft, 1);
}

// The last unit of time runs out in the 60th displayed frame: 59 frames of logic run
// first, 59 sub-steps at one a frame, 590 at ten.
TEST_F(PlayFrameTest, ATimeOutKillsTheHeroInItsFrameWithoutLogicButNotASecondTime) {
  struct Case {
    int nHitLevel, nRate, nStepsBefore, nStepsAfter;  // the second: 20 frames later
  };
  const Case cases[] = {{1, 60, 59, 79}, {10, 30, 590, 790}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.nHitLevel << ", rate " << c.nRate);
    SetRates(c.nHitLevel, c.nRate);
    CountFrames(0, 60);
    cStageScene& s = Scene();
    s.m_nStepCount = s.m_nPlayFrames = 0;
    s.m_bNoTimeLimit = 0;
    s.m_nTimeLeft = 1;
    cPlayer& hero = g_Players[0];
    hero.m_bDead = 0;
    Place(hero, 480, 480, 16, 24, 0, 1);  // hovers: nothing else can kill it
    for (int frame = 1; frame < 60; ++frame) s.Play();
    EXPECT_EQ(hero.m_bDead, 0);
    EXPECT_EQ(s.m_nStepCount, c.nStepsBefore);
    sounds_.Clear();
    s.Play();
    EXPECT_EQ(hero.m_bDead, 1);
    EXPECT_EQ(sounds_.All(), std::vector<int>{syssound::PlayerDies});
    EXPECT_EQ(s.m_nStepCount, c.nStepsBefore);  // the frame ran no sub-step
    EXPECT_EQ(s.m_nPlayFrames, 60);
    // Already dead: the next run-out does nothing and the frames go on (fewer of them
    // than the second that ends the death).
    s.m_nTimeLeft = 1;
    sounds_.Clear();
    for (int frame = 0; frame < 20; ++frame) s.Play();
    EXPECT_EQ(sounds_.All(), std::vector<int>{});
    EXPECT_EQ(s.m_nStepCount, c.nStepsAfter);
  }
}

// A dead hero lies still for one second of the stage's displayed frames, however many
// sub-steps each runs: its death is over in the frame that takes its count past the frame
// rate (the 61st at 60, the 31st at 30), and with no life left the game is over. An
// unpaced stage (rate 0) ends it in the first frame.
TEST_F(PlayFrameTest, TheDeadHeroLiesStillForOneSecondOfTheStagesFrames) {
  struct Case {
    int nHitLevel, nRate, nFrames;
  };
  const Case cases[] = {{1, 60, 61}, {10, 60, 61}, {1, 30, 31}, {10, 50, 51}, {1, 0, 1}};
  g_SceneManager.m_nMenuChoice = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.nHitLevel << ", rate " << c.nRate);
    SetRates(c.nHitLevel, c.nRate);
    g_PlayRecord.m_nLives = 0;
    Scene().m_nPhase = STAGE_PHASE_PLAY;
    cPlayer& hero = g_Players[0];
    hero.m_bDead = 1;
    hero.m_nDeathFrames = 0;
    int n = 0;
    while (Scene().m_nPhase == STAGE_PHASE_PLAY && n < 200) {
      Scene().Play();
      ++n;
    }
    EXPECT_EQ(n, c.nFrames);
    EXPECT_EQ(Scene().m_nPhase, STAGE_PHASE_GAME_OVER);
  }
}

TEST_F(PlayFrameTest, NoSubStepsDrawsWithoutMovingAnything) {
  cStageScene& s = Scene();
  g_Stage.m_nSubSteps = 0;
  cChara& c = AddChara(600, 500, 1.0);
  const double x0 = c.m_dX;
  const double y0 = g_Players[0].m_dY;
  s.Play();
  s.Play();
  EXPECT_EQ(c.m_dX, x0);
  EXPECT_EQ(g_Players[0].m_dY, y0);
  EXPECT_EQ(s.m_nStepCount, 0);
  EXPECT_EQ(s.m_nPlayFrames, 2);
}

TEST_F(PlayFrameTest, WhileTheHeroIsDeadCharactersStandStillAndKeepTheirLifetimes) {
  g_Stage.SetHitLevel(3);
  cChara& c = AddChara(600, 500, 1.0);
  c.m_nLifeSteps = 100;
  cItem item;
  item.m_nLifeSteps = 100;
  g_Items.push_back(item);
  const double x0 = c.m_dX;
  // Alive: every sub-step moves it by its push and counts one step of its life.
  Scene().Play();
  EXPECT_EQ(c.m_dX, x0 + 3 * 1.0);
  EXPECT_EQ(c.m_nLifeSteps, 97);
  EXPECT_EQ(g_Items.front().m_nLifeSteps, 97);
  g_Players[0].m_bDead = 1;
  Scene().Play();
  EXPECT_EQ(c.m_dX, x0 + 3 * 1.0);
  EXPECT_EQ(c.m_nLifeSteps, 97);
  EXPECT_EQ(g_Items.front().m_nLifeSteps, 97);
}

// A lifetime counts sub-steps: life n is used up in sub-step n and goes below zero, which
// removes the object, in sub-step n + 1; at m sub-steps a frame that is in frame
// (n + 1) / m rounded up.
TEST_F(PlayFrameTest, ALifetimeBelowZeroRemovesTheCharacterAndTheItem) {
  struct Case {
    int nHitLevel, nRate, nLife, nFrame;
  };
  const Case cases[] = {
      {1, 60, 0, 1},
      {1, 60, 1, 2},
      {10, 30, 9, 1},   // sub-step 10: the frame's last
      {10, 30, 10, 2},  // sub-step 11: the next frame's first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.nHitLevel << ", rate " << c.nRate << ", life " << c.nLife);
    SetRates(c.nHitLevel, c.nRate);
    g_Charas.clear();
    g_Items.clear();
    AddChara(600, 500, 0.0).m_nLifeSteps = c.nLife;
    cItem item;
    item.m_nLifeSteps = c.nLife;
    g_Items.push_back(item);
    for (int frame = 1; frame < c.nFrame; ++frame) Scene().Play();
    EXPECT_EQ(g_Charas.size(), 1u);
    EXPECT_EQ(g_Items.size(), 1u);
    Scene().Play();
    EXPECT_TRUE(g_Charas.empty());
    EXPECT_TRUE(g_Items.empty());
  }
}

TEST_F(PlayFrameTest, ObjectsOutsideTheEraseRangeLeaveOnlyInTheFirstSubStep) {
  cStageScene& s = Scene();
  cEdStageParam& range = g_Stage.m_Params[0];
  const cEdStageParam saved = range;
  range = cEdStageParam{};
  range.m_bLimitLeft = 1;
  range.m_nMarginLeft = 0;
  s.m_bEraseCharas = 1;
  g_Stage.SetHitLevel(2);   // two sub-steps a frame: the second is also the last
  AddChara(100, 500, 0.0);  // left of the view
  s.m_nSubStep = 2;
  s.PlaySubStep();
  EXPECT_EQ(g_Charas.size(), 1u);
  s.m_nSubStep = 1;
  s.m_bDeferRemovals = 1;
  s.PlaySubStep();
  s.m_bDeferRemovals = 0;
  EXPECT_EQ(g_Charas.front().m_bRemoved, 1);  // unlinked and marked until the sub-step's end
  s.SweepRemovedCharas();
  EXPECT_TRUE(g_Charas.empty());
  range = saved;
}

// Block characters leave by their own switch and range (stage parameter 1), the others by
// theirs (parameter 0). The view starts at 320; the characters' range ends at the view's
// left edge, the block characters' 3 cells further: a right edge at most 320 or 224 is
// outside. Characters are 16 wide.
TEST_F(PlayFrameTest, BlockCharactersLeaveByTheirOwnEraseRangeAndSwitch) {
  cStageScene& s = Scene();
  g_Stage.m_Params[0].Set(1, 0, 0, 0, 0, 0, 0, 0);
  g_Stage.m_Params[1].Set(1, 0, 0, 0, 3, 0, 0, 0);
  cChara& plain = AddChara(250, 500, 0.0);  // right edge 265: outside its range
  plain.m_nSerial = 1;
  for (auto [x, nSerial] : {std::pair{250.0, 2}, std::pair{150.0, 3}}) {  // right edges 265 and 165
    cChara& block = AddChara(x, 500, 0.0);
    block.m_Def.m_bBlockChara = 1;
    block.m_nSerial = nSerial;
  }
  auto serials = [] {
    std::vector<int> out;
    for (const cChara& c : g_Charas) out.push_back(c.m_nSerial);
    return out;
  };
  s.m_bEraseBlockCharas = 1;
  s.m_nSubStep = 1;
  s.PlaySubStep();
  EXPECT_EQ(serials(), (std::vector<int>{1, 2}));
  s.m_bEraseCharas = 1;
  s.PlaySubStep();
  EXPECT_EQ(serials(), std::vector<int>{2});
}

// Items beyond the items' erase range (stage parameter 2) are deleted in the first
// sub-step of a frame while the hero lives; the characters' ranges do not apply to them.
// The view is 640..1279 x 320..799; the range reaches 2 cells left, 1 right, 1 up and 1
// down: an item is outside when its right edge is at most 640 - 64 = 576, its left edge
// at least 640 + 640 + 32 = 1312, its bottom at most 320 - 32 = 288 or its top at least
// 320 + 480 + 32 = 832. Items are 20 x 24.
TEST_F(PlayFrameTest, ItemsBeyondTheirEraseRangeAreDeletedInTheFirstSubStep) {
  cStageScene& s = Scene();
  g_Stage.m_ItemBox[0] = 20;
  g_Stage.m_ItemBox[1] = 24;
  g_Stage.m_Params[2] = cEdStageParam{};
  g_Stage.m_Params[2].Set(1, 1, 1, 1, 2, 1, 1, 1);
  // The characters' ranges would take every item off the view.
  g_Stage.m_Params[0].Set(1, 1, 1, 1, 0, 0, 0, 0);
  g_Stage.m_Params[1].Set(1, 1, 1, 1, 0, 0, 0, 0);
  // The hero hovers in the middle of the view, which follows it and so stays.
  Place(g_Players[0], 640 + 320 - 8, 480, 16, 24, 0, 1);
  s.m_ScrollX.m_dPos = 640;
  s.m_ScrollY.m_dPos = 320;
  struct Case {
    double x, y;
    bool bKept;
  };
  const Case cases[] = {
      {557, 500, false},                      // right edge 576
      {558, 500, true},                       // right edge 577
      {1312, 500, false},                     // left edge 1312
      {1311, 500, true},  {700, 265, false},  // bottom 288
      {700, 266, true},   {700, 832, false},  // top 832
      {700, 831, true},   {700, 500, true},   // in view
  };
  auto put = [](double x, double y, int nSerial) {
    cEdItem def;
    cItem& item = g_Items.emplace_back();
    item.Init(nSerial, def, 0);
    item.m_dX = x;
    item.m_dY = y;
    item.ClampX(2);
    item.ClampY(2);
  };
  auto serials = [] {
    std::vector<int> out;
    for (const cItem& item : g_Items) out.push_back(item.m_nSerial);
    return out;
  };
  std::vector<int> kept;
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    put(cases[i].x, cases[i].y, i);
    if (cases[i].bKept) kept.push_back(i);
  }
  std::vector<int> all = serials();
  // Off: nothing leaves. Then on, but in the second sub-step, or with the hero dead.
  s.m_nSubStep = 1;
  s.PlaySubStep();
  EXPECT_EQ(serials(), all);
  s.m_bEraseItems = 1;
  s.m_nSubStep = 2;
  s.PlaySubStep();
  EXPECT_EQ(serials(), all);
  s.m_nSubStep = 1;
  g_Players[0].m_bDead = 1;
  s.PlaySubStep();
  EXPECT_EQ(serials(), all);
  g_Players[0].m_bDead = 0;
  s.PlaySubStep();
  EXPECT_EQ(serials(), kept);
  EXPECT_EQ(s.m_ScrollX.m_dPos, 640);
  EXPECT_EQ(s.m_ScrollY.m_dPos, 320);
}

TEST_F(PlayFrameTest, ARemovalInsideASubStepLeavesTheNodeUntilTheSweep) {
  cStageScene& s = Scene();
  cChara& a = AddChara(600, 500, 0.0);
  cChara& b = AddChara(700, 500, 0.0);
  a.m_nSerial = 11;
  b.m_nSerial = 12;
  b.m_pTarget = &a;
  a.m_Targeters.push_back(&b);
  s.m_SideActors[0].push_back(&a);
  s.m_bDeferRemovals = 1;
  auto next = s.EraseChara(g_Charas, g_Charas.begin());
  EXPECT_EQ(&*next, &b);
  EXPECT_EQ(g_Charas.size(), 2u);
  EXPECT_EQ(b.m_pTarget, nullptr);
  EXPECT_TRUE(s.m_SideActors[0].empty());
  EXPECT_EQ(FindCharaById(11), nullptr);
  a.m_nHp = 0;  // a later death check passes over it
  EXPECT_EQ(s.HpCheckPass(), 0);
  s.m_bDeferRemovals = 0;
  s.SweepRemovedCharas();
  ASSERT_EQ(g_Charas.size(), 1u);
  EXPECT_EQ(&g_Charas.front(), &b);
}

TEST_F(PlayFrameTest, AHeroSqueezedBetweenWallsDiesUnlessItsCollisionGraceRuns) {
  // Walls at stage cells (4, 5) and (6, 5); the hero, 48 pixels wide, cannot fit between.
  MakeMap({{4, 5}, {6, 5}, {4, 6}, {5, 6}, {6, 6}});
  struct Case {
    int grace;
    bool dies;
  } cases[] = {{0, true}, {1, true}, {2, false}};
  for (const Case& c : cases) {
    cPlayer& hero = g_Players[0];
    hero = cPlayer();
    hero.m_Def.m_nScale = 1;
    hero.m_Def.m_nMaxHP = hero.m_nHp = 3;
    Place(hero, (5 + 10) * 32 - 8, (5 + 10) * 32 + 8, 48, 24, 0);
    hero.m_nBlockGraceSteps = c.grace;
    sounds_.Clear();
    Scene().m_nSubStep = 1;
    const int r = Scene().PlaySubStep();
    EXPECT_EQ(r, c.dies ? 1 : 0) << c.grace;
    EXPECT_EQ(hero.m_bDead, c.dies ? 1 : 0) << c.grace;
    if (c.dies) { EXPECT_EQ(sounds_.All(), std::vector<int>{syssound::PlayerDies}); }
  }
  EXPECT_TRUE(DebugHas("Player[P1].LRUD = 1,1,0,"));
  EXPECT_TRUE(DebugHas("Dead SP"));
}

// The crushes that only the block-character pass brings about, each by its own cause: a
// pusher or a press moves the hero into the block map after its own block collision, and
// the rechecks that follow find it in a deadly cell (Dead 7 sideways, Dead 8 up or down)
// or push it out against the pusher (Dead 9, logged with the contacts and put back where
// the sub-step began). While the collision grace runs none of them kills.
// Hero 16 x 24; the floor is stage row 6 (map y 512..543) from column 2 to 8; gravity 0.4
// a sub-step; the pushers fly through blocks, 32 x 32, 6 pixels a sub-step.
TEST_F(PlayFrameTest, ABlockCharacterCrushesTheHeroIntoTheBlockMap) {
  struct Case {
    const char* name;
    int cellX, cellY, nKind;  // the block the hero is moved into
    double heroX, heroY;
    double pusherX, pusherY, pushX, pushY;
    std::vector<std::string> log;
    double endX, endY;
  };
  const Case cases[] = {
      // The pusher (497.5 -> 491.5) meets the hero's right side: x = 491.5 - 16 - 0.5 = 475,
      // in the wall 448..479; 15 steps of 0.1 back toward the pusher leave it at 476.5, still
      // inside. The sideways recheck finds the deadly cell.
      {"pushed into a deadly wall", 4, 5, 2, 481, 488, 497.5, 480, -6, 0, {"Dead 7"}, 476.5, 488.4},
      // The same into a solid wall: the recheck pushes it out to 476 + 4 = 480.5 with its
      // left contact, and the pusher holds its right one.
      {"pushed into a wall", 4, 5, 1, 481, 488, 497.5, 480, -6, 0, {"Player[P1].LRUD = 1,1,0,0", "Dead 9"}, 481, 488},
      // The hero falls to 486.4 (bottom 509.4, above the floor); the press (455 -> 461..492)
      // meets its head and puts its top at 493: bottom 516, in the floor; 15 steps up give
      // 491.5, bottom 514.5, still inside. The vertical recheck finds the deadly floor.
      {"pressed into a deadly floor", 5, 6, 2, 484, 486, 476, 455, 0, 6, {"Dead 8"}, 484, 491.5},
      // The hero falls to 482.4 (bottom 505.4); the lift (508 -> 502..533) meets its lower
      // third and lifts it to 502 - 24 = 478, into the ceiling 448..479; 15 steps down give
      // 479.5, still inside; the recheck pushes it down to 480.5 with its up contact, and the
      // lift holds its down one.
      {"lifted into a ceiling", 5, 4, 1, 484, 482, 476, 508, 0, -6, {"Player[P1].LRUD = 0,0,1,1", "Dead 9"}, 484, 482},
      {"lifted into a deadly ceiling", 5, 4, 2, 484, 482, 476, 508, 0, -6, {"Dead 8"}, 484, 479.5},
  };
  for (const Case& c : cases) {
    for (int nGrace : {0, 2}) {  // the hero's update counts one step of the grace off first
      SCOPED_TRACE(testing::Message() << c.name << ", grace " << nGrace);
      MakeMap();
      for (int x = 2; x <= 8; ++x) Block(x, 6).m_nHit = 1;
      Block(c.cellX, c.cellY).m_nHit = static_cast<std::uint8_t>(c.nKind);
      g_Charas.clear();
      cPlayer& hero = g_Players[0];
      hero = cPlayer();
      hero.m_Def.m_nScale = 1;
      hero.m_Def.m_nMaxHP = hero.m_nHp = 3;
      Place(hero, c.heroX, c.heroY, 16, 24, 0);
      hero.m_nBlockGraceSteps = nGrace;
      cChara& pusher = AddChara(c.pusherX, c.pusherY, c.pushX);
      Place(pusher, c.pusherX, c.pusherY, 32, 32, 1, 1);
      pusher.m_Def.m_bBlockChara = 1;
      pusher.m_nSerial = 7;
      pusher.m_dPushX = c.pushX;
      pusher.m_dPushY = c.pushY;
      const std::size_t nLogged = DebugLines().size();
      sounds_.Clear();
      Scene().m_nSubStep = 1;
      const int r = Scene().PlaySubStep();
      const std::vector<std::string> lines = DebugLines();
      const std::vector<std::string> logged(lines.begin() + static_cast<std::ptrdiff_t>(nLogged), lines.end());
      if (nGrace) {
        EXPECT_EQ(r, 0);
        EXPECT_EQ(hero.m_bDead, 0);
        EXPECT_EQ(logged, std::vector<std::string>{});
        continue;
      }
      EXPECT_EQ(r, 1);  // the frame ends
      EXPECT_EQ(hero.m_bDead, 1);
      EXPECT_EQ(sounds_.All(), std::vector<int>{syssound::PlayerDies});
      EXPECT_EQ(logged, c.log);
      EXPECT_NEAR(hero.m_dX, c.endX, 1e-9);
      EXPECT_NEAR(hero.m_dY, c.endY, 1e-9);
    }
  }
}

TEST_F(PlayFrameTest, ACharacterThatVanishesLeavesWithoutDyingInEitherPass) {
  for (int bBlock : {1, 0}) {
    g_Charas.clear();
    cChara& c = AddChara(600, 500, 0.0);
    c.m_Def.m_bBlockChara = static_cast<std::uint8_t>(bBlock);
    c.m_Def.m_nScore = 100;
    // A running flow whose step finds the character vanished.
    cEdCommand wait;
    wait.m_nType = 1;
    wait.m_nTime = 10;
    cEdFlow flow;
    flow.m_nTrigger = 5;
    flow.m_Commands.push_back(wait);
    c.m_Def.m_Flows.push_back(flow);
    c.BuildFlows(c.m_Def.m_Flows, 0, 0, -1);
    c.m_FlowRuntimes[0].m_bRunning = 1;
    c.m_bVanished = 1;
    g_PlayRecord.m_nStageScore = 0;
    sounds_.Clear();
    Scene().Play();
    EXPECT_TRUE(g_Charas.empty()) << bBlock;
    EXPECT_EQ(g_PlayRecord.m_nStageScore, 0) << bBlock;
    EXPECT_EQ(sounds_.All(), std::vector<int>{}) << bBlock;
  }
}

// With dead characters lying on for their death animation, a death that clears the stage
// (here its death flow ends the stage) still removes the character at once, without the
// death sound: the stage is over and nothing will draw its end. Found dying by its own
// update in either character pass, or by the HP check. A death that does not clear leaves
// it lying dead, with the sound.
TEST_F(PlayFrameTest, WithDeathAnimationsADeathThatClearsTheStageRemovesTheCharacterAtOnce) {
  g_System.m_bEndCheckRule = 1;
  struct Case {
    const char* name;
    bool bBlock, bHpPass, bClears;
  };
  const Case cases[] = {
      {"own update, characters' pass", false, false, true},
      {"own update, block characters' pass", true, false, true},
      {"HP check", false, true, true},
      {"own update, no clear", false, false, false},
      {"HP check, no clear", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene().m_nPhase = STAGE_PHASE_PLAY;
    Scene().m_nEndRequest = 0;
    g_Charas.clear();
    cChara& dying = AddChara(600, 500, 0.0);
    dying.m_nKind = 1;
    dying.m_Def.m_bBlockChara = c.bBlock ? 1 : 0;
    dying.m_nHp = 0;
    // Its death flow: the stage clear, or nothing.
    void (*const clear)(cActor&, int) = [](cActor& a, int t) {
      if (t == TRIGGER_DEATH && a.m_nKind == 1) TheStage().m_nEndRequest = 1;
    };
    void (*const nothing)(cActor&, int) = [](cActor&, int) {};
    flowhook::g_pfnTriggerProbeForTests = c.bClears ? clear : nothing;
    sounds_.Clear();
    // The frame's logic, without its drawing (which removes a character whose death
    // animation has ended, and this one has none).
    EXPECT_EQ(c.bHpPass ? Scene().HpCheckPass() : Scene().PlayLogic(), c.bClears ? 1 : 0);
    ASSERT_EQ(g_Charas.size(), c.bClears ? 0u : 1u);
    if (!c.bClears) { EXPECT_EQ(g_Charas.front().m_bDead, 1); }
    EXPECT_EQ(Scene().m_nPhase, c.bClears ? STAGE_PHASE_GAME_END : STAGE_PHASE_PLAY);
    EXPECT_EQ(std::count(sounds_.All().begin(), sounds_.All().end(), syssound::CharaDies), c.bClears ? 0 : 1);
  }
}

// A stage of 40 x 15 cells: the map runs from 0 to 1920 across and 0 to 1120 down, the
// stage proper ends at 800 down. A character pushed off the map leaves without a death;
// a walker that falls out of the bottom of the stage dies, with its sound and its score.
TEST_F(PlayFrameTest, ACharacterOffTheMapLeavesQuietlyAndAWalkerFallingOutOfTheStageDies) {
  struct Case {
    const char* name;
    double x, y, dStepX, dVelY;
    int nFlyMode;
    bool bLeaves;
  };
  const Case cases[] = {
      {"flyer off the left edge", 2, 500, -5, 0, 1, true},             // x -3 < 0
      {"flyer off the right edge", 1900, 500, 5, 0, 1, true},          // right 1920 >= 1920
      {"flyer off the top", 600, 2, 0, -5, 1, true},                   // y -3 < 0
      {"walker out of the stage's bottom", 600, 775, 0, 3, 0, false},  // bottom 800 >= 800
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Charas.clear();
    cChara& chara = g_Charas.emplace_back();
    chara.m_Def.m_nScale = 1;
    chara.m_Def.m_nMaxHP = chara.m_nHp = 1;
    chara.m_Def.m_nScore = 100;
    Place(chara, c.x, c.y, 16, 24, 1, c.nFlyMode);
    chara.m_nLifeSteps = UNLIMITED_LIFE;
    chara.m_bExists = chara.m_bActive = 1;
    chara.m_bScrollSync = 0;
    chara.m_bIgnoreRangeX = chara.m_bIgnoreRangeY = 1;  // it runs far off the view too
    chara.m_dPushX = c.dStepX;
    chara.m_dPushY = c.dVelY;
    chara.m_dVelY = c.dVelY;
    g_PlayRecord.m_nStageScore = 0;
    sounds_.Clear();
    EXPECT_EQ(Scene().PlayLogic(), 0);  // level 1: one sub-step
    if (c.bLeaves) {
      EXPECT_TRUE(g_Charas.empty());
      EXPECT_EQ(g_PlayRecord.m_nStageScore, 0);
      EXPECT_EQ(sounds_.All(), std::vector<int>{});
    } else {
      // It lies dead for its death animation.
      ASSERT_EQ(g_Charas.size(), 1u);
      EXPECT_EQ(g_Charas.front().m_bDead, 1);
      EXPECT_EQ(g_PlayRecord.m_nStageScore, 100);
      EXPECT_EQ(sounds_.All(), std::vector<int>{syssound::CharaDies});
    }
  }
}

TEST_F(PlayFrameTest, LiveInputIsHeldBackAndRecordedWhileAReplayFeedsTheRecordedWords) {
  cPad& pad = g_Pads[0];
  g_KeyLog.Clear();
  g_System.m_bRecordReplay = 1;
  // Live: buttons held into play count only once let go; the filtered words are recorded.
  Scene().m_bHoldButtons = 1;
  struct Frame {
    std::uint16_t dir, buttons, seenButtons;
  } live[] = {{2, 1, 0}, {2, 1, 0}, {0, 0, 0}, {1, 1, 1}};
  for (const Frame& f : live) {
    pad.m_wDirection = f.dir;
    pad.m_wButtons = f.buttons;
    Scene().Play();
    EXPECT_EQ(pad.m_wButtons, f.seenButtons);
  }
  std::uint16_t d = 0, b = 0;
  g_KeyLog.Rewind();
  for (const Frame& f : live) {
    ASSERT_EQ(g_KeyLog.PlayFrame(&d, &b), 0);
    EXPECT_EQ(d, f.dir);
    EXPECT_EQ(b, f.seenButtons);
  }
  // Playback: the pad shows the recorded words, whatever is held and whatever the hold.
  g_KeyLog.Rewind();
  g_FrontendLinks.gameMode = [] { return static_cast<int>(GAME_MODE_REPLAY); };
  Scene().m_bHoldButtons = 1;
  for (const Frame& f : live) {
    pad.m_wDirection = 8;
    pad.m_wButtons = 4;
    Scene().Play();
    EXPECT_EQ(pad.m_wDirection, f.dir);
    EXPECT_EQ(pad.m_wButtons, f.seenButtons);
  }
}

}  // namespace
