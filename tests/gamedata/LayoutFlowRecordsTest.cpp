// Layout tables of the flow records: the flow, its conditions and key-sequence steps, the
// command with its movement and shot payloads. The formats give each record's members in
// file order with their types; the offsets below are those types added up by hand in that
// order.
#include "RecordLayout.h"
#include "gamedata/Command.h"
#include "gamedata/Condition.h"
#include "gamedata/Flow.h"
#include "gamedata/KeyCondition.h"
#include "gamedata/Move.h"
#include "gamedata/Shot.h"
#include "gamedata/Vocabulary.h"

namespace recordlayout {
namespace {

// Each of the eight flow members is one byte, laid end to end, so a member's offset is its number
// minus one and the record ends at 8. None of these rows carries a version number, unlike the rows
// of the other tables.
const Layout& Flow() {
  // The function-local static is built on the first call and lives until the program ends, so the
  // pointer to it in the suite list at the bottom of this file stays valid for every test.
  static const Layout t{"Flow",
                        Make<cEdFlow>(),
                        {
                            F("1 id", 0, 1, &cEdFlow::m_nID),
                            F("2 switch", 1, 1, &cEdFlow::m_nSwitch),
                            F("3 test only", 2, 1, &cEdFlow::m_bTestOnly),
                            F("4 condition rule", 3, 1, &cEdFlow::m_nConditionRule),
                            F("5 latch conditions", 4, 1, &cEdFlow::m_bLatchConditions),
                            F("6 trigger", 5, 1, &cEdFlow::m_nTrigger),
                            F("7 key tolerance", 6, 1, &cEdFlow::m_nKeyTolerance),
                            F("8 key sequence continuous", 7, 1, &cEdFlow::m_bKeyContinuous),
                        },
                        8};
  return t;
}

// Version 110 replaced two retired 2-byte members after the value with the random range,
// the owner, the status and the operand; version 43 added the percentage byte.
const Layout& Condition() {
  // Offsets traced: kind takes 1 byte at 0 and value takes 4 bytes from 1 to 4. The random bounds
  // take 4 bytes each at 5 and 9, whose sits at 13 and status at 14. The two retired rows give a
  // width but no offset, and subject at 15 follows status directly, so they take no room in the
  // layout these offsets describe. The remaining rows run up to axis at 27, so the record ends at
  // 28. The 110 on the newer rows and the 43 on percent match the versions named above.
  static const Layout t{"Condition",
                        Make<cEdCondition>(),
                        {
                            F("1 kind", 0, 1, &cEdCondition::m_nKind),
                            F("2 value", 1, 4, &cEdCondition::m_nValue),
                            F("3 random min", 5, 4, &cEdCondition::m_nRandomMin, 110),
                            F("4 random max", 9, 4, &cEdCondition::m_nRandomMax, 110),
                            F("5 whose", 13, 1, &cEdCondition::m_nWhose, 110),
                            F("6 status", 14, 1, &cEdCondition::m_nStatus, 110),
                            Retired("5' retired", 2, ALWAYS, 110),
                            Retired("6' retired", 2, ALWAYS, 110),
                            F("7 subject", 15, 1, &cEdCondition::m_nSubject, 110),
                            F("8 variable kind", 16, 1, &cEdCondition::m_nVarKind, 110),
                            F("9 index", 17, 2, &cEdCondition::m_nIndex, 110),
                            F("10 operand kind", 19, 1, &cEdCondition::m_nOperandKind, 110),
                            F("11 operand whose", 20, 1, &cEdCondition::m_nOperandWhose, 110),
                            F("12 operand status", 21, 1, &cEdCondition::m_nOperandStatus, 110),
                            F("13 operand variable kind", 22, 1, &cEdCondition::m_nOperandVarKind, 110),
                            F("14 operand index", 23, 2, &cEdCondition::m_nOperandIndex, 110),
                            F("15 compare", 25, 1, &cEdCondition::m_nCompare),
                            F("16 percent", 26, 1, &cEdCondition::m_bPercent, 43),
                            F("17 axis", 27, 1, &cEdCondition::m_nAxis),
                        },
                        28};
  // Returning a reference to the static avoids copying the table on each call.
  return t;
}

// The members add up to 1 + 2 + 2 + 1 + 1 = 7 bytes. After them, the tail starts with a 4-byte
// key-state count at 0, which Count sets to 19.
const Layout& KeyCondition() {
  // The table is built inside an immediately invoked lambda because Entries must append to t.tail
  // after the Layout is constructed, and the static itself is const.
  static const Layout t = [] {
    Layout t{"KeyCondition",
             Make<cEdKeyCondition>(),
             {
                 F("1 facing relative", 0, 1, &cEdKeyCondition::m_bFacingRelative),
                 F("2 min frames", 1, 2, &cEdKeyCondition::m_nMinFrames),
                 F("3 max frames", 3, 2, &cEdKeyCondition::m_nMaxFrames),
                 F("4 any length", 5, 1, &cEdKeyCondition::m_bAnyLength),
                 F("5 rule", 6, 1, &cEdKeyCondition::m_nRule),
             },
             7,
             {},
             {Count("key state count", 0, &cEdKeyCondition::m_KeyStates, 19)}};
    // The key-state rows are 1 byte wide and begin at 4, directly after the count word at 0. With
    // 19 of them, the tail runs from 0 to 22.
    Entries(t.tail, "key state", 4, 1, &cEdKeyCondition::m_KeyStates, 0, 19);
    return t;
  }();
  return t;
}

// Command and CommandWithPayloads share this 12-byte member block (1 + 1 + 2 + 2 + 1 + 2 + 1 + 2),
// so they always check the same offsets. It returns by value, so each caller gets its own vector.
std::vector<Field> CommandMembers() {
  return {
      // A jump of the character set: a type whose parameter count the tail relies on.
      Fixed(F("1 set", 0, 1, &cEdCommand::m_nSet), 0),
      Fixed(F("2 type", 1, 1, &cEdCommand::m_nType), CMD_JUMP),
      F("3 time", 2, 2, &cEdCommand::m_nTime),
      F("4 time per level", 4, 2, &cEdCommand::m_nTimePerLevel),
      F("5 parallel", 6, 1, &cEdCommand::m_bParallel),
      F("6 sound", 7, 2, &cEdCommand::m_nSound),
      F("7 sound only on screen", 9, 1, &cEdCommand::m_bSoundOnScreen),
      F("8 animation", 10, 2, &cEdCommand::m_nAnime),
  };
}

// Without payloads or carried flows: u32 0 (movement), u32 0 (shot), u32 0 (flows), then
// the jump's five parameters.
const Layout& Command() {
  // In the tail, the three zero words at 0, 4 and 8 get no rows. The parameter count sits at 12 =
  // 3 × 4, and the five 4-byte parameters follow at 16, 20, 24, 28 and 32. The count of 5 holds
  // only because the set and type rows above are fixed to a jump.
  static const Layout t = [] {
    // The text string follows the 12 member bytes, and the tail offsets start again from 0 after
    // it.
    Layout t{"Command",
             Make<cEdCommand>(),
             CommandMembers(),
             12,
             {S("text", &cEdCommand::m_strText)},
             {Count("parameter count", 12, &cEdCommand::m_Params, 5)}};
    // Five rows of 4 bytes each, the first at 16, right after the count word at 12.
    Entries(t.tail, "parameter", 16, 4, &cEdCommand::m_Params, 0, 5);
    return t;
  }();
  return t;
}

// The movement payload first, then the shot payload: u32 1 and the movement body (u32 32,
// 52 bytes, u32 0) from 0 to 63, u32 1 and the shot body from 64.
Field Payload(std::string name, std::size_t offset, bool move) {
  // The flag is a 4-byte word. Set turns any nonzero value into a new payload. Zero does nothing,
  // so it never removes a payload that already exists.
  Field f{std::move(name), offset, 4};
  f.set = [move](cRecord& r, std::uint64_t v) {
    auto& c = static_cast<cEdCommand&>(r);
    // Both arms of the conditional are calls that are used only for their effect.
    if (v) move ? c.NewMove() : c.NewShot();
  };
  // Get reports 1 or 0 depending only on whether the command's pointer for that payload is set. It
  // does not look at the payload's contents.
  f.get = [move](cRecord& r) -> std::uint64_t {
    auto& c = static_cast<cEdCommand&>(r);
    return move ? (c.m_pMove ? 1 : 0) : (c.m_pShot ? 1 : 0);
  };
  // Pinning the flag row to 1 makes the payload exist, so the member rows after it read a real
  // object rather than the all-ones value.
  f.fixed = 1;
  return f;
}

// A member of a payload; a command that lost the payload reads as a value no row has.
template <class P, class M>
Field PayloadMember(std::string name, std::size_t offset, int width, boost::shared_ptr<P> cEdCommand::*payload,
                    M P::*m) {
  // Start from the plain row for the payload's own member, then keep copies of its set and get.
  // The wrapped lambdas below call these copies, which were taken before f.set and f.get are
  // replaced.
  Field f = F(std::move(name), offset, width, m);
  auto set = f.set;
  auto get = f.get;
  // Set dereferences the payload pointer without checking it, so the payload must already exist.
  // In CommandWithPayloads, each payload's flag row comes before its member rows.
  f.set = [payload, set](cRecord& r, std::uint64_t v) { set(*(static_cast<cEdCommand&>(r).*payload), v); };
  // The static_cast to cEdCommand assumes the record is a command. Both tables that use these
  // helpers build their record with Make<cEdCommand>().
  f.get = [payload, get](cRecord& r) -> std::uint64_t {
    P* p = (static_cast<cEdCommand&>(r).*payload).get();
    // Example: the 1-byte mode row can only hold 0 to 255, so the all-ones value of 2^64 − 1 never
    // matches a stored value.
    return p ? get(*p) : ~std::uint64_t{0};
  };
  return f;
}

// The movement flag is at 0 and a u32 32 at 4. Move's 52 bytes run from 8 to 59, and a u32 0 sits
// at 60. Mode, at offset 0 in Move, therefore lands at 8, and brake, at 43 in Move, lands at 4 + 4
// + 43 = 51.
const Layout& CommandWithPayloads() {
  // The shot flag is at 64 and a 4-byte word at 68, and Shot's members start at 72. Group count,
  // at offset 0 in Shot, sits at 72, and power, at 70 in Shot, at 68 + 4 + 70 = 142. This tail has
  // no parameter-count or parameter rows.
  static const Layout t{
      "CommandWithPayloads",
      Make<cEdCommand>(),
      CommandMembers(),
      12,
      {S("text", &cEdCommand::m_strText)},
      {
          Payload("movement flag", 0, true),
          PayloadMember("movement: mode", 8, 1, &cEdCommand::m_pMove, &cEdMove::m_nMode),
          PayloadMember("movement: brake", 4 + 4 + 43, 8, &cEdCommand::m_pMove, &cEdMove::m_fBrake),
          Payload("shot flag", 64, false),
          PayloadMember("shot: group count", 72, 1, &cEdCommand::m_pShot, &cEdShot::m_nGroupCount),
          PayloadMember("shot: power", 68 + 4 + 70, 4, &cEdCommand::m_pShot, &cEdShot::m_nPower),
      },
  };
  return t;
}

// Version 158 added the angle's mirror, 159 the distance unit, 162 the two keep switches.
const Layout& Move() {
  // Brake is Move's only 8-byte member, at 43, so keep animation sits at 43 + 8 = 51 and the
  // record ends at 52. The body size of 52 and the brake offset of 43 are both built into
  // CommandWithPayloads. Mirror angle, keep facing, distance unit and keep animation carry the
  // versions named above.
  static const Layout t{"Move",
                        Make<cEdMove>(),
                        {
                            F("1 mode", 0, 1, &cEdMove::m_nMode),
                            F("2 direction", 1, 1, &cEdMove::m_nDirection),
                            F("3 angle", 2, 2, &cEdMove::m_nAngle),
                            F("4 angle per level", 4, 2, &cEdMove::m_nAnglePerLevel),
                            F("5 mirror angle", 6, 1, &cEdMove::m_bMirrorAngle, 158),
                            F("6 use x", 7, 1, &cEdMove::m_bUseX),
                            F("7 use y", 8, 1, &cEdMove::m_bUseY),
                            F("8 cell x", 9, 2, &cEdMove::m_nCellX),
                            F("9 cell y", 11, 2, &cEdMove::m_nCellY),
                            F("10 dot x", 13, 2, &cEdMove::m_nDotX),
                            F("11 dot y", 15, 2, &cEdMove::m_nDotY),
                            F("12 coordinate mode", 17, 1, &cEdMove::m_nCoordMode),
                            F("13 stop at target", 18, 1, &cEdMove::m_bStopAtTarget),
                            F("14 no move x", 19, 1, &cEdMove::m_bNoMoveX),
                            F("15 no move y", 20, 1, &cEdMove::m_bNoMoveY),
                            F("16 mirror x", 21, 1, &cEdMove::m_bMirrorX),
                            F("17 mirror y", 22, 1, &cEdMove::m_bMirrorY),
                            F("18 reverse on turn", 23, 1, &cEdMove::m_bReverseOnTurn),
                            F("19 snap on arrival", 24, 1, &cEdMove::m_bSnapOnArrival),
                            F("20 keep facing", 25, 1, &cEdMove::m_bKeepFacing, 162),
                            F("21 timing mode", 26, 1, &cEdMove::m_nTimingMode),
                            F("22 speed", 27, 2, &cEdMove::m_nSpeed),
                            F("23 speed per level", 29, 2, &cEdMove::m_nSpeedPerLevel),
                            F("24 distance", 31, 2, &cEdMove::m_nDistance),
                            F("25 distance per level", 33, 2, &cEdMove::m_nDistancePerLevel),
                            F("26 distance unit", 35, 1, &cEdMove::m_nDistanceUnit, 159),
                            F("27 radius", 36, 2, &cEdMove::m_nRadius),
                            F("28 radius per level", 38, 2, &cEdMove::m_nRadiusPerLevel),
                            F("29 inertia", 40, 1, &cEdMove::m_bInertia),
                            F("30 max speed", 41, 2, &cEdMove::m_nMaxSpeed),
                            F("31 brake", 43, 8, &cEdMove::m_fBrake),
                            F("32 keep animation", 51, 1, &cEdMove::m_bKeepAnime, 162),
                        },
                        52};
  return t;
}

// Members 3 and 27 are one member each of three 2-byte elements. Version 158 added the
// angle's mirror, 197 member 53, 211 the scroll sync, 213 the acceleration.
const Layout& Shot() {
  // Each three-element member is split into one Elem row per element, 2 bytes each: formation
  // values at 2, 4 and 6, and motion values at 39, 41 and 43. Power is the only 4-byte member, at
  // 70, so setting 46 starts at 74. Summon opposite at 90 ends the record at 91. Group count at 0
  // and power at 70 are reused by CommandWithPayloads.
  static const Layout t{"Shot",
                        Make<cEdShot>(),
                        {
                            F("1 group count", 0, 1, &cEdShot::m_nGroupCount),
                            F("2 formation", 1, 1, &cEdShot::m_nFormation),
                            Elem("3 formation value 0", 2, 2, &cEdShot::m_nFormationValues, 0),
                            Elem("3 formation value 1", 4, 2, &cEdShot::m_nFormationValues, 1),
                            Elem("3 formation value 2", 6, 2, &cEdShot::m_nFormationValues, 2),
                            F("4 direction", 8, 1, &cEdShot::m_nDirection),
                            F("5 aim at target", 9, 1, &cEdShot::m_bAimAtTarget),
                            F("6 angle", 10, 2, &cEdShot::m_nAngle),
                            F("7 angle step", 12, 2, &cEdShot::m_nAngleStep),
                            F("8 mirror angle", 14, 1, &cEdShot::m_bMirrorAngle, 158),
                            F("9 spread", 15, 2, &cEdShot::m_nSpread),
                            F("10 setting 10", 17, 1, &cEdShot::m_nSetting10),
                            F("11 extra shots", 18, 1, &cEdShot::m_nExtraShots),
                            F("12 setting 12", 19, 2, &cEdShot::m_nSetting12),
                            F("13 setting 13", 21, 2, &cEdShot::m_nSetting13),
                            F("14 setting 14", 23, 2, &cEdShot::m_nSetting14),
                            F("15 setting 15", 25, 2, &cEdShot::m_nSetting15),
                            F("16 setting 16", 27, 1, &cEdShot::m_nSetting16),
                            F("17 setting 17", 28, 1, &cEdShot::m_nSetting17),
                            F("18 graphic", 29, 2, &cEdShot::m_nGraphic),
                            F("19 setting 19", 31, 1, &cEdShot::m_nSetting19),
                            F("20 invisible", 32, 1, &cEdShot::m_bInvisible),
                            F("21 shooter's layer", 33, 1, &cEdShot::m_bShooterLayer),
                            F("22 layer", 34, 1, &cEdShot::m_nLayer),
                            F("23 setting 23", 35, 1, &cEdShot::m_nSetting23),
                            F("24 size", 36, 1, &cEdShot::m_nSize),
                            F("25 setting 25", 37, 1, &cEdShot::m_nSetting25),
                            F("26 motion", 38, 1, &cEdShot::m_nMotion),
                            Elem("27 motion value 0", 39, 2, &cEdShot::m_nMotionValues, 0),
                            Elem("27 motion value 1", 41, 2, &cEdShot::m_nMotionValues, 1),
                            Elem("27 motion value 2", 43, 2, &cEdShot::m_nMotionValues, 2),
                            F("28 scroll sync", 45, 1, &cEdShot::m_bScrollSync, 211),
                            F("29 speed", 46, 2, &cEdShot::m_nSpeed),
                            F("30 speed step", 48, 2, &cEdShot::m_nSpeedStep),
                            F("31 accelerate", 50, 1, &cEdShot::m_bAccelerate, 213),
                            F("32 acceleration", 51, 2, &cEdShot::m_nAccel, 213),
                            F("33 acceleration per level", 53, 2, &cEdShot::m_nAccelPerLevel, 213),
                            F("34 range", 55, 2, &cEdShot::m_nRange),
                            F("35 range limit", 57, 1, &cEdShot::m_bRangeLimit),
                            F("36 range step", 58, 2, &cEdShot::m_nRangeStep),
                            F("37 stop at limit", 60, 1, &cEdShot::m_bStopAtLimit),
                            F("38 time limit", 61, 1, &cEdShot::m_bTimeLimit),
                            F("39 life", 62, 2, &cEdShot::m_nLife),
                            F("40 life step", 64, 2, &cEdShot::m_nLifeStep),
                            F("41 block mode", 66, 1, &cEdShot::m_nBlockMode),
                            F("42 setting 42", 67, 1, &cEdShot::m_nSetting42),
                            F("43 hits shots", 68, 1, &cEdShot::m_bHitsShots),
                            F("44 shot strength", 69, 1, &cEdShot::m_nShotStrength),
                            F("45 power", 70, 4, &cEdShot::m_nPower),
                            F("46 setting 46", 74, 2, &cEdShot::m_nSetting46),
                            F("47 impact", 76, 1, &cEdShot::m_nImpact),
                            F("48 hit effect", 77, 2, &cEdShot::m_nHitEffect),
                            F("49 item source", 79, 1, &cEdShot::m_nItemSource),
                            F("50 item", 80, 2, &cEdShot::m_nItem),
                            F("51 block summon mode", 82, 1, &cEdShot::m_nBlockSummonMode),
                            F("52 setting 52", 83, 1, &cEdShot::m_nSetting52),
                            F("53 setting 53", 84, 1, &cEdShot::m_nSetting53, 197),
                            F("54 summon palette", 85, 1, &cEdShot::m_nSummonPalette),
                            F("55 summon", 86, 2, &cEdShot::m_nSummon),
                            F("56 summon layer", 88, 1, &cEdShot::m_nSummonLayer),
                            F("57 setting 57", 89, 1, &cEdShot::m_nSetting57),
                            F("58 summon opposite", 90, 1, &cEdShot::m_bSummonOpposite),
                        },
                        91};
  return t;
}

// Each table becomes one case of the parameterised RecordLayout fixture, and CaseName is passed as
// the name generator. The pointers refer to function-local statics, so they stay valid. A table
// that is not listed here is never run.
INSTANTIATE_TEST_SUITE_P(FlowRecords, RecordLayout,
                         ::testing::ValuesIn(std::vector<const Layout*>{
                             &Flow(),
                             &Condition(),
                             &KeyCondition(),
                             &Command(),
                             &CommandWithPayloads(),
                             &Move(),
                             &Shot(),
                         }),
                         CaseName);

}  // namespace
}  // namespace recordlayout
