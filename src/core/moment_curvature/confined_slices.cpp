// The confined slice table: cover, core and bar-group areas per slice.
#include <cmath>
#include <numbers>

#include "core/base/errors.h"
#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/slices.h"

namespace kelvara::core::moment_curvature {

// A section takes this route only when its own setting and the matching switch are both on.
bool detail::confined_slicing_active(const FiberSection& sec) {
    if (RECT_CONFINED_SLICING.get() && sec.rect_confined_slicing) return true;
    return ROUND_CONFINED_SLICING.get() && sec.round_confined_slicing.has_value();
}

std::pair<std::vector<double>, std::vector<double>> detail::round_confined_core(const FiberSection& sec, int nslices) {
    check_nslices(nslices);
    if (!sec.round_confined_slicing) throw ValueError("The section has no round confined core.");
    const double cover = *sec.round_confined_slicing;
    const double t = sec.h / nslices;
    const double rc = sec.h / 2.0 - cover;
    const double cen = sec.centroid;
    const WidthFn wcore([rc, cen](double d) {
        // The core width is the chord of a circle of radius rc about the centroid. With rc = 10
        // and y = 6 it is 2 * sqrt(64) = 16, and outside the circle it is 0.
        const double y = cen - d;
        const double v = rc * rc - y * y;
        return v > 0.0 ? 2.0 * std::sqrt(v) : 0.0;
    });
    std::vector<double> core = band_areas(wcore, sec.h, nslices);
    // The lower core boundary is measured in slices. With h 48, cover 3, 10 slices and the
    // centroid at 24, it is 45 / 4.8 = 9.375, so slice 9 loses its core. A boundary within 1e-10
    // of a whole number counts as lying between slices.
    const double lower = (cen + rc) / t;
    // The slice cut part-way by the lower core boundary carries no core.
    if (std::fabs(lower - std::nearbyint(lower)) > 1e-10) {
        const double j = std::floor(lower);
        if (j >= 0.0 && j < static_cast<double>(nslices)) core[static_cast<std::size_t>(j)] = 0.0;
    }
    std::vector<double> gross = slice_areas(sec, nslices)->concrete_part;
    return {std::move(gross), std::move(core)};
}

namespace {

// Gross and core areas of a rectangular confined section, the residual
// strip included.
void rect_gross_core(const FiberSection& sec, int nslices, std::vector<double>& gross, std::vector<double>& core) {
    const auto [w, cover] = *sec.rect_confined_slicing;
    const double h = sec.h;
    const double t = h / nslices;
    const auto n = static_cast<std::size_t>(nslices);
    gross.assign(n, w * t);
    const double core_width = w - 2 * cover;
    core.assign(n, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
        // The core depth of a slice is its overlap with the band from cover to h - cover; a slice
        // wholly outside gives a negative length, which the clamp below turns into 0.
        const double top_end = py_max(static_cast<double>(j) * t, cover);
        const double bottom_end = py_min(static_cast<double>(j + 1) * t, h - cover);
        core[j] = core_width * py_max(0.0, bottom_end - top_end);
    }
    // With h 24 and cover 3, 10 slices give 21 / 2.4 = 8.75 and a residual in slice 8. Eight
    // slices give exactly 7, and outside the SI branches no residual is added.
    const double lower = (h - cover) / t;
    const bool si = sec.rect_confined_slicing_si;
    bool add_residual;
    // Here the residual is left out only if both core boundaries fall on slice edges. The
    // comparisons are exact, so the order of operations in d and in both sides affects the
    // outcome.
    if (si && sec.rect_confined_full_residual) {
        bool top_on_boundary = false;
        bool bottom_on_boundary = false;
        for (std::size_t j = 0; j < n; ++j) {
            const double d = (static_cast<double>(j) + 0.5) * t - h / 2;
            if (d - t / 2 == cover - h / 2) top_on_boundary = true;
            if (d + t / 2 == h / 2 - cover) bottom_on_boundary = true;
        }
        add_residual = !(top_on_boundary && bottom_on_boundary);
    } else {
        add_residual = si || lower != std::floor(lower);
    }
    if (!add_residual) return;
    // NaN differs from its own floor and so gets this far; it has to be stopped before it can
    // select a slice.
    if (std::isnan(lower)) throw ValueError("The confined core boundary of the section is not a number.");
    double j_lower = std::floor(lower);
    // A boundary exactly between slices picks the slice above it, so lower = 7 selects slice 6,
    // the last one inside the core.
    if (si && !sec.rect_confined_full_residual && lower == std::floor(lower)) j_lower = std::trunc(lower) - 1;
    // The range is checked while the value is still a double, since casting a negative one to an
    // unsigned index would be undefined. The added area can lift the core above the gross area of
    // that slice.
    if (j_lower >= 0.0 && j_lower < static_cast<double>(nslices))
        core[static_cast<std::size_t>(j_lower)] += (2 * cover) * core_width;
}

// Bar circles spread over the slices, one group per material object.
std::vector<BarGroup> bar_groups(const FiberSection& sec, int nslices) {
    const auto n = static_cast<std::size_t>(nslices);
    const bool areas_per_bar = sec.bar_single_areas.size() == sec.bars.size();
    const bool shift_active = CONFINED_BAR_SHIFT.get() && NOMINAL_BAR_SHIFT.get();
    const std::vector<double>& shift_amount = sec.bar_shift;
    std::vector<BarGroup> groups;
    for (std::size_t i = 0; i < sec.bars.size(); ++i) {
        const BarEntry& b = sec.bars[i];
        if (b.area <= 0) continue;
        static_cast<void>(material_of(b));
        // An entry may stand for several bars. One bar's area sets the circle radius and scale
        // restores the total: area 3 with single area 1 spreads a unit circle's share three times.
        const double one_area = (areas_per_bar && !sec.bar_single_areas.empty() && sec.bar_single_areas[i] > 0.0)
                                    ? sec.bar_single_areas[i]
                                    : b.area;
        const double radius = std::sqrt(one_area / std::numbers::pi);
        // A bar beyond the end of the shift list stays at its own depth.
        const double centre = (shift_active && i < shift_amount.size()) ? b.d - shift_amount[i] : b.d;
        const std::vector<double> aa = detail::circle_band_areas(centre, radius, sec.h, nslices);
        const double scale = b.area / one_area;
        BarGroup* g = nullptr;
        // Grouping goes by object identity, so two equal materials held in separate objects form
        // two groups.
        for (BarGroup& x : groups)
            if (x.mat.get() == b.mat.get()) g = &x;
        if (!g) {
            // Appending may move the groups in memory, so g is taken again from the end and is not
            // kept for the next bar.
            groups.push_back({std::vector<double>(n, 0.0), b.mat});
            g = &groups.back();
        }
        for (std::size_t j = 0; j < n; ++j) g->total[j] += aa[j] * scale;
    }
    return groups;
}

}  // namespace

std::shared_ptr<const ConfinedTable> detail::confined_table(const FiberSection& sec, int nslices) {
    check_nslices(nslices);
    const auto cache = sec.rect_confined_cache();
    // The table is built inside the cache's fill callback under a key made from the slice count,
    // so each slicing has its own entry.
    return cache->get_or_fill(slice_key(nslices), [&] {
        if (!sec.round_confined_slicing && !sec.rect_confined_slicing)
            throw ValueError("The section has no confined core to cut into slices.");
        const double t = sec.h / nslices;
        std::vector<double> gross, core;
        // A round core takes precedence when both kinds are set.
        if (sec.round_confined_slicing) std::tie(gross, core) = detail::round_confined_core(sec, nslices);
        else rect_gross_core(sec, nslices, gross, core);
        ConfinedTable tab;
        tab.groups = bar_groups(sec, nslices);
        tab.rows.reserve(gross.size());
        for (std::size_t j = 0; j < gross.size(); ++j) {
            const double d = (static_cast<double>(j) + 0.5) * t;
            ConfinedRow row{d, sec.centroid - d, gross[j] - core[j], core[j], {}};
            // Rows hold raw material pointers. The groups stored in the same table keep the owning
            // ones, so the rows must not outlive it.
            for (const BarGroup& g : tab.groups)
                if (g.total[j] > 0.0) row.bars.emplace_back(g.total[j], g.mat.get());
            tab.rows.push_back(std::move(row));
        }
        return tab;
    });
}

}  // namespace kelvara::core::moment_curvature
