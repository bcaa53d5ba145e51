/*
 * Collects the axial thrusts a run will meet into one ascending list, and finds a section's EI at
 * a thrust lying between two entries of such a list. The lookup works by position: an index found
 * in the global list picks the entry with the same index in the section's own list, so the two
 * must stay parallel. The result is one curve or a blend of two neighbours, which is evaluated
 * later at each phi asked for.
 */
#include "core/runs/thrust_series.h"

#include <algorithm>
#include <cmath>

#include "core/base/lenient.h"
#include "core/lrfd/lrfd_combinations.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::runs {

namespace {

double numeric_value(const Map& m, std::string_view key) {
    const Value* v = m.get(key);
    if (!v || v->is_none()) return 0.0;
    return py_float(*v);
}

}  // namespace

std::vector<double> detail::initial_thrust_series(const Project& proj, bool lrfd, const std::vector<Map>* combination) {
    std::vector<double> thrusts;
    if (lrfd) {
        std::vector<Map> rows_member;
        // rows_member is declared outside this branch because combination is pointed at it and the
        // loop below still reads it.
        if (!combination) {
            for (const auto& kb : lrfd::lrfd_combinations(proj)) rows_member.push_back(lrfd::combination_map(kb));
            combination = &rows_member;
        }
        for (const Map& c : *combination) {
            const double Pf = numeric_value(c, "axial");
            const double phi = numeric_value(c, "phi_flexure");
            thrusts.push_back(Pf);
            if (phi > 0.0) thrusts.push_back(Pf / phi);
        }
    } else {
        for (const PileHeadLoad& l : proj.pile_head_loads) thrusts.push_back(static_cast<double>(l.axial));
        const SpecialAnalyses& sp = proj.special;
        if (sp.buckling_enabled) {
            const std::int64_t n = std::max<std::int64_t>(sp.buckling_increments, 1);
            const double a = sp.buckling_min_thrust, b = sp.buckling_max_thrust;
            // Both ends are included: 0 to 1000 with n = 5 gives 0, 250, 500, 750 and 1000. A
            // single increment takes the other branch, since n - 1 would be a zero divisor.
            if (n > 1) {
                for (std::int64_t j = 0; j < n; ++j)
                    thrusts.push_back(a + ((b - a) * static_cast<double>(j)) / static_cast<double>(n - 1));
            } else {
                thrusts.push_back(a);
            }
        }
        if (sp.pushover_enabled) thrusts.push_back(sp.pushover_axial);
        if (sp.var_len_enabled) thrusts.push_back(sp.var_len_axial);
    }
    std::sort(thrusts.begin(), thrusts.end());
    std::vector<double> store_entry;
    for (double x : thrusts) {
        // The comparison is with the last value kept, which works only on sorted input; the
        // tolerance is 0.001 at a thrust of 1,000,000.
        if (store_entry.empty() || std::fabs(x - store_entry.back()) > 1e-9 * std::max(1.0, std::fabs(x))) store_entry.push_back(x);
    }
    if (store_entry.empty()) store_entry.push_back(0.0);
    return store_entry;
}

double detail::BetweenEIFunction::operator()(double phi) const {
    const double EA = A_ ? static_cast<double>((*A_)(phi)) : 0.0;
    const double EB = B_ ? static_cast<double>((*B_)(phi)) : 0.0;
    return (1.0 - w_) * EA + w_ * EB;
}

soil_profile::EiFunctionPtr detail::ei_between_global_curves(const detail::CurveBuilder& construct, const std::vector<double>& section_series,
                                                             const std::vector<double>& spot, double Px) {
    const std::size_t n = spot.size();
    std::size_t k = 0;
    double w = 0.0;
    // Testing n first keeps spot[0] from being read when the series is empty.
    if (n <= 1 || Px <= spot[0]) {
        k = 0;
    } else if (Px >= spot[n - 1]) {
        k = n - 1;
    } else {
        // Searches for the first position above Px, so spot must ascend. With spot {0, 100, 300}
        // and Px = 150, lo ends at 2, k is 1 and w is 50 / 200 = 0.25. Since spot[k] <= Px <
        // spot[k + 1], the divisor is positive.
        std::size_t lo = 0, hi = n;
        while (lo < hi) {
            const std::size_t m = (lo + hi) / 2;
            if (Px < spot[m])
                hi = m;
            else
                lo = m + 1;
        }
        k = lo - 1;
        w = (Px - spot[k]) / (spot[k + 1] - spot[k]);
    }
    soil_profile::EiFunctionPtr A = k < section_series.size() ? construct(section_series[k]) : nullptr;
    soil_profile::EiFunctionPtr B = (w > 0.0 && k + 1 < section_series.size()) ? construct(section_series[k + 1]) : nullptr;
    if (w == 0.0 && A) return A;
    // Without the runtime switch the result is null, so callers have to allow for that.
    if (!A && !B) return soil_profile::ZERO_EI_RUNTIME28.get() ? soil_profile::zero_ei() : nullptr;
    return std::make_shared<const detail::BetweenEIFunction>(std::move(A), std::move(B), w);
}

}  // namespace kelvara::core::runs
