// The fixture of the shot tests: a laid-out stage with a character of side 1 that fires
// shot commands, and helpers that fire payloads, add shots and run the shot pass.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/SceneManager.h"
#include "gamedata/Command.h"
#include "stage/ActorPhysics.h"
#include "stage/FlowRuntime.h"
#include "stage/Shot.h"
#include "stage/StageFixture.h"
#include "test_support/StageTiming.h"

namespace shottest {

using stagetest::cTestActor;

using test_support::SetStageTiming;

class ShotTest : public stagetest::StageFixture {
 protected:
  void SetUp() override {
    StageFixture::SetUp();
    for (std::int32_t* p :
         {g_Stage.m_PlayerShotSize, g_Stage.m_PlayerShotAttack, g_Stage.m_CharaShotSize, g_Stage.m_CharaShotAttack}) {
      p[0] = p[1] = 16;
    }
    for (cEdStageParam& p : g_Stage.m_Params) p.Set(0, 0, 0, 0, 0, 0, 0, 0);
    g_Stage.m_nHitPasses = 0;
    g_Stage.m_bOnScreenHits = 0;
    MakeMap();
    command_.m_nType = CMD_SHOT;
    runtime_.m_pCommand = &command_;
    // The user: a character of side 1 whose 32 x 32 cell stands at map pixel (400, 400),
    // the view at the stage's top-left (320, 320): screen rectangle (80, 80)-(111, 111).
    Place(user_, 400, 400);
    user_.m_nSide = 1;
    user_.m_nSerial = 7;
  }
  void TearDown() override {
    Scene().m_Shots.clear();
    StageFixture::TearDown();
  }

  // A payload of speed 3 pixels a frame (30 tenths), the rest as set.
  template <class F>
  static cEdShot Payload(F&& set) {
    cEdShot p;
    p.m_nSpeed = 30;
    p.m_nGroupCount = 1;
    set(p);
    return p;
  }
  void Fire(const cEdShot& p) { FireShot(user_, runtime_, p); }
  std::vector<cShot*> Shots() {
    std::vector<cShot*> out;
    for (cShot& s : Scene().m_Shots) out.push_back(&s);
    return out;
  }
  // A shot of the payload with its body's top-left at (x, y) and velocity (vx, vy) per
  // frame, fired by shooter.
  cShot& Add(cActor& shooter, const cEdShot& p, int x, int y, double vx = 0, double vy = 0) {
    SHOTSPAWN rec;
    rec.nX = x;
    rec.nY = y;
    rec.dVx = vx;
    rec.dVy = vy;
    rec.dSpeed = std::hypot(vx, vy);
    rec.nRange = p.m_nRange;
    rec.nLife = p.m_nLife;
    cShot s;
    s.Init(Scene().m_nNextShotId++, shooter, CMD_SHOT, p, rec);
    return Scene().AddShot(s);
  }
  // One displayed frame of the shot pass.
  void Frame() {
    for (int i = 1; i <= g_SubSteps; ++i) {
      Scene().m_nSubStep = i;
      Scene().ShotPass();
    }
  }

  cTestActor user_;
  cEdCommand command_;
  cCommandRuntime runtime_;
};

}  // namespace shottest
