// The deepest concrete slice, the spall-free concrete and the deepest root
// with brittle carbon-fibre strands.
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/roots.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/switches.h"

namespace kelvara::core::moment_curvature {

// Centre depth of the deepest slice that has concrete, or conc_tens_edge when there is none. A
// section with h = 600 in 100 slices and concrete down to the bottom gives 99.5 * 6 = 597, not
// 600.
double concrete_tension_fiber_depth(const FiberSection& sec, int nslices) {
    if (nslices <= 0 || sec.h <= 0) return sec.conc_tens_edge;
    const double t = sec.h / nslices;
    long long last = -1;
    if (EXACT_AREAS.get()) {
        const auto section_areas = slice_areas(sec, nslices);
        for (std::size_t j = 0; j < section_areas->concrete_part.size(); ++j)
            if (section_areas->concrete_part[j] > 0.0) last = static_cast<long long>(j);
    } else {
        // Without exact areas a slice counts only if the width at its centre is positive.
        for (int j = 0; j < nslices; ++j)
            if (sec.width_of((j + 0.5) * t) > 0.0) last = j;
    }
    if (last < 0) return sec.conc_tens_edge;
    return (static_cast<double>(last) + 0.5) * t;
}

// When two threads both build a copy, the first stored one wins and both return it.
std::shared_ptr<const Concrete> detail::unspalled(const Concrete& conc) {
    if (auto held = conc.intact_copy()) return held;
    auto copy = std::make_shared<Concrete>(conc);
    copy->spall = false;
    return conc.store_intact_copy(std::move(copy));
}

// Returns the largest neutral axis depth c in [lo, hi] that balances P, paired with its moment. A
// brittle strand makes the force jump at its knee strain, so the range is cut at those depths and
// each piece is bisected on its own.
std::optional<ForceMoment> detail::largest_cfcc_root(const FiberSection& sec, const Concrete& conc, double P, double phi,
                                        int nslices, bool neglect_tension, double lo, double hi, double tol,
                                        int max_iter) {
    check_nslices(nslices);
    if (phi <= 0.0) return std::nullopt;
    std::vector<const BarEntry*> cfcc;
    for (const BarEntry& b : sec.bars)
        if (material_of(b).is_cfcc()) cfcc.push_back(&b);
    if (cfcc.empty()) return std::nullopt;

    // Cut points, exact duplicates merged; a cut that is no number lies in
    // no range and is left out at once.
    std::set<double> cuts;
    // A not-a-number compares false with everything and would break the ordering of the set.
    auto add_entry = [&cuts](double x) {
        if (!std::isnan(x)) cuts.insert(x);
    };
    add_entry(lo);
    add_entry(hi);
    for (const BarEntry* b : cfcc) {
        const double knee = b->mat->knee_of();
        const auto [d0, d1] = detail::strand_slice_extreme_depths(sec, b->area, b->d);
        for (double depth : {d0, d1}) {
            // Solves phi * (c - depth) + prestrain = knee for c. With depth 500, knee 0.01,
            // prestrain 0.006 and phi 0.00002 the cut is at 700; the negative knee below gives
            // -300.
            add_entry(depth + (knee - sec.prestrain) / phi);
            add_entry(depth + (-knee - sec.prestrain) / phi);
        }
    }

    auto force_moment = [&](double c) { return section_forces(sec, conc, c, phi, nslices, neglect_tension); };
    auto solve = [&]() {
        std::vector<double> bounds;
        for (double x : cuts)
            if (lo <= x && x <= hi) bounds.push_back(x);
        std::vector<ForceMoment> roots;
        for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
            const double left = bounds[i];
            const double right = bounds[i + 1];
            // Keeps both ends off the jump itself; a piece no wider than its two pads is skipped.
            const double pad = py_max(sec.h * 1e-12, (right - left) * 1e-10);
            double a = left + pad;
            double b = right - pad;
            if (b <= a) continue;
            double ga = force_moment(a).first - P;
            const double gb = force_moment(b).first - P;
            // Equal signs at the ends mean no bracket, so the piece is passed over.
            if (ga * gb > 0.0) continue;
            double c = a;
            for (int it = 0; it < max_iter; ++it) {
                c = 0.5 * (a + b);
                const double gm = force_moment(c).first - P;
                if (std::fabs(gm) <= tol) break;
                if (ga * gm <= 0.0) {
                    b = c;
                } else {
                    a = c;
                    ga = gm;
                }
            }
            // Bisection can also close in on a jump or run out of steps, so c counts as a root
            // only if its force is within tol.
            const auto [F, M] = force_moment(c);
            if (std::fabs(F - P) <= tol) roots.emplace_back(c, M);
        }
        return roots;
    };
    auto largest = [](const std::vector<ForceMoment>& roots) -> std::optional<ForceMoment> {
        std::optional<ForceMoment> best;
        for (const ForceMoment& r : roots)
            if (!best || r.first > best->first) best = r;
        return best;
    };

    std::optional<ForceMoment> best = largest(solve());
    // Under net tension the cracking of each slice can also break up the force curve. If no root,
    // or only a negative one, was found, the depths where a slice centre reaches eps_r join the
    // same cuts and the search runs again.
    if (CFCC_TENSION_CRACK_PARTITION.get() && P < 0.0 && !neglect_tension && (!best || best->first < 0.0)) {
        const double pitch = sec.h / nslices;
        for (int j = 0; j < nslices; ++j) {
            const double depth = (j + 0.5) * pitch;
            if (sec.width_of(depth) > 0.0) add_entry(depth + (conc.eps_r - sec.conc_prestrain) / phi);
        }
        best = largest(solve());
    }
    return best;
}

}  // namespace kelvara::core::moment_curvature
