// Names measured as the game's name buffers hold them: Shift-JIS bytes, and for a
// character Shift-JIS lacks its bytes on the disk however long the program's own form of
// it is; a name too long for the game is refused with that reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "e2e/SampleGameTest.h"
#include "platform/cp932.h"

namespace {

using LongNameDrive = e2e::SampleGameTest;

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The title's "チャレンジ", its first stage, the hero walking right a second.
const char* const kPlayFirstChallenge =
    "60 DOWN press 6\n70 DOWN press 6\n80 Z press 6\n150 Z press 6\n260 RIGHT press 60\n";

TEST_F(LongNameDrive, AReplayNamedInHangulSavesAndPlaysAndATooLongNameIsRefusedWithItsReason) {
  // "user_data/rpl4/" (15 bytes), 236 letters and ".rpl4_513" (9): 260 bytes, one past
  // what the game reads back.
  const std::string tooLong = Repeat("a", 236);
  const e2e::DrivenRun saved = e2e::RunDriven(
      game_, game_.parent_path() / "save", std::string(kPlayFirstChallenge) + "400 F1 press 1\n460 F1 press 1\n",
      {.quitAt = "520", .args = {}, .uiAnswers = {"file=" + tooLong, "ok", "file=Mine"}, .env = {}});
  EXPECT_EQ(std::optional<int>(0), saved.exitCode) << saved.stderrText;
  const std::vector<std::string> boxes = e2e::EventsStarting(saved.trace, "box ");
  ASSERT_EQ(1u, boxes.size()) << saved.stderrText;
  EXPECT_NE(std::string::npos, boxes[0].find(plat::cp932::toUtf8("リプレイの保存に失敗しました！"))) << boxes[0];
  EXPECT_NE(std::string::npos, boxes[0].find("/user_data/rpl4/" + tooLong + ".rpl4_513")) << boxes[0];
  EXPECT_NE(std::string::npos, boxes[0].find(std::strerror(ENAMETOOLONG))) << boxes[0];
  const e2e::fs::path rpl = game_ / "user_data" / "rpl4";
  EXPECT_FALSE(e2e::fs::exists(rpl / (tooLong + ".rpl4_513")));
  ASSERT_TRUE(e2e::fs::is_regular_file(rpl / "Mine.rpl4_513")) << saved.stderrText;

  // Forty Hangul syllables: 120 bytes on the disk, 320 in the program's form. The chooser
  // takes the name as it draws it, one '?' a syllable.
  const std::string hangul = Repeat("\xED\x95\x9C", 40);  // U+D55C
  e2e::fs::rename(rpl / "Mine.rpl4_513", rpl / (hangul + ".rpl4_513"));
  const e2e::DrivenRun played =
      e2e::RunDriven(game_, game_.parent_path() / "play",
                     "60 DOWN press 6\n70 DOWN press 6\n80 DOWN press 6\n90 DOWN press 6\n100 Z press 6\n",
                     {.quitAt = "200", .args = {}, .uiAnswers = {"file=" + Repeat("?", 40) + ".rpl4_513"}, .env = {}});
  EXPECT_EQ(std::optional<int>(0), played.exitCode) << played.stderrText;
  EXPECT_TRUE(e2e::EventsStarting(played.trace, "box ").empty()) << played.stderrText;
  const std::vector<std::string> starts = e2e::EventsStarting(played.trace, "stage start ");
  ASSERT_EQ(1u, starts.size()) << played.stderrText;
  EXPECT_NE(std::string::npos, starts[0].find(hangul + ".rpl4_513 mode 3")) << starts[0];
}

TEST_F(LongNameDrive, ATestPlayOfAStageWithALongJapaneseNameStarts) {
  // "data/stg4/" (10 bytes), sixty "あ", "/", twenty-five "い" and ".stg4_001" (9): in
  // Shift-JIS, two bytes a kana, 10 + 120 + 1 + 50 + 9 = 190, within the 259 the game
  // takes; in UTF-8 (three a kana) 275.
  const std::string folder = Repeat("\xE3\x81\x82", 60);
  const std::string name = Repeat("\xE3\x81\x84", 25) + ".stg4_001";
  const e2e::fs::path stages = game_ / "data" / "stg4";
  e2e::fs::create_directory(stages / folder);
  e2e::fs::copy_file(stages / "Stage01-1.stg4_001", stages / folder / name);
  const e2e::DrivenRun run =
      e2e::RunDriven(game_, game_.parent_path() / "test-play", "",
                     {.quitAt = "60", .args = {"data\\stg4\\" + folder + "\\" + name}, .uiAnswers = {}, .env = {}});
  EXPECT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  EXPECT_TRUE(e2e::EventsStarting(run.trace, "box ").empty()) << run.stderrText;
  const std::vector<std::string> starts = e2e::EventsStarting(run.trace, "stage start ");
  ASSERT_EQ(1u, starts.size()) << run.stderrText;
  EXPECT_NE(std::string::npos, starts[0].find("data/stg4/" + folder + "/" + name + " mode 2")) << starts[0];
}

TEST_F(LongNameDrive, AFreePlayStageNamedWithAccentsStarts) {
  // Thirty "é": 60 bytes on the disk, 240 in the program's form.
  const std::string name = Repeat("\xC3\xA9", 30) + "-1.stg4_001";
  const e2e::fs::path stages = game_ / "data" / "stg4";
  e2e::fs::copy_file(stages / "Stage01-1.stg4_001", stages / name);
  const e2e::DrivenRun run = e2e::RunDriven(
      game_, game_.parent_path() / "free", "60 DOWN press 6\n70 DOWN press 6\n80 DOWN press 6\n90 Z press 6\n",
      {.quitAt = "200", .args = {}, .uiAnswers = {"file=" + Repeat("?", 30) + "-1.stg4_001"}, .env = {}});
  EXPECT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  EXPECT_TRUE(e2e::EventsStarting(run.trace, "box ").empty()) << run.stderrText;
  const std::vector<std::string> starts = e2e::EventsStarting(run.trace, "stage start ");
  ASSERT_EQ(1u, starts.size()) << run.stderrText;
  EXPECT_NE(std::string::npos, starts[0].find(name + " mode 2")) << starts[0];
}

}  // namespace
