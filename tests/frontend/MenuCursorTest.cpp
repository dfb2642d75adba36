/*
 * Tests for the menu cursor, each built fresh with its top state set directly and checked whole
 * after one call. Grid moves wrap at every edge and land at origin plus step times cell. List
 * moves scroll and page but clamp at both ends. A stack of states serves sub-menus, with its two
 * pointers kept on the vector's last two entries. The cursor sound plays once for each axis that
 * moved.
 */
#include "frontend/MenuCursor.h"

#include <fstream>

#include "frontend/MenuHelpers.h"
#include "records/FrontendTestUtil.h"
#include "gamedata/RecordTestUtil.h"
#include "platform/audio.h"
#include "sound/DSound.h"
#include "sound/SoundTable.h"
#include "ui/Pad.h"

namespace {

// A pad with only these direction bits held; its other fields keep their defaults.
cPad PadWith(std::uint16_t dir) {
  cPad pad;
  pad.m_wDirection = dir;
  return pad;
}

// Short names so each case fits on one row; combinations are ORed, so L | U asks for both axes at
// once.
enum : std::uint16_t { L = cPad::DirLeft, R = cPad::DirRight, U = cPad::DirUp, D = cPad::DirDown };

TEST(MenuCursorTest, GridWrapsAtEveryEdge) {
  const struct {
    std::uint16_t dir;
    int column, row;
    int wantColumn, wantRow;
  } cases[] = {
      // clang-format off
      {D, 0, 2, 0, 0}, {U, 1, 0, 1, 2}, {0, 0, 5, 0, 0},  // a stale row wraps without a key
      {L, 0, 1, 3, 1}, {R, 3, 1, 0, 1}, {L | U, 0, 0, 3, 2},
      {L | R, 2, 1, 1, 1},  // left wins over right
      {U | D, 2, 1, 2, 0},  // up wins over down
      // clang-format on
  };
  for (const auto& c : cases) {
    cMenuCursor cursor;
    *cursor.m_pTop = CURSORSTATE{c.column, c.row, 0, 0};
    // Origin (100, 50), cells 40 by 20, four columns and three rows: {L | U, 0, 0} wraps to column
    // 3, row 2, landing at 100 + 120, 50 + 40.
    cursor.MoveGrid(PadWith(c.dir), 100, 50, 40, 20, 4, 3);
    EXPECT_EQ(*cursor.m_pTop, (CURSORSTATE{c.wantColumn, c.wantRow, 100 + 40 * c.wantColumn, 50 + 20 * c.wantRow}))
        << c.dir << " " << c.column << "," << c.row;
  }
  cMenuCursor cursor;
  *cursor.m_pTop = CURSORSTATE{1, 1, 7, 7};
  // A negative row count moves nothing, not even the stale position 7, 7.
  cursor.MoveGrid(PadWith(D), 0, 0, 10, 10, 4, -1);
  EXPECT_EQ(*cursor.m_pTop, (CURSORSTATE{1, 1, 7, 7}));
  // Only a negative count leaves the cursor alone: with no rows it still moves and lands.
  cursor.MoveGrid(PadWith(R), 0, 0, 10, 10, 4, 0);
  EXPECT_EQ(*cursor.m_pTop, (CURSORSTATE{2, 0, 20, 0}));
}

TEST(MenuCursorTest, ListsScrollAndPageWithoutWrapping) {
  const struct {
    std::uint16_t dir;
    int pageKeys, total, visible, pos, scroll;
    int wantPos, wantScroll;
  } cases[] = {
      {D, 0, 99, 10, 9, 0, 10, 1},    {D, 0, 99, 10, 5, 0, 6, 0},
      {U, 0, 99, 10, 5, 5, 4, 4},     {U, 0, 99, 10, 0, 0, 0, 0},
      {D, 0, 99, 10, 98, 89, 98, 89}, {R, 1, 99, 10, 3, 0, 12, 9},
      {R, 1, 99, 10, 95, 89, 98, 89}, {R, 1, 99, 10, 85, 85, 94, 89},
      {L, 1, 99, 10, 5, 0, 0, 0},     {L, 1, 99, 10, 25, 20, 16, 11},
      {R, 0, 99, 10, 3, 0, 3, 0},     {D, 0, 4, 10, 3, 0, 3, 0},
      {R, 1, 4, 10, 1, 0, 3, 0},      {D, 0, 0, 10, 0, 0, 0, 0},
      {R, 1, 99, 10, 88, 88, 97, 89},  // a page from one short of the last: the scroll stops at 89
  };
  for (const auto& c : cases) {
    for (int vertical : {1, 0}) {
      cMenuCursor cursor;
      (vertical ? cursor.m_pTop->m_nRow : cursor.m_pTop->m_nColumn) = c.pos;
      std::int32_t scroll = c.scroll;
      // Each case runs both ways: row and y when vertical, column and x when not, with the other
      // coordinate pinned at 300. A page key moves position and scroll by nine with ten visible,
      // clamping position to total - 1 and scroll to total - visible: from 85/85 the position goes
      // to 94 while the scroll stops at 89.
      cursor.MoveList(PadWith(c.dir), vertical, scroll, 40, 16, 300, c.visible, c.total, c.pageKeys);
      // The coordinate along the list counts from the first visible row: for 12/9 it is 40 + 16 x
      // 3 = 88.
      const int along = 40 + 16 * (c.wantPos - c.wantScroll);
      const CURSORSTATE want = vertical ? CURSORSTATE{0, c.wantPos, 300, along} : CURSORSTATE{c.wantPos, 0, along, 300};
      EXPECT_EQ(*cursor.m_pTop, want) << c.dir << " total " << c.total << " from " << c.pos << "/" << c.scroll;
      EXPECT_EQ(scroll, c.wantScroll);
    }
  }
}

TEST(MenuCursorTest, SubMenusKeepTheLevelBelow) {
  cMenuCursor cursor;
  EXPECT_EQ(cursor.m_States.Size(), 1);
  EXPECT_EQ(cursor.m_pBelow, nullptr);
  cursor.Pop(0);  // the only state stays
  EXPECT_EQ(cursor.m_States.Size(), 1);

  *cursor.m_pTop = CURSORSTATE{1, 2, 3, 4};
  // Push(0) opens a cleared level; Push(1) opens one that copies the current level.
  cursor.Push(0);
  EXPECT_EQ(*cursor.m_pTop, CURSORSTATE());
  EXPECT_EQ(*cursor.m_pBelow, (CURSORSTATE{1, 2, 3, 4}));
  cursor.m_pTop->m_nRow = 5;
  cursor.Push(1);
  EXPECT_EQ(cursor.m_pTop->m_nRow, 5);
  // Deep stacks move the states; the pointers follow.
  for (int i = 0; i < 40; ++i) cursor.Push(0);
  // After every push m_pTop must be the last element and m_pBelow the one before it.
  EXPECT_EQ(cursor.m_pTop, &cursor.m_States.back());
  EXPECT_EQ(cursor.m_pBelow, &cursor.m_States[cursor.m_States.Size() - 2]);
  for (int i = 0; i < 40; ++i) cursor.Pop(1);

  cursor.m_pTop->m_nColumn = 9;
  cursor.Pop(1);  // the level below as it was
  EXPECT_EQ(*cursor.m_pTop, (CURSORSTATE{0, 5, 0, 0}));
  cursor.Push(0);
  cursor.m_pTop->m_nColumn = 7;
  cursor.Pop(2);  // takes the closed level's values
  EXPECT_EQ(*cursor.m_pTop, (CURSORSTATE{7, 0, 0, 0}));
  cursor.Push(0);
  // Pop(0) leaves the revealed level cleared rather than restored.
  cursor.Pop(0);
  EXPECT_EQ(*cursor.m_pTop, CURSORSTATE());
  EXPECT_EQ(cursor.m_pBelow, &cursor.m_States[0]);
  // Back to the single bottom level, so there is no level below and m_pBelow is null.
  cursor.Pop(1);
  EXPECT_EQ(*cursor.m_pTop, (CURSORSTATE{1, 2, 3, 4}));
  EXPECT_EQ(cursor.m_pBelow, nullptr);
  cursor.Push(1);
  cursor.Reset();
  EXPECT_EQ(cursor.m_States.Size(), 1);
  EXPECT_EQ(*cursor.m_pTop, CURSORSTATE());
}

using fe::SilentWav;

class CursorSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::audio::DeviceConfig c;
    // The Manual backend is chosen before DS_Init and put back to the default in TearDown, so
    // later tests start from the default config.
    c.backend = plat::audio::Backend::Manual;
    plat::audio::setDefaultDeviceConfig(c);
    ASSERT_TRUE(DS_Init(0, 22050, 8, 1));
    path_ = dir_.path() + "/cursor.wav";
    std::ofstream(path_, std::ios::binary) << SilentWav();
    g_SoundTable.resize(1);
    ASSERT_TRUE(DS_CreateSoundSet(&g_SoundTable[0], plat::fs::fromNative(path_).c_str(), 4, 0));
  }
  void TearDown() override {
    // Sets are released before DS_UnInit and the table emptied, so no set outlives the sound
    // system.
    for (DS_SOUNDSET& set : g_SoundTable) DS_ReleaseSoundSet(&set);
    g_SoundTable.clear();
    DS_UnInit();
    plat::audio::setDefaultDeviceConfig({});
  }
  // Plays for the pad and axes; how many times the sound started.
  int Plays(std::uint16_t dir, int axes) {
    DS_SOUNDSET& set = g_SoundTable[0];
    // nNext starts at zero, so its value afterwards counts the starts of this call alone.
    set.nNext = 0;
    PlayCursorSound(PadWith(dir), axes, 0);
    return set.nNext;
  }

  test_support::TempDir dir_;
  std::string path_;
};

TEST_F(CursorSoundTest, OnceForEachAxisMoved) {
  const struct {
    std::uint16_t dir;
    int axes, plays;
  } cases[] = {{L | U, 3, 2}, {L, 3, 1}, {D, 3, 1}, {0, 3, 0}, {L | R, 2, 0}, {U, 2, 1}, {U, 1, 0}, {R | D, 1, 1}};
  // Axes 1 lets only left and right sound and axes 2 only up and down: R | D with axes 1 plays
  // once, U with axes 1 not at all, and L | R with axes 2 nothing.
  for (const auto& c : cases) EXPECT_EQ(Plays(c.dir, c.axes), c.plays) << c.dir << " axes " << c.axes;
}

}  // namespace
