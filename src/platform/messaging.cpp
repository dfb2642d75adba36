/*
 * Runs a message system modeled on window messages: each thread gets a queue, and each registered
 * window belongs to the thread that registered it. post() queues a message for the owner's
 * pumpOne(), while send() and callOn() queue a record and block until the owner serves it. Every
 * table sits in one State behind one mutex; the functions ending in Locked expect the caller to
 * hold it. A queue's PumpSource is woken only after the lock is released. While a sender waits, it
 * serves sends aimed at its own thread, so two threads sending to each other do not deadlock.
 */
#include "platform/messaging.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/queue_detail.h"
#include "platform/TestHooks.h"

namespace plat {
namespace detail {
namespace {

// The owner is the registering thread's queue; the entry keeps that queue alive after the thread
// ends, and its closed flag then makes post and send refuse the window.
struct WindowEntry {
  WindowProc proc;
  std::shared_ptr<ThreadQueue> owner;
};

// Every field is read and written only under mutex. Thread and window tokens start at 1, so 0
// never names one.
struct State {
  std::mutex mutex;
  std::unordered_map<ThreadToken, std::shared_ptr<ThreadQueue>> queues;
  ThreadToken nextThread = 1;
  std::map<WindowToken, WindowEntry> windows;
  WindowToken nextWindow = 1;
  PostObserver observer;
};

State& state() {
  static State* s = new State();  // never destroyed: threads may post during static teardown
  return *s;
}

// Closes the queue of a plain thread (not a worker) when that thread ends.
struct CurrentHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~CurrentHolder() {
    if (queue) closeQueue(queue);
  }
};
// Each thread lazily gets its own holder; the destructor runs at thread exit and closes a queue
// that currentQueue() created for it.
thread_local CurrentHolder t_current;

std::shared_ptr<ThreadQueue> makeQueueLocked() {
  State& s = state();
  auto q = std::make_shared<ThreadQueue>();
  q->token = s.nextThread++;
  // Token 0 is skipped when the counter wraps.
  if (s.nextThread == 0) s.nextThread = 1;
  s.queues[q->token] = q;
  return q;
}

// A record the sender has abandoned keeps its state and result; the sender's condition variable is
// notified in every case.
void completeLocked(SendRecord& r, std::intptr_t result) {
  if (r.state == SendRecord::State::Pending || r.state == SendRecord::State::Serving) {
    r.state = SendRecord::State::Done;
    r.result = result;
  }
  if (r.sender) r.sender->cv.notify_all();
}

// Wakes the threads waiting for a post of q to be served; each looks again.
void wakePostWaitersLocked(ThreadQueue& q) {
  for (const auto& w : q.postWaiters) w->cv.notify_all();
  // Clearing the list makes each waiter register again on every turn of its loop, so a waiter is
  // never woken twice through the same entry.
  q.postWaiters.clear();
}

}  // namespace

std::mutex& lock() { return state().mutex; }

std::shared_ptr<ThreadQueue> currentQueue() {
  if (t_current.queue) return t_current.queue;
  std::lock_guard lk(lock());
  t_current.queue = makeQueueLocked();
  return t_current.queue;
}

std::shared_ptr<ThreadQueue> newQueue() {
  std::lock_guard lk(lock());
  return makeQueueLocked();
}

void bindCurrent(std::shared_ptr<ThreadQueue> q) { t_current.queue = std::move(q); }

void closeQueue(const std::shared_ptr<ThreadQueue>& q) {
  std::lock_guard lk(lock());
  // A second close does nothing. Pending sends finish with result 0 so their senders return.
  // Removing the token means callOn() can no longer find this queue.
  if (q->closed) return;
  q->closed = true;
  q->source = nullptr;
  for (auto& r : q->sent) completeLocked(*r, 0);
  q->sent.clear();
  q->posted.clear();
  wakePostWaitersLocked(*q);
  state().queues.erase(q->token);
}

std::shared_ptr<ThreadQueue> findQueueLocked(ThreadToken t) {
  auto& qs = state().queues;
  auto it = qs.find(t);
  return it == qs.end() ? nullptr : it->second;
}

PumpSource* wakeLocked(ThreadQueue& q) {
  q.cv.notify_all();
  // The source is returned rather than woken here so the caller can wake it after releasing the
  // mutex.
  return q.source;
}

void checkpointLocked(ThreadQueue& q, std::unique_lock<std::mutex>& lk) {
  // held counts the threads parked here while the queue is suspended; a cancel ends the wait at
  // once.
  if (q.suspendCount > 0 && !q.cancel) {
    ++q.held;
    while (q.suspendCount > 0 && !q.cancel) q.cv.wait(lk);
    --q.held;
  }
  // No throw happens during stack unwinding, where a second exception would terminate the program.
  if (q.cancel && std::uncaught_exceptions() == 0) throw ThreadCancelled{};
}

bool serveOneLocked(ThreadQueue& q, std::unique_lock<std::mutex>& lk) {
  if (q.sent.empty()) return false;
  std::shared_ptr<SendRecord> r = q.sent.front();
  q.sent.pop_front();
  r->state = SendRecord::State::Serving;
  WindowProc proc;
  // A window send whose window is gone finds no procedure and completes with 0.
  if (!r->call) {
    auto it = state().windows.find(r->to);
    if (it != state().windows.end()) proc = it->second.proc;
  }
  // The handler runs unlocked, so it may post, send or pump. On every exit path, including a
  // rethrow, the lock is held again.
  lk.unlock();
  std::intptr_t result = 0;
  try {
    if (r->call) result = r->call();
    else if (proc) result = proc(r->to, r->msg);
  } catch (...) {
    // The sender must not wait forever for a handler that threw; the error goes on.
    lk.lock();
    completeLocked(*r, 0);
    throw;
  }
  lk.lock();
  completeLocked(*r, result);
  return true;
}

}  // namespace detail

using detail::SendRecord;
using detail::ThreadQueue;

namespace {

// Waits, on the sender's side, for a send record handed to another thread.
std::intptr_t waitForReply(const std::shared_ptr<ThreadQueue>& self, const std::shared_ptr<ThreadQueue>& target,
                           const std::shared_ptr<SendRecord>& rec, std::unique_lock<std::mutex>& lk) {
  for (;;) {
    if (rec->state == SendRecord::State::Done) break;
    // Cancellation is honoured even while the reply is outstanding. A record already being served
    // keeps running, but its late result is ignored because the record is marked Abandoned.
    if (self->cancel && std::uncaught_exceptions() == 0) {
      // The sender leaves; a request not yet started is taken back so it never runs.
      if (rec->state == SendRecord::State::Pending) {
        for (auto it = target->sent.begin(); it != target->sent.end(); ++it) {
          if (*it == rec) {
            target->sent.erase(it);
            break;
          }
        }
      }
      rec->state = SendRecord::State::Abandoned;
      throw ThreadCancelled{};
    }
    // Sends to this thread's own windows are served while it waits (no deadlock
    // when two threads send to each other).
    if (detail::serveOneLocked(*self, lk)) continue;
    self->cv.wait(lk);
  }
  std::intptr_t result = rec->result;
  // After the reply, a suspend or cancel of this thread takes effect before the result is
  // returned.
  detail::checkpointLocked(*self, lk);
  return result;
}

}  // namespace

WindowToken registerWindow(WindowProc proc) {
  auto owner = detail::currentQueue();
  std::lock_guard lk(detail::lock());
  auto& s = detail::state();
  WindowToken t = s.nextWindow++;
  s.windows[t] = detail::WindowEntry{std::move(proc), owner};
  return t;
}

void unregisterWindow(WindowToken w) {
  std::lock_guard lk(detail::lock());
  auto& s = detail::state();
  auto it = s.windows.find(w);
  if (it == s.windows.end()) return;
  // The entry may hold the last reference to its thread's queue (the thread has ended).
  const std::shared_ptr<ThreadQueue> owner = it->second.owner;
  ThreadQueue& q = *owner;
  s.windows.erase(it);
  // Posts to the dead window are dropped and post waiters woken, so waitForPosts() for this window
  // returns. Window sends finish with 0; callOn records stay.
  std::erase_if(q.posted, [w](const detail::Posted& p) { return p.to == w; });
  detail::wakePostWaitersLocked(q);
  for (auto r = q.sent.begin(); r != q.sent.end();) {
    if (!(*r)->call && (*r)->to == w) {
      detail::completeLocked(**r, 0);
      r = q.sent.erase(r);
    } else {
      ++r;
    }
  }
}

bool windowExistsForTests(WindowToken w) {
  std::lock_guard lk(detail::lock());
  return detail::state().windows.count(w) != 0;
}

bool post(WindowToken to, Msg m) {
  PostObserver obs;
  PumpSource* src = nullptr;
  bool ok = false;
  {
    std::lock_guard lk(detail::lock());
    auto& s = detail::state();
    obs = s.observer;
    auto it = s.windows.find(to);
    if (it != s.windows.end() && !it->second.owner->closed) {
      ThreadQueue& q = *it->second.owner;
      q.posted.push_back({to, m});
      src = detail::wakeLocked(q);
      ok = true;
    }
  }
  if (src) src->wake();
  // The observer runs outside the lock and sees every post, including one that returned false.
  if (obs) obs(to, m);
  return ok;
}

std::intptr_t send(WindowToken to, Msg m) {
  auto self = detail::currentQueue();
  std::unique_lock lk(detail::lock());
  auto& s = detail::state();
  auto it = s.windows.find(to);
  if (it == s.windows.end() || it->second.owner->closed) return 0;
  // A send to a window this thread owns calls the procedure directly, with no queue and no lock
  // held.
  if (it->second.owner == self) {
    WindowProc proc = it->second.proc;
    lk.unlock();
    return proc ? proc(to, m) : 0;
  }
  auto target = it->second.owner;
  auto rec = std::make_shared<SendRecord>();
  rec->to = to;
  rec->msg = m;
  rec->sender = self;
  target->sent.push_back(rec);
  if (PumpSource* src = detail::wakeLocked(*target)) {
    // The lock is released around wake() so the source never runs under the mutex.
    lk.unlock();
    src->wake();
    lk.lock();
  }
  return waitForReply(self, target, rec, lk);
}

void waitForPosts(WindowToken to, std::uint32_t id) {
  auto self = detail::currentQueue();
  auto matches = [to, id](const detail::Posted& p) { return p.to == to && p.msg.id == id; };
  std::unique_lock lk(detail::lock());
  for (;;) {
    auto& s = detail::state();
    auto it = s.windows.find(to);
    // The call returns at once for an unknown, closed or own-thread window, since waiting on its
    // own queue could never end.
    if (it == s.windows.end() || it->second.owner->closed || it->second.owner == self) return;
    ThreadQueue& owner = *it->second.owner;
    if (std::none_of(owner.posted.begin(), owner.posted.end(), matches) &&
        std::none_of(owner.serving.begin(), owner.serving.end(), matches))
      return;
    if (self->cancel && std::uncaught_exceptions() == 0) throw ThreadCancelled{};
    if (std::find(owner.postWaiters.begin(), owner.postWaiters.end(), self) == owner.postWaiters.end())
      owner.postWaiters.push_back(self);
    // Sends to this thread's own windows are served while it waits, as in a send.
    if (detail::serveOneLocked(*self, lk)) continue;
    self->cv.wait(lk);
  }
}

std::intptr_t callOn(ThreadToken to, const std::function<std::intptr_t()>& fn) {
  auto self = detail::currentQueue();
  // A call to this thread's own token runs inline. An unknown or closed target returns 0.
  if (to == self->token) return fn();
  std::unique_lock lk(detail::lock());
  auto target = detail::findQueueLocked(to);
  if (!target || target->closed) return 0;
  auto rec = std::make_shared<SendRecord>();
  rec->call = fn;
  rec->sender = self;
  target->sent.push_back(rec);
  if (PumpSource* src = detail::wakeLocked(*target)) {
    lk.unlock();
    src->wake();
    lk.lock();
  }
  return waitForReply(self, target, rec, lk);
}

void setPostObserver(PostObserver obs) {
  std::lock_guard lk(detail::lock());
  detail::state().observer = std::move(obs);
}

// One turn serves a single item, in this order: a pending send, then a posted message, then quit,
// then one source event. Queued posts are therefore drained before Quit is reported.
Pump pumpOne(bool block) {
  auto self = detail::currentQueue();
  for (;;) {
    PumpSource* src;
    {
      std::unique_lock lk(detail::lock());
      src = self->source;
    }
    // beginTurn() runs without the lock held, before anything is served.
    if (src) src->beginTurn();
    std::unique_lock lk(detail::lock());
    detail::checkpointLocked(*self, lk);
    if (detail::serveOneLocked(*self, lk)) return Pump::Handled;
    if (!self->posted.empty()) {
      detail::Posted p = self->posted.front();
      self->posted.pop_front();
      if (p.to == 0) return Pump::Handled;  // a thread message has no procedure to go to
      auto& s = detail::state();
      auto it = s.windows.find(p.to);
      if (it == s.windows.end()) return Pump::Handled;
      WindowProc proc = it->second.proc;
      // Nested pumps inside proc push and pop in stack order, so pop_back in Served removes this
      // message.
      self->serving.push_back(p);
      lk.unlock();
      // Served once the procedure has returned (or thrown): a waiter looks again then.
      struct Served {
        detail::ThreadQueue& q;
        ~Served() {
          std::lock_guard g(detail::lock());
          q.serving.pop_back();
          detail::wakePostWaitersLocked(q);
        }
      } served{*self};
      if (proc) proc(p.to, p.msg);
      return Pump::Handled;
    }
    if (self->quit) return Pump::Quit;
    src = self->source;
    lk.unlock();
    if (src) {
      const PumpSource::Served served = src->dispatchOne();
      if (served == PumpSource::Served::Event) return Pump::Handled;
      if (served == PumpSource::Served::Wake) {
        // A post queues its message, then wakes: when the wake is taken before the
        // message is seen, the message is served in this turn rather than left behind.
        lk.lock();
        const bool queued = !self->sent.empty() || !self->posted.empty() || self->quit;
        lk.unlock();
        if (queued) continue;
        return Pump::Handled;
      }
    }
    // In non-blocking mode, Empty means nothing was served. When blocking with a source, the
    // thread polls every 10 ms; without one, it sleeps on the queue's condition variable until new
    // work, quit, cancel or suspend appears.
    if (!block) return Pump::Empty;
    if (src) {
      src->waitMs(10);
    } else {
      lk.lock();
      self->cv.wait(lk, [&] {
        return !self->sent.empty() || !self->posted.empty() || self->quit || self->cancel || self->suspendCount > 0;
      });
    }
  }
}

void setPumpSource(PumpSource* source) {
  auto self = detail::currentQueue();
  std::lock_guard lk(detail::lock());
  self->source = source;
}

}  // namespace plat
