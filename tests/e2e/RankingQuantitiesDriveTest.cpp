// The five ranked quantities of a stage played from the title's free play, through the
// player binary: each result goes into its own table in its own order, the ranking file
// keeps them, and the next start reads them back and ranks a second game among them;
// the challenge list's panel shows the file of the stage under the cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/FrameDump.h"
#include "e2e/PlayerProcess.h"
#include "e2e/SampleGameTest.h"
#include "e2e/TinyStage.h"
#include "gamedata/Inherit.h"
#include "gamedata/Stage.h"
#include "platform/fs.h"
#include "records/Ranking.h"
#include "sound/SystemSounds.h"

namespace {

namespace fs = e2e::fs;

// Title: "フリー" is the fourth row; the file chooser takes the stage.
const std::string kToFreeStage = "60 DOWN press 6\n70 DOWN press 6\n80 DOWN press 6\n90 Z press 6\n";

class RankingQuantitiesDrive : public e2e::SampleGameTest {
 protected:
  // The goal stage "Rank" with a time limit and a hero of its own HP and SP; the hero
  // stands nWalk cells left of the goal.
  void WriteRankStage(int nScore, int nTimeLimit, int nHp, int nSp, int nWalk) {
    ASSERT_TRUE(e2e::WriteGoalStage(game_, "Rank", nScore, [&](cEdStage& s) {
      s.m_bTimeLimit = 1;
      s.m_nTimeLimit = nTimeLimit;
      cEdChara& hero = s.m_Charas[0];
      hero.m_Inherit[CHARA_INHERIT_MAX_HP] = 0;
      hero.m_Inherit[CHARA_INHERIT_MAX_SP] = 0;
      hero.m_nMaxHP = nHp;
      hero.m_nMaxSP = nSp;
      s.m_Items[0].m_nX = static_cast<std::int16_t>(s.m_Items[0].m_nX + nWalk);
    }));
  }

  // Plays the stage from the title with keys from the stage's start on, enters the
  // results under name with F3 once the result shows, and leaves the tables. The frame
  // of the clear and its play-frame count.
  struct Clear {
    int frame = -1;
    int playFrames = -1;
  };
  Clear PlayAndEnter(const std::string& name, const std::string& keysInPlay) {
    const std::vector<std::string> answers = {"file=Rank.stg4_001", "text=" + name + "+ok"};
    const auto run = [&](const std::string& keys, int quitAt) {
      return RunCleanly(keys, {.quitAt = std::to_string(quitAt), .args = {}, .uiAnswers = answers, .env = {}});
    };
    const e2e::DrivenRun probe = run(kToFreeStage + keysInPlay, 500);
    Clear c;
    c.frame = e2e::FrameStarting(probe.trace, "stage end clear");
    const std::vector<std::string> ends = e2e::EventsStarting(probe.trace, "stage end clear frames ");
    if (c.frame < 0 || ends.size() != 1) {
      ADD_FAILURE() << "no clear: " << probe.stderrText;
      return c;
    }
    c.playFrames = std::stoi(ends[0].substr(std::string("stage end clear frames ").size()));
    const e2e::DrivenRun entered = run(kToFreeStage + keysInPlay + std::to_string(c.frame + 60) + " F3 press 6\n" +
                                           std::to_string(c.frame + 90) + " Z press 6\n",
                                       c.frame + 100);
    EXPECT_EQ(c.frame + 60, e2e::FrameOf(entered.trace, "ranking entry " + name));
    EXPECT_EQ(c.frame + 60, e2e::FrameOf(entered.trace, "write user_data/free/Rank.rkg ok"));
    return c;
  }
};

struct RankRow {
  std::string name;
  int value;
};

// The used rows of table t of the file.
std::vector<RankRow> RankTable(const cRankingSet& set, int t) {
  std::vector<RankRow> out;
  for (const cRankingEntry& e : set.m_Tables[t].m_Entries)
    if (e.m_bUsed) out.push_back({e.m_strName, e.m_nValue});
  return out;
}

bool operator==(const RankRow& a, const RankRow& b) { return a.name == b.name && a.value == b.value; }
void PrintTo(const RankRow& r, std::ostream* os) { *os << r.name << " " << r.value; }

TEST_F(RankingQuantitiesDrive, EachQuantityIsRankedInItsOwnOrderAndReadBackAtTheNextStart) {
  // First game: the hero stands on the goal, cleared in play frame 1: score 300, 100 s
  // left of 100 (no whole second has passed), a clear time of 1 x 100 / 60 = 1 hundredth,
  // HP 7 and SP 5 as the hero came.
  WriteRankStage(300, 100, 7, 5, 0);
  const Clear first = PlayAndEnter("AAA", "");
  ASSERT_EQ(1, first.playFrames);

  // Second game, a new start: score 500, a limit of 50 s, HP 9, SP 2, the hero walking
  // eight cells to the goal for N play frames (60 < N < 120): N x 100 / 60 hundredths,
  // and 50 - 1 seconds left.
  WriteRankStage(500, 50, 9, 2, 8);
  const Clear second = PlayAndEnter("BBB", "135 RIGHT down\n");
  ASSERT_GT(second.playFrames, 60);
  ASSERT_LT(second.playFrames, 120);
  const int nClearTime = second.playFrames * 100 / 60;
  const int nTimeLeft = 49;

  cRankingSet set;
  ASSERT_EQ(1, set.LoadFromFile(plat::fs::fromNative((game_ / "user_data" / "free" / "Rank.rkg").string())));
  ASSERT_EQ(5, set.m_Tables.Size());
  // Larger first, but the clear time: shorter first.
  EXPECT_EQ((std::vector<RankRow>{{"BBB", 500}, {"AAA", 300}}), RankTable(set, 0));
  EXPECT_EQ((std::vector<RankRow>{{"AAA", 100}, {"BBB", nTimeLeft}}), RankTable(set, 1));
  EXPECT_EQ((std::vector<RankRow>{{"AAA", 1}, {"BBB", nClearTime}}), RankTable(set, 2));
  EXPECT_EQ((std::vector<RankRow>{{"BBB", 9}, {"AAA", 7}}), RankTable(set, 3));
  EXPECT_EQ((std::vector<RankRow>{{"AAA", 5}, {"BBB", 2}}), RankTable(set, 4));
}

// The challenge list's ranking panel (C) shows the rankings of the stage under the
// cursor as its file holds them: stage 1's file has one entry, stage 2 has none. The
// panel stands at (292, 108); its first row is the title, each entry a row of 16 below.
TEST_F(RankingQuantitiesDrive, TheStageListsPanelShowsTheFileOfTheStageUnderTheCursor) {
  {
    cRankingSet set;
    set.m_Tables[0].Insert("AAA", 300);
    fs::create_directories(game_ / "user_data" / "challenge");
    ASSERT_EQ(1, set.SaveToFile(plat::fs::fromNative((game_ / "user_data" / "challenge" / "c01.rkg").string())));
  }
  // "チャレンジ", the panel on stage 1, then down to stage 2.
  const e2e::DumpedRun run =
      e2e::RunDumped(game_, fs::path(tmp_.path()), "panel",
                     "60 DOWN press 6\n70 DOWN press 6\n80 Z press 6\n150 C press 6\n170 DOWN press 6\n",
                     {.quitAt = "185", .args = {}, .uiAnswers = {}, .env = {}});
  EXPECT_EQ(150, e2e::FrameStarting(run.trace, e2e::SoundEvent(syssound::RankingPanel)));
  const auto none = e2e::DumpedFrame(run, 148), stage1 = e2e::DumpedFrame(run, 160),
             stage2 = e2e::DumpedFrame(run, 180);
  ASSERT_TRUE(none && stage1 && stage2);
  // Pixels of the panel's area that differ between two frames, in rows y0 to y1.
  const auto differing = [](const plat::bmp::Bitmap& a, const plat::bmp::Bitmap& b, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 292; x < 292 + 272; ++x) n += a.rgbAt(x, y) != b.rgbAt(x, y);
    return n;
  };
  EXPECT_GT(differing(*none, *stage1, 108, 124), 50) << "the panel's title";
  EXPECT_GT(differing(*stage1, *stage2, 124, 140), 50) << "stage 1's entry";
  EXPECT_EQ(0, differing(*stage1, *stage2, 108, 124)) << "the same title";
  EXPECT_EQ(0, differing(*stage1, *stage2, 140, 460)) << "no entry below the first";
}

}  // namespace
