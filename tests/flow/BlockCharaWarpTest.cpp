// A block character warped within a sub-step is met where the warp put it, by the pushes
// of the same sub-step, whether the stage has few characters or many (looked up by cell).
#include <gtest/gtest.h>

#include "flow/CommandTables.h"
#include "gamedata/Move.h"
#include "stage/StageFixture.h"

namespace {

constexpr int HERO = 0;

double Px(int cell) { return 320 + 32 * cell; }

class BlockCharaWarpTest : public stagetest::StageFixture, public ::testing::WithParamInterface<int> {
 protected:
  // A warp by (dx, dy) pixels from where the character stands.
  static cEdCommand WarpBy(int dx, int dy) {
    cEdCommand c;
    c.m_nType = CMD_WARP;
    c.NewMove();
    cEdMove& m = *c.m_pMove;
    m.m_nMode = WARP_TO_COORDS;
    m.m_nCoordMode = WARP_COORD_RELATIVE;
    m.m_nDotX = static_cast<std::int16_t>(dx);
    m.m_nDotY = static_cast<std::int16_t>(dy);
    return c;
  }
};

TEST_P(BlockCharaWarpTest, ABlockCharacterWarpedOntoTheHeroPushesHimInTheSameSubStep) {
  MakeMap();
  cPlayer& hero = g_Players[0];
  Place(hero, Px(10), Px(5), 32, 32, HERO);  // body 640..671, standing still
  hero.m_nSerial = 100;
  hero.SavePos();
  cChara& first = AddBlockChara(Px(20), Px(5), 1);
  cChara& second = AddBlockChara(Px(30), Px(5), 2);  // 1280, far from the hero
  for (int i = 0; i < GetParam(); ++i) AddBlockChara(Px(25) + (i % 5) * 32, Px(1) + (i / 5) * 32, 200 + i);
  ASSERT_EQ(g_Charas.size(), 2u + GetParam());

  // Both warps run in one sub-step, before the hero's pass: the first elsewhere, the
  // second by -624 pixels onto the hero's right half, its left edge at 1280 - 624 = 656.
  ++Scene().m_nStepCount;
  CmdWarp(first, WarpBy(64, 0));
  ASSERT_DOUBLE_EQ(first.m_dX, Px(22));
  CmdWarp(second, WarpBy(-624, 0));
  ASSERT_DOUBLE_EQ(second.m_dX, 656);

  // The hero's pass: the warped character (656..687, the same rows) meets his upper half
  // (640..671, rows y..y+16). No landing (he does not fall), no head push (overlap across
  // 671 - 656 + 1 = 16 is below the overlap down 32; its saved box was far away), so a
  // side push: standing still, his right segment x = 671 is tried first and meets it.
  // He stops 1.5 pixels short of it: x = 656 - 32 - 0.5 = 623.5, right edge 654.5.
  EXPECT_EQ(Scene().BlockCharaPass(hero), 0);
  EXPECT_DOUBLE_EQ(hero.m_dX, 623.5);
  EXPECT_EQ(hero.m_bContactRight, 1);
  EXPECT_EQ(hero.m_bPushedByBlockChara, 1);
}

// Two characters are scanned one by one; twenty-two are looked up by cell.
INSTANTIATE_TEST_SUITE_P(FewAndMany, BlockCharaWarpTest, ::testing::Values(0, 20));

}  // namespace
