// The user's key configuration and start-up choice laid out field by field, each field
// with a value of its own (see test_support/LayoutTable.h).
#include <gtest/gtest.h>

#include <string>

#include "gamedata/RecordTestUtil.h"
#include "test_support/LayoutTable.h"
#include "ui/BootDialog.h"
#include "ui/KeyConfig.h"

namespace {

class UserFileLayoutTest : public rt::RecordFixture {};

// "KeyConfig.dat" is the raw record of 108 bytes: binding i at 8 i (i32 device, u16 code,
// two unused bytes), then the i32 binding count at 96, joystick count at 100 and mode at
// 104. The file is read as it is, so any value loads: devices 0x11213141 + i, codes
// 0x5161 + i, the counts and the mode 12, 3 and 1 with 0x01 in their high bytes; no two
// fields alike and no zero byte in any.
TEST_F(UserFileLayoutTest, KeyConfiguration) {
  using R = KEYCONFIG;
  layouttable::Table<R, 1> table;
  for (int i = 0; i < KEYCONFIG::Bindings; ++i) {
    const std::string name = "binding " + std::to_string(i);
    const auto n = static_cast<unsigned>(i);
    table.fields.push_back(
        {name + " device", {8L * i}, 4, 0x11213141u + n, [i](R& r) { return &r.m_Bindings[i].m_nDevice; }});
    table.fields.push_back(
        {name + " code", {8L * i + 4}, 2, 0x5161u + n, [i](R& r) { return &r.m_Bindings[i].m_wCode; }});
  }
  table.fields.push_back({"binding count", {96}, 4, 0x0101010C, [](R& r) { return &r.m_nBindingCount; }});
  table.fields.push_back({"joystick count", {100}, 4, 0x01010103, [](R& r) { return &r.m_nJoyCount; }});
  table.fields.push_back({"mode", {104}, 4, 0x01010101, [](R& r) { return &r.m_nMode; }});
  layouttable::ExpectTellingValues(table);

  R k{};
  layouttable::Fill(k, table);
  const auto image = EncodeKeyConfig(k);
  const std::string bytes(image.begin(), image.end());
  layouttable::ExpectBytes(bytes, table, 0);

  ASSERT_TRUE(plat::fs::makeDirectory("user_data"));
  ASSERT_TRUE(plat::fs::writeFileAtomic("user_data\\KeyConfig.dat", bytes));
  R back{};
  ASSERT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", back), 1);
  layouttable::ExpectFields(back, table, 0);
}

// "Boot.dat": version, u32 2 members, i32 draw mode, i32 do-not-show, u32 0 strings. The
// load keeps any value, so neither member's value has a zero byte.
TEST_F(UserFileLayoutTest, StartUpChoice) {
  using R = cBoot;
  const layouttable::Table<R, 1> table = {{
      {"version", {0}, 4, 513},
      {"member count", {4}, 4, 2},
      {"draw mode", {8}, 4, 0x44332211, [](R& r) { return &r.m_nDrawMode; }},
      {"do not show", {12}, 4, 0x08070605, [](R& r) { return &r.m_bNoShow; }},
      {"string count", {16}, 4, 0},
  }};
  layouttable::ExpectTellingValues(table);
  R boot;
  layouttable::Fill(boot, table);
  ASSERT_EQ(boot.SaveToFile("Boot.dat"), 1);
  const std::string bytes = plat::fs::readFile("Boot.dat").value_or("");
  EXPECT_EQ(bytes.size(), 20u);
  layouttable::ExpectBytes(bytes, table, 0);
  R back;
  ASSERT_EQ(back.LoadFromFile("Boot.dat"), 1);
  layouttable::ExpectFields(back, table, 0);
}

}  // namespace
