// The keys the platform's key table holds down now.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/input.h"

namespace test_support {

// The virtual-key codes held down, in ascending order.
inline std::vector<int> HeldCodes() {
  std::vector<int> held;
  for (int c = 0; c < 256; ++c)
    if (plat::input::keyDown(static_cast<std::uint16_t>(c))) held.push_back(c);
  return held;
}

}  // namespace test_support
