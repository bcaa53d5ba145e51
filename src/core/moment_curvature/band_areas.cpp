// Band areas: the integral of a width over each slice band.
#include <cmath>
#include <numbers>
#include <string>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/util.h"

namespace kelvara::core::moment_curvature {

namespace {

// Sum of the positive widths at lo + (i + 0.5)*step, i = 0 .. n-1, exactly rounded.
double sum_widths(const WidthFn& wof, double lo, double step, long long n, std::vector<double>& buf) {
    // The caller's buffer is reused from band to band to save allocations. From lo = 2 with step
    // 0.5 and n = 4 the samples lie at 2.25, 2.75, 3.25 and 3.75; widths that are zero, negative
    // or NaN are dropped.
    buf.clear();
    for (long long i = 0; i < n; ++i) {
        const double w = wof(lo + (static_cast<double>(i) + 0.5) * step);
        if (w > 0.0) buf.push_back(w);
    }
    return exact_sum(buf);
}

// The floor of a quotient as a band index, held within [lo, hi] (the
// clamp comes after the floor, so it never changes an in-range index).
long long clamped_floor_index(double q, long long lo, long long hi) {
    // NaN has to be caught first: it would fail both comparisons below and reach the integer cast,
    // which is undefined for it. Clamping while still in double keeps the cast in range.
    if (std::isnan(q)) throw ValueError("A slice position is not a number; check the section's depths.");
    const double f = std::floor(q);
    if (f < static_cast<double>(lo)) return lo;
    if (f > static_cast<double>(hi)) return hi;
    return static_cast<long long>(f);
}

}  // namespace

// Gets each slice's share of the circle in closed form, as the difference of an antiderivative
// between the slice's two edges. Slices the circle does not reach keep an area of zero.
std::vector<double> detail::circle_band_areas(double center, double radius, double h, int nslices) {
    check_nslices(nslices);
    if (!(radius > 0.0))
        throw ValueError("The radius of a circle cut into slices must be positive; got " + repr_float(radius) + ".");
    if (h == 0.0) throw ValueError("A fibre section of depth 0.0 cannot be cut into slices.");
    std::vector<double> out(static_cast<std::size_t>(nslices), 0.0);
    const double p = h / nslices;
    const long long n1 = nslices - 1;
    const double q0 = std::floor((center - radius) / p);
    const double q1 = std::floor((center + radius) / p);
    if (std::isnan(q0) || std::isnan(q1)) throw ValueError("A circle centre or radius is not a number.");
    // A circle wholly above or below the section leaves here; the clamp would otherwise pull both
    // indices onto an end slice.
    if (q1 < 0.0 || q0 > static_cast<double>(n1)) return out;
    const long long j0 = clamped_floor_index(q0, 0, n1);
    const long long j1 = clamped_floor_index(q1, 0, n1);
    const double rr = radius * radius;
    // Antiderivative of the chord width 2*sqrt(r² - q²). Holding q within the radius means depths
    // outside the circle add nothing, so a slice that spans the whole circle gets rr * (pi/2 +
    // pi/2), its full area. The inner py_max keeps rounding from putting a negative number under
    // the root.
    auto primitive = [&](double x) {
        const double q = py_max(-radius, py_min(radius, x - center));
        const double root = std::sqrt(py_max(rr - q * q, 0.0));
        return q * root + rr * std::asin(q / radius);
    };
    for (long long j = j0; j <= j1; ++j) {
        const double lo = static_cast<double>(j) * p;
        // Neighbouring slices compute their shared edge by the same expression, so no strip is
        // counted twice or lost between them.
        const double hi = static_cast<double>(j + 1) * p;
        out[static_cast<std::size_t>(j)] = py_max(0.0, primitive(hi) - primitive(lo));
    }
    return out;
}

// Uses closed-form circle areas where the width function lists circles and the switch is on.
// Otherwise it samples widths at the middle of k sub-slices per band, and splits a band at the
// break depths inside it so that no sub-slice straddles a jump in width.
std::vector<double> band_areas(const WidthFn& wof, double h, int nslices, int k) {
    check_nslices(nslices);
    if (k < 1) throw ValueError("The number of sub-slices of a band must be at least 1; got " + std::to_string(k) + ".");
    if (!wof) throw ValueError("A fibre section has no width function to cut into slices.");
    const auto n = static_cast<std::size_t>(nslices);
    if (EXACT_CIRCLE_AREAS.get() && !wof.circles.empty()) {
        std::vector<double> out(n, 0.0);
        for (const WeightedCircle& c : wof.circles) {
            if (!(c.circle_radius > 0.0)) continue;
            const std::vector<double> a = detail::circle_band_areas(c.center_depth, c.circle_radius, h, nslices);
            for (std::size_t j = 0; j < n; ++j) out[j] += c.weight * a[j];
        }
        // Negative totals are cut only after all circles are summed, because a negative weight
        // takes a circle away from the others: weights 1 and -1 with radii 2 and 1 make a ring.
        for (double& v : out)
            if (v < 0.0) v = 0.0;
        return out;
    }
    const double t = h / nslices;
    const double tt = t / k;
    const bool has_breaks = BREAK_DEPTH_AREAS.get() && !wof.break_depths.empty();
    std::vector<double> out(n, 0.0);
    std::vector<double> buf;
    buf.reserve(static_cast<std::size_t>(k));
    std::vector<double> bound;
    for (std::size_t j = 0; j < n; ++j) {
        const double d0 = static_cast<double>(j) * t;
        const double d1 = d0 + t;
        bound.clear();
        // Strict comparisons keep a break on a band edge from making an empty piece. The pieces
        // are formed in the order of break_depths, so those depths must ascend.
        if (has_breaks)
            for (double p : wof.break_depths)
                if (d0 < p && p < d1) bound.push_back(p);
        if (bound.empty()) {
            const double s = sum_widths(wof, d0, tt, k, buf);
            out[j] = (s / k) * t;
            continue;
        }
        bound.insert(bound.begin(), d0);
        bound.push_back(d1);
        double area = 0.0;
        for (std::size_t i = 0; i + 1 < bound.size(); ++i) {
            const double lo = bound[i];
            const double hi = bound[i + 1];
            // Shares the k sub-slices out by length. With k = 10 and t = 2, a break 0.4 below the
            // band's top gives pieces of 2 and 8 samples; a sliver that rounds to none still gets
            // one.
            long long m = nearest_even_int((k * (hi - lo)) / t);
            if (m < 1) m = 1;
            const double hh = (hi - lo) / static_cast<double>(m);
            area += sum_widths(wof, lo, hh, m, buf) * hh;
        }
        out[j] = area;
    }
    return out;
}

std::shared_ptr<const AreaTriple> slice_areas(const FiberSection& sec, int nslices) {
    check_nslices(nslices);
    // slice_key is given only the slice count, so the section's geometry has to stay the same for
    // as long as a cache is in use.
    const auto cache = sec.area_cache();
    return cache->get_or_fill(slice_key(nslices), [&] {
        const double h = sec.h;
        AreaTriple a;
        a.concrete_part = band_areas(sec.width_of, h, nslices);
        if (sec.confined_conc && sec.core_width_of) a.core_part = band_areas(sec.core_width_of, h, nslices);
        // A section counts as steel only if it has no bars and no width at the quarter, middle and
        // three-quarter depths. The result changes the sub-slice count of the tubes alone; the
        // concrete parts keep the default.
        bool steel_only = sec.bars.empty();
        if (steel_only)
            for (double q : {0.25, 0.5, 0.75})
                if (sec.width_of(h * q) > 0.0) {
                    steel_only = false;
                    break;
                }
        const int k = steel_only ? STEEL_AREA_SUBSLICES : AREA_SUBSLICES;
        for (const SteelTube& tube : sec.steel_tubes) a.tube_areas.push_back(band_areas(tube.width, h, nslices, k));
        return a;
    });
}

}  // namespace kelvara::core::moment_curvature
