// A replay or a free-play stage file chosen from the title that does not load: one box
// that says why, then the title again, whose menu still answers; the session ends only
// when the user closes it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/SampleGameTest.h"
#include "e2e/TinyStage.h"
#include "gamedata/Stage.h"
#include "records/KeyLog.h"
#include "records/PlayRecord.h"

namespace {

using DamagedReplayDrive = e2e::SampleGameTest;

using e2e::Utf8FromCp932;

// A file of the current format (513) whose first count, a record's member count, is far
// more than the record has: the loader meets a bad member index.
std::string BadMemberCount(std::string bytes) {
  for (int i = 4; i < 8; ++i) bytes[static_cast<std::size_t>(i)] = '\xFF';
  return bytes;
}

// Zeros after the version 513 (0x201), little-endian.
std::string Version513(std::size_t size) {
  std::string bytes(size, '\0');
  bytes[0] = '\x01';
  bytes[1] = '\x02';
  return bytes;
}

TEST_F(DamagedReplayDrive, AReplayThatDoesNotLoadLeadsBackToTheTitle) {
  e2e::fs::create_directories(game_ / "user_data" / "rpl4");
  // "user_data/rpl4/" and 254 bytes: past the 259 the game reads.
  std::string longName(245, 'L');
  longName += ".rpl4_513";
  struct Case {
    std::string name;
    std::string bytes;
    const char* box;  // the end of each box's text
  };
  // Whole replays whose stage set-up would refuse: wider than the 1000 cells it plays,
  // and without a hero (a replay's stage is not checked by a stage load).
  auto saveReplay = [](cEdStage& s, const char* path) {
    cEdStage start;
    start.MakeStartSnapshot(s);
    cPlayRecord record;
    ResetPlayRecord(record);
    cKeyLog log;
    ASSERT_EQ(1, log.SaveReplay(path, s, start, record));
  };
  ASSERT_TRUE(e2e::WriteTinyStage(game_, "WideReplay-1", [&](cEdStage& s, const e2e::StageParts& p) {
    s.m_Charas.push_back(e2e::CharaAt(p.hero, 2, 10));
    s.m_nWidth = 1001;
    saveReplay(s, "user_data\\rpl4\\Wide.rpl4_513");
  }));
  ASSERT_TRUE(e2e::WriteTinyStage(game_, "NoHeroReplay-1", [&](cEdStage& s, const e2e::StageParts&) {
    saveReplay(s, "user_data\\rpl4\\NoHero.rpl4_513");
  }));
  const std::string wide = e2e::ReadFile(game_ / "user_data" / "rpl4" / "Wide.rpl4_513");
  const std::string noHero = e2e::ReadFile(game_ / "user_data" / "rpl4" / "NoHero.rpl4_513");
  ASSERT_FALSE(wide.empty());
  ASSERT_FALSE(noHero.empty());
  const Case cases[] = {
      {"Wide.rpl4_513", wide,
       "Wide.rpl4_513 のステージの大きさ (1001 x 15 マス) が、プレイできる範囲 (1 ～ 1000 マス) を超えています！"},
      {"NoHero.rpl4_513", noHero, "| 主人公が配置されていないのでプレイできません！"},
      {"Empty.rpl4_513", "", "が読み込めません！"},
      {"Junk.rpl4_513", std::string(40, '\x7f'), "が読み込めません！"},
      {"BadIndex.rpl4_513", BadMemberCount(Version513(8200)), "が読み込めません！"},
      {longName, "", "は名前が長すぎるため読み込めません！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    { std::ofstream(game_ / "user_data" / "rpl4" / c.name, std::ios::binary) << c.bytes; }
    // "リプレイ" is four rows down; chosen twice, as the title menu is back after the box.
    const std::string keys =
        "60 DOWN press 6\n70 DOWN press 6\n80 DOWN press 6\n90 DOWN press 6\n100 Z press 6\n"
        "120 Z press 6\n";
    const std::string file = "file=" + c.name;
    const e2e::DrivenRun run =
        e2e::RunDriven(game_, game_.parent_path() / c.name.substr(0, 20), keys,
                       {.quitAt = "200", .args = {}, .uiAnswers = {file, "ok", file, "ok"}, .env = {}});
    EXPECT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
    const std::vector<std::string> boxes = e2e::EventsStarting(run.trace, "box ");
    ASSERT_EQ(2u, boxes.size()) << run.stderrText;
    for (const std::string& box : boxes) EXPECT_NE(std::string::npos, box.find(Utf8FromCp932(c.box) + " -> ")) << box;
    EXPECT_TRUE(e2e::EventsStarting(run.trace, "stage start").empty());
    EXPECT_GE(e2e::FrameOf(run.trace, "quit 0"), 200);
  }
}

// Free play of a stage file that does not start: its one box, and the title; the menu's
// next choice (cancelled here) opens the chooser again.
TEST_F(DamagedReplayDrive, AFreePlayStageThatDoesNotStartLeadsBackToTheTitle) {
  const e2e::fs::path stages = game_ / "data" / "stg4";
  ASSERT_TRUE(e2e::WriteTinyStage(game_, "NoHero-1", [](cEdStage&, const e2e::StageParts&) {}));
  // Loads, but is wider than the 1000 cells stage set-up plays.
  ASSERT_TRUE(e2e::WriteTinyStage(game_, "Wide-1", [](cEdStage& s, const e2e::StageParts& p) {
    s.m_Charas.push_back(e2e::CharaAt(p.hero, 2, 10));
    s.m_nWidth = 1001;
  }));
  const std::string sample = e2e::ReadFile(stages / "Stage01-1.stg4_001");
  ASSERT_GT(sample.size(), 8u);
  std::string noEndCode = sample;
  noEndCode.replace(noEndCode.size() - 4, 4, 4, '\0');
  ASSERT_TRUE(e2e::WriteFile(stages / "BadIndex-1.stg4_001", BadMemberCount(sample)));
  ASSERT_TRUE(e2e::WriteFile(stages / "Cut-1.stg4_001",
                             sample.substr(0, sample.size() / 2) + sample.substr(sample.size() - 4)));
  ASSERT_TRUE(e2e::WriteFile(stages / "NoEndCode-1.stg4_001", noEndCode));
  // A stage of version 174, the first whose end code is checked, without it.
  ASSERT_TRUE(e2e::WriteTinyStage(
      game_, "Old174-1",
      [](cEdStage& s, const e2e::StageParts& p) { s.m_Charas.push_back(e2e::CharaAt(p.hero, 2, 10)); }, 174));
  std::string old174 = e2e::ReadFile(stages / "Old174-1.stg4_001");
  ASSERT_GT(old174.size(), 8u);
  ASSERT_EQ(old174.substr(0, 4), std::string("\xAE\0\0\0", 4));
  old174.replace(old174.size() - 4, 4, 4, '\0');
  ASSERT_TRUE(e2e::WriteFile(stages / "Old174-1.stg4_001", old174));
  // "data/stg4/" and 250 bytes: past the 259 the game reads.
  std::string longName(239, 'L');
  longName += "-1.stg4_001";
  ASSERT_TRUE(e2e::WriteFile(stages / longName, sample));
  struct Case {
    const char* file;
    const char* box;  // the end of the box's text
  };
  const Case cases[] = {
      {"BadIndex-1.stg4_001", "BadIndex-1.stg4_001 の読み込みに失敗しました！"},
      {"Cut-1.stg4_001", "Cut-1.stg4_001 の読み込みに失敗しました！"},
      {"NoEndCode-1.stg4_001", "NoEndCode-1.stg4_001 が破損しています！"},
      {"Old174-1.stg4_001", "Old174-1.stg4_001 が破損しています！"},
      {"NoHero-1.stg4_001", "主人公が配置されていないのでプレイできません！"},
      {"Wide-1.stg4_001",
       "Wide-1.stg4_001 のステージの大きさ (1001 x 15 マス) が、プレイできる範囲 (1 ～ 1000 マス) を超えています！"},
      {longName.c_str(), "は名前が長すぎるため読み込めません！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // "ステージファイル" is three rows down.
    const std::string keys = "60 DOWN press 6\n70 DOWN press 6\n80 DOWN press 6\n90 Z press 6\n120 Z press 6\n";
    const e2e::DrivenRun run = e2e::RunDriven(
        game_, game_.parent_path() / std::string(c.file).substr(0, 20), keys,
        {.quitAt = "200", .args = {}, .uiAnswers = {std::string("file=") + c.file, "ok", "cancel"}, .env = {}});
    EXPECT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
    const std::vector<std::string> boxes = e2e::EventsStarting(run.trace, "box ");
    ASSERT_EQ(1u, boxes.size()) << run.stderrText;
    EXPECT_NE(std::string::npos, boxes[0].find(Utf8FromCp932(c.box) + " -> ")) << boxes[0];
    EXPECT_EQ(120, e2e::FrameOf(run.trace, "file " + Utf8FromCp932("ステージファイルの選択") + " -> cancel"))
        << run.stderrText;
    EXPECT_TRUE(e2e::EventsStarting(run.trace, "stage start").empty());
    EXPECT_TRUE(e2e::EventsStarting(run.trace, "scene 0 -> ").empty());
    EXPECT_EQ(200, e2e::FrameOf(run.trace, "quit 0"));
  }
}

// Stage files end with the end code from version 173, but it is checked only from 174 on:
// a free-play stage of version 173 whose last four bytes are not the end code plays.
TEST_F(DamagedReplayDrive, AFreePlayStageOfVersion173PlaysWhateverItsLastFourBytes) {
  const e2e::fs::path file = game_ / "data" / "stg4" / "Old173-1.stg4_001";
  ASSERT_TRUE(e2e::WriteTinyStage(
      game_, "Old173-1",
      [](cEdStage& s, const e2e::StageParts& p) { s.m_Charas.push_back(e2e::CharaAt(p.hero, 2, 10)); }, 173));
  std::string bytes = e2e::ReadFile(file);
  ASSERT_GT(bytes.size(), 8u);
  ASSERT_EQ(bytes.substr(0, 4), std::string("\xAD\0\0\0", 4));
  bytes.replace(bytes.size() - 4, 4, 4, '\0');
  ASSERT_TRUE(e2e::WriteFile(file, bytes));
  // "ステージファイル" is three rows down.
  const std::string keys = "60 DOWN press 6\n70 DOWN press 6\n80 DOWN press 6\n90 Z press 6\n";
  const e2e::DrivenRun run =
      e2e::RunDriven(game_, game_.parent_path() / "old173", keys,
                     {.quitAt = "200", .args = {}, .uiAnswers = {"file=Old173-1.stg4_001"}, .env = {}});
  EXPECT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  EXPECT_TRUE(e2e::EventsStarting(run.trace, "box ").empty()) << run.stderrText;
  const std::vector<std::string> starts = e2e::EventsStarting(run.trace, "stage start ");
  ASSERT_FALSE(starts.empty()) << run.stderrText;
  EXPECT_NE(std::string::npos, starts[0].find("Old173-1.stg4_001")) << starts[0];
}

}  // namespace
