/*
 * Converts text between CP932 and UTF-8 through two iconv descriptors, one for each direction,
 * each used under its own lock. fromUtf8Exact writes what CP932 cannot hold as kept sequences: the
 * mark byte followed by a decimal value, either a code point or kRawByteBase plus a byte that was
 * not valid UTF-8. toUtf8 turns kept sequences back into their character or byte and converts the
 * plain text between them. withoutKept shows each kept sequence as a question mark.
 */
#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace plat::cp932 {
namespace {

// One converter a direction, shared under a lock: iconv descriptors are not thread-safe.
struct Converter {
  iconv_t cd;
  std::mutex mutex;
  // iconv_open gives (iconv_t)-1 for an unsupported pair. The value is stored as it is, so the
  // destructor then closes nothing and convert passes text through unchanged.
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

// Converts through a 256-byte buffer, appending each filled part. On a bad sequence it appends
// replacement, skips the bad unit and goes on. A skip of 1 is the unit for CP932 input, and 0
// selects the UTF-8 rule below.
std::string convert(Converter& c, std::string_view in, const char* replacement, std::size_t skip) {
  std::string out;
  if (c.cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::lock_guard lock(c.mutex);
  // Clears any shift state a previous caller left in the shared descriptor.
  iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char buf[256];
  while (srcLeft > 0) {
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    std::size_t r = iconv(c.cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, dst - buf);
    if (r == static_cast<std::size_t>(-1)) {
      // E2BIG only means the buffer filled, and its bytes are already appended, so the loop goes
      // round again with an empty buffer.
      if (errno == E2BIG) continue;
      // Invalid or incomplete sequence: replace one unit and go on.
      out += replacement;
      std::size_t step = skip;
      if (skip == 0) {
        // UTF-8 input: a character without a code goes whole; a byte that starts none,
        // or a character cut short, goes with the continuation bytes it has, and the
        // text after it is read again.
        const auto b = static_cast<unsigned char>(*src);
        const std::size_t length = b >= 0xC2 && b < 0xE0   ? 2
                                   : b >= 0xE0 && b < 0xF0 ? 3
                                   : b >= 0xF0 && b < 0xF5 ? 4
                                                           : 1;
        // For the cut-short E3 81 followed by A, length is 3 but step stops at 2 because A is no
        // continuation byte, so A is converted on the next pass.
        step = 1;
        while (step < length && step < srcLeft && (static_cast<unsigned char>(src[step]) & 0xC0) == 0x80) ++step;
      } else if (srcLeft >= 2 && isLead(static_cast<unsigned char>(*src)) &&
                 isTrail(static_cast<unsigned char>(src[1]))) {
        // In CP932 input, a lead byte with a valid trail is replaced once, as one character,
        // rather than as two bytes.
        step = 2;
      }
      // Keeps the step within what is left, so srcLeft cannot wrap below zero.
      if (step > srcLeft) step = srcLeft;
      src += step;
      srcLeft -= step;
      // The skipped bytes may have left the descriptor mid-sequence, so its state is cleared
      // again.
      iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

std::string plainToUtf8(std::string_view s) {
  // Made on the first call; the static initialisation runs once even when threads race to it.
  static Converter c("UTF-8", "CP932");
  return convert(c, s, "\xEF\xBF\xBD", 1);
}

void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Kept values from here up stand for single raw bytes (0x110000 + b), just past the last code
// point, so they never collide with a character.
constexpr std::uint32_t kRawByteBase = 0x110000;

void appendKept(std::string& out, std::uint32_t value) {
  char digits[kKeptLength + 1];
  // The mark, then the value as zero-padded decimal. The largest value, 0x1100FF (1114367), fits
  // in seven digits.
  std::snprintf(digits, sizeof digits, "%c%07u", static_cast<char>(kKeptMark), static_cast<unsigned>(value));
  out.append(digits, kKeptLength);
}

std::uint32_t keptValue(std::string_view s, std::size_t i) {
  std::uint32_t v = 0;
  // Assumes the digits were already checked by keptAt.
  for (std::size_t k = 1; k < kKeptLength; ++k) v = v * 10 + static_cast<std::uint32_t>(s[i + k] - '0');
  return v;
}

// The UTF-8 character at s[i] and its length; 0 for a byte that does not start a
// well-formed character (overlong forms and surrogates included).
std::size_t utf8At(std::string_view s, std::size_t i, std::uint32_t* cp) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n;
  std::uint32_t v, min;
  if (b < 0x80) {
    *cp = b;
    return 1;
  } else if (b >= 0xC2 && b < 0xE0) {
    n = 2, v = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b < 0xF0) {
    n = 3, v = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b < 0xF5) {
    n = 4, v = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A character cut off by the end of s counts as malformed.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    v = v << 6 | (c & 0x3F);
  }
  // min rejects overlong forms. For example, E0 80 80 decodes to 0, which is below 0x800.
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v < 0xE000)) return 0;
  *cp = v;
  return n;
}

// CP932 bytes of one character that can stand in text as they are: a printable single
// byte or a lead and trail pair, never a kept mark.
bool plainCharacter(std::string_view c) {
  if (c.size() == 1) {
    const auto b = static_cast<unsigned char>(c[0]);
    // Accepts printable ASCII or the single-byte range 0xA1 to 0xDF; control bytes are not plain.
    return (b >= 0x20 && b < 0x7F) || (b >= 0xA1 && b <= 0xDF);
  }
  return c.size() == 2 && isLead(static_cast<unsigned char>(c[0])) && isTrail(static_cast<unsigned char>(c[1]));
}

}  // namespace

std::size_t keptAt(std::string_view s, std::size_t i) {
  if (i + kKeptLength > s.size() || static_cast<unsigned char>(s[i]) != kKeptMark) return 0;
  for (std::size_t k = 1; k < kKeptLength; ++k)
    if (s[i + k] < '0' || s[i + k] > '9') return 0;
  const std::uint32_t v = keptValue(s, i);
  // Accepts only values toUtf8 can write back: non-surrogate code points below 0x110000, or raw
  // bytes up to 0x1100FF.
  if (v >= kRawByteBase + 0x100 || (v >= 0xD800 && v < 0xE000)) return 0;
  return kKeptLength;
}

std::string toUtf8(std::string_view s) {
  // Text without any mark byte converts in one call.
  if (s.find(static_cast<char>(kKeptMark)) == std::string_view::npos) return plainToUtf8(s);
  std::string out;
  std::size_t from = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (const std::size_t n = keptAt(s, i)) {
      out += plainToUtf8(s.substr(from, i - from));
      const std::uint32_t v = keptValue(s, i);
      // A raw-byte value gives back the byte itself, so 0x1100FF gives 0xFF.
      if (v >= kRawByteBase) out += static_cast<char>(v - kRawByteBase);
      else appendUtf8(out, v);
      i += n;
      from = i;
    } else {
      // Steps a whole character at a time, so a kept sequence is only looked for where a character
      // starts.
      i += static_cast<std::size_t>(charLen(s, i));
    }
  }
  out += plainToUtf8(s.substr(from));
  return out;
}

std::string fromUtf8(std::string_view s) {
  static Converter c("CP932", "UTF-8");
  return convert(c, s, "?", 0);
}

std::string fromUtf8Exact(std::string_view s, char alsoKept) {
  // The whole conversion is tried only when alsoKept is absent, because it would pass alsoKept
  // through unkept. Its result is used only if it has no mark byte and converts back to s exactly.
  if (alsoKept == 0 || s.find(alsoKept) == std::string_view::npos) {
    // Most names convert whole and come back the same.
    std::string whole = fromUtf8(s);
    if (whole.find(static_cast<char>(kKeptMark)) == std::string::npos && plainToUtf8(whole) == s) return whole;
  }
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = utf8At(s, i, &cp);
    if (n == 0) {
      // A byte that starts no well-formed character is kept as a raw byte, so 0x80 becomes value
      // 0x110080.
      appendKept(out, kRawByteBase + static_cast<unsigned char>(s[i]));
      ++i;
      continue;
    }
    const std::string_view ch = s.substr(i, n);
    i += n;
    if (n == 1) {
      // ASCII passes unchanged, except alsoKept, which is kept as its code point.
      if (ch[0] == alsoKept) appendKept(out, cp);
      else out += ch;
      continue;
    }
    // A multi-byte character is written as CP932 only if it becomes one plain character that
    // converts back to the same UTF-8; otherwise its code point is kept.
    const std::string mapped = fromUtf8(ch);
    if (plainCharacter(mapped) && plainToUtf8(mapped) == ch) out += mapped;
    else appendKept(out, cp);
  }
  return out;
}

std::string withoutKept(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (const std::size_t n = keptAt(s, i)) {
      // Each whole kept sequence becomes a single question mark.
      out += '?';
      i += n;
    } else {
      const auto len = static_cast<std::size_t>(charLen(s, i));
      out.append(s.substr(i, len));
      i += len;
    }
  }
  return out;
}

}  // namespace plat::cp932
