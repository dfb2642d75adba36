/*
 * Counts and reports the bad subscripts of cVector and cVectorList. Each one is written to the
 * debug and report logs, counted, and asks for a failure close, while a second counter records how
 * many of them an error box has already told.
 */
#include "base/Vector.h"

#include <atomic>
#include <string>

#include "base/Failure.h"
#include "base/Log.h"

namespace {
std::atomic<std::uint32_t> g_nBadIndices{0};
// Equal to g_nBadIndices once every reported index has been told.
std::atomic<std::uint32_t> g_nBadIndicesTold{0};
}  // namespace

std::uint32_t BadVectorIndexCount() { return g_nBadIndices.load(); }

void MarkBadVectorIndicesTold() { g_nBadIndicesTold.store(g_nBadIndices.load()); }

bool HasUntoldBadVectorIndices() { return g_nBadIndices.load() != g_nBadIndicesTold.load(); }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void ReportBadVectorIndex(const char* format, int index, int size, int elementSize) {
  std::string text;
  FormatString(text, format, index, size, elementSize);
  DebugLog(text);
  ReportWrite(text);
  g_nBadIndices.fetch_add(1);
  // The game ends for damaged data: a failure, unless a hold keeps the close back.
  PostFailureClose();
}
#pragma GCC diagnostic pop

void ThrowEmptyVectorSubscript() { throw cEmptyListIndex(); }
