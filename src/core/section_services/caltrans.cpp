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
std::optional<double> eps_y_bahan(const mc::BarMaterial* m) {
    if (m && m->jenis() == mc::BarMaterial::Jenis::Steel) return static_cast<const mc::Steel*>(m)->eps_y;
    return std::nullopt;
}

}  // namespace

double _ei_transformasi_takretak(const mc::FiberSection& sec, const Section& section, std::string_view units) {
    const double EIg = sp::ei_b_at_depth_section(section, units);
    const Value* v = section.params.get("fc");
    const double fc = is_blank(v) ? (units == "SI" ? 41368.0 : 5000.0) : py_float(*v);
    const double Ec = sp::concrete_Ec(fc, units);
    double Es = 0.0;
    for (const mc::BarEntry& b : sec.bars) {
        if (b.mat && b.mat->jenis() == mc::BarMaterial::Jenis::Strand) {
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

std::vector<mc::MPhiPoint> _pts_caltrans(const std::vector<mc::MPhiPoint>& pts, const mc::FiberSection& sec,
                                         const mc::Concrete& conc) {
    const double et = sp::_CALTRANS_POTONG_ETERM ? mc::_eps_term_eff(sec, conc) : 0.0;
    for (std::size_t k = 0; k < pts.size(); ++k)
        if (et > 0.0 && pts[k].eps_comp >= et) return {pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(k) + 1};
    return pts;
}

std::optional<double> ei_el_caltrans(const mc::FiberSection& sec, const mc::Concrete& conc,
                                     const std::vector<mc::MPhiPoint>& pts, const Section& section,
                                     std::string_view units) {
    if (pts.empty()) return std::nullopt;
    if (conc.prestressed) {
        const double d_t = mc::_concrete_tension_fiber_depth(sec, sp::_NSLICE_BETON);
        for (const mc::MPhiPoint& p : pts) {
            if (p.phi > 0.0 && p.phi * (p.c - d_t) + sec.conc_prestrain <= conc.eps_r) {
                if (p.phi > 0.0 && p.M > 0.0) return p.M / p.phi;
                break;
            }
        }
        return _ei_transformasi_takretak(sec, section, units);
    }
    for (const mc::MPhiPoint& p : pts) {
        if (p.phi <= 0.0 || p.M <= 0.0) continue;
        if (mc::tabung_leleh(sec, p.c, p.phi, sp::_NSLICE_BETON)) return p.M / p.phi;
        const std::vector<mc::Kandidat> kand = mc::_baja_kandidat(sec, p.c, p.phi, sp::_NSLICE_BETON);
        for (const auto& [eps, mat] : kand) {
            const double ey = eps_y_bahan(mat).value_or(std::numeric_limits<double>::infinity());
            if (p.eps_steel <= -ey) return std::nullopt;
        }
        for (const auto& [eps, mat] : kand) {
            const double ey = eps_y_bahan(mat).value_or(0.0);
            if (0.0 < ey && ey <= eps) return p.M / p.phi;
        }
    }
    return std::nullopt;
}

std::optional<double> caltrans_plateau(const Section& section, std::string_view units, double P,
                                       std::optional<int> nslices) {
    if (!truthy_at(section.params, "caltrans_eq")) return std::nullopt;
    const bool ada_n = nslices && *nslices != 0;
    if (is_steel(section)) {
        const auto res = steel_fiber::_steel_mphi_pts(section, units, P, ada_n ? *nslices : sp::_NSLICE_BAJA);
        if (!res || res->pts.empty()) return std::nullopt;
        const auto ideal = steel_fiber::_steel_caltrans(section, units, res->pts, res->EI_given);
        if (!ideal) return std::nullopt;
        return ideal->M_p;
    }
    const auto fib = fiber_builders::section_to_fiber(section, units);
    if (!fib) return std::nullopt;
    mc::OpsiKurva o;
    o.P = P;
    o.nslices = ada_n ? *nslices : sp::_NSLICE_BETON;
    o.n_points = 60;
    o.adjust_softening = adjust_softening(section);
    const std::vector<mc::MPhiPoint> pts = mc::mphi_curve(*fib->sec, *fib->conc, o).pts;
    const std::vector<mc::MPhiPoint> cut = _pts_caltrans(pts, *fib->sec, *fib->conc);
    const auto ovr = ei_el_caltrans(*fib->sec, *fib->conc, cut, section, units);
    const auto ideal = mc::caltrans_idealize(cut, eps_y_model(*fib), ovr);
    if (!ideal) return std::nullopt;
    return ideal->M_p;
}

}  // namespace kelvara::core::section_services
