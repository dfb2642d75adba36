// Messages through the player binary: the hero's flow shows text windows that hold the
// game until the advance key, and a close request while one holds; the texts' CR LF line
// ends and the project's centre setting as the window shows them; the sample's ending,
// whose windows and credits each take a press of their own however long it is held.
// Headless, on the fast clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/FrameDump.h"
#include "e2e/PlayerProcess.h"
#include "e2e/SampleGameTest.h"
#include "e2e/TinyStage.h"
#include "gamedata/Stage.h"
#include "gamedata/System.h"
#include "gamedata/Vocabulary.h"
#include "platform/bmp.h"
#include "test_support/TempDir.h"

namespace {

namespace fs = e2e::fs;

constexpr int SOUND_AFTER = 17;  // sound 1 of the database, as the flow's last command asks

// A message in the screen centre that holds the game until the advance key.
cEdCommand KeyMessage(const char* text) {
  return e2e::MakeCommand(CMD_MESSAGE, 0, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0}, text);
}

std::vector<int> SoundFrames(const std::vector<std::string>& trace, int n) {
  return e2e::FramesStarting(trace, e2e::SoundEvent(n));
}

class MessageDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = e2e::FreshSampleCopy(tmp_.path());
    ASSERT_FALSE(game_.empty());
    e2e::CopyDefaultToData(game_);
    ASSERT_TRUE(
        e2e::GiveHeroFlow(game_, {KeyMessage("Hello"), KeyMessage("World"), e2e::MakeCommand(CMD_SOUND, 0, {1})}));
  }
  e2e::DrivenRun Run(const std::string& name, const std::string& keys, int nQuitAt) {
    return e2e::RunDriven(game_, fs::path(tmp_.path()) / name, keys,
                          {.quitAt = std::to_string(nQuitAt),
                           .args = {"data\\stg4\\Stage01-1.stg4"},
                           .uiAnswers = {},
                           .env = {{"PELLMOOR_TRACE_FRAMES", "1"}}});
  }

  test_support::TempDir tmp_;
  fs::path game_;
};

TEST_F(MessageDrive, ACloseWhileAMessageHoldsTheGameEndsTheProgram) {
  const e2e::DrivenRun run = Run("close", "", 200);
  ASSERT_TRUE(run.exitCode.has_value()) << run.stderrText;
  EXPECT_EQ(*run.exitCode, 0);
  // The message opened in the first play frame with its sound and held until the close.
  const std::vector<int> plays = e2e::FramesStarting(run.trace, "play ");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(SoundFrames(run.trace, syssound::Message), std::vector<int>{plays[0]});
  EXPECT_LT(plays[0], 200);
}

TEST_F(MessageDrive, AKeyMessageIgnoresTheKeyForTenFramesAndTheFlowGoesOnAfterIt) {
  // Where the first play frame falls: the message opens there and holds.
  const e2e::DrivenRun probe = Run("probe", "", 200);
  const std::vector<int> first = e2e::FramesStarting(probe.trace, "play ");
  ASSERT_EQ(first.size(), 1u);
  const int f0 = first[0];

  // Frames f0+1 to f0+10 only count the delay: a tap at f0+10 is lost. The press at
  // f0+14 closes the first window; the second continues it, so it has no sound and no
  // delay, and it starts with that press still held: only the press at f0+30 closes it.
  // Then the flow plays its sound.
  const std::string keys = std::to_string(f0 + 10) + " Z press 1\n" + std::to_string(f0 + 14) + " Z press 6\n" +
                           std::to_string(f0 + 30) + " Z press 6\n";
  const e2e::DrivenRun run = Run("keys", keys, f0 + 80);
  ASSERT_TRUE(run.exitCode.has_value()) << run.stderrText;
  EXPECT_EQ(*run.exitCode, 0);
  EXPECT_EQ(SoundFrames(run.trace, syssound::Message), std::vector<int>{f0});
  EXPECT_EQ(SoundFrames(run.trace, syssound::Confirm), (std::vector<int>{f0 + 14, f0 + 30}));
  const std::vector<int> after = SoundFrames(run.trace, SOUND_AFTER);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_GE(after[0], f0 + 30);
  // No play frame while a window holds the game; afterwards one every frame.
  const std::vector<int> plays = e2e::FramesStarting(run.trace, "play ");
  ASSERT_GE(plays.size(), 3u);
  EXPECT_EQ(plays[0], f0);
  for (std::size_t i = 1; i < plays.size(); ++i) {
    EXPECT_FALSE(plays[i] > f0 && plays[i] <= f0 + 30) << plays[i];
    if (i >= 2 && plays[i - 1] > f0 + 30) { EXPECT_EQ(plays[i] - plays[i - 1], 1) << i; }
  }
}

bool SamePicture(const plat::bmp::Bitmap& a, const plat::bmp::Bitmap& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.rgbAt(x, y) != b.rgbAt(x, y)) return false;
  return true;
}

// The sample's first stage test-played with one message of the hero's own, each run on
// the stage as the sample has it.
class MessageLooks : public e2e::SampleGameTest {
 protected:
  void SetUp() override {
    e2e::SampleGameTest::SetUp();
    stage_ = game_ / "data" / "stg4" / "Stage01-1.stg4_001";
    original_ = e2e::ReadFile(stage_);
    ASSERT_FALSE(original_.empty());
  }
  // The frame that shows the message, well after its window zoomed open in the first
  // play frame.
  std::optional<plat::bmp::Bitmap> Shown(const std::string& name, const char* text) {
    EXPECT_TRUE(e2e::WriteFile(stage_, original_));
    EXPECT_TRUE(e2e::GiveHeroFlow(game_, {KeyMessage(text)}));
    const e2e::DumpedRun run = e2e::RunDumped(game_, tmp_.path(), name, "",
                                              {.quitAt = "160",
                                               .args = {"data\\stg4\\Stage01-1.stg4"},
                                               .uiAnswers = {},
                                               .env = {{"PELLMOOR_TRACE_FRAMES", "1"}}});
    const int f0 = e2e::FrameStarting(run.trace, "play ");
    EXPECT_GT(f0, 0) << name;
    EXPECT_LT(f0 + 30, 160) << name;
    return e2e::DumpedFrame(run, f0 + 30);
  }
  fs::path stage_;
  std::string original_;
};

// Texts lose their CRs as they are loaded: a message whose line ends are CR LF, as an
// editor on Windows writes them, is measured and drawn exactly as the one with LF alone
// (a CR kept would count as a character of the first line and widen the window).
TEST_F(MessageLooks, AMessageWithCrLfLineEndsShowsAsOneWithLfAlone) {
  const auto lf = Shown("lf", "Hello\nWorld");
  const auto crlf = Shown("crlf", "Hello\r\nWorld");
  ASSERT_TRUE(lf && crlf);
  EXPECT_TRUE(SamePicture(*lf, *crlf));
}

// The project's centre setting reaches the message font at start-up: a narrow letter is
// centred in its cell with it, and stands an eighth of the cell in without it.
TEST_F(MessageLooks, TheProjectsCentreSettingPlacesTheLettersOfMessages) {
  std::optional<plat::bmp::Bitmap> shown[2];
  for (int centre : {0, 1}) {
    ASSERT_TRUE(e2e::EditProjectSettings(game_, [centre](cEdSystem& s) { s.m_bCentreFont = centre; }));
    shown[centre] = Shown("centre" + std::to_string(centre), "i");
  }
  ASSERT_TRUE(shown[0] && shown[1]);
  EXPECT_FALSE(SamePicture(*shown[0], *shown[1]));
}

// The sample's ending test-played: the hero walks along the hall to the star, whose first
// window of words, the second (continuing it) and the credits picture each hold the game
// until the advance key; then the stage clears. The parameter is how long each press is
// held.
class EndingPresses : public e2e::SampleGameTest, public ::testing::WithParamInterface<int> {};

TEST_P(EndingPresses, EachWindowAndTheCreditsTakeAPressOfTheirOwn) {
  const int nHeld = GetParam();
  // Right held from before play (frame 90) along the coins to the star, which opens the
  // first window at frame 222. Z goes down on the window's first frame and stays down for
  // 30: the ten frames of the key delay, then twenty more in which only a new press would
  // count. Then a press of nHeld frames at 300, 340 and 380: each closes one wait, and the
  // next wait (the second window, then the credits) starts with the key still down.
  const std::string press = " Z press " + std::to_string(nHeld) + "\n";
  const std::string keys = "30 RIGHT down\n223 Z press 30\n250 RIGHT up\n300" + press + "340" + press + "380" + press;
  const e2e::DrivenRun run = e2e::RunDriven(game_, fs::path(tmp_.path()) / "run", keys,
                                            {.quitAt = "390",
                                             .args = {"data\\stg4\\Stage04-2.stg4"},
                                             .uiAnswers = {},
                                             .env = {{"PELLMOOR_TRACE_FRAMES", "1"}}});
  ASSERT_EQ(run.exitCode, std::optional<int>(0)) << run.stderrText;
  // One window sound: the second window continues the first silently.
  ASSERT_EQ(SoundFrames(run.trace, syssound::Message), std::vector<int>{222});
  EXPECT_EQ(SoundFrames(run.trace, syssound::Confirm), (std::vector<int>{300, 340, 380}));
  EXPECT_EQ(e2e::FrameStarting(run.trace, "stage end clear "), 380);
  // Play stands still while the three waits hold.
  for (int f : e2e::FramesStarting(run.trace, "play ")) EXPECT_FALSE(f > 222 && f < 380) << f;
}

INSTANTIATE_TEST_SUITE_P(Lengths, EndingPresses, ::testing::Values(1, 6, 20),
                         [](const auto& info) { return "Held" + std::to_string(info.param); });

}  // namespace
