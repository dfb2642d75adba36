// The set-up of a running stage from the loaded stage file: object lists, the start
// snapshot on a restart, the random seed, music, scroll axes, block map, the player, the
// placed characters and items, the side lists, the hit schedule, the counters and the
// stage-start triggers.
#include <algorithm>
#include <cstring>

#include "base/AppGlobals.h"
#include "base/Failure.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/SceneManager.h"
#include "base/Screen.h"
#include "base/Timer.h"
#include "records/KeyLog.h"
#include "records/PlayRecord.h"
#include "gamedata/Stage.h"
#include "gamedata/System.h"
#include "gamedata/Vocabulary.h"
#include "gfx/DDInit.h"
#include "gfx/DDPalette.h"
#include "gfx/DDPresent.h"
#include "platform/clock.h"
#include "platform/messaging.h"
#include "platform/trace.h"
#include "stage/ActorPhysics.h"
#include "stage/BlockMap.h"
#include "stage/Chara.h"
#include "stage/FlowRuntime.h"
#include "stage/Item.h"
#include "stage/Player.h"
#include "stage/StageLinks.h"
#include "stage/StageScene.h"
#include "ui/Pad.h"

namespace {

// Refusal text that StageSetUpRefusal returns when the stage has no hero placement.
constexpr const char* NO_HERO = "主人公が配置されていないのでプレイできません！";

// Replay playback is recognised by the menu choice alone, and it is read afresh at each point of
// set-up.
bool IsReplayPlayback() { return g_SceneManager.m_nMenuChoice == MENU_CHOICE_REPLAY; }

// Sub-steps of a hit-test level: levels 11 to 19 are 1 to 9 with the fast speed limit.
int SubStepsOfLevel(int n) { return n >= 11 && n <= 19 ? n - 10 : n; }

// A parameter set counts as limited when any one of its four edge flags is set.
bool AnyLimit(const cEdStageParam& p) { return p.m_bLimitLeft || p.m_bLimitRight || p.m_bLimitTop || p.m_bLimitBottom; }

}  // namespace

// Builds one flag per sub-step, where 1 means the hit test runs at that sub-step and the nChecks
// marks are spread evenly. For example, 5 sub-steps and 2 checks give a step of 2.5, which marks t
// = 0 and 2.5 and yields 1,0,1,0,0. With 4 sub-steps and 3 checks the marks fall at 0, 1 and 2,
// giving 1,1,1,0.
cVector<std::int32_t> MakeHitSchedule(int nSubSteps, int nChecks) {
  cVector<std::int32_t> out;
  // No sub-steps gives an empty schedule.
  if (nSubSteps <= 0) return out;
  // A check count of zero or less tests at every sub-step.
  if (nChecks <= 0) {
    out.assign(nSubSteps, 1);
    return out;
  }
  out.assign(nSubSteps, 0);
  // When there are more checks than sub-steps, several values of t fall into the same slot. For
  // example, 2 sub-steps and 5 checks mark slot 0 three times and slot 1 twice.
  const double step = static_cast<double>(nSubSteps) / nChecks;
  int nSet = 0;
  double t = 0.0;
  do {
    out[static_cast<int>(t)] = 1;
    ++nSet;
    t += step;
  } while (static_cast<int>(t) < nSubSteps);
  // If rounding in the summed step ends the loop before nChecks marks are made, the last sub-step
  // is marked as well.
  if (nSet < nChecks) out[nSubSteps - 1] = 1;
  return out;
}

// Reports the refusal, asks for the closing that follows a failure, and flags the scene as
// closing. The caller must still return from SetStage itself.
void cStageScene::FailSetUp(const char* text) {
  ErrorBox(text);
  PostFailureClose();
  m_bClosing = 1;
  DebugLog("Out SetStage");
}

// Returns an empty string when the stage can be played. Otherwise it returns the first refusal
// found, checking in this order: size out of 1..MAX_STAGE_CELLS, sub-step count outside
// 0..MAX_SUB_STEPS, and then a missing hero.
std::string StageSetUpRefusal(const cEdStage& st, const std::string& path) {
  std::string text;
  if (st.m_nWidth < 1 || st.m_nWidth > MAX_STAGE_CELLS || st.m_nHeight < 1 || st.m_nHeight > MAX_STAGE_CELLS) {
    FormatString(
        text,
        "ステージファイル %s のステージの大きさ (%d x %d マス) が、プレイできる範囲 (1 ～ %d マス) を超えています！",
        path.c_str(), st.m_nWidth, st.m_nHeight, MAX_STAGE_CELLS);
    return text;
  }
  // The level is mapped first, so a level of 15 is checked as 5 sub-steps.
  const int m = SubStepsOfLevel(st.m_nHitLevel);
  if (m < 0 || m > MAX_SUB_STEPS) {
    FormatString(text, "ステージファイル %s の当たり判定の設定 (%d) が不正です！", path.c_str(), st.m_nHitLevel);
    return text;
  }
  if (st.FindHero() < 0) text = NO_HERO;
  return text;
}

// Returns true, after showing the box, only when the stage is refused.
bool TellStageSetUpRefusal(const cEdStage& st, const std::string& path) {
  const std::string refusal = StageSetUpRefusal(st, path);
  if (refusal.empty()) return false;
  ErrorBox(refusal);
  return true;
}

// Despite its name, this runs all three refusal checks, including the hero check. That is what
// lets later code index m_Charas with FindHero() without testing for -1.
bool cStageScene::CheckStageGeometry() {
  const std::string refusal = StageSetUpRefusal(g_Stage, g_Stage.m_strPath);
  if (!refusal.empty()) {
    FailSetUp(refusal.c_str());
    return false;
  }
  return true;
}

// Playback takes the seed stored in the key log and rewinds the log so its keys play back from the
// start.
void cStageScene::SeedRandom() {
  if (IsReplayPlayback()) {
    m_nSeed = static_cast<std::uint32_t>(g_KeyLog.m_nRandomSeed);
    g_KeyLog.Rewind();
  } else if (g_System.m_bRecordReplay) {
    // Recording keeps the previous attempt's start record and key log before starting a fresh log.
    // Its seed comes from the clock and is written into the log so that playback can repeat it.
    g_PrevStartPlayRecord = g_StartPlayRecord;
    g_StartPlayRecord = g_PlayRecord;
    g_PrevKeyLog = g_KeyLog;
    g_KeyLog.Clear();
    m_nSeed = plat::clock().nowMs();
    g_KeyLog.m_nRandomSeed = static_cast<std::int32_t>(m_nSeed);
  }
  // Without recording or playback the seed stays: a retry repeats the same sequence.
  Srand(m_nSeed);
}

// On a music restart, the track is requested unless the stage keeps its music and that track is
// already playing. Track 0 is requested even then. Without a restart, the track is requested only
// when it differs from the one playing. For example, a restart with keep set and track 3 already
// playing sends no request.
void cStageScene::RequestStageMusic(int bMusicRestart) {
  const int n = g_Stage.m_nBgm;
  const int nPlaying = g_PlayRecord.m_nStageBgm;
  bool bRequest = true;
  if (bMusicRestart) {
    if (g_Stage.m_bKeepBgm && n == nPlaying) bRequest = n == 0;
  } else {
    bRequest = n != nPlaying;
  }
  if (bRequest) RequestBgm(n, g_Stage.m_nBgmOption);
}

void cStageScene::SetUpScrollAxes() {
  const cEdStage& st = g_Stage;
  // The first argument tells the axis apart: 0 for horizontal and 1 for vertical.
  m_ScrollX.SetMapGeometry(0, st.m_nWidth, st.m_nExtentX);
  m_ScrollX.SetAutoScroll(st.m_nScrollModeX, st.m_nAutoScrollX);
  m_ScrollX.SetLimits(st.m_nScrollLeft, st.m_nScrollRight, st.m_bLimitLeft, st.m_bLimitRight);
  m_ScrollY.SetMapGeometry(1, st.m_nHeight, st.m_nExtentY);
  m_ScrollY.SetAutoScroll(st.m_nScrollModeY, st.m_nAutoScrollY);
  m_ScrollY.SetLimits(st.m_nScrollTop, st.m_nScrollBottom, st.m_bLimitTop, st.m_bLimitBottom);
}

void cStageScene::SetUpPlayer() {
  // Only one player is set up, and the hero placement is looked up again for each one.
  m_nPlayers = 1;
  g_Players.clear();
  g_Players.resize(m_nPlayers);
  DebugLog("A");
  for (int j = 0; j < m_nPlayers; ++j) {
    cEdChara& h = g_Stage.m_Charas[g_Stage.FindHero()];
    cPlayer& p = g_Players[j];
    const int nId = m_nNextActorId++;
    // Init receives the placement cell shifted by BLOCK_SHIFT with half a block set in its low
    // bits, and PlaceAtCell then puts the body at the cell itself.
    p.Init(nId, h, ((h.m_nX + 10) << BLOCK_SHIFT) | BLOCK_SIZE / 2, ((h.m_nY + 10) << BLOCK_SHIFT) | BLOCK_SIZE / 2);
    p.PlaceAtCell(h.m_nX, h.m_nY);
    // The facing offset moves both edges of each axis, so the body box keeps its size.
    const double dx = h.OffsetX(0, h.m_nFacing);
    const double dy = h.OffsetY(0, h.m_nFacing);
    p.m_dX += dx;
    p.m_dRight += dx;
    p.m_dY += dy;
    p.m_dBottom += dy;
    // Carried-over HP and SP overwrite the values Init gave.
    if (g_Stage.m_bCarryStatus) g_PlayRecord.ApplyCarryOverValues(j, &p.m_nHp, &p.m_nSp);
    p.m_Anime.Start(p.m_bFlying ? 2 : 0, 1);
  }
  DebugLog("B");
  cPlayer& p = g_Players[0];
  // Centred on the body box as the hero's follow centres it, so that the view of a hero
  // standing still does not move at the first play frame.
  m_ScrollX.m_dPos = p.m_dX - ((m_ScrollX.m_nView >> 1) - (p.m_nHitW >> 1));
  m_ScrollY.m_dPos = p.m_dY - ((m_ScrollY.m_nView >> 1) - (p.m_nHitH >> 1));
  m_ScrollX.Clamp();
  m_ScrollY.Clamp();
  p.CalcScreenRect();
}

void cStageScene::SpawnPlacedObjects() {
  cVector<cEdItem>& items = g_Stage.m_Items;
  // Items carried by a character are marked here so they are not placed a second time on their
  // own.
  std::vector<bool> taken(static_cast<std::size_t>(items.Size()), false);
  for (const cEdChara& placement : g_Stage.m_Charas) {
    // Only placements whose operator is 1 are spawned here.
    if (placement.m_nOperator != 1) continue;
    if (placement.m_nCarriedItem != -1) {
      cItem held;
      // The item definition is copied and spawned as the character's held item. Two characters
      // naming the same item each get their own copy.
      cEdItem def = items[placement.m_nCarriedItem];
      held.Init(m_nNextItemId++, def, 1);
      taken[static_cast<std::size_t>(placement.m_nCarriedItem)] = true;
      SpawnCharaAt(g_Charas, placement.m_nX, placement.m_nY, m_nNextActorId, placement, &held);
    } else {
      SpawnCharaAt(g_Charas, placement.m_nX, placement.m_nY, m_nNextActorId, placement, nullptr);
    }
  }
  // Every item not carried by a character is spawned at its own placement cell.
  for (int i = 0; i < items.Size(); ++i) {
    if (taken[static_cast<std::size_t>(i)]) continue;
    SpawnItemAt(g_Items, items[i].m_nX, items[i].m_nY, m_nNextItemId, items[i]);
  }
  DebugLog("11");
  DebugLog("12");
  DebugLog("C");
  DebugLog("D");
}

// Uses g_SubSteps as it stands when this runs. In SetStage that is after the SetHitLevel call.
void cStageScene::BuildHitSchedule() { m_HitSchedule = MakeHitSchedule(g_SubSteps, g_Stage.m_nHitPasses); }

void cStageScene::FireStartTriggers() {
  // The hero's trigger fires first, and then each character's in list order.
  g_Players[0].FireFlowTrigger(TRIGGER_STAGE_START);
  for (auto it = g_Charas.begin(); it != g_Charas.end();) {
    cChara& c = *it;
    c.FireFlowTrigger(TRIGGER_STAGE_START);
    // A character that vanished during its trigger is removed. One whose HP fell to zero or below
    // goes through KillAndCheckEnd first and is then removed. EraseChara returns the next
    // iterator, so the walk goes on.
    if (c.m_bVanished) {
      it = EraseChara(g_Charas, it);
    } else if (c.m_nHp <= 0) {
      KillAndCheckEnd(c);
      it = EraseChara(g_Charas, it);
    } else {
      ++it;
    }
  }
}

// Object lists are emptied before anything else, so no pointer from the previous run survives into
// the new side lists.
void cStageScene::SetStage(unsigned nFlags) {
  DebugLog("In SetStage");
  m_SideShots.assign(SIDE_COUNT, cVectorList<cShot*>());
  m_Shots.clear();
  m_SideActors.assign(SIDE_COUNT, cVectorList<cActor*>());
  g_Charas.clear();
  g_Items.clear();

  if (nFlags & SET_STAGE_RESTART) {
    // During playback, a restart reloads the replay file into the stage and the play record. A
    // failed load only posts a close request, and set-up carries on.
    if (IsReplayPlayback()) {
      cEdStage scratch;
      const std::string path = g_Stage.m_strPath;
      if (!g_KeyLog.LoadReplay(path, g_Stage, scratch, g_PlayRecord)) PostCloseRequest();
    }
    // The stage is rebuilt from the snapshot taken at the start. Backgrounds, entries, parameter
    // sets and rank flags are copied on their own as well.
    g_Stage.CopyFrom(g_StartStage);
    g_Stage.m_Backgrounds = g_StartStage.m_Backgrounds;
    g_Stage.m_Entries = g_StartStage.m_Entries;
    std::copy(std::begin(g_StartStage.m_Params), std::end(g_StartStage.m_Params), std::begin(g_Stage.m_Params));
    g_Stage.m_RankFlags = g_StartStage.m_RankFlags;
  }
  if (!CheckStageGeometry()) return;

  SeedRandom();
  // The carry-over is applied to the hero placement before SetUpPlayer reads that placement.
  cEdChara& hero = g_Stage.m_Charas[g_Stage.FindHero()];
  if (g_Stage.m_bCarryStatus) g_PlayRecord.ApplyCarryOver(0, hero, g_Stage);
  RequestStageMusic((nFlags & SET_STAGE_MUSIC_RESTART) ? 1 : 0);
  // Actor, item and shot ids restart at 0 for each set-up.
  m_nNextActorId = m_nNextItemId = m_nNextShotId = 0;
  g_Stage.SetHitLevel(g_Stage.m_nHitLevel);
  // The scroll axes are set before the player, because SetUpPlayer centres the view using their
  // view sizes.
  SetUpScrollAxes();
  // A failed block map closes the scene without FailSetUp and so without a refusal box from here.
  if (!BuildBlockMap(g_Stage)) {
    m_bClosing = 1;
    DebugLog("Out SetStage");
    return;
  }
  SetUpPlayer();
  m_StageVariables.assign(STAGE_VARIABLE_COUNT, 0);
  DebugLog("10");
  SpawnPlacedObjects();

  // The player is listed first on its side, ahead of that side's characters.
  m_SideActors[g_Players[0].m_nSide].push_back(&g_Players[0]);
  for (cChara& c : g_Charas) m_SideActors[c.m_nSide].push_back(&c);

  // Parameter sets 0, 1 and 2 turn on erasing for characters, block characters and items
  // respectively.
  m_bEraseCharas = AnyLimit(g_Stage.m_Params[0]) ? 1 : 0;
  m_bEraseBlockCharas = AnyLimit(g_Stage.m_Params[1]) ? 1 : 0;
  m_bEraseItems = AnyLimit(g_Stage.m_Params[2]) ? 1 : 0;

  m_Popups.clear();
  m_Effects.clear();
  m_ScreenEffect = cScreenEffectState();
  m_ScreenColor.Clear();
  m_Wait.m_nCounter = 0;
  ReleasePictures();
  ReleaseMessageSurfaces();

  BuildHitSchedule();

  m_nEndRequest = 0;
  m_nPhaseFrames = m_nPhaseFrames2 = 0;
  if (g_Stage.m_bTimeLimit) {
    m_bNoTimeLimit = 0;
    m_nTimeLeft = g_Stage.m_nTimeLimit;
  } else {
    // Without a time limit, the counter shows 999 and the no-limit flag is set.
    m_nTimeLeft = 999;
    m_bNoTimeLimit = 1;
  }
  m_nPlayFrames = m_nPlayTime = 0;
  m_GroupAwake.assign(ACTIVATION_GROUP_COUNT, 0);
  m_nNextPart = 0;
  m_nSubStep = m_nStepCount = 0;

  g_PlayRecord.m_nStageScore = 0;
  // Totals are cleared only for replay playback and for a test play started from the editor.
  if (IsReplayPlayback() || (g_bFromEditor.load() && g_bTestPlay)) g_PlayRecord.ClearTotals();
  // The stage-start record is saved after the stage score is zeroed.
  g_PlayRecord.SaveStageStart();

  for (cPad& pad : g_Pads) {
    pad.ClearHistory();
    pad.ResetCommandHistory();
  }
  if (g_StageLinks.resetMenuCursor) g_StageLinks.resetMenuCursor();
  CountFrames(0, static_cast<std::uint32_t>(g_Stage.m_nFrameRate));

  for (cEdBackground& bg : g_Stage.m_Backgrounds) bg.m_dOffsetX = bg.m_dOffsetY = 0.0;
  // In 8-bit modes, the working palette is reset from the base palette and applied to all 256
  // entries.
  if (g_lpDDData && g_DDState.nBpp == 8) {
    std::memcpy(g_WorkPalette, g_Palette, sizeof(g_WorkPalette));
    DDSetPaletteEntries(0, 256, g_WorkPalette);
  }
  // Rate 0 runs the frames unpaced; a negative rate from a damaged file does the same.
  g_SceneManager.m_nFrameRate = std::max(g_Stage.m_nFrameRate, 0);

  FireStartTriggers();
  // Which objects exist and show is known before the first frame: the fade-in and the
  // captions draw the characters and items, not the hero alone.
  ActivateObjects();
  DDSetVirBackBuffer(false);
  if (plat::trace::Enabled())
    plat::trace::Line("stage start %s mode %d part %d", plat::trace::Path(g_Stage.m_strPath).c_str(),
                      static_cast<int>(g_SceneManager.m_nGameMode), static_cast<int>(g_PlayRecord.m_nPart));
  DebugLog("Out SetStage");
}
