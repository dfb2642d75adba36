#include "records/UserFiles.h"

#include <gtest/gtest.h>

#include "test_support/Text.h"

namespace {

using test_support::U8;

// The files the player saves, folder by folder: the options and the start-up choice in
// "user_data\", the story slots 01 to 99 and the rankings of the three modes, the
// challenge progress, the replays of any data version, and "data\" (the one folder it
// copies) in the game folder. The key configuration is only read.
TEST(UserFiles, OnlyTheFilesThePlayerSavesAreItsOwn) {
  struct Case {
    const char* folder;
    std::string name;
    bool isFolder;
    bool own;
  };
  const Case cases[] = {
      {".", "data", true, true},
      {".", "Data", true, true},  // a save takes an existing name of another case
      {".", "data", false, false},
      {".", "default", true, false},
      {"user_data", "data", true, false},
      {"user_data", "Option.dat", false, true},
      {"user_data", "option.DAT", false, true},
      {"user_data", "Boot.dat", false, true},
      {"user_data", "KeyConfig.dat", false, false},
      {"user_data", "Option.dat", true, false},
      {"user_data\\story", "Option.dat", false, false},
      {".", "Option.dat", false, false},
      {"user_data\\story", "Story01.dat", false, true},
      {"user_data\\story", "Story99.dat", false, true},
      {"user_data\\story", "Story00.dat", false, false},  // slots count from 01
      {"user_data\\story", "Story1.dat", false, false},
      {"user_data\\story", "Story100.dat", false, false},
      {"user_data", "Story01.dat", false, false},
      {"user_data\\challenge", "Challenge.dat", false, true},
      {"user_data", "Challenge.dat", false, false},
      {"user_data\\story", "Forest.rkg", false, true},
      {"user_data\\challenge", "A.RKG", false, true},
      {"user_data\\free", U8(u8"表.rkg"), false, true},
      {"user_data", "Forest.rkg", false, false},
      {"user_data\\rpl4", "Forest.rkg", false, false},
      {"user_data\\story", "Forest.rkg.bak", false, false},
      {"user_data\\story", "report.txt", false, false},
      {"user_data\\rpl4", "Forest_00.rpl4_513", false, true},
      {"user_data\\rpl4", "Forest.rpl4_100", false, true},  // saved by an older data version
      {"user_data\\rpl4", "Forest.rpl4_", false, false},
      {"user_data\\rpl4", "Forest.rpl4_51a", false, false},
      {"user_data\\rpl4", "Forest.stg4_513", false, false},
      {"user_data", "Forest.rpl4_513", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsOwnSavedName(c.folder, c.name, c.isFolder), c.own)
        << c.folder << " " << c.name << (c.isFolder ? " (folder)" : "");
  }
}

}  // namespace
