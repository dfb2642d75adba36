// The challenge stage list driven frame by frame with a scripted pad: how many stages
// it lists and from where, leaving it, and a stage file that does not load.
#include <algorithm>
#include <filesystem>
#include <memory>

#include "base/SceneManager.h"
#include "records/FrontendTestUtil.h"
#include "frontend/MenuCursor.h"
#include "records/PlayRecord.h"
#include "records/Ranking.h"
#include "frontend/SceneFixture.h"
#include "frontend/StageSelectScene.h"
#include "gamedata/Stage.h"
#include "gamedata/System.h"
#include "gfx/BmpTable.h"
#include "gfx/DDPalette.h"
#include "gfx/Font.h"
#include "gfx/GfxTest.h"
#include "platform/messaging.h"
#include "sound/SoundTable.h"
#include "ui/Pad.h"

namespace {

using namespace gfxtest;
using fe::kCursorColour;

constexpr std::int32_t kStageSelectSheets[] = {45, 49};
constexpr std::uint32_t kClearSign = 0x00C08040u;

class StageSelectSceneTest : public fe::SceneFixture<cStageSelectScene> {
 protected:
  void SetUp() override {
    SetUpScene(SCENE_STAGESELECT);
    g_System.m_nChallengeStages = 20;
    g_System.m_StartLives = {5, 3, 5, 5};
    g_System.m_UnlimitedLives = {0, 0, 0, 0};
    g_PlayRecord.m_Stages.assign(20, cStageResult());
    g_PlayRecord.m_nOpenStages = 1;
    g_SoundTable.assign(8, DS_SOUNDSET());
    g_SceneManager.m_nPrevScene = SCENE_TITLE;
    g_SceneManager.m_nGameMode = GAME_MODE_CHALLENGE;
  }
  void TearDown() override {
    scene_.reset();
    for (std::int32_t id : kStageSelectSheets) DDReleaseSurface(&g_SurfaceData[id]);
    g_StartStage = cEdStage();
    SceneFixture::TearDown();
  }
  // The scene releases its sheets when it goes: each scene gets them anew.
  void StartToList() {
    scene_.reset();
    for (std::int32_t id : kStageSelectSheets) {
      ASSERT_TRUE(DDCreateSurface(&g_SurfaceData[id], 128, 32, 1, 1, 0, 0, false));
      DDFillRectColor(&g_SurfaceData[id], 0, 0, 128, 32, 0x00101010u);
    }
    DDFillRectColor(&g_SurfaceData[49], 0, 0, 32, 32, kCursorColour);
    DDFillRectColor(&g_SurfaceData[49], 96, 0, 32, 32, kClearSign);
    StartScene();
    Frame();
  }
};

TEST_F(StageSelectSceneTest, StagePathFollowsTheNumber) {
  EXPECT_EQ(ChallengeStagePath(7), "data\\stg4\\c07-1.stg4");
  EXPECT_EQ(ChallengeStagePath(12), "data\\stg4\\c12-1.stg4");
}

TEST_F(StageSelectSceneTest, ListedStagesAndTheirRows) {
  struct Case {
    int open;
    int allOpen;
    int row, pos;  // kept from the last stage
    int count, visible;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 1, 1},      // a fresh record lists one stage
      {1, 1, 0, 0, 20, 10},    // unless every stage is open
      {12, 0, 11, 2, 12, 10},  // the cursor on stage 12 shows stages 3 to 12
      {12, 0, 3, 0, 12, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open * 100 + c.row);
    g_PlayRecord.m_nOpenStages = c.open;
    g_System.m_bChallengeAllOpen = c.allOpen;
    g_SceneManager.m_nStageCursor = c.row;
    g_SceneManager.m_nStageScroll = c.pos;
    StartToList();
    EXPECT_EQ(scene_->m_nStageCount, c.count);
    EXPECT_EQ(scene_->m_nVisibleRows, c.visible);
    EXPECT_EQ(scene_->m_nScrollTop, c.pos);
    EXPECT_EQ(g_MenuCursor.m_pTop->m_nRow, c.row);
    EXPECT_EQ(Px(&BackBuffer, 40, 160 + 32 * (c.row - c.pos) + 8), kCursorColour);
  }
}

TEST_F(StageSelectSceneTest, CancelGoesToTheTitle) {
  StartToList();
  Press(cPad::MenuCancel);
  EXPECT_EQ(scene_->m_nPhase, STAGESELECT_PHASE_FADE_OUT);
  for (int i = 0; i < 20 && g_SceneManager.m_nScene == SCENE_STAGESELECT; ++i) Frame();
  EXPECT_EQ(g_SceneManager.m_nScene, SCENE_TITLE);
  EXPECT_EQ(g_SceneManager.m_nPrevScene, SCENE_STAGESELECT);
}

TEST_F(StageSelectSceneTest, MissingStageFileKeepsTheList) {
  StartToList();
  Press();
  EXPECT_EQ(scene_->m_nPhase, STAGESELECT_PHASE_SELECT);
  EXPECT_EQ(g_SceneManager.m_nNextScene, SCENE_STAGESELECT);
}

TEST_F(StageSelectSceneTest, AStageThatLoadsIsEnteredUnderTheKeyOfItsFile) {
  std::filesystem::create_directories(std::filesystem::path("data") / "stg4");
  fe::WritePlayableStage(ChallengeStagePath(1));
  StartToList();
  Press();
  EXPECT_EQ(scene_->m_nPhase, STAGESELECT_PHASE_FADE_OUT);
  EXPECT_EQ(g_SceneManager.m_nNextScene, SCENE_STAGE);
  EXPECT_EQ(g_PlayRecord.m_strStageName, "data\\stg4\\c01.");
  EXPECT_EQ(g_PlayRecord.m_nStage, 1);
  EXPECT_EQ(g_PlayRecord.m_nStartLives, 3);
  EXPECT_EQ(g_PlayRecord.m_nLives, 2);
}

// The cursor moved down the list names the stage under it and brings its ranking; the
// stage confirmed is the one at the cursor, and the row and scroll are kept for the
// return. Twelve stages, ten rows: eleven steps down put stage 12 on the last row, the
// list scrolled by two.
TEST_F(StageSelectSceneTest, TheStageAtTheCursorIsNamedRankedAndEntered) {
  std::filesystem::create_directories(std::filesystem::path("data") / "stg4");
  std::filesystem::create_directories(std::filesystem::path("user_data") / "challenge");
  fe::WritePlayableStage(ChallengeStagePath(12));
  cRankingSet stored;
  stored.m_Tables[RANK_TOTAL_SCORE].Insert("ab", 700);
  ASSERT_TRUE(stored.SaveFile(GAME_MODE_CHALLENGE, "data\\stg4\\c12."));
  g_SceneManager.m_bModeRanks = 1;
  g_System.m_UnlimitedLives[GAME_MODE_CHALLENGE] = 1;
  g_PlayRecord.m_nOpenStages = 12;
  StartToList();
  EXPECT_EQ(g_PlayRecord.m_strStageName, "data\\stg4\\c01.");
  for (int i = 0; i < 11; ++i) Move(cPad::DirDown);
  ASSERT_EQ(g_MenuCursor.m_pTop->m_nRow, 11);
  ASSERT_EQ(scene_->m_nScrollTop, 2);
  EXPECT_EQ(g_PlayRecord.m_strStageName, "data\\stg4\\c12.");
  EXPECT_EQ(g_RankingSet.m_Tables[RANK_TOTAL_SCORE].m_Entries[0].m_nValue, 700);
  g_PlayRecord.m_bNumbered = 0;
  Press();
  ASSERT_EQ(scene_->m_nPhase, STAGESELECT_PHASE_FADE_OUT);
  EXPECT_EQ(g_PlayRecord.m_nStage, 12);
  EXPECT_EQ(g_PlayRecord.m_bNumbered, 1);
  EXPECT_EQ(g_SceneManager.m_nStageCursor, 11);
  EXPECT_EQ(g_SceneManager.m_nStageScroll, 2);
  // Unlimited challenge lives: both counts hold the unlimited value.
  EXPECT_EQ(g_PlayRecord.m_nStartLives, UNLIMITED_LIVES);
  EXPECT_EQ(g_PlayRecord.m_nLives, UNLIMITED_LIVES);
}

TEST_F(StageSelectSceneTest, CKeyTogglesTheRankingPanelOnlyWhenTheModeRanks) {
  for (int ranks : {1, 0}) {
    SCOPED_TRACE(ranks);
    g_System.m_GameModes[GAME_MODE_CHALLENGE].m_bRanks = ranks;
    g_PlayRecord.m_bShowRanking = 1;
    StartToList();
    Press(cPad::MenuRankingPanel);
    EXPECT_EQ(g_PlayRecord.m_bShowRanking, 0);
    Press(cPad::MenuRankingPanel);
    EXPECT_EQ(g_PlayRecord.m_bShowRanking, ranks);
  }
  // V steps through the ranked quantities (score and clear time here), and only when the
  // mode ranks two or more.
  g_PlayRecord.m_nRankView = 0;
  const struct {
    int ranks, quantities[5], view;
  } cases[] = {{1, {1, 0, 1, 0, 0}, 2}, {1, {1, 0, 1, 0, 0}, 0}, {0, {1, 0, 1, 0, 0}, 0}, {1, {0, 0, 1, 0, 0}, 0}};
  for (const auto& c : cases) {
    g_System.m_GameModes[GAME_MODE_CHALLENGE].m_bRanks = c.ranks;
    g_System.m_GameModes[GAME_MODE_CHALLENGE].m_RankedQuantities.assign(std::begin(c.quantities),
                                                                        std::end(c.quantities));
    Press(cPad::MenuRankingCycle);
    EXPECT_EQ(g_PlayRecord.m_nRankView, c.view);
  }
}

// The best-total line under the title shows only with its switch on and a total above 0,
// centred: "250" with an empty caption is 48 pixels wide from x 296.
TEST_F(StageSelectSceneTest, TheBestTotalLineShowsOnlyWithTheSwitchAndATotal) {
  g_Palette[241] = PALETTEENTRY{255, 255, 255, 0};
  g_Fonts[FONT_TEXT].Create("ＭＳ ゴシック", 0, 15, 16, 16, 241, nullptr, 0, 0, nullptr);
  struct Case {
    int showTotal, total;
    bool shown;
  };
  ASSERT_GT(g_System.m_Texts.size(), 4u);
  g_System.m_Texts[4].clear();
  for (const Case& c : {Case{1, 250, true}, Case{1, 0, false}, Case{0, 250, false}}) {
    SCOPED_TRACE(::testing::Message() << "switch " << c.showTotal << ", total " << c.total);
    g_System.m_bSelectShowTotal = c.showTotal;
    g_PlayRecord.m_nBestTotal = c.total;
    StartToList();
    int lit = 0, left = 640, right = -1;  // the glyphs' pixels in the line's 16 rows
    for (int y = 88; y < 104; ++y)
      for (int x = 0; x < 640; ++x)
        if (Px(&BackBuffer, x, y) == 0x00FFFFFFu) {
          ++lit;
          left = std::min(left, x);
          right = std::max(right, x);
        }
    EXPECT_EQ(lit > 0, c.shown);
    if (!c.shown) continue;
    EXPECT_GE(left, 296);
    EXPECT_LT(right, 344);
  }
  g_Fonts[FONT_TEXT].Release();
}

// The best values show only with their switch: the heading, system text 3 after nine
// spaces of the 32-pixel font at (32, 128), so from x 32 + 9 x 32 = 320; and each row's
// best at the clear sign's x plus 64, where the sign stands at 32 x (the 4 characters of
// "ワールド" + 4) = 256: from x 320 on the row of stage 1 (y 160).
TEST_F(StageSelectSceneTest, TheBestValuesShowOnlyWithTheirSwitch) {
  g_Palette[241] = PALETTEENTRY{255, 255, 255, 0};
  g_Fonts[FONT_LARGE].Create("ＭＳ ゴシック", 0, 30, 32, 32, 241, nullptr, 0, 0, nullptr);
  g_PlayRecord.m_Stages[0].m_nBest = 70;
  // Lit pixels of the glyphs in a band of 32 rows from x 320 to 640.
  const auto lit = [](int y) {
    int n = 0;
    for (int row = y; row < y + 32; ++row)
      for (int x = 320; x < 640; ++x) n += Px(&BackBuffer, x, row) == 0x00FFFFFFu;
    return n;
  };
  for (const int show : {1, 0}) {
    SCOPED_TRACE(::testing::Message() << "switch " << show);
    g_System.m_bSelectShowBest = show;
    StartToList();
    EXPECT_EQ(lit(128) > 0, show == 1) << "the heading";
    EXPECT_EQ(lit(160) > 0, show == 1) << "stage 1's best";
  }
  g_Fonts[FONT_LARGE].Release();
}

// The list's words, in white on the screen, are those drawn at their places: the
// challenge item's label "チャレンジ" as the heading (5 characters of 32 pixels centred
// on 320: x 240, y 32), the best total "トータルスコア250" (10 characters of 16: x 240,
// y 88) and a row a stage, "ワールド1" and "ワールド2", at x 64 from y 160, 32 apart.
// The words of the ranking panel are the table's own drawing, at the panel's place.
TEST_F(StageSelectSceneTest, TheListShowsItsHeadingTotalAndARowAStage) {
  constexpr std::uint32_t kInk = 0x00FFFFFFu;
  g_Palette[241] = PALETTEENTRY{255, 255, 255, 0};
  g_Fonts[FONT_LARGE].Create("ＭＳ ゴシック", 0, 30, 32, 32, 241, nullptr, 0, 0, nullptr);
  g_Fonts[FONT_TEXT].Create("ＭＳ ゴシック", 0, 15, 16, 16, 241, nullptr, 0, 0, nullptr);
  g_System.m_bSelectShowTotal = 1;
  g_System.m_bSelectShowBest = 0;
  g_PlayRecord.m_nBestTotal = 250;
  g_System.m_bChallengeAllOpen = 0;
  g_PlayRecord.m_nOpenStages = 2;
  DDSURFACEDATA want{};
  ASSERT_TRUE(DDCreateSurface(&want, 640, 480, 0, 0, 0, 0, false));
  DDFillRectColor(&want, 0, 0, 640, 480, 0);
  g_Fonts[FONT_LARGE].Draw(&want, 240, 32, "チャレンジ", 0);
  g_Fonts[FONT_TEXT].Draw(&want, 240, 88, "トータルスコア250", 0);
  g_Fonts[FONT_LARGE].Draw(&want, 64, 160, "ワールド1", 0);
  g_Fonts[FONT_LARGE].Draw(&want, 64, 192, "ワールド2", 0);
  StartToList();
  const auto expectWords = [&want] {
    int ink = 0, differ = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        ink += Px(&want, x, y) == kInk;
        differ += (Px(&BackBuffer, x, y) == kInk) != (Px(&want, x, y) == kInk);
      }
    EXPECT_GT(ink, 100);
    EXPECT_EQ(differ, 0);
  };
  expectWords();

  // The ranking panel shown (the mode ranks): the table at (292, 108) takes the place of
  // the best values' heading, while each row keeps its best ("0", at x 320).
  g_System.m_GameModes[GAME_MODE_CHALLENGE].m_bRanks = 1;
  g_System.m_bSelectShowBest = 1;
  g_PlayRecord.m_bShowRanking = 1;
  g_PlayRecord.m_nRankView = 0;
  g_RankingSet.Reset();
  g_RankingSet.DrawTable(&want, 292, 108, 0, -1);
  g_Fonts[FONT_LARGE].Draw(&want, 320, 160, "0", 0);
  g_Fonts[FONT_LARGE].Draw(&want, 320, 192, "0", 0);
  StartToList();
  expectWords();
  DDReleaseSurface(&want);
  g_Fonts[FONT_LARGE].Release();
  g_Fonts[FONT_TEXT].Release();
}

// A project with fewer system texts than the list uses (three: no heading text 3, no
// total label 4) shows nothing for those, and nothing asks to close the game.
TEST_F(StageSelectSceneTest, TextsTheProjectLacksAreLeftEmpty) {
  int closes = 0;
  plat::setPostObserver([&closes](plat::WindowToken, const plat::Msg& m) {
    if (m.id == plat::wm::Close) ++closes;
  });
  g_System.m_Texts.resize(3);
  g_System.m_bSelectShowBest = 1;
  g_System.m_bSelectShowTotal = 1;
  g_PlayRecord.m_nBestTotal = 250;
  StartToList();
  plat::setPostObserver(nullptr);
  EXPECT_EQ(closes, 0);
}

// A cleared stage shows the clear sign of the accessory sheet (96, 0) at x 256 on its
// row, the place worked out above; a stage not cleared shows none.
TEST_F(StageSelectSceneTest, TheClearSignStandsOnTheRowOfAClearedStage) {
  g_PlayRecord.m_nOpenStages = 2;
  g_PlayRecord.m_Stages[1].m_bCleared = 1;
  StartToList();
  EXPECT_NE(Px(&BackBuffer, 256 + 16, 160 + 16), kClearSign);  // stage 1
  EXPECT_EQ(Px(&BackBuffer, 256 + 2, 192 + 16), kClearSign);   // stage 2
  EXPECT_EQ(Px(&BackBuffer, 256 + 30, 192 + 16), kClearSign);
  EXPECT_NE(Px(&BackBuffer, 256 - 2, 192 + 16), kClearSign);
}

}  // namespace
