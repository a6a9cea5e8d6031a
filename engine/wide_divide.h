// Division of 128-bit products that usually fit in 64 bits.
#pragma once

#include <cstdint>

namespace engine {

// n / d truncated toward zero, in 64 bits when both fit: the same quotient as the 128-bit divide,
// which costs several times as much and would sit in the renderer's columns and the queries' walks.
inline __int128 div_wide(__int128 n, __int128 d) {
    if (n == static_cast<std::int64_t>(n) && d == static_cast<std::int64_t>(d) && d != -1)
        return static_cast<std::int64_t>(n) / static_cast<std::int64_t>(d);
    return n / d;
}

} // namespace engine
