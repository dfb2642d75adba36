// A database file that holds no record (other than the two effect files, whose entry 0
// start-up makes none) is an empty list: the game starts and plays a stage that never
// uses it; one that does use an entry of it ends as damaged data does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/SampleGameTest.h"
#include "stage/StageScene.h"
#include "test_support/Text.h"

namespace {

using EmptyDatabaseDrive = e2e::SampleGameTest;

using test_support::U8;

TEST_F(EmptyDatabaseDrive, AFileWithoutRecordsStartsAndPlaysUntilAnEntryOfItIsUsed) {
  struct Case {
    const char* file;
    const char8_t* box;  // nullptr: the game plays; else the box of the damaged data
  };
  const char8_t* const inStage =
      u8"data/stg4/Stage01-1.stg4_001 のプレイ中にデータの誤りが見つかったため、ゲームを終了します！";
  // The sample's first stage shows no picture, plays no database sound, has no sword
  // and no character bitmap, runs no animation of the list and shows no effect; its
  // characters take their animations from the animation sets (the stage's set-up asks for
  // one the list lacks). The title asks for its music at once: the music list's entry 0
  // ("none") is missing too, and the box names the list's file.
  const Case cases[] = {
      {"Picture", nullptr},   {"Sound", nullptr},
      {"SwordType", nullptr}, {"Bmp_CharaExc", nullptr},
      {"Anime", nullptr},     {"Effect", nullptr},
      {"AnimeSet", inStage},  {"Bgm", u8"data/database/Bgm.dat にデータの誤りが見つかったため、ゲームを終了します！"}};
  // "はじめから", a step onto the first stage, its ask-first box, "ステージに挑む"; then
  // right held.
  const std::string keys =
      "60 Z press 6\n150 RIGHT press 6\n160 Z press 6\n170 UP press 6\n180 Z press 6\n290 RIGHT down\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const e2e::fs::path file = game_ / "data" / "database" / (std::string(c.file) + ".dat");
    const std::string whole = e2e::ReadFile(file);
    ASSERT_GT(whole.size(), 8u);
    // The version, then a count of 0.
    ASSERT_TRUE(e2e::WriteFile(file, whole.substr(0, 4) + std::string(4, '\0')));
    const e2e::DrivenRun run = e2e::RunDriven(game_, game_.parent_path() / c.file, keys,
                                              {.quitAt = "410", .args = {}, .uiAnswers = {"ok"}, .env = {}});
    ASSERT_TRUE(e2e::WriteFile(file, whole));
    const std::vector<std::string> boxes = e2e::EventsStarting(run.trace, "box ");
    if (!c.box) {
      EXPECT_EQ(1u, e2e::EventsStarting(run.trace, "stage start data/stg4/Stage01-1.stg4_001 ").size())
          << run.stderrText;
      EXPECT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
      EXPECT_TRUE(boxes.empty()) << run.stderrText;
      EXPECT_GT(e2e::FrameOf(run.trace, e2e::StagePhaseEvent(STAGE_PHASE_START, STAGE_PHASE_PLAY)), 0);
      EXPECT_EQ(410, e2e::FrameOf(run.trace, "quit 0"));
    } else {
      EXPECT_EQ(std::optional<int>(1), run.exitCode) << run.stderrText;
      ASSERT_EQ(1u, boxes.size()) << run.stderrText;
      EXPECT_NE(std::string::npos, boxes[0].find(U8(c.box))) << boxes[0];
      // Entry 0 of an empty list: index 0, size 0. It is damaged data, no program error.
      const std::string report = e2e::ReadLogUtf8(game_ / "Report_Game.txt");
      EXPECT_NE(std::string::npos, report.find("err V[0] ( 0 , ")) << report;
      EXPECT_EQ(std::string::npos, report.find(U8(u8"プログラムエラー"))) << report;
    }
  }
}

}  // namespace
