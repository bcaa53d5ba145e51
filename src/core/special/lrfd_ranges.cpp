/*
 * Stacks the section lengths from depth zero into consecutive ranges, then scans the solved nodes
 * for the largest absolute moment and shear inside one of them.
 */
#include "core/special/lrfd_ranges.h"

#include <cmath>
#include <limits>

#include "core/base/lenient.h"

namespace kelvara::core::special {

std::vector<detail::SectionRange> detail::lrfd_section_ranges(const Project& proj, std::string_view /*units*/) {
    std::vector<detail::SectionRange> ranges;
    double z = 0.0;
    for (const Section& s : proj.sections) {
        const double L = num_or(s.params, "length", 0.0);
        // Lengths 10, 20 and 0 give the ranges 0 to 10, 10 to 30, and 30 to infinity.
        ranges.emplace_back(z, L > 0.0 ? z + L : std::numeric_limits<double>::infinity());
        z = z + L;
    }
    return ranges;
}

std::pair<double, double> detail::lrfd_max_in_range(const runs::LoadCaseResult& res, double za, double zb,
                                                bool first_section) {
    const solver::SolveResult& s = res.solve;
    bool any_node = false;
    double mmax = 0.0, vmax = 0.0;
    for (std::size_t i = 0; i < s.depth.size(); ++i) {
        const double d = s.depth[i];
        // The top bound is exclusive below the first section, so a node at depth 10 counts for the
        // range 0 to 10 and not again for 10 to 30. The tolerance absorbs rounding in the summed
        // lengths.
        const bool in_range = first_section ? (za - 1e-9 <= d && d <= zb + 1e-9) : (za + 1e-9 < d && d <= zb + 1e-9);
        if (!in_range) continue;
        const double m = std::fabs(s.moment.at(i));
        const double v = std::fabs(s.shear.at(i));
        // Moment and shear peaks are tracked separately and may come from different nodes.
        if (!any_node || m > mmax) mmax = m;
        if (!any_node || v > vmax) vmax = v;
        any_node = true;
    }
    if (!any_node) return {std::fabs(res.max_moment), std::fabs(res.max_shear)};
    return {mmax, vmax};
}

}  // namespace kelvara::core::special
