// A stored record checked against a table of its layout: each row names a field, where
// its bytes lie in the file (one column per format version) and how wide they are, and
// gives it a value that no other row has. Filled with those values, the record's bytes
// must hold each one at its place, and the bytes loaded back must give each one again:
// two fields swapped, a width changed or a field moved all show as a wrong row.
// A row reaches its member typed, so a row wider or narrower than its member fails by
// name, and a value has a non-zero part in every byte of its width, so a field stored
// narrower than it is cannot pass on zero high bytes.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace layouttable {

// A column in which the field is not stored.
inline constexpr long kAbsent = LONG_MIN;

// Where a member lies and how many bytes it has; made from a pointer to the member (not
// explicit: a row returns &r.member).
struct Member {
  template <class T>
  Member(T* p) : at(p), size(sizeof(T)) {
    static_assert(std::is_arithmetic_v<T>, "a row reaches a number");
  }
  void* at;
  std::size_t size;
};

// Marks a row whose value the record's rules keep in a small range (a count, a choice, a
// flag), so it cannot have a non-zero part in every byte.
inline constexpr bool kInRange = true;

// A plain field. An offset below 0 counts from the end of the bytes (-4: the last four).
// A row without a member is framing (a count, a version): checked in the bytes only.
template <class R, std::size_t N = 1>
struct Field {
  std::string name;
  std::array<long, N> offset;
  int width;  // 1, 2, 4 or 8 bytes, the same in memory and in the file
  std::uint64_t value;
  std::function<Member(R&)> member{};
  bool inRange = false;
};

// A stored text: a u32 of its length + 1 at the offset, then its bytes and a zero byte.
template <class R, std::size_t N = 1>
struct Text {
  std::string name;
  std::array<long, N> offset;
  std::string value;
  std::function<std::string*(R&)> member;
};

template <class R, std::size_t N>
struct Table {
  std::vector<Field<R, N>> fields{};
  std::vector<Text<R, N>> texts{};
};

// The test hosts are little-endian, as the files are: a member's bytes are its file bytes.
inline std::string LowBytes(std::uint64_t value, int width) {
  return std::string(reinterpret_cast<const char*>(&value), static_cast<std::size_t>(width));
}

inline bool Resolve(long offset, std::size_t width, const std::string& bytes, std::size_t& at) {
  const long size = static_cast<long>(bytes.size());
  const long start = offset < 0 ? size + offset : offset;
  if (start < 0 || start + static_cast<long>(width) > size) return false;
  at = static_cast<std::size_t>(start);
  return true;
}

// Every member row holds a value of its own (a table that repeats one could not tell the
// two fields apart) that fits its width with a non-zero part in each byte, unless its
// range forbids.
template <class R, std::size_t N>
void ExpectTellingValues(const Table<R, N>& table) {
  std::set<std::uint64_t> seen;
  for (const Field<R, N>& f : table.fields) {
    if (!f.member) continue;
    EXPECT_TRUE(seen.insert(f.value).second) << f.name << " repeats the value " << f.value;
    if (f.width < 8) { EXPECT_EQ(f.value >> (8 * f.width), 0u) << f.name << "'s value is wider than its row"; }
    if (f.inRange) continue;
    for (int b = 0; b < f.width; ++b)
      EXPECT_NE((f.value >> (8 * b)) & 0xFF, 0u) << f.name << "'s value has a zero byte " << b;
  }
  std::set<std::string> texts;
  for (const Text<R, N>& t : table.texts) EXPECT_TRUE(texts.insert(t.value).second) << t.name << " repeats its text";
}

// The member's bytes, or null (and a failure) when the row's width is not the member's.
template <class R, std::size_t N>
void* Reach(R& r, const Field<R, N>& f) {
  const Member m = f.member(r);
  if (m.size == static_cast<std::size_t>(f.width)) return m.at;
  ADD_FAILURE() << f.name << ": a row " << f.width << " bytes wide for a member of " << m.size;
  return nullptr;
}

template <class R, std::size_t N>
void Fill(R& r, const Table<R, N>& table) {
  for (const Field<R, N>& f : table.fields) {
    if (!f.member) continue;
    if (void* at = Reach(r, f)) std::memcpy(at, &f.value, static_cast<std::size_t>(f.width));
  }
  for (const Text<R, N>& t : table.texts) *t.member(r) = t.value;
}

// Each row of the column found at its place in the bytes.
template <class R, std::size_t N>
void ExpectBytes(const std::string& bytes, const Table<R, N>& table, std::size_t column) {
  for (const Field<R, N>& f : table.fields) {
    if (f.offset[column] == kAbsent) continue;
    std::size_t at = 0;
    ASSERT_TRUE(Resolve(f.offset[column], static_cast<std::size_t>(f.width), bytes, at))
        << f.name << " lies past the end of " << bytes.size() << " bytes";
    EXPECT_EQ(bytes.substr(at, static_cast<std::size_t>(f.width)), LowBytes(f.value, f.width))
        << f.name << " at " << at << ", width " << f.width;
  }
  for (const Text<R, N>& t : table.texts) {
    if (t.offset[column] == kAbsent) continue;
    const std::string want = LowBytes(t.value.size() + 1, 4) + t.value + '\0';
    std::size_t at = 0;
    ASSERT_TRUE(Resolve(t.offset[column], want.size(), bytes, at)) << t.name << " lies past the end";
    EXPECT_EQ(bytes.substr(at, want.size()), want) << t.name << " at " << at;
  }
}

// Each member row of the column holds its value in the loaded record.
template <class R, std::size_t N>
void ExpectFields(R& r, const Table<R, N>& table, std::size_t column) {
  for (const Field<R, N>& f : table.fields) {
    if (!f.member || f.offset[column] == kAbsent) continue;
    const void* at = Reach(r, f);
    if (!at) continue;
    const std::string got(static_cast<const char*>(at), static_cast<std::size_t>(f.width));
    EXPECT_EQ(got, LowBytes(f.value, f.width)) << f.name;
  }
  for (const Text<R, N>& t : table.texts)
    if (t.offset[column] != kAbsent) { EXPECT_EQ(*t.member(r), t.value) << t.name; }
}

}  // namespace layouttable
