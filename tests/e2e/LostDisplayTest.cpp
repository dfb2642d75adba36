// The display going away under a running player (its X server ended): the player ends in
// order, with status 1 and one line in the report log, not through Xlib's exit, which
// ran the program's destructors under its live threads and aborted on a double free.
// The player runs on a virtual X server of the test's own, which the test then ends.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/PlayerProcess.h"
#include "stage/StageScene.h"
#include "test_support/EditorListener.h"
#include "test_support/TempDir.h"
#include "test_support/WaitFor.h"

namespace {

namespace fs = e2e::fs;

bool XvfbInstalled() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    if (::access((dirs.substr(at, end - at) + "/Xvfb").c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

// An Xvfb of the test's own: it chooses a free display number itself and writes it to a
// pipe once it takes clients (-displayfd), so no other server's number is guessed at.
class OwnXServer {
 public:
  OwnXServer() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(125);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::dup2(fds[1], 3);
      ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // The number and a line end; end of file when the server did not start.
    std::string number;
    char c;
    while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~OwnXServer() { End(); }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  // Empty when the server could not start.
  const std::string& Display() const { return display_; }
  // The server ends as on a shutdown: every client's connection is closed.
  void End() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

bool TraceHas(const fs::path& trace, const std::string& event) {
  return e2e::ReadFile(trace).find(" " + event + "\n") != std::string::npos;
}

TEST(LostDisplay, TheServerEndingEndsThePlayerInOrderWithStatus1) {
  if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string shownWhen;  // the trace event after which the server ends
    bool fromEditor;
  };
  // A stage test-played from the command line is the editor's start.
  for (const Case& c :
       {Case{"title", {}, "scene -1 -> 0", false}, Case{"stage",
                                                        {"data\\stg4\\Stage01-1.stg4"},
                                                        e2e::StagePhaseEvent(STAGE_PHASE_START, STAGE_PHASE_PLAY),
                                                        true}}) {
    SCOPED_TRACE(c.what);
    test_support::TempDir tmp;
    const fs::path game = e2e::FreshSampleCopy(tmp.path());
    ASSERT_FALSE(game.empty()) << "the sample project could not be made";
    e2e::CopyDefaultToData(game);
    const fs::path work = fs::path(tmp.path()) / "work", trace = work / "trace.txt";
    fs::create_directories(work);
    test_support::EditorListener editor((work / "editor.sock").string());
    ASSERT_TRUE(editor.bound());
    OwnXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";

    std::map<std::string, std::string> env{{"PELLMOOR_HEADLESS", "0"},
                                           {"SDL_VIDEODRIVER", "x11"},
                                           {"DISPLAY", server.Display()},
                                           {"PELLMOOR_FRAME_DUMP", ""},
                                           {"PELLMOOR_TRACE", trace.string()},
                                           // No window manager gives the window the focus.
                                           {"PELLMOOR_ASSUME_ACTIVE", "1"}};
    if (c.fromEditor) {
      env["PELLMOOR_SHOW_COMMAND"] = "5";
      env["PELLMOOR_EDITOR_LINK"] = (work / "editor.sock").string();
    }
    e2e::PlayerProcess player(game, work, {.args = c.args, .uiAnswers = {}, .env = env});
    ASSERT_TRUE(player.Started());
    ASSERT_TRUE(test_support::WaitFor([&] { return TraceHas(trace, c.shownWhen) || player.Ended(); }, 60000));
    ASSERT_TRUE(TraceHas(trace, c.shownWhen)) << player.Stderr();
    server.End();

    EXPECT_EQ(std::optional<int>(1), player.Wait(30000)) << "not killed by a signal: " << player.Stderr();
    const std::string err = player.Stderr();
    EXPECT_EQ(err.find("X connection to"), std::string::npos) << "Xlib's own end: " << err;
    EXPECT_EQ(err.find("double free"), std::string::npos) << err;
    const std::string lost = "display lost: the connection to the X display " + server.Display() + " broke";
    EXPECT_NE(err.find(lost), std::string::npos) << err;
    const std::string report = e2e::ReadLogUtf8(game / "Report_Game.txt");
    EXPECT_NE(report.find(lost), std::string::npos) << report;
    const std::string traced = e2e::ReadFile(trace);
    EXPECT_TRUE(traced.ends_with(" quit 1\n")) << traced;
    if (c.fromEditor) {
      const auto notices = editor.Notices();
      ASSERT_EQ(2u, notices.size());
      EXPECT_EQ(1u, notices[0][0]);  // started
      EXPECT_EQ(0u, notices[1][0]);  // ended,
      EXPECT_EQ(0u, notices[1][2]);  // not as the user closed it
    }
  }
}

}  // namespace
