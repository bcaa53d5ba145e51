// The printed moment-curvature table of a section at one thrust.
#include <algorithm>
#include <cmath>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/fiber_builders/builder.h"
#include "core/moment_curvature/switches.h"
#include "core/section_props/constants.h"
#include "core/section_services/capacity.h"
#include "core/section_services/internal.h"
#include "core/section_services/section_mphi.h"
#include "core/section_services/tables.h"
#include "core/steel_fiber/steel_mphi.h"

namespace kelvara::core::section_services {

namespace {
// Builds the printed table for one section and thrust, with mphi_table as the cached way in and
// compute_mphi_table as the work behind it. Steel sections go to steel_table; the others pass
// through a fibre model, its concrete curve and the casing rule before rows are made. The rows
// must be complete and latched before mn_strains runs, because it looks for a Z in the last row.
// An empty optional means that no table can be given.
std::optional<MphiTable> compute_mphi_table(const Section& section, std::string_view units, double P = 0.0,
                                            std::optional<int> nslices = std::nullopt, bool ei_only = false);

namespace sp = section_props;

// Slack for ties in mn_strains: two points almost equally far from the nominal moment count as
// equal, and the later one wins.
constexpr double MOMENT_TOL = 1e-12;

std::optional<MphiTable> steel_table(const Section& section, std::string_view units, double P,
                                    std::optional<int> nslices, bool ei_only) {
    std::optional<steel_fiber::SteelCurvePoints> res;
    try {
        // A missing or zero slice count takes the default; any other number is passed on as it is.
        res = steel_fiber::steel_mphi_pts(section, units, P, (nslices && *nslices != 0) ? *nslices : sp::STEEL_NSLICES,
                                           ei_only);
    } catch (const Cancelled&) {
        // Caught first so that a cancel leaves the function instead of becoming "no table" in the
        // general handler.
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!res) return std::nullopt;
    double fy_s;
    const Value* v = section.params.get("fy");
    if (is_blank(v)) {
        fy_s = units == "US" ? STEEL_FY_US : STEEL_FY_SI;
    } else {
        try {
            // An entry that cannot be read as a number leaves fy_s at 0, and the test in the loop
            // below then marks no row with Y.
            fy_s = py_float(*v);
        } catch (const ValueError&) {
            fy_s = 0.0;
        } catch (const TypeError&) {
            fy_s = 0.0;
        }
    }
    MphiTable t;
    t.steel = true;
    double Mn_s = 0.0;
    for (std::size_t i = 0; i < res->pts.size(); ++i) {
        const mc::MPhiPoint& p = res->pts[i];
        MphiTableRow r{p.phi, p.M, p.EI, p.c, p.eps_comp, p.eps_tens, std::nullopt, std::nullopt, p.sig_steel, ""};
        if (fy_s != 0.0 && std::fabs(p.sig_steel) >= fy_s - 1e-9) r.msg = "Y";
        t.rows.push_back(std::move(r));
        // The first row seeds the maximum, so moments of -5 and -3 give -3 and not 0.
        Mn_s = i == 0 ? p.M : std::max(Mn_s, p.M);
    }
    detail::latch_msg(t.rows);
    if (Mn_s != 0.0) t.Mn = Mn_s;
    return t;
}

}  // namespace

// Tries three sources in order: the casing point, the step where the printed compression strain
// crosses the limit, then the converged point nearest to nomM. The shift eps_pc goes on the
// compression strain only.
std::pair<std::optional<double>, std::optional<double>> detail::mn_strains(const std::vector<mc::MPhiPoint>& pts,
                                                                    const std::vector<MphiTableRow>& rows, double nomM,
                                                                    double eps_pc,
                                                                    std::optional<std::size_t> casing_point_index) {
    std::optional<double> ec, et;
    const double lim = sp::MSG_EPS_C_ACI;
    if (casing_point_index) {
        const mc::MPhiPoint& p = pts[*casing_point_index];
        return {p.eps_comp + eps_pc, p.eps_tens};
    }
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const mc::MPhiPoint& prev = pts[i - 1];
        const mc::MPhiPoint& p = pts[i];
        // Strict on the left and inclusive on the right, so a point exactly at the limit ends its
        // step and does not start the next.
        if (prev.eps_comp > 0.0 && prev.eps_comp + eps_pc < lim && lim <= p.eps_comp + eps_pc) {
            const double d = p.eps_comp - prev.eps_comp;
            // With a limit of 0.003, eps_pc of 0.0002 and strains of 0.0024 and 0.0032, f is
            // 0.0004 / 0.0008 = 0.5, so the tension strain lies midway.
            const double f = d != 0.0 ? (lim - eps_pc - prev.eps_comp) / d : 0.0;
            return {lim, prev.eps_tens + f * (p.eps_tens - prev.eps_tens)};
        }
    }
    if (nomM == 0.0) return {ec, et};
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < pts.size(); ++i)
        if (pts[i].converged) candidates.push_back(i);
    const bool drop_last =
        !mc::MN_Z_CONDITION.get() || (!rows.empty() && rows.back().msg.find('Z') != std::string::npos);
    // The size test keeps a lone converged point, which would otherwise leave no strains to
    // report.
    if (candidates.size() > 1 && !pts.empty() && candidates.back() == pts.size() - 1 && drop_last) candidates.pop_back();
    std::optional<std::size_t> best;
    // For a nominal moment of 100, points at 98 and 102 tie and the later one, 102, is taken.
    for (std::size_t i : candidates)
        if (!best || std::fabs(pts[i].M - nomM) <= std::fabs(pts[*best].M - nomM) + MOMENT_TOL) best = i;
    if (best) return {pts[*best].eps_comp + eps_pc, pts[*best].eps_tens};
    return {ec, et};
}

// Slice count and ei_only enter the cache through the discriminator. A new input to the
// computation must join these arguments, or one request could receive another's table.
std::optional<MphiTable> mphi_table(const Section& section, std::string_view units, double P,
                                    std::optional<int> nslices, bool ei_only) {
    return detail::cached_by_content<std::optional<MphiTable>>(
        "tabel", section, units, P, display_discriminator(nslices, ei_only),
        [&] { return compute_mphi_table(section, units, P, nslices, ei_only); });
}

namespace {

std::optional<MphiTable> compute_mphi_table(const Section& section, std::string_view units, double P,
                                            std::optional<int> nslices, bool ei_only) {
    if (detail::is_steel(section)) return steel_table(section, units, P, nslices, ei_only);
    const auto fib = fiber_builders::section_to_fiber(section, units);
    if (!fib) return std::nullopt;
    const mc::FiberSection& sec = *fib->sec;
    const mc::Concrete& conc = *fib->conc;
    if (ps_without_capacity(sec, conc, fib->fpu_nt)) return std::nullopt;
    // Passing fib on keeps the curve on the same model that the messages and strains below use.
    const mc::MPhiCurve tb = concrete_mphi_points(section, units, P, nslices, &*fib, ei_only);
    const std::vector<mc::MPhiPoint>& pts = tb.pts;
    const auto [nomM, casing_point_index] = detail::casing_mn(section, pts, tb.nominal_M);
    // Clamped at zero, and zero when Ec is zero; f_pc of 5000 over Ec of 25000000 gives 0.0002.
    const double eps_pc = conc.Ec != 0.0 ? std::max(0.0, sec.f_pc / conc.Ec) : 0.0;

    MphiTable t;
    for (const mc::MPhiPoint& p : pts) {
        const double eps_c = p.eps_comp + eps_pc;
        t.rows.push_back(MphiTableRow{p.phi, p.M, p.EI, p.c, eps_c, p.eps_tens, p.sig_conf, p.sig_conc, p.sig_steel,
                                    detail::run_msg(sec, conc, fib->steel.get(), p, eps_c, P, units)});
    }
    detail::latch_msg(t.rows);

    const auto [eps_c_Mn, eps_t_Mn] = detail::mn_strains(pts, t.rows, nomM, eps_pc, casing_point_index);
    t.eps_c_Mn = eps_c_Mn;
    t.eps_t_Mn = eps_t_Mn;

    if (truthy_at(section.params, "caltrans_eq")) {
        // The stiffness and the rows must both come from this cut list, or the plateau would be
        // fitted to points the stiffness ignored.
        const std::vector<mc::MPhiPoint> pc = detail::caltrans_fit_points(pts, sec, conc);
        const std::optional<double> ovr = ei_el_caltrans(sec, conc, pc, section, units);
        if (const auto r = mc::caltrans_rows(pc, eps_y_model(*fib), ovr)) {
            CaltransBlock b{r->rows, r->M_p, r->phi_yi, r->phi_p, std::nullopt};
            if (conc.Ec != 0.0) b.Icr = r->EI_el / conc.Ec;
            t.caltrans = std::move(b);
        }
    }
    t.confined = static_cast<bool>(sec.confined_conc);
    t.steel = false;
    if (nomM != 0.0) t.Mn = nomM;
    return t;
}

}  // namespace

}  // namespace kelvara::core::section_services
