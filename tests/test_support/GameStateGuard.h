// The game's global state, saved when a test starts and put back when it ends, so that a
// test may change any of it and the next test, in whatever order the tests run, starts
// from the same state. A new global that tests change is added here once, not to every
// fixture.
// The two are compiled once, in GameStateGuard.cpp: inline, every test file that made a
// fixture compiled the copies of the whole game state again (half its compile time).
#pragma once

#include <array>
#include <cstdint>

#include "base/AppGlobals.h"
#include "base/Failure.h"
#include "base/SceneManager.h"
#include "frontend/MenuCursor.h"
#include "gfx/DDPalette.h"
#include "gfx/PaletteVariant.h"
#include "gamedata/Database.h"
#include "gamedata/Option.h"
#include "gamedata/Palette.h"
#include "gamedata/Record.h"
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
#include "stage/TestHooks.h"
#include "ui/KeyConfig.h"
#include "ui/Pad.h"

namespace test_support {

class GameStateGuard {
 public:
  GameStateGuard();
  GameStateGuard(const GameStateGuard&) = delete;
  GameStateGuard& operator=(const GameStateGuard&) = delete;

  ~GameStateGuard();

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
  const std::array<PALETTEENTRY, 256> colours_;
  const std::array<PALETTEENTRY, 256> shownColours_;
  const std::array<DRAWMODE, COLOR_DRAW_MODE_COUNT> colorDrawModes_;
  const KEYCONFIG keyConfig_;
  const std::uint32_t dataVersion_;
  const std::uint32_t loadVersion_;
  const std::int32_t stripCR_;
  const std::int32_t fromEditor_;
  const plat::WindowToken window_;
  const std::int32_t active_;
  const std::int32_t exitStatus_;
};

}  // namespace test_support
