// The map menu driven frame by frame with a scripted pad: where each item leads, saving
// into a slot, the auto-save switch, and the slot list both menus draw.
#include <filesystem>
#include <memory>

#include "base/SceneManager.h"
#include "frontend/MapMenuScene.h"
#include "frontend/SceneFixture.h"
#include "frontend/MenuCursor.h"
#include "records/PlayRecord.h"
#include "frontend/SlotList.h"
#include "gamedata/System.h"
#include "gfx/BmpTable.h"
#include "gfx/DDBlt.h"
#include "gfx/DDPalette.h"
#include "gfx/Font.h"
#include "gfx/GfxTest.h"
#include "platform/fs.h"
#include "sound/SoundTable.h"
#include "test_support/SoundRequests.h"
#include "ui/Pad.h"

namespace {

using namespace gfxtest;

constexpr std::int32_t kMapMenuSheets[] = {45, 49, 50};

class MapMenuSceneTest : public fe::SceneFixture<cMapMenuScene> {
 protected:
  void SetUp() override {
    SetUpScene(SCENE_MAPMENU);
    std::filesystem::create_directories(std::filesystem::path("user_data") / "story");
    g_SoundTable.assign(8, DS_SOUNDSET());
    g_SceneManager.m_nPrevScene = SCENE_WORLDMAP;
  }
  void TearDown() override {
    scene_.reset();
    for (std::int32_t id : kMapMenuSheets) DDReleaseSurface(&g_SurfaceData[id]);
    SceneFixture::TearDown();
  }
  // The scene releases its sheets when it goes: each scene gets them anew.
  void StartToMenu() {
    scene_.reset();
    for (std::int32_t id : kMapMenuSheets) {
      ASSERT_TRUE(DDCreateSurface(&g_SurfaceData[id], 96, 32, 1, 1, 0, 0, false));
      DDFillRectColor(&g_SurfaceData[id], 0, 0, 96, 32, 0x00101010u);
    }
    DDFillRectColor(&g_SurfaceData[49], 64, 0, 16, 16, 0x0000FF00u);
    StartScene();
  }
  // The 16-pixel font with its window picture of one colour, white letters and a border
  // of palette 240; released by the test.
  void MakeTextFont() {
    g_Palette[241] = PALETTEENTRY{255, 255, 255, 0};
    g_Palette[240] = PALETTEENTRY{1, 2, 3, 0};
    ASSERT_TRUE(DDCreateSurface(&fontFrame_, 640, 480, 0, 0, 0, 0, false));
    DDFillRectColor(&fontFrame_, 0, 0, 640, 480, kWindowColour);
    g_Fonts[FONT_TEXT].Create("ＭＳ ゴシック", 0, 15, 16, 16, 241, &fontFrame_, 1, 240, nullptr);
  }
  void ReleaseTextFont() {
    g_Fonts[FONT_TEXT].Release();
    DDReleaseSurface(&fontFrame_);
  }
  // Moves the menu cursor to the row of an item kind and confirms it.
  void Choose(int row) {
    for (int i = 0; i < row; ++i) Frame(0, cPad::DirDown);
    Press();
  }
  // Runs the fade-out and gives the scene it leads to.
  std::int32_t Leave() {
    EXPECT_EQ(scene_->m_nPhase, MAPMENU_PHASE_FADE_OUT);
    for (int i = 0; i < 20 && g_SceneManager.m_nScene == SCENE_MAPMENU; ++i) Frame();
    EXPECT_EQ(g_SceneManager.m_nPrevScene, SCENE_MAPMENU);
    return g_SceneManager.m_nScene;
  }

  static constexpr std::uint32_t kWindowColour = 0x0000AAu;
  DDSURFACEDATA fontFrame_{};
};

// The menu fades in with its cursor on the first row, at (264, 192).
TEST_F(MapMenuSceneTest, TheMenuFadesInWithItsCursorOnTheFirstRow) {
  StartToMenu();
  EXPECT_EQ(Px(&BackBuffer, 264 + 8, 192 + 8), 0x0000FF00u);
  EXPECT_NE(Px(&BackBuffer, 264 + 8, 192 + 16 + 8), 0x0000FF00u);
}

TEST_F(MapMenuSceneTest, CancelAndBackGoToTheMap) {
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel);
    g_SceneManager.m_nScene = SCENE_MAPMENU;
    StartToMenu();
    if (cancel) Press(cPad::MenuCancel);
    else Choose(MAPMENU_BACK);
    Frame();
    EXPECT_EQ(Leave(), SCENE_WORLDMAP);
  }
}

TEST_F(MapMenuSceneTest, OnlyEnabledItemsAreOffered) {
  for (cEdMenuItem& item : g_System.m_MapMenu) item.m_bEnabled = 0;
  g_System.m_MapMenu[MAPMENU_BACK].m_bEnabled = 1;
  StartToMenu();
  EXPECT_EQ(scene_->m_nItemCount, 1);
  Press();
  Frame();
  EXPECT_EQ(Leave(), SCENE_WORLDMAP);

  // With none enabled the menu still offers "セーブ".
  g_System.m_MapMenu[MAPMENU_BACK].m_bEnabled = 0;
  g_SceneManager.m_nScene = SCENE_MAPMENU;
  StartToMenu();
  EXPECT_EQ(scene_->m_nItemCount, 1);
  Press();
  EXPECT_EQ(scene_->m_nPhase, MAPMENU_PHASE_SAVE);
}

// The question's box holds texts 17 and 18, 7 characters each and a cursor column: 128
// wide centred on 320 (x 256), at y 224, the cursor on its second line.
TEST_F(MapMenuSceneTest, ReturnToTitleAsksFirst) {
  MakeTextFont();
  g_PlayRecord.m_nSlot = 4;
  StartToMenu();
  Choose(MAPMENU_TITLE);
  ASSERT_EQ(scene_->m_nPhase, MAPMENU_PHASE_TITLE);
  Frame();
  EXPECT_EQ(*g_MenuCursor.m_pTop, (CURSORSTATE{0, 1, 256, 240}));
  EXPECT_EQ(Px(&BackBuffer, 258, 226), kWindowColour);
  EXPECT_NE(Px(&BackBuffer, 252, 226), kWindowColour);
  ReleaseTextFont();
  Press();  // the preselected answer keeps the game
  EXPECT_EQ(scene_->m_nPhase, MAPMENU_PHASE_MENU);
  EXPECT_EQ(g_MenuCursor.m_States.size(), 1u);
  EXPECT_EQ(g_MenuCursor.m_pTop->m_nRow, MAPMENU_TITLE);
  Press();
  Frame(0, cPad::DirUp);
  Press();
  EXPECT_EQ(Leave(), SCENE_TITLE);
  ScanSaveSlots(g_SaveSlots);
  EXPECT_FALSE(g_SaveSlots[4].m_bUsed);  // nothing was saved
}

TEST_F(MapMenuSceneTest, NewGameSavesIntoTheChosenSlotThenAutoSaveIsOffered) {
  g_PlayRecord.m_nSlot = -1;
  StartToMenu();
  // Without a slot, auto-save only tells the player to save first.
  Choose(MAPMENU_AUTOSAVE);
  Frame();
  ASSERT_EQ(scene_->m_nPhase, MAPMENU_PHASE_AUTOSAVE);
  EXPECT_EQ(scene_->m_nStep, MAPMENU_STEP_AUTOSAVE_NO_SLOT);
  Press();
  EXPECT_EQ(scene_->m_nPhase, MAPMENU_PHASE_MENU);
  EXPECT_EQ(g_PlayRecord.m_bAutoSave, 0);

  Frame(0, cPad::DirUp);  // back to the save row
  Press();
  Frame();
  ASSERT_EQ(scene_->m_nPhase, MAPMENU_PHASE_SAVE);
  EXPECT_EQ(g_MenuCursor.m_pTop->m_nRow, 0);
  EXPECT_EQ(scene_->m_nScrollTop, 0);
  EXPECT_EQ(scene_->m_nVisibleRows, 10);
  for (int i = 0; i < 36; ++i) Frame(0, cPad::DirDown);
  ASSERT_EQ(g_MenuCursor.m_pTop->m_nRow, 36);
  Press();
  EXPECT_EQ(scene_->m_nStep, MAPMENU_STEP_SAVE_ASK);
  EXPECT_EQ(g_MenuCursor.m_pTop->m_nRow, 1);  // "no" preselected
  Frame(0, cPad::DirUp);
  Press();
  EXPECT_EQ(scene_->m_nStep, MAPMENU_STEP_SAVE_LIST);
  EXPECT_EQ(g_PlayRecord.m_nSlot, 36);
  EXPECT_TRUE(g_SaveSlots[36].m_bUsed);
  EXPECT_EQ(g_MenuCursor.m_pTop->m_nRow, 36);  // the list stays on the slot
  Press(cPad::MenuCancel);
  ASSERT_EQ(scene_->m_nPhase, MAPMENU_PHASE_MENU);

  // Now auto-save offers ON and OFF; ON saves into the slot and sets the flag.
  Frame(0, cPad::DirDown);
  Press();
  Frame();
  ASSERT_EQ(scene_->m_nPhase, MAPMENU_PHASE_AUTOSAVE);
  EXPECT_EQ(scene_->m_nStep, MAPMENU_STEP_AUTOSAVE_ASK);
  EXPECT_EQ(g_MenuCursor.m_pTop->m_nRow, 1);
  Frame(0, cPad::DirUp);
  Press();
  EXPECT_EQ(scene_->m_nPhase, MAPMENU_PHASE_MENU);
  EXPECT_EQ(g_PlayRecord.m_bAutoSave, 1);

  // A later save opens the list on the slot.
  Frame(0, cPad::DirUp);
  Press();
  Frame();
  EXPECT_EQ(g_MenuCursor.m_pTop->m_nRow, 36);
  EXPECT_EQ(scene_->m_nScrollTop, 36);
}

TEST_F(MapMenuSceneTest, TheSavedSoundFollowsOnlyAWriteThatWorked) {
  test_support::SoundRequests sounds;
  g_PlayRecord.m_nSlot = 2;
  StartToMenu();
  // Slot 1 (file Story01.dat): written, then the saved sound.
  Choose(MAPMENU_SAVE);
  Frame();
  Frame(0, cPad::DirUp);
  Frame();
  Frame(0, cPad::DirUp);
  ASSERT_EQ(g_MenuCursor.m_pTop->m_nRow, 0);
  Press();
  Frame(0, cPad::DirUp);
  sounds.Clear();
  Press();
  EXPECT_EQ(sounds.All(), std::vector<int>{syssound::Saved});
  EXPECT_TRUE(plat::fs::isFile("user_data\\story\\Story01.dat"));
  EXPECT_EQ(g_PlayRecord.m_nSlot, 0);

  // Without the folder nothing can be written: the refusal sound, and the game keeps
  // its slot.
  std::filesystem::remove_all(std::filesystem::path("user_data") / "story");
  Frame();
  Frame(0, cPad::DirDown);
  Press();
  Frame(0, cPad::DirUp);
  sounds.Clear();
  Press();
  EXPECT_EQ(sounds.All(), std::vector<int>{syssound::Refused});
  EXPECT_EQ(g_PlayRecord.m_nSlot, 0);
  EXPECT_FALSE(g_SaveSlots[1].m_bUsed);
  Press(cPad::MenuCancel);
  ASSERT_EQ(scene_->m_nPhase, MAPMENU_PHASE_MENU);

  // Auto-save ON cannot write either: the switch stays off.
  Frame(0, cPad::DirDown);
  Press();
  Frame();
  ASSERT_EQ(scene_->m_nPhase, MAPMENU_PHASE_AUTOSAVE);
  Frame(0, cPad::DirUp);
  sounds.Clear();
  Press();
  EXPECT_EQ(sounds.All(), std::vector<int>{syssound::Refused});
  EXPECT_EQ(g_PlayRecord.m_bAutoSave, 0);
  EXPECT_EQ(scene_->m_nPhase, MAPMENU_PHASE_MENU);
}

// The answers that keep things as they are: "no" in the save box and a cancel there
// (with "yes" marked) write no slot and keep the game's slot; a cancel of the auto-save
// box keeps the switch on, and "OFF" turns it off without writing the slot either.
TEST_F(MapMenuSceneTest, NoAndCancelSaveNothingAndOffTurnsAutoSaveOff) {
  test_support::SoundRequests sounds;
  g_PlayRecord.m_nSlot = 4;
  g_PlayRecord.m_bAutoSave = 1;
  StartToMenu();
  Choose(MAPMENU_SAVE);
  Frame();
  ASSERT_EQ(scene_->m_nPhase, MAPMENU_PHASE_SAVE);
  Frame(0, cPad::DirDown);  // slot 6 (Story06.dat), not the game's
  ASSERT_EQ(g_MenuCursor.m_pTop->m_nRow, 5);
  Press();
  ASSERT_EQ(scene_->m_nStep, MAPMENU_STEP_SAVE_ASK);
  sounds.Clear();
  Press();  // "no" is marked
  EXPECT_EQ(sounds.All(), std::vector<int>{syssound::Confirm});
  EXPECT_EQ(scene_->m_nStep, MAPMENU_STEP_SAVE_LIST);
  EXPECT_EQ(g_MenuCursor.m_pTop->m_nRow, 5);
  Press();
  Frame(0, cPad::DirUp);  // "yes" marked, then cancelled
  ASSERT_EQ(g_MenuCursor.m_pTop->m_nRow, 0);
  sounds.Clear();
  Press(cPad::MenuCancel);
  EXPECT_EQ(sounds.All(), std::vector<int>{syssound::Cancel});
  EXPECT_EQ(scene_->m_nStep, MAPMENU_STEP_SAVE_LIST);
  EXPECT_EQ(g_MenuCursor.m_pTop->m_nRow, 5);
  EXPECT_EQ(g_PlayRecord.m_nSlot, 4);
  EXPECT_FALSE(g_SaveSlots[5].m_bUsed);
  Press(cPad::MenuCancel);
  ASSERT_EQ(scene_->m_nPhase, MAPMENU_PHASE_MENU);

  // Auto-save: the box opens on "ON", the switch being on; texts 14 and 15 (8 and 9
  // characters, and the cursor column: 160 wide) centred on 320 at y 224.
  Frame(0, cPad::DirDown);
  Press();
  Frame();
  ASSERT_EQ(scene_->m_nPhase, MAPMENU_PHASE_AUTOSAVE);
  EXPECT_EQ(*g_MenuCursor.m_pTop, (CURSORSTATE{0, 0, 240, 224}));
  Frame(0, cPad::DirDown);
  Press(cPad::MenuCancel);
  EXPECT_EQ(scene_->m_nPhase, MAPMENU_PHASE_MENU);
  EXPECT_EQ(g_PlayRecord.m_bAutoSave, 1);
  Press();
  Frame();
  Frame(0, cPad::DirDown);
  ASSERT_EQ(g_MenuCursor.m_pTop->m_nRow, 1);
  Press();
  EXPECT_EQ(scene_->m_nPhase, MAPMENU_PHASE_MENU);
  EXPECT_EQ(g_PlayRecord.m_bAutoSave, 0);
  ScanSaveSlots(g_SaveSlots);
  for (int i = 0; i < SAVE_SLOT_COUNT; ++i) EXPECT_FALSE(g_SaveSlots[i].m_bUsed) << i;
}

// The menu window is 16 pixels a character of the widest label plus one for the cursor:
// "オートセーブ" makes it 7 x 16 = 112 wide, from x 264 to 375.
TEST_F(MapMenuSceneTest, TheMenuWindowFitsTheWidestLabelAndTheCursor) {
  StartToMenu();
  // A window picture wider than the window, so that the window's own width shows.
  DDReleaseSurface(&g_SurfaceData[45]);
  ASSERT_TRUE(DDCreateSurface(&g_SurfaceData[45], 640, 480, 1, 1, 0, 0, false));
  DDFillRectColor(&g_SurfaceData[45], 0, 0, 640, 480, 0x00101010u);
  Frame();
  const std::uint32_t ground = Px(&BackBuffer, 5, 5);
  EXPECT_NE(Px(&BackBuffer, 370, 200), ground);
  EXPECT_EQ(Px(&BackBuffer, 380, 200), ground);
}

// In the save box the slot chosen in the list keeps its sign on its row (slot 6, the
// second row of a list opened on slot 5), while the cursor stands on the box's
// preselected "no", its second line at y 416.
TEST_F(MapMenuSceneTest, TheSaveBoxMarksTheChosenSlotOfTheList) {
  constexpr std::uint32_t kSign = 0x00FF8000u;
  g_PlayRecord.m_nSlot = 4;
  StartToMenu();
  DDFillRectColor(&g_SurfaceData[49], 80, 0, 16, 16, kSign);
  Choose(MAPMENU_SAVE);
  Frame();
  Frame(0, cPad::DirDown);
  Press();
  ASSERT_EQ(scene_->m_nStep, MAPMENU_STEP_SAVE_ASK);
  Frame();
  EXPECT_EQ(Px(&BackBuffer, 152 + 8, 160 + 16 + 8), kSign);
  EXPECT_EQ(Px(&BackBuffer, CenteredBoxX(320, 12, 2, 1) + 8, 400 + 16 + 8), 0x0000FF00u);
}

// Auto-save without a slot shows system text 16 alone, with no cursor column: its 23
// characters ("保存先が不明です！" and "一度は「セーブ」して下さい！") make a box 368 wide
// centred on 320, from x 136 to 503, at y 232.
TEST_F(MapMenuSceneTest, TheNoSlotMessageIsABoxOfItsTextAloneThatCancelCloses) {
  MakeTextFont();
  g_PlayRecord.m_nSlot = -1;
  StartToMenu();
  Choose(MAPMENU_AUTOSAVE);
  Frame();
  ASSERT_EQ(scene_->m_nStep, MAPMENU_STEP_AUTOSAVE_NO_SLOT);
  EXPECT_EQ(Px(&BackBuffer, 136, 246), kWindowColour);
  EXPECT_EQ(Px(&BackBuffer, 503, 246), kWindowColour);
  EXPECT_NE(Px(&BackBuffer, 132, 246), kWindowColour);
  EXPECT_NE(Px(&BackBuffer, 507, 246), kWindowColour);
  EXPECT_NE(Px(&BackBuffer, 200, 229), kWindowColour);
  ReleaseTextFont();
  // Cancel closes it too, with the cancel sound.
  test_support::SoundRequests sounds;
  Press(cPad::MenuCancel);
  EXPECT_EQ(sounds.All(), std::vector<int>{syssound::Cancel});
  EXPECT_EQ(scene_->m_nPhase, MAPMENU_PHASE_MENU);
}

TEST_F(MapMenuSceneTest, SlotListLinesAndSeparators) {
  g_Palette[240] = PALETTEENTRY{200, 100, 50, 0};
  DDSURFACEDATA ref{};
  ASSERT_TRUE(DDCreateSurface(&ref, 4, 4, 0, 1, 0, 0, false));
  DDFillRect(&ref, 0, 0, 1, 1, 240);
  const std::uint32_t line = Px(&ref, 0, 0);
  DDReleaseSurface(&ref);
  DDClear(&BackBuffer, 16);
  const std::uint32_t ground = Px(&BackBuffer, 0, 0);
  // Three rows from slot 98: the last slot and two rows past the list's end.
  DrawSlotList(&BackBuffer, 152, 160, g_SaveSlots, 97, 3);
  EXPECT_EQ(Px(&BackBuffer, 152 + 300, 160 + 15), line);
  EXPECT_EQ(Px(&BackBuffer, 152 + 300, 160 + 31), line);
  EXPECT_NE(Px(&BackBuffer, 152 + 300, 160 + 47), line);  // no line under the last row
  EXPECT_EQ(Px(&BackBuffer, 152 + 330, 170), ground);     // 320 wide
  EXPECT_EQ(Px(&BackBuffer, 160, 160 + 48), ground);      // rows high
}

// The line of the best total lies under the menu: "トータルスコア" and the total 250 are
// 7 + 3 characters of 16 pixels, a window 160 wide centred on 320 (x 240 to 399), 16
// high at y 260. It shows only with the project's switch on and a total above 0.
TEST_F(MapMenuSceneTest, TheBestTotalLineShowsOnlyWithTheSwitchAndATotal) {
  MakeTextFont();
  struct Case {
    int showTotal, total;
    bool shown;
  };
  for (const Case& c : {Case{1, 250, true}, Case{1, 0, false}, Case{0, 250, false}}) {
    SCOPED_TRACE(::testing::Message() << "switch " << c.showTotal << ", total " << c.total);
    g_System.m_bMapMenuShowTotal = c.showTotal;
    g_PlayRecord.m_nBestTotal = c.total;
    StartToMenu();
    Frame();
    int window = 0;  // pixels of a window between the menu (down to y 255) and y 280
    for (int y = 256; y < 280; ++y)
      for (int x = 0; x < 640; ++x) window += Px(&BackBuffer, x, y) == kWindowColour;
    EXPECT_EQ(window > 0, c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(Px(&BackBuffer, 240, 275), kWindowColour);
    EXPECT_EQ(Px(&BackBuffer, 399, 275), kWindowColour);
    EXPECT_NE(Px(&BackBuffer, 238, 268), kWindowColour);
    EXPECT_NE(Px(&BackBuffer, 401, 268), kWindowColour);
    EXPECT_NE(Px(&BackBuffer, 300, 277), kWindowColour);
  }
  ReleaseTextFont();
}

// A row shows its slot's number counted from 1: the first of 99 slots is slot 1 (file
// Story01.dat), slot index 97 is "98". The row looks like an empty row (one past the
// list) with "98" written 16 pixels in; a used slot's row has its time 64 pixels in,
// to the minute.
TEST_F(MapMenuSceneTest, SlotListRowsAreNumberedFromOne) {
  MakeTextFont();
  DDSURFACEDATA want{};
  ASSERT_TRUE(DDCreateSurface(&want, 640, 480, 0, 0, 0, 0, false));
  g_SaveSlots[4].m_bUsed = 1;
  g_SaveSlots[4].m_Time.wYear = 2024;
  g_SaveSlots[4].m_Time.wMonth = 5;
  g_SaveSlots[4].m_Time.wDay = 6;
  g_SaveSlots[4].m_Time.wHour = 7;
  g_SaveSlots[4].m_Time.wMinute = 8;
  g_SaveSlots[4].m_Time.wSecond = 9;
  struct Case {
    int index;
    const char* number;
    const char* time;
  };
  for (const Case& c : {Case{0, "1", ""}, Case{97, "98", ""}, Case{4, "5", "2024/05/06 07:08"}}) {
    SCOPED_TRACE(c.number);
    DDClear(&BackBuffer, 16);
    DrawSlotList(&BackBuffer, 152, 160, g_SaveSlots, c.index, 1);
    DDFillRect(&want, 0, 0, 640, 480, 16);
    DrawSlotList(&want, 152, 160, g_SaveSlots, SAVE_SLOT_COUNT, 1);
    g_Fonts[FONT_TEXT].Draw(&want, 152 + 16, 160, c.number, 0);
    g_Fonts[FONT_TEXT].Draw(&want, 152 + 64, 160, c.time, 0);
    int differ = 0, ink = 0;
    for (int y = 160; y < 176; ++y)
      for (int x = 152; x < 472; ++x) {
        differ += Px(&BackBuffer, x, y) != Px(&want, x, y);
        ink += Px(&want, x, y) != kWindowColour;
      }
    EXPECT_GT(ink, 10);  // the number has letters to compare
    EXPECT_EQ(differ, 0);
  }
  DDReleaseSurface(&want);
  ReleaseTextFont();
}

}  // namespace
