// Shift-JIS text at the platform's edges: the bytes that a scan could misread (a trail
// byte 0x5C, half-width katakana, a lead byte without its trail), codes with no
// character, and the kept characters that carry file names through unchanged.
#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/Text.h"

namespace {

using test_support::kHyo;
using test_support::U8;

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// A kept character as its mark and the seven digits given.
std::string Kept(const char* digits) { return "\xFD" + std::string(digits); }

TEST(Cp932, ToUtf8ReadsEdgeBytesAndReplacesWhatHasNoCharacter) {
  struct Case {
    std::string cp932, utf8;
  };
  const Case cases[] = {
      // A trail byte 0x5C belongs to its character; the lone one after it is a backslash.
      {kHyo + "\\", U8(u8"表\\")},
      {"\x83\x5C", U8(u8"ソ")},
      {"\xB1\xDF", U8(u8"ｱﾟ")},  // half-width katakana are single bytes: U+FF71, U+FF9F
      {"\x81\x60", U8(u8"～")},  // the full-width tilde, U+FF5E
      // Bytes with no character: one replacement each, the text around them kept.
      {"a\x80z", "a" + kReplacement + "z"},
      {"\xA0", kReplacement},
      // A lead and trail pair of an unassigned row is one character, not a lead byte and
      // an '@': one replacement, at the end of the text too.
      {"\x85\x40x", kReplacement + "x"},
      {"\x85\x40", kReplacement},
      // A lead byte whose next byte is no trail byte stands alone; the next byte is read.
      {"\x82 ", kReplacement + " "},
      {"ab\x82", "ab" + kReplacement},
      // Kept characters: the mark and seven digits of the code point (one, two, three and
      // four bytes of UTF-8 at the boundaries of each length), or 1114112 plus a raw byte.
      {Kept("0000233"), U8(u8"é")},
      {kHyo + Kept("0002047") + Kept("0002048"), U8(u8"表\u07FF\u0800")},
      {Kept("0065535") + Kept("0065536"), U8(u8"\uFFFF\U00010000")},
      {Kept("1114112") + Kept("1114367"), std::string("\0\xFF", 2)},
      // Not kept characters: past the raw bytes, a surrogate, a digit that is none, too
      // short. The mark has no character; the digits are text.
      {Kept("1114368"), kReplacement + "1114368"},
      {Kept("0055296"), kReplacement + "0055296"},
      {Kept("000023:"), kReplacement + "000023:"},
      {Kept("000023"), kReplacement + "000023"},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::cp932::toUtf8(c.cp932), c.utf8) << ::testing::PrintToString(c.cp932);
}

TEST(Cp932, TypedTextLosesOnlyTheCharactersShiftJisLacks) {
  struct Case {
    std::string utf8, cp932;
  };
  const Case cases[] = {
      {U8(u8"表ソ"), kHyo + "\x83\x5C"},
      {U8(u8"ｱﾟ"), "\xB1\xDF"},
      {U8(u8"café"), "caf?"},
      {U8(u8"a😀b"), "a?b"},  // a four-byte character is one '?'
      // Bytes that are not UTF-8: one '?' for each, or for a character cut short, and
      // the text after them is kept.
      {"\xFF" + std::string("ab"), "?ab"},
      {"\x80" + std::string("a"), "?a"},
      {"\xE3\x81" + std::string("a"), "?a"},  // "あ" (E3 81 82) without its last byte
      {"x\xE3\x81", "x?"},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::cp932::fromUtf8(c.utf8), c.cp932) << ::testing::PrintToString(c.utf8);
}

TEST(Cp932, NamesFromTheFileSystemComeBackByteForByte) {
  struct Case {
    std::string native, program;
    char alsoKept = 0;
  };
  const Case cases[] = {
      {U8(u8"ｱ表"), "\xB1" + kHyo},
      // In a name that needs kept characters, each character is weighed alone: the last
      // half-width katakana (0xDF) is plain text. é is U+00E9, 233.
      {U8(u8"éﾟ"), Kept("0000233") + "\xDF"},
      // A wave dash (U+301C, 12316) and a yen sign (U+00A5, 165) have codes that read
      // back as other characters (U+FF5E, '\').
      {U8(u8"〜¥"), Kept("0012316") + Kept("0000165")},
      // An encoded surrogate and an overlong '/' are no UTF-8: three raw bytes each
      // (1114112 plus 0xED, 0xA0, 0x80 and 0xE0, 0x80, 0xAF).
      {"\xED\xA0\x80", Kept("1114349") + Kept("1114272") + Kept("1114240")},
      {"\xE0\x80\xAF", Kept("1114336") + Kept("1114240") + Kept("1114287")},
      {"a\\b", "a" + Kept("0000092") + "b", '\\'},  // the backslash of a native name, 92
  };
  for (const Case& c : cases) {
    const std::string program = plat::cp932::fromUtf8Exact(c.native, c.alsoKept);
    EXPECT_EQ(program, c.program) << ::testing::PrintToString(c.native);
    EXPECT_EQ(plat::cp932::toUtf8(program), c.native) << ::testing::PrintToString(c.native);
  }
  // Drawn with a Shift-JIS font, a kept character is a '?'; anything else stays, a mark
  // with too few digits too.
  EXPECT_EQ(plat::cp932::withoutKept("a" + Kept("0000233") + kHyo + Kept("12")), "a?" + kHyo + Kept("12"));
}

}  // namespace
