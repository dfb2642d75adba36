// Project and user settings that the sample leaves at one value, tried with the other
// through the player binary: test-only flows kept outside the editor, font 1's symbol
// pictures and the font face that start-up hands on, and the options' palette variant
// that start-up loads in 256 colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/FrameDump.h"
#include "e2e/PlayerProcess.h"
#include "e2e/SampleGameTest.h"
#include "e2e/TinyStage.h"
#include "gamedata/Flow.h"
#include "gamedata/Inherit.h"
#include "gamedata/Option.h"
#include "gamedata/Stage.h"
#include "gamedata/System.h"
#include "gamedata/Vocabulary.h"
#include "platform/bmp.h"
#include "platform/fs.h"

namespace {

namespace fs = e2e::fs;

class ProjectSettingsDrive : public e2e::SampleGameTest {
 protected:
  std::optional<plat::bmp::Bitmap> Picture(const std::string& name) const {
    return plat::bmp::load(plat::fs::fromNative((game_ / "bmp" / name).string()));
  }
};

// The hero of a tiny stage has one flow, marked as existing only in test plays from the
// editor: it plays sound 1 of the database (entry 17 of the sound table) at once. The
// player started by hand drops it unless the project keeps such flows.
TEST_F(ProjectSettingsDrive, ATestOnlyFlowRunsOutsideTheEditorOnlyWhenTheProjectKeepsIt) {
  ASSERT_TRUE(e2e::WriteTinyStage(game_, "TestOnly", [](cEdStage& s, const e2e::StageParts& p) {
    for (int x = 0; x < 20; ++x) s.m_Blocks.push_back(e2e::BlockAt(p.block, x, 13));
    cEdChara hero = e2e::CharaAt(p.hero, 3, 12);
    hero.m_Inherit[CHARA_INHERIT_FLOWS] = 0;
    cEdFlow flow;
    flow.m_bTestOnly = 1;
    flow.m_Commands.push_back(e2e::MakeCommand(CMD_SOUND, 0, {1}));
    flow.m_Commands.push_back(e2e::MakeCommand(CMD_WAIT, 30000, {}));
    hero.m_Flows.clear();
    hero.m_Flows.push_back(flow);
    s.m_Charas.push_back(hero);
  }));
  const auto play = [&](const std::string& name) {
    const e2e::DrivenRun run = e2e::RunDriven(game_, fs::path(tmp_.path()) / name, "",
                                              {.quitAt = "150",
                                               .args = {"data\\stg4\\TestOnly.stg4"},
                                               .uiAnswers = {},
                                               .env = {{"PELLMOOR_TRACE_FRAMES", "1"}}});
    EXPECT_EQ(run.exitCode, std::optional<int>(0)) << run.stderrText;
    return run;
  };
  const e2e::DrivenRun dropped = play("dropped");
  EXPECT_FALSE(e2e::FramesStarting(dropped.trace, "play ").empty());
  EXPECT_TRUE(e2e::FramesStarting(dropped.trace, e2e::SoundEvent(17)).empty());

  ASSERT_TRUE(e2e::EditProjectSettings(game_, [](cEdSystem& s) { s.m_bKeepTestOnlyFlows = 1; }));
  const e2e::DrivenRun kept = play("kept");
  const std::vector<int> plays = e2e::FramesStarting(kept.trace, "play ");
  ASSERT_FALSE(plays.empty());
  EXPECT_EQ(e2e::FramesStarting(kept.trace, e2e::SoundEvent(17)), std::vector<int>{plays[0]});
}

// The map menu (opened from the world map of a new game) writes its rows in font 1, the
// first row relabelled "ab". Font 1 draws the letters a to z as the pictures of
// "bmp\Symbol.bmp" when the project says so: 16 x 16 cells from the sheet's top row,
// "a" the first, "b" the second, here at (264 + 16, 192) and (264 + 32, 192). Without the
// setting the letters are written. The project's face is the face of the fonts: the third
// row, "もどる" at (280, 224), is written differently with "ＭＳ ゴシック" (59), a face
// of fixed widths, than with the sample's "ＭＳ Ｐゴシック" (60).
TEST_F(ProjectSettingsDrive, FontOneTakesTheProjectsSymbolPicturesAndFace) {
  const auto run = [&](const std::string& name, int symbols, int face) {
    EXPECT_TRUE(e2e::EditProjectSettings(game_, [&](cEdSystem& s) {
      s.m_MapMenu[0].m_strText = "ab";
      s.m_bSymbolFont = symbols;
      s.m_nFontFace = face;
    }));
    // "はじめから"; on the map, cancel opens the menu.
    return e2e::RunDumped(game_, fs::path(tmp_.path()), name, "60 Z press 6\n170 X press 6\n",
                          {.quitAt = "260", .args = {}, .uiAnswers = {}, .env = {}});
  };
  const e2e::DumpedRun plain = run("plain", 0, 60);
  const e2e::DumpedRun pictures = run("pictures", 1, 59);
  for (const e2e::DumpedRun* r : {&plain, &pictures}) {
    const int menu = e2e::FrameOf(r->trace, "scene 1 -> 2");
    ASSERT_GT(menu, 0);
    ASSERT_LT(menu, 200);
  }
  const auto a = e2e::DumpedFrame(plain, 250);
  const auto b = e2e::DumpedFrame(pictures, 250);
  const auto symbol = Picture("Symbol.bmp");
  ASSERT_TRUE(a && b && symbol);
  const std::uint32_t key = symbol->rgbAt(0, 0);  // the cells' corners are transparent
  for (int letter = 0; letter < 2; ++letter) {
    SCOPED_TRACE(letter == 0 ? "a" : "b");
    int opaque = 0, inPictures = 0, inPlain = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const std::uint32_t want = symbol->rgbAt(16 * letter + x, y);
        if (want == key) continue;
        ++opaque;
        inPictures += b->rgbAt(280 + 16 * letter + x, 192 + y) == want;
        inPlain += a->rgbAt(280 + 16 * letter + x, 192 + y) == want;
      }
    EXPECT_GT(opaque, 100);
    EXPECT_EQ(inPictures, opaque);
    EXPECT_LT(inPlain, opaque / 2);
  }
  int differing = 0;
  for (int y = 224; y < 240; ++y)
    for (int x = 280; x < 328; ++x) differing += a->rgbAt(x, y) != b->rgbAt(x, y);
  EXPECT_GT(differing, 10) << "the third row in the two faces";
}

// In 256 colours (DirectDraw, full screen, automatic depth) start-up loads the palette
// variant of the user's options: variants 1 to 11 turn the entries 16 to 207 by 16 places
// a step, so that entry j shows the palette bitmap's entry 16 + (j - 16 - 16n) mod 192.
// The title after its fade-in with variant 0 and with variant 3: every pixel whose colour
// is that of exactly one palette entry j in the band shows that entry's colour turned.
TEST_F(ProjectSettingsDrive, InTwoHundredFiftySixColoursTheTitleShowsTheUsersPaletteVariant) {
  ASSERT_TRUE(e2e::WriteFile(game_ / "System.ini", "Direct3D=0\nWindowMode=0\nBpp=0\nVSync=2\nShowFps=0\nExit\n"));
  const auto run = [&](const std::string& name, int variant) {
    cOption option;
    option.m_nPalette = variant;
    fs::create_directories(game_ / "user_data");
    EXPECT_TRUE(option.SaveToFile((game_ / "user_data" / "Option.dat").string()));
    return e2e::RunDumped(game_, fs::path(tmp_.path()), name, "",
                          {.quitAt = "110", .args = {}, .uiAnswers = {}, .env = {}});
  };
  const e2e::DumpedRun first = run("variant0", 0);
  const e2e::DumpedRun turned = run("variant3", 3);
  const auto a = e2e::DumpedFrame(first, 100);
  const auto b = e2e::DumpedFrame(turned, 100);
  const auto palette = plat::bmp::load(plat::fs::fromNative((game_ / "bmp" / "plt" / "Palette.bmp").string()));
  ASSERT_TRUE(a && b && palette);
  ASSERT_EQ(palette->colors.size(), 256u);
  const auto rgb = [&](int i) {
    const plat::bmp::RgbQuad& q = palette->colors[static_cast<std::size_t>(i)];
    return std::uint32_t(q.red) << 16 | std::uint32_t(q.green) << 8 | q.blue;
  };
  std::map<std::uint32_t, int> entryOf;  // colour -> its entry, -1 when several have it
  for (int i = 0; i < 256; ++i) {
    const auto [it, added] = entryOf.emplace(rgb(i), i);
    if (!added) it->second = -1;
  }
  int checked = 0, wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const auto it = entryOf.find(a->rgbAt(x, y));
      if (it == entryOf.end() || it->second < 16 || it->second > 207) continue;
      ++checked;
      wrong += b->rgbAt(x, y) != rgb(16 + (it->second - 16 - 48 + 192) % 192);
    }
  EXPECT_GT(checked, 10000);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
