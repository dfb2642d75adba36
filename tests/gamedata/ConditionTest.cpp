/*
 * Checks how cEdCondition and cEdKeyCondition bodies are written and read back. Conditions are
 * written with the base cRecord::Save under a chosen data version, so the bytes take that
 * version's layout. They are then loaded as that same version, so the load-time upgrade steps run,
 * and each case checks which members those steps renumber, reset or keep. A flow test checks that
 * loading old conditions replaces a longer list with fresh entries. The key-condition test pins
 * its exact byte layout.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RecordTestUtil.h"
#include "gamedata/Condition.h"
#include "gamedata/Flow.h"
#include "gamedata/KeyCondition.h"

namespace {

using rt::Bytes;

class ConditionTest : public rt::RecordFixture {};

// The condition's body written in the layout of a version (no load-time steps).
std::string OldCondition(cEdCondition& c, std::uint32_t version) {
  rt::ScopedDataVersion v(version);
  cDataWriter out;
  // Qualifying the call runs cRecord::Save itself rather than any override cEdCondition declares,
  // and v keeps version in force while it writes, so the body has exactly that version's layout.
  c.cRecord::Save(out);
  return out.Bytes();
}

TEST_F(ConditionTest, LayoutsByVersion) {
  // Each case is a version, the first u32 its body must start with, and the byte count between
  // that word and four trailing bytes. Version 42 gives 6 and 4 + 11 + 4 = 19 bytes, 43 through
  // 109 give 7 and 20 bytes, and 110 on give 17 and 36 bytes, so the layout changes between 42 and
  // 43 and between 109 and 110.
  const std::pair<std::uint32_t, std::pair<std::uint32_t, std::size_t>> cases[] = {
      {42, {6, 11}}, {43, {7, 12}}, {109, {7, 12}}, {110, {17, 28}}, {513, {17, 28}}};
  for (auto [version, layout] : cases) {
    cEdCondition c;
    std::string body = OldCondition(c, version);
    EXPECT_EQ(rt::ReadU32At(body, 0), layout.first) << version;
    EXPECT_EQ(body.size(), 4 + layout.second + 4) << version;
  }
}

TEST_F(ConditionTest, RoundTrip) {
  cEdCondition c;
  c.m_nKind = 4;
  c.m_nSubject = 1;
  c.m_nVarKind = 1;
  c.m_nWhose = 2;
  c.m_nStatus = 3;
  c.m_nIndex = -300;
  c.m_nOperandKind = 3;
  c.m_nValue = -7;
  // A minimum above the maximum is written as given; the check below expects -10 back, so nothing
  // reorders the range on load.
  c.m_nRandomMin = 10;
  c.m_nRandomMax = -10;
  c.m_nOperandWhose = 1;
  c.m_nOperandStatus = 14;
  c.m_nOperandVarKind = 1;
  // 255 must load as 255, so the member keeps its full value through save and load rather than
  // wrapping.
  c.m_nOperandIndex = 255;
  c.m_nCompare = 5;
  c.m_bPercent = 1;
  c.m_nAxis = 6;
  cEdCondition back;
  ASSERT_TRUE(rt::LoadBody(back, rt::SaveBody(c)));
  // Saving the loaded copy must give the same bytes as the original, which covers every member the
  // body stores in one comparison.
  EXPECT_TRUE(rt::SameBytes(rt::SaveBody(back), rt::SaveBody(c)));
  EXPECT_EQ(back.m_nOperandIndex, 255);
  EXPECT_EQ(back.m_nRandomMax, -10);
}

TEST_F(ConditionTest, Upgrades) {
  // stored sets members on a fresh condition before it is written in version's layout; check sees
  // the condition after it is loaded as that version with its upgrade steps.
  struct Case {
    const char* name;
    std::uint32_t version;
    std::function<void(cEdCondition&)> stored;
    std::function<void(const cEdCondition&)> check;
  };
  const Case cases[] = {
      {"100: the members of version 110 stay at their defaults", 100,
       [](cEdCondition& c) {
         c.m_nKind = 1;
         c.m_nValue = 9;
         // Version 100 has the short layout (7 and 12 bytes above), which lacks the random range
         // and the index, so these two come back 0 while value and axis survive.
         c.m_nRandomMin = 5;
         c.m_nIndex = 4;
         c.m_nAxis = 2;
       },
       [](const cEdCondition& c) {
         EXPECT_EQ(c.m_nValue, 9);
         EXPECT_EQ(c.m_nRandomMin, 0);
         EXPECT_EQ(c.m_nIndex, 0);
         EXPECT_EQ(c.m_nAxis, 2);
       }},
      {"42: no percentage byte, the next byte is the axis", 42,
       [](cEdCondition& c) {
         c.m_bPercent = 1;
         c.m_nAxis = 3;
       },
       [](const cEdCondition& c) {
         EXPECT_EQ(c.m_bPercent, 0);
         EXPECT_EQ(c.m_nAxis, 3);
       }},
      {"150: kind 5 becomes 7", 150, [](cEdCondition& c) { c.m_nKind = 5; },
       [](const cEdCondition& c) { EXPECT_EQ(c.m_nKind, 7); }},
      {"150: kind 4 stays", 150, [](cEdCondition& c) { c.m_nKind = 4; },
       [](const cEdCondition& c) { EXPECT_EQ(c.m_nKind, 4); }},
      {"160: kind 6, status 2 inverts the sense", 160,
       [](cEdCondition& c) {
         // Up to 160 a kind 6 condition with status 2 gets its comparison inverted, so m_nCompare
         // goes from 0 to 1; status 3 leaves it at 0, and the 161 case below shows where this
         // stops.
         c.m_nKind = 6;
         c.m_nStatus = 2;
       },
       [](const cEdCondition& c) { EXPECT_EQ(c.m_nCompare, 1); }},
      {"160: kind 6, status 3 is left alone", 160,
       [](cEdCondition& c) {
         c.m_nKind = 6;
         c.m_nStatus = 3;
       },
       [](const cEdCondition& c) { EXPECT_EQ(c.m_nCompare, 0); }},
      {"167: a character status 12 moves twice, an operand status 7 once", 167,
       [](cEdCondition& c) {
         // Up to 167 two renumbering steps run, first for the number inserted at 10 and then for
         // the one at 5. Status 12 is at least 10 and becomes 13, then at least 5 and becomes 14.
         // Operand 7 is below 10, so only the second step moves it, to 8.
         c.m_nKind = 4;
         c.m_nStatus = 12;
         c.m_nOperandKind = 2;
         c.m_nOperandStatus = 7;
       },
       [](const cEdCondition& c) {
         EXPECT_EQ(c.m_nStatus, 14);
         EXPECT_EQ(c.m_nOperandStatus, 8);
       }},
      {"167: system values are not renumbered", 167,
       [](cEdCondition& c) {
         c.m_nKind = 4;
         // Whose 2 on a side leaves that side's number as stored; the two cases further down show
         // each side is judged by its own owner only.
         c.m_nWhose = 2;
         c.m_nStatus = 12;
         c.m_nOperandKind = 2;
         c.m_nOperandWhose = 2;
         c.m_nOperandStatus = 7;
       },
       [](const cEdCondition& c) {
         EXPECT_EQ(c.m_nStatus, 12);
         EXPECT_EQ(c.m_nOperandStatus, 7);
       }},
      {"202: a status 5 moves once; a variable operand not at all", 202,
       [](cEdCondition& c) {
         // From 168 to 202 only the step at 5 runs, so status 5 becomes 6; operand kind 3 is a
         // variable, not a status, and keeps 9.
         c.m_nKind = 4;
         c.m_nStatus = 5;
         c.m_nOperandKind = 3;
         c.m_nOperandStatus = 9;
       },
       [](const cEdCondition& c) {
         EXPECT_EQ(c.m_nStatus, 6);
         EXPECT_EQ(c.m_nOperandStatus, 9);
       }},
      // The steps in their order: each case below comes out otherwise in another order.
      {"159: the kinds move first, so a stored kind 6 (now 8) keeps its sense", 159,
       [](cEdCondition& c) {
         // A stored kind 6 is first renumbered to 8, so the status-2 inversion, which looks for
         // kind 6, no longer matches and m_nCompare stays 0; with the inversion first it would
         // read 1.
         c.m_nKind = 6;
         c.m_nStatus = 2;
       },
       [](const cEdCondition& c) {
         EXPECT_EQ(c.m_nKind, 8);
         EXPECT_EQ(c.m_nCompare, 0);
       }},
      {"159: the kinds move first, so the distance kind (5, now 7) keeps its number 6", 159,
       [](cEdCondition& c) {
         // Kind 5 becomes 7 before the step that turns state 6 of kind 5 into 7 (see the 209
         // cases) can see it, so the status stays 6; in the other order it would read 7.
         c.m_nKind = 5;
         c.m_nStatus = 6;
       },
       [](const cEdCondition& c) {
         EXPECT_EQ(c.m_nKind, 7);
         EXPECT_EQ(c.m_nStatus, 6);
       }},
      {"167: the status inserted at 10 comes before the one at 5, so 9 moves once", 167,
       [](cEdCondition& c) {
         // Worked order: 9 is below 10, so the first step leaves it, and the step at 5 then makes
         // it 10. Run the other way round, it would go from 9 to 10 and then to 11.
         c.m_nKind = 4;
         c.m_nStatus = 9;
         c.m_nOperandKind = 2;
         c.m_nOperandStatus = 9;
       },
       [](const cEdCondition& c) {
         EXPECT_EQ(c.m_nStatus, 10);
         EXPECT_EQ(c.m_nOperandStatus, 10);
       }},
      {"167: a variable is no status and keeps its number", 167,
       [](cEdCondition& c) {
         c.m_nKind = 4;
         // Subject 1 marks the left side as a variable, so its 12 is left alone even though the
         // kind is 4.
         c.m_nSubject = 1;
         c.m_nStatus = 12;
       },
       [](const cEdCondition& c) { EXPECT_EQ(c.m_nStatus, 12); }},
      {"167: the operand's owner decides for the operand (the system's on the left)", 167,
       [](cEdCondition& c) {
         c.m_nKind = 4;
         c.m_nWhose = 2;
         c.m_nStatus = 12;
         c.m_nOperandKind = 2;
         c.m_nOperandStatus = 12;
       },
       [](const cEdCondition& c) {
         EXPECT_EQ(c.m_nStatus, 12);
         EXPECT_EQ(c.m_nOperandStatus, 14);
       }},
      {"167: the operand's owner decides for the operand (the system's on the right)", 167,
       [](cEdCondition& c) {
         c.m_nKind = 4;
         c.m_nStatus = 12;
         c.m_nOperandKind = 2;
         c.m_nOperandWhose = 2;
         c.m_nOperandStatus = 12;
       },
       [](const cEdCondition& c) {
         EXPECT_EQ(c.m_nStatus, 14);
         EXPECT_EQ(c.m_nOperandStatus, 12);
       }},
      {"167: only the status condition's numbers are statuses", 167,
       [](cEdCondition& c) {
         // Kind 6 is not the status condition, so neither side is renumbered, even with operand
         // kind 2.
         c.m_nKind = 6;
         c.m_nStatus = 12;
         c.m_nOperandKind = 2;
         c.m_nOperandStatus = 12;
       },
       [](const cEdCondition& c) {
         EXPECT_EQ(c.m_nStatus, 12);
         EXPECT_EQ(c.m_nOperandStatus, 12);
       }},
      // The first versions that no longer move a number.
      {"161: kind 6, status 2 keeps its sense", 161,
       [](cEdCondition& c) {
         c.m_nKind = 6;
         c.m_nStatus = 2;
       },
       [](const cEdCondition& c) { EXPECT_EQ(c.m_nCompare, 0); }},
      {"168: statuses 12 and 7 move only for the status inserted at 5", 168,
       [](cEdCondition& c) {
         // 168 runs only the step at 5: 12 becomes 13 and 7 becomes 8.
         c.m_nKind = 4;
         c.m_nStatus = 12;
         c.m_nOperandKind = 2;
         c.m_nOperandStatus = 7;
       },
       [](const cEdCondition& c) {
         EXPECT_EQ(c.m_nStatus, 13);
         EXPECT_EQ(c.m_nOperandStatus, 8);
       }},
      {"203: no status moves", 203,
       [](cEdCondition& c) {
         c.m_nKind = 4;
         c.m_nStatus = 12;
         c.m_nOperandKind = 2;
         c.m_nOperandStatus = 7;
       },
       [](const cEdCondition& c) {
         EXPECT_EQ(c.m_nStatus, 12);
         EXPECT_EQ(c.m_nOperandStatus, 7);
       }},
      {"209: a status 6 of kind 4 is no state and stays", 209,
       [](cEdCondition& c) {
         // The state step up to 209 applies only to kind 5, so kind 4 with 6 is untouched.
         c.m_nKind = 4;
         c.m_nStatus = 6;
       },
       [](const cEdCondition& c) { EXPECT_EQ(c.m_nStatus, 6); }},
      {"209: kind 5 of the target, state 6 becomes 7", 209,
       [](cEdCondition& c) {
         // Up to 209, kind 5 with state 6 moves to 7 when the owner is not 2 (whose 1 here); whose
         // 2 keeps 6, and from 210 nothing moves.
         c.m_nKind = 5;
         c.m_nWhose = 1;
         c.m_nStatus = 6;
       },
       [](const cEdCondition& c) { EXPECT_EQ(c.m_nStatus, 7); }},
      {"209: kind 5 of the system stays", 209,
       [](cEdCondition& c) {
         c.m_nKind = 5;
         c.m_nWhose = 2;
         c.m_nStatus = 6;
       },
       [](const cEdCondition& c) { EXPECT_EQ(c.m_nStatus, 6); }},
      {"210: kind 5 state 6 stays", 210,
       [](cEdCondition& c) {
         c.m_nKind = 5;
         c.m_nStatus = 6;
       },
       [](const cEdCondition& c) { EXPECT_EQ(c.m_nStatus, 6); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cEdCondition stored;
    c.stored(stored);
    cEdCondition loaded;
    // Writing in the version's layout and loading with the same version reproduces an old file, so
    // LoadBody runs that version's upgrade steps; ASSERT ends the test on a body that fails to
    // load.
    ASSERT_TRUE(rt::LoadBody(loaded, OldCondition(stored, c.version), c.version));
    c.check(loaded);
  }
}

// A flow's conditions of version 100 loaded over another flow's longer list: exactly the
// file's conditions, each made new before the file's values go in, so that what version
// 100 lacks (the random range, the owner, the status and the operand) is 0, not what the
// other flow's conditions held.
TEST_F(ConditionTest, OldConditionsLoadedOverAnotherList) {
  cEdFlow stored;
  for (int i = 0; i < 3; ++i) {
    cEdCondition& c = stored.m_Conditions.emplace_back();
    c.m_nKind = static_cast<std::int8_t>(1 + i);
    c.m_nValue = 10 + i;
    c.m_nCompare = static_cast<std::int8_t>(i);
    c.m_nAxis = static_cast<std::int8_t>(3 + i);
  }
  const std::string body = rt::SaveBody(stored, 100);
  cEdFlow loaded;
  // Five conditions, more than the file's three, with every member the file lacks set to 1 or 9;
  // any of these values surviving the load fails the equality below.
  loaded.m_Conditions.resize(5);
  for (cEdCondition& c : loaded.m_Conditions) {
    c.m_nSubject = c.m_nVarKind = c.m_nWhose = c.m_nStatus = c.m_nOperandKind = 1;
    c.m_nOperandWhose = c.m_nOperandStatus = c.m_nOperandVarKind = 1;
    c.m_nIndex = c.m_nOperandIndex = 9;
    c.m_nRandomMin = c.m_nRandomMax = 9;
    c.m_bPercent = 1;
  }
  ASSERT_TRUE(rt::LoadBody(loaded, body, 100));
  // The list is cut to the file's count rather than kept at five.
  ASSERT_EQ(loaded.m_Conditions.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    cEdCondition expect;  // every member 0 but the four that version 100 stores
    expect.m_nKind = static_cast<std::int8_t>(1 + i);
    expect.m_nValue = 10 + i;
    expect.m_nCompare = static_cast<std::int8_t>(i);
    expect.m_nAxis = static_cast<std::int8_t>(3 + i);
    EXPECT_TRUE(loaded.m_Conditions[i] == expect);
  }
}

TEST_F(ConditionTest, KeyCondition) {
  cEdKeyCondition step;
  ASSERT_EQ(step.m_KeyStates.size(), 19u);
  for (std::uint8_t s : step.m_KeyStates) EXPECT_EQ(s, 0);
  EXPECT_EQ(step.m_nRule, 0);
  EXPECT_EQ(step.m_nMinFrames | step.m_nMaxFrames | step.m_bFacingRelative, 0);

  step.m_KeyStates[1] = 1;
  step.m_KeyStates[11] = 2;
  step.m_bFacingRelative = 1;
  step.m_nMinFrames = 3;
  step.m_nMaxFrames = -1;
  step.m_nRule = 2;
  std::string body = rt::SaveBody(step);
  std::string states(19, '\0');
  states[1] = 1;
  states[11] = 2;
  // The expected body pins order and widths: the frame bounds as two signed 16-bit values (-1
  // stays -1), then the states as a u32 count of 19 followed by one byte per state.
  EXPECT_EQ(body, Bytes().u32(5).u8(1).i16(3).i16(-1).u8(0).u8(2).u32(0).u32(19).bytes(states).s);

  cEdKeyCondition back;
  ASSERT_TRUE(rt::LoadBody(back, body));
  EXPECT_EQ(back.m_KeyStates, step.m_KeyStates);
  EXPECT_EQ(back.m_nMaxFrames, -1);

  // Any stored number of states is kept as it is.
  ASSERT_TRUE(rt::LoadBody(back, Bytes().u32(0).u32(0).u32(2).u8(1).u8(2).s));
  // back held 19 states from the load above; a stored count of 2 replaces them with exactly 2,
  // without padding to 19.
  EXPECT_EQ(back.m_KeyStates.size(), 2u);
}

}  // namespace
