// A numbered stage cleared on to its next part, played from the title's stage file: the
// next part is loaded while the finished one fades out, and the fade-out still shows the
// finished part's blocks. Against a twin whose second part has the first part's blocks,
// so that only what the block map reads could differ, every fade-out frame is the same
// at the block cells, and those cells show blocks, not the background.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "e2e/FrameDump.h"
#include "e2e/PlayerProcess.h"
#include "e2e/SampleGameTest.h"
#include "e2e/TinyStage.h"
#include "gamedata/Vocabulary.h"
#include "platform/bmp.h"
#include "platform/fs.h"
#include "stage/StageScene.h"

namespace {

namespace fs = e2e::fs;

class PartChangeDrive : public e2e::SampleGameTest {
 protected:
  // The first part: a floor on row 13 and a pillar on column 15, the hero at (5, 12) on a goal
  // that clears on to the next part, the end without a caption or a key. The second: the same
  // stage with the blocks given.
  void WriteStage(const std::string& name, bool bPart2SameBlocks) {
    auto Part1Blocks = [](cEdStage& s, const e2e::StageParts& p) {
      for (int x = 0; x < 20; ++x) s.m_Blocks.push_back(e2e::BlockAt(p.block, x, 13));
      for (int y = 9; y <= 12; ++y) s.m_Blocks.push_back(e2e::BlockAt(p.block, 15, y));
    };
    auto Common = [](cEdStage& s, const e2e::StageParts& p) {
      s.m_bShowClear = 0;
      s.m_bAutoEnd = 1;
      s.m_Charas.push_back(e2e::CharaAt(p.hero, 5, 12));
    };
    ASSERT_TRUE(e2e::WriteTinyStage(game_, name + "-1", [&](cEdStage& s, const e2e::StageParts& p) {
      Common(s, p);
      Part1Blocks(s, p);
      cEdItem goal = e2e::ItemAt(p.coin, 5, 12);
      goal.m_Commands.clear();
      goal.m_Commands.push_back(e2e::ItemCommand(CMD_STAGE_CLEAR, {CLEAR_TO_NEXT, 0, 0, 0, 0}));
      s.m_Items.push_back(goal);
    }));
    ASSERT_TRUE(e2e::WriteTinyStage(game_, name + "-2", [&](cEdStage& s, const e2e::StageParts& p) {
      Common(s, p);
      if (bPart2SameBlocks) {
        Part1Blocks(s, p);
      } else {
        // Fewer blocks than part 1, of another picture: a cell of part 1 that read this
        // list would show this picture or nothing.
        cEdBlock other = p.block;
        other.m_nImage = static_cast<std::int16_t>(p.block.m_nImage + 1);
        for (int x = 0; x < 3; ++x) s.m_Blocks.push_back(e2e::BlockAt(other, x, 2));
      }
    }));
  }

  using Run = e2e::DumpedRun;
  // Free play of the stage file from the title (its fourth row), its frames dumped.
  Run Play(const std::string& name) {
    return e2e::RunDumped(game_, fs::path(tmp_.path()), name,
                          "60 DOWN press 6\n68 DOWN press 6\n76 DOWN press 6\n84 Z press 6\n",
                          {.quitAt = "128", .args = {}, .uiAnswers = {"file=" + name + "-1.stg4_001"}, .env = {}});
  }
  static std::optional<plat::bmp::Bitmap> FrameAt(const Run& run, int frame) { return e2e::DumpedFrame(run, frame); }
  // Pixels of screen cell (ax, ay) of frame a that differ from those of cell (bx, by) of
  // frame b (cells of 32 x 32).
  static int Differing(const plat::bmp::Bitmap& a, int ax, int ay, const plat::bmp::Bitmap& b, int bx, int by) {
    int n = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) n += a.rgbAt(32 * ax + x, 32 * ay + y) != b.rgbAt(32 * bx + x, 32 * by + y);
    return n;
  }
};

// The stage is 20 x 15 cells and its view stands at its top-left corner, so stage cell
// (x, y) is screen cell (x, y). The fade-out draws the still picture of the finished
// part, darker frame by frame, until the next part's set-up.
TEST_F(PartChangeDrive, TheFinishedPartsBlocksShowThroughItsFadeOut) {
  WriteStage("Two", false);
  WriteStage("Twin", true);
  const Run two = Play("Two");
  const Run twin = Play("Twin");
  const int nFade = e2e::FrameOf(two.trace, e2e::StagePhaseEvent(STAGE_PHASE_GAME_END, STAGE_PHASE_FADE_OUT));
  ASSERT_GT(nFade, 0) << "no fade-out";
  ASSERT_EQ(nFade, e2e::FrameOf(twin.trace, e2e::StagePhaseEvent(STAGE_PHASE_GAME_END, STAGE_PHASE_FADE_OUT)));
  // The next part is set up once the fade-out is over.
  const int nNext = e2e::FrameStarting(two.trace, "stage start ./data/stg4/Two-2.stg4_001");
  ASSERT_GT(nNext, nFade + 5);
  ASSERT_EQ(nNext, e2e::FrameStarting(twin.trace, "stage start ./data/stg4/Twin-2.stg4_001"));
  std::vector<std::pair<int, int>> blocks;
  for (int x = 0; x < 20; ++x) blocks.push_back({x, 13});
  for (int y = 9; y <= 12; ++y) blocks.push_back({15, y});
  // The first fade-out frame is not yet black: the floor is not the sky above it.
  const auto first = FrameAt(two, nFade + 1);
  ASSERT_TRUE(first);
  EXPECT_GT(Differing(*first, 0, 13, *first, 0, 12), 0);
  for (int frame = nFade + 1; frame < nNext; ++frame) {
    SCOPED_TRACE(frame);
    const auto a = FrameAt(two, frame);
    const auto b = FrameAt(twin, frame);
    ASSERT_TRUE(a && b);
    // Every block cell shows the one block of part 1 (over a background that differs from
    // cell to cell), as the twin shows it; the cells that do not are listed.
    std::string unlike, unlikeTwin;
    for (auto [x, y] : blocks) {
      const std::string cell = " (" + std::to_string(x) + "," + std::to_string(y) + ")";
      if (Differing(*a, x, y, *a, 0, 13) != 0) unlike += cell;
      if (Differing(*a, x, y, *b, x, y) != 0) unlikeTwin += cell;
    }
    EXPECT_EQ(unlike, "");
    EXPECT_EQ(unlikeTwin, "");
  }
}

}  // namespace
