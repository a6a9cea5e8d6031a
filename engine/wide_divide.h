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

// n / d truncated toward zero, as div_wide gives it, in one divide of 128 by 64 bits where the
// divisor and the quotient fit 64 bits (the renderer's columns divide such wide products).
inline __int128 div_narrow(__int128 n, __int128 d) {
    bool negative = (n < 0) != (d < 0);
    auto un = static_cast<unsigned __int128>(n < 0 ? -n : n);
    auto ud = static_cast<unsigned __int128>(d < 0 ? -d : d);
    if (ud == 0 || (ud >> 64) != 0 || (un >> 64) >= ud) return div_wide(n, d);
#if defined(__x86_64__)
    std::uint64_t q, r;
    asm("divq %4"
        : "=a"(q), "=d"(r)
        : "a"(static_cast<std::uint64_t>(un)), "d"(static_cast<std::uint64_t>(un >> 64)),
          "r"(static_cast<std::uint64_t>(ud))
        : "cc");
#else
    auto q = static_cast<std::uint64_t>(un / ud);
#endif
    return negative ? -static_cast<__int128>(q) : static_cast<__int128>(q);
}

// m x n / d truncated toward zero, as div_wide gives it: where n fits 64 bits the product fits 128
// and one narrow divide suffices.
inline __int128 mul_div(std::int64_t m, __int128 n, __int128 d) {
    if (n != static_cast<std::int64_t>(n)) return div_wide(static_cast<__int128>(m) * n, d);
    return div_narrow(static_cast<__int128>(m) * n, d);
}

// Division by one positive divisor many times over: a multiply by its reciprocal and at most one
// correction give the quotient the divide gives (truncated toward zero). floor((2^64 - 1) / d) is
// short of 2^64 / d by less than 1, so for |n| <= 2^63 the product falls short of |n| / d by less
// than 1/2 and never passes it.
struct Reciprocal {
    std::uint64_t d, inv;
    explicit Reciprocal(std::int64_t divisor) // divisor >= 1
        : d(static_cast<std::uint64_t>(divisor)), inv(inverse(d)) {}
    Reciprocal(std::uint64_t divisor, std::uint64_t inverse) : d(divisor), inv(inverse) {} // found before
    static std::uint64_t inverse(std::uint64_t divisor) { return ~std::uint64_t{0} / divisor; }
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
