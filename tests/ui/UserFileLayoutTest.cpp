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
// 104. Devices 0x100 + i, codes 'A' + i: no two fields alike.
TEST_F(UserFileLayoutTest, KeyConfiguration) {
  using R = KEYCONFIG;
  layout::Table<R, 1> table;
  for (int i = 0; i < KEYCONFIG::Bindings; ++i) {
    const std::string name = "binding " + std::to_string(i);
    table.fields.push_back(
        {name + " device", {8L * i}, 4, 0x100u + i, [i](R& r) -> void* { return &r.m_Bindings[i].m_nDevice; }});
    table.fields.push_back({name + " code", {8L * i + 4}, 2, 'A' + static_cast<unsigned>(i), [i](R& r) -> void* {
                              return &r.m_Bindings[i].m_wCode;
                            }});
  }
  table.fields.push_back({"binding count", {96}, 4, 12, [](R& r) -> void* { return &r.m_nBindingCount; }});
  table.fields.push_back({"joystick count", {100}, 4, 3, [](R& r) -> void* { return &r.m_nJoyCount; }});
  table.fields.push_back({"mode", {104}, 4, 1, [](R& r) -> void* { return &r.m_nMode; }});
  layout::ExpectDistinctValues(table);

  R k{};
  layout::Fill(k, table);
  const auto image = EncodeKeyConfig(k);
  const std::string bytes(image.begin(), image.end());
  layout::ExpectBytes(bytes, table, 0);

  ASSERT_TRUE(plat::fs::makeDirectory("user_data"));
  ASSERT_TRUE(plat::fs::writeFileAtomic("user_data\\KeyConfig.dat", bytes));
  R back{};
  ASSERT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", back), 1);
  layout::ExpectFields(back, table, 0);
}

// "Boot.dat": version, u32 2 members, i32 draw mode, i32 do-not-show, u32 0 strings.
TEST_F(UserFileLayoutTest, StartUpChoice) {
  using R = cBoot;
  const layout::Table<R, 1> table = {{
      {"version", {0}, 4, 513},
      {"member count", {4}, 4, 2},
      {"draw mode", {8}, 4, 0, [](R& r) -> void* { return &r.m_nDrawMode; }},
      {"do not show", {12}, 4, 1, [](R& r) -> void* { return &r.m_bNoShow; }},
      {"string count", {16}, 4, 0},
  }};
  layout::ExpectDistinctValues(table);
  R boot;
  layout::Fill(boot, table);
  ASSERT_EQ(boot.SaveToFile("Boot.dat"), 1);
  const std::string bytes = plat::fs::readFile("Boot.dat").value_or("");
  EXPECT_EQ(bytes.size(), 20u);
  layout::ExpectBytes(bytes, table, 0);
  R back;
  ASSERT_EQ(back.LoadFromFile("Boot.dat"), 1);
  layout::ExpectFields(back, table, 0);
}

}  // namespace
