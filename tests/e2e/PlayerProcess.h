// Runs the player binary as the user does: in a game folder, headless, with its own
// lock folder, scripted answers for its boxes, its frames dumped to a folder, and its
// standard error kept. The sample project is made once per test program by the
// sample-project maker and copied fresh for every run. A player dies with the test
// process that started it.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sound/SystemSounds.h"

class cPlayRecord;

namespace e2e {

namespace fs = std::filesystem;

// A fresh copy of the sample project in a new folder; empty when the maker failed.
fs::path FreshSampleCopy(const fs::path& into);
// The player's first start: "default\" copied to "data\".
void CopyDefaultToData(const fs::path& game);

// Every regular file under root (relative path -> bytes), logs left out.
std::map<std::string, std::string> Snapshot(const fs::path& root);
std::string ReadFile(const fs::path& p);
// The file holding exactly these bytes; false when it could not be written.
bool WriteFile(const fs::path& p, const std::string& bytes);
// The report and debug logs converted to UTF-8 with LF line ends.
std::string ReadLogUtf8(const fs::path& p);
// A text of the program's own (CP932) in UTF-8, as the logs, boxes and trace show it.
std::string Utf8FromCp932(const std::string& cp932);
// The four bytes of a 32-bit number as the player's files store it (little-endian).
std::string I32(std::int32_t v);
// The master volume of each step of the sound-volume option, in hundredths of a decibel.
inline constexpr int kVolume[11] = {-10000, -3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0};
// Story slot n ("user_data\\story\\StoryNN.dat") of a game folder as the game saved it.
::testing::AssertionResult LoadStorySlot(const fs::path& game, int n, cPlayRecord& out);

class PlayerProcess {
 public:
  struct Options {
    std::vector<std::string> args;           // the command line
    std::vector<std::string> uiAnswers;      // "yes", "no", ...
    std::map<std::string, std::string> env;  // extra or replaced variables
    long fileSizeLimit = -1;                 // when >= 0: no file grows past this many bytes (a full disk)
    bool closeSignalsBlocked = false;        // SIGTERM and SIGINT blocked at the start, as a launcher may leave them
  };

  // Starts the player in game; its lock, frames and standard error go into work.
  PlayerProcess(const fs::path& game, const fs::path& work, const Options& options);
  ~PlayerProcess();
  PlayerProcess(const PlayerProcess&) = delete;
  PlayerProcess& operator=(const PlayerProcess&) = delete;

  bool Started() const { return started_ok_; }
  pid_t Pid() const { return pid_; }  // -1 once reaped
  // Frames presented so far (files in the dump folder).
  int FramesShown() const;
  // Waits until at least n frames were shown or the process ended; false on timeout or end.
  bool WaitForFrames(int n, int timeoutMs);
  // Milliseconds from the start to the first shown frame, once one was seen.
  std::optional<long> FirstFrameAfterMs() const;
  // Peak resident memory of the running process in kB (0 when it cannot be read).
  long PeakResidentKb() const;
  // The close request of a user: SIGTERM, which the window layer turns into a close.
  void RequestClose();
  // Sends a signal to the process.
  void Signal(int signal);
  // Waits for the end; the exit code, or nullopt when it had to be killed or died of a signal.
  std::optional<int> Wait(int timeoutMs);
  // What the player printed on standard error, as UTF-8.
  std::string Stderr() const;
  // Reaps the process when it has ended; true once it has (Wait then gives its code).
  bool Ended();

 private:
  fs::path frames_;
  fs::path stderrPath_;
  pid_t pid_ = -1;
  bool started_ok_ = false;
  std::optional<int> exitCode_;
  long long startedMs_ = 0;
  mutable std::optional<long> firstFrameMs_;
};

// A run driven by a key script (test drive of the player): headless, on the fast clock,
// without frame dumps unless options.env names their folder, until the player ends by itself (a close request at a
// frame, a menu item, a refusal) or its time-out (30 s unless the options say) passes.
struct DriveOptions {
  std::string quitAt;                      // PELLMOOR_QUIT_AT, when not empty
  std::vector<std::string> args;           // the command line
  std::vector<std::string> uiAnswers;      // answers for boxes and dialogs
  std::map<std::string, std::string> env;  // further variables
  int timeoutMs = 30000;                   // the run is killed after this long
};
struct DrivenRun {
  std::optional<int> exitCode;     // nullopt when it had to be killed
  std::vector<std::string> trace;  // the trace's lines, "<frame> <event> <fields>"
  std::string stderrText;
  long wallMs = 0;  // start to end
};
// A key script of events given out of order ({frame, "RIGHT down"}, ...): sorted by frame,
// events of one frame in the order given.
std::string KeyScriptText(std::vector<std::pair<int, std::string>> events);
// The key script and the trace are kept in work.
DrivenRun RunDriven(const fs::path& game, const fs::path& work, const std::string& keyScript,
                    const DriveOptions& options = {});
// The trace's lines without their frame: "<event> <fields>".
std::vector<std::string> TraceEvents(const std::vector<std::string>& lines);
// The events (without their frame) that start with prefix, in order.
std::vector<std::string> EventsStarting(const std::vector<std::string>& lines, const std::string& prefix);
// The game frame of the first line whose event is exactly this; -1 when there is none.
int FrameOf(const std::vector<std::string>& lines, const std::string& event);
// The game frame of the first line whose event starts with prefix; -1 when there is none.
int FrameStarting(const std::vector<std::string>& lines, const std::string& prefix);
// The game frames of every line whose event starts with prefix, in order.
std::vector<int> FramesStarting(const std::vector<std::string>& lines, const std::string& prefix);
// One "play" line of the trace (PELLMOOR_TRACE_FRAMES=1): the hero and the view as the
// play frame's logic begins.
struct PlayLine {
  int frame = 0;  // the play frame
  double x = 0, y = 0;
  int hp = 0;
  int items = 0;
  double viewX = 0, viewY = 0;
};
// Every play line of the trace, in order.
std::vector<PlayLine> PlayLines(const std::vector<std::string>& lines);
// The start of the trace event of sound-table entry (a syssound::Sound, or 16 + a
// database sound), "sound <entry> ": a prefix that matches that entry alone.
std::string SoundEvent(int entry);
// The trace event of the stage scene going from one phase to another (STAGE_PHASE_...).
std::string StagePhaseEvent(int nFrom, int nTo);

}  // namespace e2e
