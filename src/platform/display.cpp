/*
 * Holds the process-wide display settings, video-memory accounting, 8-bit palette and simulated
 * device loss in one State behind one mutex. Each function locks, then reads or changes its
 * fields. caps() and faults() return references, so reads and writes made through them are not
 * under the mutex.
 */
#include "platform/display.h"
#include "platform/TestHooks.h"

#include <mutex>

namespace plat::display {

namespace {

struct State {
  std::mutex mutex;
  int depthOverride = 0;
  PixelFormat format16 = PixelFormat::Rgb565;
  DeviceCaps caps;
  Faults faults;
  long long budget = -1;
  long long used = 0;
  Palette palette{};
  bool lost = false;
  int lostAnswers = 0;
  int failedResets = 0;
};
// Never destroyed: surfaces held by static records release memory at exit.
State& state() {
  static State* s = new State;
  return *s;
}

}  // namespace

int desktopDepth() {
  std::lock_guard lock(state().mutex);
  // An override of 0 means none, so the desktop reads as 32 bits.
  return state().depthOverride ? state().depthOverride : 32;
}

void setDesktopDepthOverride(int bpp) {
  std::lock_guard lock(state().mutex);
  state().depthOverride = bpp;
}

PixelFormat directDraw16Format() {
  std::lock_guard lock(state().mutex);
  return state().format16;
}

void setDirectDraw16Format(PixelFormat f) {
  std::lock_guard lock(state().mutex);
  state().format16 = f;
}

DeviceCaps& caps() { return state().caps; }
Faults& faults() { return state().faults; }

void setVideoMemoryBudget(long long bytes) {
  std::lock_guard lock(state().mutex);
  state().budget = bytes;
}

long long videoMemoryBudget() {
  std::lock_guard lock(state().mutex);
  return state().budget;
}

long long videoMemoryUsed() {
  std::lock_guard lock(state().mutex);
  return state().used;
}

bool reserveVideoMemory(long long bytes) {
  std::lock_guard lock(state().mutex);
  State& s = state();
  // A budget of -1 means no limit. With a budget of 1000 and 800 used, reserving 300 fails and
  // leaves used at 800.
  if (s.budget >= 0 && s.used + bytes > s.budget) return false;
  s.used += bytes;
  return true;
}

void releaseVideoMemory(long long bytes) {
  std::lock_guard lock(state().mutex);
  // Nothing keeps used from going below zero.
  state().used -= bytes;
}

void setPaletteEntries(int first, int count, const std::uint32_t* rgb) {
  std::lock_guard lock(state().mutex);
  for (int i = 0; i < count; ++i) {
    int n = first + i;
    // Indexes outside 0 to 255 are skipped and the top byte is masked off. With first 250 and
    // count 10, entries 250 to 255 are set and the last four values are dropped.
    if (n >= 0 && n < 256) state().palette[n] = rgb[i] & 0xFFFFFF;
  }
}

Palette palette() {
  std::lock_guard lock(state().mutex);
  return state().palette;
}

void injectLoss(int lostAnswers) {
  {
    std::lock_guard lock(state().mutex);
    state().lost = true;
    state().lostAnswers = lostAnswers;
  }
  // Called after the lock is released, so the mutex is not held while surfaces are marked.
  markVideoSurfacesLost();
}

bool deviceLost() {
  std::lock_guard lock(state().mutex);
  return state().lost;
}

Coop testCooperative() {
  std::lock_guard lock(state().mutex);
  State& s = state();
  if (!s.lost) return Coop::Ok;
  // With injectLoss(2), calls answer Lost, Lost, then NotReset until a reset succeeds.
  if (s.lostAnswers > 0) {
    --s.lostAnswers;
    return Coop::Lost;
  }
  return Coop::NotReset;
}

bool reset() {
  std::lock_guard lock(state().mutex);
  State& s = state();
  // A failed reset leaves the device lost and its remaining Lost answers untouched.
  if (s.failedResets > 0) {
    --s.failedResets;
    return false;
  }
  s.lost = false;
  s.lostAnswers = 0;
  return true;
}

void failNextResets(int count) {
  std::lock_guard lock(state().mutex);
  state().failedResets = count;
}

void resetForTests() {
  std::lock_guard lock(state().mutex);
  State& s = state();
  s.depthOverride = 0;
  s.format16 = PixelFormat::Rgb565;
  s.caps = DeviceCaps{};
  s.faults = Faults{};
  // used is left as it is, because it counts reservations that live surfaces still hold and
  // release later.
  s.budget = -1;
  s.palette = Palette{};
  s.lost = false;
  s.lostAnswers = 0;
  s.failedResets = 0;
}

}  // namespace plat::display
