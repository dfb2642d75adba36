/*
 * Tests the keyboard hook: a cHook registers a window token, and KeyboardHookProc, called directly
 * with a code, a key and a flag word, decides whether to post the key on to that window. A post
 * observer records each posted message as text, so each test compares lists of strings. The Ctrl
 * flag g_bCtrlHeld is a global that outlives a test, so both SetUp and TearDown clear it.
 */
#include "ui/Hook.h"

#include <vector>

#include "DialogTestSupport.h"
#include "platform/messaging.h"
#include "ui/TestHooks.h"

namespace {

using dialogtest::DialogFixture;
namespace vk = plat::vk;

constexpr std::intptr_t kDown = 0x001E0001;
// Routed through int32_t so the value sign-extends and is negative on a wider intptr_t, while
// kDown stays positive.
constexpr std::intptr_t kUp = static_cast<std::intptr_t>(static_cast<std::int32_t>(0xC01E0001u));

class Hook : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    OpenMainWindow(100, 100);
    // Each post becomes "name wparam", with " elsewhere" added for any window but the fixture's,
    // so a copy sent to the wrong window fails the comparison.
    plat::setPostObserver([this](plat::WindowToken to, const plat::Msg& m) {
      posts_.push_back(Name(m.id) + " " + std::to_string(m.w) + (to == window_.token() ? "" : " elsewhere"));
    });
    // A leftover 1 from an earlier test would suppress copies.
    g_bCtrlHeld = 0;
  }
  void TearDown() override {
    // The observer captures this, so it has to go before the fixture and its vector do.
    plat::setPostObserver(nullptr);
    g_bCtrlHeld = 0;
    DialogFixture::TearDown();
  }
  static std::string Name(std::uint32_t id) {
    switch (id) {
      case plat::wm::KeyDown: return "down";
      case plat::wm::KeyUp: return "up";
      case WM_HOOK_NAVKEY: return "nav";
      // An unknown id shows as its number, so an unexpected message still appears in the failure
      // output.
      default: return std::to_string(id);
    }
  }
  std::vector<std::string> posts_;
};

TEST_F(Hook, CopiesKeysToTheRegisteredWindowAndLeavesTheInputMethodAlone) {
  cHook hook;
  // The second argument is 0 here; the Ctrl test passes 1, which makes a held Ctrl drop copies.
  ASSERT_EQ(hook.KeyboardHook(window_.token(), 0), 1);
  struct Case {
    std::uintptr_t key;
    bool up;
    bool composing;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      // clang-format off
      {'A', false, false, {"down 65"}},
      {'A', true, false, {"up 65"}},
      {vk::Return, false, false, {"down 13"}},
      {vk::Return, false, true, {}},               // completes the composition only
      {vk::Left, false, false, {"nav 37"}},        // navigation keys go to the dialog itself
      {vk::Left, false, true, {"down 37"}},        // unless the input method is composing
      {vk::F8, false, false, {"nav 119"}},
      {vk::F9, false, false, {"down 120"}},
      {vk::Space, false, false, {"nav 32"}},
      {vk::Tab, false, false, {}},                 // never
      // clang-format on
      {vk::Tab, true, false, {"up 9"}},
  };
  for (const Case& c : cases) {
    posts_.clear();
    // The probe keeps the composing state between calls, so it is set for each case.
    plat::input::InputProbe::setComposing(c.composing);
    KeyboardHookProc(0, c.key, c.up ? kUp : kDown);
    EXPECT_EQ(posts_, c.expected) << c.key << (c.up ? " up" : " down") << (c.composing ? " composing" : "");
  }
  // Negative and no-remove codes pass untouched.
  posts_.clear();
  KeyboardHookProc(-1, 'A', kDown);
  KeyboardHookProc(3, 'A', kDown);
  EXPECT_TRUE(posts_.empty());
}

TEST_F(Hook, CtrlIsTrackedAndSuppressesCopiesOnlyWhenAsked) {
  cHook hook;
  // With flag 1, a key pressed while Ctrl is held is not copied, but Ctrl's own release is posted
  // and clears the flag.
  hook.KeyboardHook(window_.token(), 1);
  KeyboardHookProc(0, vk::Control, kDown);
  EXPECT_EQ(g_bCtrlHeld, 1);
  posts_.clear();
  KeyboardHookProc(0, 'C', kDown);
  EXPECT_TRUE(posts_.empty());
  KeyboardHookProc(0, vk::Control, kUp);
  EXPECT_EQ(g_bCtrlHeld, 0);
  EXPECT_EQ(posts_, (std::vector<std::string>{"up 17"}));
}

TEST_F(Hook, OneHookServesEveryDialogAndTheMainWindowIsLeftAlone) {
  // Without a registration (the main window has none) keys pass untouched.
  KeyboardHookProc(0, 'A', kDown);
  EXPECT_TRUE(posts_.empty());
  cHook first, second;
  // The offsets give tokens of windows that are not active, so keys typed meanwhile are not
  // copied.
  EXPECT_EQ(first.KeyboardHook(window_.token() + 1000, 0), 1);
  EXPECT_TRUE(plat::ui::keyboardHookInstalled());
  EXPECT_EQ(second.KeyboardHook(window_.token() + 1001, 0), 1);
  EXPECT_TRUE(KeyboardHookInstalledForTests());
  KeyboardHookProc(0, 'A', kDown);  // neither is the active window
  EXPECT_TRUE(posts_.empty());
  // A single release removes the one hook that both registrations share.
  ReleaseKeyboardHook();
  EXPECT_FALSE(plat::ui::keyboardHookInstalled());
}

}  // namespace
