// Tables of the stored byte layout of the project's record classes, and the one test that
// walks them (RecordLayoutTest.cpp). A table lists a record's plain members in file order:
// name, byte offset, width, the versions that store the member, and how the test reaches
// it in the record. The offsets and widths are written down from the format's own tables
// of member order and types, never from the code, so a member the code stores in another
// place, with another width or in a neighbour's place fails its row.
//
// The test sets every member to a value of its own, saves the record, finds each value at
// its row's offset, and loads the same bytes into a fresh record. A writer and a reader
// that agree with each other pass every round trip; only the table can tell that both
// put a member somewhere else than the files of the kit's editor do.
//
// Older layouts come from the same table: each row says which versions store it, and an
// older layout's offsets follow from the order and widths of the rows it stores. The test
// checks the layouts on both sides of every version that adds or drops a member.
#pragma once
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "FakeRefs.h"
#include "RecordTestUtil.h"
#include "base/Vector.h"
#include "gamedata/Record.h"

namespace recordlayout {

inline constexpr std::uint32_t ALWAYS = 0;
inline constexpr std::uint32_t NEVER_DROPPED = std::numeric_limits<std::uint32_t>::max();
// The offset column of a member that the current layout no longer stores.
inline constexpr std::size_t NOT_STORED_NOW = std::numeric_limits<std::size_t>::max();

// One plain member (or one element of an array member, or one value after the strings).
struct Field {
  Field(std::string n, std::size_t at, int bytes, std::uint32_t from = ALWAYS, std::uint32_t to = NEVER_DROPPED)
      : name(std::move(n)), offset(at), width(bytes), since(from), until(to) {}

  std::string name;
  std::size_t offset = 0;               // members: in the current layout, from the first member byte
                                        // (after the u32 count); tail values: from the first byte
                                        // after the last string
  int width = 0;                        // 1, 2, 4 or 8
  std::uint32_t since = ALWAYS;         // the first version that stores it
  std::uint32_t until = NEVER_DROPPED;  // the first version that no longer does
  bool element = false;                 // a further element of the array member of the row before
  // The value as its little-endian bytes; null for a retired member, whose bytes are
  // read and thrown away.
  std::function<void(cRecord&, std::uint64_t)> set;
  std::function<std::uint64_t(cRecord&)> get;
  // A value the record's own rules require (a size that must match, a derived value);
  // other rows get a value of their own from the test.
  std::optional<std::uint64_t> fixed;

  bool StoredBy(std::uint32_t version) const { return version >= since && version < until; }
};

// One registered string, in file order (strings follow all plain members).
struct Text {
  std::string name;
  std::function<std::string&(cRecord&)> ref;
};

// A table: Layout{name, record maker, members, their bytes in the current layout, strings,
// tail values, preparation}.
struct Layout {
  Layout(std::string n, std::function<std::unique_ptr<cRecord>()> maker, std::vector<Field> rows, std::size_t bytes,
         std::vector<Text> texts = {}, std::vector<Field> after = {}, std::function<void(cRecord&)> before = {})
      : name(std::move(n)),
        make(std::move(maker)),
        members(std::move(rows)),
        memberBytes(bytes),
        strings(std::move(texts)),
        tail(std::move(after)),
        prepare(std::move(before)) {}

  std::string name;
  std::function<std::unique_ptr<cRecord>()> make;
  std::vector<Field> members;   // file order
  std::size_t memberBytes = 0;  // of the current layout, as the format states it
  std::vector<Text> strings;
  // Values the record writes itself after its strings (positions, list entries), checked
  // in the current layout only.
  std::vector<Field> tail;
  // Puts the record into the state the tail offsets assume (lists of a known length).
  std::function<void(cRecord&)> prepare;
};

inline std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// A member m of R, stored in width bytes from the given version on.
template <class R, class M>
Field F(std::string name, std::size_t offset, int width, M R::*m, std::uint32_t since = ALWAYS) {
  Field f{std::move(name), offset, width, since};
  if constexpr (std::is_floating_point_v<M>) {
    f.set = [m](cRecord& r, std::uint64_t v) { static_cast<R&>(r).*m = std::bit_cast<double>(v); };
    f.get = [m](cRecord& r) { return std::bit_cast<std::uint64_t>(static_cast<double>(static_cast<R&>(r).*m)); };
  } else {
    f.set = [m](cRecord& r, std::uint64_t v) { static_cast<R&>(r).*m = static_cast<M>(static_cast<std::int64_t>(v)); };
    f.get = [m](cRecord& r) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<R&>(r).*m)); };
  }
  return f;
}

// Element i of an array whose elements the format stores as members of their own.
template <class R, class M, std::size_t N>
Field F(std::string name, std::size_t offset, int width, M (R::*m)[N], int i, std::uint32_t since = ALWAYS) {
  Field f{std::move(name), offset, width, since};
  f.set = [m, i](cRecord& r, std::uint64_t v) {
    (static_cast<R&>(r).*m)[i] = static_cast<M>(static_cast<std::int64_t>(v));
  };
  f.get = [m, i](cRecord& r) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>((static_cast<R&>(r).*m)[i]));
  };
  return f;
}

// Element i of an array that the format stores as one member of N elements.
template <class R, class M, std::size_t N>
Field Elem(std::string name, std::size_t offset, int width, M (R::*m)[N], int i, std::uint32_t since = ALWAYS) {
  Field f = F(std::move(name), offset, width, m, i, since);
  f.element = i > 0;
  return f;
}

// Any value the test reaches through an accessor (a list entry, a member of a member).
template <class R, class Access>
Field At(std::string name, std::size_t offset, int width, Access access) {
  Field f{std::move(name), offset, width};
  f.set = [access](cRecord& r, std::uint64_t v) {
    auto& x = access(static_cast<R&>(r));
    x = static_cast<std::remove_reference_t<decltype(x)>>(static_cast<std::int64_t>(v));
  };
  f.get = [access](cRecord& r) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(access(static_cast<R&>(r))));
  };
  return f;
}

// Entry i of a list member.
template <class R, class T>
Field V(std::string name, std::size_t offset, int width, cVector<T> R::*list, int i) {
  return At<R>(std::move(name), offset, width, [list, i](R& r) -> T& { return (r.*list)[i]; });
}

// The u32 count of a list member, which must hold n entries.
template <class R, class T>
Field Count(std::string name, std::size_t offset, cVector<T> R::*list, std::uint64_t n) {
  Field f{std::move(name), offset, 4};
  f.set = [list](cRecord& r, std::uint64_t v) { (static_cast<R&>(r).*list).resize(static_cast<std::size_t>(v)); };
  f.get = [list](cRecord& r) { return static_cast<std::uint64_t>((static_cast<R&>(r).*list).size()); };
  f.fixed = n;
  return f;
}

// Rows for entries first to first + n - 1 of a list, one byte or value after the other.
template <class R, class T>
void Entries(std::vector<Field>& rows, const std::string& name, std::size_t offset, int width, cVector<T> R::*list,
             int first, int n) {
  for (int i = first; i < first + n; ++i) {
    rows.push_back(
        V(name + " " + std::to_string(i), offset + static_cast<std::size_t>((i - first) * width), width, list, i));
  }
}

// A member a version dropped: its bytes are stored up to that version and mean nothing.
inline Field Retired(std::string name, int width, std::uint32_t since, std::uint32_t until) {
  return Field(std::move(name), NOT_STORED_NOW, width, since, until);
}

inline Field Fixed(Field f, std::uint64_t value) {
  f.fixed = value;
  return f;
}

template <class R>
Text S(std::string name, std::string R::*m) {
  return Text{std::move(name), [m](cRecord& r) -> std::string& { return static_cast<R&>(r).*m; }};
}

template <class R>
std::function<std::unique_ptr<cRecord>()> Make() {
  return [] { return std::make_unique<R>(); };
}

// Every database and palette list is long enough for any index the tables store, so no
// load or save repairs a value.
class RecordLayout : public rt::RecordFixture, public ::testing::WithParamInterface<const Layout*> {
 protected:
  void SetUp() override {
    rt::RecordFixture::SetUp();
    for (int& n : refs_.databases) n = std::numeric_limits<int>::max();
    for (auto& palette : refs_.palettes) {
      for (int& n : palette) n = std::numeric_limits<int>::max();
    }
    SetDataRefs(&refs_);
  }
  void TearDown() override {
    SetDataRefs(nullptr);
    rt::RecordFixture::TearDown();
  }
  rt::FakeRefs refs_;
};

std::string CaseName(const ::testing::TestParamInfo<const Layout*>& info);
void PrintTo(const Layout* t, std::ostream* os);

}  // namespace recordlayout
