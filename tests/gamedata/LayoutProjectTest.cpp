// Layout tables of the project-wide records: the system settings with their element
// records, every database record and the world map with its points. The formats give
// each record's members in file order with their types; the offsets below are those types
// added up by hand in that order.
#include "RecordLayout.h"
#include "gamedata/Anime.h"
#include "gamedata/CharaEffect.h"
#include "gamedata/Effect.h"
#include "gamedata/Media.h"
#include "gamedata/SwordType.h"
#include "gamedata/System.h"
#include "gamedata/WorldMap.h"

namespace recordlayout {
namespace {

// Sys fixes At's record type to cEdSystem, so the game-mode rows below can pass a lambda that
// returns a reference to a nested element instead of a member pointer.
template <class Access>
Field Sys(std::string name, std::size_t offset, int width, Access access) {
  return At<cEdSystem>(std::move(name), offset, width, access);
}

// Row 30 was stored only by versions 221 to 259. After the members and the title, with
// the head-up display labels, the texts and the sound names empty, the lists stand at:
//   0 u32 25, 25 carry-over bytes            29 u32 25, 25 carry-reset bytes
//   58 u32 5, five display entries of 28 bytes (u32 4, four i32, u32 1, u32 1)
//   202 u32 4, four start lives              222 u32 4, four unlimited-lives switches
//   242 u32 4, four game modes of 21 bytes (u32 1, i32, u32 0, u32 5, five bytes)
//   330 u32 28, 28 empty texts (u32 1 each)  446 u32 17, 17 empty sound names
//   518 u32 4, four scene music numbers      538 u32 4, four loop bytes
const Layout& System() {
  // The table is built inside an immediately invoked lambda because most of the tail rows are
  // appended to t.tail after construction, and the static is const.
  static const Layout t = [] {
    // Members 1 to 25 are 4 bytes each, from 0 to 99. The three 1-byte transparent channels sit at
    // 100, 101 and 102, so scroll move rule starts at 103. Retired row 30 takes no offset, so
    // member 31 sits at 103 + 4 = 107, and member 34 at 119 ends the block at 123. The 260 passed
    // to Retired is one past the last version the comment names.
    Layout t{"System",
             Make<cEdSystem>(),
             {
                 F("1 extra lives", 0, 4, &cEdSystem::m_bExtend, 185),
                 F("2 extra life score", 4, 4, &cEdSystem::m_nExtendScore),
                 F("3 pause front layers", 8, 4, &cEdSystem::m_bPauseFrontLayers),
                 F("4 symbol font", 12, 4, &cEdSystem::m_bSymbolFont),
                 F("5 font face", 16, 4, &cEdSystem::m_nFontFace, 205),
                 F("6 centre font", 20, 4, &cEdSystem::m_bCentreFont, 170),
                 F("7 keep test-only flows", 24, 4, &cEdSystem::m_bKeepTestOnlyFlows, 113),
                 F("8 record replays", 28, 4, &cEdSystem::m_bRecordReplay, 184),
                 F("9 title menu picture", 32, 4, &cEdSystem::m_bTitleMenuPicture, 157),
                 F("10 story carries lives", 36, 4, &cEdSystem::m_bStoryCarryLives),
                 F("11 story continue on miss", 40, 4, &cEdSystem::m_bStoryContinueOnMiss, 191),
                 F("12 map shows lives", 44, 4, &cEdSystem::m_bMapShowLives, 191),
                 F("13 challenge stages", 48, 4, &cEdSystem::m_nChallengeStages),
                 F("14 challenge all open", 52, 4, &cEdSystem::m_bChallengeAllOpen),
                 F("15 map shows score", 56, 4, &cEdSystem::m_bMapShowScore, 167),
                 F("16 map menu shows total", 60, 4, &cEdSystem::m_bMapMenuShowTotal, 167),
                 F("17 story restores variables", 64, 4, &cEdSystem::m_bStoryRestoreVars, 188),
                 F("18 story pause menu", 68, 4, &cEdSystem::m_bStoryPauseMenu, 224),
                 F("19 select shows best", 72, 4, &cEdSystem::m_bSelectShowBest, 167),
                 F("20 select shows total", 76, 4, &cEdSystem::m_bSelectShowTotal, 167),
                 F("21 challenge restores variables", 80, 4, &cEdSystem::m_bChallengeRestoreVars, 188),
                 F("22 challenge pause menu", 84, 4, &cEdSystem::m_bChallengePauseMenu, 224),
                 F("23 free play restores variables", 88, 4, &cEdSystem::m_bFreeRestoreVars, 188),
                 F("24 test play restores variables", 92, 4, &cEdSystem::m_bTestRestoreVars, 192),
                 F("25 colour mode", 96, 4, &cEdSystem::m_nColorMode, 187),
                 F("26 transparent red", 100, 1, &cEdSystem::m_nTransparentR, 187),
                 F("27 transparent green", 101, 1, &cEdSystem::m_nTransparentG, 187),
                 F("28 transparent blue", 102, 1, &cEdSystem::m_nTransparentB, 187),
                 F("29 scroll move rule", 103, 4, &cEdSystem::m_bScrollMoveRule, 214),
                 Retired("30 retired", 4, 221, 260),
                 F("31 keep feet on scale", 107, 4, &cEdSystem::m_bKeepFootOnScale, 261),
                 F("32 end check rule", 111, 4, &cEdSystem::m_bEndCheckRule, 272),
                 F("33 invincible colour", 115, 4, &cEdSystem::m_bInvincibleColor, 287),
                 F("34 palette cycle", 119, 4, &cEdSystem::m_bPaletteCycle, 289),
             },
             123,
             {S("title", &cEdSystem::m_strTitle)},
             {Count("carry-over count", 0, &cEdSystem::m_CarryOver, 25)},
             [](cRecord& r) {
               // The last argument empties every HUD label, text and sound name. The tail offsets
               // listed above assume those strings are empty: a non-empty string would push every
               // later offset, starting with the text list at 330.
               auto& s = static_cast<cEdSystem&>(r);
               for (cEdHudItem& item : s.m_HudItems) item.m_strLabel.clear();
               for (std::string& text : s.m_Texts) text.clear();
               for (std::string& file : s.m_SoundFiles) file.clear();
             }};
    // Twenty-five carry-over bytes run from 4 to 28, after their count at 0, so the carry-reset
    // count lands at 4 + 25 = 29.
    Entries(t.tail, "carry-over", 4, 1, &cEdSystem::m_CarryOver, 0, 25);
    // The carry-reset bytes run from 33 to 57. The display entries from 58 get no rows, so the
    // start-lives count sits at 58 + 4 + 5 × 28 = 202.
    t.tail.push_back(Count("carry-reset count", 29, &cEdSystem::m_CarryReset, 25));
    Entries(t.tail, "carry-reset", 33, 1, &cEdSystem::m_CarryReset, 0, 25);
    // Four 4-byte start-lives entries run from 206 to 221, so the unlimited-lives count follows at
    // 222.
    t.tail.push_back(Count("start lives count", 202, &cEdSystem::m_StartLives, 4));
    Entries(t.tail, "start lives", 206, 4, &cEdSystem::m_StartLives, 0, 4);
    // The unlimited-lives entries run from 226 to 241. The game-mode count word at 242 gets no
    // row.
    t.tail.push_back(Count("unlimited lives count", 222, &cEdSystem::m_UnlimitedLives, 4));
    Entries(t.tail, "unlimited lives", 226, 4, &cEdSystem::m_UnlimitedLives, 0, 4);
    // There are four game modes of 21 bytes each from 246, made of 4 + 4 + 4 + 4 + 5 bytes. Only
    // the ranks word and the five quantity bytes of each mode get rows. The leading word, the zero
    // word and the count word inside each entry have none.
    for (int k = 0; k < 4; ++k) {
      // Example for k = 2: the mode starts at 246 + 42 = 288, ranks sits at 292, and the
      // quantities run from 304 to 308. The last mode ends at 246 + 84 = 330, where the text list
      // begins.
      const std::size_t mode = 246 + 21 * static_cast<std::size_t>(k);
      const std::string name = "game mode " + std::to_string(k);
      // Ranks is the second word of the entry, after the leading u32 1, hence mode + 4.
      t.tail.push_back(Sys(
          name + " ranks", mode + 4, 4, [k](cEdSystem & s) -> auto& { return s.m_GameModes[k].m_bRanks; }));
      for (int j = 0; j < 5; ++j) {
        // Each quantity is 1 byte at mode + 16 + j. That skips the leading word, ranks, the zero
        // word and the count word, which are 4 bytes each.
        t.tail.push_back(Sys(
            name + " ranked quantity " + std::to_string(j), mode + 16 + static_cast<std::size_t>(j), 1,
            [ k, j ](cEdSystem & s) -> auto& { return s.m_GameModes[k].m_RankedQuantities[j]; }));
      }
    }
    // The texts take 330 + 4 + 28 × 4 = 446, and the sound names take 446 + 4 + 17 × 4 = 518, so
    // the scene-music count sits at 518. Its four 4-byte entries run from 522 to 537.
    t.tail.push_back(Count("scene music count", 518, &cEdSystem::m_SceneBgm, 4));
    Entries(t.tail, "scene music", 522, 4, &cEdSystem::m_SceneBgm, 0, 4);
    // The loop count sits at 522 + 16 = 538, and its four loop bytes run from 542 to 545.
    t.tail.push_back(Count("scene music loop count", 538, &cEdSystem::m_SceneBgmLoop, 4));
    Entries(t.tail, "scene music loop", 542, 1, &cEdSystem::m_SceneBgmLoop, 0, 4);
    return t;
  }();
  return t;
}

// Four 4-byte members add up to 16 bytes, with show number present from version 204. The label
// string follows them.
const Layout& HudItem() {
  static const Layout t{"HudItem",
                        Make<cEdHudItem>(),
                        {
                            F("shown", 0, 4, &cEdHudItem::m_bShow),
                            F("icon", 4, 4, &cEdHudItem::m_bIcon),
                            F("width", 8, 4, &cEdHudItem::m_nWidth),
                            F("show number", 12, 4, &cEdHudItem::m_bShowNumber, 204),
                        },
                        16,
                        {S("label", &cEdHudItem::m_strLabel)}};
  return t;
}

// One 4-byte enabled word, then the text string.
const Layout& MenuItem() {
  static const Layout t{"MenuItem",
                        Make<cEdMenuItem>(),
                        {F("enabled", 0, 4, &cEdMenuItem::m_bEnabled)},
                        4,
                        {S("text", &cEdMenuItem::m_strText)}};
  return t;
}

// The members hold only the ranks word. The tail has a count fixed at 5 at offset 0, then five
// 1-byte quantities from 4 to 8, in the same order as inside each game-mode entry of System.
const Layout& GameMode() {
  static const Layout t = [] {
    Layout t{"GameMode",
             Make<cEdGameMode>(),
             {F("ranks", 0, 4, &cEdGameMode::m_bRanks)},
             4,
             {},
             {Count("ranked quantity count", 0, &cEdGameMode::m_RankedQuantities, 5)}};
    // The five quantity rows are 1 byte wide and start at 4, right after the count word.
    Entries(t.tail, "ranked quantity", 4, 1, &cEdGameMode::m_RankedQuantities, 0, 5);
    return t;
  }();
  return t;
}

// Kind and integer default take 4 bytes each, 8 in total. The name string comes before the text
// default string.
const Layout& Setting() {
  static const Layout t{"Setting",
                        Make<cEdSetting>(),
                        {
                            F("kind", 0, 4, &cEdSetting::m_nKind),
                            F("integer default", 4, 4, &cEdSetting::m_nDefault),
                        },
                        8,
                        {S("name", &cEdSetting::m_strName), S("text default", &cEdSetting::m_strDefault)}};
  return t;
}

// Three 4-byte members give 12 bytes. This record has no strings and no tail.
const Layout& AnimeFrame() {
  static const Layout t{"AnimeFrame",
                        Make<cEdAnimeFrame>(),
                        {
                            F("pattern", 0, 4, &cEdAnimeFrame::m_nPattern),
                            F("time", 4, 4, &cEdAnimeFrame::m_nTime),
                            F("lock", 8, 4, &cEdAnimeFrame::m_bLock),
                        },
                        12};
  return t;
}

// All three editor rows carry version 55. Their widths add up to 2 + 1 + 2 = 5 bytes, followed by
// the name.
const Layout& Anime() {
  static const Layout t{"Anime",
                        Make<cEdAnime>(),
                        {
                            F("editor value 1", 0, 2, &cEdAnime::m_sParam1, 55),
                            F("editor flag", 2, 1, &cEdAnime::m_bParam, 55),
                            F("editor value 2", 3, 2, &cEdAnime::m_sParam2, 55),
                        },
                        5,
                        {S("name", &cEdAnime::m_strName)}};
  return t;
}

// Three 4-byte offsets give 12 bytes, and the flying offset is present from version 119.
const Layout& AnimeSet() {
  static const Layout t{"AnimeSet",
                        Make<cEdAnimeSet>(),
                        {
                            F("invincible offset", 0, 4, &cEdAnimeSet::m_nInvincibleOffset),
                            F("block character offset", 4, 4, &cEdAnimeSet::m_nBlockCharaOffset),
                            F("flying offset", 8, 4, &cEdAnimeSet::m_nFlyingOffset, 119),
                        },
                        12,
                        {S("name", &cEdAnimeSet::m_strName)}};
  return t;
}

// The cell arithmetic needs a cell size of 1 to 16 blocks.
const Layout& BmpCharaExc() {
  // Fixed pins the cell size to 7, which is inside the range of 1 to 16 that the comment requires.
  // The tag is present from version 152, and both cell-size rows from version 172.
  static const Layout t{"BmpCharaExc",
                        Make<cEdBmpCharaExc>(),
                        {
                            F("tag", 0, 4, &cEdBmpCharaExc::m_nTag, 152),
                            F("cell size given", 4, 4, &cEdBmpCharaExc::m_bCellSize, 172),
                            Fixed(F("cell size", 8, 4, &cEdBmpCharaExc::m_nCellSize, 172), 7),
                        },
                        12,
                        {S("name", &cEdBmpCharaExc::m_strName), S("file", &cEdBmpCharaExc::m_strFile)}};
  return t;
}

// Ten 4-byte members give 40 bytes, and both mirror switches are present from version 138.
const Layout& SwordEntry() {
  static const Layout t{"SwordEntry",
                        Make<cEdSwordEntry>(),
                        {
                            F("offset x", 0, 4, &cEdSwordEntry::m_nOffsetX),
                            F("offset y", 4, 4, &cEdSwordEntry::m_nOffsetY),
                            F("mirror x", 8, 4, &cEdSwordEntry::m_bMirrorX, 138),
                            F("mirror y", 12, 4, &cEdSwordEntry::m_bMirrorY, 138),
                            F("position", 16, 4, &cEdSwordEntry::m_nPosition),
                            F("source x", 20, 4, &cEdSwordEntry::m_nSrcX),
                            F("source y", 24, 4, &cEdSwordEntry::m_nSrcY),
                            F("width", 28, 4, &cEdSwordEntry::m_nWidth),
                            F("height", 32, 4, &cEdSwordEntry::m_nHeight),
                            F("time", 36, 4, &cEdSwordEntry::m_nTime),
                        },
                        40};
  return t;
}

// The 4-byte tag, present from version 151, is followed by three strings in order: the name, the
// left bitmap and the right bitmap.
const Layout& SwordType() {
  static const Layout t{"SwordType",
                        Make<cEdSwordType>(),
                        {F("tag", 0, 4, &cEdSwordType::m_nTag, 151)},
                        4,
                        {S("name", &cEdSwordType::m_strName), S("bitmap facing left", &cEdSwordType::m_strFileLeft),
                         S("bitmap facing right", &cEdSwordType::m_strFileRight)}};
  return t;
}

// Pattern and time take 4 bytes each, 8 in total, with no strings.
const Layout& EffectFrame() {
  static const Layout t{"EffectFrame",
                        Make<cEdEffectFrame>(),
                        {
                            F("pattern", 0, 4, &cEdEffectFrame::m_nPattern),
                            F("time", 4, 4, &cEdEffectFrame::m_nTime),
                        },
                        8};
  return t;
}

// Four 4-byte members give 16 bytes, followed by the name and then the file. The tag is present
// from version 151.
const Layout& Effect() {
  static const Layout t{"Effect",
                        Make<cEdEffect>(),
                        {
                            F("tag", 0, 4, &cEdEffect::m_nTag, 151),
                            F("cell width", 4, 4, &cEdEffect::m_nCellWidth),
                            F("cell height", 8, 4, &cEdEffect::m_nCellHeight),
                            F("scaled", 12, 4, &cEdEffect::m_bScaled),
                        },
                        16,
                        {S("name", &cEdEffect::m_strName), S("file", &cEdEffect::m_strFile)}};
  return t;
}

// The five parameters are one member of five elements.
template <class R>
Layout KindEffect(std::string name) {
  // Each of the five parameters gets its own Elem row at 4, 8, 12, 16 and 20, so the record ends
  // at 24. The name string follows.
  return Layout{std::move(name),
                Make<R>(),
                {
                    F("kind", 0, 4, &R::m_nKind),
                    Elem("p0", 4, 4, &R::m_nParams, 0),
                    Elem("p1", 8, 4, &R::m_nParams, 1),
                    Elem("p2", 12, 4, &R::m_nParams, 2),
                    Elem("p3", 16, 4, &R::m_nParams, 3),
                    Elem("p4", 20, 4, &R::m_nParams, 4),
                },
                24,
                {S<R>("name", &R::m_strName)}};
}

// CharaEffect and ScrEffect differ only in record type and table name, so both are built from
// KindEffect.
const Layout& CharaEffect() {
  static const Layout t = KindEffect<cEdCharaEffect>("CharaEffect");
  return t;
}

// The static is initialised once from the Layout that KindEffect returns.
const Layout& ScrEffect() {
  static const Layout t = KindEffect<cEdScrEffect>("ScrEffect");
  return t;
}

// Shared by Picture, Sound and Bgm: a 4-byte tag present from version 151, then the name and file
// strings.
template <class R>
Layout Media(std::string name) {
  return Layout{std::move(name),
                Make<R>(),
                {F("tag", 0, 4, &R::m_nTag, 151)},
                4,
                {S<R>("name", &R::m_strName), S<R>("file", &R::m_strFile)}};
}

// Each media table is built once and returned by reference, like every other table here.
const Layout& Picture() {
  static const Layout t = Media<cEdPicture>("Picture");
  return t;
}

const Layout& Sound() {
  static const Layout t = Media<cEdSound>("Sound");
  return t;
}

const Layout& Bgm() {
  static const Layout t = Media<cEdBgm>("Bgm");
  return t;
}

// The size, the pitch and its shift must match the default grid of 20 x 15 cells
// (pitch 32 = 1 << 5), and the start cell must lie inside it.
const Layout& WorldMap() {
  // The grid is 20 × 15 with a pitch of 32 and a pitch shift of 5 (1 << 5 = 32). The start cell at
  // (11, 7) lies inside x 0 to 19 and y 0 to 14. The six fixed words and the two background words
  // give 32 bytes.
  static const Layout t{"WorldMap",
                        Make<cEdWorldMap>(),
                        {
                            Fixed(F("width", 0, 4, &cEdWorldMap::m_nWidth), 20),
                            Fixed(F("height", 4, 4, &cEdWorldMap::m_nHeight), 15),
                            Fixed(F("pitch", 8, 4, &cEdWorldMap::m_nPitch), 32),
                            Fixed(F("pitch shift", 12, 4, &cEdWorldMap::m_nPitchShift), 5),
                            Fixed(F("start x", 16, 4, &cEdWorldMap::m_nStartX), 11),
                            Fixed(F("start y", 20, 4, &cEdWorldMap::m_nStartY), 7),
                            F("background colour", 24, 4, &cEdWorldMap::m_nBgColor),
                            F("background picture", 28, 4, &cEdWorldMap::m_bBgPicture),
                        },
                        32,
                        {S("name", &cEdWorldMap::m_strName), S("picture file", &cEdWorldMap::m_strPicture)}};
  return t;
}

// Three 4-byte members give 12 bytes, followed by the text string and then the name.
const Layout& World() {
  static const Layout t{"World",
                        Make<cEdWorld>(),
                        {
                            F("value", 0, 4, &cEdWorld::m_nValue),
                            F("blocked", 4, 4, &cEdWorld::m_bBlocked),
                            F("picture", 8, 4, &cEdWorld::m_nPicture),
                        },
                        12,
                        {S("text", &cEdWorld::m_strText), S("name", &cEdWorld::m_strName)}};
  return t;
}

// The tail holds only the entry count at 0, fixed to 1. The entry's own bytes get no rows here,
// because MapPointEntry checks that record on its own.
const Layout& MapPoint() {
  static const Layout t{"MapPoint",
                        Make<cEdMapPoint>(),
                        {
                            F("x", 0, 4, &cEdMapPoint::m_nX),
                            F("y", 4, 4, &cEdMapPoint::m_nY),
                        },
                        8,
                        {S("name", &cEdMapPoint::m_strName)},
                        {Count("entry count", 0, &cEdMapPoint::m_Entries, 1)}};
  return t;
}

// Eleven 4-byte members give 44 bytes, and the minimum best total is present from version 209. The
// text string comes before the stage file.
const Layout& MapPointEntry() {
  static const Layout t{"MapPointEntry",
                        Make<cEdMapPointEntry>(),
                        {
                            F("kind", 0, 4, &cEdMapPointEntry::m_nKind),
                            F("picture row", 4, 4, &cEdMapPointEntry::m_nPictureRow),
                            F("stage number", 8, 4, &cEdMapPointEntry::m_nStage),
                            F("ask first", 12, 4, &cEdMapPointEntry::m_bAskFirst),
                            F("replay after clear", 16, 4, &cEdMapPointEntry::m_bReplayAfterClear),
                            F("after clear", 20, 4, &cEdMapPointEntry::m_nAfterClear),
                            F("switch condition", 24, 4, &cEdMapPointEntry::m_nSwitch),
                            F("variable", 28, 4, &cEdMapPointEntry::m_nVariable),
                            F("value to compare", 32, 4, &cEdMapPointEntry::m_nValue),
                            F("operator", 36, 4, &cEdMapPointEntry::m_nOperator),
                            F("minimum best total", 40, 4, &cEdMapPointEntry::m_nMinBestTotal, 209),
                        },
                        44,
                        {S("text", &cEdMapPointEntry::m_strText), S("stage file", &cEdMapPointEntry::m_strStageFile)}};
  return t;
}

// All 22 project tables are registered with the same fixture and name generator. As in the flow
// suite, only tables listed here are run.
INSTANTIATE_TEST_SUITE_P(Project, RecordLayout,
                         ::testing::ValuesIn(std::vector<const Layout*>{
                             &System(),     &HudItem(),       &MenuItem(), &GameMode(),    &Setting(),
                             &AnimeFrame(), &Anime(),         &AnimeSet(), &BmpCharaExc(), &SwordEntry(),
                             &SwordType(),  &EffectFrame(),   &Effect(),   &CharaEffect(), &ScrEffect(),
                             &Picture(),    &Sound(),         &Bgm(),      &WorldMap(),    &World(),
                             &MapPoint(),   &MapPointEntry(),
                         }),
                         CaseName);

}  // namespace
}  // namespace recordlayout
