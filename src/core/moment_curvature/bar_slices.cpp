// Which bars and strands are spread over the slices, and their slice lists.
#include <cmath>
#include <numbers>

#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/slices.h"

namespace kelvara::core::moment_curvature {

// Slicing needs one single-bar area for each bar entry, so lists of different length turn it off.
// Each switch works only together with the section's own flag.
bool detail::bar_slicing_active(const FiberSection& sec) {
    const std::size_t n = sec.bars.size();
    if (sec.bar_single_areas.size() != n || n == 0) return false;
    return (MANUAL_BAR_SLICING.get() && sec.manual_bars_sliced) || (REBAR_SLICING.get() && sec.rebar_sliced);
}

// PS_BAR_SLICING governs all three materials; "strand" and "cfcc" each need their own switch as
// well, and any other material is never sliced.
bool detail::ps_bar_sliced(const FiberSection& sec, const BarMaterial& sm) {
    if (!PS_BAR_SLICING.get() || !sec.prestressed) return false;
    const std::string_view mat = sm.material_spec();
    return mat == "bar" || (PS_STRAND_SLICING.get() && mat == "strand") || (PS_CFCC_SLICING.get() && mat == "cfcc");
}

// Fills one list per bar, each holding pairs of a slice's mid-depth and the bar area in that
// slice, and keeps the result in the section's cache.
std::shared_ptr<const PsBarSlices> detail::all_ps_bar_slices(const FiberSection& sec, int nslices) {
    check_nslices(nslices);
    const auto cache = sec.ps_bar_slice_cache();
    return cache->get_or_fill(slice_key(nslices), [&] {
        const double t = sec.h / nslices;
        const std::vector<double>& shift_amount = sec.strand_shift_bar;
        PsBarSlices all_findings;
        all_findings.reserve(sec.bars.size());
        for (std::size_t jb = 0; jb < sec.bars.size(); ++jb) {
            const BarEntry& b = sec.bars[jb];
            // Radius of the circle with the bar's area; a negative area is taken as zero and so
            // yields no slices.
            const double r = std::sqrt(py_max(b.area, 0.0) / std::numbers::pi);
            // A bar's own shift wins; bars beyond the end of that list use the section's common
            // shift. Subtracting it moves the centre to a smaller depth.
            const double s = jb < shift_amount.size() ? shift_amount[jb] : sec.strand_shift;
            const double dc = b.d - s;
            SliceList value_list;
            // A bar without area has no circle to cut.
            if (r > 0.0) {
                const std::vector<double> bands = detail::circle_band_areas(dc, r, sec.h, nslices);
                // Only slices the bar really occupies are listed. Slice 3 with t = 0.5 has its
                // mid-depth at 1.75.
                for (std::size_t j = 0; j < bands.size(); ++j)
                    if (bands[j] > 0.0) value_list.emplace_back((static_cast<double>(j) + 0.5) * t, bands[j]);
            }
            // An empty list is stored too, so that list positions keep matching bar positions.
            all_findings.push_back(std::move(value_list));
        }
        return all_findings;
    });
}

SliceList detail::ps_bar_slices(const FiberSection& sec, std::size_t ib, int nslices) {
    const auto all_findings = detail::all_ps_bar_slices(sec, nslices);
    // An index past the last bar gives an empty list, the same answer as for a bar without area.
    if (ib >= all_findings->size()) return {};
    return (*all_findings)[ib];
}

// Finds the mid-depths of the first and last slices a bar's circle reaches, using the fixed
// STRAND_SLICE_COUNT and not the caller's slice count. Where no slice can be found, both depths
// are the bar's centre.
std::pair<double, double> detail::strand_slice_extreme_depths(const FiberSection& sec, double area, double d_bar) {
    if (sec.h <= 0.0 || area <= 0.0) return {d_bar, d_bar};
    const double p = sec.h / STRAND_SLICE_COUNT;
    const double r = std::sqrt(area / std::numbers::pi);
    const double centre = sec.cfcc_cut_at_stored_depth ? d_bar : d_bar - sec.strand_shift;
    if (p <= 0.0 || r <= 0.0) return {centre, centre};
    const double top_end = centre - r;
    const double bottom_end = centre + r;
    const double f0 = std::floor(top_end / p);
    const double f1 = std::floor(bottom_end / p);
    // A depth that is no number, or one so far out that no slice index
    // holds it, cuts no slice.
    if (!std::isfinite(f0) || !std::isfinite(f1) || std::fabs(f0) > 9e15 || std::fabs(f1) > 9e15)
        return {centre, centre};
    const auto j0 = static_cast<long long>(f0);
    const auto j1 = static_cast<long long>(f1);
    // An overlap must have some height to count. With p = 1, centre 2.5 and radius 0.5 the circle
    // ends at 3, so slice 3 is reached by the floor but not occupied, and both depths come out as
    // 2.5.
    auto occupied = [&](long long j) {
        const double lo = py_max(static_cast<double>(j) * p, top_end);
        const double hi = py_min(static_cast<double>(j + 1) * p, bottom_end);
        return hi > lo;
    };
    // The first and the last occupied slice: the scan from either end stops
    // at the first hit, which is what a full scan would record.
    long long first_occupied = j0;
    while (first_occupied <= j1 && !occupied(first_occupied)) ++first_occupied;
    if (first_occupied > j1) return {centre, centre};
    // This scan needs no lower bound, because the test above has made sure that at least one slice
    // is occupied.
    long long last_occupied = j1;
    while (!occupied(last_occupied)) --last_occupied;
    return {(static_cast<double>(first_occupied) + 0.5) * p, (static_cast<double>(last_occupied) + 0.5) * p};
}

}  // namespace kelvara::core::moment_curvature
