// Errors that end the game: the close that follows a box the user was shown.
#pragma once
#include <atomic>
#include <cstdint>
#include <string_view>

// 0, or 1 once PostFailureClose was called: the status the main window's end quits with.
extern std::atomic<std::int32_t> g_nExitStatus;
// The close request after an error the user has been shown: the process then ends with
// exit status 1 instead of 0.
void PostFailureClose();

// A program error caught where a thread's work is run (a frame, a sub-loop, a music
// request): its text goes to the report log, and the game closes with exit status 1 (no
// hold keeps this close back). The close tells the user as it tells of damaged data.
void ReportProgramError(std::string_view what);
// True once for every program error that no close has told the user of yet.
bool TakeUntoldProgramError();

// While one lives, the closes that errors ask for (PostFailureClose, a bad list index)
// are kept back and counted: a file the user chose from a menu that does not load fails
// its load, and the menu stays. Held for the whole process, as the loader reads on a
// thread of its own; the other threads wait for the load meanwhile.
class cHeldFailureClose {
 public:
  cHeldFailureClose();
  ~cHeldFailureClose();
  cHeldFailureClose(const cHeldFailureClose&) = delete;
  cHeldFailureClose& operator=(const cHeldFailureClose&) = delete;
  // True when an error asked for the close since this hold began.
  bool Asked() const;

 private:
  std::uint32_t m_nFirst;
};

// True (and the request counted) when a cHeldFailureClose lives: the caller then posts
// no close.
bool KeepBackFailureClose();
