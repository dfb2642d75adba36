// Window tests on a virtual display (run by run-on-display.sh) that watch the X events
// themselves. Apart from WindowTest.cpp: Xlib's names (Window, None, Status) clash with
// its fixtures.
#include <gtest/gtest.h>

#include "platform/TestHooks.h"
#include "platform/modal_ui.h"
#include "platform/msgbox.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "test_support/RealDisplay.h"

// Last: its macros (None, Status, True) would rewrite our headers.
#include <X11/Xlib.h>

namespace {

// A box shown before there is a main window has a window of its own: it is mapped once,
// not mapped, destroyed by its renderer and mapped again.
TEST(WindowOnDisplay, ABoxInAWindowOfItsOwnIsMappedOnce) {
  if (!test_support::UseRealDisplay()) GTEST_SKIP() << test_support::kNoRealDisplay;
  plat::ui_script::reset();
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr) << "no X display";
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  XSync(x, True);
  bool shown = false;
  plat::ui_script::pushCall([&](plat::ui::Dialog& d) {
    shown = true;
    d.end(plat::answer::Ok);
  });
  EXPECT_EQ(plat::messageBox("box", "c", plat::mb::Ok), plat::answer::Ok);
  EXPECT_TRUE(shown);
  XSync(x, False);
  int maps = 0;
  while (XPending(x) > 0) {
    XEvent e;
    XNextEvent(x, &e);
    if (e.type == MapNotify) ++maps;
  }
  XCloseDisplay(x);
  EXPECT_EQ(maps, 1);
  if (plat::windowThread() != 0) plat::videoQuit();
  plat::resetPresenterForTests();
  plat::ui_script::reset();
  plat::this_thread::resetQueue();
}

}  // namespace
