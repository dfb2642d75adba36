// Starts of the player binary on a user's machine as it may be: a read-only default
// folder, pipes where the logs go, no usable lock folder, a disk that takes no more.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/PlayerProcess.h"
#include "test_support/EditorListener.h"
#include "test_support/TempDir.h"

namespace {

using e2e::fs::path;

using e2e::Utf8FromCp932;

class UserMachineStart : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = e2e::FreshSampleCopy(tmp_.path());
    ASSERT_FALSE(game_.empty()) << "the sample project could not be made";
  }
  path Work(const char* name) const { return path(tmp_.path()) / name; }

  // Runs until the title shows frames, then closes it as the user does; the exit code.
  static std::optional<int> RunAndClose(e2e::PlayerProcess& player) {
    if (!player.WaitForFrames(10, 60000)) return player.Wait(1000);
    player.RequestClose();
    return player.Wait(30000);
  }

  test_support::TempDir tmp_;
  path game_;
};

TEST_F(UserMachineStart, AReadOnlyDefaultFolderIsCopiedToADataFolderTheUserMayWrite) {
  const auto defaults = e2e::Snapshot(game_ / "default");
  e2e::fs::permissions(game_ / "default", e2e::fs::perms::owner_read | e2e::fs::perms::owner_exec |
                                              e2e::fs::perms::group_read | e2e::fs::perms::group_exec);
  e2e::PlayerProcess player(game_, Work("work"), {.args = {}, .uiAnswers = {"yes"}, .env = {}});
  EXPECT_EQ(std::optional<int>(0), RunAndClose(player)) << player.Stderr();
  EXPECT_EQ(defaults, e2e::Snapshot(game_ / "data"));
  struct stat st {};
  ASSERT_EQ(0, ::stat((game_ / "data").c_str(), &st));
  EXPECT_EQ(0550u | S_IWUSR, st.st_mode & 07777u) << "default's mode with the owner's write bit";
}

TEST_F(UserMachineStart, APipeInPlaceOfALogNeverHoldsTheStart) {
  e2e::CopyDefaultToData(game_);
  struct Case {
    const char* file;
    const char* debugLog;
    int exitCode;
    bool box;  // the report log's refusal
  };
  for (const Case& c : {Case{"Report_Game.txt", "0", 1, true}, Case{"EC_Game.txt", "1", 0, false}}) {
    SCOPED_TRACE(c.file);
    const path fifo = game_ / c.file;
    e2e::fs::remove(fifo);
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0644));
    e2e::PlayerProcess player(game_, Work(c.file),
                              {.args = {}, .uiAnswers = {"ok"}, .env = {{"PELLMOOR_DEBUG_LOG", c.debugLog}}});
    EXPECT_EQ(std::optional<int>(c.exitCode), RunAndClose(player)) << player.Stderr();
    const bool refused = player.Stderr().find(Utf8FromCp932("を作成できません！")) != std::string::npos;
    EXPECT_EQ(c.box, refused) << player.Stderr();
    EXPECT_TRUE(e2e::fs::is_fifo(fifo)) << "the pipe is left as it was";
    e2e::fs::remove(fifo);
  }
}

TEST_F(UserMachineStart, AReportLogThatCannotBeMadeIsToldWithTheSystemsReason) {
  e2e::CopyDefaultToData(game_);
  // A folder has taken the log's name, as a medium that takes no file would refuse it.
  e2e::fs::create_directory(game_ / "Report_Game.txt");
  e2e::PlayerProcess player(game_, Work("work"), {.args = {}, .uiAnswers = {"ok"}, .env = {}});
  EXPECT_EQ(std::optional<int>(1), player.Wait(60000)) << player.Stderr();
  EXPECT_NE(std::string::npos, player.Stderr().find("Report_Game.txt " + Utf8FromCp932("を作成できません！") + "\n" +
                                                    std::strerror(EISDIR) + "\n"))
      << player.Stderr();
}

TEST_F(UserMachineStart, WithoutALockFolderTheGameFolderHoldsTheLockAndASecondStartLeavesTheSavesAlone) {
  e2e::CopyDefaultToData(game_);
  const std::map<std::string, std::string> noLockFolder{{"PELLMOOR_LOCK_DIR", Work("missing").string()}};
  e2e::fs::create_directories(game_ / "user_data");
  const path stale = game_ / "user_data" / ".~pellmoor-stale1";
  { std::ofstream(stale) << "left by a crash"; }

  e2e::PlayerProcess first(game_, Work("first"), {.args = {}, .uiAnswers = {}, .env = noLockFolder});
  ASSERT_TRUE(first.WaitForFrames(10, 60000)) << first.Stderr();
  EXPECT_FALSE(e2e::fs::exists(stale)) << "the holder of the lock clears what a crash left";

  // A save of the running game in flight.
  const path inFlight = game_ / "user_data" / ".~pellmoor-save42";
  { std::ofstream(inFlight) << "being written"; }
  e2e::PlayerProcess second(game_, Work("second"), {.args = {}, .uiAnswers = {"ok"}, .env = noLockFolder});
  EXPECT_EQ(std::optional<int>(1), second.Wait(30000)) << second.Stderr();
  EXPECT_NE(std::string::npos, second.Stderr().find(Utf8FromCp932("既に起動しています"))) << second.Stderr();
  EXPECT_TRUE(e2e::fs::exists(inFlight));

  first.RequestClose();
  EXPECT_EQ(std::optional<int>(0), first.Wait(30000));
}

// Two starts whose lock folders differ (a login with XDG_RUNTIME_DIR and one without)
// both hold "the" instance lock: the second sweeps the leftovers of the game folder, but
// a temporary whose writer still holds it (the first start's save in flight) stays. The
// same goes for the folder a user file's link leads to, where a save through the link
// writes its temporary.
TEST_F(UserMachineStart, AStartWithItsOwnLockFolderLeavesASaveInFlightAlone) {
  e2e::CopyDefaultToData(game_);
  e2e::fs::create_directories(game_ / "user_data");
  e2e::fs::create_directories(Work("synced"));
  e2e::fs::rename(game_ / "user_data" / "Option.dat", Work("synced") / "Option.dat");
  e2e::fs::create_symlink(Work("synced") / "Option.dat", game_ / "user_data" / "Option.dat");
  const path stale = game_ / "user_data" / ".~pellmoor-stale1";
  const path inFlight = game_ / "user_data" / ".~pellmoor-save42";
  const path staleThere = Work("synced") / ".~pellmoor-stale2";
  const path inFlightThere = Work("synced") / ".~pellmoor-save43";
  for (const path& p : {stale, inFlight, staleThere, inFlightThere}) std::ofstream(p) << "a temporary";
  // The writer of the first start holds its temporaries as every save does.
  const int writer = ::open(inFlight.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(0, ::flock(writer, LOCK_EX));
  const int writerThere = ::open(inFlightThere.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writerThere, 0);
  ASSERT_EQ(0, ::flock(writerThere, LOCK_EX));

  e2e::fs::create_directories(Work("other-lock"));
  e2e::PlayerProcess second(game_, Work("second"),
                            {.args = {}, .uiAnswers = {}, .env = {{"PELLMOOR_LOCK_DIR", Work("other-lock").string()}}});
  ASSERT_TRUE(second.WaitForFrames(10, 60000)) << second.Stderr();
  EXPECT_TRUE(e2e::fs::exists(inFlight)) << "a save in flight was deleted by another start";
  EXPECT_FALSE(e2e::fs::exists(stale)) << "what a crash left is still cleared";
  EXPECT_TRUE(e2e::fs::exists(inFlightThere)) << "a save in flight through the link was deleted";
  EXPECT_FALSE(e2e::fs::exists(staleThere)) << "what a crash left beside the link's file is cleared";
  second.RequestClose();
  EXPECT_EQ(std::optional<int>(0), second.Wait(30000));
  ::close(writer);
  ::close(writerThere);
}

// The user's folder, or a folder in it, may be a link to a folder other programs share.
// The start sweeps what killed saves of ours left there: temporaries of our hidden name,
// and those of earlier versions named after one of our own files (a save slot, a
// ranking, a replay, the options; "data\"'s copy in the game folder). Every other file
// stays, however like a temporary its name: the key setting tool's too, whose file we
// only read.
TEST_F(UserMachineStart, TheSweepOfLinkedUserFoldersTakesOnlyWhatOurSavesLeft) {
  e2e::CopyDefaultToData(game_);
  e2e::fs::rename(game_ / "user_data", Work("shared"));
  e2e::fs::create_symlink(Work("shared"), game_ / "user_data");
  e2e::fs::create_directories(Work("stories"));
  e2e::fs::create_symlink(Work("stories"), Work("shared") / "story");
  e2e::fs::create_directories(Work("shared") / "rpl4");
  const std::vector<path> theirs{
      Work("shared") / "report.tmp-Ab12Cd",        Work("shared") / ".~pellmoor-notes.txt",
      Work("shared") / "KeyConfig.dat.tmp-Ab12Cd", Work("shared") / "photo.jpg.part-Xy98Zw" / "photo.jpg",
      Work("stories") / "Notes.txt.tmp-Qr56St",    Work("stories") / ".~pellmoor-Ab12Cd.bak",
      Work("stories") / "Option.dat.tmp-Ab12Cd",  // not a file of ours in that folder
      game_ / "backup.part-Ab12Cd" / "System.dat"};
  const std::vector<path> ours{Work("shared") / ".~pellmoor-Kd93Lx",
                               Work("shared") / "Option.dat.tmp-Ab12Cd",
                               Work("shared") / "rpl4" / "Forest_00.rpl4_513.tmp-Gh67Ij",
                               Work("stories") / "Story01.dat.tmp-Xy98Zw",
                               Work("stories") / "Forest.rkg.tmp-Mn45Op",
                               game_ / "data.part-XyZ123"};
  for (const path& p : theirs) {
    e2e::fs::create_directories(p.parent_path());
    std::ofstream(p) << "theirs";
  }
  for (const path& p : ours) {
    if (p.filename() == "data.part-XyZ123") e2e::fs::create_directories(p / "stg4");
    else std::ofstream(p) << "left by a killed save";
  }

  e2e::PlayerProcess player(game_, Work("work"), {.args = {}, .uiAnswers = {}, .env = {}});
  ASSERT_TRUE(player.WaitForFrames(10, 60000)) << player.Stderr();
  for (const path& p : theirs) EXPECT_EQ("theirs", e2e::ReadFile(p)) << p;
  for (const path& p : ours) EXPECT_FALSE(e2e::fs::exists(p)) << p;
  player.RequestClose();
  EXPECT_EQ(std::optional<int>(0), player.Wait(30000));
}

// A packaged game may link its data: the first start copies what the links in
// "default\" lead to (a folder, a file, a link to a link), as folders and files of
// "data\"'s own.
TEST_F(UserMachineStart, AFirstStartCopiesWhatTheLinksInTheDefaultFolderLeadTo) {
  const auto defaults = e2e::Snapshot(game_ / "default");
  e2e::fs::create_directories(Work("package") / "maps");
  e2e::fs::rename(game_ / "default" / "database", Work("package") / "database");
  e2e::fs::create_symlink(Work("package") / "database", game_ / "default" / "database");
  e2e::fs::rename(game_ / "default" / "System.dat", Work("package") / "System.dat");
  e2e::fs::create_symlink("../../package/System.dat", game_ / "default" / "System.dat");
  e2e::fs::rename(game_ / "default" / "WorldMap.dat", Work("package") / "maps" / "WorldMap.dat");
  e2e::fs::create_symlink("maps/WorldMap.dat", Work("package") / "WorldMap.dat");
  e2e::fs::create_symlink(Work("package") / "WorldMap.dat", game_ / "default" / "WorldMap.dat");

  e2e::PlayerProcess player(game_, Work("work"), {.args = {}, .uiAnswers = {"yes"}, .env = {}});
  EXPECT_EQ(std::optional<int>(0), RunAndClose(player)) << player.Stderr();
  EXPECT_EQ(defaults, e2e::Snapshot(game_ / "data"));
  for (const auto& entry : e2e::fs::recursive_directory_iterator(game_ / "data"))
    EXPECT_FALSE(entry.is_symlink()) << entry.path();
  EXPECT_TRUE(e2e::fs::is_symlink(game_ / "default" / "database")) << "the package is left as it was";
}

// Without a display SDL falls back to a video driver that shows nothing, and a driver that
// SDL_VIDEODRIVER names fails to start: a run that is not headless says so at once, on
// standard error and in the report log, with what a person can do (a display, or letting
// SDL choose its driver; headless is for drives), and fails before it makes a frame,
// instead of playing in a window nobody sees.
TEST_F(UserMachineStart, WithoutADisplayTheStartSaysSoAndFails) {
  e2e::CopyDefaultToData(game_);
  const std::string display =
      "): the game's window needs one: start the game in a terminal of a desktop session, or over a remote login that "
      "forwards the display (ssh -X)";
  const std::string headless =
      ". A headless run (PELLMOOR_HEADLESS=1) shows nothing and reads no keyboard: it is for scripted drives and tests";
  struct Case {
    const char* named;  // SDL_VIDEODRIVER; "" lets SDL choose
    std::string why;
  };
  for (const Case& c : {Case{"", "SDL's video driver \"offscreen\" shows nothing"},
                        Case{"offscreen", "SDL's video driver \"offscreen\" shows nothing"},
                        Case{"dummy", "SDL's video driver \"dummy\" shows nothing"},
                        Case{"x11", "SDL's video driver \"x11\" could not start: x11 not available"},
                        Case{"wayland", "SDL's video driver \"wayland\" could not start: wayland not available"}}) {
    SCOPED_TRACE(*c.named ? c.named : "SDL's choice");
    e2e::PlayerProcess player(
        game_, Work(*c.named ? c.named : "choice"),
        {.args = {},
         .uiAnswers = {},
         .env = {{"PELLMOOR_HEADLESS", "0"}, {"SDL_VIDEODRIVER", c.named}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}});
    EXPECT_EQ(std::optional<int>(1), player.Wait(30000)) << player.Stderr();
    EXPECT_EQ(0, player.FramesShown());
    const std::string unset = *c.named ? std::string("; SDL_VIDEODRIVER=") + c.named +
                                             " lets SDL try that driver alone: unset it to let SDL choose"
                                       : "";
    const std::string said = "no display could be opened (" + c.why + display + unset + headless + "\n";
    EXPECT_NE(player.Stderr().find(said), std::string::npos) << player.Stderr();
    const std::string report = e2e::ReadLogUtf8(game_ / "Report_Game.txt");
    EXPECT_NE(report.find(said.substr(0, said.size() - 1)), std::string::npos) << report;
  }
}

// A close signal sent as the player is launched (held back by the launcher's signal mask
// until the program takes it) is the user's close: the game closes in order as soon as
// it has a window, and the editor hears of it.
TEST_F(UserMachineStart, ACloseSignalSentAtTheLaunchClosesTheGame) {
  e2e::CopyDefaultToData(game_);
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    const path work = Work(sig == SIGTERM ? "term" : "int");
    e2e::fs::create_directories(work);
    test_support::EditorListener editor((work / "editor.sock").string());
    ASSERT_TRUE(editor.bound());
    e2e::PlayerProcess player(
        game_, work,
        {.args = {},
         .uiAnswers = {},
         .env = {{"PELLMOOR_SHOW_COMMAND", "5"}, {"PELLMOOR_EDITOR_LINK", (work / "editor.sock").string()}},
         .fileSizeLimit = -1,
         .closeSignalsBlocked = true});
    player.Signal(sig);
    EXPECT_EQ(std::optional<int>(0), player.Wait(30000)) << player.Stderr();
    const auto notices = editor.Notices();
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ(1u, notices[0][0]);                                       // started
    EXPECT_EQ((std::array<std::uint32_t, 4>{0, 4, 1, 0}), notices[1]);  // ended normally
  }
}

// The user closes the game's window while the first-start question or the start-up
// dialog waits, or ends the game from that dialog (its close box, "ゲーム中止"): nothing
// is copied, no error follows, and the end is a success. The editor that started the
// player hears "ended normally" only when the window was closed: a start the dialog
// stopped did not start.
TEST_F(UserMachineStart, ACloseWhileStartUpAsksEndsTheStartQuietly) {
  struct Case {
    const char* what;
    bool withData;
    const char* ini;
    const char* answer;
    std::uint32_t endNotice;  // 1 ended normally, 0 start-up failed
  };
  const char* const askIni = "Direct3D=2\nWindowMode=1\nBpp=0\nVSync=1\nShowFps=0\nExit\n";
  for (const Case& c :
       {Case{"first-start question", false, nullptr, "quit", 1}, Case{"start-up dialog", true, askIni, "quit", 1},
        Case{"start-up dialog closed", true, askIni, "close", 0},
        Case{"start-up dialog stopped", true, askIni, "press=1001", 0}}) {
    SCOPED_TRACE(c.what);
    const path game = Work(c.what) / "game";
    ASSERT_TRUE(e2e::fs::create_directories(game));
    e2e::fs::copy(game_, game, e2e::fs::copy_options::recursive);
    if (c.withData) e2e::CopyDefaultToData(game);
    if (c.ini) std::ofstream(game / "System.ini", std::ios::binary | std::ios::trunc) << c.ini;
    const std::string link = (Work(c.what) / "editor.sock").string();
    test_support::EditorListener editor(link);
    ASSERT_TRUE(editor.bound());
    e2e::PlayerProcess player(
        game, Work(c.what) / "work",
        {.args = {}, .uiAnswers = {c.answer}, .env = {{"PELLMOOR_SHOW_COMMAND", "5"}, {"PELLMOOR_EDITOR_LINK", link}}});
    EXPECT_EQ(std::optional<int>(0), player.Wait(30000)) << player.Stderr();
    EXPECT_EQ(c.withData, e2e::fs::exists(game / "data"));
    for (const auto& entry : e2e::fs::directory_iterator(game))
      EXPECT_NE(0u, entry.path().filename().string().rfind(".~pellmoor-", 0)) << "no half copy: " << entry.path();
    const std::string err = player.Stderr();
    EXPECT_EQ(std::string::npos, err.find(Utf8FromCp932("エラー"))) << err;
    EXPECT_EQ(std::string::npos, e2e::ReadLogUtf8(game / "Report_Game.txt").find(Utf8FromCp932("失敗")));
    const auto notices = editor.Notices();
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ(1u, notices[0][0]);  // started
    EXPECT_EQ(0u, notices[1][0]);  // ended
    EXPECT_EQ(c.endNotice, notices[1][2]);
  }
}

TEST_F(UserMachineStart, AFatalStartErrorIsShownWhenTheDiskTakesNoMoreLog) {
  e2e::CopyDefaultToData(game_);
  { std::ofstream(game_ / "data" / "System.dat", std::ios::binary | std::ios::trunc) << "junk"; }
  // The report log fills up within its system lines; the box's line on standard error fits.
  e2e::PlayerProcess player(
      game_, Work("work"),
      {.args = {}, .uiAnswers = {"ok"}, .env = {{"PELLMOOR_DEBUG_LOG", "0"}}, .fileSizeLimit = 128});
  EXPECT_EQ(std::optional<int>(1), player.Wait(30000));
  // The log keeps the program's own path form; the box shows the user's, with '/'.
  EXPECT_EQ(std::string::npos,
            e2e::ReadLogUtf8(game_ / "Report_Game.txt").find(Utf8FromCp932("data\\System.dat の読み込みに失敗…")))
      << "the log could not take it";
  const std::string error = Utf8FromCp932("data/System.dat の読み込みに失敗…");
  EXPECT_NE(std::string::npos, player.Stderr().find("[message box] " + Utf8FromCp932("エラー") + ": " + error))
      << player.Stderr();
}

}  // namespace
