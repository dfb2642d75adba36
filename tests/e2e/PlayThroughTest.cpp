// The sample game played through by a key script, as a user would: a new game from the
// title, a save slot with auto-save, every story stage entered from the world map and
// cleared with a ranking entry, the castle's boss and the hall behind it where the ending's
// words and credits hold the game until the advance key and the game returns to the title,
// replays saved of the first stage and of the boss, and out. The trace shows every scene
// switch and stage end; the slot and the rankings are read back, and each replay played
// from the title repeats its stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/PlayerProcess.h"
#include "gamedata/WorldMap.h"
#include "platform/fs.h"
#include "records/PlayRecord.h"
#include "records/Ranking.h"
#include "test_support/TempDir.h"

namespace {

namespace fs = e2e::fs;

// A key script written in order: a cursor moves on by waits, and keys are put at it. A
// press is held as a person holds it, 6 frames, unless the script says otherwise.
class Script {
 public:
  int Now() const { return m_nNow; }
  Script& At(int frame) {
    m_nNow = frame;
    return *this;
  }
  Script& Wait(int frames) {
    m_nNow += frames;
    return *this;
  }
  Script& Press(const std::string& key, int frames = 6) {
    return Put(m_nNow, key + " press " + std::to_string(frames));
  }
  Script& Put(int frame, const std::string& event) {
    m_Events.push_back({frame, event});
    return *this;
  }
  std::string Text() const { return e2e::KeyScriptText(m_Events); }

 private:
  int m_nNow = 0;
  std::vector<std::pair<int, std::string>> m_Events;
};

// The way through one part of a story stage: the map steps to its point (none for a part
// after the first), then, in play frames counted from the first, the keys held and the
// frames of the jumps; from nFireFrom on the hero fires ahead every 12 frames. The part is
// over well before its last frame; windows that hold the game are closed by the advance
// key at the given frames after the first play frame.
struct Hold {
  const char* key;
  int from, to;
};
struct StageRoute {
  const char* file;    // as the trace names it
  const char* mapKey;  // the map steps to the stage's point
  int nMapSteps;
  std::vector<Hold> holds;
  std::vector<int> jumps;
  int nFireFrom;
  int nPlayFrames;
  int nShot;           // the score of what was shot: 100 a walker, 200 a bat, 5000 the boss
  int nCoins;          // coins taken on the way, 10 points each
  const char* replay;  // the replay saved at its end, or null
  // Set for a part that leads on to the next: its clear is not ranked and the result
  // leads straight into the next part.
  bool bNextPart = false;
  std::vector<int> advances = {};
};

const StageRoute kRoute[] = {
    // Over the shot walker, up the steps, down to the goal.
    {"data/stg4/Stage01-1.stg4_001", "RIGHT", 1, {{"RIGHT", -20, 440}}, {255, 290}, 0, 440, 100, 1, "Story1.rpl4_513"},
    // Over the pit, off the spring over the wall, over the spikes.
    {"data/stg4/Stage02-1.stg4_001", "RIGHT", 4, {{"RIGHT", -20, 620}}, {113, 375}, 0, 620, 300, 1, nullptr},
    // The bridge scrolls on by itself, and whoever runs ahead is stopped by the screen's
    // edge: over the slow cloud and the bricks, wait; onto the belt that pushes back and
    // off it onto the spring, right held over the spikes to the ground behind them, a jump
    // onto the belt that pushes on, wait; over the bricks onto the second cloud, wait; onto
    // the last belt and to the goal.
    // clang-format off
    {"data/stg4/Stage03-1.stg4_001", "RIGHT", 3,
     {{"RIGHT", -20, 245}, {"RIGHT", 650, 1010}, {"RIGHT", 1400, 1600}, {"RIGHT", 2000, 2300}},
     {193, 650, 905, 1415, 1460, 2072}, 0, 2300, 300, 5, nullptr},
    // clang-format on
    // The boss: stand by the left wall firing up until it falls, stepping aside from the
    // spark it drops onto the hero each round (one hit taken from the walker it calls
    // down beside the hero), then walk to the goal it leaves, firing ahead.
    // clang-format off
    {"data/stg4/Stage04-1.stg4_001", "DOWN", 4,
     {{"UP", -20, 228}, {"LEFT", 230, 242}, {"UP", 244, 638}, {"RIGHT", 640, 652}, {"UP", 654, 1058},
      {"LEFT", 1060, 1072}, {"UP", 1074, 1100}, {"X", -10, 1100}, {"RIGHT", 1120, 1300}},
     {},
     1110, 1300, 5000, 0, "Story4.rpl4_513", true},
    // clang-format on
    // The hall behind it: along the coins to the star, whose two windows of words and the
    // credits each wait for the advance key; then the world clear.
    // clang-format off
    {"data/stg4/Stage04-2.stg4_001", nullptr, 0, {{"RIGHT", -20, 200}}, {}, 0, 140, 0, 5, nullptr, false,
     {160, 190, 220}},
    // clang-format on
};
// The stage of every part: the map stages and the parts that follow them.
int StageOf(std::size_t route) { return static_cast<int>(std::min<std::size_t>(route, 3)) + 1; }

constexpr const char* kName = "PLY";

// A stage's score: what was shot and the coins.
int Score(const StageRoute& r) { return r.nShot + 10 * r.nCoins; }
// The map's start cell, one cell west of the first stage.
constexpr int kStartX = 15, kStartY = 12;

// The result of a part left, the next part's first play frame comes this many frames later.
constexpr int kPartToPlay = 120;

// On a map point: "はい" in the box that asks first. Play begins 100 frames after.
void EnterStage(Script& s) { s.Press("Z").Wait(10).Press("UP").Wait(10).Press("Z"); }

// Play begins nToPlay frames after the script's cursor. The frames of the advance key's
// presses are added to advanced.
void PlayStage(Script& s, const StageRoute& r, int nToPlay, std::vector<int>& advanced) {
  const int nPlay = s.Now() + nToPlay;
  for (const Hold& h : r.holds)
    s.Put(nPlay + h.from, std::string(h.key) + " down").Put(nPlay + h.to, std::string(h.key) + " up");
  for (int p = r.nFireFrom; p < r.nPlayFrames; p += 12) s.Put(nPlay + p, "X press 4");
  for (int p : r.jumps) s.Put(nPlay + p, "Z press 15");
  for (int p : r.advances) {
    s.Put(nPlay + p, "Z press 6");
    advanced.push_back(nPlay + p);
  }
  s.At(nPlay + std::max(r.nPlayFrames, r.advances.empty() ? 0 : r.advances.back()));
  // The result of a part that leads on is only left. Otherwise: the name into the
  // rankings (F3), their display closed, the replay saved, the result left.
  s.Wait(60);
  if (!r.bNextPart) s.Press("F3").Wait(30).Press("Z").Wait(20);
  // F1 is a tap: the drive's frames stand still while the save dialog answers, and a key
  // still down after it would ask again, where a person has let go by then.
  if (r.replay) s.Press("F1", 1).Wait(30);
  s.Press("Z");
  if (!r.bNextPart) s.Wait(70);
}

std::string PlayThroughScript(int& nEnd, std::vector<int>& advanced) {
  Script s;
  s.At(60).Press("Z");  // "はじめから"
  // The map menu: "セーブ" into slot 3, "オートセーブ" on, back to the map.
  s.At(170).Press("X");
  s.At(220).Press("Z").Wait(10).Press("DOWN").Wait(10).Press("DOWN").Wait(10).Press("Z");
  s.Wait(10).Press("UP").Wait(10).Press("Z").Wait(10).Press("X");
  s.Wait(10).Press("DOWN").Wait(10).Press("Z").Wait(10).Press("UP").Wait(10).Press("Z");
  s.Wait(10).Press("X").Wait(60);
  bool bNextPart = false;
  for (const StageRoute& r : kRoute) {
    if (!bNextPart) {
      for (int n = 0; n < r.nMapSteps; ++n) s.Press(r.mapKey).Wait(10);
      s.Wait(10);
      EnterStage(s);
    }
    PlayStage(s, r, bNextPart ? kPartToPlay : 100, advanced);
    bNextPart = r.bNextPart;
  }
  // The ending went back to the title: "しゅうりょう".
  s.Wait(30).Press("UP").Wait(10).Press("Z");
  nEnd = s.Now();
  return s.Text();
}

// The events of one stage's play, from the first start line that begins so to its end:
// every frame's hero, the items taken and the characters that die, the end.
std::vector<std::string> StagePlay(const std::vector<std::string>& trace, const std::string& start) {
  std::vector<std::string> out;
  bool bIn = false;
  for (const std::string& e : e2e::TraceEvents(trace)) {
    if (e.rfind(start, 0) == 0) bIn = true;
    if (!bIn) continue;
    if (e.rfind("play ", 0) == 0 || e.rfind("item ", 0) == 0 || e.rfind("chara dead", 0) == 0 ||
        e.rfind("stage end", 0) == 0)
      out.push_back(e);
    if (e.rfind("stage end", 0) == 0) break;
  }
  return out;
}

std::string Native(const fs::path& p) { return plat::fs::fromNative(p.string()); }

TEST(PlayThrough, TheSampleGameFromTheTitleThroughEveryStoryStageAndItsReplay) {
  test_support::TempDir tmp;
  const fs::path game = e2e::FreshSampleCopy(tmp.path());
  ASSERT_FALSE(game.empty()) << "the sample project could not be made";
  e2e::CopyDefaultToData(game);

  int nEnd = 0;
  constexpr int kCloseAfter = 3000;  // frames from the last choice to the close request
  std::vector<int> advancePresses;
  const std::string keys = PlayThroughScript(nEnd, advancePresses);
  std::vector<std::string> answers;
  for (const StageRoute& r : kRoute) {
    if (!r.bNextPart) answers.push_back(std::string("text=") + kName + "+ok");
    if (r.replay) answers.push_back(std::string("file=") + r.replay);
  }
  const e2e::DrivenRun run = e2e::RunDriven(game, fs::path(tmp.path()) / "play", keys,
                                            {.quitAt = std::to_string(nEnd + kCloseAfter),
                                             .args = {},
                                             .uiAnswers = answers,
                                             .env = {{"PELLMOOR_TRACE_FRAMES", "1"}},
                                             .timeoutMs = 120000});
  ASSERT_EQ(std::optional<int>(0), run.exitCode) << run.stderrText;
  // "しゅうりょう" ends the game, not the close request after it. The window thread
  // serves the close on its own time while frames go on without waiting, so the quit
  // comes in the frame of the choice or some after; on a loaded machine that can be a
  // few hundred, still far before the close request.
  const std::string last = run.trace.back();
  const std::size_t sp = last.find(' ');
  ASSERT_NE(std::string::npos, sp) << last;
  EXPECT_EQ(" quit 0", last.substr(sp)) << last;
  const int nQuit = std::stoi(last.substr(0, sp));
  EXPECT_GE(nQuit, nEnd);
  EXPECT_LT(nQuit, nEnd + kCloseAfter);

  // Title, map, the map menu for the slot, every stage and back to the map; the castle's
  // boss leads on to the hall behind it, whose end is the story's: back to the title.
  std::vector<std::string> scenes = {"scene -1 -> 0", "scene 0 -> 1", "scene 1 -> 2", "scene 2 -> 1"};
  std::vector<std::string> starts, ends, nextScenes, rankings;
  int nPart = 1;
  for (std::size_t n = 0; n < std::size(kRoute); ++n) {
    const StageRoute& r = kRoute[n];
    const bool bLast = n + 1 == std::size(kRoute);
    if (nPart == 1) scenes.push_back("scene 1 -> 4");
    // The stage scene going on to the next part stays the current scene: no switch.
    if (!r.bNextPart) scenes.push_back(bLast ? "scene 4 -> 0" : "scene 4 -> 1");
    nextScenes.push_back(std::string("game end next scene ") + (r.bNextPart ? "4" : bLast ? "0" : "1"));
    if (!r.bNextPart) rankings.push_back(std::string("ranking entry ") + kName);

    // Each part started in story mode and cleared once, on its first life, with the score
    // of what was shot and the coins taken; the clear counts the part's play frames and
    // names the part it asks for: the goal the next (which only the castle has), the star
    // none (the world is cleared).
    starts.push_back(std::string("stage start ") + r.file + " mode 0 part " + std::to_string(nPart));
    const std::vector<std::string> play = StagePlay(run.trace, std::string("stage start ") + r.file);
    const auto lastPlay =
        std::find_if(play.rbegin(), play.rend(), [](const std::string& e) { return e.rfind("play ", 0) == 0; });
    ASSERT_NE(lastPlay, play.rend()) << r.file;
    const std::string nFrames = lastPlay->substr(5, lastPlay->find(' ', 5) - 5);
    ends.push_back("stage end clear frames " + nFrames + " score " + std::to_string(Score(r)) + " next " +
                   (bLast ? "0" : "2"));
    // The coins and the goal (or the star) are the items taken.
    EXPECT_EQ(r.nCoins + 1,
              std::count_if(play.begin(), play.end(),
                            [](const std::string& e) { return e.rfind("item ", 0) == 0 && e.ends_with(" taken"); }))
        << r.file;
    nPart = r.bNextPart ? nPart + 1 : 1;
  }
  EXPECT_EQ(scenes, e2e::EventsStarting(run.trace, "scene "));
  EXPECT_EQ(starts, e2e::EventsStarting(run.trace, "stage start "));
  EXPECT_EQ(ends, e2e::EventsStarting(run.trace, "stage end"));
  EXPECT_TRUE(e2e::EventsStarting(run.trace, "hero dead").empty());
  EXPECT_EQ(nextScenes, e2e::EventsStarting(run.trace, "game end next"));
  EXPECT_EQ(rankings, e2e::EventsStarting(run.trace, "ranking entry"));

  // The ending: the star's two windows of words open with the message sound (the second
  // continues the first, silently), and they and the credits each hold the game until the
  // advance key (sound 1); no play frame runs while they hold.
  const StageRoute& ending = *std::rbegin(kRoute);
  const int nEndingStart = e2e::FrameStarting(run.trace, std::string("stage start ") + ending.file);
  ASSERT_GT(nEndingStart, 0);
  int nStar = -1, nClear = -1;
  std::vector<int> messages, advances, plays;
  for (const std::string& line : run.trace) {
    const int f = std::atoi(line.c_str());
    if (f < nEndingStart) continue;
    // The star comes after the five coins of the hall: items 0 to 4.
    if (nStar < 0 && line.find(" item " + std::to_string(ending.nCoins) + " taken") != std::string::npos) nStar = f;
    if (nStar < 0) continue;
    if (line.find(" " + e2e::SoundEvent(syssound::Message)) != std::string::npos) messages.push_back(f);
    if (line.find(" " + e2e::SoundEvent(syssound::Confirm)) != std::string::npos) advances.push_back(f);
    if (line.find(" play ") != std::string::npos) plays.push_back(f);
    if (line.find(" stage end clear ") != std::string::npos) {
      nClear = f;
      break;
    }
  }
  ASSERT_GT(nStar, 0);
  EXPECT_EQ(std::vector<int>{nStar}, messages);
  ASSERT_EQ(ending.advances.size(), advances.size());
  EXPECT_EQ(nClear, advances.back());
  // Each wait is closed by a press of its own: the key still held from the press before
  // does not close the next.
  EXPECT_EQ(advancePresses, advances);
  for (int f : plays) EXPECT_TRUE(f == nStar || f == nClear) << f;

  // Written: the slot (saved, auto-save switched on, then on the map after each stage),
  // each stage's rankings once its last part is cleared, and the replays. The ending goes
  // to the title, so the slot keeps the game from before the castle.
  std::vector<std::string> writes = {"write user_data/story/Story03.dat ok", "write user_data/story/Story03.dat ok"};
  for (std::size_t n = 0; n < std::size(kRoute); ++n) {
    const StageRoute& r = kRoute[n];
    if (!r.bNextPart) writes.push_back("write user_data/story/Stage0" + std::to_string(StageOf(n)) + ".rkg ok");
    if (r.replay) writes.push_back(std::string("write <game>/user_data/rpl4/") + r.replay + " ok");
    if (!r.bNextPart && n + 1 < std::size(kRoute)) writes.push_back("write user_data/story/Story03.dat ok");
  }
  std::vector<std::string> written = e2e::EventsStarting(run.trace, "write ");
  // The chooser answers with the replay's full path.
  for (std::string& w : written)
    if (const std::size_t at = w.find("/user_data/rpl4/"); at != std::string::npos && w.rfind("write /", 0) == 0)
      w = "write <game>" + w.substr(at);
  EXPECT_EQ(writes, written);

  // The slot as the map saved it after the third stage: the first three stages' switches
  // on, the score of the third (a stage entered from the map starts the totals again).
  cPlayRecord slot;
  ASSERT_TRUE(e2e::LoadStorySlot(game, 3, slot));
  EXPECT_EQ(2, slot.m_nSlot);
  EXPECT_EQ(1, slot.m_bAutoSave);
  EXPECT_EQ(Score(kRoute[2]), slot.m_nTotalScore);
  // What the map menu shows as the best total: each cleared stage's best, added up.
  EXPECT_EQ(Score(kRoute[0]) + Score(kRoute[1]) + Score(kRoute[2]), slot.m_nBestTotal);
  int nMapX = kStartX, nMapY = kStartY;
  for (std::size_t n = 0; n < 3; ++n) (std::string(kRoute[n].mapKey) == "RIGHT" ? nMapX : nMapY) += kRoute[n].nMapSteps;
  EXPECT_EQ(nMapX, slot.m_nMapX);
  EXPECT_EQ(nMapY, slot.m_nMapY);
  for (int n = 1; n <= 4; ++n) {
    ASSERT_LT(n, slot.m_Switches.Size());
    EXPECT_EQ(n <= 3 ? 1 : 0, slot.m_Switches[n]) << "stage " << n;
  }

  // The rankings: the name heads each stage's score table with the stage's total score,
  // the one the bar's cup shows: the scores of its parts added up (the castle's boss and
  // the hall behind it).
  for (int stage = 1; stage <= 4; ++stage) {
    int nTotal = 0;
    for (std::size_t n = 0; n < std::size(kRoute); ++n)
      if (StageOf(n) == stage) nTotal += Score(kRoute[n]);
    cRankingSet table;
    const fs::path file = game / "user_data" / "story" / ("Stage0" + std::to_string(stage) + ".rkg");
    ASSERT_EQ(1, table.LoadFromFile(Native(file)));
    ASSERT_GT(table.m_Tables.Size(), 0);
    const cRankingTable& score = table.m_Tables[0];
    ASSERT_GT(score.m_Entries.Size(), 1);
    EXPECT_EQ(1, score.m_Entries[0].m_bUsed);
    EXPECT_EQ(kName, score.m_Entries[0].m_strName);
    EXPECT_EQ(nTotal, score.m_Entries[0].m_nValue) << stage;
    EXPECT_EQ(0, score.m_Entries[1].m_bUsed);
  }

  // "リプレイ" from the title plays the part again: the same frames, the same hero in each,
  // the same characters dying, items taken and the same end.
  for (const StageRoute& r : kRoute) {
    if (!r.replay) continue;
    SCOPED_TRACE(r.replay);
    const std::vector<std::string> played = StagePlay(run.trace, std::string("stage start ") + r.file);
    ASSERT_GT(played.size(), 100u);
    const e2e::DrivenRun replay =
        e2e::RunDriven(game, fs::path(tmp.path()) / r.replay,
                       "60 DOWN press 6\n70 DOWN press 6\n80 DOWN press 6\n90 DOWN press 6\n100 Z press 6\n",
                       {.quitAt = std::to_string(400 + static_cast<int>(played.size())),
                        .args = {},
                        .uiAnswers = {std::string("file=") + r.replay},
                        .env = {{"PELLMOOR_TRACE_FRAMES", "1"}}});
    ASSERT_EQ(std::optional<int>(0), replay.exitCode) << replay.stderrText;
    // The replay names its own file as the stage, in the replay mode.
    const std::vector<std::string> replayStarts = e2e::EventsStarting(replay.trace, "stage start ");
    ASSERT_FALSE(replayStarts.empty()) << replay.stderrText;
    EXPECT_NE(std::string::npos, replayStarts[0].find(std::string("/user_data/rpl4/") + r.replay + " mode 3 part 1"));
    EXPECT_EQ(played, StagePlay(replay.trace, "stage start "));
  }
}

}  // namespace
