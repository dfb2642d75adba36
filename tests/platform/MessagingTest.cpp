/*
 * Tests a per-thread message layer. A window belongs to the thread that registers it. post queues
 * a message for that thread's pump, send waits until the owner serves it and returns the
 * procedure's answer, and callOn runs a function on a thread inside its pump. PumpThread holds its
 * thread back before it pumps, so a test can queue posts and sends and inspect the queue under the
 * detail lock before anything is served. The tests check serving order, answers of zero when the
 * target is missing or gone, quit across nested pumps, and waits for posted messages.
 */
#include "platform/messaging.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/queue_detail.h"
#include "platform/thread.h"
#include "test_support/WaitFor.h"
#include "platform/TestHooks.h"

namespace {

using test_support::WaitFor;

// A thread that owns one window and pumps only once told to, recording what it serves.
class PumpThread {
 public:
  // The window is registered on the new thread so that it belongs to that thread's queue. Its
  // procedure records each id and answers id + 1000, so a test can tell answers apart. The
  // constructor returns only once the window and token are set.
  PumpThread() {
    thread_ = std::thread([this] {
      window_ = plat::registerWindow([this](plat::WindowToken, const plat::Msg& m) -> std::intptr_t {
        {
          std::lock_guard lk(mutex_);
          seen_.push_back(m.id);
        }
        return static_cast<std::intptr_t>(m.id) + 1000;
      });
      token_ = plat::this_thread::token();
      ready_ = true;
      while (!go_) std::this_thread::yield();
      while (plat::pumpOne(true) != plat::Pump::Quit) {}
      plat::unregisterWindow(window_);
    });
    WaitFor([this] { return ready_.load(); });
  }
  // Go comes first because callOn is served inside the pump (see the CallOn test). Without the
  // pump running, the quit request would never run and join would block.
  ~PumpThread() {
    Go();
    plat::callOn(token_, [] {
      plat::this_thread::postQuit(0);
      return std::intptr_t{0};
    });
    thread_.join();
  }
  void Go() { go_ = true; }
  plat::WindowToken window() const { return window_; }
  // The queue is looked up under the detail lock. The count is 0 if the thread has no queue.
  std::size_t PendingSends() {
    std::lock_guard lk(plat::detail::lock());
    auto q = plat::detail::findQueueLocked(token_);
    return q ? q->sent.size() : 0;
  }
  std::vector<std::uint32_t> Seen() {
    std::lock_guard lk(mutex_);
    return seen_;
  }

 private:
  std::thread thread_;
  std::atomic<bool> ready_{false}, go_{false};
  plat::WindowToken window_ = 0;
  plat::ThreadToken token_ = 0;
  std::mutex mutex_;
  std::vector<std::uint32_t> seen_;
};

// Both posts made before the pump starts are served, in the order they were posted.
TEST(Messaging, PostsQueuedBeforeThePumpRunsArriveInOrder) {
  PumpThread pt;
  ASSERT_TRUE(plat::post(pt.window(), plat::Msg{1, 0, 0}));
  ASSERT_TRUE(plat::post(pt.window(), plat::Msg{2, 0, 0}));
  pt.Go();
  ASSERT_TRUE(WaitFor([&] { return pt.Seen().size() == 2; }));
  EXPECT_EQ(pt.Seen(), (std::vector<std::uint32_t>{1, 2}));
}

// Posts to window 0 or to an unregistered window fail but still reach the observer with their
// target. A send to window 0 answers 0.
TEST(Messaging, PostToNoWindowIsDroppedButObserved) {
  PumpThread pt;
  plat::WindowToken gone = plat::registerWindow([](plat::WindowToken, const plat::Msg&) { return 0; });
  plat::unregisterWindow(gone);
  std::vector<plat::WindowToken> observed;
  plat::setPostObserver([&](plat::WindowToken w, const plat::Msg&) { observed.push_back(w); });
  EXPECT_FALSE(plat::post(0, plat::Msg{plat::wm::Close, 0, 0}));
  EXPECT_FALSE(plat::post(gone, plat::Msg{plat::wm::Close, 0, 0}));
  plat::setPostObserver(nullptr);
  EXPECT_EQ(observed, (std::vector<plat::WindowToken>{0, gone}));
  EXPECT_EQ(plat::send(0, plat::Msg{plat::wm::User, 0, 0}), 0);
}

// PendingSends reaching 1 shows the sender is blocked in its queue. Once the pump runs, the send
// is served before the two earlier posts, and its answer is User + 5 + 1000.
TEST(Messaging, SendIsServedAheadOfEarlierPostsAndReturnsTheAnswer) {
  PumpThread pt;
  plat::post(pt.window(), plat::Msg{1, 0, 0});
  plat::post(pt.window(), plat::Msg{2, 0, 0});
  std::atomic<std::intptr_t> answer{-1};
  std::thread sender([&] { answer = plat::send(pt.window(), plat::Msg{plat::wm::User + 5, 0, 0}); });
  ASSERT_TRUE(WaitFor([&] { return pt.PendingSends() == 1; }));
  EXPECT_EQ(answer.load(), -1);  // still waiting: nothing pumps yet
  pt.Go();
  sender.join();
  EXPECT_EQ(answer.load(), plat::wm::User + 5 + 1000);
  ASSERT_TRUE(WaitFor([&] { return pt.Seen().size() == 3; }));
  EXPECT_EQ(pt.Seen(), (std::vector<std::uint32_t>{plat::wm::User + 5, 1, 2}));
}

// On the owning thread, send calls the procedure at once without any pump: 21 * 2 = 42, with one
// call.
TEST(Messaging, SendToOwnWindowIsADirectCall) {
  plat::this_thread::resetQueue();
  int calls = 0;
  plat::WindowToken w = plat::registerWindow([&](plat::WindowToken, const plat::Msg& m) -> std::intptr_t {
    ++calls;
    return m.w * 2;
  });
  EXPECT_EQ(plat::send(w, plat::Msg{plat::wm::User, 21, 0}), 42);
  EXPECT_EQ(calls, 1);
  plat::unregisterWindow(w);
}

// Unregistering the window releases the waiting sender with 0, and the procedure never sees that
// message.
TEST(Messaging, SendPendingWhenTheWindowIsDestroyedAnswersZero) {
  PumpThread pt;
  std::atomic<std::intptr_t> answer{-1};
  std::thread sender([&] { answer = plat::send(pt.window(), plat::Msg{plat::wm::User + 1, 0, 0}); });
  ASSERT_TRUE(WaitFor([&] { return pt.PendingSends() == 1; }));
  plat::unregisterWindow(pt.window());
  sender.join();
  EXPECT_EQ(answer.load(), 0);
  pt.Go();
  EXPECT_TRUE(pt.Seen().empty());
}

// The post is never served because the thread has ended. Unregistering still removes the window,
// and later posts to it fail.
TEST(Messaging, WindowOfAThreadThatHasEndedCanBeUnregistered) {
  // The window then holds the last reference to its thread's queue.
  plat::WindowToken w = 0;
  std::thread t([&] {
    w = plat::registerWindow([](plat::WindowToken, const plat::Msg&) -> std::intptr_t { return 0; });
    plat::post(w, plat::Msg{1, 0, 0});  // never served
  });
  t.join();
  plat::unregisterWindow(w);
  EXPECT_FALSE(plat::windowExistsForTests(w));
  EXPECT_FALSE(plat::post(w, plat::Msg{2, 0, 0}));
}

// Message 1 posts 2 and pumps in a nested loop. Message 2 requests quit with code 3. The nested
// loop ends on Quit, the outer loop sees Quit too, and quitCode reads 3.
TEST(Messaging, QuitStaysSetAcrossNestedPumps) {
  std::vector<std::string> trace;
  std::thread t([&] {
    plat::WindowToken w = plat::registerWindow([&](plat::WindowToken self, const plat::Msg& m) -> std::intptr_t {
      if (m.id == 1) {
        // A nested modal loop: it ends on the quit, and must not swallow it.
        plat::post(self, plat::Msg{2, 0, 0});
        while (plat::pumpOne(true) != plat::Pump::Quit) {}
        trace.push_back("nested saw quit");
      } else if (m.id == 2) {
        plat::this_thread::postQuit(3);
      }
      return 0;
    });
    plat::post(w, plat::Msg{1, 0, 0});
    while (plat::pumpOne(true) != plat::Pump::Quit) {}
    trace.push_back("outer saw quit");
    trace.push_back("code " + std::to_string(plat::this_thread::quitCode()));
    plat::unregisterWindow(w);
  });
  t.join();
  EXPECT_EQ(trace, (std::vector<std::string>{"nested saw quit", "outer saw quit", "code 3"}));
}

// The function runs on the owner thread and its 7 comes back to the caller. Once that thread has
// ended, callOn answers 0.
TEST(Messaging, CallOnRunsOnTheTargetThreadInsideItsPump) {
  std::atomic<plat::ThreadToken> target{0};
  std::thread owner([&] {
    target = plat::this_thread::token();
    while (plat::pumpOne(true) != plat::Pump::Quit) {}
  });
  ASSERT_TRUE(WaitFor([&] { return target != 0; }));
  std::thread::id ran;
  EXPECT_EQ(plat::callOn(target,
                         [&]() -> std::intptr_t {
                           ran = std::this_thread::get_id();
                           return 7;
                         }),
            7);
  EXPECT_EQ(ran, owner.get_id());
  plat::callOn(target, [] {
    plat::this_thread::postQuit(0);
    return std::intptr_t{0};
  });
  owner.join();
  EXPECT_EQ(plat::callOn(target, [] { return std::intptr_t{1}; }), 0);  // that thread is gone
}

// A wait for posted messages of one kind ends only once the procedure of each has
// returned; a cancelled waiter leaves at its checkpoint instead.
TEST(Messaging, AWaitForPostsEndsWhenTheirProcedureHasReturnedOrTheWaiterIsCancelled) {
  std::atomic<bool> release{false}, inProc{false};
  std::atomic<plat::WindowToken> win{0};
  std::atomic<plat::ThreadToken> ownerToken{0};
  std::thread owner([&] {
    win = plat::registerWindow([&](plat::WindowToken, const plat::Msg& m) -> std::intptr_t {
      if (m.id == plat::wm::Close) {
        inProc = true;
        while (!release) std::this_thread::yield();
        inProc = false;
      }
      return 0;
    });
    ownerToken = plat::this_thread::token();
    while (plat::pumpOne(true) != plat::Pump::Quit) {}
    plat::unregisterWindow(win);
  });
  ASSERT_TRUE(WaitFor([&] { return ownerToken != 0; }));
  // The destructor releases the blocked procedure and quits the owner's pump, so an ASSERT that
  // leaves early still joins the owner instead of hanging.
  struct EndOwner {  // also when an assertion leaves early
    std::atomic<bool>& release;
    std::thread& owner;
    plat::ThreadToken token;
    ~EndOwner() {
      release = true;
      plat::callOn(token, [] {
        plat::this_thread::postQuit(0);
        return std::intptr_t{0};
      });
      owner.join();
    }
  } endOwner{release, owner, ownerToken};
  auto waiters = [&] {
    std::lock_guard lk(plat::detail::lock());
    auto q = plat::detail::findQueueLocked(ownerToken);
    return q ? q->postWaiters.size() : 0;
  };
  // Each round posts a User message, which is not waited for, and then a Close whose procedure
  // blocks until release. The waiter is registered while that Close is in its procedure. In the
  // cancelled round the waiter ends before release without reaching returned. In the served round
  // it ends only after the procedure returns.
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "served");
    release = false;
    plat::post(win, plat::Msg{plat::wm::User, 0, 0});  // another kind: not waited for
    plat::post(win, plat::Msg{plat::wm::Close, 0, 0});
    std::atomic<bool> returned{false};
    plat::Worker waiter;
    ASSERT_TRUE(waiter.start([&] {
      plat::waitForPosts(win, plat::wm::Close);
      returned = true;
    }));
    ASSERT_TRUE(WaitFor([&] { return inProc && waiters() == 1; }));
    EXPECT_FALSE(returned);
    if (cancel) {
      waiter.requestCancel();
      ASSERT_TRUE(WaitFor([&] { return waiter.hasEnded(); }));
      EXPECT_FALSE(returned);
    }
    release = true;
    ASSERT_TRUE(WaitFor([&] { return waiter.hasEnded(); }));
    waiter.release();
    EXPECT_EQ(!cancel, returned.load());
  }
  ASSERT_TRUE(WaitFor([&] { return !inProc; }));
  // No Close is pending or in its procedure any more, so the wait returns at once on this thread.
  plat::waitForPosts(win, plat::wm::Close);  // nothing of the kind left: at once
}

}  // namespace
