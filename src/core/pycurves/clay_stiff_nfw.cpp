/*
 * Builds the p-y curve of stiff clay without free water, in its plain and its modified form. The
 * entry function derives the node's resistances and reference deflection, then has one branch made
 * for level ground or two for sloping ground. Each branch carries the same parameters three times,
 * in the curve function, in its tag and in the info map's _vec entry, so a change to one must
 * reach the others. Unusable input gives a curve of zero resistance instead.
 */
#include "core/pycurves/clay_stiff_nfw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "core/pycurves/clay_slope.h"
#include "core/pycurves/clay_soft.h"
#include "core/pycurves/families.h"
#include "core/pycurves/grid.h"

namespace kelvara::core::pycurves {

namespace {

// The solver's grouped evaluation and the vectorised evaluation rebuild this
// function from its tag, so the order of every operation binds.
class NfwFn final : public CurveFn {
public:
    NfwFn(double ymul, double pmul, double pu, double y50, double span, double esi, bool modified, bool cyclic)
        : ymul_(ymul), pmul_(pmul), pu_(pu), y50_(y50), span_(span), esi_(esi), modified_(modified), cyclic_(cyclic) {}

    double operator()(double y) const override {
        return family::nfw(y, ymul_, pmul_, pu_, y50_, span_, esi_, modified_ ? 1.0 : 0.0, cyclic_ ? 1.0 : 0.0,
                           family::EXPONENTS, NFWK_MODE);
    }

private:
    double ymul_, pmul_, pu_, y50_, span_, esi_;
    bool modified_, cyclic_;
};

struct NfwNode {
    bool cyclic, modified;
    double b, pu_shallow, pu_deep, y50, pmul, ymul, esi;
    std::int64_t n_cycles;
};

struct ClayStiffNfwDirection {
    CurveFnPtr fn;
    double pu;
    Map info;
};

ClayStiffNfwDirection clay_stiff_nfw_make_direction(const NfwNode& n, double pu) {
    // The cycle count is held to 1 through 5000, which keeps the logarithm defined for zero or
    // negative counts. One cycle gives a span of 16 y50, 100 cycles 35.2 y50, and 5000 or more
    // about 51.5 y50.
    const std::int64_t N = std::min<std::int64_t>(std::max<std::int64_t>(n.n_cycles, 1), 5000);
    // Computed for every loading; only cyclic curves stretch over it.
    const double span = n.y50 * (16.0 + (9.6 * std::log10(static_cast<double>(N))));

    // A zero y-multiplier reads as 1 throughout, the reaction included.
    const double ym = n.ymul != 0.0 ? n.ymul : 1.0;
    auto fn = std::make_shared<NfwFn>(ym, n.pmul, pu, n.y50, span, n.esi, n.modified, n.cyclic);
    // A static tag carries 1.0 in place of the span, so it does not vary with a cycle count that
    // has no effect on the curve.
    detail::tag_fn(fn, TagFamily::nfw,
            {ym, n.pmul, pu, n.y50, n.cyclic ? span : 1.0, n.esi, n.modified ? 1.0 : 0.0, n.cyclic ? 1.0 : 0.0});

    // A quarter-power curve has no finite slope at zero, so a secant at a tiny deflection stands
    // in. For b = 1 and y50 = 0.0125 the ratio is 0.0016, its fourth root 0.2, and with unit
    // multipliers es_max is 0.1 pu / 0.00002 = 5000 pu.
    const double y_ref = NFW_YREF_PER_B * n.b;
    // The secant p/y of the plain static curve at ym*y_ref.
    const double es_max = (n.y50 > 0 && y_ref > 0)
                              ? (((0.5 * n.pmul) * pu) * std::pow(y_ref / n.y50, 0.25)) / (ym * y_ref)
                              : std::numeric_limits<double>::infinity();
    const double es_hold_y = (n.cyclic && !n.modified && n.y50 > 0) ? ym * y_ref : 0.0;
    // The infinite es_max cannot get in here, since a positive es_hold_y implies that y50 and
    // y_ref are both positive.
    const double es_hold_val = es_hold_y > 0 ? es_max : 0.0;

    std::optional<std::vector<double>> grid;
    if (n.y50 > 0 && !n.modified) {
        const double gs = n.cyclic ? span : 16.0 * n.y50;
        std::vector<double> y;
        y.reserve(PRINT_GRID_N);
        // The fourth-power spacing undoes the quarter-power curve: for static loading, point i
        // lies at i/15 of the full resistance, reaching it at 16 y50. The point added after the
        // loop lies a quarter of the span further, on the plateau.
        for (int i = 0; i < 16; ++i) y.push_back((ym * gs) * std::pow(i / 15.0, 4.0));
        y.push_back((ym * 1.25) * gs);
        grid = detail::grid17({std::move(y)});
    }

    Map info;
    info.set("pu", pu);
    info.set("pu_shallow", n.pu_shallow);
    info.set("pu_deep", n.pu_deep);
    info.set("y50", n.y50);
    info.set("es_max", es_max);
    info.set("es_seed", es_max);
    info.set("grid_cetak", detail::grid_value(grid));
    info.set("es_hold_y", es_hold_y);
    info.set("es_hold_val", es_hold_val);
    info.set("_vec", Map{{"model", "stiff_clay_nfw"},
                         {"ymul", ym},
                         {"y50", n.y50},
                         {"pu", pu},
                         {"pmul", n.pmul},
                         {"cyclic", n.cyclic},
                         {"span", span},
                         {"modified", n.modified},
                         {"esi", n.esi}});
    return {fn, n.pmul * pu, std::move(info)};
}

}  // namespace

PyCurve stiff_clay_no_free_water(const PyGeom& g, double cu, double eps50, double k, bool modified) {
    NfwNode n{};
    n.b = g.b;
    const double x_eq = g.x_eq;
    const double x_act = g.x_act;
    const double gam = g.gamma_eff_avg;
    const double c = std::max(cu, 1e-09);
    // With c = 100, b = 1, gam = 10 and x_eq = 2 this is (3 + 0.2 + 1) * 100 = 420, below the deep
    // limit of 900.
    n.pu_shallow = (((3.0 + ((gam * x_eq) / c)) + ((0.5 * x_eq) / n.b)) * c) * n.b;
    n.pu_deep = (9.0 * c) * n.b;
    n.y50 = (2.5 * eps50) * n.b;
    n.pmul = g.p_mult;
    n.ymul = g.y_mult;
    n.esi = modified ? k * x_act : 0.0;
    const double es_init = modified ? (n.esi * n.pmul) / (n.ymul != 0.0 ? n.ymul : 1.0) : 0.0;
    n.modified = modified;
    n.cyclic = g.loading == Loading::Cyclic;
    n.n_cycles = g.n_cycles;

    PyCurve curve;
    // Because c is floored above zero, a zero strength alone does not lead here; an eps50 or width
    // that is not positive does.
    if (n.y50 <= 0 || std::min(n.pu_shallow, n.pu_deep) <= 0) {
        curve.p_of_y = zero_fn();
        curve.es_initial = n.esi;
        curve.info.set("_vec", Map{{"model", "zero"}});
        return curve;
    }
    curve.es_initial = es_init;

    if (std::fabs(g.theta) < 1e-09) {
        ClayStiffNfwDirection a = clay_stiff_nfw_make_direction(n, std::min(n.pu_shallow, n.pu_deep));
        curve.p_of_y = a.fn;
        curve.pu = a.pu;
        curve.info = std::move(a.info);
        return curve;
    }

    auto l = detail::clay_slope_branches(g, n.pu_shallow, n.pu_deep, [&](double pu) { return clay_stiff_nfw_make_direction(n, pu); });
    const ClayStiffNfwDirection& pos = l.pos();
    const ClayStiffNfwDirection& neg = l.neg();
    Map info = std::move(l.info);
    const double es_max_neg = neg.info.at("es_max").as_real();
    // es_seed starts as the positive branch's secant and is replaced by the negative branch's when
    // that is finite and nonzero, so this must follow the taking over of l.info.
    if (es_max_neg != 0.0 && std::isfinite(es_max_neg)) {
        info.set("es_max_up", es_max_neg);
        info.set("es_seed", es_max_neg);
    }
    // These lookups rely on the direction builder setting both entries for every loading and
    // variant, with zero as the hold value where none applies.
    info.set("es_hold_val_up", neg.info.at("es_hold_val"));
    info.set("_vec_up", neg.info.at("_vec"));

    curve.p_of_y = pos.fn;
    curve.pu = pos.pu;
    curve.info = std::move(info);
    curve.p_up_of_y = neg.fn;
    return curve;
}

}  // namespace kelvara::core::pycurves
