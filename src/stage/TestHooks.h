// Hooks that exist only for tests to watch or steer this layer. Each name ends in
// ForTests; the program itself never calls them.
#pragma once

#include "base/Vector.h"
#include "flow/CommandTables.h"

class cActor;
class cEdCondition;

namespace flowhook {
// Watch the triggers fired and the condition lists asked about; null watches nothing.
extern void (*g_pfnTriggerProbeForTests)(cActor& actor, int nTrigger);
extern bool (*g_pfnConditionProbeForTests)(const cVector<cEdCondition>& conditions, int nRule, cActor& subject);
}  // namespace flowhook

// When set, flows dispatch through this table of COMMAND_TYPE_COUNT executors instead of
// g_CommandExecutors, which is constant.
extern const CommandExecutor* g_pCommandExecutorsForTests;
