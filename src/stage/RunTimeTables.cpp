/*
 * Builds run-time tables from the loaded database: a step table for each animation and each
 * effect, and state objects for character and screen effects, each in a normal and a reversed
 * form. BuildDatabaseTables runs the steps in a fixed order: it copies the reversed effect lists
 * first, then builds the step tables, then initialises the state tables. The result sits in the
 * globals defined here.
 */
#include "stage/RunTimeTables.h"

#include <algorithm>

#include "gamedata/ClampedMath.h"
#include "gamedata/Database.h"

cAnimeStepTables g_AnimeFrameTables;
cAnimeStepTables g_EffectFrameTables;
cVector<cCharaEffectState> g_CharaEffectStates;
cVector<cCharaEffectState> g_CharaEffectStatesReversed;
cVector<cScreenEffectState> g_ScrEffectStates;
cVector<cScreenEffectState> g_ScrEffectStatesReversed;

namespace {

// Entry 0 stands for none: its steps take no time, hold and loop. Other entries play
// once and end; an animation locks from its first locking frame on (effect frames have
// no lock).
template <class Frame>
void BuildTable(cVector<ANIMESTEP>& steps, const cVector<Frame>& frames, bool bNone) {
  // One step per frame plus a closing step.
  steps.resize(frames.size() + 1);
  std::int32_t bLocked = 0;
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const Frame& frame = frames[static_cast<int>(k)];
    if constexpr (requires { frame.m_bLock; }) {
      // The lock is sticky: flags 0, 1, 0 on three frames give steps locked 0, 1, 1.
      if (frame.m_bLock) bLocked = 1;
    }
    // The none entry takes no time and is locked, whatever its frames say.
    steps[static_cast<int>(k)] =
        bNone ? ANIMESTEP{frame.m_nPattern, 0, 1} : ANIMESTEP{frame.m_nPattern, TenthsToFrames(frame.m_nTime), bLocked};
  }
  // The none entry closes with a loop code, every other entry with an end code.
  steps[static_cast<int>(frames.size())] = bNone ? ANIMESTEP{ANIME_CODE_LOOP, 0, 1} : ANIMESTEP{ANIME_CODE_END, 0, 0};
}

}  // namespace

void MakeReversedEffectLists() {
  g_Database.m_CharaEffectsReversed = g_Database.m_CharaEffects;
  g_Database.m_ScrEffectsReversed = g_Database.m_ScrEffects;
}

void BuildAnimeTables(cAnimeStepTables& tables) {
  const cVector<cEdAnime>& animes = g_Database.m_Animes;
  // One table per animation, so a table's index is the animation's index.
  tables.assign(animes.size(), cVector<ANIMESTEP>());
  for (int i = 0; i < animes.Size(); ++i) BuildTable(tables[i], animes[i].m_Frames, i == 0);
}

void BuildEffectTables(cAnimeStepTables& tables) {
  const cVector<cEdEffect>& effects = g_Database.m_Effects;
  tables.assign(effects.size(), cVector<ANIMESTEP>());
  for (int i = 0; i < effects.Size(); ++i) BuildTable(tables[i], effects[i].m_Frames, i == 0);
}

void BuildCharaEffectTables(cVector<cCharaEffectState>& normal, cVector<cCharaEffectState>& reversed) {
  const int nCount = g_Database.m_CharaEffects.Size();
  normal.assign(static_cast<std::size_t>(nCount), cCharaEffectState());
  reversed.assign(static_cast<std::size_t>(nCount), cCharaEffectState());
  for (int i = 0; i < nCount; ++i) {
    // The second argument chooses between the normal state (0) and the reversed state (1) of the
    // same effect.
    normal[i].Init(i, 0);
    reversed[i].Init(i, 1);
  }
}

void BuildScrEffectTables(cVector<cScreenEffectState>& normal, cVector<cScreenEffectState>& reversed) {
  const int nCount = g_Database.m_ScrEffects.Size();
  normal.assign(static_cast<std::size_t>(nCount), cScreenEffectState());
  reversed.assign(static_cast<std::size_t>(nCount), cScreenEffectState());
  for (int i = 0; i < nCount; ++i) {
    normal[i].Init(i, 0);
    reversed[i].Init(i, 1);
  }
}

void BuildDatabaseTables() {
  MakeReversedEffectLists();
  BuildAnimeTables(g_AnimeFrameTables);
  BuildEffectTables(g_EffectFrameTables);
  BuildCharaEffectTables(g_CharaEffectStates, g_CharaEffectStatesReversed);
  BuildScrEffectTables(g_ScrEffectStates, g_ScrEffectStatesReversed);
}
