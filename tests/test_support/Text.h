// Text as the tests write it: u8 literals taken as the UTF-8 bytes the host shows, and a
// CP932 character whose second byte is the path separator.
#pragma once
#include <string>

namespace test_support {

// The bytes of a u8 literal, as the host's paths and messages hold them.
inline std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// "表" in CP932: its second byte is 0x5C, the same as '\\'.
inline const std::string kHyo = "\x95\x5C";

}  // namespace test_support
