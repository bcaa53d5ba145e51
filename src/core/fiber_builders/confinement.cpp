/*
 * Works out how strongly the transverse steel squeezes the concrete core and, when that stress is
 * positive, attaches a confined law and a core width function to a fibre section. Each apply
 * function checks the flags, asks its stress function for a record and stops on a zero one, so a
 * section without usable confinement keeps its fields as they were. The law is built from that
 * stress, and its ultimate strain from the same steel ratio. Rectangular sections whose pattern is
 * not "rect" borrow the round calculation.
 */
#include "core/fiber_builders/confinement.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "core/base/lenient.h"
#include "core/fiber_builders/readers.h"
#include "core/moment_curvature/switches.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/switches.h"

namespace kelvara::core::fiber_builders {

namespace {

using section_props::len_to_base;
using section_props::is_si;

// The yield stress is used as stored, with no unit conversion, so the default has to match the
// unit system.
double tr_fy(const Map& p, std::string_view units) { return nonblank_number_or(p, "tr_fy", is_si(units) ? 414000.0 : 60000.0); }
// The defaults 50 and 2 are in input length units; they pass through the same conversion as an
// entered cover.
double cover_of(const Map& p, std::string_view units) {
    return len_to_base(present_number_or(p, "cover", is_si(units) ? 50.0 : 2.0), units);
}

// False when n_trans is stored (not null) with a whole value of 0 or less.
bool n_trans_allows(const Map& p) {
    // Missing, null and unreadable counts all pass. A stored 0.5 truncates to 0 and blocks
    // confinement.
    const Value* v = p.get("n_trans");
    if (!v || v->is_none()) return true;
    const auto n = whole_number(*v);
    return !(n && *n <= 0);
}
// Fractions are cut and the result is held at 1 or more, so 2.7 counts as 2.
std::int64_t n_set_of(const Map& p) { return std::max<std::int64_t>(trunc_int(nonblank_number_or(p, "n_trans", 1.0)), 1); }

// Without an entry the leg count is 0, which makes confined_fl_rect return its zero record.
std::int64_t legs(const Map& p, std::string_view k) { return trunc_int(nonblank_number_or(p, k, 0.0)); }

std::shared_ptr<moment_curvature::Concrete> confined_law(const Map& p, std::string_view units, double fc, double fl,
                                                         double rho_s) {
    auto law = std::make_shared<moment_curvature::Concrete>(moment_curvature::ConcreteFields{
        .fc = fc, .units = std::string(units), .prestressed = false, .confined = true, .fl = fl});
    // The strain formula divides by the confined strength fcc, which is read from the law, so the
    // law must be constructed first.
    law->eps_cu = detail::eps_cu_mander(p, units, rho_s, law->fcc);
    return law;
}

}  // namespace

// Every failed check returns the zero record, which callers recognise by fl or d_s not being
// positive.
ConfinedFl detail::confined_fl(const Map& p, std::string_view units, double B, double ast_total) {
    if (!n_trans_allows(p)) return {};
    const std::int64_t n_set = n_set_of(p);
    const auto [d_b, a_1] = transverse_bar_dims(p, units);
    const double a_sp = static_cast<double>(n_set) * a_1;
    const double s = len_to_base(nonblank_number_or(p, "tr_spacing", 0.0), units);
    const double f_yh = tr_fy(p, units);
    const double cover = cover_of(p, units);
    const bool spiral = text_of(p, "tr_type", "spiral") == "spiral";
    // n is the power put on the spacing factor f below. With the switch on, a spiral takes 1 and
    // other types 2; with it off, the two are swapped.
    const int n = section_props::mander_n_2026() ? (spiral ? 1 : 2) : (spiral ? 2 : 1);
    // Cover reaches the inner face of the transverse bar, so adding one bar diameter gives the
    // core between bar centrelines: B 24, cover 2 and bar 0.5 give 20.5.
    const double d_s = (B - 2.0 * cover) + d_b;
    // This must stay ahead of the divisions by d_s and s.
    if (s <= 0 || d_s <= 0 || f_yh <= 0 || a_sp <= 0) return {};
    const double a_core = (std::numbers::pi / 4.0) * d_s * d_s;
    const double rho_cc = a_core > 0 ? ast_total / a_core : 0.0;
    const double rho_s = (4.0 * a_sp) / (d_s * s);
    // Bars of one set are taken as touching, so the clear gap loses n_set diameters. Spacing 4
    // with one 0.5 bar leaves 3.5, and with d_s 20.5 f is 1 - 3.5/41, about 0.915.
    const double s_clear = std::max(s - static_cast<double>(n_set) * d_b, 0.0);
    const double f = std::max(1.0 - s_clear / (2.0 * d_s), 0.0);
    // The floor keeps the divisor positive when the longitudinal steel area reaches or exceeds the
    // core area.
    const double k_e = (n == 1 ? f : f * f) / std::max(1.0 - rho_cc, 1e-06);
    return {((0.5 * k_e) * rho_s) * f_yh, d_s, rho_s};
}

// f_yh and fcc must share a stress unit, since only their ratio counts. With rho_s 0.01, f_yh
// 60000, e_su 0.1 and fcc 6000 the result is 0.004 + 0.014 = 0.018.
double detail::eps_cu_mander(const Map& p, std::string_view units, double rho_s, double fcc) {
    const double f_yh = tr_fy(p, units);
    if (fcc <= 0 || rho_s <= 0) return 0.0;
    const double e_su = (section_props::EPS_SU_FROM_ESU && flag(p, "strain_harden"))
                            ? nonblank_number_or(p, "esu", moment_curvature::EPS_SU_TRANS)
                            : moment_curvature::EPS_SU_TRANS;
    return 0.004 + (((1.4 * rho_s) * f_yh) * e_su) / fcc;
}

void detail::apply_confinement(moment_curvature::FiberSection& sec, const Map& p, std::string_view units, double fc,
                        double D, double ast_total) {
    if (!flag(p, "confined") || flag(p, "plain_no_rebars")) return;
    const ConfinedFl c = detail::confined_fl(p, units, D, ast_total);
    if (c.fl <= 0 || c.d_s <= 0) return;
    auto law = confined_law(p, units, fc, c.fl, c.rho_s);
    // Radius and centroid are captured by value, so the width function does not follow a later
    // change to sec.centroid.
    const double rc = c.d_s / 2.0;
    const double cen = sec.centroid;
    moment_curvature::WidthFn corew([rc, cen](double d) {
        const double y = cen - d;
        // Half the chord squared at height y: with rc 10 and y 6, v is 64 and the width 16. Depths
        // outside the circle give 0.
        const double v = rc * rc - y * y;
        return v > 0 ? 2.0 * std::sqrt(v) : 0.0;
    });
    sec.confined_conc = std::move(law);
    sec.core_width_of = std::move(corew);
    const double cover = cover_of(p, units);
    // A missing pattern counts as a circle here. The cover must be above zero and below the radius
    // for the slicing to be set.
    if (text_of(p, "pattern", "circle") == "circle" &&
        (section_props::ROUND_OFFSET_SLICING || !flag(p, "offset_enabled")) && 0.0 < cover && cover < D / 2.0)
        sec.round_confined_slicing = cover;
}

ConfinedFlRect detail::confined_fl_rect(const Map& p, std::string_view units, double w, double h, double ast) {
    const auto [d_bt, a_tr] = transverse_bar_dims(p, units);
    const double cover = cover_of(p, units);
    const Value* pat = p.get("pattern");
    const bool rect = pat && pat->is_text() && pat->as_text() == "rect";
    if (!rect) {
        // The shorter side stands in for the diameter when finding the stress, while the returned
        // core width still comes from w.
        const ConfinedFl c = detail::confined_fl(p, units, std::min(w, h), ast);
        if (c.fl <= 0 || c.d_s <= 0) return {};
        return {c.fl, std::max((w - 2.0 * cover) + d_bt, 0.0), std::max(cover - d_bt / 2.0, 0.0), c.rho_s};
    }
    const double spacing = len_to_base(nonblank_number_or(p, "tr_spacing", 0.0), units);
    const double f_yh = tr_fy(p, units);
    if (!n_trans_allows(p)) return {};
    const double n_set = static_cast<double>(n_set_of(p));
    const std::int64_t nx = legs(p, "n_legs_x");
    const std::int64_t ny = legs(p, "n_legs_y");
    const double bc = (w - 2.0 * cover) + d_bt;
    const double dc = (h - 2.0 * cover) + d_bt;
    if (spacing <= 0.0 || f_yh <= 0.0 || a_tr <= 0.0 || nx <= 0 || ny <= 0 || bc <= 0.0 || dc <= 0.0) return {};
    const double nxd = static_cast<double>(nx), nyd = static_cast<double>(ny);
    // Sums the steel ratios of both directions. With one 0.2 bar per set, spacing 4, four legs
    // each way and a 20 by 20 core, it is 0.05 * (0.2 + 0.2) = 0.02.
    const double rho_s = ((n_set * a_tr) / spacing) * ((nxd / bc) + (nyd / dc));
    const double s_clear = std::max(spacing - n_set * d_bt, 0.0);
    const double rho_cc = ast / (bc * dc);
    // The first factor grows with the leg counts: 1/3 for one leg each way, about 0.83 for four.
    // The other two reduce it for the clear spacing against each core side.
    const double k_e = (((1.0 - ((1.0 / nxd + 1.0 / nyd) / 3.0)) * (1.0 - s_clear / (2.0 * bc))) *
                       (1.0 - s_clear / (2.0 * dc))) /
                      std::max(1.0 - rho_cc, 1e-06);
    if (k_e <= 0.0 || rho_s <= 0.0) return {};
    return {((0.5 * k_e) * rho_s) * f_yh, bc, std::max(cover - d_bt / 2.0, 0.0), rho_s};
}

void detail::apply_confinement_rect(moment_curvature::FiberSection& sec, const Map& p, std::string_view units, double fc,
                             double w, double h, double ast) {
    if (!flag(p, "confined") || flag(p, "plain_no_rebars")) return;
    const ConfinedFlRect c = detail::confined_fl_rect(p, units, w, h, ast);
    if (c.fl <= 0 || c.bc <= 0) return;
    auto law = confined_law(p, units, fc, c.fl, c.rho_s);
    const double bc = c.bc, edge = c.edge_y;
    // The core has constant width between the two edges, both included. Cover 2 and a 0.5 bar put
    // the edge at 1.75, so with h 24 it runs from 1.75 to 22.25.
    moment_curvature::WidthFn corew([bc, edge, h](double d) { return (edge <= d && d <= h - edge) ? bc : 0.0; });
    sec.confined_conc = std::move(law);
    sec.core_width_of = std::move(corew);
    const double cover = cover_of(p, units);
    const Value* pat = p.get("pattern");
    // Unlike in the round case, a missing pattern becomes empty text, so the section gets its
    // confined law but no slicing data.
    const std::string pt = pat && pat->is_text() ? pat->as_text() : std::string();
    if ((pt == "circle" || pt == "rect") && 0 < cover && cover < std::min(w, h) / 2) {
        sec.rect_confined_slicing = std::make_pair(w, cover);
        sec.rect_confined_slicing_si = is_si(units);
        sec.rect_confined_full_residual = pt == "rect";
    }
}

}  // namespace kelvara::core::fiber_builders
