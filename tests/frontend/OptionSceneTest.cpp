// The options scene driven frame by frame with a scripted pad: values wrap at their
// ends, a cancelled edit puts the value (and the volume of every sound) back, and
// leaving saves the options and returns to the title.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/AppMessages.h"
#include "base/SceneManager.h"
#include "records/FrontendLinks.h"
#include "frontend/MenuCursor.h"
#include "frontend/OptionScene.h"
#include "frontend/SceneFixture.h"
#include "frontend/TitleScene.h"
#include "gamedata/Option.h"
#include "records/FrontendTestUtil.h"
#include "records/SaveNotice.h"
#include "records/TestHooks.h"
#include "gamedata/RecordTestUtil.h"
#include "gamedata/System.h"
#include "gfx/BmpTable.h"
#include "gfx/DDBlt.h"
#include "gfx/DDPalette.h"
#include "gfx/DDTranslucent.h"
#include "gfx/Font.h"
#include "gfx/GfxTest.h"
#include "platform/audio.h"
#include "platform/cp932.h"
#include "platform/msgbox.h"
#include "platform/winnum.h"
#include "sound/BgmPlayer.h"
#include "sound/DSound.h"
#include "sound/SoundTable.h"
#include "sound/SystemSounds.h"
#include "test_support/SoundRequests.h"
#include "ui/Pad.h"

namespace {

using namespace gfxtest;

using fe::SilentWav;

class OptionSceneTest : public fe::SceneFixture<cOptionScene> {
 protected:
  void SetUp() override {
    SetUpScene(SCENE_OPTION);
    std::filesystem::create_directory("user_data");
    ASSERT_TRUE(DDCreateSurface(&g_SurfaceData[49], 96, 32, 1, 1, 0, 0, false));
    DDFillRectColor(&g_SurfaceData[49], 64, 0, 16, 16, 0x0000FF00u);
    DDFillRectColor(&g_SurfaceData[49], 80, 0, 16, 16, 0x00FF0000u);

    plat::audio::DeviceConfig c;
    c.backend = plat::audio::Backend::Manual;
    plat::audio::setDefaultDeviceConfig(c);
    ASSERT_TRUE(DS_Init(0, 22050, 8, 1));
    std::ofstream("s.wav", std::ios::binary) << SilentWav();
    g_SoundTable.resize(2);
    for (DS_SOUNDSET& set : g_SoundTable) ASSERT_TRUE(DS_CreateSoundSet(&set, "s.wav", 2, 0));

    g_Option = cOption();
    g_FrontendLinks.dialogRequest = [this](std::uint32_t message, std::uintptr_t) {
      requests_.push_back(message);
      g_Option.m_strRankName = "xyz";
      return 1;
    };
    StartScene();
  }
  void TearDown() override {
    scene_.reset();
    DDReleaseSurface(&g_SurfaceData[49]);
    for (DS_SOUNDSET& set : g_SoundTable) DS_ReleaseSoundSet(&set);
    g_SoundTable.clear();
    DS_UnInit();
    plat::audio::setDefaultDeviceConfig({});
    g_Option = cOption();
    SceneFixture::TearDown();
  }

  // The cursor to a row and its value into edit.
  void Edit(int row) {
    for (int i = 0; i < row; ++i) Move(cPad::DirDown);
    Press(cPad::MenuConfirm);
    ASSERT_EQ(scene_->m_nStep, OPTION_STEP_CHANGE_VALUE);
  }
  static std::vector<int> Volumes() {
    std::vector<int> v;
    for (DS_SOUNDSET& set : g_SoundTable)
      for (int i = 0; i < set.nCount; ++i) v.push_back(DS_GetVolume(&set, i));
    return v;
  }

  std::vector<std::uint32_t> requests_;
};

TEST_F(OptionSceneTest, ValuesWrapAtBothEnds) {
  struct Case {
    int row;
    std::int32_t cOption::*member;
    std::int32_t start;
    std::uint16_t dir;
    std::int32_t want;
  };
  const Case cases[] = {{0, &cOption::m_nPalette, 0, cPad::DirDown, 23},
                        {0, &cOption::m_nPalette, 23, cPad::DirUp, 0},
                        {1, &cOption::m_bMusic, 1, cPad::DirUp, 0},
                        {2, &cOption::m_nSoundVolume, 10, cPad::DirUp, 0},
                        {2, &cOption::m_nSoundVolume, 0, cPad::DirDown, 10},
                        {3, &cOption::m_nRankMode, 3, cPad::DirUp, 0},
                        {2, &cOption::m_nSoundVolume, 1, cPad::DirDown, 0},
                        {0, &cOption::m_nPalette, 1, cPad::DirDown, 0},
                        // Up and down held together are both applied: the value comes back, across an end too.
                        {2, &cOption::m_nSoundVolume, 5, cPad::DirUp | cPad::DirDown, 5},
                        {0, &cOption::m_nPalette, 23, cPad::DirUp | cPad::DirDown, 23}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    g_Option.*c.member = c.start;
    Edit(c.row);
    Move(c.dir);
    EXPECT_EQ(g_Option.*c.member, c.want);
    Press(cPad::MenuConfirm);  // kept
    EXPECT_EQ(scene_->m_nStep, OPTION_STEP_CHOOSE_ITEM);
    EXPECT_EQ(g_Option.*c.member, c.want);
    EXPECT_EQ(g_MenuCursor.m_pTop->m_nRow, c.row);
    for (int i = 0; i < c.row; ++i) Move(cPad::DirUp);
  }
}

TEST_F(OptionSceneTest, CancelPutsTheVolumeOfEverySoundBack) {
  g_Option.m_nSoundVolume = 10;
  SetSoundTableVolume(10);
  Edit(2);
  Move(cPad::DirDown);
  EXPECT_EQ(g_Option.m_nSoundVolume, 9);
  EXPECT_EQ(Volumes(), std::vector<int>(4, g_VolumeTable[9]));
  Press(cPad::MenuCancel);
  EXPECT_EQ(scene_->m_nStep, OPTION_STEP_CHOOSE_ITEM);
  EXPECT_EQ(g_Option.m_nSoundVolume, 10);
  EXPECT_EQ(Volumes(), std::vector<int>(4, 0));
  EXPECT_EQ(g_MenuCursor.m_pTop->m_nRow, 2);
}

TEST_F(OptionSceneTest, NameEntryGoesThroughTheMainWindowAndTheMenuStays) {
  Edit(0);
  Press(cPad::MenuCancel);
  for (int i = 0; i < 4; ++i) Move(cPad::DirDown);
  Press(cPad::MenuConfirm);
  EXPECT_EQ(requests_, std::vector<std::uint32_t>{appmsg::NameEntry});
  EXPECT_EQ(scene_->m_nPhase, OPTION_PHASE_MENU);
  EXPECT_EQ(scene_->m_nStep, OPTION_STEP_CHOOSE_ITEM);
  EXPECT_EQ(cOptionScene::ValueText(OPTION_RANK_NAME), "xyz");
}

TEST_F(OptionSceneTest, LeavingSavesTheOptionsAndReturnsToTheTitle) {
  for (std::uint16_t leave : {std::uint16_t(cPad::MenuCancel), std::uint16_t(cPad::MenuConfirm)}) {
    SCOPED_TRACE(leave);
    std::filesystem::remove(std::filesystem::path("user_data") / "Option.dat");
    g_SceneManager.m_nScene = g_SceneManager.m_nNextScene = SCENE_OPTION;
    g_Option.m_nSoundVolume = 3;
    g_Option.m_bMusic = 0;
    if (leave == cPad::MenuConfirm) {
      for (int i = 0; i < 5; ++i) Move(cPad::DirDown);  // "もどる"
    }
    Press(leave);
    ASSERT_EQ(scene_->m_nPhase, OPTION_PHASE_FADE_OUT);
    for (int i = 0; i < 20 && g_SceneManager.m_nScene == SCENE_OPTION; ++i) Frame();
    EXPECT_EQ(g_SceneManager.m_nScene, SCENE_TITLE);
    EXPECT_EQ(g_SceneManager.m_nPrevScene, SCENE_OPTION);
    cOption saved;
    ASSERT_EQ(saved.LoadFromFile("user_data\\Option.dat"), 1);
    EXPECT_EQ(saved.m_nSoundVolume, 3);
    EXPECT_EQ(saved.m_bMusic, 0);
    scene_ = std::make_unique<cOptionScene>();
    for (int i = 0; i < 20 && scene_->m_nPhase != OPTION_PHASE_MENU; ++i) Frame();
  }
}

// The music switch counts from the title on: leaving with music off releases the music
// player (the title stays silent), with music on sets it up, whatever it was before.
TEST_F(OptionSceneTest, LeavingSetsTheMusicPlayerUpOnlyWithMusicOn) {
  for (int music : {0, 1}) {
    SCOPED_TRACE(music);
    g_SceneManager.m_nScene = SCENE_OPTION;
    g_BgmPlayer.Release();
    if (!music) { ASSERT_TRUE(g_BgmPlayer.Init(1, g_BgmOggNames, g_BgmMidiNames, 5)); }
    g_Option.m_bMusic = music;
    Press(cPad::MenuCancel);
    for (int i = 0; i < 20 && g_SceneManager.m_nScene == SCENE_OPTION; ++i) Frame();
    ASSERT_EQ(g_SceneManager.m_nScene, SCENE_TITLE);
    EXPECT_EQ(g_BgmPlayer.m_bInit, music);
    scene_ = std::make_unique<cOptionScene>();
    for (int i = 0; i < 20 && scene_->m_nPhase != OPTION_PHASE_MENU; ++i) Frame();
  }
  g_BgmPlayer.Release();
}

// A folder that cannot take the options (their file's name held by a folder): leaving
// the screen is heard with the refusal sound each time, and the box naming the file
// and the system's reason comes once a session. The options hold for the session.
TEST_F(OptionSceneTest, AnOptionsSaveThatFailsIsToldOnceASession) {
  ResetFailedSaveNoticesForTests();
  plat::box_script::reset();
  std::filesystem::create_directories(std::filesystem::path("user_data") / "Option.dat");
  test_support::SoundRequests sounds;
  for (int leave = 0; leave < 2; ++leave) {
    SCOPED_TRACE(leave);
    g_SceneManager.m_nScene = SCENE_OPTION;
    g_Option.m_nSoundVolume = 3;
    Press(cPad::MenuCancel);
    sounds.Clear();
    for (int i = 0; i < 20 && g_SceneManager.m_nScene == SCENE_OPTION; ++i) Frame();
    EXPECT_EQ(g_SceneManager.m_nScene, SCENE_TITLE);
    EXPECT_EQ(sounds.All(), std::vector<int>{syssound::Refused});
    EXPECT_EQ(g_Option.m_nSoundVolume, 3);
    scene_ = std::make_unique<cOptionScene>();
    for (int i = 0; i < 20 && scene_->m_nPhase != OPTION_PHASE_MENU; ++i) Frame();
  }
  const auto boxes = plat::box_script::shown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].textCp932.find("user_data/Option.dat"), std::string::npos) << boxes[0].textCp932;
  EXPECT_NE(boxes[0].textCp932.find(plat::cp932::fromUtf8(std::strerror(EISDIR))), std::string::npos)
      << boxes[0].textCp932;
  ResetFailedSaveNoticesForTests();
  plat::box_script::reset();
}

TEST_F(OptionSceneTest, ValueTexts) {
  g_Option.m_bMusic = 0;
  g_Option.m_nRankMode = 2;
  EXPECT_EQ(cOptionScene::ValueText(OPTION_MUSIC), "OFF");
  EXPECT_EQ(cOptionScene::ValueText(OPTION_RANK_MODE), RegistrationModeLabels[2]);
  g_Option.m_nRankMode = 9;  // a damaged file
  EXPECT_EQ(cOptionScene::ValueText(OPTION_RANK_MODE), "9");
  EXPECT_EQ(cOptionScene::ValueText(OPTION_BACK), "");
}

// The heading is the title menu's options label in the 32-pixel font centred on 320
// ("オプション", 5 characters of 32: from x 240, y 32); a value stands at x 208 of its row
// (the palette's row has no label: its "0" alone on y 96), its label at x 64 ("BGM").
TEST_F(OptionSceneTest, TheHeadingIsTheOptionsLabelAndTheValuesStandAtX208) {
  constexpr std::uint32_t kInk = 0x00FFFFFFu;
  g_Palette[241] = PALETTEENTRY{255, 255, 255, 0};
  g_Fonts[FONT_LARGE].Create("ＭＳ ゴシック", 0, 30, 32, 32, 241, nullptr, 0, 0, nullptr);
  g_Fonts[FONT_TEXT].Create("ＭＳ ゴシック", 0, 15, 16, 16, 241, nullptr, 0, 0, nullptr);
  DDSURFACEDATA want{};
  ASSERT_TRUE(DDCreateSurface(&want, 640, 480, 0, 0, 0, 0, false));
  DDFillRectColor(&want, 0, 0, 640, 480, 0);
  g_Fonts[FONT_LARGE].Draw(&want, 240, 32, g_System.m_TitleMenu[TITLE_OPTIONS].m_strText, 0);
  g_Fonts[FONT_TEXT].Draw(&want, 208, 96, "0", 0);
  g_Fonts[FONT_TEXT].Draw(&want, 64, 112, "BGM", 0);
  g_Fonts[FONT_TEXT].Draw(&want, 208, 112, "ON", 0);
  g_Option.m_nPalette = 0;
  g_Option.m_bMusic = 1;
  scene_ = std::make_unique<cOptionScene>();
  for (int i = 0; i < 20 && scene_->m_nPhase != OPTION_PHASE_MENU; ++i) Frame();
  Frame();
  for (const int top : {32, 96, 112}) {
    int ink = 0, differ = 0;
    for (int y = top; y < top + 16; ++y)
      for (int x = 0; x < 640; ++x) {
        ink += Px(&want, x, y) == kInk;
        differ += (Px(&BackBuffer, x, y) == kInk) != (Px(&want, x, y) == kInk);
      }
    EXPECT_GT(ink, 10) << top;
    EXPECT_EQ(differ, 0) << top;
  }
  DDReleaseSurface(&want);
  g_Fonts[FONT_LARGE].Release();
  g_Fonts[FONT_TEXT].Release();
}

// On a 256-colour display the palette being edited is shown at once: each step loads its
// blend table and palette, and a cancel loads the one before the edit again.
class OptionScene8BitTest : public OptionSceneTest {
 protected:
  void SetUp() override {
    mode_ = Mode::DD8;
    paletteFile_ = g_BmpTable[0].szFileName;
    OptionSceneTest::SetUp();
  }
  void TearDown() override {
    OptionSceneTest::TearDown();
    g_BmpTable[0].szFileName = paletteFile_;
  }
  std::string paletteFile_;
};

TEST_F(OptionScene8BitTest, EachPaletteStepIsLoadedAndACancelLoadsTheOneBefore) {
  g_BmpTable[0].szFileName =
      Write8("Palette.bmp", 16, 16, std::vector<std::uint32_t>(256, 0x102030u), [](int, int) { return 0; });
  std::filesystem::create_directories(std::filesystem::path("bmp") / "hbt");
  // Each blend table is filled with its number + 1.
  for (int n : {0, 1, 23}) {
    char name[32];
    std::snprintf(name, sizeof name, "bmp/hbt/hbt%02d.dat", n);
    Write(name, std::string(65536, char(n + 1)));
  }
  plat::fs::invalidateCache();
  g_Option.m_nPalette = 0;
  Edit(0);
  Move(cPad::DirUp);
  EXPECT_EQ(g_BlendTable[100], 2);
  Move(cPad::DirDown);
  Move(cPad::DirDown);
  EXPECT_EQ(g_Option.m_nPalette, 23);
  EXPECT_EQ(g_BlendTable[100], 24);
  Press(cPad::MenuCancel);
  EXPECT_EQ(g_Option.m_nPalette, 0);
  EXPECT_EQ(g_BlendTable[100], 1);
}

// The menu's flashing colours go on turning while the options are shown: six frames of
// the menu turn each group of four entries from 208 on by one, (1, 2, 3, 4) to (4, 1, 2, 3).
TEST_F(OptionScene8BitTest, TheFlashingMenuColoursTurnWhileTheOptionsAreShown) {
  ASSERT_EQ(scene_->m_nPhase, OPTION_PHASE_MENU);
  g_System.m_bPaletteCycle = 1;
  for (int i = 0; i < 32; ++i) g_WorkPalette[208 + i] = {std::uint8_t(i + 1), 0, 0, 0};
  for (int frame = 0; frame < 6; ++frame) Frame();
  ASSERT_EQ(scene_->m_nPhase, OPTION_PHASE_MENU);
  EXPECT_EQ(g_WorkPalette[208].peRed, 4);
  EXPECT_EQ(g_WorkPalette[209].peRed, 1);
  EXPECT_EQ(g_WorkPalette[239].peRed, 31);
}

TEST_F(OptionSceneTest, OnlyEnabledItemsAreOfferedAndNoneMeansThePalette) {
  for (cEdMenuItem& item : g_System.m_OptionMenu) item.m_bEnabled = 0;
  g_System.m_OptionMenu[OPTION_VOLUME].m_bEnabled = g_System.m_OptionMenu[OPTION_BACK].m_bEnabled = 1;
  scene_ = std::make_unique<cOptionScene>();
  for (int i = 0; i < 20 && scene_->m_nPhase != OPTION_PHASE_MENU; ++i) Frame();
  ASSERT_EQ(scene_->m_nItemCount, 2);
  EXPECT_EQ(scene_->m_aItemKinds[0], OPTION_VOLUME);
  EXPECT_EQ(scene_->m_aItemKinds[1], OPTION_BACK);

  g_System.m_OptionMenu[OPTION_VOLUME].m_bEnabled = g_System.m_OptionMenu[OPTION_BACK].m_bEnabled = 0;
  scene_ = std::make_unique<cOptionScene>();
  for (int i = 0; i < 20 && scene_->m_nPhase != OPTION_PHASE_MENU; ++i) Frame();
  ASSERT_EQ(scene_->m_nItemCount, 1);
  EXPECT_EQ(scene_->m_aItemKinds[0], OPTION_PALETTE);
}

TEST_F(OptionSceneTest, CursorAndEditSignStandOnTheRow) {
  Move(cPad::DirDown);
  Frame();
  const std::uint32_t cursor = Px(&g_SurfaceData[49], 64, 0);
  EXPECT_EQ(Px(&BackBuffer, 48 + 8, 96 + 16 + 8), cursor);
  EXPECT_NE(Px(&BackBuffer, 48 + 8, 96 + 8), cursor);
  Press(cPad::MenuConfirm);
  Frame();
  EXPECT_EQ(Px(&BackBuffer, 48 + 8, 96 + 16 + 8), Px(&g_SurfaceData[49], 80, 0));
  EXPECT_EQ(Px(&BackBuffer, 192 + 8, 96 + 16 + 8), cursor);
}

}  // namespace
