/*
 * Routes trigger firing and condition checks to a test probe when one is set, otherwise to the
 * actor's flows and the running stage's condition lists.
 */
#include "stage/FlowHooks.h"

#include "stage/Actor.h"
#include "stage/StageScene.h"
#include "stage/TestHooks.h"

namespace flowhook {

// Null leaves the normal path in use.
void (*g_pfnTriggerProbeForTests)(cActor& actor, int nTrigger) = nullptr;
bool (*g_pfnConditionProbeForTests)(const cVector<cEdCondition>& conditions, int nRule, cActor& subject) = nullptr;

void FireTrigger(cActor& actor, int nTrigger) {
  if (g_pfnTriggerProbeForTests) g_pfnTriggerProbeForTests(actor, nTrigger);
  else actor.FireFlowTrigger(nTrigger);
}

bool ConditionsHold(const cVector<cEdCondition>& conditions, int nRule, cActor& subject) {
  if (g_pfnConditionProbeForTests) return g_pfnConditionProbeForTests(conditions, nRule, subject);
  cStageScene* pScene = g_StageScene.load(std::memory_order_relaxed);
  // With no stage running, no condition list holds.
  return pScene && pScene->CheckConditionList(conditions, nRule, subject);
}

}  // namespace flowhook
