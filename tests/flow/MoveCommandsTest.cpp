// The movement commands on a laid-out stage: each logic step clears the step velocities,
// runs the character's flows and moves it through the blocks, as its update does.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/AppGlobals.h"
#include "base/AppMessages.h"
#include "flow/CommandTables.h"
#include "gamedata/Move.h"
#include "stage/ActorPhysics.h"
#include "stage/FlowRuntime.h"
#include "stage/ObjectGeometry.h"
#include "FlowFixture.h"
#include "platform/messaging.h"
#include "stage/StageFixture.h"

namespace {

class MoveCommandsTest : public stagetest::StageFixture {
 protected:
  void SetUp() override {
    StageFixture::SetUp();  // one sub-step a frame: speeds in tenths are tenths of a pixel a step
    chara_.m_SwitchBusy.assign(27, 0);
    chara_.m_SwitchEnded.assign(27, 0);
    chara_.m_SwitchStarted.assign(27, 0);
  }
  void TearDown() override {
    if (window_) {
      g_hWnd.store(0);
      plat::unregisterWindow(window_);
    }
    StageFixture::TearDown();
  }
  // The sounds asked of the main window from now on are counted.
  void CountSounds() {
    window_ = plat::registerWindow([this](plat::WindowToken, const plat::Msg& m) -> std::intptr_t {
      if (m.id == appmsg::PlaySound) ++sounds_;
      return 0;
    });
    g_hWnd.store(window_);
  }

  // A command of the type lasting time tenths, with a movement payload set by set.
  template <class F>
  static cEdCommand Move(int type, int time, F&& set) {
    cEdCommand c;
    c.m_nType = static_cast<std::int8_t>(type);
    c.m_nTime = static_cast<std::int16_t>(time);
    c.NewMove();
    set(*c.m_pMove);
    return c;
  }
  // The character runs one flow of these commands from the first step on.
  void Run(std::vector<cEdCommand> commands) {
    cEdFlow f;
    for (cEdCommand& c : commands) f.m_Commands.push_back(c);
    chara_.m_Def.m_Flows.clear();
    chara_.m_Def.m_Flows.push_back(f);
    chara_.BuildFlows(chara_.m_Def.m_Flows, chara_.m_nFacing, 0, -1);
    chara_.FireFlowTrigger(0);
  }
  bool Running() { return chara_.m_FlowRuntimes[0].m_bRunning != 0; }
  void Step() {
    cChara& c = chara_;
    c.m_dStepX = 0.0;
    if (c.m_bFlying) c.m_dVelY = 0.0;
    c.m_bMoveCancelled = 0;
    c.m_bMovedThisStep = 0;
    c.CalcScreenRect();
    c.RunFlowPass(0);
    c.MoveX();
    Scene().ResolveBlocksX(c);
    c.ApplyGravity();
    c.MoveY();
    Scene().ResolveBlocksY(c);
  }

  cChara chara_;
  plat::WindowToken window_ = 0;
  int sounds_ = 0;
};

TEST_F(MoveCommandsTest, WalkerTurnsAtBothEdgesOfAOneBlockPlatform) {
  MakeMap({{5, 10}});
  const double x0 = (5 + 10) * 32;
  const double y0 = (10 + 10 - 1) * 32;
  Place(chara_, x0, y0);
  chara_.m_nFacing = 0;
  Run({Move(3, 999, [](cEdMove& m) { m.m_nSpeed = 30; })});
  // The walk as described: ahead at the speed; one foot without ground (the cell below
  // each edge) turns the actor, which moves on this step and turns from the next.
  const double s = 3.0;
  double x = x0;
  int facing = 0;
  bool turnedRight = false, turnedLeft = false;
  for (int step = 0; step < 40; ++step) {
    const bool left = (static_cast<int>(x) >> 5) == 15;
    const bool right = (static_cast<int>(x + 31) >> 5) == 15;
    const double vx = facing ? s : -s;
    if (left && !right && facing == 1) turnedLeft = true, facing = 0;
    if (right && !left && facing == 0) turnedRight = true, facing = 1;
    x += vx;
    Step();
    ASSERT_DOUBLE_EQ(chara_.m_dX, x) << step;
    ASSERT_EQ(chara_.m_nFacing, facing) << step;
    ASSERT_NEAR(chara_.m_dY, y0, 1.5) << step;  // still standing on the block
  }
  EXPECT_TRUE(turnedRight && turnedLeft);
}

TEST_F(MoveCommandsTest, FlyingCircleFollowsTheCircle) {
  Place(chara_, 640, 640, 32, 32, 1, 1);
  const double x0 = chara_.m_dX, y0 = chara_.m_dY;
  const int R = 2 * 16;  // two half blocks
  Run({Move(4, 30, [](cEdMove& m) {
    m.m_nRadius = 2;
    m.m_nAngle = 90;
    m.m_nDistance = 270;
  })});
  // Clockwise from 90 degrees to 270 in 180 steps: s = 1 degree a step; each step moves
  // by -R k s cos t horizontally and -R k s sin t vertically, t the angle before the step.
  const double s = 180.0 / 180, k = M_PI / 180;
  double x = x0, y = y0;
  for (int n = 0; n < 180; ++n) {
    const double t = 90 + n * s;
    Step();
    x += -R * k * s * std::cos(t * k);
    y += -R * k * s * std::cos((t + 270) * k);
    ASSERT_NEAR(chara_.m_dX, x, 1e-9) << n;
    ASSERT_NEAR(chara_.m_dY, y, 1e-9) << n;
    if (n == 0) {
      EXPECT_NEAR(chara_.m_dX, x0, 1e-12);  // the first step is vertical only
    }
  }
  // On the circle x = -R sin t, y = R cos t, within one step's length: half a turn moves
  // it 2R to the right.
  const double step = R * k * s + 1e-9;
  EXPECT_NEAR(chara_.m_dX - x0, -R * (std::sin(270 * k) - std::sin(90 * k)), step);
  EXPECT_NEAR(chara_.m_dY - y0, R * (std::cos(270 * k) - std::cos(90 * k)), step);
  Step();
  EXPECT_FALSE(Running());
}

// The rotation of the first step from 90 degrees tells the sense: up when clockwise, down
// when anticlockwise. Modes 2 and 3 choose by the facing at each step; the move is not
// mirrored here, so that the facing works through the mode alone. Ten sub-steps a frame,
// which keep the angles in tenths of a degree, and the frame rate change no sense.
TEST_F(MoveCommandsTest, CircleSenseByModeAndFacing) {
  const struct {
    int mode, facing;
    bool clockwise;
    int level = 1, rate = 60;
  } rows[] = {{0, 1, true},      {1, 0, false},    {2, 0, true},        {2, 1, false},
              {3, 0, false},     {3, 1, true},     {0, 1, true, 10},    {1, 0, false, 10},
              {2, 1, false, 10}, {3, 1, true, 10}, {1, 0, false, 1, 30}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "level " << r.level << ", " << r.rate << " frames a second");
    flowtest::SetStageTiming(r.level, r.rate);
    Place(chara_, 640, 640, 32, 32, 1, 1);
    chara_.m_nFacing = r.facing;
    const double y0 = chara_.m_dY;
    Run({Move(4, 30, [&](cEdMove& m) {
      m.m_nDirection = static_cast<std::uint8_t>(r.mode);
      m.m_bMirrorX = 0;
      m.m_nRadius = 2;
      m.m_nAngle = 90;
      m.m_nDistance = 270;
    })});
    Step();
    EXPECT_EQ(chara_.m_dY < y0, r.clockwise) << r.mode << " " << r.facing;
    EXPECT_EQ(chara_.m_dY > y0, !r.clockwise) << r.mode << " " << r.facing;
  }
}

TEST_F(MoveCommandsTest, TargetMoveWithStopAtTargetEndsOnArrival) {
  const double d = std::sqrt(101.0 * 101 + 35.0 * 35);  // 106.89
  const struct {
    int speed;
    int steps;
    double dx, dy;
    int level = 1, rate = 60;
  } rows[] = {
      // 101 right and 35 up at 3 pixels a step: floor(|d| / 3) = 35 steps.
      {30, static_cast<int>(d / 3.0), 101, -35},
      // No speed: the command keeps its run time of 2 tenths and stays.
      {0, 12, 0, 0},
      // Ten sub-steps a frame: 0.3 a step, floor(|d| / 0.3) = 356 steps; the run time of
      // 2 tenths is 120 steps. The frame rate changes nothing.
      {30, static_cast<int>(d / 0.3), 101, -35, 10},
      {0, 120, 0, 0, 10},
      {30, static_cast<int>(d / 3.0), 101, -35, 1, 30},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.speed << " tenths, level " << r.level << ", " << r.rate << " frames a second");
    flowtest::SetStageTiming(r.level, r.rate);
    Place(chara_, 640, 640, 32, 32, 1, 1);
    const double x0 = chara_.m_dX, y0 = chara_.m_dY;
    Run({Move(2, 2 * (r.speed ? 50 : 1), [&](cEdMove& m) {
      m.m_nMode = 1;
      m.m_nCoordMode = 1;
      m.m_nCellX = 3;
      m.m_nDotX = 5;
      m.m_nCellY = -1;
      m.m_nDotY = -3;
      m.m_nSpeed = static_cast<std::int16_t>(r.speed);
    })});
    int n = 0;
    while (Running() && n < 1000) {
      Step();
      ++n;
    }
    EXPECT_EQ(n, r.steps);
    const double s = r.speed * 0.1 / r.level;  // tenths of a pixel a frame, a step's share
    EXPECT_NEAR(chara_.m_dX - x0, r.speed ? r.dx / d * s * n : 0, 1e-9);
    EXPECT_NEAR(chara_.m_dY - y0, r.speed ? r.dy / d * s * n : 0, 1e-9);
  }
}

TEST_F(MoveCommandsTest, CancelMoveSuspendsGravityWhileItRuns) {
  MakeMap();
  Place(chara_, 640, 400);
  chara_.m_dVelY = 3.0;  // falling already
  const double y0 = chara_.m_dY;
  cEdCommand cancel;
  cancel.m_nType = 8;
  cancel.m_nTime = 1;  // 6 steps
  chara_.m_dKnockX = chara_.m_dKnockY = 2.0;
  chara_.m_dPushX = chara_.m_dPushY = 1.5;
  Run({cancel});
  ExecCancelMove(chara_, chara_.m_FlowRuntimes[0].m_Commands[0]);
  for (double v : {chara_.m_dKnockX, chara_.m_dKnockY, chara_.m_dPushX, chara_.m_dPushY, chara_.m_dStepX})
    EXPECT_EQ(v, 0.0);
  for (int n = 0; n < 6; ++n) {
    Step();
    ASSERT_EQ(chara_.m_dY, y0) << n;
  }
  EXPECT_FALSE(Running());
  const double g = g_Gravity;
  Step();
  EXPECT_DOUBLE_EQ(chara_.m_dY, y0 + g);
  Step();
  EXPECT_DOUBLE_EQ(chara_.m_dY, y0 + g + 2 * g);
}

TEST_F(MoveCommandsTest, DirectionAndAngleVelocities) {
  const double s = 2.0, k = M_PI / 180;
  const struct {
    int flying, code, angle;
    double vx, vy;
    int turn;
  } rows[] = {
      {1, 10, 0, s * HALF_SQRT2, -s * HALF_SQRT2, 2},  // "右上"
      {0, 10, 0, s * HALF_SQRT2, 0, 2},
      {1, 10, 10, -std::cos(145 * k) * s, -std::sin(145 * k) * s, 2},  // 10 degrees clockwise of it
      {1, 0, 0, -s, 0, 1},                                             // "前", facing left
      {1, 5, 0, 0, s, 0},                                              // "後Y", facing left: down
      {0, 6, 0, 0, 0, 0},                                              // up, not flying
      {0, 7, 0, 0, 0, 0},                                              // down, not flying
      {1, 8, 0, -s * HALF_SQRT2, -s * HALF_SQRT2, 1},                  // "左上"
  };
  chara_.m_Def.m_bFixedFacing = 0;
  chara_.m_nFacing = 0;
  for (const auto& r : rows) {
    chara_.m_bFlying = r.flying;
    double vx = 9, vy = 9;
    std::int32_t turn = 9;
    if (r.angle == 0) chara_.DirectionVelocity(vx, vy, turn, s, r.code);
    else chara_.AngleVelocity(vx, vy, turn, s, r.code, r.angle);
    EXPECT_NEAR(vx, r.vx, 1e-12) << r.code << " " << r.angle;
    EXPECT_NEAR(vy, r.vy, 1e-12) << r.code << " " << r.angle;
    EXPECT_EQ(turn, r.turn) << r.code << " " << r.angle;
  }
}

// Every direction code, facing left and right; "入力方向" takes the direction held when the
// flow started, and a walker's diagonal becomes its horizontal part.
TEST_F(MoveCommandsTest, DirectionCodesResolveByFacingAndInput) {
  //                        code: 0  1  2  3  4  5  6  7  8  9  10  11
  const int facingLeft[] = {2, 3, 2, 3, 6, 7, 6, 7, 8, 9, 10, 11};
  const int facingRight[] = {3, 2, 2, 3, 7, 6, 6, 7, 8, 9, 10, 11};
  for (int code = 0; code < 12; ++code) {
    chara_.m_nFacing = 0;
    EXPECT_EQ(chara_.ResolveMoveDirection(code), facingLeft[code]) << code;
    chara_.m_nFacing = 1;
    EXPECT_EQ(chara_.ResolveMoveDirection(code), facingRight[code]) << code;
  }
  cFlowRuntime flow;
  Scene().m_pCurFlow = &flow;
  const struct {
    int channel, facing, flying, want;
  } input[] = {
      {0, 0, 0, 2},  {0, 1, 0, 3},  // nothing held: ahead
      {1, 1, 0, 2},  {2, 0, 0, 3},  {3, 0, 1, 6}, {4, 0, 1, 7}, {5, 0, 1, 8}, {6, 0, 1, 9},
      {7, 0, 1, 10}, {8, 0, 1, 11}, {5, 1, 0, 2}, {6, 1, 0, 2}, {7, 0, 0, 3}, {8, 0, 0, 3},  // a walker's diagonals
  };
  for (const auto& r : input) {
    flow.m_nInputDirection = r.channel;
    chara_.m_nFacing = r.facing;
    chara_.m_bFlying = r.flying;
    EXPECT_EQ(chara_.ResolveMoveDirection(12), r.want) << r.channel << " " << r.facing << " " << r.flying;
  }
  Scene().m_pCurFlow = nullptr;
}

// The way to a target point by coordinate kind. The character's body box is 32 x 32 at map
// (640, 480) and the view at (400, 320), so its screen centre is (256, 176); it was
// placed at (600, 400); the stage's first block is 10 blocks into the map. The offset is
// (100, -50), the speed 5.
TEST_F(MoveCommandsTest, TargetPointByCoordinateKind) {
  Place(chara_, 640, 480);
  chara_.m_dSpawnX = 600;
  chara_.m_dSpawnY = 400;
  chara_.m_Def.m_bFixedFacing = 0;
  Scene().m_ScrollX.m_dPos = 400;
  Scene().m_ScrollY.m_dPos = 320;
  Scene().m_ScrollX.m_nMargin = Scene().m_ScrollY.m_nMargin = 10;
  chara_.CalcScreenRect();
  const struct {
    int coord, useX, useY;
    double dx, dy;
  } rows[] = {
      {0, 1, 1, 100 + 600 - (256 + 400), -50 + 400 - (176 + 320)},           // from the placement
      {1, 1, 1, 100, -50},                                                   // from here
      {2, 1, 1, 320 + 100 + 16 - (256 + 400), 320 - 50 + 16 - (176 + 320)},  // from the stage's corner
      {3, 1, 1, 100 + 16 - 256, -50 + 16 - 176},                             // on the screen
      {1, 0, 1, 0, -50},                                                     // no horizontal part
      {1, 1, 0, 100, 0},
  };
  const double s = 5.0;
  for (const auto& r : rows) {
    cEdMove move;
    move.m_nCoordMode = static_cast<std::uint8_t>(r.coord);
    move.m_bUseX = static_cast<std::uint8_t>(r.useX);
    move.m_bUseY = static_cast<std::uint8_t>(r.useY);
    move.m_bStopAtTarget = 1;
    double vx = 0, vy = 0;
    std::int32_t turn = 9, remaining = -1;
    chara_.TargetVelocity(vx, vy, turn, s, 100, -50, move, remaining);
    const double d = std::sqrt(r.dx * r.dx + r.dy * r.dy);
    EXPECT_NEAR(vx, r.dx / d * s, 1e-9) << r.coord << r.useX << r.useY;
    EXPECT_NEAR(vy, r.dy / d * s, 1e-9) << r.coord << r.useX << r.useY;
    EXPECT_EQ(turn, r.dx < 0 ? 1 : r.dx > 0 ? 2 : 0) << r.coord << r.useX << r.useY;
    EXPECT_EQ(remaining, static_cast<int>(d / s)) << r.coord << r.useX << r.useY;
  }
  // Without motion on an axis the way is the same, and only the other part moves.
  const double d = std::sqrt(100.0 * 100 + 50 * 50);
  for (int bNoY : {0, 1}) {
    cEdMove move;
    move.m_nCoordMode = 1;
    move.m_bNoMoveX = static_cast<std::uint8_t>(1 - bNoY);
    move.m_bNoMoveY = static_cast<std::uint8_t>(bNoY);
    double vx = 9, vy = 9;
    std::int32_t turn = 9, remaining = -1;
    chara_.TargetVelocity(vx, vy, turn, s, 100, -50, move, remaining);
    EXPECT_NEAR(vx, bNoY ? 100 / d * s : 0.0, 1e-9) << bNoY;
    EXPECT_NEAR(vy, bNoY ? 0.0 : -50 / d * s, 1e-9) << bNoY;
  }
}

// An angle turns the code's direction clockwise on screen: by 90 degrees left goes up, up
// goes right, right goes down; 360 degrees is the direction itself.
TEST_F(MoveCommandsTest, AnAngleTurnsEveryDirectionClockwise) {
  const double s = 2.0, k = s * HALF_SQRT2;
  const struct {
    int code;
    double x, y;  // the direction's own velocity
  } rows[] = {{2, -s, 0}, {3, s, 0}, {6, 0, -s}, {7, 0, s}, {8, -k, -k}, {9, -k, k}, {10, k, -k}, {11, k, k}};
  chara_.m_bFlying = 1;
  for (const auto& r : rows) {
    double vx = 9, vy = 9;
    std::int32_t turn = 0;
    chara_.AngleVelocity(vx, vy, turn, s, r.code, 360);
    EXPECT_NEAR(vx, r.x, 1e-12) << r.code;
    EXPECT_NEAR(vy, r.y, 1e-12) << r.code;
    chara_.AngleVelocity(vx, vy, turn, s, r.code, 90);  // (x, y) turned clockwise: (-y, x)
    EXPECT_NEAR(vx, -r.y, 1e-12) << r.code;
    EXPECT_NEAR(vy, r.x, 1e-12) << r.code;
  }
}

// A walker that a block character pushed sideways walks back the other way at once and
// keeps pace with the platform it rode: the platform's movement d since the walker last
// saw it is added, twice when it carries the walker against its walk. Speed 3.
TEST_F(MoveCommandsTest, GroundWalkerPushedByABlockCharacterTurnsBack) {
  g_Charas.clear();
  cChara& carrier = AddBlockChara(700, 640, 42);
  const struct {
    int facing;
    double d, vx;
    int turn;
  } rows[] = {
      {0, 2, 3 + 2 * 2, 2},     // facing left, carried right: against the walk
      {0, -2, 3 - 2, 2},        // facing left, carried left
      {1, -2, -3 + 2 * -2, 1},  // facing right, carried left: against
      {1, 2, -3 + 2, 1},
  };
  for (const auto& r : rows) {
    Place(chara_, 640, 608);
    chara_.m_nFacing = r.facing;
    chara_.m_bPushedByBlockChara = 1;
    chara_.m_nCarrierSerial = 42;
    chara_.m_CarrierBox.m_dLeft = carrier.m_dX - r.d;
    cCommandRuntime runtime;
    runtime.m_dSpeed = 3.0;
    cEdMove move;
    chara_.CheckGroundAhead(runtime, move);
    EXPECT_DOUBLE_EQ(runtime.m_dVelX, r.vx) << r.facing << " " << r.d;
    EXPECT_EQ(runtime.m_nTurn, r.turn) << r.facing << " " << r.d;
    EXPECT_EQ(chara_.m_bPushedByBlockChara, 0);
  }
  // A carrier that is gone leaves the plain turn back.
  chara_.m_nFacing = 0;
  chara_.m_bPushedByBlockChara = 1;
  chara_.m_nCarrierSerial = 43;
  cCommandRuntime runtime;
  runtime.m_dSpeed = 3.0;
  chara_.CheckGroundAhead(runtime, cEdMove{});
  EXPECT_DOUBLE_EQ(runtime.m_dVelX, 3.0);
}

// "向き変更" of a fixed-facing character at map x 640, by way: the target to its right (at
// 800) or left (at 480), or the side of the last block it hit.
TEST_F(MoveCommandsTest, ChangeDirectionByEveryWay) {
  cPlayer& target = g_Players[0];
  const struct {
    int way, facing;
    double targetX;
    int lastBlock, want;
  } rows[] = {
      {0, 1, 800, -1, 0}, {1, 0, 800, -1, 1},                      // left, right
      {2, 0, 800, -1, 1}, {2, 1, 480, -1, 0},                      // toward the target
      {3, 0, 800, -1, 0}, {3, 1, 800, -1, 0}, {3, 0, 480, -1, 1},  // away from it
      {4, 1, 800, 0, 0},  {4, 0, 800, 1, 1},  {4, 1, 800, -1, 1},  // toward the last block; none: as it was
      {5, 0, 800, 0, 1},  {5, 1, 800, 1, 0},  {5, 0, 800, -1, 0},  // away from it
      {2, 1, 640, -1, 0}, {3, 0, 640, -1, 1},                      // a target level with it counts as left
  };
  for (const auto& r : rows) {
    Place(chara_, 640, 640);
    Place(target, r.targetX, 640, 32, 32, 0);
    chara_.m_pTarget = &target;
    chara_.m_Def.m_bFixedFacing = 1;
    chara_.m_nFacing = r.facing;
    chara_.m_nLastBlockSide = r.lastBlock;
    cEdCommand turn;
    turn.m_nType = 9;
    turn.m_Params = {r.way};
    cCommandRuntime runtime;
    runtime.m_pCommand = &turn;
    ExecChangeDirection(chara_, runtime);
    EXPECT_EQ(chara_.m_nFacing, r.want) << "way " << r.way << " facing " << r.facing << " target " << r.targetX;
  }
  // An actor free to turn is left alone by this command.
  chara_.m_Def.m_bFixedFacing = 0;
  chara_.m_nFacing = 0;
  cEdCommand right;
  right.m_Params = {1};
  cCommandRuntime runtime;
  runtime.m_pCommand = &right;
  ExecChangeDirection(chara_, runtime);
  EXPECT_EQ(chara_.m_nFacing, 0);
}

// A straight move "右" at 20 tenths of a pixel a frame (2 pixels a step at one sub-step a
// frame, 0.2 at ten) by an actor facing left: it turns the actor right unless the actor's
// facing is fixed or the move keeps it. When something else then turns the actor, a
// fixed-facing one runs back the way it came if the move reverses on a turn.
TEST_F(MoveCommandsTest, StraightMoveTurnsTheActorOrRunsBackWhenTurned) {
  const struct {
    int fixed, keep, reverse;
    int facing;     // after the first step
    double first;   // x moved in the first step
    double second;  // x moved in the step after the actor was turned
    int level = 1, rate = 60;
  } rows[] = {
      {0, 0, 1, 1, 2, 2},         {0, 1, 1, 0, 2, 2},  // turned by the move, or kept facing left
      {1, 0, 1, 0, 2, -2},        {1, 0, 0, 0, 2, 2},  // fixed: turned by something else, it reverses if set to
      {2, 0, 1, 0, 2, 2},  // fixed by a flag of 2: the move reverses for a flag of exactly 1
      {0, 0, 1, 1, 0.2, 0.2, 10}, {1, 0, 1, 0, 0.2, -0.2, 10},  // ten sub-steps a frame
      {1, 0, 1, 0, 2, -2, 1, 30},                               // the frame rate changes nothing
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.fixed << r.keep << r.reverse << ", level " << r.level << ", " << r.rate
                                    << " frames a second");
    flowtest::SetStageTiming(r.level, r.rate);
    Place(chara_, 640, 640, 32, 32, 1, 1);
    chara_.m_nFacing = 0;
    chara_.m_Def.m_bFixedFacing = static_cast<std::uint8_t>(r.fixed);
    Run({Move(2, 99, [&](cEdMove& m) {
      m.m_nDirection = 3;
      m.m_nSpeed = 20;
      m.m_bKeepFacing = static_cast<std::uint8_t>(r.keep);
      m.m_bReverseOnTurn = static_cast<std::uint8_t>(r.reverse);
    })});
    const double x0 = chara_.m_dX;
    Step();
    EXPECT_NEAR(chara_.m_dX - x0, r.first, 1e-9);
    EXPECT_EQ(chara_.m_nFacing, r.facing);
    chara_.m_nFacing = 1 - chara_.m_nFacing;
    Step();
    EXPECT_NEAR(chara_.m_dX - x0 - r.first, r.second, 1e-9);
  }
}

TEST_F(MoveCommandsTest, HomingAimsWhereTheTargetWasOnePeriodBefore) {
  Place(chara_, 640, 640, 32, 32, 1, 1);
  cPlayer& target = g_Players[0];
  Place(target, 800, 700, 32, 32, 0, 1);
  chara_.m_pTarget = &target;
  const int p = 3;
  Run({Move(6, 99, [&](cEdMove& m) {
    m.m_nRadius = p;  // steps at one sub-step a frame
    m.m_nSpeed = 20;
  })});
  const double s = 2.0;
  std::vector<std::pair<double, double>> seen;  // the target's centre at each step
  double vx = 0, vy = 0;
  for (int c = 0; c < 10; ++c) {
    target.m_dX += 5;  // it runs away to the right
    target.m_dY -= 2;
    target.ClampX(2);
    target.ClampY(2);
    target.CalcScreenRect();
    chara_.CalcScreenRect();
    seen.push_back({target.ScreenCentreX(), target.ScreenCentreY()});
    // Aim at the point of p steps before, every p steps; keep the velocity between.
    if (c % p == 0) {
      const auto [px, py] = seen[c - (c == 0 ? 0 : p)];
      const double dx = px - chara_.ScreenCentreX(), dy = py - chara_.ScreenCentreY();
      const double r = std::sqrt(dx * dx + dy * dy);
      vx = s * dx / r;
      vy = s * dy / r;
    }
    const double x = chara_.m_dX, y = chara_.m_dY;
    Step();
    ASSERT_NEAR(chara_.m_dX - x, vx, 1e-9) << c;
    ASSERT_NEAR(chara_.m_dY - y, vy, 1e-9) << c;
  }
}

TEST_F(MoveCommandsTest, InertialMovementBrakesAgainstItsPushAndKeepsToItsCap) {
  cEdCommand c = Move(2, 1, [](cEdMove& m) {
    m.m_bInertia = 1;
    m.m_fBrake = 0.5;
  });
  cCommandRuntime runtime;
  runtime.m_pCommand = &c;
  runtime.m_dSpeed2 = 1.0;
  const struct {
    double push, v;  // inertial velocity before; the command's velocity (per second)
    double after;    // per step: v / 60 / sub-steps, halved against the push, within -1..1
    int brake;       // friction of the push stays on only against it
    int level = 1, rate = 60;
  } rows[] = {
      {0.5, -60, 0.0, 1},
      {0.0, 120, 1.0, 0},
      {-0.25, 30, 0.0, 1},
      {0.5, 30, 1.0, 0},
      {-0.5, -90, -1.0, 0},
      // Ten sub-steps a frame: 120 / 600 = 0.2, under the cap; 300 / 600 halved is 0.25.
      {0.0, 120, 0.2, 0, 10},
      {-0.25, 300, 0.0, 1, 10},
      {0.0, 1200, 1.0, 0, 10},
      {0.0, 120, 1.0, 0, 1, 30},  // the frame rate changes nothing
  };
  for (const auto& r : rows) {
    flowtest::SetStageTiming(r.level, r.rate);
    chara_.m_dPushX = r.push;
    chara_.m_bBrakeX = 1;
    chara_.m_dStepX = 0.0;
    chara_.ApplyMoveVelocity(r.v, 0.0, 0, runtime, *c.m_pMove, 0);
    EXPECT_DOUBLE_EQ(chara_.m_dPushX, r.after) << r.push << " " << r.v << ", level " << r.level << ", " << r.rate;
    EXPECT_EQ(chara_.m_bBrakeX, r.brake) << r.push << " " << r.v << ", level " << r.level << ", " << r.rate;
    EXPECT_EQ(chara_.m_dStepX, 0.0);
  }
}

TEST_F(MoveCommandsTest, ChangeDirectionTowardATargetWaitsForOne) {
  CountSounds();
  MakeMap();
  Place(chara_, 640, 640);
  chara_.m_nFacing = 0;
  chara_.m_pTarget = nullptr;
  cEdCommand turn;
  turn.m_nType = 9;
  turn.m_nTime = 99;
  turn.m_nSound = 3;
  turn.m_Params = {2};
  Run({turn});
  for (int n = 0; n < 4; ++n) Step();
  EXPECT_EQ(sounds_, 4);  // no target: the sound again at every step
  EXPECT_EQ(chara_.m_nFacing, 0);
  cPlayer& target = g_Players[0];
  Place(target, 800, 640, 32, 32, 0);
  chara_.m_pTarget = &target;
  // With one to the right it turns, then once every tenth of a second (6 steps).
  for (int n = 0; n < 13; ++n) Step();
  EXPECT_EQ(chara_.m_nFacing, 1);
  EXPECT_EQ(sounds_, 4 + 3);
}

TEST_F(MoveCommandsTest, ChargeTakesItsLineOnceAndNeedsALiveTarget) {
  MakeMap({{0, 13}, {1, 13}, {2, 13}, {3, 13}, {4, 13}, {5, 13}, {6, 13}, {7, 13}, {8, 13}, {9, 13}});
  cPlayer& target = g_Players[0];
  Place(target, 12 * 32, 22 * 32, 32, 32, 0);
  target.CalcScreenRect();
  for (int bDead : {0, 1}) {
    Place(chara_, 16 * 32, 22 * 32);
    chara_.m_nFacing = 1;
    chara_.m_Def.m_bFixedFacing = 0;
    chara_.m_pTarget = &target;
    target.m_bDead = bDead;
    Run({Move(5, 99, [](cEdMove& m) { m.m_nSpeed = 20; })});
    const double x0 = chara_.m_dX;
    Step();
    target.m_dX = 30 * 32;  // it goes behind; the charge keeps its line
    target.ClampX(2);
    target.CalcScreenRect();
    Step();
    Step();
    // Alive: toward the target's side at 2 pixels a step, turned to face it.
    EXPECT_DOUBLE_EQ(chara_.m_dX - x0, bDead ? 0.0 : -3 * 2.0) << bDead;
    EXPECT_EQ(chara_.m_nFacing, bDead ? 1 : 0) << bDead;
    target.m_dX = 12 * 32;
    target.ClampX(2);
    target.CalcScreenRect();
  }
}

TEST_F(MoveCommandsTest, AvoidOffscreenBringsBackWhatDriftedToTheOtherEdge) {
  cEdCommand c = Move(7, 1, [](cEdMove&) {});
  cCommandRuntime runtime;
  runtime.m_pCommand = &c;
  runtime.m_dSpeed = 1.5;
  chara_.m_bFlying = 1;
  const struct {
    int code, left, top;
    double vx, vy;
  } rows[] = {
      {2, 609, 200, -1.5, 0},  // going left, near the right edge: back to the left
      {2, 608, 200, 0, 0},     // well inside
      {3, -40, 200, 1.5, 0},   // right edge at -9 < 32
      {6, 300, 449, 0, -1.5},    {11, -40, -40, 1.5, 1.5},
      {8, 609, 449, -1.5, -1.5}, {3, 10, 200, 0, 0},  // its left edge near the left side, its right edge at 41: inside
      {7, 300, 10, 0, 0},                             // likewise its bottom edge at 41
  };
  for (const auto& r : rows) {
    runtime.m_nMoveMode = static_cast<std::uint8_t>(r.code);
    chara_.m_ScreenRect = SCREENRECT{r.left, r.top, r.left + 31, r.top + 31};
    chara_.AvoidOffscreenStep(runtime, *c.m_pMove);
    EXPECT_DOUBLE_EQ(runtime.m_dVelX, r.vx) << r.code << " " << r.left;
    EXPECT_DOUBLE_EQ(runtime.m_dVelY, r.vy) << r.code << " " << r.left;
  }
}

// While the view moves on by itself the move allows for the view's speed: the edge band
// widens by |speed + 1| and the velocity carries the view's speed, but not where the view
// has stopped at the end of the map. The choice is made by the horizontal axis alone.
TEST_F(MoveCommandsTest, AvoidOffscreenKeepsPaceWithAScrollingView) {
  cEdCommand c = Move(7, 1, [](cEdMove&) {});
  cCommandRuntime runtime;
  runtime.m_pCommand = &c;
  runtime.m_dSpeed = 1.5;
  chara_.m_bFlying = 1;
  chara_.m_nFacing = 0;
  cScrollAxis& ax = Scene().m_ScrollX;
  cScrollAxis& ay = Scene().m_ScrollY;
  ax.m_nFar = 1920;  // the view's left edge goes no further than 1920 - 640 = 1280
  ay.m_nFar = 1120;  // and its top no further than 1120 - 480 = 640
  const struct {
    const char* name;
    double a, b;  // the views' speeds
    int bAtLimit;
    double sx, sy;
    int code, left, top;
    double vx, vy;
  } rows[] = {
      // Speed 2 widens the right band to 608 - 3 = 605 and adds 2 to the way back.
      {"left, inside the widened band", 2, 0, 0, 500, 300, 2, 606, 200, 2 - 1.5, 0},
      {"left, at the band", 2, 0, 0, 500, 300, 2, 605, 200, 0, 0},
      {"ahead of a left-facing actor", 2, 0, 0, 500, 300, 0, 606, 200, 2 - 1.5, 0},
      // The view reaches the map's end in this step (1278 + 2 = 1280) or has passed it.
      {"left, the view reaching its end", 2, 0, 0, 1278, 300, 2, 700, 200, 2 - 1.5, 0},
      {"left, the view past its end", 2, 0, 0, 1279, 300, 2, 700, 200, 0, 0},
      {"left, the view at the map's start", 2, 0, 0, 0, 300, 2, 700, 200, 0, 0},
      // The left band: right edge below 3 + 32.
      {"right, inside the band", 2, 0, 0, 500, 300, 3, 34 - 31, 200, 2 + 1.5, 0},
      {"right, at the band", 2, 0, 0, 500, 300, 3, 35 - 31, 200, 0, 0},
      {"right, the view at its end", 2, 0, 0, 1280, 300, 3, 0, 200, 0, 0},
      // Scrolling left at 2: |-2 + 1| = 1, so the bands are 607 and 33.
      {"left, scrolling left", -2, 0, 0, 500, 300, 2, 608, 200, -2 - 1.5, 0},
      {"left, scrolling left, outside", -2, 0, 0, 500, 300, 2, 607, 200, 0, 0},
      {"right, scrolling left from the start", -2, 0, 0, 1, 300, 3, 0, 200, 0, 0},
      // The vertical axis follows the same rule with its own speed (|-1 + 1| = 0).
      {"up-left", 2, -1, 0, 500, 300, 8, 606, 449, 2 - 1.5, -1 - 1.5},
      {"up, the view at the top", 2, -1, 0, 500, 0, 6, 300, 449, 0, 0},
      {"down-right", 2, -1, 0, 500, 300, 11, 0, 0, 2 + 1.5, -1 + 1.5},
      {"down, the view short of the bottom", 2, -1, 0, 500, 639, 7, 300, 0, 0, -1 + 1.5},
      {"down, the view at the bottom", 2, -1, 0, 500, 640, 7, 300, 0, 0, 0},
      // Without horizontal scrolling, or with the view held at a limit, the plain rule
      // holds even while the view scrolls vertically.
      {"not scrolling across", 0, -1, 0, 500, 300, 8, 606, 449, 0, -1.5},
      {"held at a limit", 2, -1, 1, 500, 300, 8, 609, 449, -1.5, -1.5},
      // The input direction is no direction here.
      {"input direction", 2, 0, 0, 500, 300, 12, 700, 200, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ax.m_dSpeed = r.a;
    ax.m_bAtLimit = r.bAtLimit;
    ax.m_dPos = r.sx;
    ay.m_dSpeed = r.b;
    ay.m_bAtLimit = 0;
    ay.m_dPos = r.sy;
    runtime.m_nMoveMode = static_cast<std::uint8_t>(r.code);
    chara_.m_ScreenRect = SCREENRECT{r.left, r.top, r.left + 31, r.top + 31};
    chara_.AvoidOffscreenStep(runtime, *c.m_pMove);
    EXPECT_DOUBLE_EQ(runtime.m_dVelX, r.vx);
    EXPECT_DOUBLE_EQ(runtime.m_dVelY, r.vy);
  }
}

// Run as a flow's command, the move is the actor's step velocity; a walker keeps only
// the horizontal part.
TEST_F(MoveCommandsTest, AvoidOffscreenAsACommandMovesFlyersBothWaysAndWalkersAcross) {
  cScrollAxis& ax = Scene().m_ScrollX;
  cScrollAxis& ay = Scene().m_ScrollY;
  ax.m_dSpeed = 2;
  ax.m_bAtLimit = 0;
  ax.m_dPos = 500;
  ay.m_dSpeed = -1;
  ay.m_bAtLimit = 0;
  ay.m_dPos = 300;
  for (int bFlying : {1, 0}) {
    SCOPED_TRACE(bFlying);
    // Up-left from the screen's bottom-right corner band: screen (606, 449).
    Place(chara_, 500 + 606, 300 + 449);
    chara_.m_bFlying = bFlying;
    chara_.m_nFacing = 1;
    chara_.CalcScreenRect();
    Run({Move(7, 10, [](cEdMove& m) {
      m.m_nSpeed = 15;
      m.m_nDirection = 8;
    })});
    chara_.m_dStepX = chara_.m_dVelY = 0;
    chara_.RunFlowPass(0);
    EXPECT_DOUBLE_EQ(chara_.m_dStepX, 2 - 1.5);
    EXPECT_DOUBLE_EQ(chara_.m_dVelY, bFlying ? -1 - 1.5 : 0.0);
  }
}

// A movement switches the actor to its moving animation: slot 3 ("飛行移動") in flight,
// slot 1 ("立ち移動") on foot; a move that keeps the animation leaves it.
TEST_F(MoveCommandsTest, AMoveSwitchesToTheMovingAnimationOfItsKind) {
  cEdMove move;
  cCommandRuntime runtime;
  const struct { int flying, keep, sequence, moved; } rows[] = {{1, 0, 3, 1}, {0, 0, 1, 1}, {1, 1, 0, 0}};
  for (const auto& r : rows) {
    chara_.m_bFlying = r.flying;
    move.m_bKeepAnime = static_cast<std::uint8_t>(r.keep);
    chara_.m_Anime.m_nSequence = 0;
    chara_.m_bMovedThisStep = 0;
    chara_.ApplyMoveVelocity(1.0, 0.0, 0, runtime, move, 0);
    EXPECT_EQ(chara_.m_Anime.m_nSequence, r.sequence) << r.flying << r.keep;
    EXPECT_EQ(chara_.m_bMovedThisStep, r.moved) << r.flying << r.keep;
  }
}

// Knocked back on either axis, a ground walker walks on ahead without looking: a push by a
// block character, which would turn it, is left for later.
TEST_F(MoveCommandsTest, AGroundWalkerKnockedBackOnlyUpOrDownWalksOnAhead) {
  cEdCommand c = Move(3, 1, [](cEdMove&) {});
  cCommandRuntime runtime;
  runtime.m_pCommand = &c;
  runtime.m_dSpeed = 3.0;
  chara_.m_nFacing = 0;
  chara_.m_dKnockY = -1.0;
  chara_.m_bPushedByBlockChara = 1;
  ExecGroundTurnMove(chara_, runtime);
  EXPECT_DOUBLE_EQ(chara_.m_dStepX, -3.0);
  EXPECT_EQ(chara_.m_nFacing, 0);
  EXPECT_EQ(chara_.m_bPushedByBlockChara, 1);
}

// A steering step follows the move's no-motion flags: toward the point up and to the
// right, only down-up when there is no motion across, only across otherwise.
TEST_F(MoveCommandsTest, HomingStepKeepsToTheAxesTheMoveAllows) {
  Place(chara_, 640, 640, 32, 32, 1, 1);
  chara_.CalcScreenRect();
  const double x = chara_.ScreenCentreX() + 100, y = chara_.ScreenCentreY() - 50;
  const struct {
    int noX, noY;
    double vx, vy;
  } rows[] = {{1, 0, 0, -2}, {0, 1, 2, 0}, {1, 1, 2, 0}};
  for (const auto& r : rows) {
    cEdMove move;
    move.m_bNoMoveX = static_cast<std::uint8_t>(r.noX);
    move.m_bNoMoveY = static_cast<std::uint8_t>(r.noY);
    cCommandRuntime runtime;
    runtime.m_dSpeed = 2.0;
    chara_.HomingStep(runtime, move, nullptr, x, y);
    EXPECT_DOUBLE_EQ(runtime.m_dVelX, r.vx) << r.noX << r.noY;
    EXPECT_DOUBLE_EQ(runtime.m_dVelY, r.vy) << r.noX << r.noY;
  }
}

// A walker charges toward the target's centre moved by the command's offset, and never
// up or down, also when it took its line in flight. A walker's homing without motion
// across does nothing at all.
TEST_F(MoveCommandsTest, AWalkersChargeAimsAtTheOffsetAndStaysOnTheGround) {
  cPlayer& target = g_Players[0];
  Place(target, 700, 640, 32, 32, 0);
  target.CalcScreenRect();
  Place(chara_, 640, 640);
  chara_.CalcScreenRect();
  chara_.m_pTarget = &target;
  chara_.m_Def.m_bFixedFacing = 0;
  chara_.m_nFacing = 1;
  cEdCommand c = Move(5, 1, [](cEdMove&) {});
  cCommandRuntime runtime;
  runtime.m_pCommand = &c;
  runtime.m_dSpeed = 2.0;
  runtime.m_nOffsetX = -200;  // 60 pixels to the right, moved 200 to the left
  ExecChargeMove(chara_, runtime);
  EXPECT_DOUBLE_EQ(chara_.m_dStepX, -2.0);
  EXPECT_EQ(chara_.m_nFacing, 0);

  Place(chara_, 640, 700, 32, 32, 1, 1);  // flying, below the target
  chara_.m_pTarget = &target;
  chara_.CalcScreenRect();
  runtime = cCommandRuntime{};
  runtime.m_pCommand = &c;
  runtime.m_dSpeed = 2.0;
  ExecChargeMove(chara_, runtime);
  EXPECT_LT(chara_.m_dVelY, 0.0);
  chara_.m_bFlying = 0;
  chara_.m_dVelY = 0.0;
  ExecChargeMove(chara_, runtime);
  EXPECT_EQ(chara_.m_dVelY, 0.0);

  cEdCommand homing = Move(6, 1, [](cEdMove& m) { m.m_bNoMoveX = 1; });
  cCommandRuntime h;
  h.m_pCommand = &homing;
  h.m_dSpeed = 2.0;
  chara_.m_dStepX = 0.0;
  ExecHomingMove(chara_, h);
  EXPECT_EQ(chara_.m_dStepX, 0.0);
  EXPECT_EQ(h.m_nCounter, 0);

  // Without a target the charge's first step drops the velocity of its last run, and the
  // charge stands.
  chara_.m_pTarget = nullptr;
  runtime.m_bStarted = 0;
  runtime.m_dVelX = 3.0;
  chara_.m_dStepX = 0.0;
  ExecChargeMove(chara_, runtime);
  ExecChargeMove(chara_, runtime);
  EXPECT_EQ(chara_.m_dStepX, 0.0);
}

// A circle at 2 sub-steps a frame: its radius and angles are kept times 2 (one half block
// from 90 degrees here) and it turns its speed in degrees each step, so its second step
// across is -16 cos 91 degrees (in radians a degree) at 1 degree a step. Without motion
// across only the vertical part moves; a radius of 0 does nothing at all.
TEST_F(MoveCommandsTest, ACircleAtTwoSubStepsTurnsItsDegreesEachStep) {
  g_SubSteps = 2;
  g_FrameScale = 2.0;
  g_FrameScaleSq = 4.0;
  Place(chara_, 640, 640, 32, 32, 1, 1);
  const double k = M_PI / 180;
  auto Circle = [](cEdCommand& c, int radius) {
    cCommandRuntime r;
    r.m_pCommand = &c;
    r.m_nRadius = radius;
    r.m_nStartAngle = 90 * 2;
    r.m_dSpeed = 1.0;
    return r;
  };
  cEdCommand c = Move(4, 1, [](cEdMove&) {});
  cCommandRuntime runtime = Circle(c, 16 * 2);
  chara_.m_dStepX = chara_.m_dVelY = 0.0;
  ExecCircleMove(chara_, runtime);
  EXPECT_NEAR(chara_.m_dStepX, 0.0, 1e-12);  // -16 cos 90
  chara_.m_dStepX = 0.0;
  ExecCircleMove(chara_, runtime);
  EXPECT_NEAR(chara_.m_dStepX, -16 * std::cos(91 * k) * k, 1e-12);

  cEdCommand still = Move(4, 1, [](cEdMove& m) { m.m_bNoMoveX = 1; });
  runtime = Circle(still, 16 * 2);
  chara_.m_dStepX = chara_.m_dVelY = 0.0;
  ExecCircleMove(chara_, runtime);
  EXPECT_EQ(chara_.m_dStepX, 0.0);
  EXPECT_NEAR(chara_.m_dVelY, -16 * std::cos(360 * k) * k, 1e-12);  // clockwise: 270 degrees on

  runtime = Circle(c, 0);
  chara_.m_bMovedThisStep = 0;
  ExecCircleMove(chara_, runtime);
  EXPECT_EQ(chara_.m_bMovedThisStep, 0);
}

// The turn of "向き変更" repeats every tenth of a second: 6 frames of 2 sub-steps each.
TEST_F(MoveCommandsTest, ChangeDirectionRepeatsEveryTenthOfASecondOfSubSteps) {
  CountSounds();
  g_SubSteps = 2;
  chara_.m_Def.m_bFixedFacing = 1;
  cEdCommand turn;
  turn.m_nType = 9;
  turn.m_nSound = 3;
  turn.m_Params = {1};
  cCommandRuntime runtime;
  runtime.m_pCommand = &turn;
  for (int n = 0; n < 13; ++n) ExecChangeDirection(chara_, runtime);
  EXPECT_EQ(sounds_, 2);  // steps 0 and 12
}

}  // namespace
