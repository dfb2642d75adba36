#include "test_support/GameStateGuard.h"

#include <algorithm>
#include <iterator>

namespace test_support {

namespace {

std::array<PALETTEENTRY, 256> CopyOfPalette(const PALETTEENTRY (&palette)[256]) {
  std::array<PALETTEENTRY, 256> copy;
  std::copy(std::begin(palette), std::end(palette), copy.begin());
  return copy;
}

std::array<DRAWMODE, COLOR_DRAW_MODE_COUNT> CopyOfColorDrawModes() {
  std::array<DRAWMODE, COLOR_DRAW_MODE_COUNT> copy;
  std::copy(std::begin(g_ColorDrawModes), std::end(g_ColorDrawModes), copy.begin());
  return copy;
}

}  // namespace

GameStateGuard::GameStateGuard()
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
      testPlay_(g_bTestPlay),
      colours_(CopyOfPalette(g_Palette)),
      shownColours_(CopyOfPalette(g_WorkPalette)),
      colorDrawModes_(CopyOfColorDrawModes()),
      keyConfig_(g_KeyConfig),
      dataVersion_(g_nDataVersion),
      loadVersion_(g_nLoadVersion),
      stripCR_(g_bStripCR),
      fromEditor_(g_bFromEditor.load()),
      window_(g_hWnd.load()),
      active_(g_bActive.load()),
      exitStatus_(g_nExitStatus.load()) {}

GameStateGuard::~GameStateGuard() {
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
  std::copy(colours_.begin(), colours_.end(), std::begin(g_Palette));
  std::copy(shownColours_.begin(), shownColours_.end(), std::begin(g_WorkPalette));
  std::copy(colorDrawModes_.begin(), colorDrawModes_.end(), std::begin(g_ColorDrawModes));
  g_KeyConfig = keyConfig_;
  g_nDataVersion = dataVersion_;
  g_nLoadVersion = loadVersion_;
  g_bStripCR = stripCR_;
  g_bFromEditor.store(fromEditor_);
  g_hWnd.store(window_);
  g_bActive.store(active_);
  // A failure close of the test, and a program error it left untold, do not end the next
  // one as a failure (nor a player process forked from this process).
  g_nExitStatus.store(exitStatus_);
  TakeUntoldProgramError();
  g_MenuCursor.Reset();  // not copyable; every run starts with it reset
}

}  // namespace test_support
