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

// Division by one positive divisor many times over: a multiply by its reciprocal and at most one
// correction give the quotient the divide gives (truncated toward zero). floor((2^64 - 1) / d) is
// short of 2^64 / d by less than 1, so for |n| <= 2^63 the product falls short of |n| / d by less
// than 1/2 and never passes it.
struct Reciprocal {
    std::uint64_t d, inv;
    explicit Reciprocal(std::int64_t divisor) // divisor >= 1
        : d(static_cast<std::uint64_t>(divisor)), inv(~std::uint64_t{0} / d) {}
    std::int64_t quotient(std::int64_t n) const {
        std::uint64_t a = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
        auto q = static_cast<std::uint64_t>((static_cast<unsigned __int128>(a) * inv) >> 64);
        if (a - q * d >= d) ++q;
        return n < 0 ? static_cast<std::int64_t>(0 - q) : static_cast<std::int64_t>(q);
    }
    // div_wide(n, d)
    __int128 quotient(__int128 n) const {
        if (n != static_cast<std::int64_t>(n)) return n / static_cast<__int128>(d);
        return quotient(static_cast<std::int64_t>(n));
    }
};

// mul_div(m, n, d) for the reciprocal's divisor.
inline __int128 mul_div(std::int64_t m, __int128 n, const Reciprocal& d) {
    __int128 size = m < 0 ? -static_cast<__int128>(m) : m;
    if (n != static_cast<std::int64_t>(n) ||
        d.d > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ||
        size * static_cast<__int128>(d.d) > std::numeric_limits<std::int64_t>::max())
        return div_wide(static_cast<__int128>(m) * n, static_cast<__int128>(d.d));
    auto n64 = static_cast<std::int64_t>(n), d64 = static_cast<std::int64_t>(d.d);
    std::int64_t q = d.quotient(n64);
    return static_cast<__int128>(m) * q + d.quotient(m * (n64 - q * d64));
}

} // namespace engine
