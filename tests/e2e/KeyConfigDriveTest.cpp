// The user's key configuration read at start-up and used in play: a "KeyConfig.dat"
// that moves "right" from the arrow key to L.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "e2e/PlayerProcess.h"
#include "e2e/SampleGameTest.h"
#include "e2e/TinyStage.h"

namespace {

namespace fs = e2e::fs;

class KeyConfigDrive : public e2e::SampleGameTest {};

using e2e::I32;

// The file as the kit's key settings write it: twelve bindings of 8 bytes (i32 device, 8
// for the keyboard; u16 virtual-key code; 2 unused), then the binding count, the
// joystick count and the mode (1: the bindings, not the fixed keys).
std::string KeyConfigFile(const std::vector<int>& codes) {
  std::string file;
  for (int code : codes) file += I32(8) + std::string{static_cast<char>(code), static_cast<char>(code >> 8), 0, 0};
  return file + I32(12) + I32(1) + I32(1);
}

// The hero's x by game frame, from the play lines of the trace.
std::vector<std::pair<int, double>> HeroX(const std::vector<std::string>& trace) {
  std::vector<std::pair<int, double>> out;
  for (const std::string& line : trace) {
    if (line.find(" play ") == std::string::npos) continue;
    const char* x = std::strstr(line.c_str(), " x ");
    if (x) out.push_back({std::atoi(line.c_str()), std::strtod(x + 3, nullptr)});
  }
  return out;
}

// Right is bound to L (0x4C), every other binding as by default. The arrow key right,
// bound to nothing now, leaves the hero standing; L walks it right.
TEST_F(KeyConfigDrive, TheHeroWalksByTheKeyTheUsersFileBinds) {
  ASSERT_TRUE(e2e::WriteTinyStage(game_, "Keys", [](cEdStage& s, const e2e::StageParts& p) {
    for (int x = 0; x < 20; ++x) s.m_Blocks.push_back(e2e::BlockAt(p.block, x, 13));
    s.m_Charas.push_back(e2e::CharaAt(p.hero, 2, 12));
  }));
  ASSERT_TRUE(e2e::WriteFile(game_ / "user_data" / "KeyConfig.dat",
                             KeyConfigFile({0x25, 0x4C, 0x26, 0x28, 'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'})));
  const e2e::DrivenRun run = e2e::RunDriven(
      game_, fs::path(tmp_.path()) / "run", "1 RIGHT down\n60 RIGHT up\n61 L down\n",
      {.quitAt = "100", .args = {"data\\stg4\\Keys.stg4"}, .uiAnswers = {}, .env = {{"PELLMOOR_TRACE_FRAMES", "1"}}});
  ASSERT_EQ(run.exitCode.value_or(-1), 0) << run.stderrText;
  const std::vector<std::pair<int, double>> xs = HeroX(run.trace);
  ASSERT_FALSE(xs.empty()) << run.stderrText;
  double atRightUp = -1, last = -1;
  for (const auto& [frame, x] : xs) {
    if (frame <= 61) atRightUp = x;
    last = x;
  }
  ASSERT_LT(xs.front().first, 40) << "play began too late to hold the arrow key in it";
  EXPECT_EQ(atRightUp, xs.front().second);
  // The hero walks 3 pixels a frame: L is down for the 38 frames from 61 to 99; a frame or
  // two go by before the walk starts, so at least 30 of them move it.
  EXPECT_GE(last, atRightUp + 3 * 30);
}

}  // namespace
