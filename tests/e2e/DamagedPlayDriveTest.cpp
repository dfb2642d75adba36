// Damaged data met after start-up: a bad index while a stage plays closes the game with a
// box that names the stage file, and a replay that carries a damaged stage is refused at
// its load instead of crashing its playback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/SampleGameTest.h"
#include "e2e/TinyStage.h"
#include "gamedata/Vocabulary.h"
#include "platform/cp932.h"

namespace {

using DamagedPlayDrive = e2e::SampleGameTest;

std::string U8(const char* cp932) { return plat::cp932::toUtf8(cp932); }

TEST_F(DamagedPlayDrive, ABadIndexDuringPlayClosesWithABoxNamingTheStageFile) {
  // Common variables run from 0 to 255: the hero's first flow writes one past them.
  ASSERT_TRUE(e2e::GiveHeroFlow(game_, {e2e::MakeCommand(CMD_CODE, 0, {}, "C300 = 1")}));
  const e2e::DrivenRun run =
      e2e::RunDriven(game_, game_.parent_path() / "run", "",
                     {.quitAt = "600", .args = {"data\\stg4\\Stage01-1.stg4"}, .uiAnswers = {"ok"}, .env = {}});
  ASSERT_TRUE(run.exitCode.has_value()) << run.stderrText;
  EXPECT_EQ(1, *run.exitCode) << "a game ended by damaged data ends as a failure";
  const std::vector<std::string> boxes = e2e::EventsStarting(run.trace, "box ");
  ASSERT_EQ(1u, boxes.size()) << run.stderrText;
  EXPECT_NE(std::string::npos, boxes[0].find("data/stg4/Stage01-1.stg4_001 " +
                                             U8("のプレイ中にデータの誤りが見つかったため、ゲームを終了します！")))
      << boxes[0];
  EXPECT_LT(e2e::FrameStarting(run.trace, "quit 1"), 600) << "closed by the damage, not by the script";
  EXPECT_NE(std::string::npos, e2e::ReadLogUtf8(game_ / "Report_Game.txt").find("err V[300] ( 256 , 4 )"));
}

TEST_F(DamagedPlayDrive, AReplayCarryingABossFacingNeitherWayIsRefusedAtItsLoad) {
  // The same replay with the boss facing right plays: only the facing differs.
  struct Case {
    const char* file;
    int facing;
    bool plays;
  };
  for (const Case& c : {Case{"Boss.rpl4_513", 1, true}, Case{"Damaged.rpl4_513", 127, false}}) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(e2e::WriteBossReplay(game_, c.file, c.facing, 2000));
    // "リプレイ" is four rows down the title menu. Once the boss fired, its shots were
    // drawn from a sheet chosen by the facing, far past the table.
    const std::string keys = "60 DOWN press 1\n62 DOWN press 1\n64 DOWN press 1\n66 DOWN press 1\n68 Z press 1\n";
    const e2e::DrivenRun run =
        e2e::RunDriven(game_, game_.parent_path() / c.file, keys,
                       {.quitAt = "400", .args = {}, .uiAnswers = {std::string("file=") + c.file, "ok"}, .env = {}});
    ASSERT_TRUE(run.exitCode.has_value()) << run.stderrText;
    EXPECT_EQ(0, *run.exitCode) << run.stderrText;
    const std::vector<std::string> boxes = e2e::EventsStarting(run.trace, "box ");
    EXPECT_EQ(c.plays, !e2e::EventsStarting(run.trace, "stage start").empty()) << run.stderrText;
    if (c.plays) {
      EXPECT_TRUE(boxes.empty()) << run.stderrText;
    } else {
      ASSERT_EQ(1u, boxes.size()) << run.stderrText;
      EXPECT_NE(std::string::npos, boxes[0].find(std::string(c.file) + " " + U8("が読み込めません！"))) << boxes[0];
    }
  }
}

}  // namespace
