/*
 * Tests the editor's system settings record: its new-project defaults, its file round trip, and
 * how files of older data versions are upgraded on load. OldSystemBody writes a body in an older
 * version's layout: it sets the data version, saves the record's own members, then writes each
 * list only if that version stored it. SystemLoadedAs loads such a body into a fresh record, so an
 * upgrade test can compare a member written at version v - 1 with the same member written at v.
 * The fixture restores the global settings and database after each test, because some tests change
 * g_System and g_Database directly. The file also covers the menu text layout helpers, font face
 * names and the project references built from the database.
 */
#include "gamedata/System.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "FakeRefs.h"
#include "gamedata/Database.h"
#include "gamedata/ProjectRefs.h"
#include "gamedata/RecordList.h"
#include "RecordTestUtil.h"

namespace {

// Fixture for the system tests; its TearDown undoes the changes tests make to shared global state.
class SystemTest : public rt::RecordFixture {
 protected:
  // g_System and g_Database are globals shared across tests, so they are restored here. Without
  // this, a change made in one test (text 0 in MenuTexts, the database list sizes in
  // ProjectRefsAnswerFromTheLoadedProject) would carry into the next test.
  void TearDown() override {
    g_System.SetDefaults();
    g_Database.Reset();
    rt::RecordFixture::TearDown();
  }
  // SceneMusicOutsideTheMusicDatabaseBecomesNone changes the music count held here, which shows
  // that saving checks scene music indices against this count.
  rt::ScopedRefs refs_;  // four music entries
};

// The settings as a file of an older version holds them: the body in that version's
// layout, the lists that version had.
std::string OldSystemBody(cEdSystem& s, std::uint32_t v) {
  // Members are written in the layout of version v only while this version is set, so the record
  // must be saved inside this scope.
  rt::ScopedDataVersion version(v);
  cDataWriter out;
  // The base Save is called by name so that only the record's own members are written; the lists
  // follow below, each behind its own version check.
  s.cRecord::Save(out);
  SaveValueList(out, s.m_CarryOver);
  // Each check names the first version that stored the list. For example, at v = 500 m_CarryReset
  // is left out, and UpgradedLists then expects 25 zero entries.
  if (v >= 501) SaveValueList(out, s.m_CarryReset);
  SaveRecordList(out, s.m_HudItems);
  SaveValueList(out, s.m_StartLives);
  if (v >= 191) SaveValueList(out, s.m_UnlimitedLives);
  if (v >= 186) SaveRecordList(out, s.m_GameModes);
  SaveStringList(out, s.m_Texts);
  SaveStringList(out, s.m_SoundFiles);
  SaveValueList(out, s.m_SceneBgm);
  if (v >= 202) SaveValueList(out, s.m_SceneBgmLoop);
  SaveRecordList(out, s.m_TitleMenu);
  SaveRecordList(out, s.m_MapMenu);
  SaveRecordList(out, s.m_OptionMenu);
  SaveRecordList(out, s.m_Settings);
  return out.Bytes();
}

// The stored record is taken by value, so a caller can pass a temporary cEdSystem().
cEdSystem SystemLoadedAs(cEdSystem stored, std::uint32_t v) {
  cEdSystem loaded;
  // EXPECT rather than ASSERT lets a table loop go on after a failure, and the streamed v names
  // the version that failed.
  EXPECT_TRUE(rt::LoadBody(loaded, OldSystemBody(stored, v), v)) << v;
  return loaded;
}

// Copies the texts into a std::vector so they can be compared with a plain list of expected
// strings.
std::vector<std::string> TextsOf(const cEdSystem& s) { return {s.m_Texts.begin(), s.m_Texts.end()}; }

// Checks every default that a freshly constructed record holds.
TEST_F(SystemTest, NewProject) {
  const cEdSystem s;
  struct Value {
    const char* name;
    std::int32_t actual, expected;
  };
  const Value values[] = {
      // clang-format off
      {"extend", s.m_bExtend, 0},           {"extend score", s.m_nExtendScore, 100},
      {"font face", s.m_nFontFace, 60},     {"title picture", s.m_bTitleMenuPicture, 1},
      {"challenge stages", s.m_nChallengeStages, 40}, {"test restore", s.m_bTestRestoreVars, 0},
      {"story pause menu", s.m_bStoryPauseMenu, 1},   {"colour mode", s.m_nColorMode, 0},
      {"green", s.m_nTransparentG, 0},      {"palette cycle", s.m_bPaletteCycle, 0},
      {"keep foot", s.m_bKeepFootOnScale, 0}, {"free restore", s.m_bFreeRestoreVars, 1},
      {"pause front layers", s.m_bPauseFrontLayers, 1}, {"record replay", s.m_bRecordReplay, 1},
      {"story carry lives", s.m_bStoryCarryLives, 1}, {"continue on miss", s.m_bStoryContinueOnMiss, 1},
      {"map lives", s.m_bMapShowLives, 1}, {"all open", s.m_bChallengeAllOpen, 1},
      {"map score", s.m_bMapShowScore, 1}, {"map menu total", s.m_bMapMenuShowTotal, 1},
      {"story restore", s.m_bStoryRestoreVars, 1}, {"select best", s.m_bSelectShowBest, 1},
      {"select total", s.m_bSelectShowTotal, 1}, {"challenge restore", s.m_bChallengeRestoreVars, 1},
      {"challenge pause menu", s.m_bChallengePauseMenu, 1}, {"keep test-only flows", s.m_bKeepTestOnlyFlows, 0},
      // clang-format on
  };
  // The streamed name identifies which default differs, because the table itself only holds
  // numbers.
  for (const Value& v : values) EXPECT_EQ(v.actual, v.expected) << v.name;
  EXPECT_EQ(s.m_strTitle, "");

  std::vector<int> carried, reset;
  // Collects the indices of the set flags, so the expected values below can be written as short
  // lists of positions instead of 25 bytes.
  for (int i = 0; i < s.m_CarryOver.Size(); ++i) {
    if (s.m_CarryOver[i]) carried.push_back(i);
  }
  for (int i = 0; i < s.m_CarryReset.Size(); ++i) {
    if (s.m_CarryReset[i]) reset.push_back(i);
  }
  EXPECT_EQ(s.m_CarryOver.size(), 25u);
  EXPECT_EQ(carried, (std::vector<int>{0, 1, 13, 14, 16, 17, 19, 20, 21}));
  EXPECT_EQ(s.m_CarryReset.size(), 25u);
  EXPECT_EQ(reset, (std::vector<int>{11, 12}));

  // All five shown with their icons, no number beside the gauges; the gauges' width is
  // their own, so theirs is 0.
  ASSERT_EQ(s.m_HudItems.size(), 5u);
  // Each row holds the width and label; tuple_cat prefixes show = 1, icon = 1 and show-number = 0,
  // the same for all five items.
  const std::tuple<int, const char*> hud[] = {{4, "スコア"}, {3, "スコア"}, {0, "HP"}, {0, "SP"}, {2, "人"}};
  for (int i = 0; i < 5; ++i) {
    const cEdHudItem& item = s.m_HudItems[i];
    EXPECT_EQ(std::tuple(item.m_bShow, item.m_bIcon, item.m_bShowNumber, item.m_nWidth, item.m_strLabel),
              std::tuple_cat(std::tuple(1, 1, 0), hud[i]))
        << "item " << i;
  }
  EXPECT_EQ(s.m_StartLives, (cVector<std::int32_t>{5, 5, 5, 99}));
  EXPECT_EQ(s.m_UnlimitedLives, (cVector<std::int32_t>{1, 1, 1, 1}));
  // CountRankedQuantities counts a mode's set quantities only while that mode ranks: story ranks
  // all 5, and replay does not rank.
  EXPECT_EQ(s.CountRankedQuantities(GAME_MODE_STORY), 5);
  EXPECT_EQ(s.CountRankedQuantities(GAME_MODE_REPLAY), 0);
  // A copy is used, so the const defaults above stay untouched.
  cEdSystem off = s;
  off.m_GameModes[GAME_MODE_STORY].m_bRanks = 0;  // its five quantities stay set
  EXPECT_EQ(off.CountRankedQuantities(GAME_MODE_STORY), 0);

  ASSERT_EQ(s.m_Texts.size(), 28u);
  EXPECT_EQ(s.m_Texts[0], "ワールド");
  EXPECT_EQ(s.m_Texts[16], "保存先が不明です！一度は「セーブ」して下さい！");
  EXPECT_EQ(s.m_Texts[27], "F3キーでランキングへ登録");
  // Seventeen system sound entries, all empty.
  EXPECT_EQ(s.m_SoundFiles, cVector<std::string>(17));
  EXPECT_EQ(s.m_SceneBgm, (cVector<std::int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(s.m_SceneBgmLoop, (cVector<std::uint8_t>{1, 1, 1, 1}));

  ASSERT_EQ(s.m_TitleMenu.size(), 7u);
  EXPECT_EQ(s.m_TitleMenu[6].m_strText, "しゅうりょう");
  ASSERT_EQ(s.m_MapMenu.size(), 4u);
  EXPECT_EQ(s.m_MapMenu[1].m_strText, "オートセーブ");
  ASSERT_EQ(s.m_OptionMenu.size(), 6u);
  // The first option menu item has no text, yet it is still enabled like every other item.
  EXPECT_EQ(s.m_OptionMenu[0].m_strText, "");
  EXPECT_EQ(s.m_OptionMenu[5].m_strText, "もどる");
  for (const auto* menu : {&s.m_TitleMenu, &s.m_MapMenu, &s.m_OptionMenu}) {
    for (const cEdMenuItem& item : *menu) EXPECT_EQ(item.m_bEnabled, 1);
  }

  ASSERT_EQ(s.m_Settings.size(), 6u);
  // Each row is name, kind and default value.
  const std::tuple<std::string, int, int> settings[] = {{"Direct3D", 0, 2}, {"WindowMode", 0, 0}, {"Bpp", 0, 0},
                                                        {"VSync", 0, 2},    {"ShowFps", 0, 0},    {"FreeStage", 1, 0}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(std::tuple(s.m_Settings[i].m_strName, s.m_Settings[i].m_nKind, s.m_Settings[i].m_nDefault), settings[i]);
  }
}

// Changes members across several kinds (string, ints, list values, a nested game mode, a menu
// item, a setting), then saves and reloads the record.
TEST_F(SystemTest, FileRoundTrip) {
  cEdSystem s;
  s.m_strTitle = "ゲーム";
  s.m_nColorMode = 1;
  s.m_nTransparentG = 200;
  s.m_bPaletteCycle = 1;
  s.m_SceneBgm = {1, 2, 3, 0};
  s.m_SoundFiles[16] = "wave\\sys16.wav";
  s.m_GameModes[1].m_RankedQuantities = {0, 1, 0, 1, 1};
  s.m_MapMenu[2].m_bEnabled = 0;
  s.m_Settings[5].m_strDefault = "data\\stg4\\a.stg4";
  // A text with an embedded zero; the part after the zero is dropped when the text is written.
  s.m_Texts[3] = std::string("ab\0cd", 5);
  ASSERT_EQ(s.SaveToFile("System.dat"), 1);
  EXPECT_EQ(s.m_Texts[3], "ab");  // a text is cut at its zero as it is written, as a string member is

  const std::string file = *plat::fs::readFile("System.dat");
  // The file starts with the value 513, followed by a member count of 33.
  EXPECT_EQ(rt::ReadU32At(file, 0), 513u);
  EXPECT_EQ(rt::ReadU32At(file, 4), 33u);       // members
  // Skipping the two leading 4-byte words and 123 bytes of members lands on a string count, which
  // reads 1.
  EXPECT_EQ(rt::ReadU32At(file, 8 + 123), 1u);  // strings after 123 bytes of members
  cEdSystem back;
  ASSERT_EQ(back.LoadFromFile("System.dat"), 1);
  // Comparing the whole saved bodies catches any member that the round trip changed, not just the
  // members checked below.
  EXPECT_TRUE(rt::SameBytes(rt::SaveBody(back), rt::SaveBody(s)));
  EXPECT_EQ(back.m_strTitle, "ゲーム");
  EXPECT_EQ(back.m_Texts[3], "ab");
  // Mode 1 was given {0, 1, 0, 1, 1}, which counts 3 when read back as GAME_MODE_CHALLENGE.
  EXPECT_EQ(back.CountRankedQuantities(GAME_MODE_CHALLENGE), 3);
}

// Each row: a member that a version added, as an older file gives it (the upgrade's
// value) and as the version itself stores it.
TEST_F(SystemTest, UpgradedSwitches) {
  // One row per member that a version added.
  struct Case {
    std::uint32_t version;  // first version that stores the member
    // A pointer to member lets a single loop set and read each field.
    std::int32_t cEdSystem::*member;
    std::int32_t upgraded;
  };
  const Case cases[] = {
      // clang-format off
      {113, &cEdSystem::m_bKeepTestOnlyFlows, 0}, {157, &cEdSystem::m_bTitleMenuPicture, 0},
      {167, &cEdSystem::m_bMapShowScore, 1},      {167, &cEdSystem::m_bSelectShowTotal, 1},
      {170, &cEdSystem::m_bCentreFont, 0},        {184, &cEdSystem::m_bRecordReplay, 1},
      {185, &cEdSystem::m_bExtend, 1},            {187, &cEdSystem::m_nColorMode, 0},
      {188, &cEdSystem::m_bChallengeRestoreVars, 1}, {191, &cEdSystem::m_bStoryContinueOnMiss, 0},
      {191, &cEdSystem::m_bMapShowLives, 0},      {192, &cEdSystem::m_bTestRestoreVars, 1},
      {205, &cEdSystem::m_nFontFace, 60},         {214, &cEdSystem::m_bScrollMoveRule, 1},
      {224, &cEdSystem::m_bStoryPauseMenu, 0},    {224, &cEdSystem::m_bChallengePauseMenu, 0},
      {261, &cEdSystem::m_bKeepFootOnScale, 1},   {272, &cEdSystem::m_bEndCheckRule, 0},
      {287, &cEdSystem::m_bInvincibleColor, 1},
      // clang-format on
  };
  for (const Case& c : cases) {
    cEdSystem stored;
    // 7 is a value that no upgrade produces. Reading 7 at c.version therefore proves the member
    // was read from the file, and reading the upgrade value one version earlier proves the upgrade
    // replaced it.
    stored.*c.member = 7;
    // For example, for m_bExtend a file of version 184 loads 1, while a file of 185 keeps the
    // stored 7.
    EXPECT_EQ(SystemLoadedAs(stored, c.version - 1).*c.member, c.upgraded) << c.version;
    EXPECT_EQ(SystemLoadedAs(stored, c.version).*c.member, 7) << c.version;
  }
}

// Each row checks one upgrade step that changes the length, order or contents of a list.
TEST_F(SystemTest, UpgradedLists) {
  struct Case {
    const char* name;
    // A std::function lets each row build its own stored record and run its own checks.
    std::function<void()> check;
  };
  const Case cases[] = {
      {"version 160: the texts of later versions at the positions of a current file",
       [] {
         cEdSystem stored;
         stored.m_Texts.clear();
         // Twenty-one texts go in; 28 come out, with the later defaults inserted at positions 8,
         // 9, 14 to 16, 22 and 23 and the stored texts moved past them.
         for (int i = 0; i < 21; ++i) stored.m_Texts.push_back("t" + std::to_string(i));
         // clang-format off
         std::vector<std::string> expected = {"t0",  "t1",  "t2",  "t3",  "t4",  "t5",  "t6",
                                              "t7",  "残りHP", "残りSP", "t8", "t9", "t10", "t11",
                                              "オートセーブＯＮ", "オートセーブＯＦＦ",
                                              "保存先が不明です！一度は「セーブ」して下さい！",
                                              "t12", "t13", "t14", "t15", "t16", "リトライ", "マップへ戻る",
                                              "t17", "t18", "t19", "t20"};
         // clang-format on
         EXPECT_EQ(TextsOf(SystemLoadedAs(stored, 160)), expected);
       }},
      {"version 165: 22 carry-over items become 25",
       [] {
         cEdSystem stored;
         stored.m_CarryOver.clear();
         // Twenty-two values 100 to 121 go in; the upgrade inserts 0 at positions 9 and 15 and 1
         // at position 18, giving 25 entries.
         for (int i = 0; i < 22; ++i) stored.m_CarryOver.push_back(static_cast<std::uint8_t>(100 + i));
         cEdSystem s = SystemLoadedAs(stored, 165);
         cVector<std::uint8_t> expected = {100, 101, 102, 103, 104, 105, 106, 107, 108, 0,   109, 110, 111,
                                           112, 113, 0,   114, 115, 1,   116, 117, 118, 119, 120, 121};
         EXPECT_EQ(s.m_CarryOver, expected);
       }},
      {"version 168: the map menu gets auto-save as item 1",
       [] {
         cEdSystem stored;
         // Three entries go in; the new auto-save item lands at index 1, so the stored items 1 and
         // 2 move to 2 and 3 with their text and enabled flag.
         stored.m_MapMenu.resize(3);
         stored.m_MapMenu[1].m_strText = "戻";
         stored.m_MapMenu[2].m_bEnabled = 0;
         cEdSystem s = SystemLoadedAs(stored, 168);
         ASSERT_EQ(s.m_MapMenu.size(), 4u);
         EXPECT_EQ(std::tuple(s.m_MapMenu[1].m_bEnabled, s.m_MapMenu[1].m_strText), std::tuple(1, "オートセーブ"));
         EXPECT_EQ(s.m_MapMenu[2].m_strText, "戻");
         EXPECT_EQ(s.m_MapMenu[3].m_bEnabled, 0);
       }},
      {"version 180: game modes rank neither HP nor SP; 185 has no game modes stored",
       [] {
         // A version-180 file ranks the first three of the five quantities, so free mode counts 3.
         // Game modes are first stored at 186, so a 185 file keeps the new-project count of 5.
         cEdSystem s = SystemLoadedAs(cEdSystem(), 180);
         EXPECT_EQ(s.m_GameModes[GAME_MODE_STORY].m_RankedQuantities, (cVector<std::uint8_t>{1, 1, 1, 0, 0}));
         EXPECT_EQ(s.CountRankedQuantities(GAME_MODE_FREE), 3);
         EXPECT_EQ(SystemLoadedAs(cEdSystem(), 185).CountRankedQuantities(GAME_MODE_FREE), 5);
       }},
      {"version 190: unlimited lives only in replays",
       [] {
         // The unlimited-lives list is first stored at 191, so a 190 file gets the upgrade value:
         // only the last entry is set.
         EXPECT_EQ(SystemLoadedAs(cEdSystem(), 190).m_UnlimitedLives, (cVector<std::int32_t>{0, 0, 0, 1}));
       }},
      {"version 186: transparent colour green",
       [] {
         // The upgrade sets the transparent colour to 0, 177, 0.
         cEdSystem s = SystemLoadedAs(cEdSystem(), 186);
         EXPECT_EQ(std::tuple(s.m_nTransparentR, s.m_nTransparentG, s.m_nTransparentB), std::tuple(0, 177, 0));
       }},
      {"version 201: every scene's music loops",
       [] {
         cEdSystem stored;
         stored.m_SceneBgmLoop = {0, 0, 1, 0};
         // The loop flags are first stored at 202. A 201 file therefore loops every scene whatever
         // was stored, while a 202 file keeps {0, 0, 1, 0}.
         EXPECT_EQ(SystemLoadedAs(stored, 201).m_SceneBgmLoop, (cVector<std::uint8_t>{1, 1, 1, 1}));
         EXPECT_EQ(SystemLoadedAs(stored, 202).m_SceneBgmLoop, (cVector<std::uint8_t>{0, 0, 1, 0}));
       }},
      {"version 203: gauges show their numbers",
       [] {
         // Only files up to 203 get the gauge number turned on; a 204 file keeps the new-project
         // 0.
         EXPECT_EQ(SystemLoadedAs(cEdSystem(), 203).m_HudItems[2].m_bShowNumber, 1);
         EXPECT_EQ(SystemLoadedAs(cEdSystem(), 204).m_HudItems[2].m_bShowNumber, 0);
       }},
      {"version 285: the Direct3D setting comes first, automatic VSync is 2",
       [] {
         cEdSystem stored;
         // Removing the first setting gives the older five-entry layout, which puts VSync at index
         // 2. The value 3 set on it then loads as 2, and the inserted first entry gets default 1.
         stored.m_Settings.erase(stored.m_Settings.begin());
         stored.m_Settings[2].m_nDefault = 3;
         cEdSystem s = SystemLoadedAs(stored, 285);
         std::vector<std::pair<std::string, int>> settings;
         for (const cEdSetting& e : s.m_Settings) settings.emplace_back(e.m_strName, e.m_nDefault);
         EXPECT_EQ(
             settings,
             (std::vector<std::pair<std::string, int>>{
                 {"Direct3D", 1}, {"WindowMode", 0}, {"Bpp", 0}, {"VSync", 2}, {"ShowFps", 0}, {"FreeStage", 0}}));
       }},
      {"version 288: palette cycling follows the colour mode",
       [] {
         cEdSystem stored;
         stored.m_nColorMode = 1;
         // The version-288 file stores no palette cycle flag; the upgrade derives it from the
         // colour mode, with mode 1 giving 0 and mode 0 giving 1.
         EXPECT_EQ(SystemLoadedAs(stored, 288).m_bPaletteCycle, 0);
         stored.m_nColorMode = 0;
         EXPECT_EQ(SystemLoadedAs(stored, 288).m_bPaletteCycle, 1);
       }},
      {"version 500: nothing carried is dropped",
       [] { EXPECT_EQ(SystemLoadedAs(cEdSystem(), 500).m_CarryReset, cVector<std::uint8_t>(25)); }},
      {"versions 221 to 259 store one more member, which is read and dropped",
       [] {
         cEdSystem stored;
         stored.m_bScrollMoveRule = 0;
         stored.m_strTitle = "t";
         // The 240 body is one 4-byte member longer than the 260 body, and its first word, the
         // member count, is one higher.
         const std::string v240 = OldSystemBody(stored, 240), v260 = OldSystemBody(stored, 260);
         EXPECT_EQ(v240.size(), v260.size() + 4);
         EXPECT_EQ(rt::ReadU32At(v240, 0), rt::ReadU32At(v260, 0) + 1);
         // Both bodies load with the stored title and scroll rule, so the extra member is read
         // without shifting the later members. Both versions are below 261, so m_bKeepFootOnScale
         // takes its upgrade value 1.
         for (auto [body, version] : {std::pair{v240, 240u}, std::pair{v260, 260u}}) {
           cEdSystem s;
           ASSERT_TRUE(rt::LoadBody(s, body, version));
           EXPECT_EQ(s.m_strTitle, "t");
           EXPECT_EQ(s.m_bScrollMoveRule, 0);
           EXPECT_EQ(s.m_bKeepFootOnScale, 1);
         }
       }},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE labels failures raised inside the lambda with the row's name.
    SCOPED_TRACE(c.name);
    c.check();
  }
}

// A file of the version that brought a list change stores the list in its new form: no
// step of that version touches it.
TEST_F(SystemTest, AFileOfTheVersionOfAListChangeKeepsTheList) {
  // Every list is filled with distinct values, so any insertion, reordering or reset by an upgrade
  // step would show.
  cEdSystem stored;
  for (int i = 0; i < stored.m_MapMenu.Size(); ++i) stored.m_MapMenu[i].m_strText = "m" + std::to_string(i);
  for (int i = 0; i < stored.m_Texts.Size(); ++i) stored.m_Texts[i] = "t" + std::to_string(i);
  for (int i = 0; i < stored.m_CarryOver.Size(); ++i) stored.m_CarryOver[i] = static_cast<std::uint8_t>(100 + i);
  stored.m_CarryReset.assign(25, 1);
  for (int i = 0; i < stored.m_Settings.Size(); ++i) stored.m_Settings[i].m_nDefault = 10 + i;
  // Each version loaded here already stores the list in its current form, so the list must come
  // back exactly as stored.
  EXPECT_EQ(SystemLoadedAs(stored, 169).m_MapMenu[1].m_strText, "m1");
  EXPECT_EQ(SystemLoadedAs(stored, 181).m_GameModes[0].m_RankedQuantities, cVector<std::uint8_t>(5, 1));
  EXPECT_EQ(TextsOf(SystemLoadedAs(stored, 193)), TextsOf(stored));
  EXPECT_EQ(SystemLoadedAs(stored, 210).m_CarryOver, stored.m_CarryOver);
  const cEdSystem v286 = SystemLoadedAs(stored, 286);
  // At 286 neither the first-entry insertion nor the VSync remapping runs, so the defaults 10 and
  // 13 survive.
  EXPECT_EQ(std::tuple(v286.m_Settings[0].m_nDefault, v286.m_Settings[3].m_nDefault), std::tuple(10, 13));
  EXPECT_EQ(SystemLoadedAs(stored, 501).m_CarryReset, stored.m_CarryReset);
}

TEST_F(SystemTest, SceneMusicOutsideTheMusicDatabaseBecomesNone) {
  cEdSystem stored;
  stored.m_SceneBgm = {3, 4, -1, 1};  // four music entries
  cEdSystem s = SystemLoadedAs(stored, 513);
  // With four music entries, index 4 and index -1 are out of range and become 0, while 3 and 1 are
  // kept.
  EXPECT_EQ(s.m_SceneBgm, (cVector<std::int32_t>{3, 0, 0, 1}));
  // Lowering the music count to 2 makes the save check the indices again: 3 is now out of range
  // and is set to 0 in the record itself.
  refs_.refs.databases[DB_BGM] = 2;
  rt::SaveBody(s);
  EXPECT_EQ(s.m_SceneBgm, (cVector<std::int32_t>{0, 0, 0, 1}));
}

// A body cut at any length fails to load and leaves the record at new-project defaults.
TEST_F(SystemTest, DamagedFileLeavesTheNewProject) {
  cEdSystem stored;
  stored.m_strTitle = "x";
  const std::string body = OldSystemBody(stored, 513);
  // Cuts at 0 bytes, at 9 bytes, at half the body and at one byte short.
  for (std::size_t n : {std::size_t{0}, std::size_t{9}, body.size() / 2, body.size() - 1}) {
    cEdSystem s;
    // A non-default value before the load shows that a failed load resets the record rather than
    // keeping what it held.
    s.m_nExtendScore = 5;
    EXPECT_FALSE(rt::LoadBody(s, body.substr(0, n))) << n;
    EXPECT_EQ(s.m_nExtendScore, 100);
    EXPECT_EQ(s.m_strTitle, "");
    EXPECT_EQ(s.m_Texts.size(), 28u);
  }
  EXPECT_EQ(g_System.LoadFromFile("data\\System.dat"), 0);  // missing
}

// The screens index these lists by fixed numbers: one entry short and the file is damaged,
// with the settings of a new project left; at its full length it loads.
TEST_F(SystemTest, AFixedListCutShortIsADamagedFile) {
  // Each row removes the last entry of one list that has a fixed length.
  struct Case {
    const char* name;
    std::function<void(cEdSystem&)> cut;
  };
  // pop turns a list member pointer into a cutter, so each list needs only one short row.
  auto pop = [](auto member) { return [member](cEdSystem& s) { (s.*member).pop_back(); }; };
  const Case cases[] = {
      {"carry-over", pop(&cEdSystem::m_CarryOver)},
      {"carry reset", pop(&cEdSystem::m_CarryReset)},
      {"head-up display", pop(&cEdSystem::m_HudItems)},
      {"start lives", pop(&cEdSystem::m_StartLives)},
      {"unlimited lives", pop(&cEdSystem::m_UnlimitedLives)},
      {"game modes", pop(&cEdSystem::m_GameModes)},
      {"ranked quantities", [](cEdSystem& s) { s.m_GameModes[GAME_MODE_REPLAY].m_RankedQuantities.pop_back(); }},
      {"texts", pop(&cEdSystem::m_Texts)},
      {"system sounds", pop(&cEdSystem::m_SoundFiles)},
      {"scene music", pop(&cEdSystem::m_SceneBgm)},
      {"scene music loops", pop(&cEdSystem::m_SceneBgmLoop)},
      {"title menu", pop(&cEdSystem::m_TitleMenu)},
      {"map menu", pop(&cEdSystem::m_MapMenu)},
      {"option menu", pop(&cEdSystem::m_OptionMenu)},
      {"settings", pop(&cEdSystem::m_Settings)},
  };
  for (const Case& c : cases) {
    cEdSystem stored;
    stored.m_strTitle = "x";
    cEdSystem whole;
    // The whole body is loaded first, so the later failure can come only from the one missing
    // entry.
    EXPECT_TRUE(rt::LoadBody(whole, OldSystemBody(stored, 513))) << c.name;
    EXPECT_EQ(whole.m_strTitle, "x") << c.name;
    c.cut(stored);
    cEdSystem s;
    EXPECT_FALSE(rt::LoadBody(s, OldSystemBody(stored, 513))) << c.name;
    EXPECT_EQ(s.m_strTitle, "") << c.name;
    // A failed load leaves four scene loop flags, the new-project length.
    EXPECT_EQ(s.m_SceneBgmLoop.size(), 4u) << c.name;
  }
}

// In these calls the arguments are a centre x, the first text index, the text count and a cursor
// flag, and each character counts as 16.
TEST_F(SystemTest, MenuTexts) {
  // Texts 10 and 11 both have 7 characters: 320 - 7 * 16 / 2 = 264. With the cursor flag set, 8
  // characters give 320 - 64 = 256.
  EXPECT_EQ(CenteredBoxX(320, 10, 2, 0), 264);  // two texts of 7 characters
  EXPECT_EQ(CenteredBoxX(320, 10, 2, 1), 256);
  // Text 16 has 23 characters.
  EXPECT_EQ(CenteredBoxX(100, 16, 1, 0), 100 - 23 * 16 / 2);
  EXPECT_EQ(CenteredBoxX(7, 10, 0, 1), -1);  // a cursor column, halved toward zero
  // Seven characters plus the cursor column give 8 * 16 = 128.
  EXPECT_EQ(MenuListWidth(10, 2, 1), 128);
  EXPECT_EQ(MenuListText(10, 2, 0), "ステージに挑む\nやっぱりやめる\n");
  EXPECT_EQ(MenuListText(10, 2, 1), " ステージに挑む\n やっぱりやめる\n");
  EXPECT_EQ(MenuListText(3, 0, 1), "");
  g_System.m_Texts[0] = "ab\ncd";
  // Text 0 is now "ab\ncd": four characters give 64.
  EXPECT_EQ(MenuListWidth(0, 1, 0), 64);  // a line feed does not count

  // A text outside the list is reported, the game asked to close, and text 0 used.
  EXPECT_EQ(MenuListText(27, 2, 0), "F3キーでランキングへ登録\nab\ncd\n");
  // closes_ counts how often the game was asked to close.
  EXPECT_EQ(closes_, 1);
  // The report names the index 28 that was asked for.
  EXPECT_NE(Report().find("err V[28] ( 28 ,"), std::string::npos);
}

// Checks font face names by index; out-of-range indices fall back to the name of face 60.
TEST_F(SystemTest, FontFaces) {
  const std::pair<int, const char*> faces[] = {
      {0, "System"},   {59, "ＭＳ ゴシック"},    {60, "ＭＳ Ｐゴシック"}, {100, "メイリオ"},
      {121, "Sydnie"}, {122, "ＭＳ Ｐゴシック"}, {-1, "ＭＳ Ｐゴシック"},
  };
  for (auto [face, name] : faces) EXPECT_STREQ(FontFaceName(face), name) << face;
  // The name of colour mode 1.
  EXPECT_STREQ(g_ColorModeNames[1], "1677万色(24bit) カラーパレットなし");
}

// The default texts and the font faces, as a new project and the font choice name them.
TEST_F(SystemTest, DefaultTextsAndEveryFontFace) {
  // clang-format off
  const std::vector<std::string> texts = {
      "ワールド", "ステージ", "スコア", "ハイスコア", "トータルスコア", "スコア", "残り時間", "クリア時間", "残りHP",
      "残りSP", "ステージに挑む", "やっぱりやめる", "セーブする", "やっぱりやめる", "オートセーブＯＮ",
      "オートセーブＯＦＦ", "保存先が不明です！一度は「セーブ」して下さい！", "タイトルへ戻る", "やっぱりやめる",
      "しゅうりょう", "つづける", "リトライ", "リトライ", "マップへ戻る", "Vキーでジャンルの切り替え",
      "スペースキーでタイトルへ戻る", "スペースキーで終了", "F3キーでランキングへ登録"};
  const std::vector<std::string> faces = {
      "System", "Terminal", "FixedSys", "Roman", "Script", "Modern", "Small Fonts", "MS Serif", "WST_Czec",
      "WST_Engl", "WST_Fren", "WST_Germ", "WST_Ital", "WST_Span", "WST_Swed", "Courier", "MS Sans Serif", "Marlett",
      "Arial", "Arial CE", "Arial CYR", "Arial Greek", "Arial TUR", "Arial Baltic", "Courier New", "Courier New CE",
      "Courier New CYR", "Courier New Greek", "Courier New TUR", "Courier New Baltic", "Lucida Console",
      "Lucida Sans Unicode", "Times New Roman", "Times New Roman CE", "Times New Roman CYR", "Times New Roman Greek",
      "Times New Roman TUR", "Times New Roman Baltic", "Wingdings", "Symbol", "Verdana", "Arial Black",
      "Comic Sans MS", "Impact", "Georgia", "Franklin Gothic Medium", "Palatino Linotype", "Tahoma", "Trebuchet MS",
      "Webdings", "Estrangelo Edessa", "Gautami", "Latha", "Mangal", "MV Boli", "Raavi", "Shruti", "Tunga",
      "Sylfaen", "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS UI Gothic", "ＭＳ 明朝", "ＭＳ Ｐ明朝",
      "Microsoft Sans Serif", "Gulim", "GulimChe", "Dotum", "DotumChe", "Batang", "BatangChe", "Gungsuh",
      "GungsuhChe", "SimSun", "NSimSun", "SimSun-PUA", "SimHei", "MingLiU", "PMingLiU", "Arial Narrow",
      "Book Antiqua", "Bookman Old Style", "Century", "Century Gothic", "Garamond", "MS Outlook", "HGｺﾞｼｯｸE",
      "HGPｺﾞｼｯｸE", "HGSｺﾞｼｯｸE", "HG丸ｺﾞｼｯｸM-PRO", "HG創英角ｺﾞｼｯｸUB", "HGP創英角ｺﾞｼｯｸUB",
      "HGS創英角ｺﾞｼｯｸUB", "HG創英角ﾎﾟｯﾌﾟ体", "HGP創英角ﾎﾟｯﾌﾟ体", "HGS創英角ﾎﾟｯﾌﾟ体",
      "HG正楷書体-PRO", "InMusicSym", "Kartika", "Vrinda", "メイリオ", "MT Extra", "HGｺﾞｼｯｸM", "HGPｺﾞｼｯｸM",
      "HGSｺﾞｼｯｸM", "HG行書体", "HGP行書体", "HGS行書体", "HG教科書体", "HGP教科書体", "HGS教科書体", "HG明朝B",
      "HGP明朝B", "HGS明朝B", "HG明朝E", "HGP明朝E", "HGS明朝E", "HG創英ﾌﾟﾚｾﾞﾝｽEB", "HGP創英ﾌﾟﾚｾﾞﾝｽEB",
      "HGS創英ﾌﾟﾚｾﾞﾝｽEB", "OCRB", "Sydnie"};
  // clang-format on
  EXPECT_EQ(TextsOf(cEdSystem()), texts);
  // The table must match FONT_FACE_COUNT before it is indexed in the loop below.
  ASSERT_EQ(faces.size(), static_cast<std::size_t>(FONT_FACE_COUNT));
  for (int i = 0; i < FONT_FACE_COUNT; ++i) EXPECT_EQ(FontFaceName(i), faces[static_cast<std::size_t>(i)]) << i;
}

TEST_F(SystemTest, ProjectRefsAnswerFromTheLoadedProject) {
  // Every list of a size of its own, so that no answer can come from another list.
  g_Database.m_BmpCharaExcs.resize(4);
  g_Database.m_Effects.resize(5);
  g_Database.m_CharaEffects.resize(6);
  g_Database.m_ScrEffects.resize(8);
  g_Database.m_Pictures.resize(9);
  g_Database.m_Sounds.resize(10);
  g_Database.m_Bgms.resize(7);
  g_Database.m_SwordTypes.resize(3);
  // Sword type 2 gets three entries, and entry 1 has time 40.
  g_Database.m_SwordTypes[2].m_Entries.resize(3);
  g_Database.m_SwordTypes[2].m_Entries[1].m_nTime = 40;
  // Installed only after the resizing, so the references report these sizes.
  InstallDataRefs();
  const cDataRefs& refs = DataRefs();
  const std::pair<eDatabase, int> sizes[] = {
      {DB_ANIME_SET, 1},    {DB_ANIME, 2},      {DB_CHARA_BMP, 4}, {DB_SWORD_TYPE, 3}, {DB_EFFECT, 5},
      {DB_CHARA_EFFECT, 6}, {DB_SCR_EFFECT, 8}, {DB_PICTURE, 9},   {DB_SOUND, 10},     {DB_BGM, 7}};
  // The streamed database value identifies the list that failed.
  for (auto [database, size] : sizes) EXPECT_EQ(refs.DatabaseSize(database), size) << database;
  EXPECT_EQ(refs.SwordEntryCount(2), 3);
  EXPECT_EQ(refs.SwordEntryTime(2, 1), 40);
  // Entry 3 is past the three entries, so its time is 0; sword types 3 and -1 are out of range and
  // have 0 entries.
  EXPECT_EQ(refs.SwordEntryTime(2, 3), 0);
  EXPECT_EQ(refs.SwordEntryCount(3), 0);
  EXPECT_EQ(refs.SwordEntryCount(-1), 0);
  EXPECT_FALSE(refs.KeepTestOnlyFlows());
  // The flag is read from g_System at each call, so the change shows without reinstalling the
  // references.
  g_System.m_bKeepTestOnlyFlows = 1;
  EXPECT_TRUE(refs.KeepTestOnlyFlows());

  // System.dat is checked against the installed project.
  cEdSystem stored;
  stored.m_SceneBgm = {6, 7, 0, 0};
  // The music list holds 7 entries, so 7 is out of range and becomes 0, while 6 is kept.
  EXPECT_EQ(SystemLoadedAs(stored, 513).m_SceneBgm, (cVector<std::int32_t>{6, 0, 0, 0}));
}

}  // namespace
