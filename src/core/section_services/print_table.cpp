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

namespace sp = section_props;

constexpr double TOL_MOMEN = 1e-12;

std::optional<TabelMphi> tabel_baja(const Section& section, std::string_view units, double P,
                                    std::optional<int> nslices, bool ei_only) {
    std::optional<steel_fiber::TitikBaja> res;
    try {
        res = steel_fiber::_steel_mphi_pts(section, units, P, (nslices && *nslices != 0) ? *nslices : sp::_NSLICE_BAJA,
                                           ei_only);
    } catch (const Dibatalkan&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!res) return std::nullopt;
    double fy_s;
    const Value* v = section.params.get("fy");
    if (is_blank(v)) {
        fy_s = units == "US" ? FY_BAJA_US : FY_BAJA_SI;
    } else {
        try {
            fy_s = py_float(*v);
        } catch (const ValueError&) {
            fy_s = 0.0;
        } catch (const TypeError&) {
            fy_s = 0.0;
        }
    }
    TabelMphi t;
    t.steel = true;
    double Mn_s = 0.0;
    for (std::size_t i = 0; i < res->pts.size(); ++i) {
        const mc::MPhiPoint& p = res->pts[i];
        BarisTabel r{p.phi, p.M, p.EI, p.c, p.eps_comp, p.eps_tens, std::nullopt, std::nullopt, p.sig_steel, ""};
        if (fy_s != 0.0 && std::fabs(p.sig_steel) >= fy_s - 1e-9) r.msg = "Y";
        t.rows.push_back(std::move(r));
        Mn_s = i == 0 ? p.M : std::max(Mn_s, p.M);
    }
    _latch_msg(t.rows);
    if (Mn_s != 0.0) t.Mn = Mn_s;
    return t;
}

}  // namespace

std::pair<std::optional<double>, std::optional<double>> _regangan_mn(const std::vector<mc::MPhiPoint>& pts,
                                                                    const std::vector<BarisTabel>& rows, double nomM,
                                                                    double eps_pc,
                                                                    std::optional<std::size_t> titik_casing) {
    std::optional<double> ec, et;
    const double lim = sp::_MSG_EPS_C_ACI;
    if (titik_casing) {
        const mc::MPhiPoint& p = pts[*titik_casing];
        return {p.eps_comp + eps_pc, p.eps_tens};
    }
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const mc::MPhiPoint& prev = pts[i - 1];
        const mc::MPhiPoint& p = pts[i];
        if (prev.eps_comp > 0.0 && prev.eps_comp + eps_pc < lim && lim <= p.eps_comp + eps_pc) {
            const double d = p.eps_comp - prev.eps_comp;
            const double f = d != 0.0 ? (lim - eps_pc - prev.eps_comp) / d : 0.0;
            return {lim, prev.eps_tens + f * (p.eps_tens - prev.eps_tens)};
        }
    }
    if (nomM == 0.0) return {ec, et};
    std::vector<std::size_t> kand;
    for (std::size_t i = 0; i < pts.size(); ++i)
        if (pts[i].converged) kand.push_back(i);
    const bool buang =
        !mc::_MN_SYARAT_Z.get() || (!rows.empty() && rows.back().msg.find('Z') != std::string::npos);
    if (kand.size() > 1 && !pts.empty() && kand.back() == pts.size() - 1 && buang) kand.pop_back();
    std::optional<std::size_t> best;
    for (std::size_t i : kand)
        if (!best || std::fabs(pts[i].M - nomM) <= std::fabs(pts[*best].M - nomM) + TOL_MOMEN) best = i;
    if (best) return {pts[*best].eps_comp + eps_pc, pts[*best].eps_tens};
    return {ec, et};
}

std::optional<TabelMphi> mphi_table(const Section& section, std::string_view units, double P,
                                    std::optional<int> nslices, bool ei_only) {
    return _dgn_cache_isi<std::optional<TabelMphi>>(
        "tabel", section, units, P, tambahan_tampil(nslices, ei_only),
        [&] { return _mphi_table_hitung(section, units, P, nslices, ei_only); });
}

std::optional<TabelMphi> _mphi_table_hitung(const Section& section, std::string_view units, double P,
                                            std::optional<int> nslices, bool ei_only) {
    if (is_steel(section)) return tabel_baja(section, units, P, nslices, ei_only);
    const auto fib = fiber_builders::section_to_fiber(section, units);
    if (!fib) return std::nullopt;
    const mc::FiberSection& sec = *fib->sec;
    const mc::Concrete& conc = *fib->conc;
    if (_ps_tanpa_kapasitas(sec, conc, fib->fpu_nt)) return std::nullopt;
    const mc::KurvaMPhi tb = mphi_titik_beton(section, units, P, nslices, &*fib, ei_only);
    const std::vector<mc::MPhiPoint>& pts = tb.pts;
    const auto [nomM, titik_casing] = _mn_casing(section, pts, tb.nominal_M);
    const double eps_pc = conc.Ec != 0.0 ? std::max(0.0, sec.f_pc / conc.Ec) : 0.0;

    TabelMphi t;
    for (const mc::MPhiPoint& p : pts) {
        const double eps_c = p.eps_comp + eps_pc;
        t.rows.push_back(BarisTabel{p.phi, p.M, p.EI, p.c, eps_c, p.eps_tens, p.sig_conf, p.sig_conc, p.sig_steel,
                                    _run_msg(sec, conc, fib->steel.get(), p, eps_c, P, units)});
    }
    _latch_msg(t.rows);

    const auto [eps_c_Mn, eps_t_Mn] = _regangan_mn(pts, t.rows, nomM, eps_pc, titik_casing);
    t.eps_c_Mn = eps_c_Mn;
    t.eps_t_Mn = eps_t_Mn;

    if (truthy_at(section.params, "caltrans_eq")) {
        const std::vector<mc::MPhiPoint> pc = _pts_caltrans(pts, sec, conc);
        const std::optional<double> ovr = ei_el_caltrans(sec, conc, pc, section, units);
        if (const auto r = mc::caltrans_rows(pc, eps_y_model(*fib), ovr)) {
            BlokCaltrans b{r->rows, r->M_p, r->phi_yi, r->phi_p, std::nullopt};
            if (conc.Ec != 0.0) b.Icr = r->EI_el / conc.Ec;
            t.caltrans = std::move(b);
        }
    }
    t.confined = static_cast<bool>(sec.confined_conc);
    t.steel = false;
    if (nomM != 0.0) t.Mn = nomM;
    return t;
}

}  // namespace kelvara::core::section_services
