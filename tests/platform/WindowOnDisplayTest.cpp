// Window tests on a virtual display (run by run-on-display.sh) that watch the X events
// themselves. Apart from WindowTest.cpp: Xlib's names (Window, None, Status) clash with
// its fixtures.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "platform/TestHooks.h"
#include "platform/input.h"
#include "platform/modal_ui.h"
#include "platform/msgbox.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "test_support/RealDisplay.h"
#include "test_support/WaitFor.h"

// Last: their macros (None, Status, True) would rewrite our headers.
#include <SDL_syswm.h>
#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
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

// A main window on the display, its X window and a connection of the test's own that
// sends to it what a keyboard would.
class ShownMainWindow {
 public:
  ShownMainWindow() {
    if (!win_.create(640, 480, 100, 100, [](plat::WindowToken, const plat::Msg&) -> std::intptr_t { return 0; }))
      return;
    win_.show(plat::ShowMode::Normal);
    while (plat::pumpOne(false) == plat::Pump::Handled) {}
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(win_.sdlWindow(), &info) && info.subsystem == SDL_SYSWM_X11) window_ = info.info.x11.window;
    keyboard_ = XOpenDisplay(nullptr);
  }
  ~ShownMainWindow() {
    if (keyboard_) XCloseDisplay(keyboard_);
    plat::setPresentHook(nullptr);
    plat::setEventTap(nullptr);
    plat::input::InputProbe::reset();
    plat::resetPresenterForTests();
    win_.discard();
  }
  bool ok() const { return window_ != 0 && keyboard_ != nullptr; }
  Display* keyboard() const { return keyboard_; }
  // A key's press or release, by keysym or key code, as the server sends it to the
  // window's clients; back from the round trip, it waits in their connections.
  void key(bool down, unsigned keycode) {
    XEvent e{};
    e.xkey.type = down ? KeyPress : KeyRelease;
    e.xkey.display = keyboard_;
    e.xkey.window = window_;
    e.xkey.root = DefaultRootWindow(keyboard_);
    e.xkey.keycode = keycode;
    e.xkey.same_screen = True;
    XSendEvent(keyboard_, window_, False, down ? KeyPressMask : KeyReleaseMask, &e);
    XSync(keyboard_, False);
  }
  void key(bool down, KeySym keysym) { key(down, static_cast<unsigned>(XKeysymToKeycode(keyboard_, keysym))); }
  void focusOut(int mode) {
    XEvent e{};
    e.xfocus.type = FocusOut;
    e.xfocus.display = keyboard_;
    e.xfocus.window = window_;
    e.xfocus.mode = mode;
    e.xfocus.detail = NotifyNonlinear;
    XSendEvent(keyboard_, window_, False, FocusChangeMask, &e);
    XSync(keyboard_, False);
  }
  // The keys down as the window gets the keyboard back.
  void keysDown(std::initializer_list<KeySym> keysyms) {
    XEvent e{};
    e.xkeymap.type = KeymapNotify;
    e.xkeymap.display = keyboard_;
    e.xkeymap.window = window_;
    for (KeySym k : keysyms) {
      const KeyCode kc = XKeysymToKeycode(keyboard_, k);
      e.xkeymap.key_vector[kc / 8] = static_cast<char>(e.xkeymap.key_vector[kc / 8] | (1 << (kc % 8)));
    }
    XSendEvent(keyboard_, window_, False, KeymapStateMask, &e);
    XSync(keyboard_, False);
  }

 private:
  plat::MainWindow win_;
  ::Window window_ = 0;
  Display* keyboard_ = nullptr;
};

// One frame of the game thread: begins its reading of the keys and reads one key once.
bool FrameReadsKey(std::uint8_t vk) {
  return std::async(std::launch::async,
                    [vk] {
                      plat::input::beginFrameKeys();
                      return plat::input::keyDown(vk);
                    })
      .get();
}

// The window system sends key and focus events while the window thread is busy (a
// present waiting for the display): they are in the key table before that present ends,
// so the frames the game runs meanwhile read each key as it is, and SDL's copies, taken
// from its queue afterwards, change nothing.
TEST(WindowOnDisplay, KeysTheDisplaySendsAreInTheKeyTableWhileAPresentWaits) {
  if (!test_support::UseRealDisplay()) GTEST_SKIP() << test_support::kNoRealDisplay;
  ASSERT_TRUE(plat::videoInit());
  {
    ShownMainWindow win;
    ASSERT_TRUE(win.ok()) << "not an X11 display";
    enum Event { PressZ, ReleaseZ, LoseFocus, Grab, NoKeysDown, ShiftAndZDown };
    auto send = [&win](Event e) {
      switch (e) {
        case PressZ:
        case ReleaseZ: win.key(e == PressZ, static_cast<KeySym>(XK_z)); break;
        case LoseFocus: win.focusOut(NotifyNormal); break;
        case Grab: win.focusOut(NotifyGrab); break;
        case NoKeysDown: win.keysDown({}); break;
        case ShiftAndZDown: win.keysDown({XK_Shift_L, XK_z}); break;
      }
    };
    struct Case {
      const char* what;
      bool heldBefore;                   // Z down, and seen by a frame, before the turn
      std::vector<Event> beforeTurn;     // sent before the turn begins
      std::vector<Event> duringPresent;  // sent while the turn's present waits
      bool firstFrame;                   // what the frame after them reads
      bool laterFrames;                  // what the frames after it read, and those after the turn
      std::uint8_t read = 'Z';           // the key the frames read
    };
    const Case cases[] = {
        {"a release sent before the turn", true, {ReleaseZ}, {}, false, false},
        {"a release sent during the present", true, {}, {ReleaseZ}, false, false},
        // Down in one frame; SDL's press and release, taken after the present, are not a
        // second tap.
        {"a tap during the present", false, {}, {PressZ, ReleaseZ}, true, false},
        // The press again is the key's auto-repeat: the one release lets go of it.
        {"a held key's repeat and its release", true, {}, {PressZ, ReleaseZ}, false, false},
        {"a focus loss", true, {}, {LoseFocus}, false, false},
        // Another program's hot key holds the keyboard for a moment: the key stays down...
        {"a grab", true, {}, {Grab}, true, true},
        // ...unless it was let go meanwhile, which the keys down on the window's return tell.
        {"a grab the key was let go in", true, {}, {Grab, NoKeysDown}, false, false},
        // Of the keys down as the window comes back (another window had the keyboard), a
        // modifier counts as held; another key waits for its next press.
        {"a Shift down on the window's return", false, {}, {ShiftAndZDown}, true, true, plat::vk::Shift},
        {"a letter down on the window's return", false, {}, {ShiftAndZDown}, false, false},
    };
    auto pumpAll = [] {
      while (plat::pumpOne(false) == plat::Pump::Handled) {}
    };
    // The events, then a press of X after them: once X is down, they are in the key table.
    auto sendMarked = [&](const std::vector<Event>& events) {
      for (Event e : events) send(e);
      win.key(true, static_cast<KeySym>(XK_x));
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      plat::input::InputProbe::reset();
      if (c.heldBefore) {
        send(PressZ);
        ASSERT_TRUE(test_support::WaitFor([&] {
          pumpAll();
          return FrameReadsKey('Z');
        }));
      }
      if (c.duringPresent.empty()) sendMarked(c.beforeTurn);
      else
        for (Event e : c.beforeTurn) send(e);
      // The present waits until the events have reached the key table and two frames of
      // the game have read the key.
      std::vector<bool> reads;
      bool arrived = false, presented = false;
      plat::setPresentHook([&] {
        if (std::exchange(presented, true)) return;
        if (!c.duringPresent.empty()) sendMarked(c.duringPresent);
        arrived = test_support::WaitFor([] { return plat::input::keyDown('X'); });
        reads = {FrameReadsKey(c.read), FrameReadsKey(c.read)};
      });
      plat::pumpOne(false);
      plat::setPresentHook(nullptr);
      EXPECT_TRUE(arrived) << "the events did not reach the key table while the present waited";
      if (arrived) {
        EXPECT_EQ(reads, (std::vector<bool>{c.firstFrame, c.laterFrames}));
        pumpAll();
        EXPECT_EQ(FrameReadsKey(c.read), c.laterFrames) << "after SDL took its copies";
      }
      win.key(false, static_cast<KeySym>(XK_x));
      win.key(false, static_cast<KeySym>(XK_z));
      pumpAll();
    }
  }
  plat::videoQuit();
  plat::this_thread::resetQueue();
}

// The key reader places every key as SDL does: for each key code of the display, its
// virtual-key code is that of SDL's own event. Also on a keymap that gave keys other
// keysyms: a Caps Lock made a Control is that Control (a key that is no character goes
// by its keysym), an F1 made an Escape stays F1 (a character's keysym moves no key), and
// the mute key made a Q is the letter Q (letters follow the keymap).
TEST(WindowOnDisplay, TheKeyReaderPlacesEveryKeyAsSdlDoes) {
  if (!test_support::UseRealDisplay()) GTEST_SKIP() << test_support::kNoRealDisplay;
  struct Remap {
    KeySym from, to;
  };
  struct Case {
    const char* what;
    std::vector<Remap> remaps;  // made before SDL starts, which reads the keymap then
  };
  const Case cases[] = {
      {"the display's keymap", {}},
      {"Caps Lock made Control, F1 made Escape, mute made Q",
       {{XK_Caps_Lock, XK_Control_L}, {XK_F1, XK_Escape}, {XF86XK_AudioMute, XK_q}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr) << "no X display";
    // The keymap is the server's, for every test after this one: put back at the end.
    struct KeymapChange {
      Display* x;
      std::vector<std::pair<KeyCode, std::vector<KeySym>>> before;
      ~KeymapChange() {
        for (auto& [keycode, keysyms] : before)
          XChangeKeyboardMapping(x, keycode, static_cast<int>(keysyms.size()), keysyms.data(), 1);
        XCloseDisplay(x);
      }
    } change{x, {}};
    for (const Remap& r : c.remaps) {
      const KeyCode kc = XKeysymToKeycode(x, r.from);
      ASSERT_NE(kc, 0) << XKeysymToString(r.from);
      int perKey = 0;
      KeySym* old = XGetKeyboardMapping(x, kc, 1, &perKey);
      change.before.emplace_back(kc, std::vector<KeySym>(old, old + perKey));
      XFree(old);
      std::vector<KeySym> now(static_cast<std::size_t>(perKey), r.to);
      XChangeKeyboardMapping(x, kc, perKey, now.data(), 1);
    }
    XSync(x, False);
    // The marks, X and C, where the display's keymap has them.
    const unsigned markX = XKeysymToKeycode(x, XK_x), markC = XKeysymToKeycode(x, XK_c);
    ASSERT_TRUE(plat::videoInit());
    {
      ShownMainWindow win;
      ASSERT_TRUE(win.ok()) << "not an X11 display";
      std::uint8_t sdlVk = 0;
      bool watching = false;
      plat::setEventTap([&](const void* e) {
        const auto& ev = *static_cast<const SDL_Event*>(e);
        if (watching && ev.type == SDL_KEYDOWN) sdlVk = plat::input::virtualKeyOf(ev);
      });
      // A left or right Shift, Control or Alt holds the code of both as well.
      auto withGeneric = [](std::uint8_t vk) {
        std::set<int> codes;
        if (vk != 0) codes.insert(vk);
        if (vk == plat::vk::LShift || vk == plat::vk::RShift) codes.insert(plat::vk::Shift);
        if (vk == plat::vk::LControl || vk == plat::vk::RControl) codes.insert(plat::vk::Control);
        if (vk == plat::vk::LMenu || vk == plat::vk::RMenu) codes.insert(plat::vk::Menu);
        return codes;
      };
      int minKeycode = 0, maxKeycode = 0;
      XDisplayKeycodes(x, &minKeycode, &maxKeycode);
      int placed = 0;
      for (int kc = minKeycode; kc <= maxKeycode; ++kc) {
        SCOPED_TRACE(testing::Message() << "key code " << kc << " ("
                                        << XKeysymToString(XkbKeycodeToKeysym(x, static_cast<KeyCode>(kc), 0, 0))
                                        << ")");
        plat::input::InputProbe::reset();
        // The key's tap goes to SDL and to the reader. X held after it tells when the
        // reader has taken the tap, which the next frame then reads.
        const bool isX = static_cast<unsigned>(kc) == markX;
        const unsigned mark = isX ? markC : markX;
        const std::uint8_t markVk = isX ? 'C' : 'X';
        sdlVk = 0;
        watching = true;
        win.key(true, static_cast<unsigned>(kc));
        win.key(false, static_cast<unsigned>(kc));
        while (plat::pumpOne(false) == plat::Pump::Handled) {}
        watching = false;
        win.key(true, mark);
        ASSERT_TRUE(test_support::WaitFor([markVk] { return plat::input::keyDown(markVk); })) << "no key reader runs";
        plat::input::beginFrameKeys();
        std::set<int> readerCodes;
        for (int vk = 1; vk < 256; ++vk)
          if (vk != markVk && plat::input::keyDown(static_cast<std::uint16_t>(vk))) readerCodes.insert(vk);
        win.key(false, mark);
        while (plat::pumpOne(false) == plat::Pump::Handled) {}
        EXPECT_EQ(readerCodes, withGeneric(sdlVk));
        if (sdlVk != 0) ++placed;
      }
      // The letters, digits, function and editing keys at least: the display had a keyboard.
      EXPECT_GT(placed, 80);
    }
    plat::videoQuit();
    plat::this_thread::resetQueue();
  }
}

}  // namespace
