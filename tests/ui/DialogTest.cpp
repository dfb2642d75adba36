#include "ui/Dialog.h"

#include "DialogTestSupport.h"
#include "platform/messaging.h"
#include "ui/DialogTemplates.h"

namespace {

using dialogtest::DialogFixture;

// A dialog on template 102 that, while handling "OK", sends itself another command.
class GuardDialog : public cDialog {
 public:
  GuardDialog() { Setup(IDD_NAME_ENTRY, nullptr, &g_OwnerLists); }
  std::intptr_t WindowProc(plat::WindowToken h, const plat::Msg& m) override { return DialogProc(h, m); }
  std::intptr_t OnCommand(std::uintptr_t w, std::intptr_t l) override {
    cDialog::OnCommand(w, l);
    const int id = static_cast<int>(w & 0xFFFF);
    handled.push_back(id);
    if (id == IDC_BUTTON_OK) nested = plat::send(m_hWnd, plat::Msg{plat::wm::Command, 77, 0});
    if (id == 78) Close(3);
    return 1;
  }
  std::vector<int> handled;
  std::intptr_t nested = -1;
};

using Dialogs = DialogFixture;

TEST_F(Dialogs, ACommandSentFromInsideAnotherReachesNoHandler) {
  GuardDialog d;
  plat::ui_script::pushCall([&](plat::ui::Dialog& pd) {
    pd.click(IDC_BUTTON_OK);
    // The next command, after the first has been handled, is served.
    plat::post(pd.token(), plat::Msg{plat::wm::Command, 78, 0});
  });
  EXPECT_EQ(d.DoModal(0), 3);
  EXPECT_EQ(d.handled, (std::vector<int>{IDC_BUTTON_OK, 78}));
  EXPECT_EQ(d.nested, 0);
  EXPECT_EQ(plat::ui_script::unexpected(), 0u);
}

TEST_F(Dialogs, ItemTextsComeBackWithinTheirLimitWhole) {
  std::string got;
  plat::ui_script::pushCall([&](plat::ui::Dialog& pd) {
    struct Case {
      const char* text;
      int max;
      const char* expected;
    };
    const Case cases[] = {
        {"abc", 7, "abc"},       {"abcdef", 4, "abc"},
        {"あいう", 7, "あいう"}, {"あいう", 6, "あい"},  // five bytes fit: the third character would be cut in two
        {"aあ", 3, "a"},         {"abc", 0, ""},
    };
    for (const Case& c : cases) {
      SetDlgItemString(pd.token(), IDC_EDIT_NAME, c.text);
      GetDlgItemString(pd.token(), IDC_EDIT_NAME, got, c.max);
      EXPECT_EQ(got, c.expected) << c.text << " " << c.max;
    }
    // 5120 bytes at most.
    SetDlgItemString(pd.token(), IDC_EDIT_NAME, std::string(6000, 'x'));
    GetDlgItemString(pd.token(), IDC_EDIT_NAME, got, 8191);
    EXPECT_EQ(got.size(), 5119u);
    pd.end(0);
  });
  GuardDialog d;
  d.DoModal(0);
}

// A control of any kind that logs what its dialog asks of it; its notify and scroll
// handlers answer `answer`.
class LoggingControl : public cControl {
 public:
  LoggingControl(std::int32_t kind, std::int32_t id, const char* name, std::vector<std::string>* log,
                 std::intptr_t answer = 0)
      : cControl(kind), name_(name), log_(log), answer_(answer) {
    m_nId = id;
  }
  void OnChange() override { Log("change"); }
  void OnKillFocus() override { Log("killfocus"); }
  void OnRedraw() override { Log("redraw"); }
  void Refresh() override { Log("refresh"); }
  std::intptr_t OnNotify(std::uintptr_t, std::intptr_t) override {
    Log("notify");
    return answer_;
  }
  std::intptr_t OnScroll(std::uintptr_t code, std::intptr_t) override {
    Log("scroll " + std::to_string(code));
    return answer_;
  }
  void OnKey(std::uintptr_t key, std::intptr_t, std::int32_t) override { Log("key " + std::to_string(key)); }

 private:
  void Log(const std::string& what) { log_->push_back(name_ + " " + what); }
  std::string name_;
  std::vector<std::string>* log_;
  std::intptr_t answer_;
};

// A dialog on template 102 that takes the test's controls, and the owner lists given.
class ControlsDialog : public cDialog {
 public:
  ControlsDialog(std::vector<cControl*> controls, cOwnerLists* owners, int resourceId = IDD_NAME_ENTRY)
      : controls_(std::move(controls)) {
    Setup(resourceId, nullptr, owners);
  }
  std::intptr_t WindowProc(plat::WindowToken h, const plat::Msg& m) override { return DialogProc(h, m); }
  std::intptr_t OnInitDialog(std::uintptr_t w, std::intptr_t l) override {
    cDialog::OnInitDialog(w, l);
    for (cControl* c : controls_) m_Controls.push_back(c);
    return 0;
  }

 private:
  std::vector<cControl*> controls_;
};

// Commands, notifications, scroll requests and keys reach the controls by the dispatch
// rules: a command serves the first control of its id whose kind takes its code, and
// every list (kind 8) redraws after any command; notify and scroll stop at the first
// control that answers; every key goes to every control, the page and arrow keys also
// asking the dialog to scroll; a navigation key the keyboard hook hands over is a key.
TEST_F(Dialogs, MessagesReachTheControlsByTheDispatchRules) {
  using Log = std::vector<std::string>;
  Log log;
  LoggingControl editA(CTRL_EDIT, 5, "editA", &log), editB(CTRL_EDIT, 5, "editB", &log, 1);
  LoggingControl combo(7, 6, "combo", &log), list6(8, 6, "list6", &log), list9(8, 9, "list9", &log);
  ControlsDialog d({&editA, &editB, &combo, &list6, &list9}, &g_OwnerLists);
  const Log redraws = {"list6 redraw", "list9 redraw"};
  auto command = [](std::uint32_t code, std::uint32_t id) {
    return plat::Msg{plat::wm::Command, (static_cast<std::uintptr_t>(code) << 16) | id, 0};
  };
  auto plus = [](Log a, const Log& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Log everyKey37 = {"editA key 37", "editB key 37", "combo key 37", "list6 key 37", "list9 key 37"};
  struct Step {
    const char* what;
    plat::Msg msg;
    Log expected;  // once the messages it posted have been handled too
  };
  const Step steps[] = {
      {"edit update: the first edit of id 5 only", command(0x400, 5), plus({"editA change"}, redraws)},
      {"edit kill focus", command(0x200, 5), plus({"editA killfocus"}, redraws)},
      {"code 5 is the list's, not the combo's", command(5, 6), plus({"list6 killfocus"}, redraws)},
      {"code 1 is the combo's, the first of id 6", command(1, 6), plus({"combo change"}, redraws)},
      {"an id no control has", command(1, 42), redraws},
      {"notify stops at the first answer", plat::Msg{plat::wm::Notify, 0, 0}, {"editA notify", "editB notify"}},
      {"scroll stops at the first answer",
       plat::Msg{plat::wm::VScroll, SB_LINEDOWN, 0},
       {"editA scroll 1", "editB scroll 1"}},
      {"page down: a key, then a scroll request",
       plat::Msg{plat::wm::KeyDown, plat::vk::Next, 0},
       {"editA key 34", "editB key 34", "combo key 34", "list6 key 34", "list9 key 34", "editA scroll 3",
        "editB scroll 3"}},
      {"a handed-over left arrow", plat::Msg{WM_HOOK_NAVKEY, plat::vk::Left, 0},
       plus(everyKey37, {"editA scroll 0", "editB scroll 0"})},
  };
  auto pumpAll = [] {
    while (plat::pumpOne(false) == plat::Pump::Handled) {}
  };
  plat::ui_script::Response r{};
  plat::ui_script::Action call;
  call.kind = plat::ui_script::Action::Kind::Call;
  call.call = [&](plat::ui::Dialog& pd) {
    for (const Step& s : steps) {
      log.clear();
      plat::send(pd.token(), s.msg);
      pumpAll();
      EXPECT_EQ(log, s.expected) << s.what;
    }
    log.clear();
    d.RefreshLists();
    EXPECT_EQ(log, (Log{"list6 refresh", "list9 refresh"}));
    log.clear();
  };
  r.push_back(call);
  // A left arrow typed in the dialog comes through the keyboard hook.
  auto typed = plat::ui_script::parse("key=left");
  ASSERT_TRUE(typed);
  r.insert(r.end(), (*typed)[0].begin(), (*typed)[0].end());
  call.call = [&](plat::ui::Dialog& pd) {
    pumpAll();
    EXPECT_EQ(log, plus(everyKey37, {"editA scroll 0", "editB scroll 0"})) << "typed left arrow";
    pd.end(0);
  };
  r.push_back(call);
  plat::ui_script::push(std::move(r));
  EXPECT_EQ(d.DoModal(0), 0);
  EXPECT_EQ(plat::ui_script::unexpected(), 0u);
}

// A dialog run with the hide and disable flags hides and disables the windows of its
// owner lists while it runs, and shows and enables them again when it ends.
TEST_F(Dialogs, OwnersAreHiddenAndDisabledWhileTheDialogRuns) {
  cOwnerLists owners;
  cWindow window;
  window.m_hWnd = 77;
  cHandleOwner other{78, 0};
  owners.m_Windows.push_back(&window);
  owners.m_Others.push_back(&other);
  struct State {
    bool hidden, windowDisabled, otherDisabled;
    bool operator==(const State&) const = default;
  };
  auto now = [&] {
    return State{!owners.m_Hidden.empty(), (window.m_dwStyle & ws::Disabled) != 0,
                 (other.m_dwStyle & ws::Disabled) != 0};
  };
  struct Case {
    std::int32_t flags;
    State during;
  };
  const Case cases[] = {
      {0, {false, false, false}},
      {DLG_HIDE_OWNERS, {true, false, false}},
      {DLG_DISABLE_OWNERS, {false, true, true}},
      {DLG_HIDE_OWNERS | DLG_DISABLE_OWNERS, {true, true, true}},
  };
  for (const Case& c : cases) {
    State during{};
    plat::ui_script::pushCall([&](plat::ui::Dialog& pd) {
      during = now();
      pd.end(1);
    });
    ControlsDialog d({}, &owners);
    EXPECT_EQ(d.DoModal(c.flags), 1) << c.flags;
    EXPECT_TRUE(during == c.during) << c.flags;
    EXPECT_TRUE(now() == (State{false, false, false})) << c.flags;
  }
  // A template the program lacks runs nothing and answers -1; the owners are back.
  const std::size_t shown = plat::ui_script::shown().size();
  ControlsDialog unknown({}, &owners, 999);
  EXPECT_EQ(unknown.DoModal(DLG_HIDE_OWNERS | DLG_DISABLE_OWNERS), -1);
  EXPECT_EQ(plat::ui_script::shown().size(), shown);
  EXPECT_TRUE(now() == (State{false, false, false}));
}

TEST(ScrollBar, MovesByLinesPagesAndToTheEnds) {
  struct Case {
    std::int32_t code;
    std::int32_t from;
    std::int32_t expected;
  };
  const Case cases[] = {
      {SB_LINEDOWN, 5, 6}, {SB_LINEUP, 5, 4},  {SB_LINEUP, 0, 0},     {SB_PAGEDOWN, 5, 15},   {SB_PAGEUP, 5, 0},
      {SB_TOP, 50, 0},     {SB_BOTTOM, 5, 91}, {SB_PAGEDOWN, 88, 91}, {SB_THUMBTRACK, 5, 42}, {SB_THUMBPOSITION, 5, 5},
  };
  for (const Case& c : cases) {
    cScrollBar bar;
    SCROLLBIND bind;
    bind.nMin = 0;
    bind.nMax = 100;
    bind.nPage = 10;
    bar.Attach(nullptr, bind);
    bar.m_nPos = c.from;
    bar.m_nTrackPos = 42;
    EXPECT_EQ(bar.Scroll(c.code), c.expected) << c.code << " from " << c.from;
  }
  // Without a page the last position is the maximum itself.
  cScrollBar bar;
  SCROLLBIND bind;
  bind.nMin = 10;
  bind.nMax = 20;
  bar.Attach(nullptr, bind);
  EXPECT_EQ(bar.Scroll(SB_BOTTOM), 20);
  EXPECT_EQ(bar.Scroll(SB_LINEDOWN), 20);
  // A new range takes in a position left outside it.
  bind.nMin = 0;
  bind.nMax = 5;
  bar.Attach(nullptr, bind);
  EXPECT_EQ(bar.m_nPos, 5);
  bind.nMin = 8;
  bind.nMax = 9;
  bar.Attach(nullptr, bind);
  EXPECT_EQ(bar.m_nPos, 8);

  // A right-button release never reaches a scroll bar.
  EXPECT_EQ(ScrollSubclassProc(plat::wm::RButtonUp), 0);
  EXPECT_EQ(ScrollSubclassProc(plat::wm::LButtonUp), 1);
}

}  // namespace
