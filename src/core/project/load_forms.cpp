/*
 * Converts distributed loads between stored segments and an editable point list, and spaces out
 * axial thrust values for a requested range. The two load conversions mirror each other: a jump in
 * intensity becomes two points at one depth, and that pair yields no segment on the way back.
 */
#include "core/project/load_forms.h"

#include <cmath>
#include <string>

#include "core/base/errors.h"
#include "core/base/numtext.h"

namespace kelvara::core::project {

namespace {
constexpr double kTol = 1e-09;
}

std::vector<DistLoadPoint> dist_points_from_segments(const std::vector<DistLoadSegment>& segs) {
    std::vector<DistLoadPoint> pts;
    for (const DistLoadSegment& s : segs) {
        const double xt = s.x_top, wt = s.w_top, xb = s.x_bottom, wb = s.w_bottom;
        // Both depth and intensity must match: 0 to 5 ending at 20, then 5 to 8 starting at 20,
        // gives three points, but starting at 30 gives four, which keeps the step.
        bool joins = !pts.empty() && std::fabs(pts.back().depth - xt) <= kTol && std::fabs(pts.back().w - wt) <= kTol;
        if (!joins) pts.push_back(DistLoadPoint{xt, wt});
        pts.push_back(DistLoadPoint{xb, wb});
    }
    return pts;
}

std::vector<DistLoadSegment> dist_segments_from_points(const std::vector<DistLoadPoint>& pts) {
    std::vector<DistLoadSegment> segs;
    // Writing i + 1 < size() keeps an empty list from wrapping the unsigned size below zero.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const double xa = pts[i].depth, wa = pts[i].w, xb = pts[i + 1].depth, wb = pts[i + 1].w;
        if (std::fabs(xa - xb) <= kTol) continue;
        segs.push_back(DistLoadSegment{xa, wa, xb, wb});
    }
    return segs;
}

std::vector<double> generate_thrusts(double n_in, double vmin, double vmax, bool zero_case) {
    // A NaN would pass both range tests below, since its comparisons are false, and then reach the
    // integer cast.
    if (std::isnan(n_in)) throw ValueError("cannot convert float NaN to integer");
    if (std::isinf(n_in)) throw OverflowError("cannot convert float infinity to integer");
    double t = std::trunc(n_in);
    if (t < 1.0) t = 1.0;
    if (t > MAX_GENERATED_THRUSTS) {
        std::string shown = t < 9.2e18 ? std::to_string(static_cast<long long>(t)) : format_float(t, ".0f");
        throw ValueError("At most " + std::to_string(MAX_GENERATED_THRUSTS) +
                         " axial thrust values can be generated (got " + shown + ").");
    }
    const long n = static_cast<long>(t);
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(n));
    if (!zero_case) {
        // A single value has no spacing; the formula below would divide by n - 1 = 0.
        if (n == 1) return {vmax};
        for (long i = 0; i < n; ++i) out.push_back(vmin + ((vmax - vmin) * static_cast<double>(i)) / static_cast<double>(n - 1));
        return out;
    }
    // For n = 20 and vmin = -0.9 this gives 4 values below zero, the zero and 15 above: -0.9,
    // -0.675, -0.45, -0.225, 0, 0.06 and so on up to vmax. With n below 5 the integer division
    // leaves no negative values.
    const long n_t = vmin < 0.0 ? (n - 1) / 4 : 0;
    const long n_c = n - n_t - 1;
    for (long i = 0; i < n_t; ++i) out.push_back((vmin * static_cast<double>(n_t - i)) / static_cast<double>(n_t));
    out.push_back(0.0);
    for (long i = 1; i <= n_c; ++i) out.push_back((vmax * static_cast<double>(i)) / static_cast<double>(n_c));
    return out;
}

std::vector<double> generate_thrusts(const ThrustGeneration& g) { return generate_thrusts(g.n, g.vmin, g.vmax, g.zero_case); }

}  // namespace kelvara::core::project
