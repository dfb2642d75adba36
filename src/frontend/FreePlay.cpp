#include "frontend/FreePlay.h"

#include <string>

#include "base/AppGlobals.h"
#include "base/Failure.h"
#include "base/Log.h"
#include "base/PathUtil.h"
#include "records/PlayRecord.h"
#include "gamedata/Stage.h"
#include "gamedata/StageLoad.h"
#include "gamedata/System.h"
#include "stage/StageScene.h"

bool StartStageFile(std::string_view path, int mode) {
  std::string name(path);
  ResetPlayRecord(g_PlayRecord);
  if (!LoadStage(name, mode, &g_StartStage)) return false;
  g_PlayRecord.m_nStage = 1;
  g_PlayRecord.m_nPart = 1;
  if (g_bTestPlay || g_System.m_UnlimitedLives[GAME_MODE_FREE]) {
    g_PlayRecord.m_nStartLives = g_PlayRecord.m_nLives = UNLIMITED_LIVES;
  } else {
    g_PlayRecord.m_nStartLives = g_System.m_StartLives[GAME_MODE_FREE];
    g_PlayRecord.m_nLives = g_PlayRecord.m_nStartLives - 1;
  }
  MakeRelativePath(name);
  g_PlayRecord.SetStageName(name);
  return true;
}

bool StartChosenStageFile(std::string_view path) {
  const std::string name(path);
  if (ProjectPathTooLong(name)) {
    ErrorBoxPrintf("ステージファイル %s は名前が長すぎるため読み込めません！", name.c_str());
    return false;
  }
  // A damaged file's bad list index fails the start; the loader's refusals, which would
  // end a test play, leave the user at the menu with their box.
  cHeldFailureClose held;
  bool started = false, thrown = false;
  try {
    started = StartStageFile(name, 0);
  } catch (const cEmptyListIndex&) {
    thrown = true;  // an index into an empty list
  }
  if (started && !held.Asked()) {
    // Set-up would refuse it and end the game: its box here, and the title stays.
    return !TellStageSetUpRefusal(g_Stage, name);
  }
  // A refusal of the loader has its box; a bad index that the load went on past has not.
  if (started || thrown) ErrorBoxPrintf("ステージファイル %s の読み込みに失敗しました！", name.c_str());
  return false;
}
