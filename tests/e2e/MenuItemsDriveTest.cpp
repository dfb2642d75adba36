// The menus of the title, the options and the map menu offer only the items the project
// enables, in their fixed order, through the player binary: a row is found by its place
// among the enabled items, a menu with none enabled offers its first kind alone, and
// the title brings its cursor back to the item last chosen wherever that item now stands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e/PlayerProcess.h"
#include "e2e/SampleGameTest.h"
#include "e2e/TinyStage.h"
#include "gamedata/System.h"

namespace {

namespace fs = e2e::fs;

// The scene switches and the writes of a run, without their frames.
std::vector<std::string> MenuRoad(const std::vector<std::string>& trace) {
  std::vector<std::string> out;
  for (const std::string& e : e2e::TraceEvents(trace))
    if (e.rfind("scene ", 0) == 0 || e.rfind("write ", 0) == 0 || e.rfind("file ", 0) == 0 || e.rfind("quit", 0) == 0)
      out.push_back(e);
  return out;
}

class MenuItemsDrive : public e2e::SampleGameTest {
 protected:
  e2e::DrivenRun Run(const std::string& keys, int quitAt) {
    return RunCleanly(keys, {.quitAt = std::to_string(quitAt), .args = {}, .uiAnswers = {}, .env = {}});
  }
};

TEST_F(MenuItemsDrive, EachMenuOffersTheEnabledItemsInTheirOrder) {
  struct Case {
    const char* name;
    std::function<void(cEdSystem&)> edit;
    std::string keys;
    int quitAt;
    std::vector<std::string> road;
  };
  const auto off = [](cVector<cEdMenuItem>& items, std::initializer_list<int> kinds) {
    for (int k : kinds) items[k].m_bEnabled = 0;
  };
  const std::vector<Case> cases = {
      // "つづきから" and "チャレンジ" off: "オプション" is the fourth row, three down.
      {"title",
       [&](cEdSystem& s) {
         off(s.m_TitleMenu, {1, 2});
       },
       "60 DOWN press 6\n70 DOWN press 6\n80 DOWN press 6\n90 Z press 6\n",
       150,
       {"scene -1 -> 0", "scene 0 -> 5", "quit 0"}},
      // Nothing enabled: "はじめから" alone; up wraps onto it.
      {"title, none",
       [&](cEdSystem& s) {
         off(s.m_TitleMenu, {0, 1, 2, 3, 4, 5, 6});
       },
       "60 UP press 6\n70 Z press 6\n",
       130,
       {"scene -1 -> 0", "scene 0 -> 1", "quit 0"}},
      // Options with the name and "もどる" only: down and confirm leave, saving the options.
      {"options",
       [&](cEdSystem& s) {
         off(s.m_OptionMenu, {0, 1, 2, 3});
       },
       "60 UP press 6\n70 UP press 6\n80 Z press 6\n170 DOWN press 6\n180 Z press 6\n",
       260,
       {"scene -1 -> 0", "scene 0 -> 5", "write user_data/Option.dat ok", "scene 5 -> 0", "quit 0"}},
      // The map menu without "セーブ": "タイトルへ" is the third row; its box opens on
      // "やっぱりやめる", up and confirm return to the title.
      {"map menu",
       [&](cEdSystem& s) { off(s.m_MapMenu, {0}); },
       "60 Z press 6\n170 X press 6\n220 DOWN press 6\n230 DOWN press 6\n240 Z press 6\n250 UP press 6\n260 Z press "
       "6\n",
       330,
       {"scene -1 -> 0", "scene 0 -> 1", "scene 1 -> 2", "scene 2 -> 0", "quit 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(fs::remove_all(game_ / "data") > 0);
    e2e::CopyDefaultToData(game_);
    ASSERT_TRUE(e2e::EditProjectSettings(game_, c.edit));
    EXPECT_EQ(c.road, MenuRoad(Run(c.keys, c.quitAt).trace));
  }
}

// With "つづきから" and "チャレンジ" off, "オプション" stands fourth: back from the
// options, the title's cursor is on it again, so confirm goes there once more; down four
// times passes "しゅうりょう", wraps to "はじめから" and ends on "リプレイ" (its file
// chooser, cancelled, leaves the menu in place).
TEST_F(MenuItemsDrive, TheTitleFindsTheLastChoiceAmongTheEnabledItems) {
  ASSERT_TRUE(e2e::EditProjectSettings(game_, [](cEdSystem& s) {
    s.m_TitleMenu[1].m_bEnabled = 0;
    s.m_TitleMenu[2].m_bEnabled = 0;
  }));
  const std::string toOptions = "60 DOWN press 6\n70 DOWN press 6\n80 DOWN press 6\n90 Z press 6\n180 X press 6\n";
  const e2e::DrivenRun probe = Run(toOptions, 300);
  const int nTitle = e2e::FrameOf(probe.trace, "scene 5 -> 0");
  ASSERT_GT(nTitle, 180) << probe.stderrText;
  const int n = nTitle + 60;
  const e2e::DrivenRun run = Run(toOptions + std::to_string(n) + " Z press 6\n", n + 60);
  EXPECT_EQ((std::vector<std::string>{"scene -1 -> 0", "scene 0 -> 5", "write user_data/Option.dat ok", "scene 5 -> 0",
                                      "scene 0 -> 5", "quit 0"}),
            MenuRoad(run.trace));
  std::string keys = toOptions;
  for (int i = 0; i < 4; ++i) keys += std::to_string(n + 10 * i) + " DOWN press 6\n";
  const e2e::DrivenRun replay =
      e2e::RunDriven(game_, fs::path(tmp_.path()) / "replay", keys + std::to_string(n + 40) + " Z press 6\n",
                     {.quitAt = std::to_string(n + 70), .args = {}, .uiAnswers = {"cancel"}, .env = {}});
  EXPECT_EQ(replay.exitCode.value_or(-1), 0) << replay.stderrText;
  const std::vector<std::string> road = MenuRoad(replay.trace);
  ASSERT_EQ(6u, road.size()) << replay.stderrText;
  EXPECT_EQ(0u, road[4].rfind("file ", 0)) << road[4];
  EXPECT_NE(std::string::npos, road[4].find("-> cancel")) << road[4];
}

}  // namespace
