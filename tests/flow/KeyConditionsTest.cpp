// Key sequences of flows against the hero's input history, and the plain key-state test.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "FlowFixture.h"
#include "base/Vector.h"
#include "gamedata/Flow.h"
#include "stage/FlowRuntime.h"
#include "ui/Pad.h"

namespace flowtest {
namespace {

constexpr int kLeft = 1, kRight = 2, kDown = 4, kButton1 = 11, kButton2 = 12;

cEdKeyCondition Step(std::initializer_list<std::pair<int, int>> keys, int rule = 0) {
  cEdKeyCondition s;
  for (auto [key, state] : keys) s.m_KeyStates[key] = static_cast<std::uint8_t>(state);
  s.m_bAnyLength = 1;
  s.m_nRule = static_cast<std::uint8_t>(rule);
  return s;
}

class KeyConditionsTest : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    g_Pads[0].ResetCommandHistory();
    flow_.m_nKeyTolerance = 0;
    chara_.m_SwitchBusy.assign(27, 0);
    chara_.m_SwitchEnded.assign(27, 0);
  }
  void TearDown() override { FlowFixture::TearDown(); }
  // One frame of input: direction bits (1 left, 2 right, 4 up, 8 down) and buttons.
  static void Frame(int dir, int buttons = 0, int count = 1) {
    cPad& pad = g_Pads[0];
    for (int i = 0; i < count; ++i) {
      pad.m_wDirection = static_cast<std::uint16_t>(dir);
      pad.m_wButtons = static_cast<std::uint16_t>(buttons);
      pad.RecordCommandHistory();
    }
  }
  void SetSteps(std::initializer_list<cEdKeyCondition> steps) {
    flow_.m_KeyConditions = steps;
    runtime_.m_pFlow = &flow_;
    runtime_.m_KeyConditions.clear();
    for (cEdKeyCondition& s : flow_.m_KeyConditions) runtime_.m_KeyConditions.push_back(&s);
  }
  bool Gate() { return chara_.CheckKeyConditions(runtime_); }

  cEdFlow flow_;
  cFlowRuntime runtime_;
};

TEST_F(KeyConditionsTest, NoStepsAlwaysHold) {
  runtime_.m_pFlow = &flow_;
  EXPECT_TRUE(Gate());
  EXPECT_TRUE(Gate());
}

TEST_F(KeyConditionsTest, WithoutContinuousFlagOnlyTheFirstMatchingStepCounts) {
  SetSteps({Step({{kRight, 1}})});
  flow_.m_nTrigger = 0;
  flow_.m_nSwitch = 3;
  Frame(0);
  EXPECT_FALSE(Gate());
  Frame(cPad::DirRight);
  EXPECT_TRUE(Gate());
  Frame(cPad::DirRight);
  EXPECT_FALSE(Gate());
  // Still held: the flow's switch stays taken for this step.
  EXPECT_EQ(chara_.m_SwitchBusy[3], 1);
  EXPECT_EQ(chara_.m_SwitchEnded[3], 1);
  EXPECT_EQ(chara_.m_bSwitchEnded, 1);
  // A flow of another trigger takes no switch so.
  chara_.m_SwitchBusy.assign(27, 0);
  flow_.m_nTrigger = TRIGGER_DAMAGE;
  Frame(cPad::DirRight);
  EXPECT_FALSE(Gate());
  EXPECT_EQ(chara_.m_SwitchBusy[3], 0);
  flow_.m_nTrigger = 0;
  Frame(0);
  EXPECT_FALSE(Gate());
  Frame(cPad::DirRight);
  EXPECT_TRUE(Gate());
}

// The keys are read only once the conditions hold: a key pressed while they failed is a
// first match when they come to hold.
TEST_F(KeyConditionsTest, TheKeysAreReadOnlyOnceTheConditionsHold) {
  cEdFlow f;
  f.m_nTrigger = TRIGGER_DAMAGE;
  cEdCondition c;
  c.m_nKind = 1;  // common variable 1 is 1
  c.m_nIndex = 1;
  c.m_nValue = 1;
  f.m_Conditions.push_back(c);
  f.m_KeyConditions.push_back(Step({{kRight, 1}}));
  chara_.m_Def.m_Flows.clear();
  chara_.m_Def.m_Flows.push_back(f);
  chara_.BuildFlows(chara_.m_Def.m_Flows, 0, 0, -1);
  Frame(cPad::DirRight);
  chara_.FireFlowTrigger(TRIGGER_DAMAGE);
  EXPECT_FALSE(chara_.m_FlowRuntimes[0].m_bRunning);
  C(1) = 1;
  Frame(cPad::DirRight);
  chara_.FireFlowTrigger(TRIGGER_DAMAGE);
  EXPECT_TRUE(chara_.m_FlowRuntimes[0].m_bRunning);
}

// The history read is the hero's, from the pad the hero plays with.
TEST_F(KeyConditionsTest, TheSequenceIsReadFromTheHerosOwnPad) {
  g_Pads.resize(2);
  g_Pads[1].ResetCommandHistory();
  Player().m_nPadIndex = 1;
  SetSteps({Step({{kRight, 1}})});
  flow_.m_bKeyContinuous = 1;
  Frame(cPad::DirLeft);  // pad 0
  g_Pads[1].m_wDirection = cPad::DirRight;
  g_Pads[1].RecordCommandHistory();
  EXPECT_TRUE(Gate());
}

// Key 9 is the channel of any direction held.
TEST_F(KeyConditionsTest, AnyDirectionHasAKeyOfItsOwn) {
  SetSteps({Step({{9, 1}})});
  flow_.m_bKeyContinuous = 1;
  Frame(cPad::DirDown);
  EXPECT_TRUE(Gate());
  Frame(0);
  EXPECT_FALSE(Gate());
}

TEST_F(KeyConditionsTest, ContinuousFlagHoldsWhileTheKeysDo) {
  SetSteps({Step({{kRight, 1}})});
  flow_.m_bKeyContinuous = 1;
  Frame(cPad::DirRight);
  EXPECT_TRUE(Gate());
  Frame(cPad::DirRight);
  EXPECT_TRUE(Gate());
}

TEST_F(KeyConditionsTest, HoldLengthWithinMinimumAndMaximum) {
  cEdKeyCondition s = Step({{kButton1, 1}});
  s.m_bAnyLength = 0;
  s.m_nMinFrames = 2;
  s.m_nMaxFrames = 3;
  SetSteps({s});
  flow_.m_bKeyContinuous = 1;
  const bool want[] = {false, true, true, false};
  for (bool w : want) {
    Frame(0, 1);
    EXPECT_EQ(Gate(), w);
  }
}

// The tolerance looks back for the earlier steps only: the last one is the input now.
TEST_F(KeyConditionsTest, TheLastStepMatchesNowWhateverTheTolerance) {
  SetSteps({Step({{kRight, 1}})});
  flow_.m_bKeyContinuous = 1;
  flow_.m_nKeyTolerance = 5;
  Frame(cPad::DirRight, 0, 2);
  EXPECT_TRUE(Gate());
  Frame(0);  // let go one frame ago
  EXPECT_FALSE(Gate());
}

TEST_F(KeyConditionsTest, EarlierStepFoundWithinTheTolerance) {
  SetSteps({Step({{kDown, 1}}), Step({{kRight, 1}})});
  flow_.m_bKeyContinuous = 1;
  Frame(0, 0, 3);
  Frame(cPad::DirDown, 0, 3);
  Frame(0, 0, 2);  // two frames of nothing between the steps
  Frame(cPad::DirRight);
  struct Case {
    int tolerance;
    bool want;
  } cases[] = {{0, false}, {1, false}, {2, true}, {5, true}};
  for (const Case& c : cases) {
    flow_.m_nKeyTolerance = static_cast<std::uint8_t>(c.tolerance);
    EXPECT_EQ(Gate(), c.want) << "tolerance " << c.tolerance;
  }
}

TEST_F(KeyConditionsTest, StepsInOrderMatchWithoutTolerance) {
  SetSteps({Step({{kDown, 1}}), Step({{kRight, 1}})});
  flow_.m_bKeyContinuous = 1;
  Frame(cPad::DirDown, 0, 2);
  Frame(cPad::DirRight);
  EXPECT_TRUE(Gate());
  SetSteps({Step({{kRight, 1}}), Step({{kDown, 1}})});
  EXPECT_FALSE(Gate());
}

// The earlier key went down in the same frame as the later one: after the tolerance
// fails, one frame later than the later step's period finds it.
TEST_F(KeyConditionsTest, EarlierStepOneFrameIntoTheLaterOne) {
  SetSteps({Step({{kButton1, 1}}), Step({{kRight, 1}})});
  flow_.m_bKeyContinuous = 1;
  flow_.m_nKeyTolerance = 1;
  Frame(0, 0, 6);
  Frame(cPad::DirRight, 1, 8);
  EXPECT_TRUE(Gate());
  flow_.m_nKeyTolerance = 0;
  EXPECT_FALSE(Gate());
}

// Unlike the rule as the kit documents it, a forward move of the cursor spends the run it
// leaves, not the run it enters. Button 1 and right go down together after a gap of G idle
// frames and are held H frames; steps [button 1] [right], tolerance 1. Right matches now
// with m = H; going back H frames puts button 1's cursor on the gap, r = G (released:
// fails), and one frame further back (r = G - 1) too. Then forward 1 + 1: r = G + 1 leaves
// the gap: G + 1 - G = 1, the first frame of the hold (pressed: matches), whatever H is.
// Spending the run entered would give G + 1 - H, below 1 once H > G: never a match.
TEST_F(KeyConditionsTest, ForwardMoveSpendsTheRunItLeavesNotTheRunItEnters) {
  SetSteps({Step({{kButton1, 1}}), Step({{kRight, 1}})});
  flow_.m_bKeyContinuous = 1;
  flow_.m_nKeyTolerance = 1;
  const int gap = 6;
  for (int hold : {1, 5, 6, 7, 12, 30}) {
    g_Pads[0].ResetCommandHistory();
    Frame(0, 0, gap);
    Frame(cPad::DirRight, 1, hold);
    EXPECT_TRUE(Gate()) << "held " << hold << " after a gap of " << gap;
  }
}

// Unlike the rule as the kit documents it (a bad index that closes the game), a step
// stored with fewer than 19 key states is matched on the states it has, the sequence's
// steps and the plain key-state test alike.
TEST_F(KeyConditionsTest, AStepWithFewerKeyStatesIsMatchedOnThoseItHas) {
  cEdKeyCondition shortStep = Step({{kButton1, 1}});
  shortStep.m_KeyStates.resize(kButton1 + 1);  // entries 0 to 11: no button 2 to 8
  cEdKeyCondition directions = Step({{kRight, 1}});
  directions.m_KeyStates.resize(3);  // no direction, left, right
  SetSteps({directions, shortStep});
  flow_.m_bKeyContinuous = 1;
  const std::uint32_t badIndices = BadVectorIndexCount();
  Frame(cPad::DirRight, 0, 2);
  Frame(0, 1);  // right for two frames, then button 1
  EXPECT_TRUE(Gate());
  EXPECT_TRUE(cActor::CheckKeyState(g_Pads[0], shortStep));
  EXPECT_FALSE(cActor::CheckKeyState(g_Pads[0], directions));  // right is up now
  Frame(0, 0);
  EXPECT_FALSE(Gate());
  EXPECT_EQ(BadVectorIndexCount(), badIndices);
  EXPECT_EQ(closes_.load(), 0);
}

TEST_F(KeyConditionsTest, MirrorFlagSwapsLeftAndRightForAnActorFacingLeft) {
  cEdKeyCondition s = Step({{kRight, 1}});
  s.m_bFacingRelative = 1;
  SetSteps({s});
  flow_.m_bKeyContinuous = 1;
  Frame(cPad::DirLeft);
  chara_.m_nFacing = 0;
  EXPECT_TRUE(Gate());
  chara_.m_nFacing = 1;
  EXPECT_FALSE(Gate());
  flow_.m_KeyConditions[0].m_bFacingRelative = 0;
  chara_.m_nFacing = 0;
  EXPECT_FALSE(Gate());
  // And a step written for "left" takes "right".
  flow_.m_KeyConditions[0] = Step({{kLeft, 1}});
  flow_.m_KeyConditions[0].m_bFacingRelative = 1;
  Frame(cPad::DirRight);
  EXPECT_TRUE(Gate());
}

// A released key needs a frame of it: a history with no frames yet matches nothing.
TEST_F(KeyConditionsTest, AReleasedKeyNeedsAFrameOfIt) {
  SetSteps({Step({{kLeft, 2}})});
  flow_.m_bKeyContinuous = 1;
  EXPECT_FALSE(Gate());
  Frame(0);
  EXPECT_TRUE(Gate());
}

// The earlier step may go on into the later one: button 1 held for 5 frames, the last two
// of them with "right", which is then held 2 more. Going back over the 4 frames of
// "right" crosses the end of the button's press, 3 frames into it.
TEST_F(KeyConditionsTest, AnEarlierStepOverlappingTheLaterOneMatches) {
  SetSteps({Step({{kButton1, 1}}), Step({{kRight, 1}})});
  flow_.m_bKeyContinuous = 1;
  Frame(0, 1, 3);
  Frame(cPad::DirRight, 1, 2);
  Frame(cPad::DirRight, 0, 2);
  EXPECT_TRUE(Gate());
}

TEST_F(KeyConditionsTest, RulesOfAStep) {
  flow_.m_bKeyContinuous = 1;
  Frame(0, 1 | 2);  // buttons 1 and 2
                    // clang-format off
  struct Case { int rule; int state2; bool want; } cases[] = {
                    // clang-format on
      {0, 1, true}, {0, 2, false}, {1, 2, true}, {2, 1, false}, {2, 2, true}, {3, 2, true},
  };
  for (const Case& c : cases) {
    SetSteps({Step({{kButton1, 1}, {kButton2, c.state2}}, c.rule)});
    EXPECT_EQ(Gate(), c.want) << "rule " << c.rule << " state " << c.state2;
  }
}

// A later step's matched length says how far back the earlier step is looked for:
// rule 0 takes its keys' shortest run, rule 1 their longest. Down for 2 frames, then
// right for 3 with button 1 in the last only: right's run is 3 frames long, button 1's 1.
// Three frames back lies the down run; one frame back is still right without down, and
// without tolerance the sequence fails there.
TEST_F(KeyConditionsTest, MatchedLengthOfAStepIsItsShortestOrLongestKeyByRule) {
  flow_.m_bKeyContinuous = 1;
  Frame(0, 0, 3);
  Frame(cPad::DirDown, 0, 2);
  Frame(cPad::DirRight, 0, 2);
  Frame(cPad::DirRight, 1);
  struct Case {
    int rule;
    bool want;
  } cases[] = {{0, false}, {1, true}};
  for (const Case& c : cases) {
    SetSteps({Step({{kDown, 1}}), Step({{kRight, 1}, {kButton1, 1}}, c.rule)});
    EXPECT_EQ(Gate(), c.want) << "rule " << c.rule;
  }
}

// Mirroring for an actor facing left swaps the diagonals across the vertical axis:
// up-left (5) with up-right (7), down-left (6) with down-right (8).
TEST_F(KeyConditionsTest, MirrorFlagSwapsTheDiagonalsAcrossTheVerticalAxis) {
  constexpr int kUpLeft = 5, kDownLeft = 6, kUpRight = 7, kDownRight = 8;
  constexpr int L = cPad::DirLeft, R = cPad::DirRight, U = cPad::DirUp, D = cPad::DirDown;
  flow_.m_bKeyContinuous = 1;
  struct Case {
    int key, facing, input;
    bool want;
  } cases[] = {
      {kUpLeft, 0, U | R, true},    {kUpRight, 0, U | L, true}, {kDownLeft, 0, D | R, true},
      {kDownRight, 0, D | L, true}, {kUpLeft, 0, D | R, false}, {kDownRight, 0, U | L, false},
      {kUpLeft, 1, U | L, true},    {kUpLeft, 1, U | R, false},
  };
  for (const Case& c : cases) {
    cEdKeyCondition s = Step({{c.key, 1}});
    s.m_bFacingRelative = 1;
    SetSteps({s});
    chara_.m_nFacing = c.facing;
    Frame(c.input);
    EXPECT_EQ(Gate(), c.want) << "key " << c.key << " facing " << c.facing << " input " << c.input;
  }
}

TEST_F(KeyConditionsTest, KeyStateReadsOnlyTheNewestRuns) {
  Frame(0, 1, 5);
  Frame(cPad::DirRight, 1);
  struct Case {
    cEdKeyCondition cond;
    bool want;
  } cases[] = {
      {Step({{kRight, 1}, {kButton1, 1}}), true},     {Step({{kRight, 2}}), false},
      {Step({{kLeft, 2}, {kButton2, 2}}), true},      {Step({{kLeft, 1}, {kButton1, 1}}, 1), true},
      {Step({{kRight, 1}, {kButton1, 1}}, 2), false}, {Step({{kRight, 3}}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(cActor::CheckKeyState(g_Pads[0], c.cond), c.want);
  // Written for the right: never mirrored here.
  cEdKeyCondition m = Step({{kLeft, 1}});
  m.m_bFacingRelative = 1;
  EXPECT_FALSE(cActor::CheckKeyState(g_Pads[0], m));
}

}  // namespace
}  // namespace flowtest
