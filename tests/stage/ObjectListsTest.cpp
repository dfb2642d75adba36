#include <gtest/gtest.h>

#include <iterator>
#include <tuple>

#include "stage/Chara.h"
#include "stage/ObjectLists.h"
#include "stage/Player.h"
#include "stage/Shot.h"
#include "stage/StageFixture.h"

namespace {

using stagetest::StageFixture;

class ObjectListsTest : public StageFixture {
 protected:
  cChara& CharaAt(int i) { return *std::next(g_Charas.begin(), i); }
};

TEST_F(ObjectListsTest, FindCharaByIdSearchesPlayersFirstThenCharactersInOrder) {
  g_Players.resize(2);
  g_Players[0].m_nSerial = 7;
  g_Players[1].m_nSerial = 3;
  g_Charas.resize(3);
  CharaAt(0).m_nSerial = 5;
  CharaAt(1).m_nSerial = 7;  // shares the player's serial
  CharaAt(2).m_nSerial = 5;
  struct Case {
    int serial;
    cActor* expected;
  } cases[] = {
      {7, &g_Players[0]}, {3, &g_Players[1]}, {5, &CharaAt(0)}, {4, nullptr}, {-1, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(FindCharaById(c.serial), c.expected) << c.serial;
}

// Three copies of a placement at stage column 0, 32 pixels apart from -352 on: the map's
// margin is 10 cells (320 pixels) wide, so copy 0 lies left of the map and is not added,
// and copy 1 takes the serial it left.
TEST_F(ObjectListsTest, ACopyOutsideTheStageLeavesItsSerialToTheNext) {
  cEdChara def;
  def.Reset();
  def.m_nExtraCopies = 2;
  def.m_nOffsetXBase = -352;
  def.m_nOffsetXStep = 32;
  std::int32_t counter = 5;
  Scene().SpawnCharaAt(g_Charas, 0, 3, counter, def, nullptr);
  ASSERT_EQ(g_Charas.size(), 2u);
  for (int i : {0, 1}) {
    EXPECT_EQ(CharaAt(i).m_nSerial, 5 + i) << i;
    EXPECT_EQ(CharaAt(i).m_nLevel, 1 + i) << i;
  }
  EXPECT_EQ(counter, 7);
}

// Copies stand at their offsets from the placed cell (copy i: base + i x step), the
// horizontal one mirrored for a placement facing right when it asks; every copy keeps the
// cell's centre as its spawn point: (2 + 10) x 32 + 16, (3 + 10) x 32 + 16.
TEST_F(ObjectListsTest, CopiesStandAtTheirOffsetsMirroredByFacing) {
  std::int32_t counter = 1;
  for (auto [nFacing, nMirrorX, nMirrorY, sx, sy] : {std::tuple{1, 1, 0, -1, 1}, {1, 0, 1, 1, -1}, {0, 1, 1, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << "facing " << nFacing << " mirror " << nMirrorX << nMirrorY);
    cEdChara def;
    def.Reset();
    def.m_nFacing = static_cast<std::int8_t>(nFacing);
    g_Charas.clear();
    Scene().SpawnCharaAt(g_Charas, 2, 3, counter, def, nullptr);
    ASSERT_EQ(g_Charas.size(), 1u);
    const double x0 = CharaAt(0).m_dX, y0 = CharaAt(0).m_dY;
    def.m_nExtraCopies = 1;
    def.m_nOffsetXBase = 10;
    def.m_nOffsetXStep = 20;
    def.m_nOffsetYBase = 4;
    def.m_nOffsetYStep = 6;
    def.m_bOffsetXMirror = static_cast<std::int8_t>(nMirrorX);
    def.m_bOffsetYMirror = static_cast<std::int8_t>(nMirrorY);
    g_Charas.clear();
    Scene().SpawnCharaAt(g_Charas, 2, 3, counter, def, nullptr);
    ASSERT_EQ(g_Charas.size(), 2u);
    for (int i : {0, 1}) {
      EXPECT_DOUBLE_EQ(CharaAt(i).m_dX, x0 + sx * (10 + 20 * i)) << i;
      EXPECT_DOUBLE_EQ(CharaAt(i).m_dY, y0 + sy * (4 + 6 * i)) << i;
      EXPECT_DOUBLE_EQ(CharaAt(i).m_dSpawnX, 12 * 32 + 16);
      EXPECT_DOUBLE_EQ(CharaAt(i).m_dSpawnY, 13 * 32 + 16);
    }
  }
}

TEST_F(ObjectListsTest, EraseCharaClearsEveryLinkAndReturnsTheNextNode) {
  g_Charas.resize(3);
  cChara& gone = CharaAt(0);
  cChara& hunter = CharaAt(1);
  cChara& prey = CharaAt(2);
  cPlayer& hero = g_Players[0];
  hunter.m_pTarget = &gone;
  hero.m_pTarget = &gone;
  gone.m_Targeters = {&hunter, &hero};
  gone.m_pTarget = &prey;
  prey.m_Targeters = {&gone, &hunter};
  cShot homing;
  homing.m_pTarget = &gone;
  gone.m_AimingShots.push_back(&homing);
  // Listed under its old side as well as its present one: both entries go.
  gone.m_nSide = 2;
  Scene().m_SideActors[2].push_back(&gone);
  Scene().m_SideActors[5].push_back(&gone);
  Scene().m_SideActors[5].push_back(&prey);

  auto next = Scene().EraseChara(g_Charas, g_Charas.begin());
  EXPECT_EQ(&*next, &hunter);
  EXPECT_EQ(g_Charas.size(), 2u);
  EXPECT_EQ(hunter.m_pTarget, nullptr);
  EXPECT_EQ(hero.m_pTarget, nullptr);
  EXPECT_EQ(homing.m_pTarget, nullptr);
  EXPECT_EQ(prey.m_Targeters, (cVector<cActor*>{&hunter}));
  EXPECT_TRUE(Scene().m_SideActors[2].empty());
  EXPECT_EQ(Scene().m_SideActors[5], (cVectorList<cActor*>{&prey}));

  // The last node erased returns the end.
  auto last = std::prev(g_Charas.end());
  EXPECT_EQ(Scene().EraseChara(g_Charas, last), g_Charas.end());
  EXPECT_EQ(g_Charas.size(), 1u);
}

}  // namespace
