#include "gamedata/Stage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <tuple>
#include <variant>

#include "PaletteFixture.h"
#include "gamedata/RecordList.h"
#include "gamedata/Vocabulary.h"

namespace {

using rt::Bytes;

class StageTest : public rt::PaletteFixture {};

// A stage file of version v as that version wrote it (no end code before 173).
std::string StageFile(cEdStage& stage, std::uint32_t v = CURRENT_DATA_VERSION) {
  rt::ScopedDataVersion version(v);
  cDataWriter out;
  out.WriteU32(v);
  stage.Save(out);
  std::string bytes = out.Bytes();
  if (v < 173) bytes.resize(bytes.size() - 4);
  return bytes;
}

bool LoadFile(cEdStage& stage, std::string bytes) {
  std::unique_ptr<cDataReader> in = OpenLoadData(std::move(bytes));
  stage.Load(*in);
  return !in->Failed();
}

// The header members in file order, each set to its own number: shows order and width.
TEST_F(StageTest, HeaderLayout) {
  cEdStage s;
  using Member = std::variant<std::int32_t*, double*>;
  std::vector<Member> members = {
      &s.m_nWidth,       &s.m_nReserved2,    &s.m_nReserved3,   &s.m_nHeight,       &s.m_bLimitLeft,
      &s.m_bLimitRight,  &s.m_bLimitTop,     &s.m_bLimitBottom, &s.m_nScrollLeft,   &s.m_nScrollRight,
      &s.m_nScrollTop,   &s.m_nScrollBottom, &s.m_nFrameRate,   &s.m_bTimeLimit,    &s.m_nTimeLimit,
      &s.m_nTimeWarning, &s.m_nScrollModeX,  &s.m_nScrollModeY, &s.m_nAutoScrollX,  &s.m_nAutoScrollY,
      &s.m_dGravity,     &s.m_nHitLevel,     &s.m_nHitPasses,   &s.m_nBgm,          &s.m_nBgmOption,
      &s.m_bKeepBgm,     &s.m_bDrawByLayer,  &s.m_bCarryStatus, &s.m_bPassOnStatus, &s.m_bStatusBar,
      &s.m_bAutoEnd,     &s.m_bShowStart1,   &s.m_bShowStart2,  &s.m_bShowClear,    &s.m_bShowGameOver};
  auto add = [&](std::int32_t* p, int n) {
    for (int i = 0; i < n; ++i) members.push_back(p + i);
  };
  add(s.m_PlayerBoxA, 4);
  add(s.m_PlayerBoxB, 4);
  add(s.m_PlayerBoxC, 2);
  add(s.m_PlayerBoxD, 2);
  add(s.m_PlayerBoxAAnchor, 2);
  add(s.m_PlayerBoxBAnchor, 2);
  add(s.m_PlayerBoxShow, 4);
  add(s.m_PlayerBoxColor, 4);
  add(s.m_CharaBoxA, 4);
  add(s.m_CharaBoxB, 4);
  add(s.m_CharaBoxC, 2);
  add(s.m_CharaBoxAAnchor, 2);
  add(s.m_CharaBoxBAnchor, 2);
  add(s.m_ItemBox, 2);
  add(s.m_PlayerShotSize, 2);
  add(s.m_PlayerShotAttack, 2);
  add(s.m_CharaShotSize, 2);
  add(s.m_CharaShotAttack, 2);
  for (Member m : std::initializer_list<Member>{&s.m_nReserved84, &s.m_nExtentX, &s.m_nExtentY, &s.m_nSubSteps,
                                                &s.m_dSubSteps, &s.m_dSubSteps2, &s.m_dSpeedCap, &s.m_dStepGravity,
                                                &s.m_dStepSpeedCap, &s.m_nSubSteps8, &s.m_bOnScreenHits}) {
    members.push_back(m);
  }
  add(s.m_HitTimes, 4);
  ASSERT_EQ(members.size(), 98u);
  Bytes expect;
  expect.u32(98);
  for (std::size_t i = 0; i < members.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    if (auto* p = std::get_if<std::int32_t*>(&members[i])) {
      **p = n;
      expect.i32(n);
    } else {
      *std::get<double*>(members[i]) = n;
      expect.f64(n);
    }
  }
  s.m_strHeader = "h";
  expect.u32(1).text("h");
  cDataWriter out;
  s.cRecord::Save(out);
  EXPECT_TRUE(rt::SameBytes(out.Bytes(), expect.s));
  EXPECT_EQ(expect.s.size(), 4u + 416 + 4 + 6);

  const std::pair<std::uint32_t, std::uint32_t> counts[] = {{154, 71}, {155, 79}, {165, 79}, {166, 80}, {183, 81},
                                                            {184, 82}, {199, 83}, {200, 97}, {224, 97}, {225, 98}};
  for (auto [version, n] : counts) EXPECT_EQ(rt::ReadU32At(rt::SaveBody(s, version), 0), n) << version;
}

TEST_F(StageTest, NewStage) {
  cEdStage s;
  Bytes b;
  b.u32(98);
  // A stage of size 0 bounds its scroll range below the first cell (only upper bounds).
  for (int v : {0, 0, 0, 0, 0, 0, 0, 0, -20, -1, -15, -1, 60, 0, 200, 20, 0, 0, 0, 0}) b.i32(v);
  b.f64(0.4);
  for (int v : {10, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1,  1,  1,  16, 24, 16, 16, 16, 24, 16, 16, 12, 8, 16, 16, 1,
                0,  1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 24, 16, 16, 12, 24, 12, 16, 30, 30, 1,  0,  1, 0,  28, 28}) {
    b.i32(v);
  }
  for (int i = 0; i < 8; ++i) b.i32(16);
  b.i32(1).i32(0).i32(0);
  // Derived from hit-test level 10 when saved.
  b.i32(10).f64(10).f64(100).f64(60).f64(0.4 / 100).f64(6).i32(80);
  b.i32(1).i32(30).i32(0).i32(30).i32(0).u32(1).text("");
  b.u32(5).i32(1).i32(1).i32(1).i32(1).i32(1);
  const std::string file = StageFile(s);
  EXPECT_TRUE(rt::SameBytes(file.substr(4, b.s.size()), b.s));
  EXPECT_EQ(rt::ReadU32At(file, file.size() - 4), STAGE_END_CODE);
  // Range records 4 and 5, palette padded to two of each, one filled background layer.
  EXPECT_EQ(s.m_Params[4].m_nMarginBottom, 10);
  EXPECT_EQ(s.m_Params[3].m_bLimitBottom, 1);
  EXPECT_EQ(s.m_Palette.m_Charas.size(), 2u);
  ASSERT_EQ(s.m_Backgrounds.size(), 1u);
  EXPECT_EQ(s.m_Backgrounds[0].m_bFill, 1);
  EXPECT_EQ(s.m_Backgrounds[0].m_nFillColor, 16);
}

// A stage with every kind of placed object and layer.
cEdStage FullStage() {
  cEdStage s;
  s.m_nWidth = 40;
  s.m_nHeight = 15;
  s.m_nScrollRight = 39;
  s.m_nBgm = 3;
  s.m_strHeader = "ヘッダー";
  s.m_RankFlags = {1, 0, 1, 0, 1};
  s.m_Params[1].Set(1, 0, 1, 0, 2, 3, 4, 5);
  s.m_Palette.m_Blocks.resize(3);
  s.m_Palette.m_Blocks[2].m_nImage = 6;
  s.m_Palette.m_Charas.resize(2);
  s.m_Palette.m_Charas[1].m_Flows.emplace_back().m_Commands.resize(1);
  s.m_Palette.m_Items.resize(2);
  for (int x = 0; x < 3; ++x) {
    cEdBlock& b = s.m_Blocks.emplace_back();
    b.m_nImage = 1;
    b.m_nX = static_cast<std::int16_t>(x);
    b.m_nY = 13;
  }
  s.m_Blocks[1].m_Conditions.resize(1);
  cEdChara& hero = s.m_Charas.emplace_back();
  hero.m_nOperator = 0;
  hero.m_nImage = 1;
  cEdChara& enemy = s.m_Charas.emplace_back();
  enemy.m_nImage = 2;
  enemy.m_nCarriedItem = 1;
  enemy.m_Flows.emplace_back().m_KeyConditions.resize(1);
  s.m_Items.resize(2);
  s.m_Items[1].m_Commands.emplace_back().m_nSet = 1;
  s.m_Backgrounds.resize(2);
  s.m_Backgrounds[1].m_strBitmap = "bmp\\back\\Sky.bmp";
  s.m_Backgrounds[1].m_dScrollX = 0.5;
  s.m_Backgrounds[1].m_bAutoY = 1;
  s.m_Entries.resize(2);
  s.m_Entries[1].m_strText = "テキスト";
  return s;
}

TEST_F(StageTest, WholeStageRoundTrip) {
  cEdStage s = FullStage();
  ASSERT_TRUE(s.SaveToFile("s.stg4_001"));
  const std::string file = plat::fs::readFile("s.stg4_001").value();
  EXPECT_EQ(rt::ReadU32At(file, 0), 513u);
  EXPECT_EQ(rt::ReadU32At(file, file.size() - 4), STAGE_END_CODE);

  cEdStage back;
  ASSERT_TRUE(back.LoadFromFile("s.stg4_001"));
  EXPECT_TRUE(rt::SameBytes(StageFile(back), file));
  EXPECT_EQ(back.m_strHeader, "ヘッダー");
  EXPECT_EQ(back.m_nBgm, 3);
  EXPECT_EQ(back.m_RankFlags, (cVector<std::int32_t>{1, 0, 1, 0, 1}));
  EXPECT_EQ(back.m_Params[1].m_nMarginBottom, 5);
  EXPECT_EQ(back.m_Palette.m_Blocks[2].m_nImage, 6);
  ASSERT_EQ(back.m_Blocks.size(), 3u);
  EXPECT_EQ(back.m_Blocks[2].m_nX, 2);
  EXPECT_EQ(back.m_Blocks[1].m_Conditions.size(), 1u);
  ASSERT_EQ(back.m_Charas.size(), 2u);
  EXPECT_EQ(back.m_Charas[1].m_nCarriedItem, 1);
  EXPECT_EQ(back.m_Charas[1].m_Flows.size(), 1u);
  EXPECT_EQ(back.m_Items[1].m_Commands.size(), 1u);
  EXPECT_EQ(back.m_Backgrounds[1].m_strBitmap, "bmp\\back\\Sky.bmp");
  EXPECT_EQ(back.m_Backgrounds[1].m_dScrollX, 0.5);
  EXPECT_EQ(back.m_Entries[1].m_strText, "テキスト");
  EXPECT_EQ(back.FindHero(), 0);
}

TEST_F(StageTest, PlacedObjectsCarryAnIgnoredWordEach) {
  cEdStage s;
  s.m_Blocks.resize(1);
  std::string file = StageFile(s);
  // The placed blocks follow the header, ranking flags, ranges and palette.
  cDataWriter head;
  head.WriteU32(513);
  s.cRecord::Save(head);
  SaveValueList(head, s.m_RankFlags);
  for (cEdStageParam& p : s.m_Params) p.Save(head);
  s.m_Palette.SaveLists(head);
  const std::size_t nBlocks = head.Bytes().size();
  ASSERT_EQ(rt::ReadU32At(file, nBlocks), 1u);
  EXPECT_EQ(rt::ReadU32At(file, nBlocks + 4), 0u);
  rt::WriteU32At(file, nBlocks + 4, 0xDEADBEEF);
  cEdStage back;
  EXPECT_TRUE(LoadFile(back, file));
  EXPECT_EQ(back.m_Blocks.size(), 1u);
}

TEST_F(StageTest, Upgrades) {
  cEdStage stored;
  std::copy_n(std::begin({20, 21, 22, 23}), 4, stored.m_PlayerBoxB);
  std::copy_n(std::begin({30, 31, 32, 33}), 4, stored.m_CharaBoxB);
  stored.m_PlayerBoxBAnchor[0] = stored.m_CharaBoxBAnchor[1] = 1;
  stored.m_nBgmOption = 3;
  stored.m_RankFlags.assign(6, 1);
  stored.m_bStatusBar = 0;
  stored.m_bAutoEnd = 1;
  stored.m_bKeepBgm = 1;
  std::copy_n(std::begin({40, 41, 42, 43}), 4, stored.m_PlayerBoxA);
  stored.m_PlayerBoxAAnchor[0] = 0;
  stored.m_PlayerBoxShow[0] = 2;
  stored.m_PlayerBoxColor[0] = 3;
  std::copy_n(std::begin({50, 51, 52, 53}), 4, stored.m_CharaBoxA);
  stored.m_CharaBoxAAnchor[1] = 0;
  stored.m_bShowStart2 = 1;

  struct Case {
    std::uint32_t version;
    int boxB2, anchorB0, bgmOption, rankCount, rank3, statusBar, noResult, keepBgm, boxA1, anchorA0, show0, color0,
        charaA1, charaAnchorA1, start2;
  };
  const Case cases[] = {
      {154, 20, 0, 1, 5, 0, 1, 0, 0, 24, 1, 0, 5, 30, 1, 0}, {165, 22, 1, 1, 5, 0, 1, 0, 0, 24, 1, 0, 5, 30, 1, 0},
      {166, 22, 1, 3, 5, 0, 1, 0, 0, 24, 1, 0, 5, 30, 1, 0}, {180, 22, 1, 3, 5, 0, 1, 0, 0, 24, 1, 0, 5, 30, 1, 0},
      {181, 22, 1, 3, 6, 1, 1, 0, 0, 24, 1, 0, 5, 30, 1, 0}, {182, 22, 1, 3, 6, 1, 1, 0, 0, 24, 1, 0, 5, 30, 1, 0},
      {183, 22, 1, 3, 6, 1, 0, 0, 0, 24, 1, 0, 5, 30, 1, 0}, {198, 22, 1, 3, 6, 1, 0, 1, 0, 24, 1, 0, 5, 30, 1, 0},
      {199, 22, 1, 3, 6, 1, 0, 1, 1, 24, 1, 0, 5, 30, 1, 0}, {224, 22, 1, 3, 6, 1, 0, 1, 1, 41, 0, 2, 3, 51, 0, 0},
      {225, 22, 1, 3, 6, 1, 0, 1, 1, 41, 0, 2, 3, 51, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // The record held other values before: what the old file lacks is set anyway.
    cEdStage loaded;
    loaded.m_PlayerBoxB[2] = loaded.m_nBgmOption = loaded.m_bStatusBar = loaded.m_bAutoEnd = 77;
    loaded.m_bKeepBgm = loaded.m_PlayerBoxA[1] = loaded.m_PlayerBoxColor[0] = loaded.m_bShowStart2 = 77;
    ASSERT_TRUE(LoadFile(loaded, StageFile(stored, c.version)));
    const Case got = {c.version,
                      loaded.m_PlayerBoxB[2],
                      loaded.m_PlayerBoxBAnchor[0],
                      loaded.m_nBgmOption,
                      loaded.m_RankFlags.Size(),
                      loaded.m_RankFlags[3],
                      loaded.m_bStatusBar,
                      loaded.m_bAutoEnd,
                      loaded.m_bKeepBgm,
                      loaded.m_PlayerBoxA[1],
                      loaded.m_PlayerBoxAAnchor[0],
                      loaded.m_PlayerBoxShow[0],
                      loaded.m_PlayerBoxColor[0],
                      loaded.m_CharaBoxA[1],
                      loaded.m_CharaBoxAAnchor[1],
                      loaded.m_bShowStart2};
    EXPECT_EQ(std::memcmp(&got, &c, sizeof(Case)), 0)
        << got.boxB2 << " " << got.anchorB0 << " " << got.bgmOption << " " << got.rankCount << " " << got.rank3 << " "
        << got.statusBar << " " << got.noResult << " " << got.keepBgm << " " << got.boxA1 << " " << got.anchorA0 << " "
        << got.show0 << " " << got.color0 << " " << got.charaA1 << " " << got.charaAnchorA1 << " " << got.start2;
    EXPECT_EQ(loaded.m_RankFlags[4], c.version < 181 ? 0 : 1);  // SP is ranked from 181 on, as HP
    if (c.version == 154) {
      EXPECT_EQ(loaded.m_CharaBoxB[3], 31);  // set 2 copies set 1
      EXPECT_EQ(rt::ReadU32At(StageFile(loaded), 4), 98u);
    }
  }
}

// Every header member that a version added (numbered by its place in the header), with
// the value that a file of an earlier version means for it. The record held other values
// before the load: an old file's stage gets these, not what the stage before it left.
TEST_F(StageTest, EachMemberAVersionAddedHasItsOlderValue) {
  using Member = std::int32_t& (*)(cEdStage&);
  struct Row {
    const char* name;
    Member member;
    std::uint32_t since;  // the first version that stores it
    std::int32_t older;   // its value from a file of an earlier version
  };
  // Set 1 of box B, stored by every version, is 61 x 62 for the player and 63 x 64 for
  // the characters: before 155 set 2 is a copy of it.
  const Row rows[] = {
      {"25 music option", [](cEdStage& s) -> std::int32_t& { return s.m_nBgmOption; }, 166, 1},
      {"26 keep the music", [](cEdStage& s) -> std::int32_t& { return s.m_bKeepBgm; }, 199, 0},
      {"30 head-up display", [](cEdStage& s) -> std::int32_t& { return s.m_bStatusBar; }, 183, 1},
      {"31 no result panel", [](cEdStage& s) -> std::int32_t& { return s.m_bAutoEnd; }, 184, 0},
      {"33 second start display", [](cEdStage& s) -> std::int32_t& { return s.m_bShowStart2; }, 225, 0},
      {"36 player box A1 width", [](cEdStage& s) -> std::int32_t& { return s.m_PlayerBoxA[0]; }, 200, 16},
      {"37 player box A1 height", [](cEdStage& s) -> std::int32_t& { return s.m_PlayerBoxA[1]; }, 200, 24},
      {"38 player box A2 width", [](cEdStage& s) -> std::int32_t& { return s.m_PlayerBoxA[2]; }, 200, 16},
      {"39 player box A2 height", [](cEdStage& s) -> std::int32_t& { return s.m_PlayerBoxA[3]; }, 200, 16},
      {"42 player box B2 width", [](cEdStage& s) -> std::int32_t& { return s.m_PlayerBoxB[2]; }, 155, 61},
      {"43 player box B2 height", [](cEdStage& s) -> std::int32_t& { return s.m_PlayerBoxB[3]; }, 155, 62},
      {"48 player box A1 anchor", [](cEdStage& s) -> std::int32_t& { return s.m_PlayerBoxAAnchor[0]; }, 200, 1},
      {"49 player box A2 anchor", [](cEdStage& s) -> std::int32_t& { return s.m_PlayerBoxAAnchor[1]; }, 200, 0},
      {"50 player box B1 anchor", [](cEdStage& s) -> std::int32_t& { return s.m_PlayerBoxBAnchor[0]; }, 155, 0},
      {"51 player box B2 anchor", [](cEdStage& s) -> std::int32_t& { return s.m_PlayerBoxBAnchor[1]; }, 155, 0},
      {"52 player box 1 shown", [](cEdStage& s) -> std::int32_t& { return s.m_PlayerBoxShow[0]; }, 200, 0},
      {"56 player box 1 colour", [](cEdStage& s) -> std::int32_t& { return s.m_PlayerBoxColor[0]; }, 200, 5},
      {"60 character box A1 width", [](cEdStage& s) -> std::int32_t& { return s.m_CharaBoxA[0]; }, 200, 16},
      {"61 character box A1 height", [](cEdStage& s) -> std::int32_t& { return s.m_CharaBoxA[1]; }, 200, 30},
      {"62 character box A2 width", [](cEdStage& s) -> std::int32_t& { return s.m_CharaBoxA[2]; }, 200, 16},
      {"63 character box A2 height", [](cEdStage& s) -> std::int32_t& { return s.m_CharaBoxA[3]; }, 200, 30},
      {"66 character box B2 width", [](cEdStage& s) -> std::int32_t& { return s.m_CharaBoxB[2]; }, 155, 63},
      {"67 character box B2 height", [](cEdStage& s) -> std::int32_t& { return s.m_CharaBoxB[3]; }, 155, 64},
      {"70 character box A1 anchor", [](cEdStage& s) -> std::int32_t& { return s.m_CharaBoxAAnchor[0]; }, 200, 1},
      {"71 character box A2 anchor", [](cEdStage& s) -> std::int32_t& { return s.m_CharaBoxAAnchor[1]; }, 200, 1},
      {"72 character box B1 anchor", [](cEdStage& s) -> std::int32_t& { return s.m_CharaBoxBAnchor[0]; }, 155, 0},
      {"73 character box B2 anchor", [](cEdStage& s) -> std::int32_t& { return s.m_CharaBoxBAnchor[1]; }, 155, 0},
  };
  cEdStage stored;
  stored.m_PlayerBoxB[0] = 61;
  stored.m_PlayerBoxB[1] = 62;
  stored.m_CharaBoxB[0] = 63;
  stored.m_CharaBoxB[1] = 64;
  // Each member stores a value of its own, which no older value equals.
  for (std::size_t i = 0; i < std::size(rows); ++i) rows[i].member(stored) = 100 + static_cast<std::int32_t>(i);
  for (std::uint32_t version : {154u, 155u, 165u, 166u, 182u, 183u, 184u, 198u, 199u, 200u, 224u, 225u}) {
    SCOPED_TRACE(version);
    cEdStage loaded;
    for (const Row& row : rows) row.member(loaded) = -7;
    ASSERT_TRUE(LoadFile(loaded, StageFile(stored, version)));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
      const Row& row = rows[i];
      EXPECT_EQ(row.member(loaded), version >= row.since ? 100 + static_cast<std::int32_t>(i) : row.older) << row.name;
    }
  }

  // Before 181 there are exactly five ranking flags: missing ones 0, HP and SP 0.
  stored.m_RankFlags = {1, 1};
  cEdStage loaded;
  ASSERT_TRUE(LoadFile(loaded, StageFile(stored, 180)));
  EXPECT_EQ(loaded.m_RankFlags, (cVector<std::int32_t>{1, 1, 0, 0, 0}));
}

// A stage loaded over another keeps nothing of the other's lists: each list is the
// file's, its elements made new before the file's values go in. So a background layer
// of a version-60 or 61 file is visible and not moved (what those versions lack), and
// a palette block that takes its layer from a later block takes a new block's.
TEST_F(StageTest, AStageLoadedOverAnotherKeepsNothingOfItsLists) {
  cVector<cEdBlock>& blocks = g_Stage.m_Palette.m_Blocks;
  blocks.resize(3);
  for (int i = 1; i < 3; ++i) blocks[i].m_nLayer = 1;
  blocks[1].m_nBasePalette = REF_STAGE;
  blocks[1].m_nBaseIndex = 2;
  blocks[1].m_Inherit[BLOCK_INHERIT_LAYER] = 1;
  g_Stage.m_Backgrounds.resize(3);
  for (int i = 0; i < 3; ++i) {
    cEdBackground& layer = g_Stage.m_Backgrounds[i];
    layer.m_bFill = i % 2;
    layer.m_nFillColor = 20 + i;
    layer.m_nPass = i;
    layer.m_dScrollX = 0.5;
    layer.m_dScrollY = 0.25;
    layer.m_bAutoX = 1;
    layer.m_strBitmap = "b" + std::to_string(i) + ".bmp";
  }
  g_Stage.m_Entries.resize(1);
  const std::string files[] = {StageFile(g_Stage, 60), StageFile(g_Stage, 61)};

  for (std::uint32_t version : {60u, 61u}) {
    SCOPED_TRACE(version);
    // The stage loaded before: longer lists, each element unlike a new one.
    g_Stage = cEdStage();
    g_Stage.m_Palette.m_Blocks.resize(5);
    for (cEdBlock& block : g_Stage.m_Palette.m_Blocks) block.m_nLayer = 1;
    g_Stage.m_Backgrounds.resize(5);
    for (cEdBackground& layer : g_Stage.m_Backgrounds) {
      layer.m_bVisible = 0;
      layer.m_dScrollX = layer.m_dScrollY = 0.75;
      layer.m_bAutoY = 1;
      layer.m_dOffsetX = layer.m_dOffsetY = 9;
    }
    g_Stage.m_Entries.resize(4);
    g_Stage.m_Blocks.resize(5);
    ASSERT_TRUE(LoadFile(g_Stage, files[version - 60]));

    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[1].m_nLayer, 0);  // block 2 was a new block when block 1 loaded
    EXPECT_EQ(blocks[2].m_nLayer, 1);
    EXPECT_EQ(g_Stage.m_Entries.size(), 1u);
    EXPECT_TRUE(g_Stage.m_Blocks.empty());
    ASSERT_EQ(g_Stage.m_Backgrounds.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const cEdBackground& layer = g_Stage.m_Backgrounds[i];
      EXPECT_EQ(layer.m_bVisible, 1);
      EXPECT_EQ(layer.m_bFill, i % 2);
      EXPECT_EQ(layer.m_nFillColor, 20 + i);
      EXPECT_EQ(layer.m_nPass, i);
      // Version 61 stores the scroll rates and the auto-scroll flags, 60 does not.
      EXPECT_EQ(layer.m_dScrollX, version == 61 ? 0.5 : 0.1);
      EXPECT_EQ(layer.m_dScrollY, version == 61 ? 0.25 : 0.1);
      EXPECT_EQ(layer.m_bAutoX, version == 61 ? 1 : 0);
      EXPECT_EQ(layer.m_bAutoY, 0);
      EXPECT_EQ(layer.m_dOffsetX, 0);
      EXPECT_EQ(layer.m_dOffsetY, 0);
      EXPECT_EQ(layer.m_strBitmap, "b" + std::to_string(i) + ".bmp");
    }
  }
}

// In a stage before version 219 the images of the shot sheet move up one (219 put an
// image at its head). A definition that takes its picture from a palette definition takes
// the moved image and moves it no further: image 10 of the shot sheet is 11 for the
// palette's definition, for one that inherits its picture and for a placed one that does,
// with the sheet and the second number of the base.
TEST_F(StageTest, PicturesOfOldStagesMoveOnceWhenInherited) {
  // Sheet, image and second number.
  using Picture = std::tuple<int, int, int>;
  auto picture = [](const auto& def) { return Picture{def.m_nImageSheet, def.m_nImage, def.m_nImageSub}; };
  auto make = [](auto& def, int flag, bool inherits) {
    if (inherits) {
      def.m_nBasePalette = REF_STAGE;
      def.m_nBaseIndex = 1;
      def.m_Inherit[flag] = 1;
      def.m_nImageSheet = 0;
      def.m_nImage = 50;
    } else {
      def.m_nImageSheet = 3;
      def.m_nImage = 10;
      def.m_nImageSub = 4;
    }
  };
  cEdPalette& palette = g_Stage.m_Palette;
  palette.m_Blocks.resize(3);
  palette.m_Charas.resize(3);
  palette.m_Items.resize(3);
  make(palette.m_Blocks[1], BLOCK_INHERIT_IMAGE, false);
  make(palette.m_Blocks[2], BLOCK_INHERIT_IMAGE, true);
  make(g_Stage.m_Blocks.emplace_back(), BLOCK_INHERIT_IMAGE, true);
  make(palette.m_Charas[1], CHARA_INHERIT_IMAGE, false);
  make(palette.m_Charas[2], CHARA_INHERIT_IMAGE, true);
  make(g_Stage.m_Charas.emplace_back(), CHARA_INHERIT_IMAGE, true);
  make(palette.m_Items[1], ITEM_INHERIT_IMAGE, false);
  make(palette.m_Items[2], ITEM_INHERIT_IMAGE, true);
  make(g_Stage.m_Items.emplace_back(), ITEM_INHERIT_IMAGE, true);
  const std::string file = StageFile(g_Stage, 218);
  g_Stage = cEdStage();
  ASSERT_TRUE(LoadFile(g_Stage, file));

  const Picture moved{3, 11, 4};
  EXPECT_EQ(picture(palette.m_Blocks[1]), moved);
  EXPECT_EQ(picture(palette.m_Blocks[2]), moved);
  EXPECT_EQ(picture(g_Stage.m_Blocks[0]), moved);
  EXPECT_EQ(picture(palette.m_Charas[1]), moved);
  EXPECT_EQ(picture(palette.m_Charas[2]), moved);
  EXPECT_EQ(picture(g_Stage.m_Charas[0]), moved);
  EXPECT_EQ(picture(palette.m_Items[1]), moved);
  EXPECT_EQ(picture(palette.m_Items[2]), moved);
  EXPECT_EQ(picture(g_Stage.m_Items[0]), moved);
}

TEST_F(StageTest, RangeRecordsAndLayersOfOldVersions) {
  cEdStage stored;
  stored.m_Params[3].Set(1, 0, 0, 0, 7, 7, 7, 7);
  stored.m_Backgrounds[0].m_bVisible = 0;
  stored.m_Backgrounds[0].m_dScrollX = 0.75;
  stored.m_Backgrounds[0].m_dOffsetX = 9;
  stored.m_Backgrounds[0].m_nFillColor = 40;
  struct Case {
    std::uint32_t version;
    std::int32_t limitRight;  // of record 4
    std::int32_t visible;
    double scrollX, offsetX;
  };
  const Case cases[] = {{60, 1, 1, 0.1, 0}, {61, 1, 1, 0.75, 0}, {124, 1, 0, 0.75, 9}, {125, 0, 0, 0.75, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    cEdStage loaded;
    loaded.m_Params[3].m_bLimitRight = 5;  // a stage loaded before leaves nothing behind
    ASSERT_TRUE(LoadFile(loaded, StageFile(stored, c.version)));
    EXPECT_EQ(loaded.m_Params[3].m_bLimitRight, c.limitRight);
    EXPECT_EQ(loaded.m_Params[3].m_nMarginTop, 7);
    EXPECT_EQ(loaded.m_Backgrounds[0].m_bVisible, c.visible);
    EXPECT_EQ(loaded.m_Backgrounds[0].m_nFillColor, 40);
    EXPECT_EQ(loaded.m_Backgrounds[0].m_dScrollX, c.scrollX);
    EXPECT_EQ(loaded.m_Backgrounds[0].m_dOffsetX, c.offsetX);
  }
  cEdBackground layer;
  EXPECT_EQ(rt::ReadU32At(rt::SaveBody(layer, 60), 0), 5u);
  EXPECT_EQ(rt::ReadU32At(rt::SaveBody(layer, 61), 0), 9u);
  EXPECT_EQ(rt::ReadU32At(rt::SaveBody(layer, 62), 0), 10u);
}

TEST_F(StageTest, EndCodeFromVersion173) {
  cEdStage s = FullStage();
  for (std::uint32_t v : {172u, 173u}) {
    const std::string file = StageFile(s, v);
    cEdStage back;
    EXPECT_TRUE(LoadFile(back, file)) << v;
    EXPECT_EQ(back.m_Charas.size(), 2u);
    EXPECT_FALSE(LoadFile(back, file.substr(0, file.size() - 1))) << v;
  }
}

TEST_F(StageTest, HitLevels) {
  struct Case {
    std::int32_t level;
    std::int32_t steps;
    double cap, stepCap;
  };
  // Levels outside 0 to 100 sub-steps are guarded; level 0 (or below) runs no sub-step and
  // keeps the per-step scales of one, so nothing divides by zero.
  const Case cases[] = {{1, 1, 6, 6},    {10, 10, 60, 6},       {11, 1, 60, 60},
                        {15, 5, 60, 12}, {19, 9, 60, 60 / 9.0}, {20, 20, 120, 6},
                        {0, 0, 6, 6},    {-4, 0, 6, 6},         {1 << 30, 100, 600, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    cEdStage s;
    s.m_dGravity = 0.5;
    s.SetHitLevel(c.level);
    const double d = c.steps > 0 ? c.steps : 1;
    EXPECT_EQ(s.m_nHitLevel, c.level);
    EXPECT_EQ(s.m_nSubSteps, c.steps);
    EXPECT_EQ(s.m_dSubSteps, d);
    EXPECT_EQ(s.m_dSubSteps2, d * d);
    EXPECT_EQ(s.m_nTurnSteps, 6 * c.steps);
    EXPECT_EQ(s.m_nSubSteps8, 8 * c.steps);
    EXPECT_EQ(s.m_dSpeedCap, c.cap);
    EXPECT_DOUBLE_EQ(s.m_dStepSpeedCap, c.stepCap);
    EXPECT_DOUBLE_EQ(s.m_dStepGravity, 0.5 / (d * d));
  }
}

TEST_F(StageTest, Normalize) {
  cEdStage s;
  s.m_nWidth = 25;
  s.m_nScrollLeft = 9;
  s.m_nScrollRight = 30;
  s.m_nHeight = 15;
  s.m_nScrollTop = 3;
  s.m_nScrollBottom = 20;  // past the height, inside the width: rows are bounded by the height
  s.m_nBgm = 4;            // as many music entries as the database has
  s.m_Items.resize(2);
  for (std::int32_t carried : {-1, 1, 2, -7}) s.m_Charas.emplace_back().m_nCarriedItem = carried;
  s.Normalize();
  EXPECT_EQ(s.m_nScrollLeft, 5);
  EXPECT_EQ(s.m_nScrollRight, 24);
  EXPECT_EQ(s.m_nScrollTop, 0);
  EXPECT_EQ(s.m_nScrollBottom, 14);
  EXPECT_EQ(s.m_nBgm, 0);
  EXPECT_EQ(s.m_Charas[0].m_nCarriedItem, -1);
  EXPECT_EQ(s.m_Charas[1].m_nCarriedItem, 1);
  EXPECT_EQ(s.m_Charas[2].m_nCarriedItem, -1);
  EXPECT_EQ(s.m_Charas[3].m_nCarriedItem, -1);
  s.m_nBgm = -1;  // compared unsigned: past every database
  s.Normalize();
  EXPECT_EQ(s.m_nBgm, 0);
  s.m_nBgm = 3;
  s.m_nWidth = INT32_MIN;
  s.Normalize();
  EXPECT_EQ(s.m_nBgm, 3);
  EXPECT_EQ(s.m_nScrollLeft, INT32_MIN);
}

TEST_F(StageTest, PaletteOfTheStage) {
  // Loaded into the stage being played: block 1 takes its layer from block 3, which is
  // loaded after it and still holds the defaults; block 2 takes it from block 1, loaded
  // before it and complete.
  cVector<cEdBlock>& blocks = g_Stage.m_Palette.m_Blocks;
  blocks.resize(4);
  blocks[0].m_nImage = 9;  // element 0 is the empty block whatever is stored
  for (int i = 1; i < 4; ++i) blocks[i].m_nLayer = 1;
  for (auto [at, base] : {std::pair{1, 3}, std::pair{2, 1}}) {
    blocks[at].m_nBasePalette = REF_STAGE;
    blocks[at].m_nBaseIndex = static_cast<std::int16_t>(base);
    blocks[at].m_Inherit[3] = 1;
  }
  const std::string file = StageFile(g_Stage);
  g_Stage = cEdStage();
  ASSERT_TRUE(LoadFile(g_Stage, file));
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[0].m_nImage, 0);
  EXPECT_EQ(blocks[1].m_nLayer, 0);
  EXPECT_EQ(blocks[2].m_nLayer, 0);
  EXPECT_EQ(blocks[3].m_nLayer, 1);

  cEdStage small;
  small.m_Palette.m_Blocks.resize(1);
  cEdStage back;
  ASSERT_TRUE(LoadFile(back, StageFile(small)));
  EXPECT_EQ(back.m_Palette.m_Blocks.size(), 2u);
}

// A stage record other than g_Stage (a replay's stage is read into a copy) takes its
// bases from its own palette and checks its references against it, when it is saved and
// when it is loaded. g_Stage holds another stage: six characters of 99 HP, one item.
TEST_F(StageTest, AStageBesideTheOnePlayedResolvesAgainstItsOwnPalette) {
  g_Stage.m_Palette.m_Charas.resize(6);
  for (cEdChara& c : g_Stage.m_Palette.m_Charas) c.m_nMaxHP = 99;
  g_Stage.m_Palette.m_Items.resize(1);

  cEdStage own;
  cVector<cEdChara>& charas = own.m_Palette.m_Charas;
  charas.resize(5);
  charas[1].m_nMaxHP = 40;
  charas[4].m_nMaxHP = 70;
  // Character 2 takes its HP from 1, loaded before it: 40. Character 3 takes it from 4,
  // loaded after it and still a new definition then: 10.
  for (auto [at, base] : {std::pair{2, 1}, std::pair{3, 4}}) {
    charas[at].m_nBasePalette = REF_STAGE;
    charas[at].m_nBaseIndex = static_cast<std::int16_t>(base);
    charas[at].m_Inherit[CHARA_INHERIT_MAX_HP] = 1;
  }
  own.m_Palette.m_Items.resize(4);
  own.m_Palette.m_Items[2].m_nScale = 3;
  cEdItem& placed = own.m_Items.emplace_back();  // scale 1 of its own, 3 from stage item 2
  placed.m_nBasePalette = REF_STAGE;
  placed.m_nBaseIndex = 2;
  placed.m_Inherit[ITEM_INHERIT_SCALE] = 1;
  cEdBlock& block = own.m_Blocks.emplace_back();  // holds stage item 3
  block.m_nItemPalette = REF_STAGE;
  block.m_nItemIndex = 3;
  // A placed character gets stage item 3 and summons stage character 4.
  cVector<cEdCommand>& commands = own.m_Charas.emplace_back().m_Flows.emplace_back().m_Commands;
  cEdCommand& get = commands.emplace_back();
  get.m_nType = CMD_GET_ITEM;
  get.m_Params = {PALETTE_STAGE, 3};
  cEdCommand& summon = commands.emplace_back();
  summon.m_nType = CMD_SUMMON_CHARA;
  summon.NewShot();
  summon.m_pShot->m_nSummonPalette = PALETTE_STAGE;
  summon.m_pShot->m_nSummon = 4;

  const auto check = [](const cEdStage& s) {
    EXPECT_EQ(s.m_Items[0].m_nBasePalette, REF_STAGE);
    EXPECT_EQ(s.m_Items[0].m_nBaseIndex, 2);
    EXPECT_EQ(s.m_Blocks[0].m_nItemPalette, REF_STAGE);
    EXPECT_EQ(s.m_Blocks[0].m_nItemIndex, 3);
    const cVector<cEdCommand>& done = s.m_Charas[0].m_Flows[0].m_Commands;
    EXPECT_EQ(done[0].m_Params[1], 3);
    EXPECT_EQ(done[1].m_pShot->m_nSummon, 4);
  };
  own.Normalize();
  {
    SCOPED_TRACE("normalised");
    check(own);
  }
  const std::string file = StageFile(own);
  {
    SCOPED_TRACE("saved");
    check(own);
  }
  cEdStage loaded;
  ASSERT_TRUE(LoadFile(loaded, file));
  SCOPED_TRACE("loaded");
  check(loaded);
  EXPECT_EQ(loaded.m_Palette.m_Charas[2].m_nMaxHP, 40);
  EXPECT_EQ(loaded.m_Palette.m_Charas[3].m_nMaxHP, 10);
  EXPECT_EQ(loaded.m_Items[0].m_nScale, 3);
  // The stage played is left as it was, and is again what references outside a stage's
  // load resolve against.
  EXPECT_EQ(g_Stage.m_Palette.m_Charas[2].m_nMaxHP, 99);
  EXPECT_EQ(PaletteListSize(PALETTE_STAGE, DEF_CHARA), 6);
}

TEST_F(StageTest, FindHero) {
  struct Case {
    std::vector<std::pair<int, int>> charas;  // operator, image
    int hero;
  };
  const Case cases[] = {{{}, -1}, {{{1, 1}, {1, 2}}, -1}, {{{0, 0}, {1, 1}, {0, 3}}, 2}, {{{0, 1}, {0, 2}}, 0}};
  for (const Case& c : cases) {
    cEdStage s;
    for (auto [op, image] : c.charas) {
      cEdChara& chara = s.m_Charas.emplace_back();
      chara.m_nOperator = static_cast<std::uint8_t>(op);
      chara.m_nImage = static_cast<std::int16_t>(image);
    }
    EXPECT_EQ(s.FindHero(), c.hero);
    EXPECT_EQ(s.HasHero(), c.hero != -1);
  }
}

TEST_F(StageTest, ReplayImageAndStartSnapshot) {
  cEdStage playing = FullStage();
  playing.m_RankFlags = {1, 0, 1, 0, 0};
  cEdStage start;
  start.MakeStartSnapshot(playing);
  EXPECT_EQ(start.m_nWidth, 40);
  EXPECT_EQ(start.m_RankFlags, (cVector<std::int32_t>{1, 0, 1, 0, 0}));
  EXPECT_EQ(start.m_strHeader, "ヘッダー");
  EXPECT_EQ(start.m_Params[1].m_nMarginBottom, 5);
  EXPECT_EQ(start.m_Backgrounds.size(), 2u);
  EXPECT_EQ(start.m_Entries.size(), 2u);
  EXPECT_TRUE(start.m_Blocks.empty() && start.m_Charas.empty() && start.m_Items.empty());
  EXPECT_TRUE(start.m_Palette.m_Blocks.empty() && start.m_Palette.m_Charas.empty() && start.m_Palette.m_Items.empty());

  // While playing, the stage changes; the replay image takes the header from the start.
  playing.m_nTimeLimit = 5;
  playing.m_Entries.clear();
  playing.m_Blocks.pop_back();
  cDataWriter out;
  playing.SaveForReplay(out, start);
  cEdStage replay;
  g_nLoadVersion = CURRENT_DATA_VERSION;
  cDataReader in{std::string_view(out.Bytes())};
  replay.Load(in);
  ASSERT_FALSE(in.Failed());
  EXPECT_EQ(replay.m_nTimeLimit, 200);
  EXPECT_EQ(replay.m_Entries.size(), 2u);
  EXPECT_EQ(replay.m_Blocks.size(), 2u);
  EXPECT_EQ(replay.m_Palette.m_Blocks.size(), 3u);
}

}  // namespace
