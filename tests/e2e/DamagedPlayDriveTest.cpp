// Damaged data met after start-up: a bad index while a stage plays closes the game with a
// box that names the stage file, a replay that carries a damaged stage is refused at its
// load instead of crashing its playback, and a damaged stage chosen on the world map or
// the stage list is refused with one box a choice while the menu stays (the map's entry
// question opens after the box and enters nothing).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/FrameDump.h"
#include "e2e/SampleGameTest.h"
#include "e2e/TinyStage.h"
#include "gamedata/Vocabulary.h"
#include "gamedata/WorldMap.h"
#include "platform/bmp.h"
#include "platform/fs.h"
#include "records/PlayRecord.h"

namespace {

using DamagedPlayDrive = e2e::SampleGameTest;

using e2e::Utf8FromCp932;

// A stage file whose first count, the stage record's member count, is far more than the
// record has: its load meets a bad member index.
bool DamageMemberCount(const e2e::fs::path& file) {
  std::string bytes = e2e::ReadFile(file);
  if (bytes.size() < 8) return false;
  bytes.replace(4, 4, 4, '\xFF');
  return e2e::WriteFile(file, bytes);
}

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
  EXPECT_NE(std::string::npos,
            boxes[0].find("data/stg4/Stage01-1.stg4_001 " +
                          Utf8FromCp932("のプレイ中にデータの誤りが見つかったため、ゲームを終了します！")))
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
    const std::string keys = "60 DOWN press 6\n70 DOWN press 6\n80 DOWN press 6\n90 DOWN press 6\n100 Z press 6\n";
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
      EXPECT_NE(std::string::npos, boxes[0].find(std::string(c.file) + " " + Utf8FromCp932("が読み込めません！")))
          << boxes[0];
    }
  }
}

// Whether the 16 x 16 cursor of Accessory.bmp (its cell at 64, 0, transparent where it has
// the colour of the cell's corner) stands at (x, y) of the frame.
bool SmallCursorAt(const plat::bmp::Bitmap& frame, const plat::bmp::Bitmap& accessory, int x, int y) {
  const std::uint32_t clear = accessory.rgbAt(64, 0);
  int opaque = 0;
  for (int dy = 0; dy < 16; ++dy)
    for (int dx = 0; dx < 16; ++dx) {
      const std::uint32_t sprite = accessory.rgbAt(64 + dx, dy);
      if (sprite == clear) continue;
      ++opaque;
      if (frame.rgbAt(x + dx, y + dy) != sprite) return false;
    }
  return opaque > 20;
}

TEST_F(DamagedPlayDrive, ADamagedStoryStageChosenOnTheMapGivesOneBoxAPressAndAQuestionThatEntersNothing) {
  ASSERT_TRUE(DamageMemberCount(game_ / "data" / "stg4" / "Stage01-1.stg4_001"));
  // The first stage chosen three times, each giving its box and then the question: left
  // by "やっぱりやめる", by "ステージに挑む" and by cancel.
  const std::string keys =
      "60 Z press 6\n"                                                      // "はじめから"
      "150 RIGHT press 6\n"                                                 // onto the first stage
      "160 Z press 6\n180 Z press 6\n"                                      // the first stage, "やっぱりやめる"
      "200 Z press 6\n210 UP press 6\n220 Z press 6\n"                      // again, "ステージに挑む"
      "240 Z press 6\n260 X press 6\n"                                      // again, cancelled
      "280 X press 6\n"                                                     // the map menu
      "330 Z press 6\n340 DOWN press 6\n350 DOWN press 6\n360 Z press 6\n"  // "セーブ", slot 3
      "370 UP press 6\n380 Z press 6\n";                                    // "セーブする"
  const e2e::DumpedRun run = e2e::RunDumped(game_, game_.parent_path(), "map", keys,
                                            {.quitAt = "450", .args = {}, .uiAnswers = {"ok", "ok", "ok"}, .env = {}});
  const std::vector<std::string> boxes = e2e::EventsStarting(run.trace, "box ");
  ASSERT_EQ(3u, boxes.size());
  for (const std::string& box : boxes)
    EXPECT_NE(std::string::npos,
              box.find(Utf8FromCp932("ステージファイル data/stg4/Stage01-1.stg4_001 の読み込みに失敗しました！")))
        << box;
  // A choice is read on the press's first frame; the stage is loaded on the next, and its
  // box comes before the question.
  EXPECT_EQ((std::vector<int>{161, 201, 241}), e2e::FramesStarting(run.trace, "box "));
  // The step onto the point has the cursor's sound; each question takes the next key: its
  // answer's confirm, or the cancel.
  std::vector<std::string> sounds;
  for (const std::string& l : run.trace)
    if (l.find(" sound ") != std::string::npos && std::atoi(l.c_str()) >= 150 && std::atoi(l.c_str()) < 285)
      sounds.push_back(l.substr(0, l.find("vol")));
  const auto at = [](int frame, int sound) { return std::to_string(frame) + " " + e2e::SoundEvent(sound); };
  EXPECT_EQ(
      (std::vector<std::string>{at(150, syssound::Cursor), at(161, syssound::Confirm), at(180, syssound::Confirm),
                                at(201, syssound::Confirm), at(210, syssound::Cursor), at(220, syssound::Confirm),
                                at(241, syssound::Confirm), at(260, syssound::Cancel), at(280, syssound::MenuOpen)}),
      sounds);
  EXPECT_TRUE(e2e::EventsStarting(run.trace, "stage start").empty());
  EXPECT_EQ(-1, e2e::FrameOf(run.trace, "scene 1 -> 4"));

  // The question's cursor: on its second row "やっぱりやめる" when it opens, on the first
  // after UP. The box of the two texts of 7 characters and the cursor's column is 8 x 16
  // pixels wide, centred on x 304: x 240; its rows at y 260 and 276.
  const auto accessory = plat::bmp::load(plat::fs::fromNative((game_ / "bmp" / "Accessory.bmp").string()));
  const auto opened = e2e::DumpedFrame(run, 175), moved = e2e::DumpedFrame(run, 215);
  ASSERT_TRUE(accessory && opened && moved);
  EXPECT_TRUE(SmallCursorAt(*opened, *accessory, 240, 276));
  EXPECT_FALSE(SmallCursorAt(*opened, *accessory, 240, 260));
  EXPECT_TRUE(SmallCursorAt(*moved, *accessory, 240, 260));
  EXPECT_FALSE(SmallCursorAt(*moved, *accessory, 240, 276));

  // The map still answers: its menu saves the game, which stands on the first point; the
  // failed entries wrote nothing.
  EXPECT_EQ(std::vector<std::string>{"write user_data/story/Story03.dat ok"}, e2e::EventsStarting(run.trace, "write "));
  EXPECT_EQ(450, e2e::FrameOf(run.trace, "quit 0"));
  cPlayRecord saved;
  ASSERT_TRUE(e2e::LoadStorySlot(game_, 3, saved));
  EXPECT_EQ(16, saved.m_nMapX);
  EXPECT_EQ(12, saved.m_nMapY);
}

TEST_F(DamagedPlayDrive, ADamagedChallengeStageChosenOnTheListKeepsTheList) {
  ASSERT_TRUE(DamageMemberCount(game_ / "data" / "stg4" / "c01-1.stg4_001"));
  // "チャレンジ" is two rows down; the first stage is chosen twice, then the list is left.
  const std::string keys =
      "60 DOWN press 6\n70 DOWN press 6\n80 Z press 6\n150 Z press 6\n200 Z press 6\n250 X press 6\n";
  const e2e::DrivenRun run = e2e::RunDriven(game_, game_.parent_path() / "run", keys,
                                            {.quitAt = "330", .args = {}, .uiAnswers = {"ok", "ok"}, .env = {}});
  EXPECT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  const std::vector<std::string> boxes = e2e::EventsStarting(run.trace, "box ");
  ASSERT_EQ(2u, boxes.size()) << run.stderrText;  // one for each choice
  for (const std::string& box : boxes)
    EXPECT_NE(std::string::npos,
              box.find(Utf8FromCp932("ステージファイル data/stg4/c01-1.stg4_001 の読み込みに失敗しました！")))
        << box;
  EXPECT_EQ((std::vector<int>{150, 200}), e2e::FramesStarting(run.trace, e2e::SoundEvent(syssound::Refused)));
  EXPECT_TRUE(e2e::EventsStarting(run.trace, "stage start").empty());
  EXPECT_GT(e2e::FrameOf(run.trace, "scene 3 -> 0"), 250) << "the list still answers";
  EXPECT_EQ(330, e2e::FrameOf(run.trace, "quit 0"));
}

}  // namespace
