// Bar groups of layouts whose bars are spread over the slices.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/base/errors.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/util.h"

namespace kelvara::core::moment_curvature {

namespace {

// The slice that holds depth x, held within the grid: trunc(x / pitch).
std::size_t slice_of(double x, double pitch, int nslices) {
    // The range tests are made on the double, before the cast, because casting a NaN or an
    // oversized value to an integer is undefined. With pitch 2 and 10 slices, depth 7.9 gives
    // slice 3, -1 gives 0 and 25 gives 9.
    const double q = std::trunc(x / pitch);
    if (std::isnan(q)) throw ValueError("A bar depth of the fibre section is not a number.");
    if (q <= 0.0) return 0;
    if (q >= static_cast<double>(nslices - 1)) return static_cast<std::size_t>(nslices - 1);
    return static_cast<std::size_t>(q);
}

}  // namespace

// Splits a section into a bar-free copy and, for each bar material, the steel area in every slice.
// The result is filled once per slice key in the section's cache; sec itself is not changed.
std::shared_ptr<const ManualBars> detail::manual_bar_areas(const FiberSection& sec, int nslices) {
    check_nslices(nslices);
    const auto cache = sec.manual_bar_area_cache();
    return cache->get_or_fill(slice_key(nslices), [&] {
        auto duplicate = std::make_shared<FiberSection>(sec);
        duplicate->bars.clear();
        duplicate->bar_single_areas.clear();
        duplicate->manual_bars_sliced = false;
        duplicate->rebar_sliced = false;
        // The copy becomes part of the value stored in sec's cache, so it gives up its own manual
        // bar area cache first.
        duplicate->release_manual_bar_area_cache();

        const auto n = static_cast<std::size_t>(nslices);
        const double pitch = sec.h / nslices;
        const std::vector<double>& shifts = sec.bar_shift;
        const std::vector<long long>& point_bar_indices = sec.point_bar_indices;
        std::vector<BarGroup> groups;
        const std::size_t m = std::min(sec.bars.size(), sec.bar_single_areas.size());
        for (std::size_t ib = 0; ib < m; ++ib) {
            const BarEntry& b = sec.bars[ib];
            const double a1 = sec.bar_single_areas[ib];
            // Skipping these entries keeps the square root and the division by a1 below valid.
            if (b.area <= 0.0 || a1 <= 0.0) continue;
            static_cast<void>(material_of(b));
            std::vector<double> band;
            if (std::find(point_bar_indices.begin(), point_bar_indices.end(), static_cast<long long>(ib)) !=
                point_bar_indices.end()) {
                band.assign(n, 0.0);
                // A point bar is not spread: the whole area of one bar goes into the slice at its
                // depth.
                band[slice_of(b.d, pitch, nslices)] = a1;
            } else {
                const double r = std::sqrt(a1 / std::numbers::pi);
                // A positive shift moves the circle up, a negative one down. It is zero when the
                // switch is off or the bar has no entry in the list.
                const double g = (NOMINAL_BAR_SHIFT.get() && ib < shifts.size()) ? shifts[ib] : 0.0;
                band = detail::circle_band_areas(b.d - g, r, sec.h, nslices);
                if (BAR_OVERHANG_CUT.get() && g < 0.0) {
                    // Everything of the bar that the bands above the bottom
                    // of the nominal bar do not hold goes into its slice.
                    const std::size_t jl = slice_of((b.d + g) + r, pitch, nslices);
                    const double s = neumaier_sum(std::span<const double>(band.data(), jl));
                    // Taking the remainder keeps the band's total at a1. If a1 is 1.0 and the
                    // slices above jl hold 0.7, slice jl gets 0.3 and the deeper ones are cleared.
                    band[jl] = a1 - s;
                    std::fill(band.begin() + static_cast<std::ptrdiff_t>(jl) + 1, band.end(), 0.0);
                }
            }
            // The band holds one bar while b.area is the whole entry: an area of 3.0 with a1 of
            // 1.0 triples the band.
            const double scale = b.area / a1;
            BarGroup* grp = nullptr;
            // Groups go by material object, not by equal properties. The pointer is looked up
            // afresh for each bar because a push_back may move the groups.
            for (BarGroup& x : groups)
                if (x.mat.get() == b.mat.get()) grp = &x;
            if (!grp) {
                groups.push_back({std::vector<double>(n, 0.0), b.mat});
                grp = &groups.back();
            }
            for (std::size_t j = 0; j < n; ++j) grp->total[j] = grp->total[j] + (band[j] * scale);
        }
        return ManualBars{std::move(duplicate), std::move(groups)};
    });
}

}  // namespace kelvara::core::moment_curvature
