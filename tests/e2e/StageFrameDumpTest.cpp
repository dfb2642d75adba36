// The sample stage drawn twice from the start on the fast clock: every dumped frame of
// the two runs is the same picture, byte for byte. A stage with a character and an item
// against the same stage without them: both are drawn from the stage's first frame on.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "e2e/FrameDump.h"
#include "e2e/PlayerProcess.h"
#include "e2e/SampleGameTest.h"
#include "e2e/TinyStage.h"
#include "platform/bmp.h"
#include "platform/fs.h"
#include "stage/StageScene.h"
#include "test_support/TempDir.h"

namespace {

namespace fs = e2e::fs;

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(StageFrameDump, TheSampleStageDrawsTheSameFramesInTwoRuns) {
  test_support::TempDir tmp;
  const fs::path game = e2e::FreshSampleCopy(tmp.path());
  ASSERT_FALSE(game.empty()) << "the sample project could not be made";
  e2e::CopyDefaultToData(game);
  fs::path dumps[2];
  for (int run = 0; run < 2; ++run) {
    dumps[run] = fs::path(tmp.path()) / ("dump" + std::to_string(run));
    fs::create_directories(dumps[run]);
    const e2e::DrivenRun r = e2e::RunDriven(game, fs::path(tmp.path()) / ("run" + std::to_string(run)), "",
                                            {.quitAt = "160",
                                             .args = {"data\\stg4\\Stage01-1.stg4"},
                                             .uiAnswers = {},
                                             .env = {{"PELLMOOR_FRAME_DUMP", dumps[run].string()}}});
    ASSERT_TRUE(r.exitCode.has_value()) << r.stderrText;
  }
  // The fade-in, the caption and some 60 frames of play; the last frames before the
  // close may differ in number.
  for (int n = 1; n <= 150; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.bmp", n);
    ASSERT_TRUE(fs::exists(dumps[0] / name) && fs::exists(dumps[1] / name)) << name;
    EXPECT_TRUE(ReadBytes(dumps[0] / name) == ReadBytes(dumps[1] / name)) << name;
  }
}

class StageFrames : public e2e::SampleGameTest {
 protected:
  using Run = e2e::DumpedRun;
  // The stage test-played to the close request at frame 120, its frames dumped.
  Run Play(const std::string& stage) {
    return e2e::RunDumped(game_, fs::path(tmp_.path()), stage, "",
                          {.quitAt = "120", .args = {"data\\stg4\\" + stage + ".stg4"}, .uiAnswers = {}, .env = {}});
  }
  static std::optional<plat::bmp::Bitmap> FrameAt(const Run& run, int frame) { return e2e::DumpedFrame(run, frame); }
  // Pixels of the 32 x 32 screen cell (cx, cy) that differ between two frames.
  static int DifferingIn(const plat::bmp::Bitmap& a, const plat::bmp::Bitmap& b, int cx, int cy) {
    int n = 0;
    for (int y = 32 * cy; y < 32 * cy + 32; ++y)
      for (int x = 32 * cx; x < 32 * cx + 32; ++x) n += a.rgbAt(x, y) != b.rgbAt(x, y);
    return n;
  }
};

// The walker at cell (12, 12) and the coin at (8, 12) of a 20 x 15 stage whose view stands
// at its top-left corner, so stage cell (x, y) is screen cell (x, y); the hero at (3, 12).
TEST_F(StageFrames, ACharacterAndAnItemShowFromTheFadeInOn) {
  const auto write = [&](const std::string& name, bool bObjects) {
    return e2e::WriteTinyStage(game_, name, [&](cEdStage& s, const e2e::StageParts& p) {
      s.m_bShowStart1 = 1;  // the stage caption
      for (int x = 0; x < 20; ++x) s.m_Blocks.push_back(e2e::BlockAt(p.block, x, 13));
      s.m_Charas.push_back(e2e::CharaAt(p.hero, 3, 12));
      if (!bObjects) return;
      s.m_Charas.push_back(e2e::CharaAt(p.walker, 12, 12));
      s.m_Items.push_back(e2e::ItemAt(p.coin, 8, 12));
    });
  };
  ASSERT_TRUE(write("With", true));
  ASSERT_TRUE(write("Without", false));
  const Run with = Play("With");
  const Run without = Play("Without");
  const int nCaption = e2e::FrameOf(with.trace, e2e::StagePhaseEvent(STAGE_PHASE_FADE_IN, STAGE_PHASE_START));
  ASSERT_GT(nCaption, 1);
  ASSERT_EQ(nCaption, e2e::FrameOf(without.trace, e2e::StagePhaseEvent(STAGE_PHASE_FADE_IN, STAGE_PHASE_START)));
  ASSERT_LT(nCaption + 10, e2e::FrameOf(with.trace, e2e::StagePhaseEvent(STAGE_PHASE_START, STAGE_PHASE_PLAY)));
  // Frame 1 is the black start of the fade-in, frame 2 its first picture; then the last
  // fade-in frame and two caption frames.
  for (int frame : {2, nCaption - 1, nCaption + 1, nCaption + 10}) {
    SCOPED_TRACE(frame);
    const auto a = FrameAt(with, frame);
    const auto b = FrameAt(without, frame);
    ASSERT_TRUE(a && b);
    EXPECT_GT(DifferingIn(*a, *b, 12, 12), 32) << "the walker";
    EXPECT_GT(DifferingIn(*a, *b, 8, 12), 32) << "the coin";
    EXPECT_EQ(DifferingIn(*a, *b, 3, 12), 0) << "the hero";
  }
}

// The sample's status bar shows the head-up items with the project's default widths:
// icons of 16 pixels, then 4, 3 and 2 digits of 16 for the total score, the stage score and
// the lives, 50 for the HP gauge; the SP gauge is left out. 80 + 64 + 66 + 48 = 258
// pixels of items, so the gap is (638 - 258) / 5 = 76 and the icons stand at x = 76,
// 76 + 80 + 76 = 232, 232 + 64 + 76 = 372 and 372 + 66 + 76 = 514, at y = 3.
TEST_F(StageFrames, TheStatusBarSpacesItsIconsByTheDefaultWidths) {
  const Run run = Play("Stage01-1");
  const int nPlay = e2e::FrameOf(run.trace, e2e::StagePhaseEvent(STAGE_PHASE_START, STAGE_PHASE_PLAY));
  ASSERT_GT(nPlay, 0);
  const auto frame = FrameAt(run, nPlay + 5);
  const auto accessory = plat::bmp::load(plat::fs::fromNative((game_ / "bmp" / "Accessory.bmp").string()));
  ASSERT_TRUE(frame && accessory);
  const std::uint32_t clear = accessory->rgbAt(0, 64);  // the corner of a cell of the sheet
  const int icons[][2] = {{0, 76}, {1, 232}, {2, 372}, {4, 514}};
  for (const auto& [item, x] : icons) {
    int opaque = 0, shown = 0;
    for (int dy = 0; dy < 16; ++dy)
      for (int dx = 0; dx < 16; ++dx) {
        const std::uint32_t icon = accessory->rgbAt(16 * item + dx, 32 + dy);
        if (icon == clear) continue;
        ++opaque;
        shown += frame->rgbAt(x + dx, 3 + dy) == icon;
      }
    EXPECT_GT(opaque, 40) << item;
    EXPECT_EQ(shown, opaque) << "item " << item << " at x " << x;
  }
}

}  // namespace
