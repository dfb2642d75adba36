/*
 * Checks the program's fixed path, extension, colour-name and folder tables, and the start-up step
 * that copies a default data tree into data when data is missing. Message boxes are routed to
 * AnswerBox, which counts them, records the last one's text, caption and buttons, and returns a
 * preset answer. The fixture installs that route in SetUp and removes it in TearDown. Each
 * CreateDefaultData case builds its own mix of data and default folders in the working directory
 * before the call.
 */
#include "gamedata/DataPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "RecordTestUtil.h"

namespace {

namespace stdfs = std::filesystem;

// Message boxes are answered by the test and counted.
int g_nBoxes = 0;
// The answer every routed box returns; each case sets it before the call.
int g_nAnswer = plat::answer::Yes;
std::string g_strDataPathsBox;  // the last question: its text, caption and buttons
int AnswerBox(std::string_view text, std::string_view caption, int buttons) {
  ++g_nBoxes;
  // The fields are joined with | so a single string comparison checks text, caption and the button
  // code together.
  g_strDataPathsBox = std::string(text) + "|" + std::string(caption) + "|" + std::to_string(buttons);
  return g_nAnswer;
}

class DataPathsTest : public rt::RecordFixture {
 protected:
  void SetUp() override {
    rt::RecordFixture::SetUp();
    g_nBoxes = 0;
    SetFullScreenBoxRoute(AnswerBox);
  }
  void TearDown() override {
    SetFullScreenBoxRoute(nullptr);
    rt::RecordFixture::TearDown();
  }
  // std::filesystem gets forward-slash paths while plat::fs takes the program's backslash form for
  // the same places; these two files are what a successful copy must reproduce under data.
  static void MakeDefault() {
    stdfs::create_directories("default/database");
    ASSERT_TRUE(plat::fs::writeFileAtomic("default\\database\\Bgm.dat", "bgm"));
    ASSERT_TRUE(plat::fs::writeFileAtomic("default\\System.dat", "sys"));
  }
};

TEST_F(DataPathsTest, Tables) {
  // Each table is pinned by its contents, and the last entries of the colour-name and folder
  // tables by their index, so a shifted or resized table fails here.
  EXPECT_STREQ(g_PathTable[PATH_DATA], "data\\");
  EXPECT_STREQ(g_PathTable[PATH_WORLD_MAP], "data\\WorldMap.dat");
  EXPECT_STREQ(g_PathTable[PATH_BGM_DATABASE], "data\\database\\Bgm.dat");
  EXPECT_STREQ(g_PathTable[PATH_RANKING_STORY + 2], "user_data\\free\\");
  EXPECT_STREQ(g_PathTable[PATH_OPTION], "user_data\\Option.dat");
  EXPECT_STREQ(g_PathTable[PATH_BOOT], "user_data\\Boot.dat");
  EXPECT_STREQ(g_ExtTable[EXT_STAGE], "stg4");
  EXPECT_STREQ(g_ColorNameTable[COLOR_NAME_TABLE_SIZE - 1], "");
  EXPECT_STREQ(g_DataFolders[DATA_FOLDER_COUNT - 1], "bgm");
  // Every entry that the program reads a file by.
  // clang-format off
  const std::pair<int, const char*> read[] = {
      {7, "data\\CommonPalette.cplt4"}, {13, "data\\WorldMap.dat"},
      {15, "data\\database\\AnimeSet.dat"}, {17, "data\\database\\Anime.dat"},
      {19, "data\\database\\Bmp_CharaExc.dat"}, {21, "data\\database\\SwordType.dat"},
      {23, "data\\database\\Effect.dat"}, {25, "data\\database\\CharaEffect.dat"},
      {27, "data\\database\\ScrEffect.dat"}, {29, "data\\database\\Picture.dat"},
      {31, "data\\database\\Sound.dat"}, {35, "data\\System.dat"}, {37, "data\\stg4\\c"},
      {38, "user_data\\story\\"}, {39, "user_data\\challenge\\"}, {41, "user_data\\story\\Story"},
      {42, "user_data\\challenge\\Challenge.dat"}, {45, "user_data\\KeyConfig.dat"}};
  // clang-format on
  for (auto [entry, path] : read) EXPECT_STREQ(g_PathTable[entry], path) << entry;
  const std::vector<std::string> extensions = {"cplt4", "stg4", "plt4", "rkg"};
  EXPECT_EQ(std::vector<std::string>(g_ExtTable, g_ExtTable + EXT_TABLE_SIZE), extensions);
  // The folders start-up makes, in order: the user's files and replays are saved into them.
  // clang-format off
  const std::vector<std::string> folders = {
      "user_data", "user_data\\story", "user_data\\challenge", "user_data\\free", "user_data\\rpl4",
      "data", "data\\database", "data\\stg4", "data\\stg4\\old_ver", "data\\work", "data\\plt4",
      "bmp", "bmp\\back", "bmp\\chara_sp", "bmp\\effect", "bmp\\picture", "bmp\\sword", "bmp\\convert",
      "bmp\\plt", "bmp\\hbt", "wave", "bgm"};
  // clang-format on
  EXPECT_EQ(std::vector<std::string>(g_DataFolders, g_DataFolders + DATA_FOLDER_COUNT), folders);
}

TEST_F(DataPathsTest, CreateDefaultData) {
  struct Case {
    const char* name;
    bool data, def, fifo;
    int answer;
    int result, boxes;
  };
  // Each case sets whether data and default exist, whether a FIFO is put into the default tree,
  // the box answer, and the expected return and box count; a box appears only when data is missing
  // and default exists.
  const Case cases[] = {
      {"data exists: nothing asked", true, true, false, plat::answer::Yes, 1, 0},
      {"both missing: nothing asked", false, false, false, plat::answer::Yes, 0, 0},
      {"the user declines", false, true, false, plat::answer::No, 0, 1},
      {"copied", false, true, false, plat::answer::Yes, 1, 1},
      {"a copy that fails half way leaves no data folder", false, true, true, plat::answer::Yes, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tree is rebuilt from nothing for each case, and the plat::fs cache is dropped after the
    // direct std::filesystem changes so its lookups see the new state.
    stdfs::remove_all("data");
    stdfs::remove_all("default");
    plat::fs::invalidateCache();
    if (c.def) MakeDefault();
    // A FIFO in the default tree is how the test makes the copy fail part way; the case expects 0
    // and no data folder.
    if (c.fifo) { ASSERT_EQ(::mkfifo("default/database/zz.fifo", 0600), 0); }
    if (c.data) stdfs::create_directory("data");
    plat::fs::invalidateCache();
    g_nBoxes = 0;
    g_nAnswer = c.answer;
    // Both start at values the call must overwrite or leave: error has to end at 0 whenever
    // nothing failed, and badEntry must name zz.fifo only when the copy failed.
    int error = -1;
    std::string badEntry = "unchanged";
    EXPECT_EQ(CreateDefaultData(&error, &badEntry), c.result);
    EXPECT_EQ(g_nBoxes, c.boxes);
    if (c.boxes) {
      EXPECT_EQ(g_strDataPathsBox,
                "データが存在しません！デフォルトデータを作成しますか？\n|デフォルトデータ作成の確認|" +
                    std::to_string(plat::mb::YesNo));
    }
    // A failed copy tells the caller why and at which entry; otherwise there is nothing to tell.
    EXPECT_EQ(error != 0, c.fifo);
    EXPECT_EQ(badEntry.find("zz.fifo") != std::string::npos, c.fifo) << badEntry;
    EXPECT_EQ(stdfs::is_directory("data"), c.result == 1);
    if (c.result == 1 && !c.data) {
      EXPECT_EQ(plat::fs::readFile("data\\database\\Bgm.dat"), "bgm");
      EXPECT_EQ(plat::fs::readFile("data\\System.dat"), "sys");
    }
    // Nothing else is left beside the folders.
    for (const auto& e : stdfs::directory_iterator(".")) {
      std::string n = e.path().filename().string();
      EXPECT_TRUE(n == "data" || n == "default" || n == "Report_Game.txt") << n;
    }
  }
}

}  // namespace
