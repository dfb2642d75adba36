// The game folder may sit wherever the user keeps files: in folders named with characters
// Shift-JIS cannot write, or so deep that its full paths pass 259 bytes. From there the
// player starts, test-plays a stage, and saves a replay that it then plays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "e2e/PlayerProcess.h"
#include "e2e/TinyStage.h"
#include "test_support/TempDir.h"
#include "test_support/Text.h"

namespace {

namespace fs = e2e::fs;

using test_support::U8;

e2e::DriveOptions QuittingAt(int quitAt, std::vector<std::string> args = {}, std::vector<std::string> answers = {}) {
  e2e::DriveOptions o;
  o.quitAt = std::to_string(quitAt);
  o.args = std::move(args);
  o.uiAnswers = std::move(answers);
  return o;
}

class GameFolderPath : public ::testing::TestWithParam<std::string> {
 protected:
  // A fresh sample in the folder named by the parameter (below the test's own), its first
  // start's "data\" made.
  fs::path MakeGame() {
    const fs::path folder = fs::path(tmp_.path()) / GetParam();
    fs::create_directories(folder);
    const fs::path game = e2e::FreshSampleCopy(folder);
    if (!game.empty()) e2e::CopyDefaultToData(game);
    return game;
  }
  fs::path Work(const char* name) const { return fs::path(tmp_.path()) / "work" / name; }

  test_support::TempDir tmp_;
};

TEST_P(GameFolderPath, StartsTestPlaysAndSavesAndPlaysAReplay) {
  const fs::path game = MakeGame();
  ASSERT_FALSE(game.empty());
  SCOPED_TRACE(game.string() + " (" + std::to_string(game.string().size()) + " bytes)");

  // The title, then the close: the report log lies in the game folder.
  const e2e::DrivenRun start = e2e::RunDriven(game, Work("start"), "", QuittingAt(120));
  EXPECT_EQ(std::optional<int>(0), start.exitCode) << start.stderrText;
  EXPECT_EQ(0u, e2e::ReadLogUtf8(game / "Report_Game.txt").find("App : ver 513\n"));
  EXPECT_EQ(std::string::npos, start.stderrText.find("[message box]")) << start.stderrText;

  // A stage named on the command line is test-played to its clear.
  ASSERT_TRUE(e2e::WriteGoalStage(game, "Goal-1", 300));
  const e2e::DrivenRun test = e2e::RunDriven(game, Work("test"), "", QuittingAt(300, {"data\\stg4\\Goal-1.stg4"}));
  EXPECT_EQ(std::optional<int>(0), test.exitCode) << test.stderrText;
  EXPECT_GT(e2e::FrameStarting(test.trace, "stage start data/stg4/Goal-1.stg4_001"), 0) << test.stderrText;
  EXPECT_GT(e2e::FrameStarting(test.trace, "stage end clear"), 0) << test.stderrText;

  // The first challenge stage cleared, F1 saves its replay under a name chosen in the
  // chooser, which hands back the full path.
  ASSERT_TRUE(e2e::WriteGoalStage(game, "c01-1", 300));
  const std::string toStage = "60 DOWN press 6\n70 DOWN press 6\n80 Z press 6\n150 Z press 6\n";
  const e2e::DrivenRun probe = e2e::RunDriven(game, Work("probe"), toStage, QuittingAt(300));
  const int nEnd = e2e::FrameStarting(probe.trace, "stage end clear");
  ASSERT_GT(nEnd, 0) << probe.stderrText;
  const e2e::DrivenRun saved = e2e::RunDriven(game, Work("save"), toStage + std::to_string(nEnd + 70) + " F1 press 1\n",
                                              QuittingAt(nEnd + 120, {}, {"file=Mine.rpl4_513"}));
  EXPECT_EQ(std::optional<int>(0), saved.exitCode) << saved.stderrText;
  const fs::path replay = game / "user_data" / "rpl4" / "Mine.rpl4_513";
  EXPECT_EQ(nEnd + 70, e2e::FrameStarting(saved.trace, "write " + replay.string() + " ok")) << saved.stderrText;
  ASSERT_TRUE(fs::is_regular_file(replay));

  // "リプレイ" from the title plays it from the same full path.
  const std::string toReplay = "60 DOWN press 6\n70 DOWN press 6\n80 DOWN press 6\n90 DOWN press 6\n100 Z press 6\n";
  const e2e::DrivenRun played =
      e2e::RunDriven(game, Work("replay"), toReplay, QuittingAt(400, {}, {"file=Mine.rpl4_513"}));
  EXPECT_EQ(std::optional<int>(0), played.exitCode) << played.stderrText;
  const std::vector<std::string> starts = e2e::EventsStarting(played.trace, "stage start ");
  ASSERT_EQ(1u, starts.size()) << played.stderrText;
  EXPECT_NE(std::string::npos, starts[0].find("/user_data/rpl4/Mine.rpl4_513 mode 3")) << starts[0];
  EXPECT_GT(e2e::FrameStarting(played.trace, "stage end clear"), 0) << played.stderrText;
  EXPECT_EQ(std::string::npos, played.stderrText.find("[message box]")) << played.stderrText;
}

// Folders named with é, ü and a Hangul syllable; and a folder 260 bytes deep, so that
// every full path of the game passes 259 bytes.
std::string DeepFolder() {
  std::string path = "deep";
  while (path.size() < 260) path += "/" + std::string(60, 'd');
  return path;
}

INSTANTIATE_TEST_SUITE_P(Folders, GameFolderPath,
                         ::testing::Values(U8(u8"jos\u00e9/\u00fcber/\ud55c\uae00"), DeepFolder()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.index == 0 ? std::string("NamedOutsideShiftJis") : std::string("Deep");
                         });

// A game folder whose full path is longer than the system's limit (PATH_MAX): the player
// cannot read its current directory there. Made with names relative to open folders, and
// reached through two symbolic links, each with a target under the limit.
class BeyondPathMax : public ::testing::Test {
 protected:
  static constexpr int kLevels = 22;  // of 200-byte names: 4,422 bytes below the root

  void SetUp() override {
    const fs::path root = tmp_.path();
    int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dir, 0);
    std::string firstHalf, secondHalf;
    for (int i = 1; i <= kLevels; ++i) {
      const std::string name = std::string(198, 'p') + std::to_string(10 + i);
      (i <= kLevels / 2 ? firstHalf : secondHalf) += (i == 1 || i == kLevels / 2 + 1 ? "" : "/") + name;
      ASSERT_EQ(0, ::mkdirat(dir, name.c_str(), 0755));
      const int next = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY);
      ::close(dir);
      ASSERT_GE(next, 0);
      dir = next;
      if (i == kLevels / 2) { ASSERT_EQ(0, ::symlink(firstHalf.c_str(), (root / "s1").c_str())); }
    }
    ::close(dir);
    ASSERT_EQ(0, ::symlink(secondHalf.c_str(), (root / "s1" / "s2").c_str()));
    secondHalfFirst_ = secondHalf.substr(0, secondHalf.find('/'));
    fs::create_directories(root / "made");
    const fs::path made = e2e::FreshSampleCopy(root / "made");
    ASSERT_FALSE(made.empty());
    e2e::CopyDefaultToData(made);
    game_ = root / "s1" / "s2" / "game";
    ASSERT_EQ(0, ::rename(made.c_str(), game_.c_str()));
    char cwd[PATH_MAX];
    const int was = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(0, ::chdir(game_.c_str()));
    deep_ = ::getcwd(cwd, sizeof cwd) == nullptr;
    ASSERT_EQ(0, ::fchdir(was));
    ::close(was);
  }
  void TearDown() override {
    // The second half moved up: every path below the root is short again, for its removal.
    const fs::path root = tmp_.path();
    ::rename((root / "s1" / secondHalfFirst_).c_str(), (root / secondHalfFirst_).c_str());
  }

  test_support::TempDir tmp_;
  fs::path game_;
  std::string secondHalfFirst_;
  bool deep_ = false;
};

TEST_F(BeyondPathMax, TheChoosersWorkInTheGamesOwnFolders) {
  ASSERT_TRUE(deep_) << "the game folder's path fits PATH_MAX; the case is not made";
  const fs::path work = fs::path(tmp_.path()) / "work";
  const std::string replay = "DeepFolder-" + std::to_string(::getpid()) + ".rpl4_513";
  // The first challenge stage, its replay saved with F1 under the name typed.
  const e2e::DrivenRun saved = e2e::RunDriven(
      game_, work / "save",
      "60 DOWN press 6\n70 DOWN press 6\n80 Z press 6\n150 Z press 6\n260 RIGHT press 60\n400 F1 press 1\n",
      QuittingAt(450, {}, {"file=" + replay}));
  const bool atTheRoot = fs::exists("/" + replay);
  if (atTheRoot) std::remove(("/" + replay).c_str());
  EXPECT_FALSE(atTheRoot);
  EXPECT_EQ(std::optional<int>(0), saved.exitCode) << saved.stderrText;
  EXPECT_EQ(400, e2e::FrameOf(saved.trace, "write user_data/rpl4/" + replay + " ok")) << saved.stderrText;
  EXPECT_TRUE(fs::is_regular_file(game_ / "user_data" / "rpl4" / replay));
  EXPECT_EQ(std::string::npos, saved.stderrText.find("[message box]")) << saved.stderrText;

  // "リプレイ" plays it; "ステージファイル" starts a stage of data/stg4.
  struct Case {
    const char* keys;
    std::string answer, start;
  };
  const Case cases[] = {
      {"60 DOWN press 6\n70 DOWN press 6\n80 DOWN press 6\n90 DOWN press 6\n100 Z press 6\n", "file=" + replay,
       "stage start user_data/rpl4/" + replay + " mode 3"},
      {"60 DOWN press 6\n70 DOWN press 6\n80 DOWN press 6\n90 Z press 6\n", "file=Stage01-1.stg4_001",
       "stage start data/stg4/Stage01-1.stg4_001 mode 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const e2e::DrivenRun run =
        e2e::RunDriven(game_, work / c.answer.substr(5, 10), c.keys, QuittingAt(200, {}, {c.answer}));
    EXPECT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
    EXPECT_GT(e2e::FrameStarting(run.trace, c.start + " part 1"), 0) << run.stderrText;
    EXPECT_EQ(std::string::npos, run.stderrText.find("[message box]")) << run.stderrText;
  }
}

// Starts from folders named in the ways users name them: each reaches its title and ends
// with exit 0 and no box.
TEST(GameFolderNames, TheGameStartsFromEach) {
  const std::string names[] = {
      U8(u8"Jos\u00e9"),          U8(u8"T\u00e9l\u00e9chargements"), U8(u8"\u00dcber Spiele"),
      U8(u8"\uac8c\uc784"),       U8(u8"\u6e38\u620f\u76ee\u5f55"),  "my games",
      U8(u8"Caf\u00e9 \u2116 2"), U8(u8"\u30b2\u30fc\u30e0 \u30bd"),
  };
  test_support::TempDir tmp;
  int n = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const fs::path folder = fs::path(tmp.path()) / std::to_string(n) / name;
    fs::create_directories(folder);
    const fs::path game = e2e::FreshSampleCopy(folder);
    ASSERT_FALSE(game.empty());
    e2e::CopyDefaultToData(game);
    const e2e::DrivenRun run =
        e2e::RunDriven(game, fs::path(tmp.path()) / "work" / std::to_string(n++), "", QuittingAt(90));
    EXPECT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
    EXPECT_GT(e2e::FrameStarting(run.trace, "scene -1 -> "), -1) << run.stderrText;
    EXPECT_EQ(std::string::npos, run.stderrText.find("[message box]")) << run.stderrText;
    EXPECT_TRUE(fs::is_regular_file(game / "Report_Game.txt"));
  }
}

}  // namespace
