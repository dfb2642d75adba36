/*
 * Tracks how the game closes after an error: the exit status, counts of live holds and of closes
 * they kept back, a flag for an untold program error, and the last damaged file's name.
 * PostFailureClose asks KeepBackFailureClose first and posts only when no hold lives; both error
 * reporters always post. A hold records the kept-back count when it begins, so Asked sees later
 * requests.
 */
#include "base/Failure.h"

#include <mutex>
#include <string>
#include <utility>

#include "base/AppGlobals.h"
#include "base/Log.h"

std::atomic<std::int32_t> g_nExitStatus{0};

namespace {
std::atomic<std::int32_t> g_nHolds{0};
std::atomic<std::uint32_t> g_nKeptBack{0};
std::atomic<bool> g_bUntoldProgramError{false};
std::mutex g_DamagedFileMutex;
std::string g_strDamagedFile;
}  // namespace

bool KeepBackFailureClose() {
  // With no hold alive the request is not counted and the caller posts the close itself.
  if (g_nHolds.load() <= 0) return false;
  g_nKeptBack.fetch_add(1);
  return true;
}

void PostFailureClose() {
  if (KeepBackFailureClose()) return;
  g_nExitStatus.store(1);
  PostCloseRequest();
}

void ReportProgramError(std::string_view what) {
  std::string text = "プログラムエラー: ";
  text += what;
  ReportWrite(text);
  DebugLog(text);
  g_bUntoldProgramError.store(true);
  g_nExitStatus.store(1);
  PostCloseRequest();
}

bool TakeUntoldProgramError() { return g_bUntoldProgramError.exchange(false); }

void ReportEscapedError(const std::exception& e) {
  // Any exception other than an empty-list index is treated as a program error.
  if (dynamic_cast<const cEmptyListIndex*>(&e) == nullptr) {
    ReportProgramError(e.what());
    return;
  }
  // The subscript has logged it; its close may have been kept back by a hold that the
  // unwinding has left, so the close is asked for again.
  g_nExitStatus.store(1);
  PostCloseRequest();
}

void NoteDamagedFile(std::string_view file) {
  std::lock_guard lock(g_DamagedFileMutex);
  g_strDamagedFile = file;
}

std::string TakeDamagedFile() {
  std::lock_guard lock(g_DamagedFileMutex);
  // Leaves the stored name empty, so a second take returns an empty string.
  return std::exchange(g_strDamagedFile, std::string());
}

cHeldFailureClose::cHeldFailureClose() : m_nFirst(g_nKeptBack.load()) { g_nHolds.fetch_add(1); }

cHeldFailureClose::~cHeldFailureClose() { g_nHolds.fetch_sub(1); }

// Holds that overlap share one counter, so a close kept back under either one makes both report
// true.
bool cHeldFailureClose::Asked() const { return g_nKeptBack.load() != m_nFirst; }
