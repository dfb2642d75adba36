// Every screen that waits for a key or a choice, driven through the player binary with
// presses as people make them: one run with every press 6 frames long, one with the
// presses that matter held 30 frames. One press moves exactly one step, and a key held
// into a new screen does nothing there until it is let go. What acts on a held key on
// purpose: every menu repeats a held direction (at once, then from the 18th frame of the
// hold every 6th), and the game over leaves on button 1 down, held or not.
//
// A run is a table of presses; each press owns the trace's events from its frame up to
// the next press, which must be exactly the events it lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/PlayerProcess.h"
#include "e2e/SampleGameTest.h"
#include "e2e/TinyStage.h"
#include "gamedata/Flow.h"
#include "gamedata/Option.h"
#include "gamedata/System.h"
#include "gamedata/Vocabulary.h"
#include "platform/fs.h"
#include "stage/StageScene.h"

namespace {

namespace fs = e2e::fs;

constexpr int kShortPress = 6;
constexpr int kLongPress = 30;
constexpr int HELD = 0;  // a press as long as the run's presses
constexpr int ANY = -1;  // an event anywhere before the next press
// The hero's jump: the sample's sound 1, entry 16 + 1 of the sound table.
constexpr int kJumpSound = 17;
using e2e::kVolume;

struct Event {
  int offset;  // frames after the press, or ANY
  std::string text;
};

struct Press {
  int at;  // the frame the key goes down
  const char* key;
  int frames;        // HELD, or a press of its own length (6 to get about)
  const char* what;  // the screen and what the press does there
  std::vector<Event> events;
};

// The frames of a press of n frames on which a menu moves its cursor: the hold's first
// frame; the repeat then counts the frames the key stays down and lets it through when
// the count reaches the delay of 18 and at each multiple of the interval of 6 after it.
// Held 6 frames: frame 0 alone. Held 30 (frames 0 to 29): 0, 18 and 24.
std::vector<int> CursorFrames(int nPress) {
  return nPress == kShortPress ? std::vector<int>{0} : std::vector<int>{0, 18, 24};
}

std::vector<Event> Sounds(int nSound, const std::vector<int>& offsets) {
  std::vector<Event> out;
  for (int f : offsets) out.push_back({f, e2e::SoundEvent(nSound)});
  return out;
}
std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Event Sound(int offset, int nSound) { return {offset, e2e::SoundEvent(nSound)}; }
Event Phase(int offset, int nFrom, int nTo) { return {offset, e2e::StagePhaseEvent(nFrom, nTo)}; }

// Run once with presses of 6 frames and once with presses of 30.
class HeldKeyDrive : public e2e::SampleGameTest, public ::testing::WithParamInterface<int> {
 protected:
  // Story mode with one life in reserve and the continue menu after a miss; the map's
  // first stage a floor and the hero with a time limit of 3 seconds. The start-up dialog
  // asks for the drawing mode.
  void SetUpStory() {
    const std::string system = plat::fs::fromNative((game_ / "data" / "System.dat").string());
    cEdSystem sys;
    ASSERT_EQ(1, sys.LoadFromFile(system));
    sys.m_UnlimitedLives[GAME_MODE_STORY] = 0;
    sys.m_StartLives[GAME_MODE_STORY] = 2;
    sys.m_bStoryContinueOnMiss = 1;
    ASSERT_EQ(1, sys.SaveToFile(system));
    ASSERT_TRUE(e2e::WriteTinyStage(game_, "Stage01-1", [](cEdStage& s, const e2e::StageParts& p) {
      s.m_bTimeLimit = 1;
      s.m_nTimeLimit = 3;
      for (int x = 0; x < 20; ++x) s.m_Blocks.push_back(e2e::BlockAt(p.block, x, 13));
      s.m_Charas.push_back(e2e::CharaAt(p.hero, 5, 12));
    }));
    ASSERT_TRUE(e2e::WriteFile(game_ / "System.ini", "Direct3D=2\nWindowMode=1\nBpp=0\nVSync=1\nShowFps=0\nExit\n"));
  }

  // The first challenge stage: a second after the start the hero's flow shows a message
  // and then a picture, each held until the advance key, runs an effect that holds the
  // game for its 18 frames (three frames of one tenth each) and clears the stage, whose
  // result is ranked.
  void SetUpChallenge() {
    ASSERT_TRUE(e2e::WriteTinyStage(game_, "c01-1", [](cEdStage& s, const e2e::StageParts& p) {
      s.m_bShowClear = 1;
      s.m_RankFlags.assign(5, 1);
      for (int x = 0; x < 20; ++x) s.m_Blocks.push_back(e2e::BlockAt(p.block, x, 13));
      cEdFlow flow;
      flow.m_nTrigger = 0;
      flow.m_Commands.push_back(e2e::MakeCommand(CMD_WAIT, 10, {}));
      flow.m_Commands.push_back(e2e::MakeCommand(CMD_MESSAGE, 0, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0}, "Held"));
      flow.m_Commands.push_back(e2e::MakeCommand(CMD_PICTURE, 0, {1, 0, 0, 0, 0, 0, 0, 100, 0, 0, 1}));
      flow.m_Commands.push_back(e2e::MakeCommand(CMD_EFFECT, 0, {1, 0, 0, 0, 0, 0, 100, 1}));
      flow.m_Commands.push_back(e2e::MakeCommand(CMD_STAGE_CLEAR, 0, {2, 0, 0, 0, 0}));
      flow.m_Commands.push_back(e2e::MakeCommand(CMD_WAIT, 30000, {}));
      cEdChara hero = e2e::CharaAt(p.hero, 5, 12);
      hero.m_Flows.push_back(flow);
      s.m_Charas.push_back(hero);
      for (cEdChara& c : s.m_Palette.m_Charas)
        if (c.m_nOperator == 0) c.m_Flows.push_back(flow);
    }));
  }

  // Runs the table with the held presses as long as the run's presses; the run's trace.
  std::vector<std::string> Run(const std::vector<Press>& presses, int nQuitAt,
                               const std::vector<std::string>& answers) {
    std::string keys;
    for (const Press& p : presses)
      keys += std::to_string(p.at) + " " + p.key + " press " +
              std::to_string(p.frames == HELD ? GetParam() : p.frames) + "\n";
    const e2e::DrivenRun run =
        e2e::RunDriven(game_, fs::path(tmp_.path()) / "run", keys,
                       {.quitAt = std::to_string(nQuitAt), .args = {}, .uiAnswers = answers, .env = {}});
    EXPECT_EQ(run.exitCode.value_or(-1), 0) << run.stderrText;
    EXPECT_EQ(run.stderrText.find("Sanitizer"), std::string::npos) << run.stderrText;
    return run.trace;
  }

  // The trace's events that keys can bring, as "<frame> <event>": sounds without their
  // volume, paths inside the game folder relative to it, dialogs and file choosers
  // without their titles. The time warning and the death sound come by themselves.
  std::vector<std::pair<int, std::string>> KeyEvents(const std::vector<std::string>& trace) const {
    const std::string folder = game_.string() + "/";
    std::vector<std::pair<int, std::string>> out;
    for (const std::string& line : trace) {
      std::string e = line.substr(line.find(' ') + 1);
      if (e.rfind("sound ", 0) == 0) {
        e = e.substr(0, e.find(' ', 6) + 1);
        if (e == e2e::SoundEvent(syssound::TimeWarning) || e == e2e::SoundEvent(syssound::PlayerDies)) continue;
      } else if (e.rfind("stage start", 0) == 0) {
        e = "stage start";
      } else if (e.rfind("dialog ", 0) == 0 || e.rfind("file ", 0) == 0) {
        const std::size_t word = e.find(' ', e.rfind("dialog ", 0) == 0 ? 7 : 0);
        e = e.substr(0, word) + e.substr(e.find(" -> "));
      } else if (!(e.rfind("scene ", 0) == 0 || e.rfind("stage ", 0) == 0 || e.rfind("write ", 0) == 0 ||
                   e.rfind("game end next", 0) == 0 || e.rfind("ranking entry", 0) == 0 || e.rfind("box ", 0) == 0)) {
        continue;
      }
      for (std::size_t at; (at = e.find(folder)) != std::string::npos;) e.erase(at, folder.size());
      out.push_back({std::atoi(line.c_str()), e});
    }
    return out;
  }

  // Each press's window of the trace holds exactly its events.
  void ExpectWindows(const std::vector<Press>& presses, const std::vector<std::string>& trace) const {
    const std::vector<std::pair<int, std::string>> events = KeyEvents(trace);
    for (std::size_t i = 0; i < presses.size(); ++i) {
      const Press& p = presses[i];
      const int from = i == 0 ? 0 : p.at;
      const int to = i + 1 < presses.size() ? presses[i + 1].at : 1 << 30;
      std::vector<std::pair<int, std::string>> left;
      for (const auto& e : events)
        if (e.first >= from && e.first < to) left.push_back(e);
      // Events at a given frame are taken first, so that one expected anywhere does not
      // take theirs.
      std::vector<Event> wanted;
      for (bool bAny : {false, true})
        for (const Event& want : p.events)
          if ((want.offset == ANY) == bAny) wanted.push_back(want);
      std::string missing;
      for (const Event& want : wanted) {
        auto it = left.begin();
        while (it != left.end() &&
               !(it->second == want.text && (want.offset == ANY || it->first == p.at + want.offset)))
          ++it;
        if (it != left.end()) {
          left.erase(it);
          continue;
        }
        missing +=
            "\n  " + (want.offset == ANY ? std::string("any") : "+" + std::to_string(want.offset)) + " " + want.text;
      }
      std::string extra;
      for (const auto& e : left) extra += "\n  " + std::to_string(e.first) + " " + e.second;
      EXPECT_TRUE(missing.empty() && extra.empty())
          << p.what << " (" << p.key << " at " << p.at << ", presses of " << GetParam()
          << " frames)\nmissing:" << missing << "\nunexpected:" << extra;
    }
  }
};

TEST_P(HeldKeyDrive, StoryMenusAndStageMenus) {
  ASSERT_NO_FATAL_FAILURE(SetUpStory());
  cOption option;
  ASSERT_EQ(1, option.LoadFromFile(plat::fs::fromNative((game_ / "user_data" / "Option.dat").string())));
  const int v0 = option.m_nSoundVolume;
  ASSERT_GE(v0, 3) << "the volume is turned down three steps";
  using namespace syssound;
  const std::vector<int> moves = CursorFrames(GetParam());
  const int m = static_cast<int>(moves.size());
  // Two-row menus: an odd number of moves, 1 or 3, always ends on the other row.
  ASSERT_EQ(1, m % 2);
  const std::vector<Press> presses = {
      // The start-up dialog is answered before the first frame, the earliest a drive can
      // hold a key.
      {1,
       "Z",
       HELD,
       "the title, Z held from the first frame after the start-up dialog",
       {{ANY, "dialog 103 -> 1"}, {ANY, "write user_data/Boot.dat ok"}, {ANY, "scene -1 -> 0"}}},
      {60, "DOWN", HELD, "the title's cursor down", Sounds(Cursor, moves)},
      {100, "UP", HELD, "the title's cursor back on its first row", Sounds(Cursor, moves)},
      {140, "UP", kShortPress, "the title's cursor on its last row", {Sound(0, Cursor)}},
      {150, "UP", kShortPress, "on the options", {Sound(0, Cursor)}},
      {160, "Z", HELD, "the options, which take nothing while Z is held", {Sound(0, Confirm), {ANY, "scene 0 -> 5"}}},
      {220, "DOWN", kShortPress, "the options' cursor on the music", {Sound(0, Cursor)}},
      {230, "DOWN", kShortPress, "on the sound volume", {Sound(0, Cursor)}},
      {240, "Z", HELD, "the volume taken to change, once", {Sound(0, Confirm)}},
      {280, "DOWN", HELD, "the volume one step down a move", Sounds(Cursor, moves)},
      {320, "Z", HELD, "the volume kept, once", {Sound(0, Confirm)}},
      {360, "DOWN", kShortPress, "the options' cursor on the ranking mode", {Sound(0, Cursor)}},
      {370, "DOWN", kShortPress, "on the ranking name", {Sound(0, Cursor)}},
      {390, "Z", HELD, "the name box, once", {Sound(0, Confirm), {0, "dialog 102 -> 1"}}},
      {430, "DOWN", kShortPress, "the options' cursor on the way back", {Sound(0, Cursor)}},
      {450,
       "Z",
       HELD,
       "the title, whose cursor stands on the options: Z held takes nothing",
       {Sound(0, Confirm), {ANY, "write user_data/Option.dat ok"}, {ANY, "scene 5 -> 0"}}},
      {510, "DOWN", kShortPress, "the title's cursor on its last row", {Sound(0, Cursor)}},
      {520, "DOWN", kShortPress, "on the new game", {Sound(0, Cursor)}},
      {540,
       "Z",
       HELD,
       "a new game; the map's entry question does not open while Z is held",
       {Sound(0, Confirm), {ANY, "scene 0 -> 1"}}},
      {620, "RIGHT", kShortPress, "a step onto the first stage, which asks first", {Sound(0, Cursor)}},
      {630,
       "Z",
       HELD,
       "the entry question, opened in the next frame and not answered while Z is held",
       {Sound(1, Confirm)}},
      {670, "UP", HELD, "the question's cursor", Sounds(Cursor, moves)},
      {710, "X", HELD, "the question cancelled; the map menu does not open while X is held", {Sound(0, Cancel)}},
      // Off the stage: a map that opens again on a stage not cleared would play it at once.
      {750, "LEFT", kShortPress, "a step back off the stage", {Sound(0, Cursor)}},
      {770, "X", HELD, "the map menu, not left while X is held", {Sound(0, MenuOpen), {ANY, "scene 1 -> 2"}}},
      {840, "Z", HELD, "the save slots, once", {Sound(0, Confirm)}},
      {880, "DOWN", HELD, "the slots' cursor", Sounds(Cursor, moves)},
      {920, "Z", HELD, "the save question, once", {Sound(0, Confirm)}},
      {960, "UP", HELD, "the question's cursor on saving", Sounds(Cursor, moves)},
      // The slot's number is its row + 1: slot m + 1 after m moves from the first.
      {1000,
       "Z",
       HELD,
       "saved, once; the slots again, whose question does not open while Z is held",
       {Sound(0, Saved), {0, "write user_data/story/Story0" + std::to_string(m + 1) + ".dat ok"}}},
      {1040, "X", HELD, "the slots left for the menu, which stays while X is held", {Sound(0, Cancel)}},
      {1080,
       "X",
       HELD,
       "the map again, where the menu does not open while X is held",
       {Sound(0, Cancel), {ANY, "scene 2 -> 1"}}},
      // C and V count once a press, held or not; the sample ranks every quantity in story
      // mode, so V always has a next ranking to show.
      {1140, "RIGHT", kShortPress, "onto the first stage again", {Sound(0, Cursor)}},
      {1150, "C", HELD, "the map's ranking panel shown, once", {Sound(0, RankingPanel)}},
      {1190, "V", HELD, "the panel's next ranking, once", {Sound(0, RankingPanel)}},
      {1230, "Z", kShortPress, "the entry question", {Sound(1, Confirm)}},
      {1250, "UP", kShortPress, "on entering the stage", {Sound(0, Cursor)}},
      // A short press: the map's last frames see the key let go, so the first menu of the
      // stage opens with nothing held before it.
      {1270,
       "Z",
       kShortPress,
       "the stage",
       {Sound(0, Confirm),
        {ANY, "scene 1 -> 4"},
        {ANY, "stage start"},
        Phase(ANY, STAGE_PHASE_FADE_IN, STAGE_PHASE_START),
        Phase(ANY, STAGE_PHASE_START, STAGE_PHASE_PLAY)}},
      // The time runs out at play frame 180; the menu follows the hero's fall.
      {1529,
       "Z",
       HELD,
       "the continue menu, opened while Z is held: nothing is chosen",
       {Phase(ANY, STAGE_PHASE_PLAY, STAGE_PHASE_CONTINUE)}},
      {1570, "DOWN", HELD, "the continue menu's cursor", Sounds(Cursor, moves)},
      {1610, "UP", kShortPress, "on continuing", {Sound(0, Cursor)}},
      {1630,
       "Z",
       HELD,
       "the stage again, once",
       {Sound(0, Confirm),
        Phase(0, STAGE_PHASE_CONTINUE, STAGE_PHASE_START),
        {0, "stage start"},
        Phase(1, STAGE_PHASE_START, STAGE_PHASE_PLAY)}},
      {1670,
       "SPACE",
       HELD,
       "the pause menu, once",
       {Sound(0, MenuOpen), Phase(0, STAGE_PHASE_PLAY, STAGE_PHASE_PAUSE)}},
      {1710, "DOWN", HELD, "the pause menu's cursor", Sounds(Cursor, moves)},
      {1750, "DOWN", kShortPress, "on resuming", {Sound(0, Cursor)}},
      {1770,
       "Z",
       HELD,
       "play resumed, once; the hero does not jump while Z is held",
       {Sound(0, Confirm), Phase(0, STAGE_PHASE_PAUSE, STAGE_PHASE_PLAY)}},
      {1810,
       "SPACE",
       kShortPress,
       "the pause menu",
       {Sound(0, MenuOpen), Phase(0, STAGE_PHASE_PLAY, STAGE_PHASE_PAUSE)}},
      {1830,
       "X",
       HELD,
       "play resumed by cancel, once",
       {Sound(0, Cancel), Phase(0, STAGE_PHASE_PAUSE, STAGE_PHASE_PLAY)}},
      {1991,
       "Z",
       HELD,
       "the game over, left with Z held into it; the title takes nothing while Z is held",
       {Phase(ANY, STAGE_PHASE_PLAY, STAGE_PHASE_GAME_OVER),
        {ANY, e2e::SoundEvent(Confirm)},
        Phase(ANY, STAGE_PHASE_GAME_OVER, STAGE_PHASE_FADE_OUT),
        {ANY, "scene 4 -> 0"}}},
  };
  const std::vector<std::string> trace = Run(presses, 2040, {"ok", "text=ABC+ok"});
  ExpectWindows(presses, trace);

  // A menu that opens while the key is held: its first frame within the hold.
  const int nContinue = e2e::FrameOf(trace, e2e::StagePhaseEvent(STAGE_PHASE_PLAY, STAGE_PHASE_CONTINUE)) + 1;
  EXPECT_TRUE(nContinue >= 1529 && nContinue < 1529 + GetParam()) << "the continue menu opened at " << nContinue;
  const int nGameOver = e2e::FrameOf(trace, e2e::StagePhaseEvent(STAGE_PHASE_PLAY, STAGE_PHASE_GAME_OVER)) + 1;
  EXPECT_TRUE(nGameOver >= 1991 && nGameOver < 1991 + GetParam()) << "the game over opened at " << nGameOver;
  // The game over takes button 1 down, held or not: it leaves in its first frame.
  EXPECT_EQ(nGameOver, e2e::FrameOf(trace, e2e::StagePhaseEvent(STAGE_PHASE_GAME_OVER, STAGE_PHASE_FADE_OUT)));

  // The volume went down one step with each move of the cursor, from the sample's v0.
  std::vector<std::string> volumes, expected;
  for (const std::string& line : trace)
    if (std::atoi(line.c_str()) >= 280 && std::atoi(line.c_str()) < 320 &&
        line.find(" sound 0 vol ") != std::string::npos)
      volumes.push_back(line.substr(line.find(" vol ") + 5));
  for (int k = 1; k <= m; ++k) expected.push_back(std::to_string(kVolume[v0 - k]));
  EXPECT_EQ(expected, volumes);
}

TEST_P(HeldKeyDrive, ChallengeListWaitsResultRankingAndReplay) {
  ASSERT_NO_FATAL_FAILURE(SetUpChallenge());
  using namespace syssound;
  const std::vector<int> moves = CursorFrames(GetParam());
  const std::string clear = "stage end clear frames 61 score 0 next 0";
  const std::vector<Press> presses = {
      {60, "DOWN", kShortPress, "the title's cursor", {{ANY, "scene -1 -> 0"}, Sound(0, Cursor)}},
      {70, "DOWN", kShortPress, "on the challenge", {Sound(0, Cursor)}},
      {90,
       "Z",
       HELD,
       "the stage list, which starts no stage while Z is held",
       {Sound(0, Confirm), {ANY, "scene 0 -> 3"}}},
      {150, "C", HELD, "the ranking panel shown, once", {Sound(0, RankingPanel)}},
      {190, "V", HELD, "the panel's next ranking, once", {Sound(0, RankingPanel)}},
      {230, "DOWN", HELD, "the list's cursor on the second and last stage", Sounds(Cursor, moves)},
      {270, "UP", HELD, "back on the first", Sounds(Cursor, moves)},
      // A short press: the list's last frames see the key let go, and the stage's waits
      // start with nothing held before them.
      {310,
       "Z",
       kShortPress,
       "the first stage",
       {Sound(0, Confirm),
        {ANY, "scene 3 -> 4"},
        {ANY, "stage start"},
        Phase(ANY, STAGE_PHASE_FADE_IN, STAGE_PHASE_START),
        Phase(ANY, STAGE_PHASE_START, STAGE_PHASE_PLAY)}},
      // The message comes at play frame 61 and waits 10 frames before it takes a key: a
      // press of 30 frames from 3 frames before it is held 17 frames beyond that.
      {389,
       "Z",
       HELD,
       "a jump; the message opens while Z is held and stays",
       {Sound(0, kJumpSound), Sound(3, Message)}},
      {430, "Z", HELD, "the message closed, once; the picture after it stays while Z is held", {Sound(0, Confirm)}},
      // The effect's 18 frames are drawn and the wait ends at the test of the 19th.
      {470,
       "Z",
       HELD,
       "the picture closed; the effect holds the game, whatever the key, and the stage is clear",
       {Sound(0, Confirm), {19, clear}, Phase(19, STAGE_PHASE_PLAY, STAGE_PHASE_GAME_END)}},
      // The save key acts in every frame it is down and its dialog takes no frames in a
      // drive, so it is tapped.
      {530,
       "F1",
       1,
       "the replay saved",
       {Sound(0, Confirm), {0, "file -> user_data/rpl4/Held.rpl4_513"}, {0, "write user_data/rpl4/Held.rpl4_513 ok"}}},
      {570,
       "F3",
       HELD,
       "the ranking entry, once: the name asked, the tables saved and shown",
       {{0, "dialog 102 -> 1"},
        Sound(0, RankingEntry),
        {0, "ranking entry ABC"},
        {0, "write user_data/challenge/c01.rkg ok"}}},
      {610, "V", HELD, "the tables' next quantity, once", {Sound(0, RankingPanel)}},
      {650, "Z", HELD, "the tables closed; the result is not left while Z is held", {Sound(0, Confirm)}},
      {690,
       "Z",
       HELD,
       "the result left for the list, which starts no stage while Z is held",
       {Sound(0, Confirm),
        {0, "write user_data/challenge/Challenge.dat ok"},
        {0, "game end next scene 3"},
        Phase(0, STAGE_PHASE_GAME_END, STAGE_PHASE_FADE_OUT),
        {ANY, "scene 4 -> 3"}}},
      {750, "X", kShortPress, "the title", {Sound(0, Cancel), {ANY, "scene 3 -> 0"}}},
      {790, "DOWN", kShortPress, "the title's cursor", {Sound(0, Cursor)}},
      {800, "DOWN", kShortPress, "on the replay", {Sound(0, Cursor)}},
      // A short press: the title's last frames see the key let go, so the replay's pause
      // menu opens with nothing held before it.
      {820,
       "Z",
       kShortPress,
       "the replay",
       {Sound(0, Confirm),
        {0, "file -> user_data/rpl4/Held.rpl4_513"},
        {ANY, "scene 0 -> 4"},
        {ANY, "stage start"},
        Phase(ANY, STAGE_PHASE_FADE_IN, STAGE_PHASE_START),
        Phase(ANY, STAGE_PHASE_START, STAGE_PHASE_PLAY)}},
      // The replay's play takes its keys from the replay; the menus and waits take them
      // from the player.
      {940, "Z", HELD, "Z held in the replay's play", {}},
      {941, "DOWN", HELD, "DOWN held in the replay's play", {}},
      // Neither held key is a choice in the menu. The held direction's repeat counts from
      // the menu's first frame, the one after the press: held 30 frames, it moves the
      // cursor in the menu's 18th and 24th frames.
      {942, "SPACE", kShortPress, "the pause menu, opened while Z and DOWN are held: it stays",
       Sounds(Cursor, GetParam() == kShortPress ? std::vector<int>{} : std::vector<int>{18, 24}) +
           std::vector<Event>{Sound(0, MenuOpen), Phase(0, STAGE_PHASE_PLAY, STAGE_PHASE_PAUSE)}},
      {980, "X", kShortPress, "the replay resumed", {Sound(0, Cancel), Phase(0, STAGE_PHASE_PAUSE, STAGE_PHASE_PLAY)}},
      // The replay jumps at the play frame the game did, 3 frames before its message.
      {1017,
       "Z",
       HELD,
       "the replay's message opens while Z is held and stays",
       {Sound(0, kJumpSound), Sound(3, Message)}},
      {1060, "Z", HELD, "the replay's message closed, once; its picture stays while Z is held", {Sound(0, Confirm)}},
      {1100,
       "Z",
       HELD,
       "the replay's picture closed; its effect and result",
       {Sound(0, Confirm), {19, clear}, Phase(19, STAGE_PHASE_PLAY, STAGE_PHASE_GAME_END)}},
      {1180,
       "Z",
       HELD,
       "the replay's result left: the replay plays once more",
       {Sound(0, Confirm),
        {0, "game end next scene 4"},
        Phase(0, STAGE_PHASE_GAME_END, STAGE_PHASE_FADE_OUT),
        {ANY, "stage start"},
        Phase(ANY, STAGE_PHASE_FADE_IN, STAGE_PHASE_START)}},
  };
  ExpectWindows(presses, Run(presses, 1220, {"file=Held.rpl4_513", "text=ABC+ok", "file=Held.rpl4_513"}));
}

INSTANTIATE_TEST_SUITE_P(Presses, HeldKeyDrive, ::testing::Values(kShortPress, kLongPress));

}  // namespace
