#include "records/UserFiles.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "gamedata/DataPaths.h"
#include "records/KeyLog.h"
#include "records/PlayRecord.h"
#include "records/Ranking.h"

namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool EndsNoCase(std::string_view name, std::string_view tail) {
  return name.size() >= tail.size() && SameNoCase(name.substr(name.size() - tail.size()), tail);
}

// A program-form path of the tables without its trailing '\' ("user_data\story\" is the
// folder "user_data\story").
std::string_view FolderPart(std::string_view path) {
  while (path.ends_with('\\')) path.remove_suffix(1);
  return path;
}

// The folder and the file name of a path of the tables (ASCII: no trail byte to mind).
bool IsFile(std::string_view folder, std::string_view name, std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  return SameNoCase(folder, path.substr(0, slash)) && SameNoCase(name, path.substr(slash + 1));
}

bool IsSaveSlot(std::string_view folder, std::string_view name) {
  for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
    std::string path;
    if (MakeSlotPath(path, slot) && IsFile(folder, name, path)) return true;
  }
  return false;
}

// A ranking is "<stage key>rkg", the key ending in its dot: "Forest.rkg".
bool IsRanking(std::string_view folder, std::string_view name) {
  if (!EndsNoCase(name, std::string(".") + g_ExtTable[EXT_RANKING])) return false;
  for (int mode = 0; mode < 3; ++mode)
    if (SameNoCase(folder, FolderPart(g_PathTable[PATH_RANKING_STORY + mode]))) return true;
  return false;
}

// A replay is "<name>.rpl4_<data version>", of whichever version saved it.
bool IsReplay(std::string_view folder, std::string_view name) {
  if (!SameNoCase(folder, FolderPart(REPLAY_FOLDER))) return false;
  const std::string ext = ReplayExtension();
  const std::string_view kind = std::string_view(ext).substr(0, ext.find('_') + 1);  // "rpl4_"
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view tail = name.substr(dot + 1);
  return tail.size() > kind.size() && SameNoCase(tail.substr(0, kind.size()), kind) &&
         std::all_of(tail.begin() + static_cast<std::ptrdiff_t>(kind.size()), tail.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

bool IsOwnSavedName(std::string_view folder, std::string_view name, bool isFolder) {
  // The one folder the player copies: "default\" as "data\", in the game folder.
  if (isFolder) return SameNoCase(folder, ".") && SameNoCase(name, FolderPart(g_PathTable[PATH_DATA]));
  // KeyConfig.dat is not among them: the player only reads it (the key setting tool
  // writes it).
  for (int path : {PATH_OPTION, PATH_BOOT, PATH_CHALLENGE})
    if (IsFile(folder, name, g_PathTable[path])) return true;
  return IsSaveSlot(folder, name) || IsRanking(folder, name) || IsReplay(folder, name);
}
