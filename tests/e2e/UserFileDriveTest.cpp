// The user's own files through the binary: options out of their ranges, the mode a saved
// file had, a replay name that Shift-JIS cannot write, saves kept through links and
// challenge progress that cannot be saved.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "e2e/PlayerProcess.h"
#include "e2e/SampleGameTest.h"
#include "e2e/TinyStage.h"
#include "platform/fs.h"
#include "records/PlayRecord.h"
#include "sound/SystemSounds.h"
#include "test_support/Text.h"

namespace {

namespace fs = e2e::fs;

using test_support::U8;

using e2e::I32;

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

unsigned ModeOf(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class UserFileDrive : public e2e::SampleGameTest {
 protected:
  e2e::DrivenRun Run(const std::string& keys, int quitAt, std::vector<std::string> answers = {}) {
    e2e::DriveOptions o;
    o.quitAt = std::to_string(quitAt);
    o.uiAnswers = std::move(answers);
    return e2e::RunDriven(game_, fs::path(tmp_.path()) / ("work" + std::to_string(runs_++)), keys, o);
  }
  int runs_ = 0;
};

// A palette number past the 24 blend tables comes down to the last one: the 256-colour
// mode starts instead of failing on "hbt30.dat" at every start.
TEST_F(UserFileDrive, AnOptionPastItsRangeDoesNotShutA256ColourStartOut) {
  ASSERT_TRUE(e2e::WriteFile(game_ / "System.ini", "Direct3D=0\nWindowMode=0\nBpp=0\nVSync=1\nShowFps=0\nExit\n"));
  ASSERT_TRUE(e2e::WriteFile(game_ / "user_data" / "Option.dat", I32(513) + I32(4) + I32(30) + I32(1) + I32(7) +
                                                                     I32(0) + I32(1) + I32(4) + std::string("aaa", 4)));
  const e2e::DrivenRun run = Run("", 120);
  EXPECT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  EXPECT_GE(e2e::FrameStarting(run.trace, "scene -1 -> 0"), 0) << run.stderrText;
  EXPECT_EQ(std::string::npos, run.stderrText.find("[message box]")) << run.stderrText;
}

// The options scene left saves "Option.dat": the file keeps the mode the user gave it.
TEST_F(UserFileDrive, ASavedOptionFileKeepsItsMode) {
  const fs::path option = game_ / "user_data" / "Option.dat";
  ASSERT_TRUE(fs::is_regular_file(option));
  ASSERT_EQ(0, ::chmod(option.c_str(), 0600));
  const std::string keys =
      "60 DOWN press 6\n68 DOWN press 6\n76 DOWN press 6\n84 DOWN press 6\n92 DOWN press 6\n"
      "100 Z press 6\n190 X press 6\n";
  const e2e::DrivenRun run = Run(keys, 260);
  EXPECT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  ASSERT_GT(e2e::FrameStarting(run.trace, "scene 0 -> 5"), 0) << run.stderrText;
  EXPECT_GT(e2e::FrameStarting(run.trace, "write user_data/Option.dat ok"), 0) << run.stderrText;
  EXPECT_EQ(0600u, ModeOf(option));
}

// Options that cannot be saved (a folder stands where Option.dat goes) are told as the
// other failed saves are: the refusal sound each time the screen is left, one box naming
// the file and the reason, and the game goes on.
TEST_F(UserFileDrive, AnOptionsSaveThatFailsIsHeardEachTimeAndShownOnce) {
  const fs::path option = game_ / "user_data" / "Option.dat";
  fs::remove(option);
  fs::create_directories(option);
  // "オプション" is five rows down; the screen is entered and left with X twice.
  const std::string keys =
      "60 DOWN press 6\n68 DOWN press 6\n76 DOWN press 6\n84 DOWN press 6\n92 DOWN press 6\n"
      "100 Z press 6\n190 X press 6\n280 Z press 6\n370 X press 6\n";
  const e2e::DrivenRun run = Run(keys, 460, {"ok"});
  EXPECT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  const std::vector<std::string> boxes = e2e::EventsStarting(run.trace, "box ");
  ASSERT_EQ(1u, boxes.size()) << run.stderrText;
  EXPECT_NE(std::string::npos, boxes[0].find("user_data/Option.dat")) << boxes[0];
  EXPECT_NE(std::string::npos, boxes[0].find("Is a directory")) << boxes[0];
  EXPECT_EQ(2u, e2e::EventsStarting(run.trace, "write user_data/Option.dat failed").size()) << run.stderrText;
  EXPECT_EQ(2u, e2e::EventsStarting(run.trace, e2e::SoundEvent(syssound::Refused)).size()) << run.stderrText;
  EXPECT_EQ(2u, e2e::EventsStarting(run.trace, "scene 5 -> 0").size()) << run.stderrText;
}

// Options kept through a link that leads to a FIFO: the save would turn the FIFO into a
// file of options, so it is refused as any failed save is (the trace's failure, the
// refusal sound, one box naming the file and the reason), and the FIFO stays a FIFO.
TEST_F(UserFileDrive, AnOptionsLinkToAFifoIsRefusedAndTheFifoStays) {
  const fs::path option = game_ / "user_data" / "Option.dat";
  const fs::path fifo = fs::path(tmp_.path()) / "options.fifo";
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  fs::remove(option);
  fs::create_symlink(fifo, option);
  // "オプション" is five rows down; the screen is entered at 100 and left at 190.
  const std::string keys =
      "60 DOWN press 6\n68 DOWN press 6\n76 DOWN press 6\n84 DOWN press 6\n92 DOWN press 6\n"
      "100 Z press 6\n190 X press 6\n";
  const e2e::DrivenRun run = Run(keys, 260, {"ok"});
  EXPECT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  EXPECT_TRUE(fs::is_symlink(option));
  EXPECT_TRUE(fs::is_fifo(fifo));
  const int nLeft = e2e::FrameStarting(
      run.trace, "write user_data/Option.dat failed link: " + std::string(std::strerror(EOPNOTSUPP)));
  EXPECT_GT(nLeft, 100) << run.stderrText;
  EXPECT_EQ(nLeft, e2e::FrameStarting(run.trace, e2e::SoundEvent(syssound::Refused))) << run.stderrText;
  const std::vector<std::string> boxes = e2e::EventsStarting(run.trace, "box ");
  ASSERT_EQ(1u, boxes.size()) << run.stderrText;
  EXPECT_NE(std::string::npos, boxes[0].find("user_data/Option.dat")) << boxes[0];
  EXPECT_NE(std::string::npos, boxes[0].find(std::strerror(EOPNOTSUPP))) << boxes[0];
}

// The start-up choice kept through a link that leads to a FIFO cannot be saved: the box
// tells it at once (else the dialog would only come back at the next start), the game
// starts in the mode chosen, and the FIFO stays a FIFO.
TEST_F(UserFileDrive, AStartUpChoiceThatCannotBeSavedIsToldAndTheGameStarts) {
  ASSERT_TRUE(e2e::WriteFile(game_ / "System.ini", "Direct3D=2\nWindowMode=1\nBpp=0\nVSync=1\nShowFps=0\nExit\n"));
  const fs::path boot = game_ / "user_data" / "Boot.dat";
  const fs::path fifo = fs::path(tmp_.path()) / "boot.fifo";
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  fs::remove(boot);
  fs::create_symlink(fifo, boot);
  const e2e::DrivenRun run = Run("", 30, {"ok", "ok"});
  EXPECT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  EXPECT_TRUE(fs::is_symlink(boot));
  EXPECT_TRUE(fs::is_fifo(fifo));
  const std::string failed = "write user_data/Boot.dat failed link: " + std::string(std::strerror(EOPNOTSUPP));
  EXPECT_EQ(0, e2e::FrameStarting(run.trace, failed)) << run.stderrText;
  const std::vector<std::string> boxes = e2e::EventsStarting(run.trace, "box ");
  ASSERT_EQ(1u, boxes.size()) << run.stderrText;
  EXPECT_NE(std::string::npos, boxes[0].find("user_data/Boot.dat")) << boxes[0];
  EXPECT_NE(std::string::npos, boxes[0].find(std::strerror(EOPNOTSUPP))) << boxes[0];
  EXPECT_EQ(0, e2e::FrameStarting(run.trace, "box ")) << "told before the first frame";
  EXPECT_GT(e2e::FrameStarting(run.trace, "scene -1 -> 0"), 0) << run.stderrText;
}

// A replay name typed with "é" is refused with a word on why; the name typed next saves.
TEST_F(UserFileDrive, AReplayNameOutsideShiftJisIsRefusedInTheChooser) {
  ASSERT_TRUE(e2e::WriteGoalStage(game_, "c01-1", 300));
  const std::string toStage = "60 DOWN press 6\n70 DOWN press 6\n80 Z press 6\n150 Z press 6\n";
  const int nEnd = e2e::FrameStarting(Run(toStage, 300).trace, "stage end clear");
  ASSERT_GT(nEnd, 0);
  const e2e::DrivenRun run = Run(toStage + std::to_string(nEnd + 70) + " F1 press 1\n", nEnd + 120,
                                 {"file=" + U8(u8"\u00e9t\u00e9.rpl4_513") + "+file=Summer.rpl4_513", "ok"});
  EXPECT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  EXPECT_EQ(nEnd + 70, e2e::FrameStarting(
                           run.trace, U8(u8"box 保存先のファイル選択 | ?t?.rpl4_513\\nこのファイル名には使えない文字")))
      << run.stderrText;
  EXPECT_EQ(nEnd + 70, e2e::FrameStarting(
                           run.trace, "write " + (game_ / "user_data" / "rpl4" / "Summer.rpl4_513").string() + " ok"));
  for (const auto& entry : fs::directory_iterator(game_ / "user_data" / "rpl4"))
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find('?')) << entry.path();
}

// Saves kept in a synced folder through a link: the slot saved from the map menu replaces
// the file the link names, or makes it when the link was set up before the first save,
// and the link stays. A link into a folder that is missing or round in a loop is a failed
// save, heard with the refusal sound, and nothing is made anywhere.
TEST_F(UserFileDrive, AStorySlotThatIsALinkIsSavedThroughIt) {
  const fs::path story = game_ / "user_data" / "story";
  const fs::path synced = fs::path(tmp_.path()) / "synced";
  fs::create_directories(story);
  const fs::path slot = story / "Story03.dat";
  // "はじめから", the map menu, "セーブ", slot 3, and yes.
  const std::string keys =
      "60 Z press 6\n170 X press 6\n220 Z press 6\n228 DOWN press 6\n236 DOWN press 6\n244 Z press 6\n"
      "252 UP press 6\n260 Z press 6\n";
  struct Case {
    const char* name;
    fs::path target;
    int error;                        // 0: saved
    std::vector<std::string> synced;  // what the synced folder holds afterwards
  };
  const Case cases[] = {
      {"ToAFile", synced / "Story03.dat", 0, {"Story03.dat"}},
      {"BeforeTheFirstSave", synced / "New.dat", 0, {"New.dat", "Story03.dat"}},
      {"FolderMissing", synced / "gone" / "Story03.dat", ENOENT, {"Story03.dat"}},
      {"Loop", slot, ELOOP, {"Story03.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(synced);
    fs::create_directories(synced);
    ASSERT_TRUE(e2e::WriteFile(synced / "Story03.dat", "old"));
    fs::remove(slot);
    fs::create_symlink(c.target, slot);
    const e2e::DrivenRun run = Run(keys, 300);
    EXPECT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
    ASSERT_TRUE(fs::is_symlink(slot));
    EXPECT_EQ(fs::path(c.target), fs::read_symlink(slot));
    EXPECT_EQ(std::vector<std::string>{"Story03.dat"}, Names(story));
    EXPECT_EQ(c.synced, Names(synced));
    if (c.error == 0) {
      EXPECT_EQ(260, e2e::FrameOf(run.trace, "write user_data/story/Story03.dat ok")) << run.stderrText;
      EXPECT_EQ(260, e2e::FrameStarting(run.trace, e2e::SoundEvent(syssound::Saved))) << run.stderrText;
      cPlayRecord saved;
      EXPECT_EQ(1, saved.LoadFromFile(plat::fs::fromNative(c.target.string())));
      EXPECT_EQ(2, saved.m_nSlot);
    } else {
      EXPECT_EQ(260, e2e::FrameOf(run.trace, std::string("write user_data/story/Story03.dat failed link: ") +
                                                 std::strerror(c.error)))
          << run.stderrText;
      EXPECT_EQ(260, e2e::FrameStarting(run.trace, e2e::SoundEvent(syssound::Refused))) << run.stderrText;
      EXPECT_EQ("old", e2e::ReadFile(synced / "Story03.dat"));
    }
  }
}

// Challenge progress that cannot be saved (a folder stands where Challenge.dat goes): each
// clear is heard with the refusal sound, the box naming the file and the reason comes once
// a session, and play goes on in the challenge list.
TEST_F(UserFileDrive, AChallengeProgressThatCannotBeSavedIsHeardEachClearAndShownOnce) {
  ASSERT_TRUE(e2e::WriteGoalStage(game_, "c01-1", 300));
  fs::create_directories(game_ / "user_data" / "challenge" / "Challenge.dat");
  // "チャレンジ", its first stage; the result is left 100 frames after the clear.
  const std::string toStage = "60 DOWN press 6\n70 DOWN press 6\n80 Z press 6\n150 Z press 6\n";
  const int nEnd = e2e::FrameStarting(Run(toStage, 300).trace, "stage end clear");
  ASSERT_GT(nEnd, 0);
  const std::string first = toStage + std::to_string(nEnd + 100) + " Z press 6\n";
  const int nList = e2e::FrameStarting(Run(first, nEnd + 300, {"ok"}).trace, "scene 4 -> 3");
  ASSERT_GT(nList, nEnd + 100);
  // The list's cursor stays on the stage played: it is played again and left alike.
  const std::string again = first + std::to_string(nList + 86) + " Z press 6\n";
  const std::vector<int> ends = e2e::FramesStarting(Run(again, nList + 300, {"ok"}).trace, "stage end clear");
  ASSERT_EQ(2u, ends.size());
  const int nEnd2 = ends[1];
  const e2e::DrivenRun run = Run(again + std::to_string(nEnd2 + 100) + " Z press 6\n", nEnd2 + 300, {"ok"});
  EXPECT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  EXPECT_EQ((std::vector<int>{nEnd + 100, nEnd2 + 100}),
            e2e::FramesStarting(run.trace, "write user_data/challenge/Challenge.dat failed"))
      << run.stderrText;
  EXPECT_EQ((std::vector<int>{nEnd + 100, nEnd2 + 100}),
            e2e::FramesStarting(run.trace, e2e::SoundEvent(syssound::Refused)))
      << run.stderrText;
  const std::vector<std::string> boxes = e2e::EventsStarting(run.trace, "box ");
  ASSERT_EQ(1u, boxes.size()) << run.stderrText;
  EXPECT_NE(std::string::npos, boxes[0].find("user_data/challenge/Challenge.dat")) << boxes[0];
  EXPECT_NE(std::string::npos, boxes[0].find(std::strerror(EISDIR))) << boxes[0];
  EXPECT_EQ(2u, e2e::EventsStarting(run.trace, "scene 4 -> 3").size()) << run.stderrText;
}

}  // namespace
