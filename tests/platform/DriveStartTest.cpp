// Starting the test drive: what it refuses before the player starts, and what it
// switches on for what it is given.
#include "platform/drive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/trace.h"
#include "test_support/TempDir.h"

namespace {

// Each test gets a fresh temporary directory, and TearDown stops the drive, since these tests
// start it, sometimes twice, and then read the drive's frame count, fast flag and the clock.
class DriveStart : public ::testing::Test {
 protected:
  void TearDown() override { plat::drive::Stop(); }
  test_support::TempDir tmp_;
};

TEST_F(DriveStart, RefusesWhatItCannotDoNamingTheVariable) {
  // A path under the fresh temporary directory that the cases expect to be unreadable and
  // unwritable.
  const std::string missing = tmp_.path() + "/no/such";
  struct Case {
    // Each error is the exact message expected; faultAt and uiScript default to empty, so most
    // cases give only the first four fields.
    std::string keyScript, trace, quitAt, error, faultAt = "", uiScript = "";
  };
  const Case cases[] = {
      {"", "", "", "PELLMOOR_FAULT_AT=x1: not a frame number from 1 on", "x1"},
      {"", "", "abc", "PELLMOOR_QUIT_AT=abc: not a frame number from 1 on"},
      {"", "", "0", "PELLMOOR_QUIT_AT=0: not a frame number from 1 on"},
      {"", "", "-5", "PELLMOOR_QUIT_AT=-5: not a frame number from 1 on"},
      {missing + "/keys.txt", "", "", "PELLMOOR_KEY_SCRIPT=" + missing + "/keys.txt: cannot be read"},
      {"", missing + "/trace.txt", "", "PELLMOOR_TRACE=" + missing + "/trace.txt: No such file or directory"},
      // The response that cannot be read is named, the ones before it read well.
      {"", "", "", "PELLMOOR_UI_SCRIPT=yes,text=a+key=ZED: cannot read \"key=ZED\"", "", "yes,text=a+key=ZED"},
      {"", "", "", "PELLMOOR_UI_SCRIPT=press=ok: cannot read \"press=ok\"", "", "press=ok"},
  };
  // A refused Start must leave tracing off and the system clock in place, whichever variable it
  // failed on.
  for (const Case& c : cases) {
    plat::sys::LaunchParams launch;
    launch.keyScript = c.keyScript;
    launch.trace = c.trace;
    launch.quitAt = c.quitAt;
    launch.faultAt = c.faultAt;
    launch.uiScript = c.uiScript;
    std::string error;
    EXPECT_FALSE(plat::drive::Start(launch, &error)) << c.error;
    EXPECT_EQ(c.error, error);
    EXPECT_FALSE(plat::trace::Enabled());
    EXPECT_TRUE(plat::isSystemClock());
  }
}

TEST_F(DriveStart, AUiScriptThatReadsWellIsTaken) {
  plat::sys::LaunchParams launch;
  // Commas, '+' joins, an empty entry and every response form the refusals do not name must all
  // read well.
  launch.uiScript = "text=ABC+ok, yes,,press=1001+close,key=F1+preedit=x,file=a,quit,maybe";
  std::string error;
  EXPECT_TRUE(plat::drive::Start(launch, &error)) << error;
}

TEST_F(DriveStart, TheFastClockIsForHeadlessRunsAndMovesOnlyWithFrames) {
  plat::sys::LaunchParams launch;
  launch.fast = true;
  ASSERT_TRUE(plat::drive::Start(launch, nullptr));
  EXPECT_FALSE(plat::drive::Fast()) << "a run with a window keeps its pace";
  EXPECT_TRUE(plat::isSystemClock());

  // The second Start, now headless, replaces the first run's settings without a Stop in between.
  launch.headless = true;
  ASSERT_TRUE(plat::drive::Start(launch, nullptr));
  EXPECT_TRUE(plat::drive::Fast());
  const plat::Millis t0 = plat::clock().nowMs();
  // On the fast clock only AdvanceClock moves time: sleeping 2 ms leaves t0, and advancing 16
  // gives t0 + 16.
  plat::clock().sleepMs(2);  // real time passes; the clock stays
  EXPECT_EQ(t0, plat::clock().nowMs());
  plat::drive::AdvanceClock(16);
  EXPECT_EQ(t0 + 16, plat::clock().nowMs());
  plat::drive::BeginFrame();
  plat::drive::BeginFrame();
  EXPECT_EQ(2u, plat::drive::Frame());
}

TEST_F(DriveStart, TheFaultFrameThrowsAsItBeginsAndNoOtherDoes) {
  plat::sys::LaunchParams launch;
  launch.faultAt = "2";
  ASSERT_TRUE(plat::drive::Start(launch, nullptr));
  EXPECT_NO_THROW(plat::drive::BeginFrame());
  // With faultAt 2, frame 1 passes, frame 2 throws as it begins, and frame 3 passes; the throwing
  // frame still counts, so Frame reads 3.
  EXPECT_THROW(plat::drive::BeginFrame(), std::runtime_error);
  EXPECT_NO_THROW(plat::drive::BeginFrame());
  EXPECT_EQ(3u, plat::drive::Frame());
}

TEST_F(DriveStart, WithNothingSetNothingRunsAndFramesAreNotCounted) {
  ASSERT_TRUE(plat::drive::Start(plat::sys::LaunchParams{}, nullptr));
  // With no settings, BeginFrame does not count, so Frame stays 0.
  plat::drive::BeginFrame();
  EXPECT_EQ(0u, plat::drive::Frame());
  EXPECT_FALSE(plat::trace::Enabled());
  EXPECT_FALSE(plat::drive::Fast());
}

}  // namespace
