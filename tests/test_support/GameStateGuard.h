// The game's global state, saved when a test starts and put back when it ends, so that a
// test may change any of it and the next test, in whatever order the tests run, starts
// from the same state. A new global that tests change is added here once, not to every
// fixture.
#pragma once

#include "base/AppGlobals.h"
#include "base/SceneManager.h"
#include "frontend/MenuCursor.h"
#include "gamedata/Database.h"
#include "gamedata/Option.h"
#include "gamedata/Palette.h"
#include "gamedata/Stage.h"
#include "gamedata/System.h"
#include "gamedata/WorldMap.h"
#include "records/FrontendLinks.h"
#include "records/KeyLog.h"
#include "records/PlayRecord.h"
#include "records/Ranking.h"
#include "stage/BlockMap.h"
#include "stage/Chara.h"
#include "stage/FlowHooks.h"
#include "stage/Item.h"
#include "stage/Player.h"
#include "stage/RunTimeTables.h"
#include "stage/StageLinks.h"
#include "stage/StageScene.h"
#include "ui/Pad.h"
#include "stage/TestHooks.h"

namespace test_support {

class GameStateGuard {
 public:
  GameStateGuard()
      : system_(g_System),
        stage_(g_Stage),
        startStage_(g_StartStage),
        database_(g_Database),
        option_(g_Option),
        commonPalette_(g_CommonPalette),
        animeFrameTables_(g_AnimeFrameTables),
        effectFrameTables_(g_EffectFrameTables),
        worldMap_(g_WorldMap),
        playRecord_(g_PlayRecord),
        startPlayRecord_(g_StartPlayRecord),
        prevStartPlayRecord_(g_PrevStartPlayRecord),
        saveSlots_(g_SaveSlots),
        rankingSet_(g_RankingSet),
        keyLog_(g_KeyLog),
        prevKeyLog_(g_PrevKeyLog),
        frontendLinks_(g_FrontendLinks),
        stageLinks_(g_StageLinks),
        sceneManager_(g_SceneManager),
        pads_(g_Pads),
        testPlay_(g_bTestPlay) {}
  GameStateGuard(const GameStateGuard&) = delete;
  GameStateGuard& operator=(const GameStateGuard&) = delete;

  ~GameStateGuard() {
    // What a running stage made is dropped first: its objects may point into the stage.
    g_StageScene = nullptr;
    g_Players.clear();
    g_Charas.clear();
    g_Items.clear();
    g_BlockMap.clear();
    flowhook::g_pfnTriggerProbeForTests = nullptr;
    flowhook::g_pfnConditionProbeForTests = nullptr;
    g_pCommandExecutorsForTests = nullptr;

    g_System = system_;
    g_Stage = stage_;  // the frame constants are the stage's own fields
    g_StartStage = startStage_;
    g_Database = database_;
    g_Option = option_;
    g_CommonPalette = commonPalette_;
    g_AnimeFrameTables = animeFrameTables_;
    g_EffectFrameTables = effectFrameTables_;
    g_WorldMap = worldMap_;
    g_PlayRecord = playRecord_;
    g_StartPlayRecord = startPlayRecord_;
    g_PrevStartPlayRecord = prevStartPlayRecord_;
    g_SaveSlots = saveSlots_;
    g_RankingSet = rankingSet_;
    g_KeyLog = keyLog_;
    g_PrevKeyLog = prevKeyLog_;
    g_FrontendLinks = frontendLinks_;
    g_StageLinks = stageLinks_;
    g_SceneManager = sceneManager_;
    g_Pads = pads_;
    g_bTestPlay = testPlay_;
    g_MenuCursor.Reset();  // not copyable; every run starts with it reset
  }

 private:
  const cEdSystem system_;
  const cEdStage stage_;
  const cEdStage startStage_;
  const cEdDatabase database_;
  const cOption option_;
  const cEdPalette commonPalette_;
  const cAnimeStepTables animeFrameTables_;
  const cAnimeStepTables effectFrameTables_;
  const cEdWorldMap worldMap_;
  const cPlayRecord playRecord_;
  const cPlayRecord startPlayRecord_;
  const cPlayRecord prevStartPlayRecord_;
  const cVector<cSaveSlotInfo> saveSlots_;
  const cRankingSet rankingSet_;
  const cKeyLog keyLog_;
  const cKeyLog prevKeyLog_;
  const cFrontendLinks frontendLinks_;
  const cStageLinks stageLinks_;
  const cSceneManager sceneManager_;
  const cVector<cPad> pads_;
  const std::int32_t testPlay_;
};

}  // namespace test_support
