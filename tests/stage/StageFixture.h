// A running stage for the stage-play tests: a stage scene with its scroll axes laid out
// for a stage of the given size, the per-stage constants of a hit-test level and a frame
// rate, one player, empty object lists and block map, and every global the tests change
// put back after.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "base/SceneManager.h"
#include "gamedata/Database.h"
#include "gamedata/Stage.h"
#include "gamedata/System.h"
#include "stage/Actor.h"
#include "stage/BlockMap.h"
#include "stage/Chara.h"
#include "stage/FlowHooks.h"
#include "stage/Item.h"
#include "stage/Player.h"
#include "stage/StageScene.h"
#include "test_support/GameStateGuard.h"
#include "test_support/LogCapture.h"
#include "test_support/StageTiming.h"
#include "stage/TestHooks.h"

namespace stagetest {

// An actor whose syncs keep it inside the block map, as the character classes do.
class cTestActor : public cActor {
 public:
  int SyncX() override { return ClampX(2); }
  int SyncY() override { return ClampY(2); }
  void UpdateHitBoxX() override {
    m_BoxA.UpdateX(m_dX);
    m_BoxB.UpdateX(m_dX);
  }
  void UpdateHitBoxY() override {
    m_BoxA.UpdateY(m_dY);
    m_BoxB.UpdateY(m_dY);
  }
};

// The actor kinds the tests place (Place's nKind): the hero's and a character's.
constexpr int HERO = 0;
constexpr int CHARA = 1;

// The map pixel where stage cell `cell` begins, across or down: the map has a margin of
// ten cells of 32 pixels around the stage.
inline double Px(int cell) { return 320 + 32 * cell; }

// An item command that clears the stage (set 1, type 2, no parameters set).
inline cEdCommand StageClearCommand() {
  cEdCommand c;
  c.m_nSet = 1;
  c.m_nType = 2;
  c.m_Params.assign(5, 0);
  return c;
}

struct TriggerCall {
  const cActor* actor;
  int trigger;
  bool operator==(const TriggerCall&) const = default;
};

class StageFixture : public test_support::LogCapture {
 protected:
  void SetUp() override {
    LogCapture::SetUp();
    guard_.emplace();
    g_Stage.m_dGravity = 0.4;
    SetRates(1, 60);
    scene_ = std::make_unique<cStageScene>();
    g_StageScene = scene_.get();
    LayOut(40, 15);
    g_Players.clear();
    g_Players.resize(1);
    g_Charas.clear();
    g_Items.clear();
    g_BlockMap.clear();
    triggers_.clear();
    conditionsHold_ = false;
    s_self = this;
    flowhook::g_pfnTriggerProbeForTests = [](cActor& a, int t) { s_self->triggers_.push_back({&a, t}); };
    flowhook::g_pfnConditionProbeForTests = [](const cVector<cEdCondition>&, int, cActor&) {
      return s_self->conditionsHold_;
    };
  }
  void TearDown() override {
    guard_.reset();
    LogCapture::TearDown();
  }

  static void SetRates(int nHitLevel, int nFrameRate) { test_support::SetStageTiming(nHitLevel, nFrameRate); }

  // Axes of a stage of w x h cells; the far extent is the whole map and the scroll
  // limits are the stage proper.
  void LayOut(int w, int h) {
    cScrollAxis& x = scene_->m_ScrollX;
    cScrollAxis& y = scene_->m_ScrollY;
    x.SetMapGeometry(0, w, (w + 20) * 32 - 640);
    y.SetMapGeometry(1, h, (h + 20) * 32 - 640);
    for (cScrollAxis* a : {&x, &y}) {
      a->m_nMin = a->m_nStageStart;
      a->m_nMax = a->m_nStageEnd;
      a->m_dPos = a->m_nStageStart;
    }
  }

  // An empty block map of the laid-out stage, then blocks of hit kind nKind at the listed
  // stage cells.
  void MakeMap(std::initializer_list<std::pair<int, int>> cells = {}, int nKind = 1) {
    cEdStage stage;
    stage.m_nWidth = scene_->m_ScrollX.m_nCells - 20;
    stage.m_nHeight = scene_->m_ScrollY.m_nCells - 20;
    for (auto [cx, cy] : cells) {
      cEdBlock b;
      b.m_nX = static_cast<std::int16_t>(cx);
      b.m_nY = static_cast<std::int16_t>(cy);
      b.m_nImage = 1;
      b.m_nHit = static_cast<std::uint8_t>(nKind);
      stage.m_Blocks.push_back(b);
    }
    ASSERT_TRUE(scene_->BuildBlockMap(stage));
  }
  // The map cell of stage cell (cx, cy).
  cMapBlock& Cell(int cx, int cy) { return g_BlockMap[scene_->CellIndex(cx + 10, cy + 10)]; }
  // The block of stage cell (cx, cy) to change, a record of the map that only this cell
  // names; an empty cell gets one passable and without a picture until the test says
  // otherwise.
  cEdBlock& Block(int cx, int cy) { return OwnBlockForTests(g_BlockMap, scene_->CellIndex(cx + 10, cy + 10)); }

  // A walking actor with a body box of w x h at map pixel (x, y) in a 32 x 32 cell.
  static void Place(cActor& a, double x, double y, int w = 32, int h = 32, int nKind = 1, int nFlyMode = 0) {
    a.Init(1, nKind, 0, 0, 0, nullptr, 0, (32 - w) >> 1, 32 - h, w, h, 32, 32, 0, nFlyMode, 0);
    a.m_dX = x;
    a.m_dY = y;
    a.ClampX(2);
    a.ClampY(2);
  }
  // A block character of 32 x 32 standing at map pixel (x, y), its box saved as a sub-step
  // begins.
  static cChara& AddBlockChara(double x, double y, int nSerial) {
    cChara& b = g_Charas.emplace_back();
    Place(b, x, y, 32, 32, 1);
    b.m_Def.m_bBlockChara = 1;
    b.m_bExists = 1;
    b.m_nSerial = nSerial;
    b.SavePos();
    return b;
  }

  std::vector<int> TriggersOf(const cActor& a) const {
    std::vector<int> out;
    for (const TriggerCall& c : triggers_)
      if (c.actor == &a) out.push_back(c.trigger);
    return out;
  }

  cStageScene& Scene() { return *scene_; }
  // No shot in flight, none listed by side: a table's next row fires into an empty stage.
  void ClearShots() {
    scene_->m_Shots.clear();
    for (auto& side : scene_->m_SideShots) side.clear();
  }

  std::unique_ptr<cStageScene> scene_;
  std::vector<TriggerCall> triggers_;
  bool conditionsHold_ = false;

 private:
  static inline StageFixture* s_self = nullptr;
  std::optional<test_support::GameStateGuard> guard_;  // the first member set up, the last put back
};

}  // namespace stagetest
