#include "sound/SystemSounds.h"

#include <gtest/gtest.h>

#include "gamedata/System.h"

namespace {

// The code and the tests both ask for system sounds by these names, so a wrong number in
// the table would pass every other test: here each name meets the entry the rules give it.
TEST(SystemSounds, EachNameIsTheEntryTheRulesGiveIt) {
  const struct {
    const char* name;
    int nSound;
    int nEntry;
  } cases[] = {
      {"cursor", syssound::Cursor, 0},
      {"confirm", syssound::Confirm, 1},
      {"cancel", syssound::Cancel, 2},
      {"refused", syssound::Refused, 3},
      {"menu open", syssound::MenuOpen, 4},
      {"saved", syssound::Saved, 5},
      {"ranking panel", syssound::RankingPanel, 6},
      {"hurt", syssound::Hurt, 7},
      {"player dies", syssound::PlayerDies, 8},
      {"chara dies", syssound::CharaDies, 9},
      {"spring", syssound::Spring, 10},
      {"message", syssound::Message, 11},
      {"time warning", syssound::TimeWarning, 13},
      {"extra life", syssound::ExtraLife, 15},
      {"ranking entry", syssound::RankingEntry, 16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.nSound, c.nEntry) << c.name;
    EXPECT_LT(c.nSound, SYSTEM_SOUND_COUNT) << c.name;
  }
}

}  // namespace
