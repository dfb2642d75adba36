#include "base/Log.h"

#include <gtest/gtest.h>

#include "base/Vector.h"
#include "test_support/LogCapture.h"

namespace {

using LogTest = test_support::LogCapture;

TEST_F(LogTest, ReportIsCreatedEmptyAndTakesCrLfLines) {
  ASSERT_TRUE(plat::fs::writeFileAtomic(root_ + "\\Report_Game.txt", "from the last run"));
  // Opening empties the file, so the text from the last run is gone.
  ASSERT_EQ(OpenReport(root_ + "\\Report_Game.txt"), 1);
  EXPECT_EQ(Report(), "");
  EXPECT_EQ(ReportPrintf("App : ver %s", "513"), 1);
  EXPECT_EQ(ReportPrintf("a\nb"), 1);
  // Each call ends its text with CR LF, and an inner "\n" becomes one too.
  EXPECT_EQ(Report(), "App : ver 513\r\na\r\nb\r\n");
}

TEST_F(LogTest, AReportThatCannotBeWrittenLosesTheLinesButStillShowsTheError) {
  // The folder does not exist, so the open fails and each later write returns 0.
  EXPECT_EQ(OpenReport(root_ + "\\missing\\Report_Game.txt"), 0);
  EXPECT_EQ(ReportPrintf("x"), 0);
  EXPECT_EQ(ReportPrintfDebug("y"), 0);
  EXPECT_EQ(ReportError("z"), 0);
  // A full disk must not hide an error from the user: the box comes all the same.
  auto shown = plat::box_script::shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].textCp932, "z");
  EXPECT_EQ(Debug(), "<none>");  // nothing went to the debug log either
}

TEST_F(LogTest, DebugLogTruncatesOnItsFirstWriteThenAppends) {
  ASSERT_TRUE(plat::fs::writeFileAtomic(root_ + "\\EC_Game.txt", "stale"));
  SetDebugLog(1, root_ + "\\other.txt");
  // The later call sets the file. Its first write replaces "stale", and the writes after it
  // append.
  SetDebugLog(1, root_ + "\\EC_Game.txt");
  DebugLog("one");
  DebugPrintf("%d%%", 2);
  DebugLogError("three");
  EXPECT_EQ(Debug(), "one\r\n2%\r\nthree\r\n");
  // Switched off, DebugLog and DebugPrintf write nothing, and the file keeps its lines.
  SetDebugLog(0, root_ + "\\EC_Game.txt");
  DebugLog("off");
  DebugPrintf("off");
  EXPECT_EQ(Debug(), "one\r\n2%\r\nthree\r\n");
}

TEST_F(LogTest, ReportErrorWritesBothLogsAndShowsTheTextUnformattedAgain) {
  // A file name with '%' must come through unchanged in all three places.
  EXPECT_EQ(ReportError("%s の読み込みに失敗…", "data\\100%d.dat"), 1);
  const std::string line = "data\\100%d.dat の読み込みに失敗…";
  EXPECT_EQ(Report(), "data/100%d.dat の読み込みに失敗…\r\n");  // as the box shows it
  EXPECT_EQ(Debug(), line + "\r\n");
  auto shown = plat::box_script::shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].textCp932, "data/100%d.dat の読み込みに失敗…");  // the box shows the path with '/'
  EXPECT_EQ(shown[0].captionCp932, "エラー");
  EXPECT_EQ(shown[0].buttons, plat::mb::Ok);
  // Also formatted once: "50%s" arrives unchanged.
  EXPECT_EQ(ReportPrintfDebug("%s", "50%s"), 1);
  EXPECT_EQ(Debug(), line + "\r\n50%s\r\n");
  EXPECT_EQ(closes_, 0);
}

TEST_F(LogTest, BoxesAndCloseRequests) {
  struct Case {
    const char* what;
    void (*call)();
    int boxes, closes;
  };
  const Case cases[] = {
      {"OutOfMemory", [] { OutOfMemory(); }, 1, 1},
      {"DebugErrorBoxPrintf while the debug log is off",
       [] {
         SetDebugLog(0, "EC_Game.txt");
         EXPECT_EQ(DebugErrorBoxPrintf("%d", 1), 0);
       },
       0, 0},
      {"DebugErrorBoxPrintf while it is on", [] { DebugErrorBoxPrintf("%d", 1); }, 1, 0},
      {"ErrorBoxPrintf", [] { ErrorBoxPrintf("n=%d", 3); }, 1, 0},
  };
  for (const Case& c : cases) {
    // The box record, closes_ and the debug log are set fresh for each case, so each count belongs
    // to that case's call alone.
    plat::box_script::reset();
    closes_ = 0;
    SetDebugLog(1, root_ + "\\EC_Game.txt");
    c.call();
    EXPECT_EQ(static_cast<int>(plat::box_script::shown().size()), c.boxes) << c.what;
    EXPECT_EQ(closes_, c.closes) << c.what;
  }
  // The out-of-memory box text, checked once outside the table.
  OutOfMemory();
  EXPECT_EQ(plat::box_script::shown().back().textCp932, "メモリが不足しています！");
}

// The close that a bad index asks for tells the user of the damage unless an error box
// already did (the stage loader's, a replay's).
TEST_F(LogTest, AnErrorBoxTellsOfTheBadIndicesBeforeIt) {
  ErrorBox("before");
  EXPECT_FALSE(HasUntoldBadVectorIndices());
  // A bad index counts as untold only when it comes after the last error box.
  ReportBadVectorIndex("err V[%d] ( %d , %d )", 5, 2, 4);
  EXPECT_TRUE(HasUntoldBadVectorIndices());
  ShowMessageBox("a question", "?", plat::mb::YesNo);
  EXPECT_TRUE(HasUntoldBadVectorIndices()) << "only an error tells of damage";
  ErrorBoxPrintf("ステージファイル %s の読み込みに失敗しました！", "a.stg4");
  EXPECT_FALSE(HasUntoldBadVectorIndices());
}

TEST_F(LogTest, FullScreenBoxesGoThroughTheGraphicsRoute) {
  // Static, so that the lambda without captures, which the route takes, can still count its calls.
  static int routed = 0;
  SetFullScreenBoxRoute([](std::string_view text, std::string_view caption, int) {
    ++routed;
    EXPECT_EQ(text, "t");
    EXPECT_EQ(caption, "エラー");
    return 1;
  });
  // ErrorBox returns the route's answer, and box_script records nothing while the route is set.
  EXPECT_EQ(ErrorBox("t"), 1);
  SetFullScreenBoxRoute(nullptr);
  EXPECT_EQ(routed, 1);
  EXPECT_TRUE(plat::box_script::shown().empty());
  EXPECT_EQ(ErrorBox("t"), plat::answer::Ok);
  EXPECT_EQ(plat::box_script::shown().size(), 1u);
}

TEST_F(LogTest, FormatStringGrowsPastItsBuffer) {
  std::string out;
  std::string big(6000, 'x');
  // 6000 bytes, more than FormatString's fixed buffer, must still arrive whole.
  FormatString(out, "[%s]", big.c_str());
  EXPECT_EQ(out, "[" + big + "]");
}

}  // namespace
