// Whether an array holds no NaN and no infinity, in one sweep of integer
// operations without an early exit, which the compiler vectorises: a
// double is NaN or infinite exactly when its exponent bits are all set,
// and only then does one more in the exponent's last place carry into the
// sign bit.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace kelvara::core::solver::detail {

inline constexpr std::uint64_t FINITE_EXPONENT = 0x7ff0000000000000ULL, FINITE_EXPONENT_ONE = 1ULL << 52,
                                FINITE_SIGN = 1ULL << 63;

inline std::uint64_t finite_carry(double x) {
    return (std::bit_cast<std::uint64_t>(x) & FINITE_EXPONENT) + FINITE_EXPONENT_ONE;
}

inline bool finite_throughout(const double* v, std::size_t n) {
    std::uint64_t carries = 0;
    for (std::size_t i = 0; i < n; ++i) carries |= finite_carry(v[i]);
    return (carries & FINITE_SIGN) == 0;
}

// Copies n doubles from `from` to `to` and tells whether they are all
// finite, in the one sweep: four running carries keep the chain of ORs
// short.
inline bool copy_finite(const double* from, double* to, std::size_t n) {
    std::uint64_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const double a = from[i], b = from[i + 1], c = from[i + 2], d = from[i + 3];
        to[i] = a;
        to[i + 1] = b;
        to[i + 2] = c;
        to[i + 3] = d;
        c0 |= finite_carry(a);
        c1 |= finite_carry(b);
        c2 |= finite_carry(c);
        c3 |= finite_carry(d);
    }
    for (; i < n; ++i) {
        to[i] = from[i];
        c0 |= finite_carry(from[i]);
    }
    return (((c0 | c1) | (c2 | c3)) & FINITE_SIGN) == 0;
}

}  // namespace kelvara::core::solver::detail
