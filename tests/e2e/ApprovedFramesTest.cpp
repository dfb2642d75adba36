// The sample's frames compared with pictures a person approved (tests/e2e/approved/), in
// the display modes of the headless player that draw them in pixels of their own. Each
// drive runs one part of the game with only its chosen frames dumped; each frame must
// equal its approved picture pixel for pixel. The text is drawn by SDL_ttf and FreeType,
// which CI has from the same Debian packages as a developer, so no tolerance is allowed:
// a frame that differs fails with the number of pixels and their bounding box, and is
// written as a PNG for a person to look at. scripts/approve-frames writes the approved set
// anew (docs/testing.md). The drives run on the fast clock, which starts at 0 in every
// run: the random generator, seeded from the clock at start-up, gives every run the same
// numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "e2e/PlayerProcess.h"
#include "e2e/PngFile.h"
#include "e2e/TinyStage.h"
#include "gamedata/Anime.h"
#include "gamedata/CharaEffect.h"
#include "gamedata/DataPaths.h"
#include "gamedata/Database.h"
#include "gamedata/Vocabulary.h"
#include "platform/bmp.h"
#include "platform/fs.h"
#include "test_support/TempDir.h"

namespace {

namespace fs = e2e::fs;

// The display modes of "System.ini". The headless desktop has 32 bits, and a window takes
// the desktop's depth only, so the 16- and 8-bit modes are full screen; 8 bits is
// DirectDraw's alone, and only for a 256-colour project such as the sample.
struct Mode {
  const char* name;
  const char* systemIni;  // null: the sample's own (Direct3D, in a window, the desktop's depth)
};
const Mode kModes[] = {
    {"d3d32", nullptr},
    {"d3d16", "Direct3D=1\nWindowMode=0\nBpp=16\nVSync=1\nShowFps=0\nExit\n"},
    {"dd8", "Direct3D=0\nWindowMode=0\nBpp=8\nVSync=1\nShowFps=0\nExit\n"},
    {"dd16", "Direct3D=0\nWindowMode=0\nBpp=16\nVSync=1\nShowFps=0\nExit\n"},
    {"dd32", "Direct3D=0\nWindowMode=1\nBpp=32\nVSync=1\nShowFps=0\nExit\n"},
};

// The modes of a drive or a moment, by name ("d3d32 dd16"); null: every mode.
bool ListsMode(const char* modes, const char* mode) {
  if (!modes) return true;
  std::istringstream words(modes);
  for (std::string word; words >> word;)
    if (word == mode) return true;
  return false;
}

// A frame of a drive: the number of the picture shown (the dump's file number), what it
// shows, and the modes it is compared in (null: all the drive's).
struct Moment {
  const char* name;
  int frame;
  const char* modes = nullptr;
};

// The modes that draw the sample's play, map and windows each in pixels of their own: at
// 8 bits DirectDraw shows the sample's 256 colours exactly, and draws them as at 32 bits.
// A fade is drawn by code of its own in every mode (at 8 bits on the palette), and so is
// compared in all five.
constexpr const char* kDistinctModes = "d3d32 d3d16 dd8 dd16";

// The screen-effect entry the picture stage adds to the sample's database: a blink of two
// seconds that toggles every 8 frames.
constexpr int BLINK_TENTHS = 20, BLINK_INTERVAL = 8;

// What the sample lacks, on a stage of its own: a front background layer (the hit
// effect's sparks tiled over the screen, drawn after the actors), a blink of the whole
// screen a second into play, and a standing hero whose standing animation has two
// patterns of 0.3 s (18 frames) each.
bool WritePictureStage(const fs::path& game) {
  return e2e::WriteTinyStage(game, "Pictures", [](cEdStage& s, const e2e::StageParts& p) {
    // The edit runs in the game folder with the project's databases loaded.
    cEdScrEffect blink;
    blink.m_nKind = SCR_EFFECT_BLINK;
    blink.m_strName = "blink";
    for (int i = 0; i < EFFECT_PARAM_COUNT; ++i) blink.m_nParams[i] = g_ScrEffectParams[SCR_EFFECT_BLINK][i].nDefault;
    blink.m_nParams[EFFECT_P_TIME] = BLINK_TENTHS;
    blink.m_nParams[EFFECT_P_BLINK_INTERVAL] = BLINK_INTERVAL;
    g_Database.m_ScrEffects.push_back(blink);
    const int nBlink = g_Database.m_ScrEffects.Size() - 1;
    cEdAnime& stand = g_Database.m_AnimeSets[p.hero.m_nAnimeSet].m_Slots[ANIME_SLOT_STAND];
    stand.m_Frames.clear();
    for (int pattern : {0, 1}) {
      cEdAnimeFrame frame;
      frame.m_nPattern = pattern;
      frame.m_nTime = 3;
      stand.m_Frames.push_back(frame);
    }
    SaveDatabaseFile(g_Database.m_AnimeSets, g_PathTable[PATH_ANIME_SET]);
    SaveDatabaseFile(g_Database.m_ScrEffects, g_PathTable[PATH_ANIME_SET + 2 * 6]);  // the seventh of the ten files

    cEdBackground front;
    front.m_nPass = 1;
    front.m_strBitmap = "bmp\\effect\\Hit.bmp";
    s.m_Backgrounds.push_back(front);
    for (int x = 0; x < 20; ++x) s.m_Blocks.push_back(e2e::BlockAt(p.block, x, 13));
    cEdChara hero = e2e::CharaAt(p.hero, 3, 12);
    cEdFlow flow;
    flow.m_nTrigger = 0;
    flow.m_Commands.push_back(e2e::MakeCommand(CMD_WAIT, 10, {}));
    flow.m_Commands.push_back(e2e::MakeCommand(CMD_SCR_EFFECT, 0, {nBlink, 0, 0}));
    flow.m_Commands.push_back(e2e::MakeCommand(CMD_WAIT, 30000, {}));
    hero.m_Flows.push_back(flow);
    s.m_Charas.push_back(hero);
    s.m_Charas.push_back(e2e::CharaAt(p.walker, 14, 12));
    s.m_Items.push_back(e2e::ItemAt(p.coin, 8, 12));
  });
}

// One drive: a stage test-played from the command line (as the kit's editor starts it),
// or the game from its title; its keys and the frames it compares.
struct PictureDrive {
  const char* name;
  const char* stage;  // "data\stg4\<stage>.stg4"; null: the title
  std::string keys;
  int quitAt;
  std::vector<Moment> moments;
  const char* modes = nullptr;  // null: every mode
};

// Story mode from the title. On the map the hero walks west, turns north and south (the
// grass keeps him on the road), walks back east and onto the first stage's gate, and goes
// in. He runs into the walker (HP 2), walks back west and waits: the walker turns at the
// stage's edge and comes back for him (HP 1); he pauses the game and leaves the pause menu
// by its second row, "つづける", and the walker comes once more (the miss). The continue
// menu opens on its first row whatever row a menu was left on: confirmed at once, it plays
// the stage again (not "マップへ戻る"), and he runs it through to the goal, firing
// ahead and jumping onto the bricks and up the steps (the play-through's way); the map
// then shows the gate with the stage's best score.
std::string StoryKeys() {
  std::vector<std::pair<int, std::string>> events = {
      // "はじめから"; on the map west, north, south, east, and east again onto the gate.
      {60, "Z press 6"},
      {100, "LEFT press 6"},
      {130, "UP press 6"},
      {160, "DOWN press 6"},
      {190, "RIGHT press 6"},
      {220, "RIGHT press 6"},
      // The gate's question: "はい", and in (play begins at frame 370).
      {250, "Z press 6"},
      {260, "UP press 6"},
      {270, "Z press 6"},
      // Into the walker, then back west to wait where it can be seen coming back.
      {370, "RIGHT down"},
      {530, "RIGHT up"},
      {540, "LEFT down"},
      {646, "LEFT up"},
      // The pause menu, which opens on "つづける" (30 frames of pause).
      {950, "SPACE press 6"},
      {980, "Z press 6"},
      // "リトライ" on the continue menu, as it opens.
      {1440, "Z press 6"}};
  constexpr int kPlay = 1520;  // the second try's play begins
  events.push_back({kPlay - 20, "RIGHT down"});
  events.push_back({kPlay + 440, "RIGHT up"});
  for (int p = 0; p < 440; p += 12) events.push_back({kPlay + p, "X press 6"});
  for (int p : {255, 290}) events.push_back({kPlay + p, "Z press 15"});  // jumps held to their full height
  events.push_back({kPlay + 500, "Z press 6"});                          // the result left
  return e2e::KeyScriptText(std::move(events));
}

const PictureDrive kDrives[] = {
    // "オプション" (up twice wraps to it), back, down twice to "はじめから", the map, X
    // for its menu. The title's fade-in and the map's fade-out halfway (at a level of
    // sin 30° = 1/2), in every mode: each draws them by code of its own.
    {"menus",
     nullptr,
     "60 UP press 6\n70 UP press 6\n80 Z press 6\n150 X press 6\n180 DOWN press 6\n190 DOWN press 6\n"
     "200 Z press 6\n320 X press 6\n",
     420,
     {{"title-fading-in", 4},
      {"title", 55},
      {"options", 140},
      {"map", 300},
      {"map-fading-out", 327},
      {"map-menu", 400}}},
    // A story stage: its caption, a run to the right, the pause menu.
    {"stage1",
     "Stage01-1",
     "150 RIGHT down\n190 RIGHT up\n200 SPACE press 6\n",
     260,
     {{"caption", 50}, {"play", 180}, {"pause", 250}}},
    {"stage2",
     "Stage02-1",
     "150 RIGHT down\n190 RIGHT up\n200 SPACE press 6\n",
     260,
     {{"caption", 50}, {"play", 180}, {"pause", 250}}},
    {"stage3",
     "Stage03-1",
     "150 RIGHT down\n190 RIGHT up\n200 SPACE press 6\n",
     260,
     {{"caption", 50}, {"play", 180}, {"pause", 250}}},
    // The boss's first round shakes the screen sideways under the status bar and the time.
    {"stage4",
     "Stage04-1",
     "350 SPACE press 6\n",
     370,
     {{"caption", 50}, {"play", 200}, {"shake-right", 309}, {"shake-left", 313}, {"pause", 365}}},
    // The hall: the star's two windows of words and the credits, each closed with Z, and
    // the result. The first window grows from its middle for nine frames as it opens: the
    // star is taken in frame 222, and frame 226 draws it at half its size.
    {"stage4-2",
     "Stage04-2",
     "70 RIGHT down\n250 Z press 6\n280 Z press 6\n290 RIGHT up\n310 Z press 6\n",
     410,
     {{"words1-opening", 226, kDistinctModes}, {"words1", 240}, {"words2", 260}, {"credits", 300}, {"result", 400}}},
    // The gallery: the key's tint, shake, burst and blink; then the show's sign, its
    // flashes of colour and its greeting.
    {"gallery",
     "Gallery-1",
     "80 RIGHT down\n482 RIGHT up\n600 RIGHT down\n680 RIGHT up\n",
     722,
     {{"key-burst", 490}, {"key-tint", 508}, {"show-flash", 656}, {"show-greeting", 720}}},
    // The stage above: the hero's standing animation at both patterns (0 until frame 28,
    // then 1 for 18 frames), the blink at both phases (it hides from frame 73 on, 9 frames
    // a phase), the front layer in all of them.
    {"pictures",
     "Pictures",
     "",
     100,
     {{"stand-first", 20}, {"stand-second", 40}, {"blink-hidden", 76}, {"blink-shown", 85}}},
    // Above: the map's hero facing west, north, south and east, and on the gate, whose name
    // shows; his two walking patterns take turns (the map's first frame is 72, and each
    // pattern lasts 40). The gauge over him 18 frames after the first hit (frame 532: a
    // bar of 33 of 50 pixels, the part just lost running out behind it over 60 frames) and
    // 36 after the second (854: 16 of 50); the continue menu after the pause and the miss
    // (1415), on its first row; the gate again, the best score under its name.
    {"story",
     nullptr,
     StoryKeys(),
     2070,
     {{"map-west", 110},
      {"map-north", 145},
      {"map-south", 175},
      {"map-east", 205},
      {"map-gate", 235},
      {"hit-hp2", 550},
      {"hit-hp1", 890},
      {"continue", 1430},
      {"map-gate-best", 2060}},
     kDistinctModes},
};

// The moments of a drive that a mode compares.
std::vector<Moment> MomentsIn(const PictureDrive& d, const Mode& mode) {
  std::vector<Moment> out;
  for (const Moment& m : d.moments)
    if (ListsMode(m.modes, mode.name)) out.push_back(m);
  return out;
}

std::string FrameList(const std::vector<Moment>& moments) {
  std::string out;
  for (const Moment& m : moments) out += (out.empty() ? "" : ",") + std::to_string(m.frame);
  return out;
}

fs::path ApprovedFolder() { return fs::path(PELLMOOR_SOURCE_DIR) / "tests" / "e2e" / "approved"; }

// Where the frames of a failed comparison go for a person to look at: the build folder
// outlives the test's own work folder.
fs::path ActualFolder() { return fs::path(PELLMOOR_BINARY_DIR) / "approved-frames"; }

std::optional<e2e::RgbImage> DumpedPicture(const fs::path& folder, int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06d.bmp", frame);
  const auto b = plat::bmp::load(plat::fs::fromNative((folder / name).string()));
  if (!b) return std::nullopt;
  e2e::RgbImage image{b->width, b->height, {}};
  image.pixels.reserve(static_cast<std::size_t>(b->width) * b->height);
  for (int y = 0; y < b->height; ++y)
    for (int x = 0; x < b->width; ++x) image.pixels.push_back(b->rgbAt(x, y));
  return image;
}

// How two pictures differ: the pixels and their bounding box; a size that differs counts
// every pixel.
struct Difference {
  long pixels = 0;
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
};
Difference Compare(const e2e::RgbImage& actual, const e2e::RgbImage& approved) {
  if (actual.width != approved.width || actual.height != approved.height)
    return {static_cast<long>(actual.pixels.size()), 0, 0, actual.width - 1, actual.height - 1};
  Difference d;
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x) {
      if (actual.At(x, y) == approved.At(x, y)) continue;
      ++d.pixels;
      d.left = std::min(d.left, x);
      d.top = std::min(d.top, y);
      d.right = std::max(d.right, x);
      d.bottom = std::max(d.bottom, y);
    }
  return d;
}

class ApprovedFrames : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ApprovedFrames, MatchTheApprovedPictures) {
  const Mode& mode = kModes[std::get<0>(GetParam())];
  const PictureDrive& drive = kDrives[std::get<1>(GetParam())];
  test_support::TempDir tmp;
  const fs::path game = e2e::FreshSampleCopy(tmp.path());
  ASSERT_FALSE(game.empty()) << "the sample project could not be made";
  e2e::CopyDefaultToData(game);
  if (mode.systemIni) { ASSERT_TRUE(e2e::WriteFile(game / "System.ini", mode.systemIni)); }
  if (drive.stage && std::string(drive.stage) == "Pictures") { ASSERT_TRUE(WritePictureStage(game)); }

  const std::vector<Moment> moments = MomentsIn(drive, mode);
  const fs::path frames = fs::path(tmp.path()) / "frames";
  fs::create_directories(frames);
  e2e::DriveOptions options{
      .quitAt = std::to_string(drive.quitAt),
      .args = {},
      .uiAnswers = {},
      .env = {{"PELLMOOR_FRAME_DUMP", frames.string()}, {"PELLMOOR_FRAME_DUMP_FRAMES", FrameList(moments)}}};
  if (drive.stage) options.args = {std::string("data\\stg4\\") + drive.stage + ".stg4"};
  const e2e::DrivenRun run = e2e::RunDriven(game, fs::path(tmp.path()) / "run", drive.keys, options);
  ASSERT_EQ(run.exitCode.value_or(-1), 0) << run.stderrText;
  // Only the chosen frames were written.
  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(frames)) written.insert(entry.path().filename().string());
  EXPECT_EQ(written.size(), moments.size());

  // scripts/approve-frames: every frame into its folder, a mark beside each that changed.
  const char* approveOut = std::getenv("PELLMOOR_APPROVE_OUT");
  const fs::path outFolder = approveOut && *approveOut ? fs::path(approveOut) / mode.name : fs::path();
  if (!outFolder.empty()) fs::create_directories(outFolder);
  std::ostringstream differing;
  for (const Moment& m : moments) {
    const std::string name = std::string(drive.name) + "-" + m.name;
    const auto actual = DumpedPicture(frames, m.frame);
    ASSERT_TRUE(actual) << name << ": frame " << m.frame << " was not shown";
    const fs::path approvedFile = ApprovedFolder() / mode.name / (name + ".png");
    const auto approved = e2e::ReadPng(approvedFile);
    const Difference d = approved ? Compare(*actual, *approved) : Difference{1, 0, 0, -1, -1};
    if (!outFolder.empty()) {
      ASSERT_TRUE(e2e::WritePng(outFolder / (name + ".png"), *actual)) << outFolder;
      if (d.pixels) { ASSERT_TRUE(e2e::WriteFile(outFolder / (name + ".changed"), "")) << outFolder; }
      continue;
    }
    const fs::path actualFile = ActualFolder() / mode.name / (name + ".png");
    if (d.pixels == 0) {
      std::error_code ec;
      fs::remove(actualFile, ec);  // left by an earlier failure
      continue;
    }
    fs::create_directories(actualFile.parent_path());
    e2e::WritePng(actualFile, *actual);
    differing << "\n  " << mode.name << "/" << name << " (frame " << m.frame << "): ";
    if (!approved) differing << "no approved picture " << approvedFile;
    else
      differing << d.pixels << " pixels differ in x " << d.left << "-" << d.right << ", y " << d.top << "-" << d.bottom;
    differing << "; the frame is " << actualFile;
  }
  EXPECT_TRUE(differing.str().empty()) << "frames that differ from their approved pictures:" << differing.str();
}

std::string ParamName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  std::string name = std::string(kModes[std::get<0>(info.param)].name) + "_" + kDrives[std::get<1>(info.param)].name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

// Each drive in each of its modes.
std::vector<std::tuple<int, int>> DrivesByMode() {
  std::vector<std::tuple<int, int>> out;
  for (int m = 0; m < static_cast<int>(std::size(kModes)); ++m)
    for (int d = 0; d < static_cast<int>(std::size(kDrives)); ++d)
      if (ListsMode(kDrives[d].modes, kModes[m].name)) out.emplace_back(m, d);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Sample, ApprovedFrames, ::testing::ValuesIn(DrivesByMode()), ParamName);

}  // namespace
