// The run state of an actor's flows: building it, firing triggers, starting, stepping,
// ending and deleting flows, and the switches that keep trigger-0 flows apart.
#include <iterator>

#include "base/Log.h"
#include "flow/CommandTables.h"
#include "flow/StepCounts.h"
#include "gamedata/CommandParams.h"
#include "gamedata/Flow.h"
#include "gamedata/Move.h"
#include "sound/SoundTable.h"
#include "stage/Actor.h"
#include "stage/ActorPhysics.h"
#include "stage/FlowRuntime.h"
#include "stage/Player.h"
#include "stage/StageScene.h"
#include "ui/Pad.h"
#include "stage/TestHooks.h"

namespace {

// The command types from the flow operation on act within one step.
constexpr int kFirstInstantType = CMD_FLOW;
// Stage-start flows that start one another from their instant commands nest no deeper.
constexpr int kMaxStartNesting = 16;
// The depth of nested stage-start runs across all flows. It is raised before a stage-start loop
// runs its commands and lowered after the loop.
int g_nStartNesting = 0;

// A message shown until the advance key is pressed.
bool IsKeyMessage(const cEdCommand& c) {
  // The size check keeps a short parameter list from being read past its end.
  return c.m_nType == CMD_MESSAGE && c.m_Params.Size() > P_MESSAGE_MODE && c.m_Params[P_MESSAGE_MODE] == SHOW_UNTIL_KEY;
}

// Marks the flow's switch as ended. It also sets the actor's summary flag, so that RunFlowPass
// frees the switch at the end of its pass. A switch of 0 or less means the flow has none.
void FlagSwitchEnded(cActor& actor, const cEdFlow* pFlow) {
  if (!pFlow || pFlow->m_nSwitch <= 0) return;
  actor.m_SwitchEnded[pFlow->m_nSwitch] = 1;
  actor.m_bSwitchEnded = 1;
}

}  // namespace

// Readies a command for a fresh run. The step count starts again from m_nTotal, which BuildFlows
// worked out.
void cCommandRuntime::Reset() {
  m_bDone = 0;
  m_bStarted = 0;
  m_nCounter = 0;
  m_dPhaseX = m_dPhaseY = 0.0;
  m_nRemaining = m_nTotal;
}

void cCommandRuntime::PlaySound() const {
  if (m_pCommand) RequestSound(m_pCommand->m_nSound);
}

// Runs the command once through the current actor, with this command recorded as the scene's
// current one. It returns 1 when its steps are used up. With m_nTotal 3 the calls return 0, 0, 1.
// With m_nTotal 0 the count drops to -1, is set back to 0, and the command finishes in one step.
// With no stage or actor it reports the command finished.
int cCommandRuntime::Step() {
  cStageScene* pScene = RunningStage();
  if (!pScene || !pScene->m_pCurActor) return 1;
  pScene->m_pCurCommand = this;
  pScene->m_pCurActor->ExecCommand(*this);
  if (--m_nRemaining > 0) return 0;
  m_nRemaining = 0;
  return 1;
}

// Resets the flow's progress and marks it started this frame, so FireFlowTrigger does not fire it
// again until ResetFlowTriggerFlags runs.
void cFlowRuntime::Start() {
  m_bRunning = 1;
  m_bRestarted = 1;
  m_nCurrent = 0;
  m_nStepCount = 0;
  m_bMessageContinue = 0;
  for (cCommandRuntime& c : m_Commands) c.m_bDone = 0;
  m_bStartedThisFrame = 1;
  cStageScene* pScene = RunningStage();
  cActor* pActor = pScene ? pScene->m_pCurActor : nullptr;
  if (!m_pFlow || !pActor) return;
  // An always-trigger flow claims its switch. FireFlowTrigger then skips the switch's other flows
  // while it is busy or was started this frame.
  if (m_pFlow->m_nTrigger == TRIGGER_ALWAYS && m_pFlow->m_nSwitch > 0) {
    pActor->m_SwitchBusy[m_pFlow->m_nSwitch] = 1;
    pActor->m_SwitchStarted[m_pFlow->m_nSwitch] = 1;
  }
  if (m_pFlow->m_nTrigger != TRIGGER_STAGE_START || m_Commands.empty()) return;
  // A stage-start flow restarted by its own instant commands is only reset: the run
  // under way goes on (or stops at the abort flag).
  if (m_bInStart) return;
  // Past the nesting limit the flow is ended without running any of its commands.
  if (g_nStartNesting >= kMaxStartNesting) {
    ReportPrintfDebug("ステージ開始前のフローの入れ子が深すぎるため、フロー %d を実行しません", m_nIndex);
    End(*pActor);
    return;
  }
  // Stage-start flows run their instant commands here and never stay running.
  cActor* const pSavedActor = pScene->m_pCurActor;
  cFlowRuntime* const pSavedFlow = pScene->m_pCurFlow;
  cCommandRuntime* const pSavedCommand = pScene->m_pCurCommand;
  ++g_nStartNesting;
  m_bInStart = 1;
  pScene->m_pCurFlow = this;
  m_bAbort = 0;
  // The loop keeps its own index: a restart from inside resets m_nCurrent.
  for (int i = 0; i < m_Commands.Size(); ++i) {
    m_nCurrent = i;
    cCommandRuntime& c = m_Commands[i];
    // Only parallel commands of the instant types run here. Every other command is passed over.
    if (!c.m_pCommand || c.m_pCommand->m_nType < kFirstInstantType || !c.m_pCommand->m_bParallel) continue;
    pScene->m_pCurActor = pActor;
    pScene->m_pCurFlow = this;
    // A command that asks for more than one step is reported. The loop goes on to the next command
    // regardless.
    if (!c.Step()) DebugErrorBoxPrintf("%s", "使用時間0なので、ここにくることはあり得ないはず！");
    // An abort from a command stops the loop before that command is marked done.
    if (m_bAbort) break;
    c.m_bDone = 1;
  }
  m_bInStart = 0;
  --g_nStartNesting;
  pScene->m_pCurActor = pSavedActor;
  pScene->m_pCurFlow = pSavedFlow;
  pScene->m_pCurCommand = pSavedCommand;
  // The flow is ended after the loop, so a stage-start flow is not left running.
  End(*pActor);
}

// Walks commands 0 to m_nCurrent and returns 1 once the last one finishes. A parallel command
// moves m_nCurrent on and lets the walk continue in the same step. A blocking command ends the
// step, and when it finishes the next one waits for the following step. For example, with
// [parallel P of 2 steps, one-step A, B]: step 1 runs P, then A finishes and m_nCurrent becomes 2.
// Step 2 finishes P, skips A and runs B.
int cFlowRuntime::Step() {
  cStageScene* pScene = RunningStage();
  if (pScene) pScene->m_pCurFlow = this;
  m_bAbort = 0;
  m_bRestarted = 0;
  const int nLast = m_Commands.Size() - 1;
  for (int i = 0; i <= m_nCurrent && i <= nLast; ++i) {
    cCommandRuntime& c = m_Commands[i];
    if (c.m_bDone) continue;
    const bool bKeyMessage = c.m_pCommand && IsKeyMessage(*c.m_pCommand);
    const bool bParallel = c.m_pCommand && c.m_pCommand->m_bParallel;
    // A remaining count of 0 marks a command that is fresh or was ended, so it is reset first. A
    // command that is neither parallel nor a key message clears the continue flag, so the next key
    // message opens a new window.
    if (c.m_nRemaining == 0) {
      c.Reset();
      if (!bKeyMessage && !bParallel) m_bMessageContinue = 0;
    }
    // A flow that its own command started again begins afresh in its next step: the
    // command that did it is neither finished nor passed.
    if (bParallel) {
      const int bFinished = c.Step();
      if (m_bRestarted) return 0;
      if (bFinished) {
        c.m_bDone = 1;
        if (i == nLast) return 1;
      }
      if (i == m_nCurrent) m_nCurrent = i + 1;
      if (m_bAbort) return 0;
      continue;
    }
    const int bFinished = c.Step();
    if (m_bRestarted) return 0;
    if (!bFinished) {
      if (m_bAbort) return 0;
      continue;
    }
    c.m_bDone = 1;
    // ExecMessage passes this flag on, so the next key message continues this one.
    if (bKeyMessage) m_bMessageContinue = 1;
    if (i == nLast) return 1;
    ++m_nCurrent;
    break;
  }
  // The last command may have finished earlier as a parallel one, which also ends the flow.
  if (nLast >= 0 && m_Commands[nLast].m_bDone) return 1;
  // Counts the steps that did not end the flow.
  ++m_nStepCount;
  return 0;
}

// Ending twice does nothing. Zeroing the counts makes each command reset itself on its next run.
void cFlowRuntime::End(cActor& actor) {
  if (!m_bRunning) return;
  m_bRunning = 0;
  for (cCommandRuntime& c : m_Commands) c.m_nRemaining = 0;
  FlagSwitchEnded(actor, m_pFlow);
}

// m_bStopped is set even on an idle flow, so FireFlowTrigger never starts it again. A running flow
// keeps m_bRunning, and RunFlowPass passes it over through m_bStopped.
void cFlowRuntime::StopForever(cActor& actor) {
  m_bStopped = 1;
  if (!m_bRunning) return;
  for (cCommandRuntime& c : m_Commands) c.m_nRemaining = 0;
  FlagSwitchEnded(actor, m_pFlow);
}

int DirectionToMoveCode(int nChannel, int nFacing) {
  static constexpr int kCodes[9] = {DIR_AHEAD,   DIR_LEFT,      DIR_RIGHT,    DIR_UP,        DIR_DOWN,
                                    DIR_UP_LEFT, DIR_DOWN_LEFT, DIR_UP_RIGHT, DIR_DOWN_RIGHT};
  // Channels 1 to 8 map straight to a code: channel 3, for example, gives DIR_UP.
  if (nChannel >= 1 && nChannel <= 8) return kCodes[nChannel];
  // No direction, and opposing directions held together: straight ahead.
  return nFacing ? DIR_RIGHT : DIR_LEFT;
}

// Returns the lowest direction channel whose newest run is pressed, or 0 when none is.
int cActor::GetInputDirection(const cPad& pad) {
  for (int ch = 0; ch < cPad::DirStates && ch < pad.m_DirRuns.Size(); ++ch) {
    const cVector<PADRUN>& runs = pad.m_DirRuns[ch];
    if (!runs.empty() && runs[0].m_nPressed) return ch;
  }
  return 0;
}

int cActor::ExecCommand(cCommandRuntime& runtime) {
  if (!runtime.m_pCommand) return 0;
  // Types outside the table do nothing, like the types without an executor.
  const int nType = runtime.m_pCommand->m_nType;
  if (nType < 0 || nType >= COMMAND_TYPE_COUNT) return 0;
  // A test table set through the hooks replaces the real executors.
  const CommandExecutor* executors =
      g_pCommandExecutorsForTests ? g_pCommandExecutorsForTests : g_CommandExecutors.data();
  if (!executors[nType]) return 0;
  return executors[nType](*this, runtime);
}

// The given flows are copied first. Clearing or inserting into m_Def.m_Flows would change the list
// while it is being read when flows is that same list.
int cActor::BuildFlows(const cVector<cEdFlow>& flows, int nFacing, int bInsert, int nIndex) {
  const cVector<cEdFlow> given = flows;  // flows may be the actor's own list
  const int n = given.Size();
  int nFirst = 0;
  if (!bInsert) {
    m_FlowRuntimes.clear();
    m_FlowRuntimes.resize(static_cast<std::size_t>(n));
    if (&flows != &m_Def.m_Flows) m_Def.m_Flows = given;
  } else {
    // A valid nIndex inserts before that flow. Otherwise the flows are appended after the existing
    // runtimes, capped at the flow count. With 4 flows and nIndex -1 they go in at 4.
    nFirst = nIndex >= 0 && nIndex < m_Def.m_Flows.Size() ? nIndex : m_FlowRuntimes.Size();
    if (nFirst > m_Def.m_Flows.Size()) nFirst = m_Def.m_Flows.Size();
    m_Def.m_Flows.insert(m_Def.m_Flows.begin() + nFirst, given.begin(), given.end());
    // The runtimes hold pointers into m_Def.m_Flows, which this insert shifts. RelinkFlows runs
    // after the build for that reason.
    m_FlowRuntimes.insert(m_FlowRuntimes.begin() + nFirst, static_cast<std::size_t>(n), cFlowRuntime());
  }
  const double dScale = StepScale();
  for (int k = 0; k < n; ++k) {
    cFlowRuntime& r = m_FlowRuntimes[nFirst + k];
    cEdFlow& flow = m_Def.m_Flows[nFirst + k];
    r.m_nIndex = nFirst + k;
    r.m_pFlow = &flow;
    // The serial is unique across builds. DeleteFlowAnimes uses it to find the flow's animations.
    r.m_nSerial = m_nFlowSerial++;
    r.m_KeyConditions.clear();
    for (cEdKeyCondition& key : flow.m_KeyConditions) r.m_KeyConditions.push_back(&key);
    r.m_Commands.clear();
    r.m_Commands.resize(flow.m_Commands.size());
    for (int j = 0; j < flow.m_Commands.Size(); ++j) {
      cCommandRuntime& c = r.m_Commands[j];
      cEdCommand& cmd = flow.m_Commands[j];
      c.m_pCommand = &cmd;
      // The time in tenths, chosen by the actor's level, becomes a count of steps.
      c.m_nTotal = TenthsToSteps(ByLevel(cmd.m_nTimePerLevel, m_nLevel, cmd.m_nTime));
      if (const cEdMove* pMove = cmd.m_pMove.get()) {
        // Move speeds are stored in tenths and are divided by the step scale, so they are per
        // step.
        c.m_dSpeed = static_cast<double>(ByLevel(pMove->m_nSpeedPerLevel, m_nLevel, pMove->m_nSpeed)) * 0.1 / dScale;
        if (pMove->m_bInertia) c.m_dSpeed2 = pMove->m_nMaxSpeed * 0.1 / dScale;
        c.m_nMoveMode = pMove->m_nDirection;
      }
      const int nType = cmd.m_nType;
      // A type with an initializer sets up its command state from the actor and the facing.
      if (nType >= 0 && nType < COMMAND_TYPE_COUNT && g_CommandInitializers[nType])
        g_CommandInitializers[nType](c, *this, nFacing);
    }
  }
  if (bInsert) RelinkFlows();
  // Animation links are built only after every new flow is in place.
  for (int k = 0; k < n; ++k) m_FlowRuntimes[nFirst + k].BuildAnimeLinks();
  return n;
}

void cActor::FireFlowTrigger(int nTrigger) {
  cStageScene* pScene = RunningStage();
  if (!pScene) return;
  pScene->m_pCurActor = this;
  for (int i = 0; i < m_FlowRuntimes.Size(); ++i) {
    cFlowRuntime& r = m_FlowRuntimes[i];
    const cEdFlow* pFlow = r.m_pFlow;
    // A flow starts only when it has this trigger and is not running, paused, stopped or already
    // started this frame.
    if (!pFlow || pFlow->m_nTrigger != nTrigger) continue;
    if (r.m_bRunning || r.m_bPaused || r.m_bStopped || r.m_bStartedThisFrame) continue;
    if (nTrigger == TRIGGER_ALWAYS && pFlow->m_nSwitch > 0 &&
        (m_SwitchBusy[pFlow->m_nSwitch] || m_SwitchStarted[pFlow->m_nSwitch]))
      continue;
    if (!pScene->CheckFlowConditions(r, *this) || !CheckKeyConditions(r)) continue;
    // Only actors of kind 0 read their own pad. Every other actor reads pad 0.
    const int nPad = m_nKind == 0 ? m_nPadIndex : 0;
    r.m_nInputDirection = nPad >= 0 && nPad < g_Pads.Size() ? GetInputDirection(g_Pads[nPad]) : 0;
    r.Start();
    pScene->m_pCurActor = this;  // a stage-start flow may have fired others
  }
  // The current pointers are cleared so that nothing outside a trigger run sees a stale actor,
  // flow or command.
  pScene->m_pCurActor = nullptr;
  pScene->m_pCurFlow = nullptr;
  pScene->m_pCurCommand = nullptr;
}

// Runs once per frame. It lets flows fire again and frees the switches claimed by starts.
void cActor::ResetFlowTriggerFlags() {
  for (cFlowRuntime& r : m_FlowRuntimes) r.m_bStartedThisFrame = 0;
  m_SwitchStarted.Fill(0);
}

// Steps each running flow once. A death pass steps only death-trigger flows. The pass stops when
// the actor vanishes, or when its HP drops to 0 or below in a flow that is not a death flow. It
// then returns 1 and skips the deferred flow changes, deletions and switch releases.
int cActor::RunFlowPass(int bDeathPass) {
  cStageScene* pScene = RunningStage();
  if (!pScene) return 0;
  pScene->m_pCurActor = this;
  RunFlowAnimeLinks();
  int bGone = 0;
  for (int i = 0; i < m_FlowRuntimes.Size() && !bGone; ++i) {
    cFlowRuntime& r = m_FlowRuntimes[i];
    if (!r.m_bRunning) continue;
    if (r.m_Commands.empty()) {
      r.End(*this);
      continue;
    }
    const int nTrigger = r.m_pFlow ? r.m_pFlow->m_nTrigger : -1;
    if (r.m_bPaused || r.m_bStopped || (bDeathPass && nTrigger != TRIGGER_DEATH)) continue;
    pScene->m_pCurActor = this;
    if (r.Step()) r.End(*this);
    if (m_bVanished || (!bDeathPass && nTrigger != TRIGGER_DEATH && m_nHp <= 0)) bGone = 1;
  }
  pScene->m_pCurActor = nullptr;
  pScene->m_pCurFlow = nullptr;
  pScene->m_pCurCommand = nullptr;
  if (bGone) return 1;
  if (m_nKind == 0) {
    // Pending flow changes of a player are applied only after every flow has stepped.
    if (auto* pPlayer = dynamic_cast<cPlayer*>(this)) pPlayer->ApplyPendingFlowChanges();
  }
  if (m_bFlowDeleted) {
    for (int i = 0; i < m_FlowRuntimes.Size(); ++i)
      if (m_FlowRuntimes[i].m_bDeleteRequested) DeleteFlow(i--);
    m_bFlowDeleted = 0;
  }
  if (m_bSwitchEnded) {
    for (int s = 0; s < m_SwitchEnded.Size(); ++s)
      if (m_SwitchEnded[s]) m_SwitchBusy[s] = m_SwitchEnded[s] = 0;
    m_bSwitchEnded = 0;
  }
  return 0;
}

// Erases at the runtime's recorded index, which RelinkFlows keeps in line with its place in both
// lists.
void cActor::DeleteFlow(int nIndex) {
  cFlowRuntime& r = m_FlowRuntimes[nIndex];
  r.End(*this);
  DeleteFlowAnimes(r.m_nSerial);
  const int at = r.m_nIndex;
  if (at >= 0 && at < m_Def.m_Flows.Size()) m_Def.m_Flows.erase(m_Def.m_Flows.begin() + at);
  if (at >= 0 && at < m_FlowRuntimes.Size()) m_FlowRuntimes.erase(m_FlowRuntimes.begin() + at);
  RelinkFlows();
}

// ID 0 ends and removes every flow and animation and returns 0. Any other ID removes each matching
// flow and returns the index of the first removed one, or -1 when none matched.
int cActor::DeleteFlowsOfGroup(int nID) {
  if (nID == 0) {
    for (cFlowRuntime& r : m_FlowRuntimes) r.End(*this);
    m_FlowRuntimes.clear();
    m_Def.m_Flows.clear();
    m_FlowAnimes.clear();
    RelinkFlows();
    return 0;
  }
  int nFirst = -1;
  for (int i = 0; i < m_FlowRuntimes.Size();) {
    cFlowRuntime& r = m_FlowRuntimes[i];
    if (!r.m_pFlow || r.m_pFlow->m_nID != nID) {
      ++i;
      continue;
    }
    if (nFirst < 0) nFirst = i;
    r.End(*this);
    DeleteFlowAnimes(r.m_nSerial);
    // The index is not advanced after an erase, because the next flow has moved into slot i.
    m_FlowRuntimes.erase(m_FlowRuntimes.begin() + i);
    // The flow is erased at the same index as its runtime, so the two lists must line up.
    if (i < m_Def.m_Flows.Size()) m_Def.m_Flows.erase(m_Def.m_Flows.begin() + i);
    RelinkFlows();
  }
  return nFirst;
}
