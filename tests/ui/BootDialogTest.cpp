#include "ui/BootDialog.h"

#include <fstream>
#include <iterator>

#include "DialogTestSupport.h"
#include "gamedata/System.h"
#include "ui/DialogTemplates.h"
#include "platform/TestHooks.h"

namespace {

using dialogtest::DialogFixture;

class Boot : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    g_Boot = cBoot();
    g_System.m_strTitle = "テストゲーム";
  }
  static std::string FileBytes() {
    std::ifstream in("user_data/Boot.dat", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string Record(std::int32_t drawMode, std::int32_t noShow) {
    std::string b;
    for (std::uint32_t v : {513u, 2u, static_cast<std::uint32_t>(drawMode), static_cast<std::uint32_t>(noShow), 0u})
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return b;
  }
  // The next dialog first keeps what it shows as it opens, then answers by the script.
  void InspectThenAnswer(const char* script) {
    plat::ui_script::pushCall([this](plat::ui::Dialog& d) {
      title_ = d.title();
      d3dChecked_ = d.check(IDC_RADIO_D3D);
      ddChecked_ = d.check(IDC_RADIO_DDRAW);
      noShowChecked_ = d.check(IDC_CHECK_NOSHOW);
    });
    Script(script);
    // The test's first response inspects, the second answers: one dialog takes both.
    auto calls = plat::ui_script::take();
    auto answer = plat::ui_script::take();
    plat::ui_script::Response r = *calls;
    if (answer) r.insert(r.end(), answer->begin(), answer->end());
    plat::ui_script::push(std::move(r));
  }
  // Runs the start-up step; what the dialog showed is kept.
  std::int32_t Ask(const char* script, std::int32_t* direct3D) {
    InspectThenAnswer(script);
    return AskDrawMode(direct3D, &saveFailed_);
  }
  std::string title_;
  bool saveFailed_ = true;
  int d3dChecked_ = -1, ddChecked_ = -1, noShowChecked_ = -1;
};

TEST_F(Boot, ConfirmingSavesTheChoiceAndTheNextStartAsksNoMore) {
  std::int32_t d3d = -1;
  // No Boot.dat: Direct3D is chosen at first.
  ASSERT_EQ(Ask("ok", &d3d), 1);
  EXPECT_EQ(title_, "テストゲーム");
  EXPECT_EQ(d3dChecked_, 1);
  EXPECT_EQ(ddChecked_, 0);
  EXPECT_EQ(d3d, 1);
  EXPECT_EQ(FileBytes(), Record(1, 0));
  EXPECT_FALSE(saveFailed_);

  ASSERT_EQ(Ask("press=1003+press=1004+ok", &d3d), 1);
  EXPECT_EQ(d3d, 0);
  EXPECT_EQ(FileBytes(), Record(0, 1));

  // The next start reads the file and does not show the dialog.
  g_Boot = cBoot();
  const auto before = plat::ui_script::shown().size();
  d3d = -1;
  EXPECT_EQ(AskDrawMode(&d3d, &saveFailed_), 1);
  EXPECT_EQ(d3d, 0);
  EXPECT_EQ(plat::ui_script::shown().size(), before);
  EXPECT_EQ(plat::ui_script::unexpected(), 0u);
}

TEST_F(Boot, ADrawModeOfNeitherKindChecksNeitherButtonAndMeansDirectDraw) {
  std::ofstream("user_data/Boot.dat", std::ios::binary) << Record(2, 0);
  plat::fs::invalidateCache();
  std::int32_t d3d = -1;
  ASSERT_EQ(Ask("ok", &d3d), 1);
  EXPECT_EQ(d3dChecked_, 0);
  EXPECT_EQ(ddChecked_, 0);
  EXPECT_EQ(g_Boot.m_nDrawMode, 2);  // an unchecked radio button leaves it alone
  EXPECT_EQ(d3d, 0);
}

// What the controls show when the dialog opens comes from g_Boot; what they show when
// it ends goes back only on "ゲーム開始".
TEST_F(Boot, ControlsShowTheRecordAndStoreItOnlyOnConfirm) {
  struct Case {
    const char* script;
    std::int32_t result;
    std::int32_t drawMode, noShow;  // g_Boot afterwards
  };
  // g_Boot holds DirectDraw and "do not ask again" as the dialog opens.
  const Case cases[] = {
      {"press=1002+press=1004+ok", 1, 1, 0},
      {"press=1004+ok", 1, 0, 0},
      {"press=1002+press=1004+press=1001", 0, 0, 1},
      {"press=1002+press=1004+close", 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    plat::ui_script::reset();
    g_Boot.m_nDrawMode = 0;
    g_Boot.m_bNoShow = 1;
    InspectThenAnswer(c.script);
    cBootDialog dialog;
    EXPECT_EQ(dialog.DoModal(0), c.result);
    EXPECT_EQ(d3dChecked_, 0);
    EXPECT_EQ(ddChecked_, 1);
    EXPECT_EQ(noShowChecked_, 1);
    EXPECT_EQ(g_Boot.m_nDrawMode, c.drawMode);
    EXPECT_EQ(g_Boot.m_bNoShow, c.noShow);
    EXPECT_EQ(plat::ui_script::unexpected(), 0u);
  }
}

// The two drawing modes are one group of radio buttons: choosing Direct3D over a saved
// DirectDraw clears DirectDraw, and Direct3D is what is kept.
TEST_F(Boot, ChoosingTheOtherModeClearsTheFirst) {
  std::ofstream("user_data/Boot.dat", std::ios::binary) << Record(0, 0);
  plat::fs::invalidateCache();
  std::int32_t d3d = -1;
  int ddAtEnd = -1;
  plat::ui_script::pushCall([&](plat::ui::Dialog& d) {
    EXPECT_EQ(d.check(IDC_RADIO_D3D), 0);
    EXPECT_EQ(d.check(IDC_RADIO_DDRAW), 1);
    d.click(IDC_RADIO_D3D);
    ddAtEnd = d.check(IDC_RADIO_DDRAW);
    d.click(IDC_BUTTON_OK);
  });
  ASSERT_EQ(AskDrawMode(&d3d, &saveFailed_), 1);
  EXPECT_EQ(ddAtEnd, 0);
  EXPECT_EQ(d3d, 1);
  EXPECT_EQ(FileBytes(), Record(1, 0));
}

// A damaged Boot.dat counts as none: its half-read values are not used, so the dialog
// asks again, with Direct3D chosen. Here the file ends before its string count, after a
// DirectDraw choice and "do not ask again".
TEST_F(Boot, ADamagedFileIsTakenAsNoneAndTheDialogAsksAgain) {
  std::string damaged = Record(0, 1);
  damaged.resize(damaged.size() - 4);
  std::ofstream("user_data/Boot.dat", std::ios::binary) << damaged;
  plat::fs::invalidateCache();
  bool shown = false;
  plat::ui_script::pushCall([&](plat::ui::Dialog& d) {
    shown = true;
    EXPECT_EQ(d.check(IDC_RADIO_D3D), 1);
    EXPECT_EQ(d.check(IDC_CHECK_NOSHOW), 0);
    d.click(IDC_BUTTON_OK);
  });
  std::int32_t d3d = -1;
  ASSERT_EQ(AskDrawMode(&d3d, &saveFailed_), 1);
  EXPECT_TRUE(shown);
  EXPECT_EQ(d3d, 1);
  EXPECT_EQ(FileBytes(), Record(1, 0));
}

// A choice that cannot be saved (here a folder stands where the file goes) is reported
// to the caller and still holds for this run.
TEST_F(Boot, AChoiceThatCannotBeSavedHoldsForThisRun) {
  std::filesystem::create_directories("user_data/Boot.dat");
  plat::fs::invalidateCache();
  std::int32_t d3d = -1;
  ASSERT_EQ(Ask("press=1003+ok", &d3d), 1);
  EXPECT_TRUE(saveFailed_);
  EXPECT_EQ(d3d, 0);
  EXPECT_EQ(g_Boot.m_nDrawMode, 0);
}

TEST_F(Boot, StoppingTheGameThereFailsStartUpWithoutSaving) {
  // Escape is the dialog's cancel: what follows it is never reached.
  for (const char* script : {"press=1001", "close", "key=escape+ok"}) {
    std::ofstream("user_data/Boot.dat", std::ios::binary) << Record(1, 0);
    plat::fs::invalidateCache();
    g_Boot = cBoot();
    std::int32_t d3d = -1;
    EXPECT_EQ(Ask((std::string("press=1004+press=1003+") + script).c_str(), &d3d), 0) << script;
    EXPECT_EQ(d3d, -1);
    EXPECT_EQ(FileBytes(), Record(1, 0)) << script;
  }
}

TEST_F(Boot, StandsInTheMiddleOfTheGameWindowWithTheCursorOnStart) {
  OpenMainWindow(100, 100);
  std::int32_t mx = 0, my = 0;
  ASSERT_TRUE(MainWindowPos(&mx, &my));
  cBootDialog dialog;
  EXPECT_EQ(dialog.m_nStoredX, mx + 133);
  EXPECT_EQ(dialog.m_nStoredY, my + 104);
  int cx = 0, cy = 0;
  ASSERT_TRUE(plat::ui::lastCursorWarpForTests(&cx, &cy));
  EXPECT_EQ(cx, mx + 133 + 181);
  EXPECT_EQ(cy, my + 104 + 198);
  // The cursor lands on "ゲーム開始".
  plat::ui::Dialog d(*FindDialogTemplate(IDD_BOOT));
  const plat::ui::PixelRect start = d.itemRect(IDC_BUTTON_OK);
  EXPECT_TRUE(start.contains(181 - d.clientLeft(), 198 - d.clientTop()));
}

}  // namespace
