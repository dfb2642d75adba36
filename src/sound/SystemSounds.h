// The system sounds: entries 0 to 16 of the sound table, the files the system settings
// name, and what the program plays each for. Entries 12 and 14 are played by nothing.
#pragma once

namespace syssound {
enum Sound : int {
  Cursor = 0,         // a menu's cursor moved
  Confirm = 1,        // a choice confirmed, a message advanced
  Cancel = 2,         // a menu left or a choice cancelled
  Refused = 3,        // a choice that cannot be taken now
  MenuOpen = 4,       // the pause menu or the map menu opened
  Saved = 5,          // the game was saved
  RankingPanel = 6,   // the ranking panel shown, hidden or cycled
  Hurt = 7,           // an actor hurt by a shot or a body hit
  PlayerDies = 8,     // the player died
  CharaDies = 9,      // a character died
  Spring = 10,        // a spring block threw an actor
  Message = 11,       // a message opened
  TimeWarning = 13,   // the time limit is near
  ExtraLife = 15,     // a life was added
  RankingEntry = 16,  // a result entered the ranking
};
}  // namespace syssound
