// Flows of a test dispatch through a copy of the command executors, whose entries the test
// may replace; the program's table stays as built. Dispatch is back to it at the end of
// the scope.
#pragma once
#include "flow/CommandTables.h"
#include "stage/TestHooks.h"

class ScopedTestExecutors {
 public:
  ScopedTestExecutors() : table_(g_CommandExecutors) { g_pCommandExecutorsForTests = table_.data(); }
  ~ScopedTestExecutors() { g_pCommandExecutorsForTests = nullptr; }
  ScopedTestExecutors(const ScopedTestExecutors&) = delete;
  ScopedTestExecutors& operator=(const ScopedTestExecutors&) = delete;

  CommandExecutor& operator[](int nKind) { return table_[static_cast<std::size_t>(nKind)]; }
  void Fill(CommandExecutor executor) { table_.fill(executor); }

 private:
  CommandExecutorTable table_;
};
