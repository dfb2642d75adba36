// Hooks that exist only for tests to watch or steer this layer. Each name ends in
// ForTests; the program itself never calls them.
#pragma once
#include "flow/CommandTables.h"

// When set, flows dispatch through this table of COMMAND_TYPE_COUNT executors instead of
// g_CommandExecutors, which is constant.
extern const CommandExecutor* g_pCommandExecutorsForTests;
