/*
 * Turns a trial neutral axis c and curvature phi into the strains and stresses of the section's
 * steel. steel_candidates gathers strain and material pairs from the slice tables and the bar
 * entries; critical_steel_strain reduces them to the most tensile strain, and steel_stresses reads
 * stresses from them or straight from the edges of each bar. Compression is positive throughout.
 * The material pointers are borrowed, so the section and its caches must outlive the candidates.
 */
#include "core/moment_curvature/steel_candidates.h"

#include <cmath>
#include <optional>

#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/switches.h"

namespace kelvara::core::moment_curvature {

namespace {

// Steel deeper than c comes out negative, in tension: c = 10, d = 18, phi = 0.0001 and no
// prestrain give -0.0008.
double strain_at(const FiberSection& sec, double c, double phi, double d) { return phi * (c - d) + sec.prestrain; }

// Pass 3 for one cable: its strain at the nearer-tension outermost slice,
// or none when it has broken.
std::optional<double> cfcc_strain(const FiberSection& sec, const BarEntry& b, double c, double phi) {
    const auto [d0, d1] = detail::strand_slice_extreme_depths(sec, b.area, b.d);
    const double e0 = strain_at(sec, c, phi, d0);
    const double e1 = strain_at(sec, c, phi, d1);
    // Either edge slice past the knee strain, in tension or compression, breaks the whole cable.
    if (py_max(std::fabs(e0), std::fabs(e1)) > b.mat->knee_of()) return std::nullopt;
    return py_min(e0, e1);
}

}  // namespace

std::vector<SteelCandidate> steel_candidates(const FiberSection& sec, double c, double phi, int nslices) {
    std::vector<SteelCandidate> out;
    // Cables are left out of both slice tables here because the loop over sec.bars adds them with
    // their break test. That loop runs in every case, so a spread bar is also read once at its own
    // depth.
    if (detail::confined_slicing_active(sec)) {
        const auto tab = detail::confined_table(sec, nslices);
        for (const ConfinedRow& row : tab->rows)
            for (const auto& [area, mat] : row.bars)
                if (area > 0.0 && !mat->is_cfcc()) out.emplace_back(strain_at(sec, c, phi, row.d), mat);
    } else if (detail::bar_slicing_active(sec)) {
        const auto mb = detail::manual_bar_areas(sec, nslices);
        const double pitch = sec.h / nslices;
        for (const BarGroup& g : mb->groups) {
            if (g.mat->is_cfcc()) continue;
            for (std::size_t j = 0; j < g.total.size(); ++j)
                if (g.total[j] > 0.0)
                    out.emplace_back(strain_at(sec, c, phi, (static_cast<double>(j) + 0.5) * pitch), g.mat.get());
        }
    }
    for (const BarEntry& b : sec.bars) {
        const BarMaterial& mat = material_of(b);
        if (mat.is_cfcc()) {
            if (const auto e = cfcc_strain(sec, b, c, phi)) out.emplace_back(*e, &mat);
        } else {
            out.emplace_back(strain_at(sec, c, phi, b.d), &mat);
        }
    }
    return out;
}

std::vector<double> detail::steel_stresses(const FiberSection& sec, double c, double phi, int nslices) {
    std::vector<double> out;
    if (!STEEL_COLUMN_SLICES.get() || detail::confined_slicing_active(sec) || detail::bar_slicing_active(sec)) {
        for (const auto& [e, mat] : steel_candidates(sec, c, phi, nslices)) out.push_back(mat->stress(e));
        return out;
    }
    // The single-bar areas count only when there is one per entry. They keep the edge slices those
    // of one bar's circle when the entry's area stands for several bars.
    const bool areas_per_bar = sec.bar_single_areas.size() == sec.bars.size();
    for (std::size_t i = 0; i < sec.bars.size(); ++i) {
        const BarEntry& b = sec.bars[i];
        const BarMaterial& mat = material_of(b);
        const double a1 = (areas_per_bar && !sec.bar_single_areas.empty() && sec.bar_single_areas[i] > 0.0)
                              ? sec.bar_single_areas[i]
                              : b.area;
        const auto [d0, d1] = detail::strand_slice_extreme_depths(sec, a1, b.d);
        const double e0 = strain_at(sec, c, phi, d0);
        const double e1 = strain_at(sec, c, phi, d1);
        // A broken cable adds no value at all, so the result cannot be matched to sec.bars by
        // index.
        if (mat.is_cfcc() && py_max(std::fabs(e0), std::fabs(e1)) > mat.knee_of()) continue;
        out.push_back(mat.stress(e0));
        out.push_back(mat.stress(e1));
    }
    return out;
}

double detail::critical_steel_strain(const FiberSection& sec, double c, double phi, int nslices) {
    if (const auto e = detail::nb_critical_steel_strain(sec, c, phi, nslices)) return *e;
    // Starting from zero means that steel wholly in compression reports 0.0, not its smallest
    // compression.
    double eps = 0.0;
    for (const auto& [e, mat] : steel_candidates(sec, c, phi, nslices))
        if (e < eps) eps = e;
    return eps;
}

double detail::signed_extreme(std::span<const double> candidates) {
    const double R = COLUMN_TIE_REL;
    double best = 0.0;
    for (double v : candidates) {
        // Values are compared in turn with the best so far: -40 followed by 40 ends at 40, and 40
        // followed by -40 stays at 40. Not-a-number fails both tests and is passed over.
        if (std::fabs(v) > std::fabs(best) * (1.0 + R)) best = v;
        else if (std::fabs(v) >= std::fabs(best) * (1.0 - R) && v > best) best = v;
    }
    return best;
}

}  // namespace kelvara::core::moment_curvature
