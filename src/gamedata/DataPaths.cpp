/*
 * Defines the tables of paths, extensions, colour names and folders that the header's enums index,
 * and rebuilds a missing "data\" from "default\". CreateDefaultData checks the two folders, asks
 * the user, then copies the tree, and tells a copy lost to another start of the game from a real
 * failure by looking for "data\" again.
 */
#include "gamedata/DataPaths.h"

#include <cerrno>
#include <utility>

#include "base/Log.h"
#include "platform/fs.h"
#include "platform/winnum.h"

// The order is fixed by the header's PATH_ constants; each database file sits as a "data\" entry
// followed by its "default\" one, so database n is entry 15 + 2n.
const char* const g_PathTable[PATH_TABLE_SIZE] = {
    "data\\",
    "default\\",
    "data\\stg4\\old_ver\\",
    "data\\work\\",
    "e_data\\EditConfig.dat",
    "data\\PrjOption.dat",
    "default\\PrjOption.dat",
    "data\\CommonPalette.cplt4",
    "default\\CommonPalette.cplt4",
    "data\\GValInfo.dat",
    "default\\GValInfo.dat",
    "data\\stg4\\Default.stg4_***",
    "default\\stg4\\Default.stg4_***",
    "data\\WorldMap.dat",
    "default\\WorldMap.dat",
    "data\\database\\AnimeSet.dat",
    "default\\database\\AnimeSet.dat",
    "data\\database\\Anime.dat",
    "default\\database\\Anime.dat",
    "data\\database\\Bmp_CharaExc.dat",
    "default\\database\\Bmp_CharaExc.dat",
    "data\\database\\SwordType.dat",
    "default\\database\\SwordType.dat",
    "data\\database\\Effect.dat",
    "default\\database\\Effect.dat",
    "data\\database\\CharaEffect.dat",
    "default\\database\\CharaEffect.dat",
    "data\\database\\ScrEffect.dat",
    "default\\database\\ScrEffect.dat",
    "data\\database\\Picture.dat",
    "default\\database\\Picture.dat",
    "data\\database\\Sound.dat",
    "default\\database\\Sound.dat",
    "data\\database\\Bgm.dat",
    "default\\database\\Bgm.dat",
    "data\\System.dat",
    "default\\System.dat",
    "data\\stg4\\c",
    "user_data\\story\\",
    "user_data\\challenge\\",
    "user_data\\free\\",
    "user_data\\story\\Story",
    "user_data\\challenge\\Challenge.dat",
    "user_data\\Option.dat",
    "user_data\\",
    "user_data\\KeyConfig.dat",
    "user_data\\Boot.dat",
};

const char* const g_ExtTable[EXT_TABLE_SIZE] = {"cplt4", "stg4", "plt4", "rkg"};

const char* const g_ColorNameTable[COLOR_NAME_TABLE_SIZE] = {
    "なし", "白", "黒", "赤", "緑", "青", "黄", "赤紫", "青紫", "4色", "",
};

// Each parent comes before its children (user_data before user_data\story, data\stg4 before
// data\stg4\old_ver, bmp before bmp\back), so making them in this order never meets a missing
// parent.
const char* const g_DataFolders[DATA_FOLDER_COUNT] = {
    // clang-format off
    "user_data",         "user_data\\story", "user_data\\challenge", "user_data\\free",
    "user_data\\rpl4",   "data",             "data\\database",       "data\\stg4",
    "data\\stg4\\old_ver", "data\\work",     "data\\plt4",           "bmp",
    "bmp\\back",         "bmp\\chara_sp",    "bmp\\effect",          "bmp\\picture",
    "bmp\\sword",        "bmp\\convert",     "bmp\\plt",             "bmp\\hbt",
    "wave",              "bgm",
    // clang-format on
};

int CreateDefaultData(int* pError, std::string* pBadEntry) {
  // The out-values are cleared first, so every return before the copy reports no error and no
  // entry.
  if (pError) *pError = 0;
  if (pBadEntry) pBadEntry->clear();
  if (plat::fs::isDirectory(g_PathTable[PATH_DATA])) return 1;
  if (!plat::fs::isDirectory(g_PathTable[PATH_DEFAULT])) return 0;
  int answer = ShowMessageBox("データが存在しません！デフォルトデータを作成しますか？\n", "デフォルトデータ作成の確認",
                              plat::mb::YesNo);
  // Any answer but Yes leaves "data\" missing: 0, with no error.
  if (answer != plat::answer::Yes) return 0;
  std::string badEntry;
  if (plat::fs::copyTree(g_PathTable[PATH_DEFAULT], g_PathTable[PATH_DATA], &badEntry)) return 1;
  // errno is kept before the isDirectory call below can change it.
  const int error = errno;
  // Another start of the game (one with another lock folder) copied "default\" too and
  // was first: its "data\" was made from the same folder, and our copy is gone.
  if ((error == EEXIST || error == ENOTEMPTY) && plat::fs::isDirectory(g_PathTable[PATH_DATA])) return 1;
  if (pError) *pError = error;
  if (pBadEntry) *pBadEntry = std::move(badEntry);
  return 0;
}
