/*
 * Lists the section lengths to analyse and cuts a movement table off at one of them. The lengths
 * come from manual entries, a fixed increment or equal spacing, and the last two share the same
 * bounds. The cut walks the sorted table once and stops at the first point at or deeper than the
 * given length.
 */
#include "core/special/sd_lengths.h"

#include <algorithm>

#include "core/base/lenient.h"

namespace kelvara::core::special {

namespace {
// Bounds the tries of the increment method, including those skipped for not being positive.
constexpr std::int64_t MAX_CANDIDATES = 10000;
}

std::vector<double> shear_demand_lengths(const SpecialAnalyses& sp, double L) {
    const std::int64_t m = sp.sd_length_method;
    std::vector<double> lengths;
    if (m == 2) {
        for (const Value& v : sp.sd_lengths) {
            const double x = py_float(v);
            if (x > 0.0) lengths.push_back(x);
        }
        std::stable_sort(lengths.begin(), lengths.end());
        return lengths;
    }
    const double lo0 = sp.sd_min_len;
    double hi = sp.sd_max_len;
    if (hi == 0.0) hi = L;
    if (m == 1) {
        const double inc = sp.sd_increment;
        if (inc <= 0.0) return {hi};
        for (std::int64_t i = 0; i < MAX_CANDIDATES; ++i) {
            const double length = lo0 + static_cast<double>(i) * inc;
            // The small factor keeps the last length when rounding lifts it just above hi; 0 to 20
            // by 5 gives 5, 10, 15 and 20, the 0 being dropped below.
            if (!(length <= hi * 1.000000000001)) break;
            if (length > 0.0) lengths.push_back(length);
        }
        return lengths;
    }
    const std::int64_t n = std::max<std::int64_t>(1, sp.sd_n_lengths);
    double lo = lo0;
    // Starting at hi / n avoids a zero length: hi 20 and n 4 give 5, 10, 15 and 20.
    if (lo == 0.0) lo = hi / static_cast<double>(n);
    if (n == 1) return {hi};
    lengths.reserve(static_cast<std::size_t>(n));
    for (std::int64_t k = 0; k < n; ++k) {
        lengths.push_back(lo + ((hi - lo) * static_cast<double>(k)) / static_cast<double>(n - 1));
    }
    return lengths;
}

std::vector<MovementPoint> detail::sd_movement_profile(const std::vector<MovementPoint>& movements, double Ls) {
    if (movements.empty() || Ls <= movements.front().first) return {};
    std::vector<MovementPoint> profile{movements.front()};
    for (std::size_t i = 0; i + 1 < movements.size(); ++i) {
        const auto [z0, m0] = movements[i];
        const auto [z1, m1] = movements[i + 1];
        if (Ls > z1) {
            profile.push_back(movements[i + 1]);
        } else if (Ls == z1) {
            profile.push_back(movements[i + 1]);
            return profile;
        } else {
            // Here z0 < Ls < z1, so the divisor is positive even if the table repeats a depth; (0,
            // 10) and (8, 2) cut at 2 give a movement of 8.
            profile.emplace_back(Ls, m0 + ((Ls - z0) * (m1 - m0)) / (z1 - z0));
            return profile;
        }
    }
    return profile;
}

}  // namespace kelvara::core::special
