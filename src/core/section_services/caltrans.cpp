// What goes into the elastoplastic (CALTRANS) fit of a section, and the
// plateau moment the pushover analysis asks for.
#include <cmath>
#include <limits>

#include "core/base/lenient.h"
#include "core/fiber_builders/builder.h"
#include "core/moment_curvature/neutral_axis.h"
#include "core/moment_curvature/roots.h"
#include "core/moment_curvature/steel_candidates.h"
#include "core/moment_curvature/sweep.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/depth_queries.h"
#include "core/section_services/internal.h"
#include "core/section_services/section_mphi.h"
#include "core/steel_fiber/steel_ei.h"
#include "core/steel_fiber/steel_mphi.h"

namespace kelvara::core::section_services {

namespace {

namespace sp = section_props;

// (has eps_y, eps_y) of a bar material: steel bars carry one, strands none.
std::optional<double> material_eps_y(const mc::BarMaterial* m) {
    // The kind test has to come before the static_cast, and a null material gives none.
    if (m && m->kind_code() == mc::BarMaterial::ErrorKind::Steel) return static_cast<const mc::Steel*>(m)->eps_y;
    return std::nullopt;
}

}  // namespace

// Adds the bars' extra stiffness to the gross EI. For Es = 28500, Ec = 4000 and two bars of area
// 0.2 at 5 from the centroid, Is = 2 * 0.2 * 25 = 10 and the addition is 24500 * 10 = 245000.
double detail::uncracked_transformed_ei(const mc::FiberSection& sec, const Section& section, std::string_view units) {
    const double EIg = sp::ei_b_at_depth_section(section, units);
    const Value* v = section.params.get("fc");
    const double fc = is_blank(v) ? (units == "SI" ? 41368.0 : 5000.0) : py_float(*v);
    const double Ec = sp::concrete_Ec(fc, units);
    double Es = 0.0;
    // The first strand with a positive modulus supplies Es for all bars. Without one Es stays 0,
    // the max() below gives 0, and the gross EI is returned unchanged.
    for (const mc::BarEntry& b : sec.bars) {
        if (b.mat && b.mat->kind_code() == mc::BarMaterial::ErrorKind::Strand) {
            const double E = static_cast<const mc::Strand&>(*b.mat).E;
            if (E > 0.0) {
                Es = E;
                break;
            }
        }
    }
    double Is = 0.0;
    for (const mc::BarEntry& b : sec.bars) {
        const double y = sec.centroid - b.d;
        Is += b.area * (y * y);
    }
    return EIg + std::max(0.0, Es - Ec) * Is;
}

std::vector<mc::MPhiPoint> detail::caltrans_fit_points(const std::vector<mc::MPhiPoint>& pts, const mc::FiberSection& sec,
                                         const mc::Concrete& conc) {
    const double et = sp::CALTRANS_CUT_AT_ETERM ? mc::effective_eps_term(sec, conc) : 0.0;
    // Keeps the first point that reaches the limit, so the fit still sees it. With et = 0.0035 and
    // strains 0.002, 0.0035, 0.005 the first two points remain. A limit of zero or less, or one
    // never reached, keeps the whole curve.
    for (std::size_t k = 0; k < pts.size(); ++k)
        if (et > 0.0 && pts[k].eps_comp >= et) return {pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(k) + 1};
    return pts;
}

// Finds the secant stiffness M / phi at the first event that ends elastic behaviour: cracking for
// prestressed concrete, otherwise yield of the tube or of a bar at positive strain. No value means
// that the fit gets no override.
std::optional<double> ei_el_caltrans(const mc::FiberSection& sec, const mc::Concrete& conc,
                                     const std::vector<mc::MPhiPoint>& pts, const Section& section,
                                     std::string_view units) {
    if (pts.empty()) return std::nullopt;
    if (conc.prestressed) {
        const double d_t = mc::concrete_tension_fiber_depth(sec, sp::CONCRETE_NSLICES);
        for (const mc::MPhiPoint& p : pts) {
            // Strain at the extreme tension fibre, compression positive. For phi = 0.0001, c = 10,
            // d_t = 30 and a prestrain of 0.0005 it is -0.002 + 0.0005 = -0.0015, which counts as
            // cracked once it is at or below eps_r. The first cracked point ends the search, even
            // when its moment is not positive.
            if (p.phi > 0.0 && p.phi * (p.c - d_t) + sec.conc_prestrain <= conc.eps_r) {
                if (p.phi > 0.0 && p.M > 0.0) return p.M / p.phi;
                break;
            }
        }
        // No usable cracking point was found, so the uncracked stiffness takes its place.
        return detail::uncracked_transformed_ei(sec, section, units);
    }
    for (const mc::MPhiPoint& p : pts) {
        if (p.phi <= 0.0 || p.M <= 0.0) continue;
        if (mc::tube_yielded(sec, p.c, p.phi, sp::CONCRETE_NSLICES)) return p.M / p.phi;
        const std::vector<mc::SteelCandidate> candidates = mc::steel_candidates(sec, p.c, p.phi, sp::CONCRETE_NSLICES);
        for (const auto& [eps, mat] : candidates) {
            // A material without a yield strain gets infinity, so a finite steel strain can never
            // pass the test for it.
            const double ey = material_eps_y(mat).value_or(std::numeric_limits<double>::infinity());
            if (p.eps_steel <= -ey) return std::nullopt;
        }
        // Runs only after every candidate has passed the negative-side test, so at a point where
        // both sides yield the result is none. Here a missing yield strain becomes 0 and is
        // excluded by 0 < ey.
        for (const auto& [eps, mat] : candidates) {
            const double ey = material_eps_y(mat).value_or(0.0);
            if (0.0 < ey && ey <= eps) return p.M / p.phi;
        }
    }
    return std::nullopt;
}

std::optional<double> caltrans_plateau(const Section& section, std::string_view units, double P,
                                       std::optional<int> nslices) {
    if (!truthy_at(section.params, "caltrans_eq")) return std::nullopt;
    // An explicit 0 counts as not given and takes the default slice count.
    const bool has_nslices = nslices && *nslices != 0;
    if (detail::is_steel(section)) {
        const auto res = steel_fiber::steel_mphi_pts(section, units, P, has_nslices ? *nslices : sp::STEEL_NSLICES);
        if (!res || res->pts.empty()) return std::nullopt;
        const auto ideal = steel_fiber::steel_caltrans(section, units, res->pts, res->EI_given);
        if (!ideal) return std::nullopt;
        return ideal->M_p;
    }
    const auto fib = fiber_builders::section_to_fiber(section, units);
    if (!fib) return std::nullopt;
    mc::CurveOptions o;
    o.P = P;
    o.nslices = has_nslices ? *nslices : sp::CONCRETE_NSLICES;
    o.n_points = 60;
    o.adjust_softening = detail::adjust_softening(section);
    const std::vector<mc::MPhiPoint> pts = mc::mphi_curve(*fib->sec, *fib->conc, o).pts;
    // The cut comes before the stiffness search and the fit, so both work on the same points and a
    // yield beyond the cut is not seen.
    const std::vector<mc::MPhiPoint> cut = detail::caltrans_fit_points(pts, *fib->sec, *fib->conc);
    const auto ovr = ei_el_caltrans(*fib->sec, *fib->conc, cut, section, units);
    const auto ideal = mc::caltrans_idealize(cut, eps_y_model(*fib), ovr);
    if (!ideal) return std::nullopt;
    return ideal->M_p;
}

}  // namespace kelvara::core::section_services
