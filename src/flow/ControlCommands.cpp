// Commands that steer flows and the stage rather than the actor's body: the flow
// operation on the actor's own flows, the stage clear with the part that follows, the
// warp and the choice of a target.
#include <cmath>

#include "base/Screen.h"
#include "flow/CommandBody.h"
#include "flow/CommandTables.h"
#include "flow/StepCounts.h"
#include "records/PlayRecord.h"
#include "gamedata/CommandParams.h"
#include "gamedata/Move.h"
#include "gamedata/WorldMap.h"
#include "stage/Actor.h"
#include "stage/FlowRuntime.h"
#include "stage/ObjectGeometry.h"
#include "stage/Player.h"
#include "stage/StageScene.h"

namespace {

// Applies one flow operation to r and makes the matching change to the actor's animations of that
// flow's serial: restart, end and stop delete them, pause ends them, resume resumes them. Every
// handled operation except resume then raises m_bAbort on r; an unknown operation changes nothing.
void OperateFlow(cActor& actor, cFlowRuntime& r, int nOp) {
  switch (nOp) {
    case FLOW_OP_RESTART:
      r.End(actor);
      actor.DeleteFlowAnimes(r.m_nSerial);
      r.Start();
      break;
    case FLOW_OP_END:
      r.End(actor);
      actor.DeleteFlowAnimes(r.m_nSerial);
      break;
    case FLOW_OP_PAUSE:
      r.Pause();
      actor.EndFlowAnimes(r.m_nSerial);
      break;
    case FLOW_OP_RESUME:
      r.Resume();
      actor.ResumeFlowAnimes(r.m_nSerial);
      return;  // the step goes on
    case FLOW_OP_DELETE:
      // Removed at the end of the actor's update, not under the running flow pass.
      actor.m_bFlowDeleted = 1;
      // The actor's flag and the runtime's flag are both set, so the removal can later find both
      // the actor and the runtime.
      r.m_bDeleteRequested = 1;
      break;
    case FLOW_OP_STOP:
      r.StopForever(actor);
      actor.DeleteFlowAnimes(r.m_nSerial);
      break;
    default: return;
  }
  // Reached by restart, end, pause, delete and stop only.
  r.m_bAbort = 1;
}

// Moves the actor by d pixels in a resolved direction code, syncing each axis it changes.
void MoveBy(cActor& a, int nCode, double d) {
  // k is the share of d on each axis of a diagonal, so the path's length stays d: d = 16 gives k
  // of about 11.31 on both x and y.
  const double k = d * HALF_SQRT2;
  double dx = 0.0;
  double dy = 0.0;
  switch (nCode) {
    case DIR_LEFT: dx = -d; break;
    case DIR_RIGHT: dx = d; break;
    case DIR_UP: dy = -d; break;
    case DIR_DOWN: dy = d; break;
    // clang-format off
    case DIR_UP_LEFT: dx = -k; dy = -k; break;
    case DIR_DOWN_LEFT: dx = -k; dy = k; break;
    case DIR_UP_RIGHT: dx = k; dy = -k; break;
    case DIR_DOWN_RIGHT: dx = k; dy = k; break;
    // clang-format on
    default: return;
  }
  // Only an axis that changes is synced, so a straight move leaves the other axis and its derived
  // values as they were; d = 0 syncs nothing.
  if (dx != 0.0) {
    a.m_dX += dx;
    a.SyncX();
  }
  if (dy != 0.0) {
    a.m_dY += dy;
    a.SyncY();
  }
}

}  // namespace

// Reads the operation, the choice of flows and the ID from the command. "This" acts only on the
// scene's current flow. "Others" acts on each of the actor's runtimes except the current one. "ID"
// acts on runtimes whose flow has that ID. Any other choice affects none.
int ExecFlowOperation(cActor& actor, cCommandRuntime& runtime) {
  cStageScene* pScene = RunningStage();
  if (!runtime.m_pCommand || !pScene) return 0;
  const cEdCommand& c = *runtime.m_pCommand;
  const int nOp = CommandParam(c, P_FLOW_OPERATION);
  const int nWhich = CommandParam(c, P_FLOW_TARGET);
  const int nID = CommandParam(c, P_FLOW_ID);
  // Kept before the loop, because an operated flow can change the scene's current actor and flow,
  // which are set back after each one.
  cFlowRuntime* pCurrent = pScene->m_pCurFlow;
  if (nWhich == FLOW_TARGET_THIS) {
    if (pCurrent) OperateFlow(actor, *pCurrent, nOp);
    return 0;
  }
  for (int i = 0; i < actor.m_FlowRuntimes.Size(); ++i) {
    cFlowRuntime& r = actor.m_FlowRuntimes[i];
    // A flow with ID 0 never matches, so nID = 0 affects no flow.
    const bool bAffected = nWhich == FLOW_TARGET_OTHERS ? &r != pCurrent
                           : nWhich == FLOW_TARGET_ID   ? r.m_pFlow && r.m_pFlow->m_nID != 0 && r.m_pFlow->m_nID == nID
                                                        : false;
    if (!bAffected) continue;
    OperateFlow(actor, r, nOp);
    // A stage-start flow started here has run its commands and made other flows current.
    pScene->m_pCurActor = &actor;
    pScene->m_pCurFlow = pCurrent;
  }
  return 0;
}

// The next part is set only while a stage runs. With CLEAR_TO_NEXT in part 3 it becomes 4. An
// unknown destination leaves it as it was. The map cell is set with or without a stage.
int CmdStageClear(cActor&, const cEdCommand& command) {
  if (cStageScene* pScene = RunningStage()) {
    switch (CommandParam(command, P_CLEAR_DESTINATION)) {
      case CLEAR_TO_NEXT: pScene->m_nNextPart = g_PlayRecord.m_nPart + 1; break;
      case CLEAR_TO_PART: pScene->m_nNextPart = CommandParam(command, P_CLEAR_PART); break;
      case CLEAR_WORLD: pScene->m_nNextPart = 0; break;
      default: break;
    }
  }
  if (CommandParam(command, P_CLEAR_SET_MAP_CELL) != 0) {
    // A cell outside the map would leave the hero standing where he cannot move.
    g_PlayRecord.m_nMapX = CommandParam(command, P_CLEAR_MAP_X);
    // Clamped into the map: on a map 10 wide, 12 gives 9 and -2 gives 0; a width of 0 gives -1,
    // then 0.
    if (g_PlayRecord.m_nMapX >= g_WorldMap.m_nWidth) g_PlayRecord.m_nMapX = g_WorldMap.m_nWidth - 1;
    if (g_PlayRecord.m_nMapX < 0) g_PlayRecord.m_nMapX = 0;
    g_PlayRecord.m_nMapY = CommandParam(command, P_CLEAR_MAP_Y);
    if (g_PlayRecord.m_nMapY >= g_WorldMap.m_nHeight) g_PlayRecord.m_nMapY = g_WorldMap.m_nHeight - 1;
    if (g_PlayRecord.m_nMapY < 0) g_PlayRecord.m_nMapY = 0;
    g_PlayRecord.m_nMapFacing = 0;
  }
  // Always 1, whatever the parameters.
  return 1;
}

int ExecStageClear(cActor& actor, cCommandRuntime& runtime) {
  if (!runtime.m_pCommand) return 0;
  const int nResult = CmdStageClear(actor, *runtime.m_pCommand);
  // The body's 1 becomes the stage's end request; the executor itself returns 0, since flows do
  // not use its result.
  if (cStageScene* pScene = RunningStage()) pScene->m_nEndRequest = nResult;
  return 0;
}

// Keeps the old position and edges, moves by the mode, and then accepts the new place or puts
// every saved value back.
void CmdWarp(cActor& actor, const cEdCommand& command) {
  const cEdMove* pMove = command.m_pMove.get();
  cStageScene* pScene = RunningStage();
  if (!pMove || !pScene) return;
  const double x0 = actor.m_dX, y0 = actor.m_dY, r0 = actor.m_dRight, b0 = actor.m_dBottom;
  // The level-scaled distance times 16: a distance of 3 moves 48 pixels.
  const double d = static_cast<double>(ByLevel(pMove->m_nDistancePerLevel, actor.m_nLevel, pMove->m_nDistance)) * 16.0;
  switch (pMove->m_nMode) {
    case WARP_BY_DIRECTION: MoveBy(actor, actor.ResolveMoveDirection(pMove->m_nDirection), d); break;
    case WARP_FROM_TARGET: {
      const cActor* t = actor.m_pTarget;
      // No target: returns before any move, so the actor stays as it was.
      if (!t) return;
      // Resolved by the target, so the offset follows the target's facing, not the actor's.
      const int nCode = t->ResolveMoveDirection(pMove->m_nDirection);
      // The centres of the drawn cells meet.
      actor.m_dX = t->m_dX - t->m_nHitOffX + t->m_nWidth / 2 + actor.m_nHitOffX - actor.m_nWidth / 2;
      actor.SyncX();
      actor.m_dY = t->m_dY - t->m_nHitOffY + t->m_nHeight / 2 + actor.m_nHitOffY - actor.m_nHeight / 2;
      actor.SyncY();
      MoveBy(actor, nCode, d);
      break;
    }
    case WARP_TO_COORDS: {
      double l = pMove->m_nDotX + pMove->m_nCellX * double{BLOCK_SIZE};
      double m = pMove->m_nDotY + pMove->m_nCellY * double{BLOCK_SIZE};
      // Mirroring applies only to an actor facing 1, and only to the relative and screen modes,
      // which use l and m.
      if (actor.m_nFacing == 1) {
        if (pMove->m_bMirrorX) l = -l;
        if (pMove->m_bMirrorY) m = -m;
      }
      switch (pMove->m_nCoordMode) {
        case WARP_COORD_RELATIVE:
          actor.m_dX += l;
          actor.SyncX();
          actor.m_dY += m;
          actor.SyncY();
          break;
        case WARP_COORD_ABSOLUTE:
          // Absolute placement uses the raw cell and dot values, so the mirror flags have no
          // effect here.
          actor.PlaceAtCellX(pMove->m_nCellX);
          actor.PlaceAtCellY(pMove->m_nCellY);
          actor.m_dX += pMove->m_nDotX;
          actor.SyncX();
          actor.m_dY += pMove->m_nDotY;
          actor.SyncY();
          break;
        case WARP_COORD_SCREEN:
          // The drawn cell's top-left goes to screen position (l, m).
          actor.m_dX = actor.m_nHitOffX + pScene->m_ScrollX.m_dPos + l;
          actor.SyncX();
          actor.m_dY = actor.m_nHitOffY + pScene->m_ScrollY.m_dPos + m;
          actor.SyncY();
          break;
        default: break;
      }
      break;
    }
    // An unknown mode returns before the stage check, with nothing moved.
    default: return;
  }
  actor.CalcScreenRect();
  // Accepted only inside the stage and clear of anything blocking. An actor that does not fly
  // loses its vertical speed on arrival.
  if (actor.IsInStage(0) && !pScene->IsBlocked(actor)) {
    if (!actor.m_bFlying) actor.m_dVelY = 0.0;
    return;
  }
  // Into the margin, a wall or a blocking character: the actor stays.
  actor.m_dX = x0;
  actor.m_dY = y0;
  actor.m_dRight = r0;
  actor.m_dBottom = b0;
  // The synced values are worked out again from the restored position before the screen rect is.
  actor.SyncY();
  actor.SyncX();
  actor.CalcScreenRect();
}

// Unlinks the actor from its old target's targeters, picks a new target by the choice parameter,
// and links it to the new one. An unknown choice keeps the old target, which is unlinked and then
// linked again.
void CmdSetTarget(cActor& actor, const cEdCommand& command) {
  cStageScene* pScene = RunningStage();
  if (actor.m_pTarget) {
    cVector<cActor*>& list = actor.m_pTarget->m_Targeters;
    std::erase(list, &actor);
  }
  const int nSide = CommandParam(command, P_TARGET_SIDE);
  const int bAllSides = CommandParam(command, P_TARGET_ALL_SIDES);
  const int nRange = CommandParam(command, P_TARGET_RANGE);
  const int bExcludeSelf = CommandParam(command, P_TARGET_EXCLUDE_SELF);
  const int bExclude1 = CommandParam(command, P_TARGET_EXCLUDE_1);
  const int bExclude2 = CommandParam(command, P_TARGET_EXCLUDE_2);
  const int bExcludeBlockCharas = CommandParam(command, P_TARGET_EXCLUDE_BLOCK_CHARAS);
  const int bUseId = CommandParam(command, P_TARGET_USE_ID);
  // Read as a signed byte: a stored 200 becomes -56.
  const int nId = static_cast<std::int8_t>(CommandParam(command, P_TARGET_ID));
  const int x = actor.ScreenCentreX();
  const int y = actor.ScreenCentreY();
  auto Nearest = [&](const cVectorList<cActor*>& list) {
    return FindTargetChara(x, y, list, nRange, bUseId, nId, bExcludeSelf, bExclude1, bExclude2, bExcludeBlockCharas,
                           actor.m_nSerial);
  };
  auto First = [&](const cVectorList<cActor*>& list) {
    return FindChara(list, bUseId, nId, bExcludeSelf, bExclude1, bExclude2, bExcludeBlockCharas, actor.m_nSerial);
  };
  // With no running stage or no side lists, nearest and by-ID both leave no target.
  const bool bLists = pScene && !pScene->m_SideActors.empty();
  switch (CommandParam(command, P_TARGET_CHOICE)) {
    // With no players, the hero choice gives no target.
    case TARGET_HERO: actor.m_pTarget = g_Players.empty() ? nullptr : &g_Players[0]; break;
    case TARGET_SELF: actor.m_pTarget = &actor; break;
    case TARGET_NEAREST:
      if (!bLists) {
        actor.m_pTarget = nullptr;
      } else if (!bAllSides) {
        actor.m_pTarget = Nearest(pScene->m_SideActors[nSide]);
      } else {
        // The nearest of each side's nearest.
        cVectorList<cActor*> winners;
        for (const cVectorList<cActor*>& list : pScene->m_SideActors) {
          if (list.empty()) continue;
          if (cActor* p = Nearest(list)) winners.push_back(p);
        }
        // The side winners go through the same filters and range again; with no winners there is
        // no target.
        actor.m_pTarget = Nearest(winners);
      }
      break;
    case TARGET_BY_ID:
      actor.m_pTarget = nullptr;
      if (!bLists) break;
      if (!bAllSides) {
        actor.m_pTarget = First(pScene->m_SideActors[nSide]);
        break;
      }
      // Sides are tried in order, and the first character found ends the search.
      for (const cVectorList<cActor*>& list : pScene->m_SideActors) {
        if (list.empty()) continue;
        if ((actor.m_pTarget = First(list)) != nullptr) break;
      }
      break;
    default: break;
  }
  // The check keeps one entry per targeter. An actor that targets itself is added to its own list.
  if (actor.m_pTarget && !IdListContains(actor.m_pTarget->m_Targeters, &actor))
    actor.m_pTarget->m_Targeters.push_back(&actor);
}

int ExecWarp(cActor& actor, cCommandRuntime& runtime) { return ExecBody<CmdWarp>(actor, runtime); }
int ExecSetTarget(cActor& actor, cCommandRuntime& runtime) { return ExecBody<CmdSetTarget>(actor, runtime); }
