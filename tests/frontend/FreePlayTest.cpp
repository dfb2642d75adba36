// Free play of one stage file, as the title menu, a test play and the restart of a free
// stage begin it: what the play record holds once the file has loaded.
#include "frontend/FreePlay.h"

#include <array>
#include <string>

#include "base/AppGlobals.h"
#include "gamedata/DataRefs.h"
#include "gamedata/PaletteFixture.h"
#include "gamedata/Stage.h"
#include "records/FrontendTestUtil.h"
#include "records/PlayRecord.h"

namespace {

class FreePlayTest : public fe::FrontendFixture {
 protected:
  void SetUp() override {
    fe::FrontendFixture::SetUp();
    SetDataRefs(&refs_);
    ASSERT_TRUE(plat::fs::makeDirectory("data"));
    ASSERT_TRUE(plat::fs::makeDirectory("data\\stg4"));
    fe::WritePlayableStage("data\\stg4\\f-1.stg4");
    // Each mode has lives of its own, so that another mode's setting read shows.
    g_System.m_StartLives = {2, 3, 7, 99};
    g_System.m_UnlimitedLives = {0, 0, 0, 0};
  }
  void TearDown() override {
    SetDataRefs(nullptr);
    fe::FrontendFixture::TearDown();
  }

  rt::PaletteRefs refs_;
};

// Free start lives 7: 7 to start with, 6 in reserve once the first is in play. A test
// play, or the free mode's unlimited setting (only the free mode's), gives 999999 both.
TEST_F(FreePlayTest, AStageFileStartsAsStageOnePartOneWithTheFreeModesLives) {
  struct Case {
    int testPlay;
    std::array<std::int32_t, 4> unlimited;
    int mode;
    const char* path;
    std::int32_t startLives, lives;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 0}, 0, "data\\stg4\\f-1.stg4_001", 7, 6},
      {0, {1, 1, 0, 1}, 0, "data\\stg4\\f-1.stg4_001", 7, 6},
      {0, {0, 0, 1, 0}, 0, "data\\stg4\\f-1.stg4_001", UNLIMITED_LIVES, UNLIMITED_LIVES},
      {1, {0, 0, 0, 0}, 1, "data\\stg4\\f-1.stg4", UNLIMITED_LIVES, UNLIMITED_LIVES},  // completed to _001
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "test play " << c.testPlay << ", mode " << c.mode);
    g_bTestPlay = c.testPlay;
    g_System.m_UnlimitedLives.assign(c.unlimited.begin(), c.unlimited.end());
    // What a game before left in the record.
    g_PlayRecord.m_nStage = 9;
    g_PlayRecord.m_nPart = 3;
    g_PlayRecord.m_nSlot = 5;
    g_PlayRecord.m_nLives = 0;
    ASSERT_TRUE(StartStageFile(c.path, c.mode));
    EXPECT_EQ(g_PlayRecord.m_nStage, 1);
    EXPECT_EQ(g_PlayRecord.m_nPart, 1);
    EXPECT_EQ(g_PlayRecord.m_nSlot, -1);
    EXPECT_EQ(g_PlayRecord.m_nStartLives, c.startLives);
    EXPECT_EQ(g_PlayRecord.m_nLives, c.lives);
    EXPECT_EQ(g_PlayRecord.m_strStageName, "data\\stg4\\f.");
    EXPECT_EQ(g_Stage.m_strPath, "data\\stg4\\f-1.stg4_001");
  }
}

}  // namespace
