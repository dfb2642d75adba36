/*
 * Checks the clamped 32-, 16- and 8-bit status arithmetic and percent rounding, then the
 * status-operation command and the status condition, both run against the FlowFixture's character
 * chara_ and Player(). Command() packs an Op into the parameter order that CmdStatusOperation
 * reads, and StatusConditionTest::Eval does the same for a cEdCondition. The fixture's actors,
 * variables, scene_ and g_PlayRecord are shared within a test, so each expectation depends on the
 * rows and calls before it.
 */
#include "flow/StatusEngine.h"

#include <climits>
#include <set>

#include "FlowFixture.h"
#include "gamedata/Command.h"
#include "gamedata/Condition.h"
#include "gamedata/Vocabulary.h"

namespace {

using flowtest::FlowFixture;

// d and x are the first two arguments of the operation, op selects it, and min and max bound the
// result that is compared with want.
struct OpCase {
  std::int32_t d, x;
  int op;
  std::int32_t min, max, want;
};

// The cases show op 0 sets, 1 adds, 2 subtracts, 3 multiplies, 4 divides toward zero, 5 takes the
// C++ remainder with the dividend's sign, and 6 takes PercentOf(d, x). Results are computed past
// 32 bits and saturate before the range clamp, so 50000 x 50000 gives INT_MAX rather than a
// wrapped value. A zero divisor leaves d unchanged.
TEST(StatusOperateTest, ThirtyTwoBitOperationsClampAndCatchOverflow) {
  const OpCase cases[] = {
      {5, 7, 0, -999999, 999999, 7},
      {5, 3, 1, 0, 999999, 8},
      {5, 8, 2, 0, 999999, 0},  // -3 clamped
      {999999, 1000, 3, -999999, 999999, 999999},
      {999999, -1000, 3, -999999, 999999, -999999},
      {50000, 50000, 3, INT_MIN, INT_MAX, INT_MAX},  // past the width: its end
      {50000, -50000, 3, INT_MIN, INT_MAX, INT_MIN},
      {65536, 65536, 3, INT_MIN, INT_MAX, INT_MAX},  // 2^32, not 0
      {65536, 65536, 3, -999999, 999999, 999999},
      {-65536, 65536, 3, -999999, 999999, -999999},
      {INT_MAX, 1, 1, INT_MIN, INT_MAX, INT_MAX},
      {INT_MIN, 1, 2, INT_MIN, INT_MAX, INT_MIN},
      {999999, 999999, 6, -999999, 999999, 999999},  // 999999 % of 999999
      {-999999, 999999, 6, -999999, 999999, -999999},
      {-7, 2, 4, -999999, 999999, -3},  // toward zero
      {7, 0, 4, -999999, 999999, 7},    // by zero: unchanged
      {7, -3, 5, -999999, 999999, 1},
      {-7, 3, 5, -999999, 999999, -1},
      {7, 0, 5, -999999, 999999, 7},
      {INT_MIN, -1, 4, INT_MIN, INT_MAX, INT_MAX},  // no trap: saturates
      {3, 50, 6, -999999, 999999, 2},
      {-3, 50, 6, -999999, 999999, -2},
      {5, 3, 9, 0, 3, 3},  // unknown operation: clamp only
  };
  // The streamed values name the failing case, since one loop covers every row.
  for (const OpCase& c : cases)
    EXPECT_EQ(Operate32(c.d, c.x, c.op, c.min, c.max), c.want) << c.d << " op" << c.op << " " << c.x;
}

// The 8- and 16-bit forms truncate the operand to their width, saturate the raw result to that
// width, and only then apply min and max.
TEST(StatusOperateTest, NarrowOperationsSaturateInTheirWidth) {
  EXPECT_EQ(Operate8(3, 9, 0, 0, 7), 7);
  // 300 truncated to 8 bits is 44, and setting gives 44 within [-128, 127].
  EXPECT_EQ(Operate8(0, 300, 0, -128, 127), 44);   // operand truncated to 8 bits
  EXPECT_EQ(Operate8(100, 100, 1, -20, 20), 20);   // 200 stops at 127, then the range
  EXPECT_EQ(Operate8(99, 99, 3, -128, 127), 127);  // 9801, not 73
  EXPECT_EQ(Operate8(-99, 99, 3, -128, 127), -128);
  // -20 x 7 is -140, which saturates to -128 and is then raised to the range floor of -20.
  EXPECT_EQ(Operate8(-20, 7, 3, -20, 20), -20);
  EXPECT_EQ(Operate16(30000, 30000, 1, 0, 200), 200);
  // -30000 - 30000 is -60000, which stops at the 16-bit floor -32768, inside the range.
  EXPECT_EQ(Operate16(-30000, 30000, 2, -32768, 0), -32768);
  // Op 6 on 16 bits: 100 % of 150 is 150, within [0, 200].
  EXPECT_EQ(Operate16(100, 150, 6, 0, 200), 150);
}

// Each row is {a, b, PercentOf(a, b)}, the value of a x b / 100 rounded half away from zero. For
// example, 3 x 50 / 100 = 1.5 gives 2, and 1 x 49 / 100 = 0.49 gives 0. Products past 32 bits
// saturate, as in 999999 x 999999 / 100.
TEST(StatusOperateTest, PercentRoundsHalfAwayFromZero) {
  // clang-format off
  const std::int32_t cases[][3] = {{3, 50, 2},           {-3, 50, -2},          {200, 50, 100},
                                   {1, 49, 0},           {1, 50, 1},            {-1, 50, -1},
                                   {999999, 999999, INT_MAX}, {-999999, 999999, INT_MIN}};
  // clang-format on
  for (auto& c : cases) EXPECT_EQ(PercentOf(c[0], c[1]), c[2]) << c[0] << "% " << c[1];
}

// A status-operation command: destination, operation and operand.
struct Op {
  // Fields follow the order of the command's parameters, so designated initializers in the tests
  // must name them in this declaration order. Any field left out is 0.
  int destKind = 0, varKind = 0, varIndex = 0, whose = 0, status = 0, op = 0, source = 0, constant = 0;
  int lo = 0, hi = 0, opVarKind = 0, opVarIndex = 0, opWhose = 0, opStatus = 0, percent = 0, mode = 0, gauge = 0,
      skipInvincible = 0;
};

// Builds a CMD_STATUS command whose eighteen parameters copy Op field by field, so reordering Op
// or this list changes what every test sends.
cEdCommand Command(const Op& o) {
  cEdCommand c;
  c.m_nType = CMD_STATUS;
  c.m_Params = {o.destKind, o.varKind,  o.varIndex, o.whose, o.status,    o.op,
                o.source,   o.constant, o.lo,       o.hi,    o.opVarKind, o.opVarIndex,
                o.opWhose,  o.opStatus, o.percent,  o.mode,  o.gauge,     o.skipInvincible};
  return c;
}

class StatusOperationTest : public FlowFixture {
 protected:
  // Runs the command as actor a. In the tests, whose 0 is a itself, 1 is a.m_pTarget and 2 is the
  // system values.
  void Run(const Op& o, cActor& a) { CmdStatusOperation(a, Command(o)); }
};

// destKind 1 writes a variable. varKind 0 is C and varKind 1 is S, both bounded to ±999999 here.
TEST_F(StatusOperationTest, VariablesTakeTheOperationWithinTheirRange) {
  C(3) = 999999;
  Run({.destKind = 1, .varIndex = 3, .op = 3, .constant = 1000}, chara_);
  EXPECT_EQ(C(3), 999999);
  Run({.destKind = 1, .varIndex = 3, .op = 3, .constant = -1000}, chara_);
  EXPECT_EQ(C(3), -999999);
  Run({.destKind = 1, .varKind = 1, .varIndex = 254, .op = 1, .constant = 5}, chara_);
  EXPECT_EQ(S(254), 5);
  C(1) = 200;
  // With percent set, the operand is 50 % of the destination's 200, and setting gives 100.
  Run({.destKind = 1, .varIndex = 1, .op = 0, .constant = 50, .percent = 1}, chara_);
  EXPECT_EQ(C(1), 100);
  // The operand from a variable and from a status of the target.
  S(7) = 12;
  // source 3 takes the operand from a variable, here S(7).
  Run({.destKind = 1, .varIndex = 2, .source = 3, .opVarKind = 1, .opVarIndex = 7}, chara_);
  EXPECT_EQ(C(2), 12);
  chara_.m_pTarget = &Player();
  // source 2 takes the operand from a status: opWhose 1 reads the target's HP, which is 50 in the
  // fixture.
  Run({.destKind = 1, .varIndex = 2, .source = 2, .opWhose = 1, .opStatus = STATUS_HP}, chara_);
  EXPECT_EQ(C(2), 50);
  // Other variable kinds do nothing.
  Run({.destKind = 1, .varKind = 2, .varIndex = 2, .constant = 9}, chara_);
  // varKind 2 leaves C(2) at the 50 from the previous step.
  EXPECT_EQ(C(2), 50);
}

// No target is set, so every read or write through whose 1 fails and that command stops without
// changing anything.
TEST_F(StatusOperationTest, MissingTargetOrCharacterSightEndsTheCommand) {
  chara_.m_Def.m_nSightRange = 3;  // stored, but a character has no sight to read
  C(4) = 4;
  Run({.destKind = 1, .varIndex = 4, .source = 2, .constant = 1, .opWhose = 1, .opStatus = STATUS_HP}, chara_);
  // A character's sight cannot serve as an operand, so C(4) is not written.
  Run({.destKind = 1, .varIndex = 4, .source = 2, .opWhose = 0, .opStatus = STATUS_SIGHT}, chara_);
  Run({.whose = 1, .status = STATUS_HP, .constant = 1}, chara_);
  // destKind 2 matches no destination.
  Run({.destKind = 2, .status = STATUS_HP, .constant = 1}, chara_);  // no such destination
  EXPECT_EQ(C(4), 4);
  EXPECT_EQ(chara_.m_nHp, 50);
}

// The player's HP maximum is 100 and its SP maximum 40. Mode 1 takes the percent of the maximum
// and mode 2 takes it of the current value.
TEST_F(StatusOperationTest, HpGoesThroughItsChangeWithModesAndDeathCheck) {
  cPlayer& p = Player();
  // The constant clamps first to 999999 and then to the maximum HP of 100. gauge 1 sets the HP
  // gauge counter to 120.
  Run({.status = STATUS_HP, .constant = 5000000, .gauge = 1}, p);  // 999999, then the maximum
  EXPECT_EQ(p.m_nHp, 100);
  EXPECT_EQ(p.m_HpGauge.m_nCounter, 120);
  Run({.status = STATUS_HP, .op = 2, .constant = 10, .mode = 1}, p);  // 10% of the maximum
  EXPECT_EQ(p.m_nHp, 90);
  // 50 % of the current 90 is 45, and subtracting it leaves 45.
  Run({.status = STATUS_HP, .op = 2, .constant = 50, .mode = 2}, p);  // half of the current
  EXPECT_EQ(p.m_nHp, 45);
  // 0 + 100 stops at the SP maximum of 40.
  Run({.status = STATUS_SP, .op = 1, .constant = 100}, p);
  EXPECT_EQ(p.m_nSp, 40);
  Run({.status = STATUS_HP, .op = 0, .constant = 7, .mode = 3}, p);  // no such mode: no change
  EXPECT_EQ(p.m_nHp, 45);
  Run({.status = STATUS_HP, .op = 1, .constant = 20, .mode = 1}, p);  // 20% of the maximum 100, not of 45
  EXPECT_EQ(p.m_nHp, 65);
  Run({.status = STATUS_SP, .op = 2, .constant = 10, .gauge = 1}, p);
  EXPECT_EQ(p.m_nSp, 30);
  EXPECT_EQ(p.m_SpGauge.m_nCounter, 120);
  // The change is scaled to a bar of 50 for a maximum of 40: -10 x 50 / 40 = -12.5.
  EXPECT_DOUBLE_EQ(p.m_SpGauge.m_dDamage, -10 * 50.0 / 40);  // 10 of 40 on a bar of 50
  // 25 % of the maximum SP 40 is 10: not of the SP 30 (8), nor of the HP's maximum 100 (25).
  Run({.status = STATUS_SP, .op = 2, .constant = 25, .mode = 1}, p);
  EXPECT_EQ(p.m_nSp, 20);
  // Setting HP to 0 on the executing actor leaves m_bStatusChanged at 0, which is checked next.
  Run({.status = STATUS_HP, .op = 0, .constant = 0}, p);  // the executing actor: no check
  EXPECT_EQ(scene_->m_bStatusChanged, 0);
  p.m_pTarget = &chara_;
  // 50 - 80 on the target clamps to 0, and the death check raises m_bStatusChanged.
  Run({.whose = 1, .status = STATUS_HP, .op = 2, .constant = 80}, p);
  EXPECT_EQ(chara_.m_nHp, 0);
  EXPECT_EQ(scene_->m_bStatusChanged, 1);
}

// skipInvincible 1 leaves an actor whose m_nInvincible is set untouched, while 0 writes it anyway.
TEST_F(StatusOperationTest, InvincibleActorIsSkippedWhenAsked) {
  chara_.m_Def.m_nInvincible = 1;
  Run({.status = STATUS_HP, .constant = 1, .skipInvincible = 1}, chara_);
  EXPECT_EQ(chara_.m_nHp, 50);
  Run({.status = STATUS_HP, .constant = 1}, chara_);  // forced
  EXPECT_EQ(chara_.m_nHp, 1);
}

// Lowering a maximum below the current value pulls the current value down with it.
TEST_F(StatusOperationTest, MaximaLowerTheCurrentValue) {
  Run({.status = STATUS_MAX_HP, .constant = 30}, chara_);
  EXPECT_EQ(chara_.m_Def.m_nMaxHP, 30);
  EXPECT_EQ(chara_.m_nHp, 30);
  // 50 % of the current SP maximum 40 is 20, and SP follows it down.
  Run({.status = STATUS_MAX_SP, .op = 0, .constant = 50, .percent = 1}, chara_);
  EXPECT_EQ(chara_.m_Def.m_nMaxSP, 20);
  EXPECT_EQ(chara_.m_nSp, 20);
  // The subtraction stops at the maximum's floor of 0.
  Run({.status = STATUS_MAX_HP, .op = 2, .constant = 5000000}, chara_);
  EXPECT_EQ(chara_.m_Def.m_nMaxHP, 0);
  EXPECT_EQ(scene_->m_bStatusChanged, 0);  // its own: the flow pass sees it
  // The target's maximum taken to 0 takes its HP along, and the deaths are checked.
  chara_.m_pTarget = &Player();
  Run({.whose = 1, .status = STATUS_MAX_HP, .constant = 0}, chara_);
  EXPECT_EQ(Player().m_nHp, 0);
  EXPECT_EQ(scene_->m_bStatusChanged, 1);
}

// Each status lands in its own member, in its width, within its range; rows run in turn
// on the same character.
TEST_F(StatusOperationTest, EveryStatusKeepsToItsMemberWidthAndRange) {
  // Member returns the field each status writes. Impact is cast to int8 so a stored negative value
  // reads back signed, and the default case serves STATUS_SCORE.
  cEdChara& d = chara_.m_Def;
  auto Member = [&](int status) -> int {
    switch (status) {
      case STATUS_CHARA_ID: return d.m_nCharaID;
      case STATUS_MARK: return d.m_nMark;
      case STATUS_POWER: return d.m_nBodyPower;
      case STATUS_IMPACT: return static_cast<std::int8_t>(d.m_nBodyImpact);
      case STATUS_DEFENCE: return d.m_nDefence;
      case STATUS_IMPACT_RESIST: return d.m_nImpactResist;
      case STATUS_STOP: return d.m_nStopEase;
      default: return d.m_nScore;
    }
  };
  // Ranges shown by the rows are CHARA_ID 0..99 (8 bits), MARK 0..119 (16 bits), POWER, SCORE and
  // DEFENCE up to 999999 (DEFENCE from 0), IMPACT ±20, IMPACT_RESIST 0..20, and STOP 0..200 (16
  // bits).
  const struct {
    int status, op, value, percent, want;
  } rows[] = {
      {STATUS_CHARA_ID, 0, 127, 0, 99}, {STATUS_CHARA_ID, 0, 200, 0, 0},  // 200 is -56 in 8 bits: below the range
      {STATUS_MARK, 0, 32767, 0, 119},  {STATUS_MARK, 2, 200, 0, 0},           {STATUS_POWER, 0, -5000000, 0, -999999},
      {STATUS_POWER, 0, 200, 0, 200},   {STATUS_POWER, 0, 50, 1, 100},  // 50 % of 200
      {STATUS_IMPACT, 0, 127, 0, 20},   {STATUS_IMPACT, 0, -128, 0, -20},      {STATUS_DEFENCE, 0, 5000000, 0, 999999},
      {STATUS_DEFENCE, 0, -5, 0, 0},    {STATUS_IMPACT_RESIST, 0, 127, 0, 20}, {STATUS_IMPACT_RESIST, 0, -5, 0, 0},
      {STATUS_STOP, 0, 300, 0, 200},  // 300 fits 16 bits (in 8 it would be 44)
      {STATUS_STOP, 0, -5, 0, 0},       {STATUS_SCORE, 0, 5000000, 0, 999999}, {STATUS_SCORE, 0, -5000000, 0, -999999},
  };
  // Rows run in order on the same character, so the POWER percent row takes 50 % of the 200
  // written by the row before it.
  for (const auto& r : rows) {
    Run({.status = r.status, .op = r.op, .constant = r.value, .percent = r.percent}, chara_);
    EXPECT_EQ(Member(r.status), r.want) << "status " << r.status << " op" << r.op << " " << r.value;
  }
}

TEST_F(StatusOperationTest, NarrowStatusesAndTheirSideEffects) {
  // Z is capped at 7.
  Run({.status = STATUS_Z, .constant = 9}, chara_);
  EXPECT_EQ(chara_.m_Def.m_nZ, 7);
  Run({.status = STATUS_IMPACT, .constant = -50}, chara_);
  EXPECT_EQ(static_cast<std::int8_t>(chara_.m_Def.m_nBodyImpact), -20);
  Run({.status = STATUS_MARK, .op = 1, .constant = 500}, chara_);
  EXPECT_EQ(chara_.m_Def.m_nMark, 119);
  // STATUS_VARIABLE writes m_Variables[varIndex], clamped to 999999.
  Run({.varIndex = 8, .status = STATUS_VARIABLE, .constant = 1234567}, chara_);
  EXPECT_EQ(chara_.m_Variables[8], 999999);
  // Writing STOP also sets m_dBrake to value x 0.01 / 4.
  Run({.status = STATUS_STOP, .constant = 40}, chara_);
  EXPECT_DOUBLE_EQ(chara_.m_dBrake, 40 * 0.01 / 4.0);
  Run({.status = STATUS_SIGHT, .constant = 5}, chara_);  // characters have no sight
  EXPECT_EQ(chara_.m_Def.m_nSightRange, 0);
  // For the player, a sight of 5 gives m_nSightPx 80.
  Run({.status = STATUS_SIGHT, .constant = 5}, Player());
  EXPECT_EQ(Player().m_nSightPx, 80);
}

TEST_F(StatusOperationTest, SystemValues) {
  // The scroll speed of 100 is stored, and the view moves 100 x 0.1 / 2 = 5.0 per sub-step.
  Run({.whose = 2, .status = SYSVAL_SCROLL_X, .constant = 100}, chara_);
  EXPECT_EQ(AutoScrollSpeed(0), 100);
  EXPECT_DOUBLE_EQ(scene_->m_ScrollX.m_dSpeed, 5.0);  // 100 x 0.1 / 2 sub-steps
  // The vertical speed keeps its axis' switch: switched off, the view stays still.
  g_Stage.m_nScrollModeY = 0;
  // 100 + 1000 caps at 480, and with m_nScrollModeY at 0 the axis stays off with speed 0.
  Run({.whose = 2, .status = SYSVAL_SCROLL_Y, .op = 1, .constant = 1000}, chara_);
  EXPECT_EQ(AutoScrollSpeed(1), 480);
  EXPECT_EQ(AutoScrollOn(1), 0);
  EXPECT_DOUBLE_EQ(scene_->m_ScrollY.m_dSpeed, 0.0);
  Run({.destKind = 1, .varIndex = 8, .source = 2, .opWhose = 2, .opStatus = SYSVAL_SCROLL_Y}, chara_);
  EXPECT_EQ(C(8), 480);  // read back from its own axis
  // Lives cap at 99, and UNLIMITED_LIVES is left as it is by any operation.
  Run({.whose = 2, .status = SYSVAL_LIVES, .op = 1, .constant = 200}, chara_);
  EXPECT_EQ(g_PlayRecord.m_nLives, 99);
  g_PlayRecord.m_nLives = UNLIMITED_LIVES;
  Run({.whose = 2, .status = SYSVAL_LIVES, .constant = 2}, chara_);
  EXPECT_EQ(g_PlayRecord.m_nLives, UNLIMITED_LIVES);
  // The stage score stops at 0 when subtracting from 0.
  Run({.whose = 2, .status = SYSVAL_SCORE, .op = 2, .constant = 5}, chara_);
  EXPECT_EQ(g_PlayRecord.m_nStageScore, 0);
  g_PlayRecord.m_nStageScore = 100;
  Run({.whose = 2, .status = SYSVAL_SCORE, .op = 1, .constant = 5}, chara_);
  EXPECT_EQ(g_PlayRecord.m_nStageScore, 105);
  Run({.destKind = 1, .varIndex = 7, .source = 2, .opWhose = 2, .opStatus = SYSVAL_SCORE}, chara_);
  EXPECT_EQ(C(7), 105);  // a system value as the operand
  scene_->m_nTimeLeft = 80;
  Run({.whose = 2, .status = SYSVAL_TIME, .op = 0, .constant = 50, .percent = 1}, chara_);
  EXPECT_EQ(scene_->m_nTimeLeft, 40);  // 50 % of 80
  // A stage without a time limit reads 0 time.
  scene_->m_bNoTimeLimit = 1;
  // With m_bNoTimeLimit set, SYSVAL_TIME reads 0 even though m_nTimeLeft is 40.
  Run({.destKind = 1, .varIndex = 6, .source = 2, .opWhose = 2, .opStatus = SYSVAL_TIME}, chara_);
  EXPECT_EQ(C(6), 0);
}

// With lo 5 and hi 2, the bounds are swapped and the random operand covers 2..5 inclusive. Two
// hundred draws are expected to hit all four values.
TEST_F(StatusOperationTest, RandomOperandStaysWithinSwappedBounds) {
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    Run({.destKind = 1, .varIndex = 0, .source = 1, .lo = 5, .hi = 2}, chara_);
    seen.insert(C(0));
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
}

// A parameter list shorter than the command expects is ignored, and closes_ stays 0.
TEST_F(StatusOperationTest, ShortParameterListDoesNothing) {
  cEdCommand c;
  c.m_Params = {1, 0, 0};
  CmdStatusOperation(chara_, c);
  EXPECT_EQ(closes_, 0);
}

// A status condition: subject, operator and constant operand.
struct StatusCond {
  // Eval narrows these fields to the condition's widths; index goes to 16 bits and the rest except
  // value go to 8 bits.
  int subject = 0, varKind = 0, whose = 0, status = 0, index = 0, compare = 0, value = 0, percent = 0;
};

class StatusConditionTest : public FlowFixture {
 protected:
  // The operand kind is left at the cEdCondition default, which the rows treat as the constant
  // m_nValue. Kind 4 selects the status condition.
  bool Eval(const StatusCond& c, cActor& a) {
    cEdCondition e;
    e.m_nKind = 4;
    e.m_nSubject = static_cast<std::int8_t>(c.subject);
    e.m_nVarKind = static_cast<std::int8_t>(c.varKind);
    e.m_nWhose = static_cast<std::int8_t>(c.whose);
    e.m_nStatus = static_cast<std::int8_t>(c.status);
    e.m_nIndex = static_cast<std::int16_t>(c.index);
    e.m_nCompare = static_cast<std::int8_t>(c.compare);
    e.m_nValue = c.value;
    e.m_bPercent = static_cast<std::uint8_t>(c.percent);
    return EvalStatusCondition(e, a);
  }
};

// Compare 0 tests equality and compare 1 inequality. When percent is applied to a variable, the
// score or Z, the operand becomes 0, so those rows are false.
TEST_F(StatusConditionTest, Table) {
  C(5) = 7;
  S(2) = -1;
  chara_.m_Def.m_nZ = 3;
  chara_.m_Def.m_nMark = 7;
  chara_.m_Def.m_nMaxHP = 101;
  chara_.m_nHp = 51;
  g_PlayRecord.m_nStageScore = 500;
  struct Row {
    StatusCond c;
    bool want;
  } rows[] = {
      {{.subject = 1, .index = 5, .compare = 0, .value = 7}, true},
      {{.subject = 1, .index = 5, .compare = 0, .value = 7, .percent = 1}, false},  // operand 0
      {{.subject = 1, .varKind = 1, .index = 2, .compare = 5, .value = 0}, true},
      {{.subject = 1, .varKind = 2, .index = 2, .compare = 1, .value = 0}, false},
      {{.status = STATUS_HP, .compare = 0, .value = 50, .percent = 1}, true},  // 50.5 rounds to 51
      {{.status = STATUS_HP, .compare = 4, .value = 50}, true},
      {{.status = STATUS_SP, .compare = 0, .value = 50, .percent = 1}, true},  // half of the maximum SP 40
      {{.status = STATUS_Z, .compare = 0, .value = 3, .percent = 1}, false},   // operand 0
      {{.status = STATUS_Z, .compare = 0, .value = 259}, true},                // 259 is 3 in 8 bits
      {{.status = STATUS_MARK, .compare = 0, .value = 65536 + 7}, true},       // 7 in 16 bits
      {{.status = STATUS_SIGHT, .compare = 0, .value = 0}, false},             // not the player
      {{.status = 40, .compare = 0, .value = 1}, true},
      {{.whose = 1, .status = STATUS_HP, .compare = 2, .value = 0}, false},  // no target
      {{.whose = 2, .status = SYSVAL_SCORE, .compare = 0, .value = 500}, true},
      {{.whose = 2, .status = SYSVAL_SCORE, .compare = 0, .value = 500, .percent = 1}, false},  // operand 0
      {{.whose = 2, .status = SYSVAL_TIME, .compare = 0, .value = 5000}, false},  // operand clamped to 999
      {{.whose = 2, .status = SYSVAL_LIVES, .compare = 0, .value = 3}, true},
      {{.whose = 2, .status = SYSVAL_LIVES, .compare = 9, .value = 3}, false},  // unknown operator
  };
  // Rows share the values set above, so their order does not matter but the setup does.
  for (const Row& r : rows)
    EXPECT_EQ(Eval(r.c, chara_), r.want) << "whose " << r.c.whose << " status " << r.c.status << " value " << r.c.value;
  // A system operand beyond the value's range is taken at its end: 5000 as 999.
  scene_->m_nTimeLeft = 999;
  // The time limit caps the operand at 999, which now matches m_nTimeLeft.
  EXPECT_TRUE(Eval({.whose = 2, .status = SYSVAL_TIME, .compare = 0, .value = 5000}, chara_));
  g_PlayRecord.m_nLives = UNLIMITED_LIVES;
  EXPECT_FALSE(Eval({.whose = 2, .status = SYSVAL_LIVES, .compare = 2, .value = 0}, chara_));
  Player().m_Def.m_nSightRange = 4;
  EXPECT_TRUE(Eval({.status = STATUS_SIGHT, .compare = 0, .value = 4}, Player()));
}

// An operand that cannot be read (a missing target's status, a character's sight) makes
// the condition false, whatever it is compared with.
TEST_F(StatusConditionTest, AnOperandThatCannotBeReadMakesItFalse) {
  // Operand kind 2 reads a status, taken here from the missing target and then from the
  // character's sight.
  cEdCondition e;
  e.m_nKind = 4;
  e.m_nSubject = 1;
  e.m_nIndex = 0;
  e.m_nOperandKind = 2;
  e.m_nCompare = 1;  // C0 = 0 differs from anything but 0
  e.m_nOperandWhose = 1;
  e.m_nOperandStatus = STATUS_HP;
  EXPECT_FALSE(EvalStatusCondition(e, chara_));
  e.m_nOperandWhose = 0;
  e.m_nOperandStatus = STATUS_SIGHT;
  chara_.m_Def.m_nSightRange = 3;
  EXPECT_FALSE(EvalStatusCondition(e, chara_));
  Player().m_Def.m_nSightRange = 3;
  // The player's sight reads 3, and C0 = 0 differs from it.
  EXPECT_TRUE(EvalStatusCondition(e, Player()));  // the player's sight reads
}

// Operand kind 1 is random between m_nRandomMin and m_nRandomMax. Swapped bounds still give 2..5,
// so compare 3 holds for C0 = 1 on every draw and for C0 = 6 on none.
TEST_F(StatusConditionTest, RandomOperandWithSwappedBounds) {
  cEdCondition e;
  e.m_nKind = 4;
  e.m_nSubject = 1;
  e.m_nIndex = 0;
  e.m_nOperandKind = 1;
  e.m_nRandomMin = 5;
  e.m_nRandomMax = 2;
  e.m_nCompare = 3;  // C0 = 1 <= operand always; C0 = 6 never
  C(0) = 1;
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(EvalStatusCondition(e, chara_));
  C(0) = 6;
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(EvalStatusCondition(e, chara_));
}

}  // namespace
