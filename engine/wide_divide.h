// Division of 128-bit products that usually fit in 64 bits.
#pragma once

#include <cstdint>
#include <limits>

namespace engine {

// n / d truncated toward zero, in 64 bits when both fit: the same quotient as the 128-bit divide,
// which costs several times as much and would sit in the renderer's columns and the queries' walks.
inline __int128 div_wide(__int128 n, __int128 d) {
    if (n == static_cast<std::int64_t>(n) && d == static_cast<std::int64_t>(d) && d != -1)
        return static_cast<std::int64_t>(n) / static_cast<std::int64_t>(d);
    return n / d;
}

// m x n / d truncated toward zero, as div_wide gives it, in two 64-bit divides where they suffice:
// with n = q d + r, m n / d = m q + m r / d, both terms of one sign once d is made positive.
inline __int128 mul_div(std::int64_t m, __int128 n, __int128 d) {
    if (d < 0) n = -n, d = -d;
    __int128 size = m < 0 ? -static_cast<__int128>(m) : m;
    if (n != static_cast<std::int64_t>(n) || d != static_cast<std::int64_t>(d) || d == 0 ||
        size * d > std::numeric_limits<std::int64_t>::max())
        return div_wide(static_cast<__int128>(m) * n, d);
    auto n64 = static_cast<std::int64_t>(n), d64 = static_cast<std::int64_t>(d);
    return static_cast<__int128>(m) * (n64 / d64) + m * (n64 % d64) / d64;
}

} // namespace engine
