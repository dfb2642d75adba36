// The running stage's timing, as a stage's set-up hands it to stage play and to the frame
// clock: the sub-steps of a frame by its hit-test level, and the frames a second. Times
// and speeds in the data count frames of 60 a second whatever the rate, so the rate
// changes no count of steps.
#pragma once
#include "base/SceneManager.h"
#include "gamedata/Stage.h"

namespace test_support {

inline void SetStageTiming(int nHitLevel, int nFrameRate) {
  g_Stage.SetHitLevel(nHitLevel);
  g_Stage.m_nFrameRate = nFrameRate;
  g_SceneManager.m_nFrameRate = nFrameRate;
}

}  // namespace test_support
