#include "SampleDatabase.h"
#include "SampleMoreStages.h"
#include "SampleMusic.h"
#include "SampleParts.h"
#include "SampleSprites.h"
#include "SampleStage.h"

namespace sample {

cEdItem EndingStarDef() {
  cEdItem star;
  star.m_strText = "ひかりのほし";
  star.m_nImage = ITEM_STAR;
  star.m_nImageSheet = 2;
  star.m_nTakeMode = 0;
  star.m_nTakeSound = SOUND_GOAL;
  // Two windows of text in the middle of the screen, each holding the game until the
  // advance key (the second continues the first), then the credits until the key, then
  // the world clear.
  const auto message = [](const char* text) {
    cEdCommand c = Command(1, ITEM_CMD_MESSAGE, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0});
    c.m_strText = text;
    return c;
  };
  star.m_Commands.push_back(message("カブトキングは　たおれ、\nおしろに　ひかりが　もどった。"));
  star.m_Commands.push_back(message("ありがとう、ゆうしゃよ！\n\n　　サンプルクエスト　おしまい"));
  star.m_Commands.push_back(Command(1, ITEM_CMD_PICTURE, {PICTURE_CREDITS, 0, 0, 0, 0, 0, 0, 100, 0, 0, 1}));
  star.m_Commands.push_back(Command(1, ITEM_CMD_STAGE_CLEAR, {2, 0, 0, 0, 0}));
  return star;
}

void BuildEndingStage(cEdStage& stage) {
  StageBasics(stage, "ひかりの間", ENDING_WIDTH, STAGE_HEIGHT);
  // No clock: the story is over, the hero may take its time.
  stage.m_bTimeLimit = 0;
  stage.m_nBgm = BGM_TITLE;
  // The hall of the boss's castle behind it, quiet now: walls, floor and ceiling of
  // stone, a row of coins on the way to the star.
  for (int x = 0; x < ENDING_WIDTH; ++x) {
    PlaceBlock(stage, BlockDef(BLOCK_STONE), x, 0);
    PlaceBlock(stage, BlockDef(BLOCK_STONE), x, 13);
    PlaceBlock(stage, BlockDef(BLOCK_STONE), x, 14);
  }
  for (int y = 1; y <= 12; ++y) {
    PlaceBlock(stage, BlockDef(BLOCK_STONE), 0, y);
    PlaceBlock(stage, BlockDef(BLOCK_STONE), ENDING_WIDTH - 1, y);
  }

  PlaceChara(stage, HeroDef2(), SIDE_HERO, 2, 12);
  for (int x = 5; x <= 9; ++x) PlaceItem(stage, CoinDef(), x, 12);
  PlaceItem(stage, EndingStarDef(), ENDING_STAR_X, 12);
}

}  // namespace sample
