// The one test that walks the layout tables of RecordLayout.h; the tables themselves and
// their instantiations are in the Layout*Test.cpp files, one per family of records.
#include "RecordLayout.h"

#include <map>
#include <set>

namespace recordlayout {

namespace {

// A value of its own for the i-th row of a width: bytes 0x20 to 0x7E, so a member that
// moves never finds a zero byte where its value should be, every value is positive
// whatever its signedness and no double made of them is a NaN. The first two bytes are
// the digits of 37 i + 1 in base 95: every one-byte row of a table up to the 95th, and
// every wider row, gets a value no other row of its width has.
std::uint64_t Generated(std::size_t i, int width) {
  const std::uint64_t n = i * 37 + 1;
  std::uint64_t v = 0;
  for (int k = 0; k < width; ++k) {
    const std::uint64_t digit = k == 0 ? n % 95 : k == 1 ? n / 95 % 95 : (i + static_cast<std::size_t>(k)) % 95;
    v |= (0x20 + digit) << (8 * k);
  }
  return v;
}

std::string LittleEndian(std::uint64_t v, int width) {
  std::string s;
  for (int k = 0; k < width; ++k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
  return s;
}

std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (unsigned char c : bytes) {
    s += digits[c >> 4];
    s += digits[c & 15];
    s += ' ';
  }
  return s;
}

struct Row {
  const Field* field;
  std::uint64_t value;
  std::size_t offset;  // in the layout under test
};

std::vector<std::uint32_t> LayoutVersions(const Layout& t) {
  std::set<std::uint32_t> versions{CURRENT_DATA_VERSION};
  for (const Field& f : t.members) {
    for (std::uint32_t v : {f.since, f.until}) {
      if (v != ALWAYS && v != NEVER_DROPPED) versions.insert({v - 1, v});
    }
  }
  return {versions.rbegin(), versions.rend()};
}

void CheckLayout(const Layout& t, std::uint32_t version) {
  const bool current = version == CURRENT_DATA_VERSION;

  // The rows the layout of this version stores, with their values and offsets. The
  // offsets of an older layout follow from the order and widths of the rows it stores.
  std::vector<Row> members, tail;
  std::map<int, std::size_t> rowsOfWidth;  // a row's value does not depend on the version
  auto valueOf = [&](const Field& f) {
    const std::size_t i = rowsOfWidth[f.width]++;
    return f.fixed.value_or(Generated(i, f.width));
  };
  std::size_t memberBytes = 0, memberCount = 0;
  for (const Field& f : t.members) {
    const std::uint64_t value = valueOf(f);
    if (!f.StoredBy(version)) continue;
    if (current) {
      EXPECT_EQ(f.offset, memberBytes) << "the table's offset of " << f.name << " does not follow the rows before it";
    }
    members.push_back({&f, value, memberBytes});
    memberBytes += static_cast<std::size_t>(f.width);
    if (!f.element) ++memberCount;
  }
  if (current) {
    EXPECT_EQ(memberBytes, t.memberBytes) << "the table's rows do not add up to the format's size";
    for (const Field& f : t.tail) tail.push_back({&f, valueOf(f), f.offset});
  }
  // Two members with one value could stand in each other's place unseen.
  std::map<std::pair<int, std::uint64_t>, const Field*> seen;
  for (const std::vector<Row>* rows : {&members, &tail}) {
    for (const Row& row : *rows) {
      if (!row.field->set) continue;
      auto [at, fresh] = seen.emplace(std::pair{row.field->width, row.value}, row.field);
      if (!fresh && !(row.field->fixed && at->second->fixed))
        ADD_FAILURE() << "the table gives " << row.field->name << " and " << at->second->name << " one value";
    }
  }

  std::unique_ptr<cRecord> record = t.make();
  if (t.prepare) t.prepare(*record);
  for (const std::vector<Row>* rows : {&members, &tail}) {
    for (const Row& row : *rows) {
      if (row.field->set) row.field->set(*record, row.value);
    }
  }
  for (const Text& s : t.strings) s.ref(*record) = s.name;

  // The current layout is saved as a file holds it; an older one through the body alone,
  // which is what the record's binding for that version reads.
  std::string body;
  if (current) {
    body = rt::SaveBody(*record);
  } else {
    rt::ScopedDataVersion v(version);
    cDataWriter out;
    record->cRecord::Save(out);
    body = out.Bytes();
  }

  ASSERT_GE(body.size(), 4u);
  EXPECT_EQ(rt::ReadU32At(body, 0), memberCount) << "member count";
  for (const Row& row : members) {
    if (!row.field->set) continue;  // a retired member's bytes mean nothing
    const std::string want = LittleEndian(row.value, row.field->width);
    const std::string got = body.substr(std::min(body.size(), 4 + row.offset), want.size());
    EXPECT_EQ(Hex(got), Hex(want)) << row.field->name << " at offset " << row.offset;
  }

  std::size_t at = 4 + memberBytes;
  ASSERT_GE(body.size(), at + 4) << "the body ends inside its members";
  EXPECT_EQ(rt::ReadU32At(body, at), t.strings.size()) << "string count";
  at += 4;
  for (const Text& s : t.strings) {
    ASSERT_GE(body.size(), at + 4) << "the body ends before string " << s.name;
    const std::uint32_t length = rt::ReadU32At(body, at);
    at += 4;
    if (length == 1) {
      EXPECT_EQ("", s.name) << "string " << s.name;
      continue;
    }
    ASSERT_GE(body.size(), at + length) << "string " << s.name;
    EXPECT_EQ(body.substr(at, length), s.name + '\0') << "string " << s.name;
    at += length;
  }
  for (const Row& row : tail) {
    const std::string want = LittleEndian(row.value, row.field->width);
    const std::string got = body.substr(std::min(body.size(), at + row.offset), want.size());
    EXPECT_EQ(Hex(got), Hex(want)) << row.field->name << " at offset " << row.offset << " after the strings";
  }

  // The same bytes give every value back.
  std::unique_ptr<cRecord> back = t.make();
  if (current) {
    ASSERT_TRUE(rt::LoadBody(*back, body)) << "the saved body does not load";
  } else {
    g_nLoadVersion = version;
    cDataReader in{std::string_view(body)};
    back->cRecord::Load(in);
    ASSERT_FALSE(in.Failed()) << "the saved body does not load";
  }
  for (const std::vector<Row>* rows : {&members, &tail}) {
    for (const Row& row : *rows) {
      if (row.field->get) { EXPECT_EQ(row.field->get(*back), row.value) << row.field->name << " loaded back"; }
    }
  }
  for (const Text& s : t.strings) EXPECT_EQ(s.ref(*back), s.name) << "string " << s.name << " loaded back";
}

}  // namespace

std::string CaseName(const ::testing::TestParamInfo<const Layout*>& info) { return info.param->name; }
void PrintTo(const Layout* t, std::ostream* os) { *os << t->name; }

// The current layout, then each older one: at every version where the format adds or
// drops a member, the layouts on both sides of it.
TEST_P(RecordLayout, EveryMemberStandsWhereTheFormatPutsIt) {
  for (std::uint32_t version : LayoutVersions(*GetParam())) {
    SCOPED_TRACE("version " + std::to_string(version));
    CheckLayout(*GetParam(), version);
  }
}

}  // namespace recordlayout
