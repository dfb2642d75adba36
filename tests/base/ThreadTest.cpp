#include "base/AppMessages.h"
#include "base/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "base/Failure.h"
#include "base/Vector.h"
#include "platform/clock.h"
#include "platform/messaging.h"
#include "test_support/LogCapture.h"
#include "test_support/WaitFor.h"

namespace {

using test_support::WaitFor;
using ThreadTest = test_support::LogCapture;

const std::vector<std::string> kExitLines = {"Exit A", "Exit B", "Exit C", "Exit D", "Exit E"};

// Ends on its own quit, as the game thread and the sub-loops do, and then sets the flag
// its argument points to, if any: a cancelled thread unwinds without setting it.
unsigned QuitLoop(void* quitSeen) {
  plat::Msg m;
  for (;;) {
    if (plat::this_thread::peek(m) && m.id == plat::wm::Quit) {
      if (quitSeen) static_cast<std::atomic<bool>*>(quitSeen)->store(true);
      return 1;
    }
    plat::this_thread::relax();
  }
}

// The deaf worker's laps (checkpoints passed) and the poll of Exit at which it unwound.
std::atomic<int> g_laps{0};
std::atomic<int> g_unwoundAtPoll{-1};

// Exit's polls, each one sleep of its thread. A poll waits until the deaf worker has
// passed another checkpoint or unwound, so the worker sees every poll however busy the
// machine: the poll of its cancel is exact.
class LockstepClock final : public plat::ClockSource {
 public:
  plat::Millis nowMs() override { return 0; }
  std::uint64_t nowNs() override { return 0; }
  void sleepMs(plat::Millis) override {
    const int lap = g_laps;
    while (g_laps == lap && g_unwoundAtPoll < 0) std::this_thread::yield();
    ++polls;
  }
  std::atomic<int> polls{0};
};
LockstepClock g_lockstep;

// Ignores every quit but passes checkpoints (without sleeping on the clock).
unsigned Deaf(void*) {
  struct Guard {
    ~Guard() { g_unwoundAtPoll = g_lockstep.polls.load(); }
  } guard;
  for (;;) {
    plat::this_thread::checkpoint();
    ++g_laps;
    std::this_thread::yield();
  }
}

TEST_F(ThreadTest, ExitOnAnIdleWrapperDoesNothing) {
  cThread t;
  t.Exit();
  EXPECT_FALSE(t.HasThread());
  EXPECT_EQ(Debug(), "<none>");
  EXPECT_EQ(t.Suspend(), 1);
  EXPECT_EQ(t.Resume(), 1);
  t.Wait();  // no thread: returns at once
}

TEST_F(ThreadTest, ExitEndsAThreadThroughItsOwnQuitAlsoWhenSuspended) {
  for (bool suspended : {false, true}) {
    SetDebugLog(1, root_ + (suspended ? "\\s.txt" : "\\r.txt"));
    std::atomic<bool> quitSeen{false};
    cThread t;
    ASSERT_EQ(t.Start(&QuitLoop, &quitSeen), 1);
    EXPECT_TRUE(t.HasThread());
    EXPECT_NE(t.m_dwThreadId.load(), 0u);
    if (suspended) { EXPECT_EQ(t.Suspend(), 1); }
    t.Exit();
    EXPECT_FALSE(t.HasThread());
    EXPECT_TRUE(quitSeen) << "returned through its quit, not cancelled";
    EXPECT_EQ(DebugLinesOf(suspended ? "\\s.txt" : "\\r.txt"), kExitLines);
  }
}

TEST_F(ThreadTest, AThreadThatIgnoresQuitIsCancelledNeverKilled) {
  g_laps = 0;
  g_unwoundAtPoll = -1;
  g_lockstep.polls = 0;
  unsigned abandonedBefore = plat::abandonedWorkers();
  cThread t;
  ASSERT_EQ(t.Start(&Deaf, nullptr), 1);
  plat::installClock(&g_lockstep);  // the polls pass at once
  t.Exit();
  plat::installClock(nullptr);
  EXPECT_FALSE(t.HasThread());
  // Cancelled from the 200th poll on: it unwinds there (its destructors ran), or one poll
  // later when the cancel came in the middle of a lap.
  EXPECT_GE(g_unwoundAtPoll, 200);
  EXPECT_LE(g_unwoundAtPoll, 201);
  EXPECT_EQ(plat::abandonedWorkers(), abandonedBefore);
  EXPECT_EQ(DebugLines(), kExitLines);
}

TEST_F(ThreadTest, AWorkerBlockedInASendIsCancelledAndItsRequestNeverServed) {
  plat::this_thread::resetQueue();  // this thread plays the window thread, busy in Exit
  std::atomic<int> served{0};
  plat::WindowToken win = plat::registerWindow([&](plat::WindowToken, const plat::Msg&) -> std::intptr_t {
    ++served;
    return 0;
  });
  static plat::WindowToken s_win;
  s_win = win;
  cThread t;
  ASSERT_EQ(t.Start(
                [](void*) -> unsigned {
                  plat::send(s_win, plat::Msg{appmsg::PlaySound, 0, 0});
                  return 1;
                },
                nullptr),
            1);
  t.Exit();
  EXPECT_FALSE(t.HasThread());
  while (plat::pumpOne(false) == plat::Pump::Handled) {}
  EXPECT_EQ(served, 0);
  plat::unregisterWindow(win);
}

TEST_F(ThreadTest, ExitFromTwoThreadsAtOnce) {
  cThread t;
  ASSERT_EQ(t.Start(&QuitLoop, nullptr), 1);
  std::thread other([&] { t.Exit(); });
  t.Exit();
  other.join();
  EXPECT_FALSE(t.HasThread());
  EXPECT_TRUE(t.m_hThread.hasEnded());
}

TEST_F(ThreadTest, AThreadWithoutCheckpointsIsAbandonedAndLogged) {
  plat::FakeClock clock;
  clock.autoAdvanceOnSleep(true);
  plat::installClock(&clock);
  static std::atomic<bool> s_stop, s_done;
  s_stop = false;
  s_done = false;
  unsigned before = plat::abandonedWorkers();
  cThread t;
  ASSERT_EQ(t.Start(
                [](void*) -> unsigned {
                  while (!s_stop) std::this_thread::yield();
                  s_done = true;
                  return 1;
                },
                nullptr),
            1);
  t.Exit();
  plat::installClock(nullptr);
  EXPECT_FALSE(t.HasThread());
  EXPECT_EQ(plat::abandonedWorkers(), before + 1);
  EXPECT_NE(Report().find("abandoned"), std::string::npos);
  EXPECT_EQ(DebugLines().back(), "Exit E");
  s_stop = true;  // let the detached thread end before the process does
  EXPECT_TRUE(WaitFor([] { return s_done.load(); }));
}

// Counts the polls of a waiting thread: each poll is one sleep on the clock.
class PollCountingClock final : public plat::ClockSource {
 public:
  plat::Millis nowMs() override { return 0; }
  std::uint64_t nowNs() override { return 0; }
  void sleepMs(plat::Millis) override {
    ++sleeps;
    std::this_thread::yield();
  }
  std::atomic<int> sleeps{0};
};

TEST_F(ThreadTest, WaitReturnsOnlyWhenTheThreadHasEnded) {
  // The thread ends only after Wait has polled it a few times: a Wait that returned
  // early would find the work not done.
  static PollCountingClock s_clock;
  static std::atomic<bool> s_done;
  s_clock.sleeps = 0;
  s_done = false;
  plat::installClock(&s_clock);
  cThread t;
  ASSERT_EQ(t.Start(
                [](void*) -> unsigned {
                  while (s_clock.sleeps < 3) std::this_thread::yield();
                  s_done = true;
                  return 1;
                },
                nullptr),
            1);
  t.Wait();
  const bool doneAtReturn = s_done;
  s_clock.sleeps = 3;  // frees the thread should Wait have returned early
  plat::installClock(nullptr);
  EXPECT_TRUE(doneAtReturn);
  EXPECT_FALSE(t.HasThread());
  EXPECT_EQ(Debug(), "<none>");
}

// A program error is logged as one; an index into an empty list, damaged data, only by
// the subscript's own line. Either closes the game as a failure, under a hold too: no
// holder is left to take an error out of the procedure.
TEST_F(ThreadTest, AnErrorLeavingTheProcedureIsLoggedAndClosesTheGame) {
  cThread t;
  ASSERT_EQ(t.Start([](void*) -> unsigned { throw std::runtime_error("stage text"); }, nullptr), 1);
  t.Wait();
  EXPECT_TRUE(TakeUntoldProgramError());
  EXPECT_EQ(closes_, 1);
  g_nExitStatus.store(0);
  {
    cHeldFailureClose held;
    cThread u;
    ASSERT_EQ(u.Start(
                  [](void*) -> unsigned {
                    cVector<std::int32_t> empty;
                    return static_cast<unsigned>(empty[0]);
                  },
                  nullptr),
              1);
    u.Wait();
  }
  EXPECT_FALSE(TakeUntoldProgramError());
  EXPECT_EQ(closes_, 2);
  EXPECT_EQ(g_nExitStatus.load(), 1);
  const std::vector<std::string> lines = {"プログラムエラー: stage text", "err V[0] ( 0 , 4 )"};
  EXPECT_EQ(DebugLines(), lines);
  EXPECT_EQ(Report(), lines[0] + "\r\n" + lines[1] + "\r\n") << "the user's log has them too";
  g_nExitStatus.store(0);
}

}  // namespace
