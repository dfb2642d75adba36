// Layout tables of the block, character and item definitions, the stage header and its
// small records, and the palette. The formats give each record's members in file order
// with their types; the offsets below are those types added up by hand in that order.
#include "RecordLayout.h"
#include "gamedata/Palette.h"
#include "gamedata/Stage.h"

namespace recordlayout {
namespace {

// A base palette other than 1 (common) or 2 (stage) names the definition itself: loading
// copies nothing and no check drops it, so every other member keeps its own value.
constexpr std::uint64_t OWN_BASE = 5;

// Builds the block definition's layout once, on first call. Each offset is the previous offset
// plus the previous size, so the base index (2 bytes at 1) ends at 3, where the condition rule
// begins, and the 26 after the list is where the last member ends (1 byte at 25). The base palette
// is held at OWN_BASE so loading leaves the other members as written.
const Layout& Block() {
  // An immediately invoked lambda initialises the static because Entries has to append to the tail
  // after the Layout is built, which a braced initialiser alone cannot do. Function-local static
  // initialisation runs once, even when several threads reach it.
  static const Layout t = [] {
    // Arguments in order: the name, the factory for a blank record, the fixed-size members with
    // their offsets and byte sizes, where that fixed part ends, the string members, and the tail
    // that follows them.
    Layout t{"Block",
             Make<cEdBlock>(),
             {
                 Fixed(F("1 base palette", 0, 1, &cEdBlock::m_nBasePalette), OWN_BASE),
                 F("2 base index", 1, 2, &cEdBlock::m_nBaseIndex),
                 F("3 condition rule", 3, 1, &cEdBlock::m_nConditionRule),
                 F("4 latch conditions", 4, 1, &cEdBlock::m_bLatchConditions),
                 F("5 image", 5, 2, &cEdBlock::m_nImage),
                 F("6 image sheet", 7, 1, &cEdBlock::m_nImageSheet),
                 F("7 image sub", 8, 2, &cEdBlock::m_nImageSub),
                 F("8 layer", 10, 1, &cEdBlock::m_nLayer),
                 F("9 transparent", 11, 1, &cEdBlock::m_bTransparent),
                 F("10 mark shown", 12, 1, &cEdBlock::m_nMarkShow),
                 F("11 mark", 13, 2, &cEdBlock::m_nMark),
                 F("12 hit", 15, 1, &cEdBlock::m_nHit),
                 F("13 pass group", 16, 1, &cEdBlock::m_nPassGroup),
                 F("14 effect", 17, 1, &cEdBlock::m_nEffect),
                 F("15 effect value", 18, 4, &cEdBlock::m_nEffectValue),
                 F("16 item palette", 22, 1, &cEdBlock::m_nItemPalette),
                 F("17 item index", 23, 2, &cEdBlock::m_nItemIndex),
                 F("18 fixed", 25, 1, &cEdBlock::m_bFixed),
             },
             26,
             {S("text", &cEdBlock::m_strText)},
             {
                 F("x", 0, 2, &cEdBlock::m_nX),
                 F("y", 2, 2, &cEdBlock::m_nY),
                 Count("take-from-base flag count", 4, &cEdBlock::m_Inherit, 11),
             }};
    // Adds one 1-byte entry per take-from-base flag starting at offset 8, which is where the
    // 4-byte count at offset 4 ends. The 11 matches the Count entry above, so flag i sits at 8 + i
    // and the last one at 18.
    Entries(t.tail, "take-from-base flag", 8, 1, &cEdBlock::m_Inherit, 0, 11);
    return t;
  }();
  // The reference stays valid for the rest of the program because it names a function-local
  // static. This is why INSTANTIATE_TEST_SUITE_P can keep its address.
  return t;
}

// Same scheme as Block with 53 members. Four-byte members move the running offset by 4: max HP at
// 49 puts max SP at 53 and the ease of stopping at 57. The fixed part ends at 82 (1 byte at 81).
// Facing is held at 1, one of the two values the comment below allows.
const Layout& Chara() {
  static const Layout t = [] {
    // A trailing number after a non-array member, such as 196 on parameter A, is the version from
    // which that member is stored. Background's comment bears this out.
    Layout t{"Chara",
             Make<cEdChara>(),
             {
                 Fixed(F("1 base palette", 0, 1, &cEdChara::m_nBasePalette), OWN_BASE),
                 F("2 base index", 1, 2, &cEdChara::m_nBaseIndex),
                 F("3 condition rule", 3, 1, &cEdChara::m_nConditionRule),
                 F("4 latch conditions", 4, 1, &cEdChara::m_bLatchConditions),
                 // Left (0) or right (1): any other facing is a damaged file.
                 Fixed(F("5 facing", 5, 1, &cEdChara::m_nFacing), 1),
                 F("6 extra copies", 6, 1, &cEdChara::m_nExtraCopies),
                 F("7 offset x base", 7, 2, &cEdChara::m_nOffsetXBase),
                 F("8 offset x step", 9, 2, &cEdChara::m_nOffsetXStep),
                 F("9 offset y base", 11, 2, &cEdChara::m_nOffsetYBase),
                 F("10 offset y step", 13, 2, &cEdChara::m_nOffsetYStep),
                 F("11 offset x mirror", 15, 1, &cEdChara::m_bOffsetXMirror),
                 F("12 offset y mirror", 16, 1, &cEdChara::m_bOffsetYMirror),
                 F("13 image", 17, 2, &cEdChara::m_nImage),
                 F("14 image sheet", 19, 1, &cEdChara::m_nImageSheet),
                 F("15 image sub", 20, 2, &cEdChara::m_nImageSub),
                 F("16 animation set", 22, 2, &cEdChara::m_nAnimeSet),
                 F("17 z", 24, 1, &cEdChara::m_nZ),
                 F("18 transparent", 25, 1, &cEdChara::m_bTransparent),
                 F("19 character effect", 26, 2, &cEdChara::m_nCharaEffect),
                 F("20 character effect parameter A", 28, 1, &cEdChara::m_nCharaEffectParamA, 196),
                 F("21 character effect parameter B", 29, 1, &cEdChara::m_nCharaEffectParamB),
                 F("22 death effect", 30, 2, &cEdChara::m_nDeathEffect),
                 F("23 death effect parameter", 32, 1, &cEdChara::m_nDeathEffectParam, 196),
                 F("24 mark shown", 33, 1, &cEdChara::m_nMarkShow),
                 F("25 mark", 34, 2, &cEdChara::m_nMark),
                 F("26 operator", 36, 1, &cEdChara::m_nOperator),
                 F("27 pad", 37, 1, &cEdChara::m_nPad),
                 F("28 pass number", 38, 1, &cEdChara::m_nPassNumber),
                 F("29 character id", 39, 1, &cEdChara::m_nCharaID),
                 F("30 flying", 40, 1, &cEdChara::m_nFlying),
                 F("31 fixed facing", 41, 1, &cEdChara::m_bFixedFacing),
                 F("32 invincible", 42, 1, &cEdChara::m_nInvincible),
                 F("33 invincible colour", 43, 1, &cEdChara::m_nInvincibleColor, 285),
                 F("34 block character", 44, 1, &cEdChara::m_bBlockChara),
                 F("35 scale", 45, 1, &cEdChara::m_nScale),
                 F("36 auto-scroll sync", 46, 1, &cEdChara::m_bAutoScrollSync, 210),
                 F("37 sight shape", 47, 1, &cEdChara::m_nSightShape),
                 F("38 sight range", 48, 1, &cEdChara::m_nSightRange),
                 F("39 max HP", 49, 4, &cEdChara::m_nMaxHP),
                 F("40 max SP", 53, 4, &cEdChara::m_nMaxSP),
                 F("41 ease of stopping", 57, 2, &cEdChara::m_nStopEase),
                 F("42 box against blocks", 59, 1, &cEdChara::m_nBlockBox, 201),
                 F("43 body-attack power", 60, 4, &cEdChara::m_nBodyPower),
                 F("44 body-attack impact", 64, 1, &cEdChara::m_nBodyImpact),
                 F("45 body-attack hit effect", 65, 2, &cEdChara::m_nBodyHitEffect),
                 F("46 defence", 67, 4, &cEdChara::m_nDefence, 168),
                 F("47 impact resistance", 71, 1, &cEdChara::m_nImpactResist),
                 F("48 score", 72, 4, &cEdChara::m_nScore),
                 F("49 group 35 byte", 76, 1, &cEdChara::m_nGroup35),
                 F("50 in an activation group", 77, 1, &cEdChara::m_bActivationGroup),
                 F("51 activation group", 78, 2, &cEdChara::m_nActivationGroup),
                 F("52 activation range", 80, 1, &cEdChara::m_nActivationRange),
                 F("53 activation rule", 81, 1, &cEdChara::m_nActivationRule),
             },
             82,
             {S("text", &cEdChara::m_strText)},
             {
                 F("x", 0, 2, &cEdChara::m_nX),
                 F("y", 2, 2, &cEdChara::m_nY),
                 F("carried item", 4, 4, &cEdChara::m_nCarriedItem),
                 Count("take-from-base flag count", 8, &cEdChara::m_Inherit, 37),
             }};
    // The tail holds x and y (2 bytes each), the 4-byte carried item at 4 and the count at 8. The
    // 37 flags therefore start at 12 and run to offset 48.
    Entries(t.tail, "take-from-base flag", 12, 1, &cEdChara::m_Inherit, 0, 37);
    return t;
  }();
  return t;
}

// Item definition layout, built like Block. The fixed part ends at 24 because the take sound, the
// last member, is 2 bytes wide at offset 22.
const Layout& Item() {
  static const Layout t = [] {
    Layout t{"Item",
             Make<cEdItem>(),
             {
                 Fixed(F("1 base palette", 0, 1, &cEdItem::m_nBasePalette), OWN_BASE),
                 F("2 base index", 1, 2, &cEdItem::m_nBaseIndex),
                 F("3 condition rule", 3, 1, &cEdItem::m_nConditionRule),
                 F("4 latch conditions", 4, 1, &cEdItem::m_bLatchConditions),
                 F("5 offset x", 5, 2, &cEdItem::m_nOffsetX),
                 F("6 offset y", 7, 2, &cEdItem::m_nOffsetY),
                 F("7 image", 9, 2, &cEdItem::m_nImage),
                 F("8 image sheet", 11, 1, &cEdItem::m_nImageSheet),
                 F("9 image sub", 12, 2, &cEdItem::m_nImageSub),
                 F("10 group 5 byte", 14, 1, &cEdItem::m_nGroup5),
                 F("11 transparent", 15, 1, &cEdItem::m_bTransparent),
                 F("12 mark shown", 16, 1, &cEdItem::m_nMarkShow),
                 F("13 mark", 17, 2, &cEdItem::m_nMark),
                 F("14 popup on taking", 19, 1, &cEdItem::m_bShowOnTake),
                 F("15 take mode", 20, 1, &cEdItem::m_nTakeMode),
                 F("16 scale", 21, 1, &cEdItem::m_nScale),
                 F("17 take sound", 22, 2, &cEdItem::m_nTakeSound),
             },
             24,
             {S("text", &cEdItem::m_strText)},
             {
                 F("x", 0, 2, &cEdItem::m_nX),
                 F("y", 2, 2, &cEdItem::m_nY),
                 Count("take-from-base flag count", 4, &cEdItem::m_Inherit, 13),
             }};
    // Flags follow the 4-byte count at offset 4, one byte each. The 13 agrees with the Count
    // entry, so they cover offsets 8 to 20.
    Entries(t.tail, "take-from-base flag", 8, 1, &cEdItem::m_Inherit, 0, 13);
    return t;
  }();
  return t;
}

// The stage is as wide and high as no stored scroll column or row reaches past its edge,
// and the members from 87 to 93 follow from the hit-test level and the gravity on every
// save and load: level 15 runs b = 15 - 10 = 5 sub-steps, so 87 = 5, 88 = 5.0,
// 89 = 5 x 5 = 25.0, 90 = 60.0 (levels 11 to 19), 91 = 6.25 / 25 = 0.25,
// 92 = 60 / 5 = 12.0, 93 = 8 x 5 = 40.
constexpr std::uint64_t WIDTH = 0x7F000000;
// Height is held at a value different from WIDTH, so each of the two members is pinned to a value
// of its own.
constexpr std::uint64_t HEIGHT = 0x7F000100;

// Stage header layout: 98 members of 4 or 8 bytes, ending at 416 (4 bytes at 412). The tail holds
// the ranking flags and then the range records, whose entries are generated in a loop instead of
// listed by hand.
const Layout& StageHeader() {
  // A lambda again, because the ranking flags and the range-record members are appended to the
  // tail after construction.
  static const Layout t = [] {
    // For array members F takes the element index after the member pointer, as in m_PlayerBoxA
    // index 0 to 3. Any version number then comes last, as in index 2 of m_PlayerBoxB with 155.
    Layout t{"StageHeader",
             Make<cEdStage>(),
             {
                 Fixed(F("1 width in blocks", 0, 4, &cEdStage::m_nWidth), WIDTH),
                 F("2 member 2 (no reader)", 4, 4, &cEdStage::m_nReserved2),
                 F("3 member 3 (no reader)", 8, 4, &cEdStage::m_nReserved3),
                 Fixed(F("4 height in blocks", 12, 4, &cEdStage::m_nHeight), HEIGHT),
                 F("5 scroll limit left", 16, 4, &cEdStage::m_bLimitLeft),
                 F("6 scroll limit right", 20, 4, &cEdStage::m_bLimitRight),
                 F("7 scroll limit top", 24, 4, &cEdStage::m_bLimitTop),
                 F("8 scroll limit bottom", 28, 4, &cEdStage::m_bLimitBottom),
                 F("9 scroll range left column", 32, 4, &cEdStage::m_nScrollLeft),
                 F("10 scroll range right column", 36, 4, &cEdStage::m_nScrollRight),
                 F("11 scroll range top row", 40, 4, &cEdStage::m_nScrollTop),
                 F("12 scroll range bottom row", 44, 4, &cEdStage::m_nScrollBottom),
                 F("13 frame rate", 48, 4, &cEdStage::m_nFrameRate),
                 F("14 time limit on", 52, 4, &cEdStage::m_bTimeLimit),
                 F("15 time limit", 56, 4, &cEdStage::m_nTimeLimit),
                 F("16 time warning", 60, 4, &cEdStage::m_nTimeWarning),
                 F("17 horizontal scroll mode", 64, 4, &cEdStage::m_nScrollModeX),
                 F("18 vertical scroll mode", 68, 4, &cEdStage::m_nScrollModeY),
                 F("19 horizontal auto-scroll speed", 72, 4, &cEdStage::m_nAutoScrollX),
                 F("20 vertical auto-scroll speed", 76, 4, &cEdStage::m_nAutoScrollY),
                 Fixed(F("21 gravity", 80, 8, &cEdStage::m_dGravity), Bits(6.25)),
                 Fixed(F("22 hit-test level", 88, 4, &cEdStage::m_nHitLevel), 15),
                 F("23 hit passes", 92, 4, &cEdStage::m_nHitPasses),
                 F("24 music number", 96, 4, &cEdStage::m_nBgm),
                 F("25 music option", 100, 4, &cEdStage::m_nBgmOption, 166),
                 F("26 keep the music", 104, 4, &cEdStage::m_bKeepBgm, 199),
                 F("27 draw by layer", 108, 4, &cEdStage::m_bDrawByLayer),
                 F("28 carry the hero's status", 112, 4, &cEdStage::m_bCarryStatus),
                 F("29 game end handles every player", 116, 4, &cEdStage::m_bPassOnStatus),
                 F("30 show the head-up display", 120, 4, &cEdStage::m_bStatusBar, 183),
                 F("31 no result panel", 124, 4, &cEdStage::m_bAutoEnd, 184),
                 F("32 first stage-start display", 128, 4, &cEdStage::m_bShowStart1),
                 F("33 second stage-start display", 132, 4, &cEdStage::m_bShowStart2, 225),
                 F("34 stage-clear display", 136, 4, &cEdStage::m_bShowClear),
                 F("35 game-over display", 140, 4, &cEdStage::m_bShowGameOver),
                 F("36 player box A set 1 width", 144, 4, &cEdStage::m_PlayerBoxA, 0, 200),
                 F("37 player box A set 1 height", 148, 4, &cEdStage::m_PlayerBoxA, 1, 200),
                 F("38 player box A set 2 width", 152, 4, &cEdStage::m_PlayerBoxA, 2, 200),
                 F("39 player box A set 2 height", 156, 4, &cEdStage::m_PlayerBoxA, 3, 200),
                 F("40 player box B set 1 width", 160, 4, &cEdStage::m_PlayerBoxB, 0),
                 F("41 player box B set 1 height", 164, 4, &cEdStage::m_PlayerBoxB, 1),
                 F("42 player box B set 2 width", 168, 4, &cEdStage::m_PlayerBoxB, 2, 155),
                 F("43 player box B set 2 height", 172, 4, &cEdStage::m_PlayerBoxB, 3, 155),
                 F("44 player box C width", 176, 4, &cEdStage::m_PlayerBoxC, 0),
                 F("45 player box C height", 180, 4, &cEdStage::m_PlayerBoxC, 1),
                 F("46 player box D width", 184, 4, &cEdStage::m_PlayerBoxD, 0),
                 F("47 player box D height", 188, 4, &cEdStage::m_PlayerBoxD, 1),
                 F("48 player box A set 1 anchor", 192, 4, &cEdStage::m_PlayerBoxAAnchor, 0, 200),
                 F("49 player box A set 2 anchor", 196, 4, &cEdStage::m_PlayerBoxAAnchor, 1, 200),
                 F("50 player box B set 1 anchor", 200, 4, &cEdStage::m_PlayerBoxBAnchor, 0, 155),
                 F("51 player box B set 2 anchor", 204, 4, &cEdStage::m_PlayerBoxBAnchor, 1, 155),
                 F("52 display of the player's box 1", 208, 4, &cEdStage::m_PlayerBoxShow, 0, 200),
                 F("53 display of the player's box 2", 212, 4, &cEdStage::m_PlayerBoxShow, 1),
                 F("54 display of the player's box 3", 216, 4, &cEdStage::m_PlayerBoxShow, 2),
                 F("55 display of the player's box 4", 220, 4, &cEdStage::m_PlayerBoxShow, 3),
                 F("56 colour of the player's box 1", 224, 4, &cEdStage::m_PlayerBoxColor, 0, 200),
                 F("57 colour of the player's box 2", 228, 4, &cEdStage::m_PlayerBoxColor, 1),
                 F("58 colour of the player's box 3", 232, 4, &cEdStage::m_PlayerBoxColor, 2),
                 F("59 colour of the player's box 4", 236, 4, &cEdStage::m_PlayerBoxColor, 3),
                 F("60 character box A set 1 width", 240, 4, &cEdStage::m_CharaBoxA, 0, 200),
                 F("61 character box A set 1 height", 244, 4, &cEdStage::m_CharaBoxA, 1, 200),
                 F("62 character box A set 2 width", 248, 4, &cEdStage::m_CharaBoxA, 2, 200),
                 F("63 character box A set 2 height", 252, 4, &cEdStage::m_CharaBoxA, 3, 200),
                 F("64 character box B set 1 width", 256, 4, &cEdStage::m_CharaBoxB, 0),
                 F("65 character box B set 1 height", 260, 4, &cEdStage::m_CharaBoxB, 1),
                 F("66 character box B set 2 width", 264, 4, &cEdStage::m_CharaBoxB, 2, 155),
                 F("67 character box B set 2 height", 268, 4, &cEdStage::m_CharaBoxB, 3, 155),
                 F("68 character box C width", 272, 4, &cEdStage::m_CharaBoxC, 0),
                 F("69 character box C height", 276, 4, &cEdStage::m_CharaBoxC, 1),
                 F("70 character box A set 1 anchor", 280, 4, &cEdStage::m_CharaBoxAAnchor, 0, 200),
                 F("71 character box A set 2 anchor", 284, 4, &cEdStage::m_CharaBoxAAnchor, 1, 200),
                 F("72 character box B set 1 anchor", 288, 4, &cEdStage::m_CharaBoxBAnchor, 0, 155),
                 F("73 character box B set 2 anchor", 292, 4, &cEdStage::m_CharaBoxBAnchor, 1, 155),
                 F("74 item box width", 296, 4, &cEdStage::m_ItemBox, 0),
                 F("75 item box height", 300, 4, &cEdStage::m_ItemBox, 1),
                 F("76 shot box 1 width", 304, 4, &cEdStage::m_PlayerShotSize, 0),
                 F("77 shot box 1 height", 308, 4, &cEdStage::m_PlayerShotSize, 1),
                 F("78 shot box 2 width", 312, 4, &cEdStage::m_PlayerShotAttack, 0),
                 F("79 shot box 2 height", 316, 4, &cEdStage::m_PlayerShotAttack, 1),
                 F("80 shot box 3 width", 320, 4, &cEdStage::m_CharaShotSize, 0),
                 F("81 shot box 3 height", 324, 4, &cEdStage::m_CharaShotSize, 1),
                 F("82 shot box 4 width", 328, 4, &cEdStage::m_CharaShotAttack, 0),
                 F("83 shot box 4 height", 332, 4, &cEdStage::m_CharaShotAttack, 1),
                 F("84 member 84 (no reader)", 336, 4, &cEdStage::m_nReserved84),
                 F("85 horizontal extent", 340, 4, &cEdStage::m_nExtentX),
                 F("86 vertical extent", 344, 4, &cEdStage::m_nExtentY),
                 Fixed(F("87 sub-steps", 348, 4, &cEdStage::m_nSubSteps), 5),
                 Fixed(F("88 sub-steps as a double", 352, 8, &cEdStage::m_dSubSteps), Bits(5.0)),
                 Fixed(F("89 sub-steps squared", 360, 8, &cEdStage::m_dSubSteps2), Bits(25.0)),
                 Fixed(F("90 speed cap", 368, 8, &cEdStage::m_dSpeedCap), Bits(60.0)),
                 Fixed(F("91 gravity per sub-step", 376, 8, &cEdStage::m_dStepGravity), Bits(0.25)),
                 Fixed(F("92 speed cap per sub-step", 384, 8, &cEdStage::m_dStepSpeedCap), Bits(12.0)),
                 Fixed(F("93 8 x sub-steps", 392, 4, &cEdStage::m_nSubSteps8), 40),
                 F("94 read by the hit pass", 396, 4, &cEdStage::m_bOnScreenHits),
                 F("95 hit timing A: memory", 400, 4, &cEdStage::m_HitTimes, 0),
                 F("96 hit timing A: invincibility", 404, 4, &cEdStage::m_HitTimes, 1),
                 F("97 hit timing B: memory", 408, 4, &cEdStage::m_HitTimes, 2),
                 F("98 hit timing B: invincibility", 412, 4, &cEdStage::m_HitTimes, 3),
             },
             416,
             {S("header text", &cEdStage::m_strHeader)},
             // The ranking flags, then the five range records: u32 8, eight i32, u32 0 each.
             {Count("ranking flag count", 0, &cEdStage::m_RankFlags, 5)}};
    // Five 4-byte ranking flags follow the 4-byte count at offset 0, at 4, 8, 12, 16 and 20. They
    // end at 24, the base the range-record offsets below start from.
    Entries(t.tail, "ranking flag", 4, 4, &cEdStage::m_RankFlags, 0, 5);
    // The display names and the member pointers are parallel arrays indexed by j. Both follow
    // StageParam's file order, so entry j sits 4 * j bytes into a record's members, as
    // StageParam() lists them at 0 to 28.
    const char* const margins[] = {"limit left",  "limit right",  "limit top",  "limit bottom",
                                   "margin left", "margin right", "margin top", "margin bottom"};
    // Pointers to int32 members let one lambda shape reach any of the eight members. Every member
    // named here must be a std::int32_t of cEdStageParam for the array to compile.
    std::int32_t cEdStageParam::*const members[] = {&cEdStageParam::m_bLimitLeft,  &cEdStageParam::m_bLimitRight,
                                                    &cEdStageParam::m_bLimitTop,   &cEdStageParam::m_bLimitBottom,
                                                    &cEdStageParam::m_nMarginLeft, &cEdStageParam::m_nMarginRight,
                                                    &cEdStageParam::m_nMarginTop,  &cEdStageParam::m_nMarginBottom};
    // One pass per range record. The inner bound of 8 has to match the length of both arrays
    // above, or the indexing runs past them.
    for (int k = 0; k < STAGE_PARAM_COUNT; ++k) {
      for (int j = 0; j < 8; ++j) {
        // Each record is 40 bytes: a u32 member count, eight i32 members and a u32 string count.
        // Record k starts at 24 + 40k, and its members begin 4 bytes later. For k = 1 and j = 4
        // (margin left) the offset is 24 + 40 + 4 + 16 = 84.
        const std::size_t offset = 24 + 40 * static_cast<std::size_t>(k) + 4 + 4 * static_cast<std::size_t>(j);
        // The pointer is copied into a local so the lambda can capture it by value together with
        // k.
        auto m = members[j];
        // k and m are captured by value, so each entry keeps the record and member it was made for
        // after the loop variables move on. Capturing by reference would leave every entry
        // pointing at loop variables that no longer exist. Names come out as "range record 2
        // margin left".
        t.tail.push_back(At<cEdStage>("range record " + std::to_string(k + 1) + " " + margins[j], offset, 4,
                                      [k, m](cEdStage& s) -> std::int32_t& { return s.m_Params[k].*m; }));
      }
    }
    return t;
  }();
  // Returns the static built above; the loop runs only on the first call.
  return t;
}

// A range record on its own: eight 4-byte members at 4 * j, ending at 32. No tail is appended, so
// a plain braced static is enough here. Limit left carries no version number, while the other
// three limits carry 125.
const Layout& StageParam() {
  static const Layout t{"StageParam",
                        Make<cEdStageParam>(),
                        {
                            F("limit left", 0, 4, &cEdStageParam::m_bLimitLeft),
                            F("limit right", 4, 4, &cEdStageParam::m_bLimitRight, 125),
                            F("limit top", 8, 4, &cEdStageParam::m_bLimitTop, 125),
                            F("limit bottom", 12, 4, &cEdStageParam::m_bLimitBottom, 125),
                            F("margin left", 16, 4, &cEdStageParam::m_nMarginLeft),
                            F("margin right", 20, 4, &cEdStageParam::m_nMarginRight),
                            F("margin top", 24, 4, &cEdStageParam::m_nMarginTop),
                            F("margin bottom", 28, 4, &cEdStageParam::m_nMarginBottom),
                        },
                        32};
  return t;
}

// Three layouts: up to 60 two retired members stand where later versions keep the scroll
// rates; 61 adds the rates and the auto-scroll switches before them; from 62 the shown
// switch leads and two offsets (doubles) take the retired members' place.
const Layout& Background() {
  // Offsets are those of the newest form, ending at 56 (8 bytes at 48). The retired members take
  // only a size, no offset, and carry 62 as the version at which they stop, matching the comment
  // above.
  static const Layout t{"Background",
                        Make<cEdBackground>(),
                        {
                            F("shown", 0, 4, &cEdBackground::m_bVisible, 62),
                            F("fill", 4, 4, &cEdBackground::m_bFill),
                            F("fill colour", 8, 4, &cEdBackground::m_nFillColor),
                            F("layer", 12, 4, &cEdBackground::m_nPass),
                            F("scroll rate x", 16, 8, &cEdBackground::m_dScrollX, 61),
                            F("scroll rate y", 24, 8, &cEdBackground::m_dScrollY, 61),
                            F("auto-scroll x", 32, 4, &cEdBackground::m_bAutoX, 61),
                            F("auto-scroll y", 36, 4, &cEdBackground::m_bAutoY, 61),
                            Retired("retired 1", 4, ALWAYS, 62),
                            Retired("retired 2", 4, ALWAYS, 62),
                            F("offset x", 40, 8, &cEdBackground::m_dOffsetX, 62),
                            F("offset y", 48, 8, &cEdBackground::m_dOffsetY, 62),
                        },
                        56,
                        {S("bitmap", &cEdBackground::m_strBitmap)}};
  return t;
}

const Layout& StageEntry() {
  // No fixed members and a fixed part of size 0: the entry's body is only its text string.
  static const Layout t{"StageEntry", Make<cEdStageEntry>(), {}, 0, {S("text", &cEdStageEntry::m_strText)}};
  return t;
}

// The common palette's own body is empty: u32 0 members, u32 0 strings.
const Layout& Palette() {
  // No members and no strings, so both counts in the body are zero.
  static const Layout t{"Palette", Make<cEdPalette>(), {}, 0};
  return t;
}

// Runs every RecordLayout test once per layout listed. CaseName turns each layout into a test
// name. Building this vector calls each builder, which constructs its static. A new layout is
// tested only once its address is added to this list.
INSTANTIATE_TEST_SUITE_P(Definitions, RecordLayout,
                         ::testing::ValuesIn(std::vector<const Layout*>{
                             &Block(),
                             &Chara(),
                             &Item(),
                             &StageHeader(),
                             &StageParam(),
                             &Background(),
                             &StageEntry(),
                             &Palette(),
                         }),
                         CaseName);

}  // namespace
}  // namespace recordlayout
