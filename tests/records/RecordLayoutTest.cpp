// The player's own files laid out field by field: the play record (save slots, challenge
// progress), the rankings, the key log of a replay and the options. Each table is the
// file's layout as the format gives it, not as the code builds it; every field gets a
// value of its own, so two fields read in each other's place fail by name.
#include <string>

#include "FrontendTestUtil.h"
#include "gamedata/Option.h"
#include "records/KeyLog.h"
#include "records/Ranking.h"
#include "test_support/LayoutTable.h"

namespace {

using layouttable::kAbsent;
using layouttable::kInRange;

// A member of the record R in scope, for a table row.
#define AT(expr) [](R& r) { return &(r.expr); }
#define TEXT_AT(expr) [](R& r) -> std::string* { return &(r.expr); }

class RecordLayoutTest : public fe::FrontendFixture {
 protected:
  // Saves r with the layout of version (the header says it), as the file the user has.
  template <class Rec>
  std::string SaveAt(Rec& r, std::uint32_t version) {
    rt::ScopedDataVersion v(version);
    EXPECT_EQ(r.SaveToFile("record.dat"), 1);
    return plat::fs::readFile("record.dat").value_or("");
  }
};

// Columns: a file of the current version 513; of version 500, the last before the carry
// masks; of version 165, before every member added since (the music loop 166, auto-save
// 169, the HP and SP totals 182, back-on-map 190, the previous cell 191, the facing 194).
//
// The body starts at 8 (version, member count) with one i32 a member in registration
// order: 28 members at 513 and 500, 20 at 165. Then the string count, the stage key
// "Meadow." (u32 8 and 8 bytes) and the name "xyz" (u32 4 and 4 bytes), 24 bytes; the
// 16-byte time; from 501 the 25 carry masks (u32 count and 100 bytes); one carry-over
// entry (u32 count, then its body: u32 5, five i32, u32 0 strings, then the hero's
// definition, of its own length).
// From the end back: 256 variables and their count (1028 bytes), 1000 switches and their
// count (4004), the two challenge stages (u32 count, two bodies of u32 2, two i32 and
// u32 0: 36 bytes), the stage best "Hill." (u32 count, u32 1, i32, u32 1, u32 6 and 6
// bytes: 26 bytes).
TEST_F(RecordLayoutTest, PlayRecord) {
  using R = cPlayRecord;
  g_WorldMap.m_nWidth = g_WorldMap.m_nHeight = 0x02000000;  // the hero's cell stays where it is
  g_System.m_nChallengeStages = 2;
  const std::uint32_t versions[] = {513, 500, 165};
  const long X = kAbsent;
  // Members get H + 1000 + their place in the registration order of the current version,
  // the lists' entries H + 1000 k + a number of their own; H puts 0x01 in both high
  // bytes, so no byte of a value is zero. The open challenge stages (at most the
  // project's 2) and the ranking view (0 to 4) stay in their ranges. The time's fields
  // are a time's with 0x100 added, which the load keeps as it does any value.
  const std::uint64_t H = 0x01010000;
  const layouttable::Table<R, 3> table = {
      {
          {"version 513", {0, X, X}, 4, 513},
          {"version 500", {X, 0, X}, 4, 500},
          {"version 165", {X, X, 0}, 4, 165},
          {"member count", {4, 4, X}, 4, 28},
          {"member count at 165", {X, X, 4}, 4, 20},
          {"m_bCarryOver", {8, 8, 8}, 4, H + 1001, AT(m_bCarryOver)},
          {"m_nMapX", {12, 12, 12}, 4, H + 1002, AT(m_nMapX)},
          {"m_nMapY", {16, 16, 16}, 4, H + 1003, AT(m_nMapY)},
          {"m_pMapEntry", {20, 20, 20}, 4, H + 1004, AT(m_nMapEntrySlot)},
          {"m_nRound", {24, 24, 24}, 4, H + 1005, AT(m_nRound)},
          {"m_nStage", {28, 28, 28}, 4, H + 1006, AT(m_nStage)},
          {"m_nPart", {32, 32, 32}, 4, H + 1007, AT(m_nPart)},
          {"m_nStartLives", {36, 36, 36}, 4, H + 1008, AT(m_nStartLives)},
          {"m_nLives", {40, 40, 40}, 4, H + 1009, AT(m_nLives)},
          {"m_nStageScore", {44, 44, 44}, 4, H + 1010, AT(m_nStageScore)},
          {"m_nTotalScore", {48, 48, 48}, 4, H + 1011, AT(m_nTotalScore)},
          {"m_nBestTotal", {52, 52, 52}, 4, H + 1012, AT(m_nBestTotal)},
          {"m_nTotalTimeLeft", {56, 56, 56}, 4, H + 1013, AT(m_nTotalTimeLeft)},
          {"m_nTotalClearTime", {60, 60, 60}, 4, H + 1014, AT(m_nTotalClearTime)},
          {"m_nTotalHpLeft", {64, 64, X}, 4, H + 1015, AT(m_nTotalHpLeft)},
          {"m_nTotalSpLeft", {68, 68, X}, 4, H + 1016, AT(m_nTotalSpLeft)},
          {"m_bNumbered", {72, 72, 64}, 4, H + 1017, AT(m_bNumbered)},
          {"m_nStageBgm", {76, 76, 68}, 4, H + 1018, AT(m_nStageBgm)},
          {"m_bStageBgmLoop", {80, 80, X}, 4, H + 1019, AT(m_bStageBgmLoop)},
          {"m_nMapFacing", {84, 84, X}, 4, H + 1020, AT(m_nMapFacing)},
          {"m_bBackOnMap", {88, 88, X}, 4, H + 1021, AT(m_bBackOnMap)},
          {"m_nPrevMapX", {92, 92, X}, 4, H + 1022, AT(m_nPrevMapX)},
          {"m_nPrevMapY", {96, 96, X}, 4, H + 1023, AT(m_nPrevMapY)},
          {"m_nOpenStages", {100, 100, 72}, 4, 2, AT(m_nOpenStages), kInRange},
          {"m_nSlot", {104, 104, 76}, 4, H + 1025, AT(m_nSlot)},
          {"m_bAutoSave", {108, 108, X}, 4, H + 1026, AT(m_bAutoSave)},
          {"m_bShowRanking", {112, 112, 80}, 4, H + 1027, AT(m_bShowRanking)},
          {"m_nRankView", {116, 116, 84}, 4, 3, AT(m_nRankView), kInRange},
          {"string count", {120, 120, 88}, 4, 2},
          {"time: year", {144, 144, 112}, 2, 2031, AT(m_Time.wYear)},
          {"time: month", {146, 146, 114}, 2, 0x100 + 12, AT(m_Time.wMonth)},
          {"time: day of the week", {148, 148, 116}, 2, 0x100 + 5, AT(m_Time.wDayOfWeek)},
          {"time: day", {150, 150, 118}, 2, 0x100 + 27, AT(m_Time.wDay)},
          {"time: hour", {152, 152, 120}, 2, 0x100 + 23, AT(m_Time.wHour)},
          {"time: minute", {154, 154, 122}, 2, 0x100 + 58, AT(m_Time.wMinute)},
          {"time: second", {156, 156, 124}, 2, 0x100 + 41, AT(m_Time.wSecond)},
          {"time: milliseconds", {158, 158, 126}, 2, 999, AT(m_Time.wMilliseconds)},
          {"carry mask count", {160, X, X}, 4, 25},
          {"carry mask 0", {164, X, X}, 4, H + 2000, AT(m_CarryMask[0])},
          {"carry mask 24", {164 + 24 * 4, X, X}, 4, H + 2024, AT(m_CarryMask[24])},
          {"carry-over count", {264, 160, 128}, 4, 1},
          {"carry-over member count", {268, 164, 132}, 4, 5},
          {"carry-over HP", {272, 168, 136}, 4, H + 3011, AT(m_CarryOver[0].m_nHP)},
          {"carry-over SP", {276, 172, 140}, 4, H + 3012, AT(m_CarryOver[0].m_nSP)},
          {"carry-over time left", {280, 176, 144}, 4, H + 3022, AT(m_CarryOver[0].m_nTimeLeft)},
          {"carry-over lives", {284, 180, 148}, 4, H + 3023, AT(m_CarryOver[0].m_nLives)},
          {"carry-over music", {288, 184, 152}, 4, H + 3024, AT(m_CarryOver[0].m_nBgm)},
          {"carry-over string count", {292, 188, 156}, 4, 0},
          {"stage-best count", {-5094, -5094, -5094}, 4, 1},
          {"stage-best member count", {-5090, -5090, -5090}, 4, 1},
          {"stage-best value", {-5086, -5086, -5086}, 4, H + 4001, AT(m_StageBests[0].m_nValue)},
          {"stage-best string count", {-5082, -5082, -5082}, 4, 1},
          {"challenge-stage count", {-5068, -5068, -5068}, 4, 2},
          {"challenge stage 0: member count", {-5064, -5064, -5064}, 4, 2},
          {"challenge stage 0: cleared", {-5060, -5060, -5060}, 4, H + 5001, AT(m_Stages[0].m_bCleared)},
          {"challenge stage 0: best", {-5056, -5056, -5056}, 4, H + 5002, AT(m_Stages[0].m_nBest)},
          {"challenge stage 1: cleared", {-5044, -5044, -5044}, 4, H + 5011, AT(m_Stages[1].m_bCleared)},
          {"challenge stage 1: best", {-5040, -5040, -5040}, 4, H + 5012, AT(m_Stages[1].m_nBest)},
          {"challenge stage 1: string count", {-5036, -5036, -5036}, 4, 0},
          {"switch count", {-5032, -5032, -5032}, 4, 1000},
          {"switch 0", {-5028, -5028, -5028}, 4, H + 6000, AT(m_Switches[0])},
          {"switch 999", {-1032, -1032, -1032}, 4, H + 6999, AT(m_Switches[999])},
          {"variable count", {-1028, -1028, -1028}, 4, 256},
          {"variable C0", {-1024, -1024, -1024}, 4, H + 7000, AT(m_CommonVariables[0])},
          {"variable C255", {-4, -4, -4}, 4, H + 7255, AT(m_CommonVariables[255])},
      },
      {
          {"m_strStageName", {124, 124, 92}, "Meadow.", TEXT_AT(m_strStageName)},
          {"m_strName", {136, 136, 104}, "xyz", TEXT_AT(m_strName)},
          {"stage-best name", {-5078, -5078, -5078}, "Hill.", TEXT_AT(m_StageBests[0].m_strName)},
      },
  };
  layouttable::ExpectTellingValues(table);
  for (std::size_t c = 0; c < 3; ++c) {
    SCOPED_TRACE(versions[c]);
    R r;
    r.m_StageBests.resize(1);
    r.m_Stages.resize(2);
    layouttable::Fill(r, table);
    layouttable::ExpectBytes(SaveAt(r, versions[c]), table, c);
    R back;
    ASSERT_EQ(back.LoadUserFile("record.dat"), 1);
    ASSERT_EQ(back.m_StageBests.Size(), 1);
    ASSERT_EQ(back.m_Stages.Size(), 2);
    layouttable::ExpectFields(back, table, c);
  }
}

// Five tables, each: u32 1, i32 descending, u32 0 strings, u32 20 entries; each entry:
// u32 2, i32 used, i32 value, u32 1 string, the name. With names of three letters an
// entry takes 4 x 4 + 4 + 4 = 24 bytes and a table 16 + 20 x 24 = 496, after the header
// of 16 (version, the set's member and string counts 0, the table count).
// Files of version 180 and older knew three quantities: such a file holds three tables
// laid out the same, and loads as five, the two added ranking the larger value first.
TEST_F(RecordLayoutTest, RankingSet) {
  using R = cRankingSet;
  const std::uint32_t versions[] = {513, 180};
  const long X = kAbsent;
  layouttable::Table<R, 2> table;
  table.fields = {{"version 513", {0, X}, 4, 513}, {"version 180", {X, 0}, 4, 180},
                  {"member count", {4, 4}, 4, 0},  {"string count", {8, 8}, 4, 0},
                  {"table count", {12, X}, 4, 5},  {"table count at 180", {X, 12}, 4, 3}};
  // Values, which the load keeps as they are: descending 0x03030300 + t + 1, used
  // 0x01010000 + 0x100 (t + 1) + e + 1, value 0x02020000 + 0x100 (t + 1) + e + 1, none
  // with a zero byte; the name: the letters of the table and the entry, and "!".
  for (int t = 0; t < 5; ++t) {
    const long base = 16 + 496 * t;
    const bool inOld = t < 3;
    auto col = [&](long off) { return std::array<long, 2>{base + off, inOld ? base + off : X}; };
    const std::string tn = "table " + std::to_string(t);
    table.fields.push_back({tn + " member count", col(0), 4, 1});
    table.fields.push_back(
        {tn + " descending", col(4), 4, 0x03030300u + t + 1, [t](R& r) { return &r.m_Tables[t].m_bDescending; }});
    table.fields.push_back({tn + " string count", col(8), 4, 0});
    table.fields.push_back({tn + " entry count", col(12), 4, 20});
    for (int e = 0; e < 20; ++e) {
      const long entry = 16 + 24 * e;
      const std::string en = tn + " entry " + std::to_string(e);
      table.fields.push_back({en + " member count", col(entry), 4, 2});
      table.fields.push_back({en + " used", col(entry + 4), 4, 0x01010000u + 0x100u * (t + 1) + e + 1,
                              [t, e](R& r) { return &r.m_Tables[t].m_Entries[e].m_bUsed; }});
      table.fields.push_back({en + " value", col(entry + 8), 4, 0x02020000u + 0x100u * (t + 1) + e + 1,
                              [t, e](R& r) { return &r.m_Tables[t].m_Entries[e].m_nValue; }});
      table.fields.push_back({en + " string count", col(entry + 12), 4, 1});
      table.texts.push_back({en + " name", col(entry + 16),
                             std::string{static_cast<char>('A' + t), static_cast<char>('a' + e), '!'},
                             [t, e](R& r) -> std::string* { return &r.m_Tables[t].m_Entries[e].m_strName; }});
    }
  }
  layouttable::ExpectTellingValues(table);
  for (std::size_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(versions[c]);
    R set;
    layouttable::Fill(set, table);
    if (c == 1) set.m_Tables.resize(3);
    const std::string bytes = SaveAt(set, versions[c]);
    EXPECT_EQ(bytes.size(), 16u + (c == 0 ? 5 : 3) * 496);
    layouttable::ExpectBytes(bytes, table, c);

    R back;
    ASSERT_EQ(back.LoadUserFile("record.dat"), 1);
    ASSERT_EQ(back.m_Tables.Size(), 5);
    for (const cRankingTable& t : back.m_Tables) ASSERT_EQ(t.m_Entries.Size(), 20);
    layouttable::ExpectFields(back, table, c);
    if (c == 1) {
      // Added to an old file: new tables of remaining HP and SP, the larger value first.
      for (int t : {3, 4}) {
        EXPECT_EQ(back.m_Tables[t].m_bDescending, 1) << t;
        EXPECT_EQ(back.m_Tables[t].m_Entries[0].m_bUsed, 0) << t;
      }
    }
  }
}

// The key log's body in a replay, from its first byte: u32 1 member, i32 seed, u32 0
// strings; u32 nA and nA u16 direction words; u32 nB and nB u16 button words; u32 and nA
// u32 runs; u32 and nB u32 runs. Two direction words and three button words here.
TEST_F(RecordLayoutTest, KeyLogInAReplay) {
  using R = cKeyLog;
  const layouttable::Table<R, 1> table = {{
      {"member count", {0}, 4, 1},
      {"random seed", {4}, 4, 0x7A5B3C1D, AT(m_nRandomSeed)},
      {"string count", {8}, 4, 0},
      {"direction word count", {12}, 4, 2},
      {"direction word 0", {16}, 2, 0x0102, AT(m_DirValues[0])},
      {"direction word 1", {18}, 2, 0x0304, AT(m_DirValues[1])},
      {"button word count", {20}, 4, 3},
      {"button word 0", {24}, 2, 0x0506, AT(m_ButtonValues[0])},
      {"button word 1", {26}, 2, 0x0708, AT(m_ButtonValues[1])},
      {"button word 2", {28}, 2, 0x090A, AT(m_ButtonValues[2])},
      {"direction run count", {30}, 4, 2},
      {"direction run 0", {34}, 4, 0x11121314, AT(m_DirRuns[0])},
      {"direction run 1", {38}, 4, 0x21222324, AT(m_DirRuns[1])},
      {"button run count", {42}, 4, 3},
      {"button run 0", {46}, 4, 0x31323334, AT(m_ButtonRuns[0])},
      {"button run 1", {50}, 4, 0x41424344, AT(m_ButtonRuns[1])},
      {"button run 2", {54}, 4, 0x51525354, AT(m_ButtonRuns[2])},
  }};
  layouttable::ExpectTellingValues(table);
  R log;
  log.m_DirValues.resize(2);
  log.m_DirRuns.resize(2);
  log.m_ButtonValues.resize(3);
  log.m_ButtonRuns.resize(3);
  layouttable::Fill(log, table);

  // A replay is the version, the stage's part, the key log and the play record, in
  // that order.
  cEdStage stage, start;
  stage.m_nWidth = 20;
  stage.m_nHeight = 15;
  start.m_nWidth = 20;
  start.m_nHeight = 15;
  cPlayRecord record;
  record.m_nTotalScore = 4242;
  ASSERT_EQ(log.SaveReplay("user_data\\rpl4\\r.rpl4_513", stage, start, record), 1);
  const std::string file = plat::fs::readFile("user_data\\rpl4\\r.rpl4_513").value_or("");
  cDataWriter stagePart;
  stage.SaveForReplay(stagePart, start);
  const std::string recordPart = rt::SaveBody(record);
  const std::size_t at = 4 + stagePart.Bytes().size();
  ASSERT_EQ(file.size(), at + 58 + recordPart.size());
  EXPECT_EQ(rt::ReadU32At(file, 0), 513u);
  EXPECT_TRUE(rt::SameBytes(file.substr(4, stagePart.Bytes().size()), stagePart.Bytes()));
  layouttable::ExpectBytes(file.substr(at, 58), table, 0);
  EXPECT_TRUE(rt::SameBytes(file.substr(at + 58), recordPart));

  R back;
  cEdStage stage2, start2;
  cPlayRecord record2;
  ASSERT_EQ(back.LoadReplay("user_data\\rpl4\\r.rpl4_513", stage2, start2, record2), 1);
  layouttable::ExpectFields(back, table, 0);
  EXPECT_EQ(record2.m_nTotalScore, 4242);
}

// Version, u32 4 members, four i32, u32 1 string, the name. Every value lies inside its
// range, so none is brought into it on the load (and none can fill every byte).
TEST_F(RecordLayoutTest, Options) {
  using R = cOption;
  const layouttable::Table<R, 1> table = {
      {
          {"version", {0}, 4, 513},
          {"member count", {4}, 4, 4},
          {"palette", {8}, 4, 17, AT(m_nPalette), kInRange},
          {"music", {12}, 4, 0, AT(m_bMusic), kInRange},
          {"sound volume", {16}, 4, 9, AT(m_nSoundVolume), kInRange},
          {"ranking registration mode", {20}, 4, 2, AT(m_nRankMode), kInRange},
          {"string count", {24}, 4, 1},
      },
      {{"registration name", {28}, "Bob", TEXT_AT(m_strRankName)}},
  };
  layouttable::ExpectTellingValues(table);
  R option;
  layouttable::Fill(option, table);
  const std::string bytes = SaveAt(option, 513);
  EXPECT_EQ(bytes.size(), 36u);
  layouttable::ExpectBytes(bytes, table, 0);
  R back;
  ASSERT_EQ(back.LoadFromFile("record.dat"), 1);
  layouttable::ExpectFields(back, table, 0);
}

#undef AT
#undef TEXT_AT

}  // namespace
