// The sample stage test-played with a key script: the hero walks toward the walker and
// fires on button 2; a shot of power 1 kills the walker of 1 HP, and the hero is never
// touched. And a character's shot that kills the standing hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/PlayerProcess.h"
#include "e2e/SampleGameTest.h"
#include "e2e/TinyStage.h"
#include "gamedata/Shot.h"
#include "gamedata/Vocabulary.h"
#include "test_support/TempDir.h"

namespace {

namespace fs = e2e::fs;

// What a "play" line of the trace counts.
struct PlayCounts {
  int frame = 0, hp = 0, chars = 0, shots = 0;
};

// "<frame> play <n> x <x> y <y> hp <hp> sp <sp> chars <c> items <i> shots <s> view ..."
bool ParsePlay(const std::string& line, PlayCounts& out) {
  const std::size_t at = line.find(' ');
  if (at == std::string::npos || line.compare(at, 6, " play ") != 0) return false;
  out.frame = std::stoi(line);
  auto Field = [&](const char* name) {
    const std::size_t p = line.find(std::string(" ") + name + " ", at);
    return p == std::string::npos ? -1 : std::stoi(line.substr(p + std::char_traits<char>::length(name) + 2));
  };
  out.hp = Field("hp");
  out.chars = Field("chars");
  out.shots = Field("shots");
  return true;
}

TEST(ShotDrive, TheHeroShootsTheWalkerDead) {
  test_support::TempDir tmp;
  const fs::path game = e2e::FreshSampleCopy(tmp.path());
  ASSERT_FALSE(game.empty()) << "the sample project could not be made";
  e2e::CopyDefaultToData(game);
  // Play begins about 90 frames after the set-up. The hero walks right until the view
  // scrolls the walker in, then presses X (button 2) every ten frames.
  std::string keys = "100 RIGHT down\n200 RIGHT up\n";
  for (int f = 210; f < 400; f += 10) keys += std::to_string(f) + " X down\n" + std::to_string(f + 3) + " X up\n";
  const e2e::DrivenRun run = e2e::RunDriven(game, fs::path(tmp.path()) / "run", keys,
                                            {.quitAt = "500",
                                             .args = {"data\\stg4\\Stage01-1.stg4"},
                                             .uiAnswers = {},
                                             .env = {{"PELLMOOR_TRACE_FRAMES", "1"}}});
  ASSERT_TRUE(run.exitCode.has_value()) << run.stderrText;

  int firstShots = -1, walkerGone = -1, minHp = 1000;
  for (const std::string& line : run.trace) {
    PlayCounts p;
    if (!ParsePlay(line, p)) continue;
    if (p.shots > 0 && firstShots < 0) firstShots = p.frame;
    if (p.chars == 0 && walkerGone < 0) walkerGone = p.frame;
    if (p.hp < minHp) minHp = p.hp;
  }
  ASSERT_GT(firstShots, 0) << "no shot was fired";
  ASSERT_GT(walkerGone, firstShots) << "the walker did not fall to a shot";
  EXPECT_EQ(minHp, 3);
  // The death sound of a character (system sound 9) came with the hit.
  const std::vector<std::string> events = e2e::TraceEvents(run.trace);
  bool bDeathSound = false;
  for (const std::string& e : events)
    bDeathSound = bDeathSound || e.rfind(e2e::SoundEvent(syssound::CharaDies), 0) == 0;
  EXPECT_TRUE(bDeathSound);
}

// A character standing right of the hero fires one shot of power 99 to the left, more
// than the hero's 3 HP. The hero stands still, whole until the frame the shot reaches
// it, and dies in that frame with the hero's death sound, not a character's. A death by
// a hit carries no label: the trace names none.
class ShotDeathDrive : public e2e::SampleGameTest {};

TEST_F(ShotDeathDrive, ACharactersShotKillsTheHero) {
  ASSERT_TRUE(e2e::WriteTinyStage(game_, "ShotDead", [](cEdStage& s, const e2e::StageParts& p) {
    s.m_nHitLevel = 3;
    for (int x = 0; x < 20; ++x) s.m_Blocks.push_back(e2e::BlockAt(p.block, x, 13));
    s.m_Charas.push_back(e2e::CharaAt(p.hero, 4, 12));
    cEdCommand shot = e2e::EditorCommand(CMD_SHOT, 1);
    shot.NewShot();
    shot.m_pShot->m_nGroupCount = 1;
    shot.m_pShot->m_nFormation = FORM_STRAIGHT_A;
    shot.m_pShot->m_nDirection = DIR_LEFT;
    shot.m_pShot->m_nSpeed = 80;
    shot.m_pShot->m_nPower = 99;
    cEdFlow flow;
    flow.m_nTrigger = 0;  // at once
    flow.m_Commands.push_back(shot);
    flow.m_Commands.push_back(e2e::MakeCommand(CMD_WAIT, 30000, {}));
    cEdChara shooter = e2e::CharaAt(p.walker, 14, 12);
    shooter.m_Flows.clear();
    shooter.m_Flows.push_back(flow);
    s.m_Charas.push_back(shooter);
  }));
  const e2e::DrivenRun run = e2e::RunDriven(game_, fs::path(tmp_.path()) / "run", "",
                                            {.quitAt = "120",
                                             .args = {"data\\stg4\\ShotDead.stg4"},
                                             .uiAnswers = {},
                                             .env = {{"PELLMOOR_TRACE_FRAMES", "1"}}});
  ASSERT_EQ(run.exitCode.value_or(-1), 0) << run.stderrText;

  // The first death (the stage starts again after it).
  const std::vector<int> deaths = e2e::FramesStarting(run.trace, "hero dead");
  ASSERT_FALSE(deaths.empty());
  const int nDeath = deaths.front();
  EXPECT_EQ(e2e::FrameStarting(run.trace, e2e::SoundEvent(syssound::PlayerDies)), nDeath);
  EXPECT_EQ(e2e::FrameStarting(run.trace, e2e::SoundEvent(syssound::CharaDies)), -1);
  EXPECT_TRUE(e2e::EventsStarting(run.trace, "death label").empty());
  EXPECT_TRUE(e2e::EventsStarting(run.trace, "chara dead").empty());
  EXPECT_EQ(std::count(deaths.begin(), deaths.end(), nDeath), 1);
  // Whole and still until the death's frame, with the shot in flight as it begins.
  int nFirstShot = -1;
  double x = -1;
  bool bDeathFrame = false;
  for (const std::string& line : run.trace) {
    PlayCounts c;
    if (!ParsePlay(line, c) || std::stoi(line) > nDeath) continue;
    SCOPED_TRACE(line);
    EXPECT_EQ(c.hp, 3);
    if (c.shots > 0 && nFirstShot < 0) nFirstShot = std::stoi(line);
    const e2e::PlayLine l = e2e::PlayLines({line}).front();
    if (x < 0) x = l.x;
    EXPECT_EQ(l.x, x);
    if (std::stoi(line) == nDeath) {
      bDeathFrame = true;
      EXPECT_EQ(c.shots, 1);
    }
  }
  EXPECT_TRUE(bDeathFrame);
  EXPECT_GT(nFirstShot, 0);
  EXPECT_LT(nFirstShot, nDeath);
}

}  // namespace
