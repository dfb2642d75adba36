// Errors that end the game: the close that follows a box the user was shown.
#pragma once
#include <atomic>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

// 0, or 1 once PostFailureClose was called: the status the main window's end quits with.
extern std::atomic<std::int32_t> g_nExitStatus;
// The close request after an error the user has been shown: the process then ends with
// exit status 1 instead of 0.
void PostFailureClose();

// A program error caught where a thread's work is run (a frame, a sub-loop, a music
// request): its text goes to the report log, and the game closes with exit status 1 (no
// hold keeps this close back). The close tells the user in a box of its own: no file of
// the project is to blame.
void ReportProgramError(std::string_view what);
// True once for every program error that no close has told the user of yet.
bool TakeUntoldProgramError();

// Thrown by the checked subscript when the list is empty and there is no element to hand
// back. The bad index is damaged data and was reported where it was met.
class cEmptyListIndex : public std::out_of_range {
 public:
  cEmptyListIndex() : std::out_of_range("invalid vector<T> subscript") {}
};

// What the outermost handler of a thread's work (a frame, a sub-loop, a scene's set-up, a
// music request) does with an error that escaped it: an index into an empty list ends the
// game as damaged data (no hold can take it any more); anything else is a program error.
void ReportEscapedError(const std::exception& e);

// A caller that knows which list a bad index was into names the list's file, and the box
// that ends the game names it in place of the stage being played.
void NoteDamagedFile(std::string_view file);
// The file noted last (empty when none), forgotten as it is taken.
std::string TakeDamagedFile();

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
