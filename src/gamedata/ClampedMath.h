// Arithmetic on values that come from files: computed in 64 bits and clamped to the
// range of the type that keeps the result, so damaged data saturates instead of
// overflowing. Where nothing overflows the results are the plain ones.
#pragma once
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>

template <std::integral T>
constexpr T ClampTo(std::int64_t v) {
  return static_cast<T>(std::clamp<std::int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

constexpr std::int32_t AddClamped(std::int32_t a, std::int32_t b) {
  return ClampTo<std::int32_t>(static_cast<std::int64_t>(a) + b);
}

// A count, size or time from the data that is divided by or stepped with: below 1 counts
// as 1.
constexpr std::int32_t AtLeastOne(std::int32_t n) { return std::max<std::int32_t>(n, 1); }

// Tenths of a second as frames of the 60-frames clock; a stored time too large for a count
// of frames becomes its largest value.
constexpr std::int32_t TenthsToFrames(std::int64_t nTenths) { return ClampTo<std::int32_t>(nTenths * 6); }
