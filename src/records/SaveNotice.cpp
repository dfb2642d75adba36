/*
 * Reports saves the game makes by itself that failed. Every call plays the refusal sound, but the
 * error box appears only the first time a (kind, reason) pair is seen; the pairs live in one
 * mutex-guarded set for the session, which the test hook empties.
 */
#include "records/SaveNotice.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "base/Log.h"
#include "platform/cp932.h"
#include "platform/fs.h"
#include "sound/SoundTable.h"
#include "records/TestHooks.h"

namespace {

struct Shown {
  std::mutex mutex;
  std::set<std::pair<int, int>> kinds;  // (kind of save, reason)
};
Shown& shown() {
  static Shown s;
  return s;
}

const char* KindName(AutoSave kind) {
  switch (kind) {
    case AutoSave::StorySlot: return "オートセーブ";
    case AutoSave::Ranking: return "ランキングの保存";
    case AutoSave::Replay: return "リプレイの保存";
    case AutoSave::Options: return "オプションの保存";
    case AutoSave::Challenge: return "チャレンジの記録の保存";
    case AutoSave::StartUp: return "起動設定の保存";
  }
  return "";
}

}  // namespace

// The reason is whatever the platform recorded for the last failed write, so this is called right
// after that write.
void TellFailedSave(AutoSave kind, std::string_view path) { TellFailedSave(kind, path, plat::fs::lastWriteError()); }

void TellFailedSave(AutoSave kind, std::string_view path, int error) {
  RequestSystemSound(syssound::Refused);
  {
    Shown& s = shown();
    std::lock_guard lock(s.mutex);
    // A pair already in the set ends the call here, after the sound. The lock is released before
    // the text is built and the box shown.
    if (!s.kinds.insert({static_cast<int>(kind), error}).second) return;
  }
  std::string text = std::string(KindName(kind)) + "に失敗しました！\n" + std::string(path);
  // The system's words for the reason (in the locale's language, converted for the box).
  if (error) text += "\n" + plat::cp932::fromUtf8(std::strerror(error));
  ErrorBox(text);
}

void ResetFailedSaveNoticesForTests() {
  Shown& s = shown();
  std::lock_guard lock(s.mutex);
  s.kinds.clear();
}
