// The scene protocol, the scene switch and the frame step, driven frame by frame on the
// test thread with scripted scenes.
#include "app/SceneHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/AppGlobals.h"
#include "base/AppMessages.h"
#include "base/Failure.h"
#include "base/Scene.h"
#include "app/SceneFactory.h"
#include "app/SystemIni.h"
#include "base/Timer.h"
#include "gamedata/Database.h"
#include "gamedata/Stage.h"
#include "gfx/DDBlt.h"
#include "gfx/DDPalette.h"
#include "gfx/Font.h"
#include "gfx/PixelOps.h"
#include "platform/bmp.h"
#include "platform/clock.h"
#include "platform/drive.h"
#include "platform/input.h"
#include "platform/presenter.h"
#include "stage/StageScene.h"
#include "test_support/GameStateGuard.h"
#include "test_support/Graphics.h"
#include "test_support/LogCapture.h"
#include "ui/KeyConfig.h"
#include "ui/Pad.h"
#include "base/TestHooks.h"

namespace {

// What a scripted scene does.
struct Script {
  // 0 lets Init return; 1 throws a text holding "%d", and the fault test expects that text in the
  // debug line and the report exactly as thrown, never filled in as a format.
  int throwInInit = 0;                   // 1 an error whose text looks like a format, 2 another error
  // Any negative value keeps the scene in Main; a value of 0 or more goes to m_nNextScene and
  // moves the phase to 2, so the next frame runs FadeOut.
  int leaveTo = -1;                      // asked for in its first main phase
  // Slept on plat::clock(), so under a SteppingClock a frame's work lasts exactly this many
  // milliseconds.
  int workMs = 0;                        // clock time its main phase takes
  // Handed to the host through CollectSurfaces; the scene never releases them, so each test
  // releases its own after deleting the scenes.
  std::vector<DDSURFACEDATA*> surfaces;  // what it owns
};

// Entries read "<id> <event>", for example "4 delete"; Frame clears the list first, so what it
// returns is one frame's events in the order they happened.
std::vector<std::string> g_Log;
// Read through operator[], so a scene with nothing arranged gets a default Script: no throw, no
// leave, no work, no surfaces.
std::map<int, Script> g_Scripts;
// Taken on entry to Run, after any wait the host did, so the difference of two entries is the
// spacing of two frame starts.
std::vector<plat::Millis> g_RunTimes;  // clock at every Run
// True only if g_StageScene was already null when the stage scene's destructor ran.
bool g_StagePointerClearedFirst = false;

// The base is a parameter so one scripted scene serves both as a plain cScene and as a
// cStageScene, which the host's stage pointer needs.
template <class Base>
class TestScene : public Base {
 public:
  // Table order is FadeIn, Main, FadeOut, picked by m_nPhase in RunPhases; so Main leaves by
  // setting 2, and a phase outside the three entries falls back to FadeIn.
  explicit TestScene(int id) : id_(id), phases_{&TestScene::FadeIn, &TestScene::Main, &TestScene::FadeOut} {
    Log("new");
  }
  ~TestScene() override {
    Log("delete");
    // Checking here, inside the destructor, shows whether the host cleared the published pointer
    // before deleting the object, not after.
    if (id_ == SCENE_STAGE) g_StagePointerClearedFirst = g_StageScene.load() == nullptr;
  }
  void Run() override {
    // Recorded before RunPhases, so the time does not include the phase's own work.
    g_RunTimes.push_back(plat::clock().nowMs());
    this->RunPhases(*this, phases_);
  }
  void Init() override {
    // Logged before the throw, so the fault cases show Init was reached; the host catches the
    // error and still runs FadeIn in the same frame.
    Log("init");
    if (script().throwInInit == 1) throw std::runtime_error("bad %d data");
    if (script().throwInInit == 2) throw std::runtime_error("io error");
  }
  void FadeIn() override {
    Log("fade-in");
    // The move happens at once, so each scene spends one frame in FadeIn and runs Main on the
    // next.
    this->m_nPhase = SCENE_PHASE_FIRST;
  }
  void Main() {
    Log("main");
    if (script().workMs) plat::clock().sleepMs(static_cast<plat::Millis>(script().workMs));
    if (script().leaveTo >= 0) {
      g_SceneManager.m_nNextScene = script().leaveTo;
      // Phase 2 is FadeOut's slot; the switch itself waits for FadeOut and then one more frame.
      this->m_nPhase = 2;
    }
  }
  void FadeOut() override {
    Log("fade-out");
    // Copying m_nNextScene into m_nScene commits the switch; the host reads the new id on the
    // following frame and deletes or creates scenes then.
    g_SceneManager.m_nPrevScene = id_;
    g_SceneManager.m_nScene = g_SceneManager.m_nNextScene;
    // Only the stage puts its rate back to 60 and its phase back to before-init, so a stage that
    // asks for itself runs Init and FadeIn again on the same object.
    if (id_ == SCENE_STAGE) {
      g_SceneManager.m_nFrameRate = 60;
      this->m_nPhase = SCENE_PHASE_BEFORE_INIT;
    }
  }
  void CollectSurfaces(std::vector<DDSURFACEDATA*>& out) override {
    // Appends rather than replacing, so the host can gather the surfaces of several scenes into
    // one vector.
    out.insert(out.end(), script().surfaces.begin(), script().surfaces.end());
  }

 private:
  Script& script() { return g_Scripts[id_]; }
  void Log(const char* what) { g_Log.push_back(std::to_string(id_) + " " + what); }
  int id_;
  // Member pointers of TestScene, called on *this by RunPhases.
  cVector<void (TestScene::*)()> phases_;
};

// The factory installed in SetUp; only the stage id gets the cStageScene base.
std::unique_ptr<cScene> MakeScene(std::int32_t id) {
  if (id == SCENE_STAGE) return std::make_unique<TestScene<cStageScene>>(id);
  return std::make_unique<TestScene<cScene>>(id);
}
// The text of this invalid_argument is what the fault case expects after the error prefix.
std::unique_ptr<cScene> ThrowText(std::int32_t) { throw std::invalid_argument("no scene"); }
// bad_alloc takes a path of its own: a memory message box and a close, with no scene left.
std::unique_ptr<cScene> ThrowBadAlloc(std::int32_t) { throw std::bad_alloc(); }

// A clock that moves 10 microseconds at every reading and jumps on sleeps: waiting loops
// end, and a frame that waits starts on the very millisecond it is due.
class SteppingClock final : public plat::ClockSource {
 public:
  // With the default step, 100 readings of nowMs move the clock one millisecond;
  // SteppingClock(1000) starts at 1,000,000,000 ns.
  explicit SteppingClock(plat::Millis startMs, std::uint64_t stepNs = 10000)
      : ns_(std::uint64_t{startMs} * 1000000u), stepNs_(stepNs) {}
  plat::Millis nowMs() override {
    // The value before the step is returned, so the first reading after sleepMs(n) is exactly n ms
    // later and a wait ends on the millisecond it targets.
    std::uint64_t t = ns_;
    ns_ += stepNs_;
    return static_cast<plat::Millis>(t / 1000000u);
  }
  // This does not step, so only millisecond readings and sleeps move the clock.
  std::uint64_t nowNs() override { return ns_; }
  // Sleeping costs no real time; the counter just jumps by the amount asked for.
  void sleepMs(plat::Millis ms) override { ns_ += std::uint64_t{ms} * 1000000u; }

 private:
  std::uint64_t ns_;
  std::uint64_t stepNs_;
};

// closes_, Report(), root_, dir_ and DebugLinesOf used below come from LogCapture, the fixture's
// only base.
class SceneHostTest : public test_support::LogCapture {
 protected:
  void SetUp() override {
    LogCapture::SetUp();
    // Reset runs before the factory is set, so every test begins with no scenes and scene id 0.
    Reset();
    g_SceneHost.m_lpFactory = &MakeScene;
  }
  void TearDown() override {
    // Scenes are deleted here before the graphics close and the system clock returns.
    Reset();
    g_SceneHost.m_lpFactory = nullptr;
    graphics_.Close();
    plat::installClock(nullptr);
    ResetTimersForTests();
    LogCapture::TearDown();
  }
  static void Reset() {
    // Scenes go first so their destructors still see the scripts and log; the frame-time fields,
    // the ini data and the script state follow.
    g_SceneHost.DeleteAllScenes();
    g_SceneManager.m_nScene = g_SceneManager.m_nNextScene = g_SceneManager.m_nPrevScene = 0;
    g_SceneManager.m_nFrameRate = 60;
    g_SceneHost.m_nFrameTimePos = 0;
    g_SceneHost.m_nFrameTimeAverage = 0;
    // Zeroing the whole ring lets the average test count its 16 frames from a clean start.
    std::fill(std::begin(g_SceneHost.m_FrameTimes), std::end(g_SceneHost.m_FrameTimes), 0u);
    g_SystemIni = SYSTEMINIDATA{};
    g_bFlipOff = 0;
    g_Log.clear();
    g_Scripts.clear();
    g_RunTimes.clear();
    g_StagePointerClearedFirst = false;
  }
  // Runs one frame and returns the scenes' log of that frame.
  std::vector<std::string> Frame(int expectResult = 1) {
    // expectResult 1 is a frame that carries on; the surface-loss tests pass 0 for a frame that
    // ends the game.
    g_Log.clear();
    EXPECT_EQ(g_SceneHost.StepFrame(), expectResult);
    return g_Log;
  }
  // The ids whose scene exists.
  static std::vector<int> Existing() {
    // Ids 0 to 5 are the six slots PutAllSix fills; the result is ascending, so cases can compare
    // it with a literal.
    std::vector<int> ids;
    for (int id = 0; id <= 5; ++id)
      if (g_SceneHost.Scene(id)) ids.push_back(id);
    return ids;
  }
  static void PutAllSix() {
    // Fills the slots directly, bypassing ChangeScene, so the "new" lines this makes are cleared
    // by each caller.
    g_SceneHost.m_lpTitle = MakeScene(0);
    g_SceneHost.m_lpWorldMap = MakeScene(1);
    g_SceneHost.m_lpMapMenu = MakeScene(2);
    g_SceneHost.m_lpStageSelect = MakeScene(3);
    g_SceneHost.m_lpStage = MakeScene(4);
    g_SceneHost.m_lpOption = MakeScene(5);
    // Set by hand because ChangeScene, which publishes it, is bypassed; the cast goes through the
    // TestScene type the slot holds.
    g_StageScene = static_cast<cStageScene*>(static_cast<TestScene<cStageScene>*>(g_SceneHost.m_lpStage.get()));
  }

  const test_support::GameStateGuard guard_;  // made before the set-up, put back after the tear-down
  test_support::Graphics graphics_;
};

// Each case builds its "before" scenes with ChangeScene and takes the target's pointer before the
// switch, so a kept scene must be the same object afterwards.
TEST_F(SceneHostTest, ChangeSceneKeepsOnlyTheSceneOfTheIdAndCreatesItWhenMissing) {
  struct Case {
    const char* what;
    bool allSix;
    std::vector<int> before;  // made by earlier switches
    int id;
    std::vector<std::string> log;
    std::vector<int> after;
  };
  const Case cases[] = {
      // clang-format off
      {"keeps 3, deletes the rest in its order", true, {}, 3,
       {"0 delete", "2 delete", "1 delete", "4 delete", "5 delete"}, {3}},
      // clang-format on
      {"creates a missing scene", false, {}, 1, {"1 new"}, {1}},
      {"an existing scene is left alone", false, {2}, 2, {}, {2}},
      {"stage play replaces a menu", false, {0}, 4, {"0 delete", "4 new"}, {4}},
      // clang-format off
      {"an id past 5 deletes all", true, {}, 6,
       {"0 delete", "2 delete", "1 delete", "3 delete", "4 delete", "5 delete"}, {}},
      // clang-format on
      {"a negative id deletes all", false, {5}, -1, {"5 delete"}, {}},
  };
  for (const Case& c : cases) {
    Reset();
    if (c.allSix) PutAllSix();
    for (int id : c.before) g_SceneHost.ChangeScene(id);
    // Null when the scene does not exist yet, which skips the identity check below.
    cScene* kept = g_SceneHost.Scene(c.id);
    g_Log.clear();
    g_SceneHost.ChangeScene(c.id);
    EXPECT_EQ(g_Log, c.log) << c.what;
    EXPECT_EQ(Existing(), c.after) << c.what;
    if (kept) { EXPECT_EQ(g_SceneHost.Scene(c.id), kept) << c.what; }
    // dynamic_cast yields null for an empty slot, so the published pointer must be null with no
    // stage and the stage object otherwise, in every case.
    EXPECT_EQ(g_StageScene.load(),
              static_cast<cStageScene*>(dynamic_cast<TestScene<cStageScene>*>(g_SceneHost.Scene(SCENE_STAGE))))
        << c.what;
  }
  // Leaving stage play clears the pointer the window thread reads before the object goes.
  Reset();
  g_SceneHost.ChangeScene(SCENE_STAGE);
  ASSERT_NE(g_StageScene.load(), nullptr);
  g_SceneHost.ChangeScene(SCENE_TITLE);
  EXPECT_TRUE(g_StagePointerClearedFirst);
  EXPECT_EQ(g_StageScene.load(), nullptr);

  PutAllSix();
  g_Log.clear();
  g_SceneHost.DeleteAllScenes();
  // DeleteAllScenes deletes in the order 0, 1, 2, 3, 5, 4, unlike the keep-one switch in the first
  // case, which goes 0, 2, 1, 4, 5.
  EXPECT_EQ(g_Log, (std::vector<std::string>{"0 delete", "1 delete", "2 delete", "3 delete", "5 delete", "4 delete"}));
  // Switching and deleting never close the game.
  EXPECT_EQ(closes_, 0);
}

TEST_F(SceneHostTest, FaultsOfSetUpAndSwitchAreLoggedAsTheyStandAndCloseOnce) {
  struct Case {
    const char* what;
    void (*arrange)();
    std::vector<std::string> log;  // of the frame
    std::string debugLine;
  };
  const Case cases[] = {
      {"format-like text thrown by Init",
       [] { g_Scripts[0].throwInInit = 1; },
       {"0 new", "0 init", "0 fade-in"},
       "bad %d data"},
      {"program error in Init", [] { g_Scripts[0].throwInInit = 2; }, {"0 new", "0 init", "0 fade-in"}, "io error"},
      {"error thrown by the switch", [] { g_SceneHost.m_lpFactory = &ThrowText; }, {}, "no scene"},
  };
  for (const Case& c : cases) {
    Reset();
    g_SceneHost.m_lpFactory = &MakeScene;
    // Each case writes its own debug file, named by its index in cases, so lines from an earlier
    // case cannot appear.
    SetDebugLog(1, root_ + "\\EC_" + std::to_string(&c - cases) + ".txt");
    ASSERT_TRUE(OpenReport(root_ + "\\Report_Game.txt"));
    closes_ = 0;
    // Cleared so each case proves on its own that a fault sets the exit status to 1.
    g_nExitStatus.store(0);
    c.arrange();
    // A failing Init still gets FadeIn in the same frame; a failing factory logs no scene event at
    // all.
    EXPECT_EQ(Frame(), c.log) << c.what;
    EXPECT_EQ(closes_, 1) << c.what;
    // The user's report log has the error too, and the game ends as a failure.
    const std::string line = "プログラムエラー: " + c.debugLine;
    EXPECT_EQ(DebugLinesOf("\\EC_" + std::to_string(&c - cases) + ".txt"), std::vector<std::string>{line}) << c.what;
    EXPECT_EQ(Report(), line + "\r\n") << c.what;
    EXPECT_EQ(g_nExitStatus.load(), 1) << c.what;
    // The untold-error flag is taken here, so it has to be set again by every case.
    EXPECT_TRUE(TakeUntoldProgramError()) << c.what;
  }
  g_nExitStatus.store(0);
  // The scene goes on with its phases after a failed set-up.
  Reset();
  g_SceneHost.m_lpFactory = &MakeScene;
  g_Scripts[0].throwInInit = 1;
  Frame();
  // The second frame runs Main: a failed Init does not stop the scene's phases.
  EXPECT_EQ(Frame(), std::vector<std::string>{"0 main"});
}

TEST_F(SceneHostTest, APhaseOutsideTheTableIsReportedAndRunsTheFirstEntry) {
  // The first frame creates scene 0 and runs its Init and FadeIn.
  Frame();
  // 7 lies past the three-entry phase table.
  g_SceneHost.Scene(0)->m_nPhase = 7;
  EXPECT_EQ(Frame(), std::vector<std::string>{"0 fade-in"});
  // The report line must name the bad value 7.
  EXPECT_NE(Report().find("err V[7] ( 3 , 16 )"), std::string::npos) << Report();
  EXPECT_EQ(closes_, 1);
}

TEST_F(SceneHostTest, AScenesAllocationFailureShowsTheMemoryMessageAndCloses) {
  g_SceneHost.m_lpFactory = &ThrowBadAlloc;
  // A frame whose scene cannot be allocated still returns 1; the close comes from the message
  // path, counted once.
  EXPECT_EQ(Frame(), std::vector<std::string>{});
  EXPECT_EQ(Existing(), std::vector<int>{});
  ASSERT_EQ(plat::box_script::shown().size(), 1u);
  EXPECT_EQ(plat::box_script::shown()[0].textCp932, "メモリが不足しています！");
  EXPECT_EQ(closes_, 1);
}

TEST_F(SceneHostTest, ASceneLeavesThroughItsFadeOutAndTheNextFrameSwitches) {
  // Frame 1 creates 0, frame 2 asks for 1, frame 3 fades out while 0 still exists, frame 4 deletes
  // 0 and then creates 1.
  g_Scripts[0].leaveTo = 1;
  EXPECT_EQ(Frame(), (std::vector<std::string>{"0 new", "0 init", "0 fade-in"}));
  EXPECT_EQ(Frame(), std::vector<std::string>{"0 main"});
  EXPECT_EQ(Frame(), std::vector<std::string>{"0 fade-out"});
  EXPECT_EQ(g_SceneManager.m_nScene, 1);
  EXPECT_EQ(g_SceneManager.m_nPrevScene, 0);
  EXPECT_EQ(Existing(), std::vector<int>{0});
  EXPECT_EQ(Frame(), (std::vector<std::string>{"0 delete", "1 new", "1 init", "1 fade-in"}));
  EXPECT_EQ(Existing(), std::vector<int>{1});
}

TEST_F(SceneHostTest, StagePlayAskingForItselfKeepsItsObjectAndInitialisesAgain) {
  g_SceneManager.m_nScene = SCENE_STAGE;
  // A stage asking for itself must keep its object and its published pointer, with no delete or
  // new in the log.
  g_Scripts[SCENE_STAGE].leaveTo = SCENE_STAGE;
  EXPECT_EQ(Frame(), (std::vector<std::string>{"4 new", "4 init", "4 fade-in"}));
  cScene* stage = g_SceneHost.Scene(SCENE_STAGE);
  cStageScene* pointer = g_StageScene.load();
  ASSERT_NE(pointer, nullptr);
  // Changed so the FadeOut check below proves the stage puts the rate back to 60.
  g_SceneManager.m_nFrameRate = 50;  // as a stage of its own rate sets it
  EXPECT_EQ(Frame(), std::vector<std::string>{"4 main"});
  EXPECT_EQ(Frame(), std::vector<std::string>{"4 fade-out"});
  EXPECT_EQ(g_SceneManager.m_nFrameRate, 60);
  EXPECT_EQ(g_SceneManager.m_nPrevScene, SCENE_STAGE);
  // The kept stage runs Init and FadeIn on this frame, as a new scene would.
  EXPECT_EQ(Frame(), (std::vector<std::string>{"4 init", "4 fade-in"}));
  EXPECT_EQ(g_SceneHost.Scene(SCENE_STAGE), stage);
  EXPECT_EQ(g_StageScene.load(), pointer);
}

TEST_F(SceneHostTest, TheFrameClockSpacesFramesByItsPeriodWithoutMakingUpLateOnes) {
  enum class Gfx { None, D3DVsync, D3D, DDWindow };
  struct Case {
    const char* what;
    Gfx gfx;
    int rate;
    plat::Millis start;
    bool waits;
  };
  const Case cases[] = {
      {"no graphics yet: no wait", Gfx::None, 60, 1000, false},
      {"Direct3D with vertical sync", Gfx::D3DVsync, 60, 1000, true},
      {"Direct3D without vertical sync", Gfx::D3D, 60, 1000, true},
      {"DirectDraw in a window", Gfx::DDWindow, 60, 1000, true},
      {"30 frames a second", Gfx::D3D, 30, 1000, true},
      {"rate 0 never waits", Gfx::D3D, 0, 1000, false},
      {"across the wrap of the millisecond clock", Gfx::D3D, 60, 0xFFFFFFE0u, true},
  };
  // Gap i covers frame i-1's work, so work[i-1] competes with the period; work[6] falls after the
  // last recorded start. At 60: gap 1 is max(17, 1) = 17, gap 2 is max(17, 40) = 40, and gap 3 is
  // back to max(16, 1) = 16.
  const int work[] = {1, 40, 1, 1, 16, 17, 2};
  for (const Case& c : cases) {
    Reset();
    g_SceneManager.m_nFrameRate = c.rate;
    graphics_.Close();
    // The first argument picks Direct3D, the second vertical sync, as the case names pair them.
    if (c.gfx != Gfx::None) { ASSERT_TRUE(graphics_.Open(c.gfx != Gfx::DDWindow, c.gfx == Gfx::D3DVsync)) << c.what; }
    // Lives on the stack, so it is uninstalled at the end of each pass before it goes out of
    // scope.
    SteppingClock clock(c.start);
    plat::installClock(&clock);
    // Timers restart after the clock is installed, so the host measures frames from this clock.
    ResetTimersForTests();
    Frame();  // creates the scene and runs its set-up
    g_RunTimes.clear();
    for (int w : work) {
      g_Scripts[0].workMs = w;
      Frame();
    }
    std::vector<int> gaps, expected;
    // Unsigned subtraction before the cast keeps the wrap case right: its start is 32 ms below
    // 2^32, so its readings cross the wrap.
    for (std::size_t i = 1; i < g_RunTimes.size(); ++i) {
      gaps.push_back(static_cast<int>(g_RunTimes[i] - g_RunTimes[i - 1]));
      // A frame starts one period after the last one started, or at once when the
      // last one's work took longer. Frame k's period (the set-up frame is 0) keeps
      // `rate` frames in a second: 16, 17, 17 ms at 60.
      const int period = c.rate ? static_cast<int>((i + 1) * 1000 / c.rate - i * 1000 / c.rate) : 0;
      expected.push_back(c.waits ? std::max(period, work[i - 1]) : work[i - 1]);
    }
    EXPECT_EQ(gaps, expected) << c.what;
    plat::installClock(nullptr);
  }
}

TEST_F(SceneHostTest, TheGameSteps60TimesASecondWhateverTheDisplaysRefresh) {
  // Direct3D with vertical sync on a display of each refresh rate: 60 frames are one
  // second of game. The clock's coarser step keeps the last 2 ms of each wait to a few
  // yields: on a busy machine every yield may cost a time slice.
  for (int hz : {30, 60, 144}) {
    // 61 frame starts give 60 gaps; the periods 16, 17, 17, ... add up to 60 * 1000 / 60 - 0 =
    // 1000 ms at every refresh rate.
    Reset();
    graphics_.Close();
    plat::Presenter::instance().setEmulatedRefresh(hz);
    ASSERT_EQ(plat::Presenter::instance().emulatedRefresh(), hz);
    ASSERT_TRUE(graphics_.Open(true, true));
    // A step of 250,000 ns is four readings per millisecond.
    SteppingClock clock(5000, 250000);
    plat::installClock(&clock);
    ResetTimersForTests();
    for (int i = 0; i <= 60; ++i) Frame();
    ASSERT_EQ(g_RunTimes.size(), 61u);
    EXPECT_EQ(g_RunTimes[60] - g_RunTimes[0], 1000u) << hz << " Hz";
    plat::installClock(nullptr);
  }
  // Puts the refresh back to 60 for the tests that follow.
  plat::Presenter::instance().setEmulatedRefresh(60);
}

TEST_F(SceneHostTest, AFastTestRunMovesTheClockOnByOnePeriodEachFrameWhateverTheDrawingMode) {
  struct Case {
    bool d3d, vsync;
    int rate;
  };
  // Each case pairs the Direct3D and vsync flags with a rate.
  const Case cases[] = {{true, true, 60}, {true, false, 30}, {false, false, 60}};
  for (const Case& c : cases) {
    Reset();
    g_SceneManager.m_nFrameRate = c.rate;
    graphics_.Close();
    ASSERT_TRUE(graphics_.Open(c.d3d, c.vsync));
    plat::sys::LaunchParams launch;
    launch.headless = true;
    launch.fast = true;
    // A headless fast drive moves the clock by one period per frame itself, so no real waiting
    // happens.
    ASSERT_TRUE(plat::drive::Start(launch, nullptr));
    ResetTimersForTests();
    for (int i = 0; i < 5; ++i) Frame();
    std::vector<int> gaps, periods;
    for (std::size_t i = 1; i < g_RunTimes.size(); ++i) {
      gaps.push_back(static_cast<int>(g_RunTimes[i] - g_RunTimes[i - 1]));
      // Frame k's period keeps `rate` frames in a second: 16, 17, 17 ms at 60.
      const int k = static_cast<int>(i) - 1;
      // Here the first recorded start is frame 0, so k = i - 1: at 60 the four gaps are 16, 17,
      // 17, 16, and at 30 they are 33, 33, 34, 33.
      periods.push_back((k + 1) * 1000 / c.rate - k * 1000 / c.rate);
    }
    EXPECT_EQ(periods, gaps) << c.rate;
    // The drive counted all five frames.
    EXPECT_EQ(5u, plat::drive::Frame());
    plat::drive::Stop();
    // Stop puts the system clock back.
    EXPECT_TRUE(plat::isSystemClock());
  }
}

TEST_F(SceneHostTest, TheFrameRateTextShowsFramesAndAnAverageThatChangesEvery16Frames) {
  ASSERT_TRUE(graphics_.Open(true, false));
  g_Palette[241] = PALETTEENTRY{255, 255, 255, 0};
  g_Fonts[FONT_TEXT].Create("ＭＳ ゴシック", 0, 15, 16, 16, 241, nullptr, 0, 0, nullptr);
  SteppingClock clock(5000);
  plat::installClock(&clock);
  ResetTimersForTests();
  g_SceneManager.m_nFrameRate = 0;
  g_SceneManager.m_nScene = -1;  // no scene: only the text is drawn
  g_SceneHost.m_lpFactory = nullptr;

  // Whether any pixel of the shown frame is lit inside, and outside, the text's corner.
  auto ink = [] {
    // The frame is split at (495, 463), the corner where the text goes; with no frame shown, both
    // halves count as unlit.
    std::pair<bool, bool> lit{false, false};
    auto f = plat::Presenter::instance().lastFrame();
    if (!f) return lit;
    for (int y = 0; y < f->height; ++y)
      for (int x = 0; x < f->width; ++x)
        if (f->pixels[static_cast<std::size_t>(y) * f->width + x] != 0)
          (x >= 495 && y >= 463 ? lit.first : lit.second) = true;
    return lit;
  };
  DDFillRectColor(&BackBuffer, 0, 0, 640, 480, 0xFF000000u);
  Frame();
  EXPECT_EQ(ink(), (std::pair<bool, bool>{false, false}));  // ShowFps 0: nothing drawn, nothing measured
  // With ShowFps 0 the ring position does not move either.
  EXPECT_EQ(g_SceneHost.m_nFrameTimePos, 0);

  g_SystemIni.m_nShowFps = -1;  // any value but 0 shows it
  // Each frame's work: the clock's steps plus 5 ms of sleeping by hand.
  struct Sleeper final : cScene {
    // Each frame is exactly 5 ms of sleep plus sub-millisecond clock steps.
    void Run() override { plat::clock().sleepMs(5); }
  };
  g_SceneManager.m_nScene = SCENE_TITLE;
  // Placed straight in the title slot, so the switch keeps it and the factory is never called for
  // it.
  g_SceneHost.m_lpTitle = std::make_unique<Sleeper>();
  g_SceneHost.m_lpFactory = &MakeScene;
  for (int i = 0; i < 15; ++i) Frame();
  // 15 frames leave the ring short of a full pass, so the average has not been computed yet.
  EXPECT_EQ(g_SceneHost.m_nFrameTimeAverage, 0u);
  Frame();
  EXPECT_EQ(g_SceneHost.m_nFrameTimePos, 0);
  // The 16th frame wraps the position to 0 and averages 16 frames of 5 ms.
  EXPECT_EQ(g_SceneHost.m_nFrameTimeAverage, 5u);
  EXPECT_EQ(ink(), (std::pair<bool, bool>{true, false}));
  // The text's box begins at (495, 463): its first letter's ink lies where an "F" drawn
  // there has its own.
  DDSURFACEDATA alone{};
  ASSERT_TRUE(DDCreateSurface(&alone, 640, 480, 0, 0, 0, 0, false));
  DDFillRectColor(&alone, 0, 0, 640, 480, 0);
  FontPrintfBox(&g_Fonts[FONT_TEXT], &alone, 495, 463, 0, 0, "F");
  auto f = plat::Presenter::instance().lastFrame();
  ASSERT_TRUE(f);
  int top = 480, left = 640, wantTop = 480, wantLeft = 640;
  {
    cSurfaceLock lock(&alone);
    for (int y = 0; y < 480; ++y)
      for (int x = 495; x < 503; ++x) {
        if (f->pixels[static_cast<std::size_t>(y) * f->width + x] != 0) {
          top = std::min(top, y);
          left = std::min(left, x);
        }
        // The mask drops the top byte, so only colour counts as ink.
        if ((pix::getRaw(*lock.m_lpSurface, x, y) & 0xFFFFFF) != 0) {
          wantTop = std::min(wantTop, y);
          wantLeft = std::min(wantLeft, x);
        }
      }
  }
  // Guards the comparison: the reference letter must have drawn something.
  EXPECT_LT(wantTop, 480);
  EXPECT_EQ(top, wantTop);
  EXPECT_EQ(left, wantLeft);
  DDReleaseSurface(&alone);
  g_Fonts[FONT_TEXT].Release();
}

TEST_F(SceneHostTest, LostDirectDrawSurfacesOfTheScenesComeBackOrEndTheGame) {
  ASSERT_TRUE(graphics_.Open(false, false));
  const std::string file = plat::fs::fromNative(dir_.path() + "/pic.bmp");
  const std::uint32_t colours[4] = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
  ASSERT_TRUE(plat::fs::writeFileAtomic(file, plat::bmp::encodeRgb(2, 2, colours)));
  DDSURFACEDATA picture, blank;
  ASSERT_EQ(DDCreateSurfaceFromFile(&picture, file, 0, 32, 0, 0, 0, 0, 0, 0, false), DDLOAD_OK);
  ASSERT_TRUE(DDCreateSurface(&blank, 8, 8, 0, 0, 0, 0, false));
  // The picture has a file to reload from; the blank has none, yet both must come back.
  g_Scripts[0].surfaces = {&blank, &picture};
  auto pixel = [&] {
    cSurfaceLock lock(&picture);
    return lock.IsLocked() ? pix::getRaw(*lock.m_lpSurface, 1, 0) : 0xDEADBEEFu;
  };
  Frame();
  const std::uint32_t drawn = pixel();

  plat::display::injectLoss();
  ASSERT_TRUE(picture.Pixels()->isLost());
  // After a loss the frame restores surfaces first, and the scene still runs.
  EXPECT_EQ(Frame(), std::vector<std::string>{"0 main"});
  EXPECT_FALSE(picture.Pixels()->isLost());
  EXPECT_FALSE(blank.Pixels()->isLost());
  EXPECT_EQ(pixel(), drawn);

  // A picture that cannot be read again: the frame stops before the scene runs.
  ASSERT_EQ(std::remove((dir_.path() + "/pic.bmp").c_str()), 0);
  plat::display::injectLoss();
  // With the file gone, restoring fails and the frame returns 0 before the scene runs.
  EXPECT_EQ(Frame(0), std::vector<std::string>{});
  // Scenes are deleted before the surfaces they reported are released.
  g_SceneHost.DeleteAllScenes();
  DDReleaseSurface(&picture);
  DDReleaseSurface(&blank);
}

// The digit strips of the fonts lie in video memory too: a lost strip gets its digits
// again, and one whose digits cannot be put back ends the game like any other surface.
TEST_F(SceneHostTest, LostDigitStripsAreRedrawnOrEndTheGame) {
  ASSERT_TRUE(graphics_.Open(false, false));
  g_Palette[241] = PALETTEENTRY{255, 255, 255, 0};
  Font& font = g_Fonts[FONT_TEXT];
  font.Create("ＭＳ ゴシック", 0, 15, 16, 16, 241, nullptr, 0, 0, nullptr);
  DDSURFACEDATA& strip = g_DigitSurfaces[1];
  DDSURFACEINFO info;
  info.Set("", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  FONTINFO fi;
  fi.nCellWidth = 16;
  fi.nCellHeight = 16;
  // A return of 1 means the strip was made and drawn with the font's digits.
  ASSERT_EQ(CreateDigitSurfaces(&strip, &info, 1, &font, &fi), 1);
  auto ink = [&strip] {
    int n = 0;
    cSurfaceLock l(&strip);
    // -1 on a failed lock can never equal the positive count taken before the loss.
    if (!l.IsLocked()) return -1;
    for (int y = 0; y < strip.nHeight; ++y)
      for (int x = 0; x < strip.nWidth; ++x) n += (pix::getRaw(*l.m_lpSurface, x, y) & 0xFFFFFF) != 0;
    return n;
  };
  const int drawn = ink();
  ASSERT_GT(drawn, 0);

  plat::display::injectLoss();
  ASSERT_TRUE(strip.Pixels()->isLost());
  // The frame restores the lost strip and redraws its digits with the font.
  Frame();
  EXPECT_FALSE(strip.Pixels()->isLost());
  EXPECT_EQ(ink(), drawn);

  // A font that can no longer draw leaves the strip without digits: the frame stops.
  font.Release();
  plat::display::injectLoss();
  // With the font released the digits cannot be drawn again, so the frame returns 0.
  Frame(0);
  DDReleaseSurface(&strip);
}

// The stage's bitmaps of the databases (characters, swords, effects) lie in video memory:
// after a display loss each comes back with its picture, the right-facing character
// sheet mirrored cell by cell as when it was loaded.
TEST_F(SceneHostTest, TheStagesDatabaseBitmapsComeBackAfterADisplayLoss) {
  ASSERT_TRUE(graphics_.Open(false, false));
  // 64 x 32 pictures, two cells of 32, every pixel a colour of its own.
  auto write = [&](const char* name, std::uint32_t blue) {
    std::vector<std::uint32_t> px;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) px.push_back(std::uint32_t(4 * x + 2) << 16 | std::uint32_t(8 * y + 1) << 8 | blue);
    const std::string file = plat::fs::fromNative(dir_.path() + "/" + name);
    EXPECT_TRUE(plat::fs::writeFileAtomic(file, plat::bmp::encodeRgb(64, 32, px.data())));
    return file;
  };
  g_Database.m_BmpCharaExcs.assign(2, cEdBmpCharaExc());
  g_Database.m_BmpCharaExcs[1].m_strFile = write("chara.bmp", 0x11);
  g_Database.m_SwordTypes.assign(1, cEdSwordType());
  g_Database.m_SwordTypes[0].m_strFileLeft = write("swordL.bmp", 0x22);
  g_Database.m_SwordTypes[0].m_strFileRight = write("swordR.bmp", 0x33);
  g_Database.m_Effects.assign(2, cEdEffect());
  g_Database.m_Effects[1].m_strFile = write("effect.bmp", 0x44);

  auto stage = std::make_unique<cStageScene>();
  stage->LoadCharaBitmaps();
  stage->LoadSwordBitmaps();
  stage->LoadEffectBitmaps();
  std::vector<DDSURFACEDATA*> all;
  for (cVector<DDSURFACEDATA>* v : {&stage->m_CharaSurfaces, &stage->m_SwordSurfaces, &stage->m_EffectSurfaces})
    for (DDSURFACEDATA& sd : *v) all.push_back(&sd);
  // The total is written per list in the loop's order: characters, swords, effects.
  ASSERT_EQ(all.size(), 4u + 4u + 2u);
  auto grab = [](DDSURFACEDATA* sd) {
    std::vector<std::uint32_t> v;
    cSurfaceLock lock(sd);
    if (!lock.IsLocked()) return v;
    for (int y = 0; y < sd->nHeight; ++y)
      for (int x = 0; x < sd->nWidth; ++x) v.push_back(pix::getRaw(*lock.m_lpSurface, x, y));
    return v;
  };
  std::vector<std::vector<std::uint32_t>> before;
  for (DDSURFACEDATA* sd : all) before.push_back(grab(sd));
  // Right-facing: column 0 of a cell shows the cell's column 31.
  DDSURFACEDATA& left = stage->m_CharaSurfaces[0];
  DDSURFACEDATA& right = stage->m_CharaSurfaces[1];
  ASSERT_EQ(before[1][0], before[0][31]);
  // The index is x + 64y, so 32 + 5 * 64 = 352 is row 5, column 0 of the second cell, which must
  // match column 63, the first sheet's last column of that cell.
  ASSERT_EQ(before[1][32 + 5 * 64], before[0][63 + 5 * 64]);
  g_StageScene = stage.get();
  // Ownership moves into the host's stage slot, and the pointer is published, so
  // RestoreLostSurfaces reaches these bitmaps.
  g_SceneHost.m_lpStage = std::move(stage);

  plat::display::injectLoss();
  ASSERT_TRUE(left.Pixels()->isLost());
  ASSERT_TRUE(right.Pixels()->isLost());
  EXPECT_EQ(g_SceneHost.RestoreLostSurfaces(), 1);
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(all[i]->Pixels()->isLost());
    // grab returns an empty vector when the lock fails, which can never equal a full picture.
    EXPECT_TRUE(grab(all[i]) == before[i]);
  }

  g_SceneHost.DeleteAllScenes();
}

TEST_F(SceneHostTest, PresentingFollowsTheDrawingMode) {
  struct Case {
    const char* what;
    bool direct3D, windowed;
    int flipOff;
    bool lost;
    bool flipped;    // the back buffer became the front page
    int resetAsked;  // device resets asked of the main window
    int stageRate;   // the frame rate of the stage being played; 0: no stage scene
  };
  const Case cases[] = {
      {"Direct3D presents", true, true, 0, false, false, 0, 0},
      {"Direct3D with a lost device asks for a reset", true, true, 0, true, false, 1, 0},
      {"DirectDraw in a window copies", false, true, 0, false, false, 0, 0},
      {"DirectDraw full screen flips", false, false, 0, false, true, 0, 0},
      {"DirectDraw full screen with flipping off copies", false, false, 1, false, false, 0, 0},
      {"DirectDraw full screen flips for a stage at 60 frames", false, false, 0, false, true, 0, 60},
      {"DirectDraw full screen copies for a stage above 60 frames", false, false, 0, false, false, 0, 61},
  };
  int resets = 0;
  // Counts the RestoreSurfaces messages that reach the window set as g_hWnd; that count is the
  // device resets asked for.
  const plat::WindowToken window = plat::registerWindow([&](plat::WindowToken, const plat::Msg& m) -> std::intptr_t {
    if (m.id == appmsg::RestoreSurfaces) ++resets;
    return 0;
  });
  g_hWnd = window;
  for (const Case& c : cases) {
    Reset();
    resets = 0;
    g_bFlipOff = c.flipOff;
    g_Stage.m_nFrameRate = c.stageRate;
    // A stage rate matters only when a stage scene exists; at 60 a full screen still flips, above
    // 60 it copies.
    if (c.stageRate) g_SceneHost.ChangeScene(SCENE_STAGE);
    ASSERT_TRUE(graphics_.Open(c.direct3D, false, c.windowed)) << c.what;
    DDFillRectColor(&BackBuffer, 0, 0, 640, 480, c.direct3D ? 0xFF0000FFu : 0x0000FFu);
    // The primary is green and the back buffer blue: after a flip the back buffer reads green,
    // after a copy it stays blue.
    if (!c.direct3D) DDFillRectColor(&Primary, 0, 0, 640, 480, 0x00FF00u);
    if (c.lost) plat::display::injectLoss();
    g_SceneHost.PresentFrame();
    EXPECT_EQ(resets, c.resetAsked) << c.what;
    auto shown = plat::Presenter::instance().lastFrame();
    // With a lost device nothing is shown, and one reset is asked of the window instead.
    ASSERT_EQ(shown.has_value(), !c.lost) << c.what;
    if (shown) { EXPECT_EQ(shown->pixels[0], 0x0000FFu) << c.what; }
    if (!c.direct3D) {
      cSurfaceLock back(&BackBuffer);
      EXPECT_EQ(pix::getRaw(*back.m_lpSurface, 0, 0) & 0xFFFFFF, c.flipped ? 0x00FF00u : 0x0000FFu) << c.what;
    }
    graphics_.Close();
  }
  g_hWnd = 0;
  plat::unregisterWindow(window);
}

TEST_F(SceneHostTest, UpdateInputPollsEntryZeroOfTheGivenPadsByTheKeyConfiguration) {
  struct Case {
    const char* what;
    int mode;
    std::uint16_t key;
    std::uint16_t direction;
  };
  const Case cases[] = {
      {"fixed mapping: the arrows", 0, plat::vk::Left, cPad::DirLeft},
      {"fixed mapping ignores the bindings", 0, 'Q', 0},
      {"configured: Q bound to left", 1, 'Q', cPad::DirLeft},
      {"configured: the arrow is not bound", 1, plat::vk::Left, 0},
      {"any mode but 0 is configured", 2, 'Q', cPad::DirLeft},
  };
  for (const Case& c : cases) {
    plat::input::InputProbe::reset();
    SetDefaultKeyConfig(g_KeyConfig);
    // Binding 0 set to 'Q', which the configured cases expect to read as left.
    g_KeyConfig.m_Bindings[0].m_wCode = 'Q';
    g_KeyConfig.m_nMode = c.mode;
    // Two pads, so the test can see that only entry 0 is filled.
    cVector<cPad> pads(2);
    // Taken before the call to prove the global pads are left as they were.
    const cPad before = g_Pads[0];
    plat::input::InputProbe::setKey(c.key, true);
    g_SceneHost.UpdateInput(pads);
    EXPECT_EQ(pads[0].m_wDirection, c.direction) << c.what;
    EXPECT_EQ(pads[1].m_wDirection, 0) << c.what;
    // UpdateInput writes only into the vector it is given.
    EXPECT_EQ(g_Pads[0].m_wDirection, before.m_wDirection) << c.what;
  }
  plat::input::InputProbe::reset();
}

}  // namespace
