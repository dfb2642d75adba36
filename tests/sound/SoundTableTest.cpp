/*
 * Tests the sound table: system and database WAV files built into one table of sound sets, played
 * through window-message requests, with master volume steps, per-entry volume, clamping and
 * behaviour on broken files or no device. The fixture registers a window whose handler counts
 * PlaySound messages and passes each to HandleSoundRequest, and points g_hWnd at it so requests
 * reach that handler. Each test builds its own table, and TearDown shuts the device and empties
 * both tables so nothing carries over.
 */
#include "base/AppMessages.h"
#include "sound/SoundTable.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "SoundTestSupport.h"
#include "sound/TestHooks.h"

namespace {

using namespace test_support;

// A WAV of a constant level, so the output tells which entry played.
std::string level(double v, int frames = 4800) {
  // The level is scaled to a 16-bit sample, so 0.25 gives 8191 and reads back as about 0.25; the
  // 4800 default frames last a tenth of a second at 48000.
  return makeWav(1, 48000, 16, pcm16(std::vector<int>(frames, static_cast<int>(v * 32767))));
}

class SoundTableFixture : public sound_test::SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    // Only PlaySound messages are served; their w value is the table index, and anything else
    // answers 0.
    window = plat::registerWindow([this](plat::WindowToken, const plat::Msg& m) -> std::intptr_t {
      if (m.id != appmsg::PlaySound) return 0;
      ++requests;
      return HandleSoundRequest(m.w);
    });
    g_hWnd = window;
  }
  // The device is shut before the tables are cleared, and g_hWnd is reset before the window goes
  // away.
  void TearDown() override {
    DS_UnInit();
    g_SoundTable.clear();
    g_SoundInfo.clear();
    g_hWnd = 0;
    plat::unregisterWindow(window);
    SoundFixture::TearDown();
  }
  // System sound 0 and database sound 1 have their own levels; the rest are unset.
  void Build(int step = 10) {
    // With 17 system entries and database sound 1, the table holds 18 entries, database sound 1 at
    // index 17.
    std::vector<std::string> system(17);
    system[0] = file("sys0.wav", level(0.5));
    std::vector<std::string> db = {"", file("db1.wav", level(0.25))};
    ASSERT_TRUE(SetUpSoundTable(window, system, db, step));
  }
  // Frame 100 of a 512-frame render falls inside any 4800-frame sound just started.
  float Heard() { return renderFrames(*device, 512)[100]; }

  plat::WindowToken window = 0;
  int requests = 0;
};

TEST_F(SoundTableFixture, RequestsReachTheirEntries) {
  Build();
  EXPECT_EQ(g_SoundTable.Size(), 18);
  EXPECT_EQ(RequestSound(0), 0);
  EXPECT_EQ(requests, 0);  // nothing sent
  EXPECT_EQ(Heard(), 0.0f);
  RequestSound(1);
  EXPECT_NEAR(Heard(), 0.25, 1e-3);
  // 9600 frames outlast the database sound, so the next reading hears the system sound alone.
  renderFrames(*device, 9600);
  RequestSystemSound(0);
  EXPECT_NEAR(Heard(), 0.5, 1e-3);
  EXPECT_EQ(requests, 2);
  plat::audio::WavFormat primary = DS_PrimaryFormatForTests();
  EXPECT_EQ(primary.samplesPerSec, 22050u);
  EXPECT_EQ(primary.bitsPerSample, 8);
  EXPECT_EQ(primary.channels, 1);
  EXPECT_EQ(primary.blockAlign, 1);
  EXPECT_EQ(primary.avgBytesPerSec, 22050u);
  // Block align is bytes a sample times channels, the byte rate block align times the rate.
  DS_UnInit();
  // Traced: 16 bits is 2 bytes times 2 channels gives block align 4, and 4 times 44100 gives
  // 176400 bytes a second.
  ASSERT_TRUE(DS_Init(window, 44100, 16, 2));
  primary = DS_PrimaryFormatForTests();
  EXPECT_EQ(primary.blockAlign, 4);
  EXPECT_EQ(primary.avgBytesPerSec, 176400u);
}

TEST_F(SoundTableFixture, BadIndexIsReportedClosesAndPlaysEntryZero) {
  Build();
  HandleSoundRequest(99);
  // Index 99 is past the 18 entries: the report gives index and size, the game closes once, and
  // entry 0 at 0.5 plays.
  EXPECT_NE(readLog(report).find("err V[99] ( 18 , "), std::string::npos);
  EXPECT_EQ(closes, 1);
  EXPECT_NEAR(Heard(), 0.5, 1e-3);
}

TEST_F(SoundTableFixture, MasterVolumeStepSetsEveryBuiltBuffer) {
  struct Case {
    int step, volume;
  };
  // The eleven steps of the option, in hundredths of a decibel; steps outside 0 to 10 clamp.
  const Case cases[] = {{0, -10000}, {1, -3000}, {2, -2000}, {3, -1300}, {4, -800}, {5, -500},   {6, -300},
                        {7, -150},   {8, -80},   {9, -30},   {10, 0},    {42, 0},   {-3, -10000}};
  for (Case c : cases) {
    Build(c.step);
    // The first entry and the last one, database sound 1, are checked.
    EXPECT_EQ(DS_GetVolume(&g_SoundTable[0], 0), c.volume) << c.step;
    EXPECT_EQ(DS_GetVolume(&g_SoundTable[17], 0), c.volume) << c.step;
    DS_UnInit();
    g_SoundTable.clear();
    g_SoundInfo.clear();
  }
}

// An entry's own volume counts only when the master volume is 0 (the loudest step).
TEST_F(SoundTableFixture, EntryVolumeOnlyWithoutAMasterVolume) {
  Build();
  cVector<DS_SOUNDINFO> infos(1);
  std::snprintf(infos[0].szFileName, sizeof infos[0].szFileName, "%s", path("db1.wav").c_str());
  infos[0].nCount = 1;
  infos[0].lVolume = -500;
  struct Case {
    int master, volume;
  };
  // Master 0 lets the entry's -500 stand; master -2000 replaces it.
  for (Case c : {Case{0, -500}, Case{-2000, -2000}}) {
    cVector<DS_SOUNDSET> sets(1);
    EXPECT_EQ(DS_CreateSoundTable(&sets, &infos, c.master), 1);
    EXPECT_EQ(DS_GetVolume(&sets[0], 0), c.volume) << c.master;
    DS_ReleaseSoundSet(&sets[0]);
  }
  DS_CreateSoundTable(&g_SoundTable, &g_SoundInfo, 0);  // the table the fixture releases
}

TEST_F(SoundTableFixture, SetVolumeClampsAndAddsWhenRelative) {
  Build();
  struct Case {
    int current, value, relative, result;
  };
  // Traced: -9000 plus -2000 relative is -11000, clamped to -10000; an absolute 500 clamps to 0.
  for (Case c : {Case{-9000, -2000, 1, -10000}, Case{0, 500, 0, 0}, Case{-500, -20000, 0, -10000},
                 Case{-300, -200, 1, -500}, Case{-300, -200, 0, -200}}) {
    DS_SetVolume(&g_SoundTable[17], 0, c.current, 0);
    EXPECT_EQ(DS_SetVolume(&g_SoundTable[17], 0, c.value, c.relative), c.result);
    EXPECT_EQ(DS_GetVolume(&g_SoundTable[17], 0), c.result);
  }
  // An unbuilt or silent entry answers 0.
  EXPECT_EQ(DS_SetVolume(&g_SoundTable[5], 0, -100, 0), 0);
}

TEST_F(SoundTableFixture, EntriesThatCannotBeBuiltStaySilent) {
  std::vector<std::string> system(17);
  system[0] = file("float.wav", makeWav(1, 48000, 32, std::string(400, '\1'), 3));
  system[1] = file("empty.wav", makeWav(1, 48000, 16, ""));
  system[2] = path("missing.wav");
  const std::string whole = level(0.5);
  system[3] = file("cut.wav", whole.substr(0, whole.size() / 2));  // its data chunk runs past the end
  std::vector<std::string> db = {"", file("ok.wav", level(0.25))};
  ASSERT_TRUE(SetUpSoundTable(window, system, db, 10));
  for (int i = 0; i < 4; ++i) {
    HandleSoundRequest(i);
    EXPECT_EQ(Heard(), 0.0f) << i;
  }
  // Index 17 is database sound 1, still built though every system entry failed.
  HandleSoundRequest(17);
  EXPECT_NEAR(Heard(), 0.25, 1e-3);
  std::string log = readLog(debug);
  EXPECT_NE(log.find(system[0] + "読み込み失敗！"), std::string::npos);
  EXPECT_NE(log.find(system[1] + "生成失敗！"), std::string::npos);
  EXPECT_NE(log.find(system[2] + "読み込み失敗！"), std::string::npos);
  EXPECT_NE(log.find(system[3] + "読み込み失敗！"), std::string::npos);
}

TEST_F(SoundTableFixture, CopiesPlayInTurnBesideEachOther) {
  Build();
  DS_SOUNDSET set;
  ASSERT_TRUE(DS_CreateSoundSet(&set, path("db1.wav").c_str(), 2, 0));
  EXPECT_EQ(set.nCount, 2);
  // Two copies take turns, so nNext reads 1, 0, 1 after plays one to three.
  for (int k = 1; k <= 3; ++k) {
    DS_Play(&set, 0);
    EXPECT_EQ(set.nNext, k % 2);
  }
  renderFrames(*device, 9600);
  DS_Play(&set, 0);
  DS_Play(&set, 0);
  // Two copies at 0.25 each add up to 0.5.
  EXPECT_NEAR(Heard(), 0.5, 1e-3);  // two copies at once
  DS_ReleaseSoundSet(&set);
  EXPECT_EQ(set.lpBuffers, nullptr);
}

TEST_F(SoundTableFixture, WithoutADeviceEveryCallDoesNothing) {
  DS_SOUNDSET set;
  // Without DS_Init the set is made but holds no buffers.
  EXPECT_TRUE(DS_CreateSoundSet(&set, "x.wav", 1, 0));
  EXPECT_EQ(set.lpBuffers, nullptr);
  DS_Play(&set, 0);
  EXPECT_EQ(DS_SetVolume(&set, 0, -100, 0), 0);
  EXPECT_EQ(DS_GetVolume(&set, 0), 0);
  DS_ReleaseSoundSet(&set);
  DS_UnInit();
}

TEST_F(SoundTableFixture, NoSoundDeviceFailsStartUp) {
  device.reset();
  plat::audio::DeviceConfig c;
  // A driver name matching no device makes start-up fail; the log shows the create error before
  // the init failure.
  c.sdlDriver = "nonexistent";
  plat::audio::setDefaultDeviceConfig(c);
  std::vector<std::string> system(17);
  EXPECT_FALSE(SetUpSoundTable(window, system, {""}, 10));
  std::string log = readLog(debug);
  auto err = log.find("DIRECTSOUNDCREATE_ERR!");
  ASSERT_NE(err, std::string::npos);
  EXPECT_GT(log.find("DS_Init失敗！"), err);
}

}  // namespace
