// Hooks that exist only for tests to watch or steer this layer. Each name ends in
// ForTests; the program itself never calls them.
#pragma once

#include "base/Vector.h"
#include "flow/CommandTables.h"

class cActor;
class cBlockMap;
class cEdBlock;
class cEdCondition;

// A record of the cell's own to change while the stage runs: at the first call a copy of
// the block it names, shared with no other cell and kept until the map is built again.
cEdBlock& OwnBlockForTests(cBlockMap& map, int nCell);

namespace flowhook {
// Watch the triggers fired and the condition lists asked about; null watches nothing.
extern void (*g_pfnTriggerProbeForTests)(cActor& actor, int nTrigger);
extern bool (*g_pfnConditionProbeForTests)(const cVector<cEdCondition>& conditions, int nRule, cActor& subject);
}  // namespace flowhook

// When set, flows dispatch through this table of COMMAND_TYPE_COUNT executors instead of
// g_CommandExecutors, which is constant.
extern const CommandExecutor* g_pCommandExecutorsForTests;
