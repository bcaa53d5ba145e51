// The section EI function of the analysis and the cached concrete curve.
#include "core/section_services/section_mphi.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/fiber_builders/builder.h"
#include "core/moment_curvature/neutral_axis.h"
#include "core/moment_curvature/sweep.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/depth_queries.h"
#include "core/section_services/capacity.h"
#include "core/section_services/internal.h"
#include "core/section_services/mphi_cache.h"
#include "core/section_services/warmup.h"
#include "core/steel_fiber/steel_ei.h"

namespace kelvara::core::section_services {

namespace {

namespace sp = section_props;

// Turns a section at one thrust into an EI function with its nominal moment and gross EI, and
// keeps the results in a bounded cache. build_section_mphi forms the key and looks it up,
// compute_section_mphi does the work on a miss, and section_ei_for_model repacks the result for
// model building. The cache is created at its first use, and mphi_cache_created lets
// mphi_cache_size answer 0 without creating it.
CacheLru<std::optional<SectionMphiResultPtr>>& mphi_cache() {
    static CacheLru<std::optional<SectionMphiResultPtr>> c(sp::MPHI_CACHE_MAX);
    return c;
}
std::atomic<bool> mphi_cache_created{false};

// Zero counts as no choice, as in the printed table.
int nslices_or(std::optional<int> n, int dflt) { return (n && *n != 0) ? *n : dflt; }

}  // namespace

std::optional<model::MphiResult> section_ei_for_model(const Section& section, std::string_view units, double P) {
    const SectionMphiResultPtr r = build_section_mphi(section, units, P);
    if (!r) return std::nullopt;
    return model::MphiResult{r->ei, r->Mn, r->ei_gross};
}

std::size_t mphi_cache_size() { return mphi_cache_created ? mphi_cache().size() : 0; }

double eps_y_model(const fiber_builders::FiberModel& fib) {
    if (fib.steel && fib.steel->eps_y != 0.0) return fib.steel->eps_y;
    return 0.002;
}

// For the listed types with a positive casing wall, the nominal moment is the absolute moment at
// the last converged point, or at the last point when none converged.
std::pair<double, std::optional<std::size_t>> detail::casing_mn(const Section& section, const std::vector<mc::MPhiPoint>& pts,
                                                         double nomM) {
    const Value* v = section.params.get("casing_wall");
    double wall = 0.0;
    if (v) wall = as_double(*v).value_or(0.0);
    // Written as a negated comparison so that a NaN wall is turned away too.
    if (!sp::contains(sp::CASING_MN_MAX_TYPES, section.type_key) || !(wall > 0.0) || pts.empty()) return {nomM, std::nullopt};
    std::optional<std::size_t> select;
    for (std::size_t i = 0; i < pts.size(); ++i)
        if (pts[i].converged) select = i;
    if (!select) select = pts.size() - 1;
    const double M = std::fabs(pts[*select].M);
    // A zero moment keeps nomM but still returns the index, so mn_strains reads its strains at
    // this point.
    if (pts[*select].M == 0.0) return {nomM, select};
    return {M, select};
}

namespace {

SectionMphiResultPtr compute_section_mphi(const Section& section, std::string_view units, double P,
                                         std::optional<int> nslices) {
    // Held to the end of the computation: computations can overlap, while an exclusive holder of
    // the gate must wait for them.
    std::shared_lock gate_lock(warmup_gate());
    if (detail::is_steel(section)) {
        // A steel section without a result here goes on to the fibre model path below.
        if (auto r = steel_fiber::steel_fiber_mphi(section, units, P, nslices_or(nslices, sp::STEEL_NSLICES)))
            return std::make_shared<const SectionMphiResult>(SectionMphiResult{r->ei, r->Mp, r->EI});
    }
    const auto fib = fiber_builders::section_to_fiber(section, units);
    if (!fib) return nullptr;
    const mc::FiberSection& sec = *fib->sec;
    const mc::Concrete& conc = *fib->conc;
    // Nothing is returned, so a refused thrust can only show as an exception, raised before the
    // costly curve is computed.
    detail::check_axial_capacity(P, sec, conc, section, fib->fpu_nt);
    mc::MPhiCurve t = concrete_mphi_points(section, units, P, nslices, &*fib);
    const double nomM = detail::casing_mn(section, t.pts, t.nominal_M).first;
    if (truthy_at(section.params, "caltrans_eq")) {
        const std::vector<mc::MPhiPoint> cut = detail::caltrans_fit_points(t.pts, sec, conc);
        const std::optional<double> ovr = ei_el_caltrans(sec, conc, cut, section, units);
        if (const auto ideal = mc::caltrans_idealize(cut, eps_y_model(*fib), ovr)) {
            // Two points describe the plateau: M_p at yield with the elastic EI, and M_p at phi_u
            // with the secant EI. M_p of 600 at phi_u of 0.03 gives 20000.
            const std::vector<mc::MPhiPoint> bilinear_points = {{ideal->phi_yi, ideal->M_p, ideal->EI_el, 0.0, 0.0, 0.0},
                                                    {ideal->phi_u, ideal->M_p, ideal->M_p / ideal->phi_u, 0.0, 0.0, 0.0}};
            return std::make_shared<const SectionMphiResult>(
                SectionMphiResult{mc::ei_of_curvature(bilinear_points, ideal->EI_el), nomM != 0.0 ? nomM : ideal->M_p, ideal->EI_el});
        }
    }
    // The test for points also protects the reads of t.pts[0] below.
    const bool ps = sec.prestressed && !t.pts.empty();
    double ei_uncr;
    if (ps) {
        double max_ei = t.pts[0].EI;
        for (const mc::MPhiPoint& p : t.pts) max_ei = std::max(max_ei, p.EI);
        // Taking the larger keeps the gross EI from falling below any EI on the curve.
        ei_uncr = std::max(detail::uncracked_transformed_ei(sec, section, units), max_ei);
    } else {
        ei_uncr = t.pts.empty() ? sp::ei_b_at_depth_section(section, units) : t.pts[0].EI;
    }
    // A prestressed curve hands over its first point's EI here, not the raised gross value.
    const double ei_floor = ps ? t.pts[0].EI : ei_uncr;
    return std::make_shared<const SectionMphiResult>(SectionMphiResult{mc::ei_of_curvature(t.pts, ei_floor), nomM, ei_uncr});
}

}  // namespace

SectionMphiResultPtr build_section_mphi(const Section& section, std::string_view units, double P,
                                 std::optional<int> nslices) {
    if (!sp::MPHI_CACHE_ACTIVE) return compute_section_mphi(section, units, P, nslices);
    std::string lookup_key;
    try {
        // When no key can be formed the result is still computed, only not cached.
        lookup_key = fiber_builders::mphi_key(section, units, P, nslices);
    } catch (const std::exception&) {
        return compute_section_mphi(section, units, P, nslices);
    }
    mphi_cache_created = true;
    // The stored value may itself be null, so a section without a fibre model is also answered
    // from the cache.
    if (auto hit = mphi_cache().search(lookup_key)) return **hit ? ***hit : nullptr;
    SectionMphiResultPtr r = compute_section_mphi(section, units, P, nslices);
    // A result finished under a cancel is returned but not stored, so later calls compute it
    // afresh.
    if (!is_cancelled()) mphi_cache().store_entry(lookup_key, std::make_shared<const std::optional<SectionMphiResultPtr>>(r));
    return r;
}

}  // namespace kelvara::core::section_services
