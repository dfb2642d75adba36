// The run state of flows: command times, parallel and blocking commands, switches,
// firing rules, pause, stage-start flows, deletion and the flow pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "ScopedTestExecutors.h"
#include "flow/CommandTables.h"
#include "gamedata/Flow.h"
#include "gamedata/Move.h"
#include "stage/ActorPhysics.h"
#include "stage/FlowHooks.h"
#include "stage/FlowRuntime.h"
#include "ui/Pad.h"

namespace flowtest {
namespace {

// A command of type 1 (or another) lasting time tenths of a second; parallel or blocking.
cEdCommand Lasting(int time, bool parallel, int type = 1) { return Cmd(type, time, {}, parallel); }

class FlowRuntimeTest : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    g_SubSteps = 1;
    s_log = &log_;
    const CommandExecutor probe = [](cActor&, cCommandRuntime& r) {
      s_log->push_back(r.m_pCommand->m_nTime * 100 + r.m_pCommand->m_nType);
      return 1;
    };
    executors_.Fill(probe);
    chara_.m_SwitchBusy.assign(27, 0);
    chara_.m_SwitchEnded.assign(27, 0);
    chara_.m_SwitchStarted.assign(27, 0);
    chara_.m_nKind = 1;
    g_Pads[0].ResetCommandHistory();
  }
  void TearDown() override { FlowFixture::TearDown(); }
  void Give(std::vector<cEdFlow> flows) {
    chara_.m_Def.m_Flows.clear();
    for (cEdFlow& f : flows) chara_.m_Def.m_Flows.push_back(f);
    chara_.BuildFlows(chara_.m_Def.m_Flows, 0, 0, -1);
  }
  // One frame of one sub-step: trigger 0, then the flow pass.
  int Frame() {
    chara_.ResetFlowTriggerFlags();
    chara_.FireFlowTrigger(0);
    return chara_.RunFlowPass(0);
  }
  cFlowRuntime& R(int i) { return chara_.m_FlowRuntimes[i]; }

  static inline std::vector<int>* s_log = nullptr;
  std::vector<int> log_;
  ScopedTestExecutors executors_;
};

TEST_F(FlowRuntimeTest, BuildTakesTimesAndSpeedsByLevel) {
  cEdCommand move = Lasting(3, false);
  move.m_nTimePerLevel = 1;
  move.m_pMove.reset(new cEdMove);
  move.m_pMove->m_nSpeed = 20;
  move.m_pMove->m_nSpeedPerLevel = 10;
  move.m_pMove->m_bInertia = 1;
  move.m_pMove->m_nMaxSpeed = 40;
  chara_.m_nLevel = 2;
  g_SubSteps = 2;  // the fixture's frame scale is 2
  Give({Flow(0, {Lasting(0, false), move})});
  EXPECT_EQ(R(0).m_Commands[0].m_nTotal, 0);
  EXPECT_EQ(R(0).m_Commands[1].m_nTotal, (1 * 2 + 3) * 2 * 6);
  EXPECT_DOUBLE_EQ(R(0).m_Commands[1].m_dSpeed, 40 * 0.1 / 2);
  EXPECT_DOUBLE_EQ(R(0).m_Commands[1].m_dSpeed2, 40 * 0.1 / 2);
  EXPECT_EQ(R(0).m_Commands[1].m_pCommand, &chara_.m_Def.m_Flows[0].m_Commands[1]);
}

TEST_F(FlowRuntimeTest, DamagedTimesAndLevelsSaturate) {
  const struct {
    std::int16_t perLevel, time;
    std::int32_t level, steps, total;
  } cases[] = {
      {32767, 32767, 32767, 2, INT32_MAX},  // 32767 x 32767 + 32767 tenths x 12 steps
      {-32768, 0, 32767, 2, INT32_MIN},
      {0, 32767, 1, 20000, INT32_MAX},  // 32767 x 120000 steps
      {0, 1000, 7, 1000, 1000 * 6000},  // nothing overflows: the plain product
  };
  for (const auto& c : cases) {
    cEdCommand wait = Lasting(0, false);
    wait.m_nTimePerLevel = c.perLevel;
    wait.m_nTime = c.time;
    wait.m_pMove.reset(new cEdMove);
    wait.m_pMove->m_nSpeedPerLevel = 32767;
    chara_.m_nLevel = c.level;
    g_SubSteps = c.steps;
    Give({Flow(0, {wait})});
    EXPECT_EQ(R(0).m_Commands[0].m_nTotal, c.total) << c.perLevel << " " << c.level;
    EXPECT_GT(R(0).m_Commands[0].m_dSpeed, 0.0);
  }
}

// The first command runs 1 step, the second its 3 tenths: 3 x 6 = 18 steps at one
// sub-step a frame, 180 at ten; in consecutive steps. The frame rate changes no count.
TEST_F(FlowRuntimeTest, CommandRunsItsTotalStepsAndAtLeastOne) {
  const struct {
    int level, rate, steps;  // of the second command
  } rows[] = {{1, 60, 18}, {10, 60, 180}, {1, 30, 18}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "level " << r.level << ", " << r.rate << " frames a second");
    SetStageTiming(r.level, r.rate);
    log_.clear();
    Give({Flow(0, {Lasting(0, false), Lasting(3, false)})});
    int nSteps = 0;
    do {
      Frame();
      ++nSteps;
    } while (R(0).m_bRunning && nSteps < 1000);
    EXPECT_EQ(nSteps, 1 + r.steps);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), 1), 1);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), 301), r.steps);
  }
}

TEST_F(FlowRuntimeTest, ParallelCommandsStartWithTheBlockingOneAndAreCutOffByIt) {
  Give({Flow(0, {Lasting(5, true, 2), Lasting(1, true, 3), Lasting(2, false, 4)})});
  Frame();
  EXPECT_EQ(log_, (std::vector<int>{502, 103, 204}));
  int nFrames = 1;
  while (R(0).m_bRunning && nFrames < 100) {
    Frame();
    ++nFrames;
  }
  EXPECT_EQ(nFrames, 12);  // the blocking command's 12 steps end the flow
  EXPECT_EQ(std::count(log_.begin(), log_.end(), 502), 12);
  EXPECT_EQ(R(0).m_Commands[0].m_nRemaining, 0);
}

// A command run again starts afresh: its counter, first-step flag and phases are cleared
// whenever it starts.
TEST_F(FlowRuntimeTest, ACommandRunAgainStartsAfresh) {
  static std::vector<std::vector<double>>* s_seen = nullptr;
  std::vector<std::vector<double>> seen;
  s_seen = &seen;
  executors_[2] = [](cActor&, cCommandRuntime& r) {
    s_seen->push_back({static_cast<double>(r.m_nCounter), static_cast<double>(r.m_bStarted), r.m_dPhaseX, r.m_dPhaseY});
    ++r.m_nCounter;
    r.m_bStarted = 1;
    r.m_dPhaseX = r.m_dPhaseY = 5.0;
    return 0;
  };
  Give({Flow(0, {Lasting(0, false, 2)})});
  Frame();
  Frame();  // the flow ended and starts again
  EXPECT_EQ(seen, (std::vector<std::vector<double>>{{0, 0, 0, 0}, {0, 0, 0, 0}}));
}

TEST_F(FlowRuntimeTest, NextCommandAfterABlockingOneStartsInTheFollowingStep) {
  Give({Flow(0, {Lasting(0, false, 2), Lasting(0, false, 3), Lasting(0, false, 4)})});
  Frame();
  EXPECT_EQ(log_, (std::vector<int>{2}));
  Frame();
  EXPECT_EQ(log_, (std::vector<int>{2, 3}));
  Frame();
  EXPECT_FALSE(R(0).m_bRunning);
}

TEST_F(FlowRuntimeTest, SwitchKeepsTriggerZeroFlowsApart) {
  Give({Flow(0, {Lasting(0, false, 2)}, 5), Flow(0, {Lasting(0, false, 3)}, 5)});
  chara_.ResetFlowTriggerFlags();
  chara_.FireFlowTrigger(0);
  EXPECT_TRUE(R(0).m_bRunning);
  EXPECT_FALSE(R(1).m_bRunning);
  chara_.RunFlowPass(0);  // the first ends and frees the switch
  EXPECT_FALSE(R(0).m_bRunning);
  chara_.FireFlowTrigger(0);  // a later sub-step of the same frame
  EXPECT_FALSE(R(1).m_bRunning);
  EXPECT_FALSE(R(0).m_bRunning);  // started this frame already
  chara_.ResetFlowTriggerFlags();
  chara_.FireFlowTrigger(0);
  EXPECT_TRUE(R(0).m_bRunning);
}

// A switch keeps apart the flows of trigger 0 only: a flow of another trigger with the
// same switch neither takes it nor waits for it.
TEST_F(FlowRuntimeTest, OnlyTriggerZeroFlowsTakeTheirSwitch) {
  Give({Flow(1, {Lasting(5, false, 2)}, 5), Flow(0, {Lasting(5, false, 3)}, 5)});
  chara_.ResetFlowTriggerFlags();
  chara_.FireFlowTrigger(1);
  EXPECT_TRUE(R(0).m_bRunning);
  EXPECT_EQ(chara_.m_SwitchBusy[5], 0);
  EXPECT_EQ(chara_.m_SwitchStarted[5], 0);
  chara_.FireFlowTrigger(0);
  EXPECT_TRUE(R(1).m_bRunning);
  // Nor does a busy switch hold such a flow back.
  Give({Flow(0, {Lasting(5, false, 2)}, 5), Flow(1, {Lasting(5, false, 3)}, 5)});
  chara_.ResetFlowTriggerFlags();
  chara_.FireFlowTrigger(0);
  ASSERT_EQ(chara_.m_SwitchBusy[5], 1);
  chara_.FireFlowTrigger(1);
  EXPECT_TRUE(R(1).m_bRunning);
}

// A flow without commands ends at its first pass and frees its switch.
TEST_F(FlowRuntimeTest, AFlowWithoutCommandsEndsAtOnce) {
  Give({Flow(0, {}, 4)});
  Frame();
  EXPECT_FALSE(R(0).m_bRunning);
  EXPECT_EQ(chara_.m_SwitchBusy[4], 0);
}

TEST_F(FlowRuntimeTest, FiringNeedsTheTriggerAndTheConditions) {
  cEdFlow f = Flow(7, {Lasting(5, false)});
  cEdCondition c;
  c.m_nKind = 1;
  c.m_nIndex = 2;
  c.m_nValue = 1;
  f.m_Conditions.push_back(c);
  Give({f});
  chara_.FireFlowTrigger(0);
  chara_.FireFlowTrigger(7);
  EXPECT_FALSE(R(0).m_bRunning);
  // A paused flow does not start, though it is idle.
  C(2) = 1;
  R(0).Pause();
  chara_.FireFlowTrigger(7);
  EXPECT_FALSE(R(0).m_bRunning);
  R(0).Resume();
  chara_.FireFlowTrigger(7);
  EXPECT_TRUE(R(0).m_bRunning);
  EXPECT_EQ(scene_->m_pCurActor, nullptr);
}

TEST_F(FlowRuntimeTest, StagePlayTriggersStartFlowsWithTheHeldDirection) {
  Give({Flow(TRIGGER_BLOCK_BELOW, {Lasting(5, false)})});
  g_Pads[0].m_wDirection = cPad::DirDown | cPad::DirLeft;
  g_Pads[0].RecordCommandHistory();
  flowhook::FireTrigger(chara_, TRIGGER_BLOCK_ABOVE);
  EXPECT_FALSE(R(0).m_bRunning);
  flowhook::FireTrigger(chara_, TRIGGER_BLOCK_BELOW);
  EXPECT_TRUE(R(0).m_bRunning);
  EXPECT_EQ(R(0).m_nInputDirection, 6);  // down-left
}

// The player's flows take the direction of the player's own pad, a character's that of
// pad 0.
TEST_F(FlowRuntimeTest, ThePlayerTakesTheDirectionOfItsOwnPad) {
  g_Pads.resize(2);
  g_Pads[0].m_wDirection = cPad::DirLeft;
  g_Pads[0].RecordCommandHistory();
  g_Pads[1].ResetCommandHistory();
  g_Pads[1].m_wDirection = cPad::DirRight;
  g_Pads[1].RecordCommandHistory();
  cPlayer& p = Player();
  p.m_nPadIndex = 1;
  p.m_Def.m_Flows.clear();
  p.m_Def.m_Flows.push_back(Flow(TRIGGER_ITEM_HIT, {Lasting(5, false)}));
  p.BuildFlows(p.m_Def.m_Flows, 0, 0, -1);
  p.FireFlowTrigger(TRIGGER_ITEM_HIT);
  ASSERT_TRUE(p.m_FlowRuntimes[0].m_bRunning);
  EXPECT_EQ(p.m_FlowRuntimes[0].m_nInputDirection, 2);  // right
  chara_.m_nPadIndex = 1;                               // a character's own index is not read
  Give({Flow(TRIGGER_ITEM_HIT, {Lasting(5, false)})});
  chara_.FireFlowTrigger(TRIGGER_ITEM_HIT);
  EXPECT_EQ(R(0).m_nInputDirection, 1);  // left
}

TEST_F(FlowRuntimeTest, PauseKeepsTheCommandWhereItWas) {
  Give({Flow(0, {Lasting(1, false, 2), Lasting(0, false, 3)})});
  Frame();
  Frame();
  R(0).Pause();
  Frame();
  Frame();
  EXPECT_EQ(log_.size(), 2u);
  R(0).Resume();
  Frame();
  EXPECT_EQ(R(0).m_Commands[0].m_nRemaining, 3);
  EXPECT_EQ(log_.size(), 3u);
}

TEST_F(FlowRuntimeTest, StageStartFlowRunsItsInstantCommandsAndIsIdle) {
  Give({Flow(18, {Lasting(0, true, 20), Lasting(0, false, 21), Lasting(3, true, 1), Lasting(0, true, 30)})});
  chara_.FireFlowTrigger(18);
  EXPECT_EQ(log_, (std::vector<int>{20, 30}));
  EXPECT_FALSE(R(0).m_bRunning);
  chara_.RunFlowPass(0);
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(FlowRuntimeTest, FlowPassEndsForAnActorOutOfHpExceptDeathFlows) {
  Give({Flow(0, {Lasting(5, false, 2)}), Flow(3, {Lasting(5, false, 3)})});
  chara_.FireFlowTrigger(0);
  chara_.FireFlowTrigger(3);
  chara_.m_nHp = 0;
  EXPECT_EQ(chara_.RunFlowPass(0), 1);
  EXPECT_EQ(log_, (std::vector<int>{502}));
  log_.clear();
  EXPECT_EQ(chara_.RunFlowPass(1), 0);  // the death pass steps the death flow only
  EXPECT_EQ(log_, (std::vector<int>{503}));
  EXPECT_EQ(scene_->m_pCurActor, nullptr);

  // A death flow stepped outside the death pass does not end the pass itself.
  chara_.m_nHp = 50;
  Give({Flow(3, {Lasting(5, false, 3)}), Flow(0, {Lasting(5, false, 2)})});
  chara_.FireFlowTrigger(3);
  chara_.FireFlowTrigger(0);
  chara_.m_nHp = 0;
  log_.clear();
  EXPECT_EQ(chara_.RunFlowPass(0), 1);
  EXPECT_EQ(log_, (std::vector<int>{503, 502}));
}

TEST_F(FlowRuntimeTest, DeletingGroupsAndRequestedFlowsKeepsTheRestLinked) {
  Give({Flow(1, {Lasting(0, false, 2)}, 0, 4), Flow(1, {Lasting(0, false, 3)}, 0, 5),
        Flow(1, {Lasting(0, false, 4)}, 0, 4)});
  EXPECT_EQ(chara_.DeleteFlowsOfGroup(9), -1);
  EXPECT_EQ(chara_.m_FlowRuntimes.Size(), 3);
  // An animation of each flow, and one that no flow started (an item's).
  for (int serial : {R(0).m_nSerial, R(1).m_nSerial, R(2).m_nSerial, -1})
    chara_.m_FlowAnimes.emplace_back().m_nFlowSerial = serial;
  const int nKeptSerial = R(1).m_nSerial;
  EXPECT_EQ(chara_.DeleteFlowsOfGroup(4), 0);
  // The deleted flows' animations go with them.
  std::vector<int> serials;
  for (const cFlowAnime& a : chara_.m_FlowAnimes) serials.push_back(a.m_nFlowSerial);
  EXPECT_EQ(serials, (std::vector<int>{nKeptSerial, -1}));
  ASSERT_EQ(chara_.m_FlowRuntimes.Size(), 1);
  ASSERT_EQ(chara_.m_Def.m_Flows.Size(), 1);
  EXPECT_EQ(R(0).m_pFlow, &chara_.m_Def.m_Flows[0]);
  EXPECT_EQ(R(0).m_pFlow->m_nID, 5);
  EXPECT_EQ(R(0).m_nIndex, 0);

  Give({Flow(1, {Lasting(0, false, 2)}), Flow(1, {Lasting(0, false, 3)})});
  R(0).m_bDeleteRequested = 1;
  chara_.m_bFlowDeleted = 1;
  chara_.RunFlowPass(0);
  ASSERT_EQ(chara_.m_FlowRuntimes.Size(), 1);
  EXPECT_EQ(R(0).m_Commands[0].m_pCommand->m_nType, 3);
  EXPECT_EQ(chara_.DeleteFlowsOfGroup(0), 0);
  EXPECT_TRUE(chara_.m_Def.m_Flows.empty());
  EXPECT_TRUE(chara_.m_FlowAnimes.empty());  // every animation, whoever started it

  // Two requests side by side: both go.
  Give({Flow(1, {Lasting(0, false, 2)}), Flow(1, {Lasting(0, false, 3)}), Flow(1, {Lasting(0, false, 4)})});
  R(0).m_bDeleteRequested = R(1).m_bDeleteRequested = 1;
  chara_.m_bFlowDeleted = 1;
  chara_.RunFlowPass(0);
  ASSERT_EQ(chara_.m_FlowRuntimes.Size(), 1);
  EXPECT_EQ(R(0).m_Commands[0].m_pCommand->m_nType, 4);
}

// A message shown until the key continues the window of the one before it, unless a
// blocking command other than such a message started between them; parallel commands do
// not count.
TEST_F(FlowRuntimeTest, KeyMessagesOfAFlowContinueOneWindow) {
  static std::vector<int>* s_seen = nullptr;
  std::vector<int> seen;
  s_seen = &seen;
  executors_[CMD_MESSAGE] = [](cActor&, cCommandRuntime&) {
    s_seen->push_back(TheStage().m_pCurFlow->m_bMessageContinue);
    return 0;
  };
  auto Message = [](int mode) { return Cmd(CMD_MESSAGE, 0, {0, 0, 0, 0, 0, 0, mode, 1, 0, 0}); };
  Give({Flow(0, {Message(SHOW_UNTIL_KEY), Message(SHOW_UNTIL_KEY), Lasting(0, true), Message(SHOW_UNTIL_KEY),
                 Message(SHOW_FOR_TIME), Message(SHOW_UNTIL_KEY), Lasting(0, false), Message(SHOW_UNTIL_KEY)})});
  for (int n = 0; n < 20 && seen.size() < 6; ++n) Frame();
  // The timed message starts afresh and does not pass its window on; the blocking wait
  // before the last one breaks the run.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 0, 0, 0}));
}

// A flow started again begins at its first command, as a new window: a six-step message
// then a one-step one, twice over. The first of each run opens its window, the second
// continues it.
TEST_F(FlowRuntimeTest, AFlowStartedAgainBeginsAtItsFirstCommandWithANewWindow) {
  static std::vector<int>* s_steps = nullptr;
  std::vector<int> steps;
  s_steps = &steps;
  executors_[CMD_MESSAGE] = [](cActor&, cCommandRuntime& r) {
    s_steps->push_back(r.m_pCommand->m_nTime * 10 + TheStage().m_pCurFlow->m_bMessageContinue);
    return 0;
  };
  auto Message = [](int time) { return Cmd(CMD_MESSAGE, time, {0, 0, 0, 0, 0, 0, SHOW_UNTIL_KEY, 0, 0, 0}); };
  Give({Flow(0, {Message(1), Message(0)})});
  for (int n = 0; n < 14; ++n) Frame();
  std::vector<int> run(6, 10);
  run.push_back(1);
  std::vector<int> want = run;
  want.insert(want.end(), run.begin(), run.end());
  EXPECT_EQ(steps, want);
}

TEST_F(FlowRuntimeTest, InsertedFlowsGoAtTheIndexOrAtTheEnd) {
  Give({Flow(1, {Lasting(0, false, 2)}), Flow(1, {Lasting(0, false, 3)})});
  cVector<cEdFlow> extra;
  extra.push_back(Flow(1, {Lasting(0, false, 9)}));
  EXPECT_EQ(chara_.BuildFlows(extra, 0, 1, 1), 1);
  EXPECT_EQ(chara_.BuildFlows(extra, 0, 1, 7), 1);
  ASSERT_EQ(chara_.m_FlowRuntimes.Size(), 4);
  const int want[] = {2, 9, 3, 9};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(R(i).m_Commands[0].m_pCommand, &chara_.m_Def.m_Flows[i].m_Commands[0]);
    EXPECT_EQ(R(i).m_Commands[0].m_pCommand->m_nType, want[i]);
  }
  EXPECT_EQ(R(1).m_nSerial, 2);
  EXPECT_EQ(R(3).m_nSerial, 3);
}

TEST(DirectionToMoveCodeTest, ChannelsAndFacing) {
  const int want[] = {2, 2, 3, 6, 7, 8, 9, 10, 11};
  for (int ch = 0; ch <= 8; ++ch) EXPECT_EQ(DirectionToMoveCode(ch, 0), want[ch]);
  EXPECT_EQ(DirectionToMoveCode(0, 1), 3);
}

}  // namespace
}  // namespace flowtest
