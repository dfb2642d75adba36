// Window tests on a virtual display (run by run-on-display.sh) that watch the X events
// themselves. Apart from WindowTest.cpp: Xlib's names (Window, None, Status) clash with
// its fixtures.
#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "platform/TestHooks.h"
#include "platform/input.h"
#include "platform/modal_ui.h"
#include "platform/msgbox.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "test_support/RealDisplay.h"

// Last: their macros (None, Status, True) would rewrite our headers.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/keysym.h>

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

std::vector<XErrorEvent> g_xErrors;
int RecordXError(Display*, XErrorEvent* e) {
  g_xErrors.push_back(*e);
  return 0;
}

// SDL wakes the waiting window thread by sending an event to its newest window; a dialog's
// window that closes meanwhile refuses it, and Xlib tells of that as late as SDL_Quit,
// where its default handler would end the program before it had ended in order. Sent
// here from a connection of the test's own, as SDL's own second connection does.
TEST(WindowOnDisplay, AnEventThatMeetsAClosedDialogWindowEndsNothing) {
  if (!test_support::UseRealDisplay()) GTEST_SKIP() << test_support::kNoRealDisplay;
  plat::ui_script::reset();
  g_xErrors.clear();
  // In the place of Xlib's default handler, which ends the process.
  XSetErrorHandler(&RecordXError);
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr) << "no X display";
  ::Window closed = 0;
  plat::ui_script::pushCall([&](plat::ui::Dialog& d) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(SDL_GetWindowFromID(plat::ui::hostWindowIdForTests()), &info) &&
        info.subsystem == SDL_SYSWM_X11)
      closed = info.info.x11.window;
    d.end(plat::answer::Ok);
  });
  EXPECT_EQ(plat::messageBox("box", "c", plat::mb::Ok), plat::answer::Ok);
  ASSERT_NE(closed, 0u) << "the box had no X window of its own";
  auto sendTo = [x](::Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.format = 8;
    XSendEvent(x, w, False, NoEventMask, &e);
    XSync(x, False);
  };
  sendTo(closed);
  EXPECT_EQ(g_xErrors.size(), 0u) << "while the video system runs";
  plat::videoQuit();
  sendTo(closed);
  EXPECT_EQ(g_xErrors.size(), 0u) << "after SDL_Quit put back the handler it found";
  // An error about a window that was never ours still goes to the handler before.
  const ::Window stranger = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 8, 8, 0, 0, 0);
  XDestroyWindow(x, stranger);
  sendTo(stranger);
  ASSERT_EQ(g_xErrors.size(), 1u);
  EXPECT_EQ(g_xErrors[0].error_code, BadWindow);
  EXPECT_EQ(g_xErrors[0].request_code, X_SendEvent);
  XCloseDisplay(x);
  XSetErrorHandler(nullptr);
  plat::resetPresenterForTests();
  plat::ui_script::reset();
  plat::this_thread::resetQueue();
}

// The window system sends key events while the window thread is busy (a present waiting
// for the display): they wait in the connection until SDL reads them. A turn reads them
// before its present, so the frames the game runs while that present waits see the key
// as it is.
TEST(WindowOnDisplay, AReleaseTheDisplaySentIsInTheKeyTableBeforeTheNextPresent) {
  if (!test_support::UseRealDisplay()) GTEST_SKIP() << test_support::kNoRealDisplay;
  ASSERT_TRUE(plat::videoInit());
  {
    plat::MainWindow win;
    ASSERT_TRUE(win.create(640, 480, 100, 100, [](plat::WindowToken, const plat::Msg&) -> std::intptr_t { return 0; }));
    win.show(plat::ShowMode::Normal);
    while (plat::pumpOne(false) == plat::Pump::Handled) {}
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(win.sdlWindow(), &info) && info.subsystem == SDL_SYSWM_X11);
    Display* x = info.info.x11.display;  // SDL's own connection: its events come to SDL
    const ::Window xw = info.info.x11.window;
    // Z as the server sends it; once the round trip is back, the event waits in the
    // connection, unread by SDL.
    auto sendZ = [x, xw](bool down) {
      XEvent e{};
      e.xkey.type = down ? KeyPress : KeyRelease;
      e.xkey.display = x;
      e.xkey.window = xw;
      e.xkey.root = DefaultRootWindow(x);
      e.xkey.keycode = XKeysymToKeycode(x, XK_z);
      e.xkey.same_screen = True;
      XSendEvent(x, xw, False, down ? KeyPressMask : KeyReleaseMask, &e);
      XSync(x, False);
    };
    // One frame of the game thread: begins its reading of the keys and reads Z once.
    auto frameReadsZ = [] {
      return std::async(std::launch::async,
                        [] {
                          plat::input::beginFrameKeys();
                          return plat::input::keyDown('Z');
                        })
          .get();
    };
    plat::input::InputProbe::reset();
    sendZ(true);
    while (plat::pumpOne(false) == plat::Pump::Handled) {}
    ASSERT_TRUE(frameReadsZ()) << "the press did not reach the key table";
    sendZ(false);
    // The present waits until a frame of the game thread has read the keys.
    std::vector<bool> reads;
    plat::setPresentHook([&] { reads.push_back(frameReadsZ()); });
    plat::pumpOne(false);
    plat::setPresentHook(nullptr);
    ASSERT_FALSE(reads.empty());
    EXPECT_FALSE(reads.front()) << "Z still down while the turn's present waited";
    plat::input::InputProbe::reset();
    plat::resetPresenterForTests();
    win.discard();
  }
  plat::videoQuit();
  plat::this_thread::resetQueue();
}

}  // namespace
