// What the scene's summon operations make of a payload: a summoned character's score,
// life and serial, and the cell a block summon takes.
#include <gtest/gtest.h>

#include "gamedata/Shot.h"
#include "stage/StageFixture.h"

namespace {

using stagetest::Px;

class SummonPlacementTest : public stagetest::StageFixture {
 protected:
  void SetUp() override {
    StageFixture::SetUp();
    MakeMap();
    Scene().m_SideActors.assign(SIDE_COUNT, cVectorList<cActor*>());
  }
};

// A summoned character costs its score only without the no-score switch; with a life
// switch it lives the payload's range in tenths of a second, six frames each at 60 frames
// a second whatever the stage's rate: 5 tenths at 2 sub-steps a frame are 5 x 6 x 2 = 60
// sub-steps, at 10 sub-steps 300. Each one placed takes the next serial.
TEST_F(SummonPlacementTest, ASummonedCharacterTakesItsScoreAndLifeFromThePayload) {
  cEdChara def;
  def.m_nScore = 300;
  struct Case {
    int bNoScore, bLife;
    int score, lifeSteps;
    int nHitLevel, nRate;
  } cases[] = {{0, 0, 300, UNLIMITED_LIFE, 2, 60}, {1, 1, 0, 60, 2, 60}, {1, 1, 0, 300, 10, 30}};
  std::int32_t nCounter = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bNoScore << ", level " << c.nHitLevel << ", rate " << c.nRate);
    SetRates(c.nHitLevel, c.nRate);
    g_Charas.clear();
    cEdShot payload;
    payload.m_nSetting57 = static_cast<std::uint8_t>(c.bNoScore);
    payload.m_bRangeLimit = static_cast<std::uint8_t>(c.bLife);
    payload.m_nRange = 5;
    Scene().SummonChara(g_Charas, Px(4), Px(4), 3, 1, payload, def, nCounter);
    ASSERT_EQ(g_Charas.size(), 1u);
    EXPECT_EQ(g_Charas.front().m_Def.m_nScore, c.score);
    EXPECT_EQ(g_Charas.front().m_nLifeSteps, c.lifeSteps);
    Scene().m_SideActors[3].clear();
  }
  EXPECT_EQ(nCounter, 43);
  EXPECT_EQ(g_Charas.front().m_nSerial, 42);
}

// The block goes to the cell under (x + 16.5, y + 16.5): x = 399.5 reaches 416, the first
// pixel of map column 13. A toggle empties only a cell that shows a block: an invisible
// solid block is replaced by the summoned one.
TEST_F(SummonPlacementTest, ABlockSummonTakesTheCellUnderItsMiddle) {
  cEdBlock block;
  block.m_nImage = 7;
  block.m_nHit = 1;
  cEdShot put;
  EXPECT_EQ(Scene().SummonBlock(399.5, Px(2), put, block), 1);
  EXPECT_EQ(Cell(3, 2)->m_nImage, 7);
  EXPECT_EQ(Cell(2, 2)->m_nImage, 0);

  Block(5, 2).m_nImage = 0;
  Block(5, 2).m_nHit = 1;
  cEdShot toggle;
  toggle.m_nBlockSummonMode = 2;
  Scene().m_SummonCells.clear();
  EXPECT_EQ(Scene().SummonBlock(Px(5), Px(2), toggle, block), 1);
  EXPECT_EQ(Cell(5, 2)->m_nImage, 7);
}

}  // namespace
