// The window tests that need a real display run only under run-on-display.sh (Xvfb),
// which sets PELLMOOR_DISPLAY_TESTS; everywhere else they are skipped.
#pragma once
#include <cstdlib>

#include "platform/sys.h"
#include "platform/thread.h"

namespace test_support {

inline constexpr const char* kNoRealDisplay = "PELLMOOR_DISPLAY_TESTS is not set (the Xvfb run sets it)";

// Under the Xvfb run: the launch switched to the real display and a fresh queue, true.
// Otherwise false, and nothing changed.
inline bool UseRealDisplay() {
  if (!std::getenv("PELLMOOR_DISPLAY_TESTS")) return false;
  plat::sys::LaunchParams p = plat::sys::launch();
  p.headless = false;
  plat::sys::setLaunch(p);
  plat::this_thread::resetQueue();
  return true;
}

}  // namespace test_support
