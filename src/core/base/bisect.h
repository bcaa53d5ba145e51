// The search of a sorted table for where a value goes: the first entry that
// is not less than it, probed by halving with the midpoint rounded down. The
// interpolating tables and the layering's searches walk their tables alike,
// so that a value between two entries, or one equal to an entry, lands on the
// same segment in each.
#pragma once

#include <cstddef>

namespace kelvara::core {

// The index of the first of the n sorted values a that is not less than x;
// n when every one is.
inline std::size_t bisect_left(const double* a, std::size_t n, double x) {
    std::size_t lo = 0, hi = n;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (a[mid] < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

}  // namespace kelvara::core
