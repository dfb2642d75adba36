/*
 * Checks the move and shot payload records: the stored layout of each version, the values a new
 * record starts with, and how loads treat older versions. Each test saves a record into a body
 * with the RecordTestUtil helpers, then reads its bytes or loads it into another record.
 * LayoutsByVersion pins the member count and byte size per version. Upgrades writes a body in an
 * older layout and checks what a load of that version leaves in the record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "FakeRefs.h"
#include "RecordTestUtil.h"
#include "gamedata/Move.h"
#include "gamedata/Shot.h"

namespace {

class PayloadTest : public rt::RecordFixture {};

// Members and member bytes of the layout of each version.
TEST_F(PayloadTest, LayoutsByVersion) {
  struct Case {
    const char* record;
    std::uint32_t version;
    std::uint32_t members;
    std::size_t bytes;
  };
  // Each version sits on one side of a layout change. Move grows from 28 to 32 members between 157
  // and 162, and shot from 52 to 58 between 157 and 213; 513 has the same layout as the last
  // change.
  const Case cases[] = {
      {"move", 157, 28, 48}, {"move", 158, 29, 49}, {"move", 161, 30, 50}, {"move", 162, 32, 52},
      {"move", 513, 32, 52}, {"shot", 157, 52, 83}, {"shot", 196, 53, 84}, {"shot", 210, 54, 85},
      {"shot", 212, 55, 86}, {"shot", 213, 58, 91}, {"shot", 513, 58, 91},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.record) + " " + std::to_string(c.version));
    cEdMove move;
    cEdShot shot;
    // The cast gives both arms of the conditional the type cRecord&, so one loop body can save
    // either record.
    cRecord& r = std::string(c.record) == "move" ? static_cast<cRecord&>(move) : shot;
    std::string body = rt::SaveBody(r, c.version);
    EXPECT_EQ(rt::ReadU32At(body, 0), c.members);
    // The body holds the u32 member count, then the member bytes, then four more bytes; for move
    // at 162 that is 4 + 52 + 4 = 60.
    EXPECT_EQ(body.size(), 4 + c.bytes + 4);
  }
}

TEST_F(PayloadTest, Defaults) {
  cEdMove move;
  EXPECT_EQ(move.m_nSpeed, 10);
  EXPECT_EQ(move.m_fBrake, 1.0);
  // Upgrades starts each load from these defaults, so a 157 load that yields m_bMirrorAngle 0
  // shows a change from the default 1.
  EXPECT_EQ(move.m_bMirrorAngle, 1);
  EXPECT_EQ(move.m_bMirrorX, 1);
  EXPECT_EQ(move.m_bMirrorY, 0);
  EXPECT_EQ(move.m_bStopAtTarget, 1);
  cEdShot shot;
  EXPECT_EQ(shot.m_nSize, 1);
  EXPECT_EQ(shot.m_bMirrorAngle, 1);
  EXPECT_EQ(shot.m_bShooterLayer, 1);
  EXPECT_EQ(shot.m_nSetting16, 1);
  EXPECT_EQ(shot.m_nExtraShots, 0);
  EXPECT_EQ(shot.m_nGroupCount, 0);
}

TEST_F(PayloadTest, RoundTripsAtTheCurrentVersion) {
  rt::ScopedRefs refs;
  cEdMove move;
  // The negative, fractional and extreme values check that sign and fraction survive a save and a
  // load.
  move.m_nMode = -1;
  move.m_nAngle = -300;
  move.m_fBrake = -2.25;
  move.m_bKeepAnime = 1;
  move.m_nRadiusPerLevel = 32767;
  cEdMove moveBack;
  ASSERT_TRUE(rt::LoadBody(moveBack, rt::SaveBody(move)));
  EXPECT_EQ(moveBack.m_fBrake, -2.25);
  // The reloaded copy must save to the same bytes, which covers every member and not only
  // m_fBrake.
  EXPECT_TRUE(rt::SameBytes(rt::SaveBody(moveBack), rt::SaveBody(move)));

  cEdShot shot;
  shot.m_nFormationValues[2] = -7;
  shot.m_nMotionValues[0] = 300;
  shot.m_nPower = -123456;
  shot.m_nSetting53 = 9;
  shot.m_bAccelerate = 1;
  shot.m_nAccelPerLevel = 4;
  // Index 3 is kept because the fake database has 4 effects; the 513 upgrade case shows index 4
  // reset to 0.
  shot.m_nHitEffect = 3;
  cEdShot shotBack;
  ASSERT_TRUE(rt::LoadBody(shotBack, rt::SaveBody(shot)));
  EXPECT_EQ(shotBack.m_nPower, -123456);
  EXPECT_EQ(shotBack.m_nHitEffect, 3);
  EXPECT_TRUE(rt::SameBytes(rt::SaveBody(shotBack), rt::SaveBody(shot)));
}

// A payload saved in an older layout loads into the values its version means.
TEST_F(PayloadTest, Upgrades) {
  rt::ScopedRefs refs;
  struct Case {
    const char* name;
    std::uint32_t version;
    std::function<void(cEdMove&, cEdShot&)> stored;    // what the older file holds
    std::function<void(cEdMove&, cEdShot&)> loadInto;  // the record before the load
    std::function<void(const cEdMove&, const cEdShot&)> check;
  };
  auto none = [](cEdMove&, cEdShot&) {};
  // When loadInto sets a member that the older version does not store, the check shows whether the
  // load replaced it. Move 161 loads into a record that keeps facing and animation, and both come
  // out 0; 162 stores them, so they stay 1.
  const Case cases[] = {
      {"move 157: angle not mirrored", 157, none, none,
       [](const cEdMove& m, const cEdShot&) { EXPECT_EQ(m.m_bMirrorAngle, 0); }},
      {"move 158: distance unit half blocks", 158, [](cEdMove& m, cEdShot&) { m.m_nDistanceUnit = 1; },
       [](cEdMove& m, cEdShot&) { m.m_nDistanceUnit = 1; },
       [](const cEdMove& m, const cEdShot&) {
         EXPECT_EQ(m.m_bMirrorAngle, 1);
         EXPECT_EQ(m.m_nDistanceUnit, 0);
       }},
      {"move 161: keeps neither facing nor animation", 161, none,
       [](cEdMove& m, cEdShot&) { m.m_bKeepFacing = m.m_bKeepAnime = 1; },
       [](const cEdMove& m, const cEdShot&) {
         EXPECT_EQ(m.m_bKeepFacing, 0);
         EXPECT_EQ(m.m_bKeepAnime, 0);
       }},
      {"move 162 keeps what it stores", 162, [](cEdMove& m, cEdShot&) { m.m_bKeepFacing = m.m_bKeepAnime = 1; }, none,
       [](const cEdMove& m, const cEdShot&) { EXPECT_EQ(m.m_bKeepAnime, 1); }},
      {"shot 157: angle not mirrored", 157, none, none,
       [](const cEdMove&, const cEdShot& s) { EXPECT_EQ(s.m_bMirrorAngle, 0); }},
      {"shot 196: member 53 copies member 52", 196, [](cEdMove&, cEdShot& s) { s.m_nSetting52 = 6; }, none,
       [](const cEdMove&, const cEdShot& s) { EXPECT_EQ(s.m_nSetting53, 6); }},
      {"shot 211: motion 5 moves with the scroll whatever was stored", 211,
       [](cEdMove&, cEdShot& s) {
         s.m_nMotion = 5;
         s.m_bScrollSync = 0;
       },
       none, [](const cEdMove&, const cEdShot& s) { EXPECT_EQ(s.m_bScrollSync, 1); }},
      {"shot 210: motion 3 does not", 210, [](cEdMove&, cEdShot& s) { s.m_nMotion = 3; },
       [](cEdMove&, cEdShot& s) { s.m_bScrollSync = 1; },
       [](const cEdMove&, const cEdShot& s) { EXPECT_EQ(s.m_bScrollSync, 0); }},
      {"shot 210: motion 4 does", 210, [](cEdMove&, cEdShot& s) { s.m_nMotion = 4; }, none,
       [](const cEdMove&, const cEdShot& s) { EXPECT_EQ(s.m_bScrollSync, 1); }},
      {"shot 210: motion 7 does", 210, [](cEdMove&, cEdShot& s) { s.m_nMotion = 7; }, none,
       [](const cEdMove&, const cEdShot& s) { EXPECT_EQ(s.m_bScrollSync, 1); }},
      {"shot 210: motion 8 does not", 210, [](cEdMove&, cEdShot& s) { s.m_nMotion = 8; },
       [](cEdMove&, cEdShot& s) { s.m_bScrollSync = 1; },
       [](const cEdMove&, const cEdShot& s) { EXPECT_EQ(s.m_bScrollSync, 0); }},
      {"shot 212 keeps its stored scroll and has no acceleration", 212,
       [](cEdMove&, cEdShot& s) {
         s.m_nMotion = 5;
         s.m_bScrollSync = 0;
       },
       [](cEdMove&, cEdShot& s) {
         s.m_bAccelerate = 1;
         s.m_nAccel = 5;
         s.m_nAccelPerLevel = 6;
       },
       [](const cEdMove&, const cEdShot& s) {
         EXPECT_EQ(s.m_bScrollSync, 0);
         EXPECT_EQ(s.m_bAccelerate | s.m_nAccel | s.m_nAccelPerLevel, 0);
       }},
      {"shot 213 reads its acceleration", 213,
       [](cEdMove&, cEdShot& s) {
         s.m_bAccelerate = 1;
         s.m_nAccel = 5;
         s.m_nAccelPerLevel = 6;
       },
       none,
       [](const cEdMove&, const cEdShot& s) {
         EXPECT_EQ(std::tuple(s.m_bAccelerate, s.m_nAccel, s.m_nAccelPerLevel), std::tuple(1, 5, 6));
       }},
      {"shot: size 0 and a hit effect past the database are repaired", 513,
       [](cEdMove&, cEdShot& s) {
         s.m_nSize = 0;
         s.m_nHitEffect = 4;  // the fake database has 4 effects
       },
       none,
       [](const cEdMove&, const cEdShot& s) {
         EXPECT_EQ(s.m_nSize, 1);
         EXPECT_EQ(s.m_nHitEffect, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cEdMove storedMove;
    cEdShot storedShot;
    c.stored(storedMove, storedShot);
    // Written through the record's own binding for that version (no load-time repairs).
    std::string moveBody, shotBody;
    {
      // The version applies only to the two saves; the loads below receive c.version explicitly.
      rt::ScopedDataVersion v(c.version);
      cDataWriter a, b;
      // The qualified calls skip any Save override in cEdMove or cEdShot.
      storedMove.cRecord::Save(a);
      storedShot.cRecord::Save(b);
      moveBody = a.Bytes();
      shotBody = b.Bytes();
    }
    cEdMove move;
    cEdShot shot;
    c.loadInto(move, shot);
    ASSERT_TRUE(rt::LoadBody(move, moveBody, c.version));
    ASSERT_TRUE(rt::LoadBody(shot, shotBody, c.version));
    c.check(move, shot);
  }
}

}  // namespace
