/*
 * Runs the player binary as a child process for end-to-end tests, with helpers that read and write
 * files, snapshot folders and parse the player's trace. The constructor builds the child's
 * environment from the test's own, fixed headless settings and the caller's overrides, then forks;
 * before exec the child sets up its parent-death signal, optional file-size limit, standard error
 * redirection and working folder. Ended reaps the child without blocking and keeps its exit code,
 * and WaitForFrames and Wait poll it; Wait kills the child once its deadline passes. RunDriven
 * writes a key script, runs one player to its end and splits the trace file into lines, which the
 * trace helpers search by event text or prefix.
 */
#include "e2e/PlayerProcess.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <time.h>

#include "gamedata/WorldMap.h"
#include "platform/cp932.h"
#include "platform/fs.h"
#include "records/PlayRecord.h"
#include "test_support/SampleProject.h"

// The test process's own environment, which the constructor copies as the base of the child's.
extern char** environ;

namespace e2e {
namespace {

// How many times longer than usual a player may take before a wait gives up on it.
#ifdef PELLMOOR_SLOW_PLAYER
constexpr long long kSlowPlayer = PELLMOOR_SLOW_PLAYER;
#else
// Multiplies every timeout in WaitForFrames and Wait: with 3, a 30000 ms wait lasts up to 90000
// ms.
constexpr long long kSlowPlayer = 1;
#endif

// A monotonic clock, so changes to the wall clock during a run neither shorten nor stretch the
// waits; 2 s and 500000000 ns give 2500 ms.
long long NowMs() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SleepMs(int ms) { ::usleep(static_cast<useconds_t>(ms) * 1000); }

const fs::path kPlayer = fs::path(PELLMOOR_BINARY_DIR) / "pellmoor-player";
}  // namespace

fs::path FreshSampleCopy(const fs::path& into) {
  const fs::path game = into / "game";
  // The empty path on failure is what callers test with empty().
  return test_support::CopySampleProject(game, false) ? game : fs::path();
}

// The throwing overload of fs::copy, so a failed copy ends the test with an exception.
void CopyDefaultToData(const fs::path& game) { fs::copy(game / "default", game / "data", fs::copy_options::recursive); }

// A missing or unreadable file gives an empty string, not an error.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  // Closed before the check, so a failure while flushing on close is reported too.
  return !out.fail();
}

std::string ReadLogUtf8(const fs::path& p) {
  std::string text = plat::cp932::toUtf8(ReadFile(p));
  std::string out;
  // The whole text is converted first, then every CR dropped, so CRLF becomes LF.
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

std::string Utf8FromCp932(const std::string& cp932) { return plat::cp932::toUtf8(cp932); }

std::string I32(std::int32_t v) {
  std::string out(4, '\0');
  // Lowest byte first: 0x01020304 gives 04 03 02 01, and -1 gives four 0xFF bytes through the
  // unsigned cast.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
  return out;
}

std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  // The error_code overloads: a missing root gives an empty map, and an error partway stops the
  // walk with what was read so far.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::string rel = fs::relative(it->path(), root).string();
    // Only these names at the top of root are left out; a file of the same name in a subfolder is
    // kept.
    if (rel == "Report_Game.txt" || rel == "EC_Game.txt") continue;
    files[rel] = ReadFile(it->path());
  }
  return files;
}

PlayerProcess::PlayerProcess(const fs::path& game, const fs::path& work, const Options& options)
    : frames_(work / "frames"), stderrPath_(work / "stderr.txt") {
  fs::create_directories(frames_);
  fs::create_directories(work / "lock");

  std::map<std::string, std::string> env;
  // Each entry is split at its first '=', so a value may hold further '='; entries without one are
  // dropped.
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) env[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
  }
  // These replace any inherited values, and options.env, applied last, can replace them in turn.
  env["PELLMOOR_HEADLESS"] = "1";
  env["SDL_VIDEODRIVER"] = "dummy";
  env["SDL_AUDIODRIVER"] = "dummy";
  env["PELLMOOR_LOCK_DIR"] = (work / "lock").string();
  env["PELLMOOR_FRAME_DUMP"] = frames_.string();
  env["PELLMOOR_DEBUG_LOG"] = "1";
  std::string answers;
  // Joined with commas: {"yes", "no"} gives "yes,no"; no answers give an empty variable.
  for (const std::string& a : options.uiAnswers) answers += (answers.empty() ? "" : ",") + a;
  env["PELLMOOR_UI_SCRIPT"] = answers;
  for (const auto& [key, value] : options.env) env[key] = value;

  // All strings and pointer arrays are built before fork, so the child only passes these buffers
  // to system calls; envStrings and argStrings must stay unchanged while envp and argv point into
  // them.
  std::vector<std::string> envStrings;
  for (const auto& [key, value] : env) envStrings.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string program = kPlayer.string();
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const std::string gameDir = game.string();
  const std::string errPath = stderrPath_.string();

  // Taken before fork; FirstFrameAfterMs counts from here.
  startedMs_ = NowMs();
  const long sizeLimit = options.fileSizeLimit;
  // Blocked before the fork, so that the child has the mask from its first instruction;
  // the mask outlives exec, and a close signal sent at once waits for the program.
  sigset_t closeSignals, oldMask;
  sigemptyset(&closeSignals);
  sigaddset(&closeSignals, SIGTERM);
  sigaddset(&closeSignals, SIGINT);
  if (options.closeSignalsBlocked) ::pthread_sigmask(SIG_BLOCK, &closeSignals, &oldMask);
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  // Only the parent restores its mask; the child keeps the blocked one.
  if (pid_ != 0 && options.closeSignalsBlocked) ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
  if (pid_ == 0) {
    // The player dies with the test (an interrupted run, a crash) instead of playing on
    // alone; the signal comes when the thread that started it ends. A test that died
    // before the request took hold has already orphaned the child: it ends at once.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(125);
    // The default of -1 sets no limit.
    if (sizeLimit >= 0) {
      // A write past the limit fails (EFBIG) as on a full disk instead of ending the process.
      ::signal(SIGXFSZ, SIG_IGN);
      // Soft and hard limits are equal, so the child cannot raise its own.
      const rlimit limit{static_cast<rlim_t>(sizeLimit), static_cast<rlim_t>(sizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // When the file cannot be opened, the child keeps the test's standard error.
    if (fd >= 0) ::dup2(fd, 2);
    // Distinct codes tell Wait which step failed: 125 the parent-death setup, 126 the change of
    // folder, 127 the exec.
    if (::chdir(gameDir.c_str()) != 0) ::_exit(126);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  // A failed fork leaves pid_ at -1, so Started is false and the methods that signal or reap do
  // nothing.
  started_ok_ = pid_ > 0;
}

// Kills and reaps any child not yet reaped, so none outlives the object.
PlayerProcess::~PlayerProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

int PlayerProcess::FramesShown() const {
  int n = 0;
  std::error_code ec;
  // Counts every entry, not only regular files; a missing folder counts 0.
  for (auto it = fs::directory_iterator(frames_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++n;
  // Set only by the first call that sees a frame, so the figure is only as fine as the polling
  // that calls this.
  if (n > 0 && !firstFrameMs_) { firstFrameMs_ = static_cast<long>(NowMs() - startedMs_); }
  return n;
}

bool PlayerProcess::Ended() {
  if (pid_ <= 0) return true;
  int status = 0;
  // With WNOHANG, 0 means still running; an error return is also taken as ended, with no code.
  const pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == 0) return false;
  pid_ = -1;
  // A death by signal leaves exitCode_ empty, which Wait then returns as nullopt.
  if (r > 0 && WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
  return true;
}

bool PlayerProcess::WaitForFrames(int n, int timeoutMs) {
  const long long until = NowMs() + static_cast<long long>(timeoutMs) * kSlowPlayer;
  while (NowMs() < until) {
    // Frames are checked before the end, so frames dumped just before the player exited still
    // count.
    if (FramesShown() >= n) return true;
    if (Ended()) return false;
    SleepMs(1);
  }
  return false;
}

std::optional<long> PlayerProcess::FirstFrameAfterMs() const { return firstFrameMs_; }

long PlayerProcess::PeakResidentKb() const {
  if (pid_ <= 0) return 0;
  std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    // A line such as "VmHWM:    52344 kB" gives 52344: atol skips the spaces and stops at " kB".
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

void PlayerProcess::RequestClose() {
  // No signal is sent once the child has been reaped.
  if (pid_ > 0) ::kill(pid_, SIGTERM);
}

void PlayerProcess::Signal(int signal) {
  if (pid_ > 0) ::kill(pid_, signal);
}

std::optional<int> PlayerProcess::Wait(int timeoutMs) {
  const long long until = NowMs() + static_cast<long long>(timeoutMs) * kSlowPlayer;
  while (!Ended()) {
    // On timeout the child is killed and reaped here; exitCode_ stays empty, so nullopt is
    // returned.
    if (NowMs() >= until) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return std::nullopt;
    }
    SleepMs(2);
  }
  return exitCode_;
}

std::string PlayerProcess::Stderr() const { return ReadFile(stderrPath_); }

std::string KeyScriptText(std::vector<std::pair<int, std::string>> events) {
  // Stable, so events of one frame keep their order: {5,"A down"}, {2,"B"}, {5,"A up"} gives "2
  // B\n5 A down\n5 A up\n".
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& [frame, event] : events) out += std::to_string(frame) + " " + event + "\n";
  return out;
}

DrivenRun RunDriven(const fs::path& game, const fs::path& work, const std::string& keyScript,
                    const DriveOptions& options) {
  fs::create_directories(work);
  const fs::path script = work / "keys.txt", trace = work / "trace.txt";
  {
    std::ofstream out(script, std::ios::binary);
    out << keyScript;
  }
  std::map<std::string, std::string> env = options.env;
  env["PELLMOOR_KEY_SCRIPT"] = script.string();
  env["PELLMOOR_TRACE"] = trace.string();
  env["PELLMOOR_FAST"] = "1";
  // try_emplace keeps a caller's folder; otherwise the empty value, applied last in the
  // constructor, replaces the frame folder it sets.
  env.try_emplace("PELLMOOR_FRAME_DUMP", "");
  if (!options.quitAt.empty()) env["PELLMOOR_QUIT_AT"] = options.quitAt;
  const long long begin = NowMs();
  // fileSizeLimit and closeSignalsBlocked keep their defaults here.
  PlayerProcess player(game, work, {.args = options.args, .uiAnswers = options.uiAnswers, .env = env});
  DrivenRun run;
  run.exitCode = player.Wait(options.timeoutMs);
  run.wallMs = static_cast<long>(NowMs() - begin);
  run.stderrText = player.Stderr();
  const std::string text = ReadFile(trace);
  // Splits on LF; a final newline adds no empty line, so "1 a\n2 b\n" gives {"1 a", "2 b"}, and a
  // missing trace gives none.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    run.trace.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return run;
}

std::vector<std::string> TraceEvents(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    const std::size_t space = l.find(' ');
    // A line without a space is kept whole.
    out.push_back(space == std::string::npos ? l : l.substr(space + 1));
  }
  return out;
}

std::vector<std::string> EventsStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& e : TraceEvents(lines))
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  return out;
}

int FrameOf(const std::vector<std::string>& lines, const std::string& event) {
  for (const std::string& line : lines)
    if (line.substr(line.find(' ') + 1) == event) return std::atoi(line.c_str());
  return -1;
}

int FrameStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  const std::vector<int> frames = FramesStarting(lines, prefix);
  return frames.empty() ? -1 : frames.front();
}

std::vector<int> FramesStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<int> out;
  for (const std::string& line : lines) {
    const std::size_t sp = line.find(' ');
    // compare clamps at the line's end, so an event shorter than prefix never matches.
    if (sp != std::string::npos && line.compare(sp + 1, prefix.size(), prefix) == 0)
      out.push_back(std::atoi(line.c_str()));
  }
  return out;
}

std::vector<PlayLine> PlayLines(const std::vector<std::string>& trace) {
  std::vector<PlayLine> out;
  for (const std::string& event : e2e::TraceEvents(trace)) {
    if (event.rfind("play ", 0) != 0) continue;
    PlayLine p;
    const char* s = event.c_str() + 5;
    char* end = nullptr;
    // end then points past the frame number, and each label is looked up from there, so the
    // labelled fields may come in any order.
    p.frame = static_cast<int>(std::strtol(s, &end, 10));
    p.x = std::strtod(std::strstr(end, " x ") + 3, nullptr);
    p.y = std::strtod(std::strstr(end, " y ") + 3, nullptr);
    p.hp = std::atoi(std::strstr(end, " hp ") + 4);
    p.items = std::atoi(std::strstr(end, " items ") + 7);
    const char* view = std::strstr(end, " view ") + 6;
    p.viewX = std::strtod(view, &end);
    // viewY is read from where viewX's number ended: "play 12 x 1.5 y 2 hp 3 items 0 view 0 16"
    // gives frame 12, x 1.5, y 2, hp 3, items 0, view 0 and 16.
    p.viewY = std::strtod(end, nullptr);
    out.push_back(p);
  }
  return out;
}

// The trailing space keeps "sound 1 " from matching "sound 12 ...".
std::string SoundEvent(int entry) { return "sound " + std::to_string(entry) + " "; }

std::string StagePhaseEvent(int nFrom, int nTo) {
  // For 1 and 2: "stage phase 1 -> 2".
  return "stage phase " + std::to_string(nFrom) + " -> " + std::to_string(nTo);
}

::testing::AssertionResult LoadStorySlot(const fs::path& game, int n, cPlayRecord& out) {
  char name[16];
  // 3 gives "Story03.dat"; wider numbers still fit, 123 giving "Story123.dat".
  std::snprintf(name, sizeof name, "Story%02d.dat", n);
  // A slot's map cell is checked against the world map as it loads: the game's map is
  // loaded for the read and dropped after.
  if (g_WorldMap.LoadFromFile(plat::fs::fromNative((game / "data" / "WorldMap.dat").string())) != 1)
    return ::testing::AssertionFailure() << "the world map does not load";
  const int loaded = out.LoadFromFile(plat::fs::fromNative((game / "user_data" / "story" / name).string()));
  // Reset whatever the load returned, so no later code sees this game's map.
  g_WorldMap = cEdWorldMap();
  // The failure names the slot file.
  if (loaded != 1) return ::testing::AssertionFailure() << name << " does not load";
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
