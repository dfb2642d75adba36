/*
 * Starts and advances the running state of character and screen effects. Init builds a state from
 * a database record in its normal or reversed list, and Start copies such a prepared state from
 * the g_...States tables by mode. Each frame, Tick moves the value by its step toward the end.
 * Once past the end it restarts, for a loop or the outbound leg of a round trip, and returns 0;
 * otherwise it returns 1 to say the run is over. Kind reports 0 when no effect runs, and callers
 * use that to fall back to a plain drawing.
 */
#include "stage/EffectState.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gamedata/Database.h"
#include "stage/RunTimeTables.h"

namespace {

// Record times are counted in tenths of a second, so a value meant to rise by 1 per tenth rises by
// 1/6 per frame.
constexpr double ONE_FRAME = 1.0 / 6.0;  // a tenth of a second is six frames

// Change per frame that takes the value from its start to its end in its time (tenths of a second). A time
// below one tenth counts as one, so a damaged record cannot make an endless change.
double StepOver(const std::int32_t* p) {
  const double dDistance = std::fabs(static_cast<double>(p[EFFECT_P_END]) - static_cast<double>(p[EFFECT_P_START]));
  // A start of 0, an end of 90 and a time of 5 give 90 / 30 = 3 per frame; a time of 0 gives 90 /
  // 6 = 15.
  return dDistance / (static_cast<double>(std::max(p[EFFECT_P_TIME], 1)) * 6.0);
}

// Entry nIndex of a list through the checked subscript; null (after the bad-index
// report) when the list is empty.
template <class T>
T* EntryAt(cVector<T>& list, int nIndex) {
  if (list.empty()) {
    ReportBadVectorIndex("err V[%d] ( %d , %d )", nIndex, 0, static_cast<int>(sizeof(T)));
    return nullptr;
  }
  return &list[nIndex];
}

}  // namespace

// Starting and restarting a run, the same for both kinds of state: the precomputed state
// of the form that runs (normal or reversed) is copied over the values.
struct cEffectRun {
  template <class State>
  static void Start(State& s, cVector<State>& normal, cVector<State>& reversed, int nIndex, int nMode, int bLoop) {
    cVector<State>& table = nMode == EFFECT_RUN_REVERSED ? reversed : normal;
    // Number 0 ends the running effect, also before any table exists.
    if (nIndex == 0 && table.empty()) {
      s = State();
      return;
    }
    const State* p = EntryAt(table, nIndex);
    if (!p) {
      s = State();
      return;
    }
    s.CopyValues(*p);
    // Reversed mode runs from the reversed table, with direction 1. Every failure, including an
    // index 0 that finds an empty table, leaves the state default-built.
    s.m_nDirection = nMode == EFFECT_RUN_REVERSED ? 1 : 0;
    s.m_nIndex = nIndex;
    s.m_nMode = nMode;
    s.m_bLoop = bLoop;
  }

  template <class State>
  static void Restart(State& s, cVector<State>& normal, cVector<State>& reversed) {
    // A round trip flips direction on each restart and reloads from the other table, while a loop
    // keeps its direction. CopyValues leaves the index, mode, loop and direction in place, so they
    // carry over.
    if (s.m_nMode == EFFECT_RUN_ROUND_TRIP) s.m_nDirection = s.m_nDirection ? 0 : 1;
    if (const State* p = EntryAt(s.m_nDirection ? reversed : normal, s.m_nIndex)) s.CopyValues(*p);
  }
};

void cCharaEffectState::Init(int nIndex, int bReversed) {
  m_nIndex = nIndex;
  m_pEffect = EntryAt(bReversed ? g_Database.m_CharaEffectsReversed : g_Database.m_CharaEffects, nIndex);
  if (!m_pEffect) return;
  std::int32_t* p = m_pEffect->m_nParams;
  const int nKind = m_pEffect->m_nKind;
  // Kinds outside burst to blur keep the record pointer and index but leave the values unset.
  if (nKind < CHARA_EFFECT_BURST || nKind > CHARA_EFFECT_BLUR) return;
  // Blink and translucent kinds count time rather than a range: the value rises by a sixth per
  // frame toward the record's time, and the toggle starts at 0.
  if (nKind == CHARA_EFFECT_BLINK || nKind == CHARA_EFFECT_TRANSLUCENT) {
    m_nStart = 0;
    m_nEnd = p[EFFECT_P_TIME];
    m_dValue = 0.0;
    m_dStep = ONE_FRAME;
    m_nCounter = 0;
    m_bToggle = 0;
    return;
  }
  // When reversed, start and end are swapped in the record itself.
  if (bReversed) std::swap(p[EFFECT_P_START], p[EFFECT_P_END]);
  m_nStart = p[EFFECT_P_START];
  m_nEnd = p[EFFECT_P_END];
  m_dValue = p[EFFECT_P_START];
  m_dStep = StepOver(p);
  if (nKind == CHARA_EFFECT_WAVE_X || nKind == CHARA_EFFECT_WAVE_Y) m_nCounter = 0;
}

void cCharaEffectState::CopyValues(const cCharaEffectState& from) {
  m_pEffect = from.m_pEffect;
  m_nStart = from.m_nStart;
  m_nEnd = from.m_nEnd;
  m_dValue = from.m_dValue;
  m_dStep = from.m_dStep;
  m_nCounter = from.m_nCounter;
  m_bToggle = from.m_bToggle;
}

void cCharaEffectState::Start(int nIndex, int nMode, int bLoop) {
  cEffectRun::Start(*this, g_CharaEffectStates, g_CharaEffectStatesReversed, nIndex, nMode, bLoop);
}

void cCharaEffectState::Restart() { cEffectRun::Restart(*this, g_CharaEffectStates, g_CharaEffectStatesReversed); }

int cCharaEffectState::Tick() {
  // The value falls when the end is below the start. It still runs while it has not passed the
  // end: start 0, end 10 and step 3 give 3, 6 and 9, and the fourth call reaches 12. A round trip
  // restarts only on its outbound leg, with direction 0, so its return leg ends it unless it
  // loops.
  if (m_nEnd < m_nStart) {
    m_dValue -= m_dStep;
    if (m_dValue >= m_nEnd) return 0;
  } else {
    m_dValue += m_dStep;
    if (m_dValue <= m_nEnd) return 0;
  }
  if (m_bLoop || (m_nMode == EFFECT_RUN_ROUND_TRIP && m_nDirection == 0)) {
    Restart();
    return 0;
  }
  return 1;
}

int cCharaEffectState::Kind() const { return m_nIndex != 0 && m_pEffect ? m_pEffect->m_nKind : 0; }

void cScreenEffectState::Init(int nIndex, int bReversed) {
  m_nIndex = nIndex;
  m_pEffect = EntryAt(bReversed ? g_Database.m_ScrEffectsReversed : g_Database.m_ScrEffects, nIndex);
  if (!m_pEffect) return;
  std::int32_t* p = m_pEffect->m_nParams;
  const int nKind = m_pEffect->m_nKind;
  switch (nKind) {
    // A move swaps both axes' start and end when reversed. Its value counts time from 0, and m_nA
    // and m_nB start at the starting point.
    case SCR_EFFECT_MOVE:
      if (bReversed) {
        std::swap(p[EFFECT_P_MOVE_START_X], p[EFFECT_P_MOVE_END_X]);
        std::swap(p[EFFECT_P_MOVE_START_Y], p[EFFECT_P_MOVE_END_Y]);
      }
      m_dValue = 0.0;
      m_dStep = ONE_FRAME;
      m_nA = p[EFFECT_P_MOVE_START_X];
      m_nB = p[EFFECT_P_MOVE_START_Y];
      break;
    case SCR_EFFECT_SHAKE_X:
    case SCR_EFFECT_SHAKE_Y:
      m_dValue = m_dSecond = 0.0;
      m_dStep = ONE_FRAME;
      m_nA = 0;
      break;
    case SCR_EFFECT_BLINK:
      m_dValue = 0.0;
      m_dStep = ONE_FRAME;
      m_nA = m_nB = 0;
      break;
    case SCR_EFFECT_SPLIT_X:
    case SCR_EFFECT_SPLIT_Y:
    case SCR_EFFECT_WAVE_X:
    case SCR_EFFECT_WAVE_Y:
    case SCR_EFFECT_TURN:
    case SCR_EFFECT_CIRCLE:
    case SCR_EFFECT_ZOOM:
    case SCR_EFFECT_LENS:
    case SCR_EFFECT_MOSAIC:
      if (bReversed) std::swap(p[EFFECT_P_START], p[EFFECT_P_END]);
      m_nStart = p[EFFECT_P_START];
      m_nEnd = p[EFFECT_P_END];
      m_dValue = p[EFFECT_P_START];
      m_dStep = StepOver(p);
      if (nKind == SCR_EFFECT_WAVE_X || nKind == SCR_EFFECT_WAVE_Y) m_nA = 0;
      break;
    default: break;
  }
}

void cScreenEffectState::CopyValues(const cScreenEffectState& from) {
  m_pEffect = from.m_pEffect;
  m_nStart = from.m_nStart;
  m_nEnd = from.m_nEnd;
  m_dValue = from.m_dValue;
  m_dSecond = from.m_dSecond;
  m_dStep = from.m_dStep;
  m_nA = from.m_nA;
  m_nB = from.m_nB;
}

void cScreenEffectState::Start(int nIndex, int nMode, int bLoop) {
  cEffectRun::Start(*this, g_ScrEffectStates, g_ScrEffectStatesReversed, nIndex, nMode, bLoop);
}

void cScreenEffectState::Restart() { cEffectRun::Restart(*this, g_ScrEffectStates, g_ScrEffectStatesReversed); }

// The caller passes the range and step. The end test uses the value truncated to an int: with an
// end of 10, a value of 10.5 still runs, and 11.0 ends the run.
int cScreenEffectState::Tick(int nStart, int nEnd, double dStep) {
  if (nEnd < nStart) {
    m_dValue -= dStep;
    if (static_cast<int>(m_dValue) >= nEnd) return 0;
  } else {
    m_dValue += dStep;
    if (nEnd >= static_cast<int>(m_dValue)) return 0;
  }
  if (m_bLoop || (m_nMode == EFFECT_RUN_ROUND_TRIP && m_nDirection == 0)) {
    Restart();
    return 0;
  }
  return 1;
}

int cScreenEffectState::Kind() const { return m_nIndex != 0 && m_pEffect ? m_pEffect->m_nKind : 0; }
