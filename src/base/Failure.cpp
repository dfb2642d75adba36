#include "base/Failure.h"

#include "base/AppGlobals.h"

std::atomic<std::int32_t> g_nExitStatus{0};

namespace {
std::atomic<std::int32_t> g_nHolds{0};
std::atomic<std::uint32_t> g_nKeptBack{0};
}  // namespace

bool KeepBackFailureClose() {
  if (g_nHolds.load() <= 0) return false;
  g_nKeptBack.fetch_add(1);
  return true;
}

void PostFailureClose() {
  if (KeepBackFailureClose()) return;
  g_nExitStatus.store(1);
  PostCloseRequest();
}

cHeldFailureClose::cHeldFailureClose() : m_nFirst(g_nKeptBack.load()) { g_nHolds.fetch_add(1); }

cHeldFailureClose::~cHeldFailureClose() { g_nHolds.fetch_sub(1); }

bool cHeldFailureClose::Asked() const { return g_nKeptBack.load() != m_nFirst; }
