/*
 * Builds the Reese sand curve from one or two branches. reese_branch derives all the numbers of a
 * branch from its resistance, and reese_fn and reese_info both read that record, so the function
 * and the reported values cannot drift apart. Level ground needs one branch and defers its full
 * info map; sloping ground needs one branch for each direction of deflection and fills its map at
 * once.
 */
#include "core/pycurves/sand_reese.h"

#include <cmath>

#include "core/pycurves/families.h"
#include "core/pycurves/grid.h"
#include "core/pycurves/sand_numerik.h"
#include "core/pycurves/sand_wedge.h"

namespace kelvara::core::pycurves {

using namespace sand_num;

double detail::SandReeseFn::eval(const Prm& q, double y) {
    return family::sand(y, q.ymul, q.ym, q.yu, q.C, q.n, q.pm, q.m_slope, q.pu, q.es0, q.pmul);
}

namespace {

double pu_from_coefs(const Map& info) {
    const Value* v = info.get("pu");
    return v ? v->to_double() : 0.0;
}

// The 17 printed deflections of a branch: the initial line, the parabola and
// the line to u sampled where the curve bends; absent when the branch's
// points do not order that way.
std::optional<std::vector<double>> grid_reese(const detail::SandReeseFn::Prm& q, double yk) {
    const double sg = q.ymul;
    const double ym = q.ym, yu = q.yu;
    std::vector<double> y;
    y.reserve(PRINT_GRID_N);
    // The usual order: the initial line ends at yk, the parabola runs to ym and a straight line to
    // yu. Twelve points cover the parabola, where the curve bends.
    if (0.0 < yk && yk < ym && ym < yu) {
        y.push_back(0.0);
        for (int i = 0; i <= 11; ++i) y.push_back(sg * (yk + ((i * (ym - yk)) / 11.0)));
        for (double v : {(sg * 0.5) * (ym + yu), sg * yu, (sg * 1.2) * yu, (sg * 1.4) * yu}) y.push_back(v);
        return detail::grid17({std::move(y)});
    }
    // The initial line outlasts the parabola, so the samples run from yk along the straight line
    // to yu.
    if (0.0 < ym && ym <= yk && yk < yu) {
        y.push_back(0.0);
        for (int i = 0; i <= 13; ++i) y.push_back(sg * (yk + ((i * (yu - yk)) / 13.0)));
        y.push_back((sg * 1.2) * yu);
        y.push_back((sg * 1.4) * yu);
        return detail::grid17({std::move(y)});
    }
    // The initial line reaches pu before the other parts matter, so the grid is built around u =
    // pu/es0, the deflection where that happens.
    if (yk >= yu && yu > ym && ym > 0.0 && q.es0 > 0.0) {
        const double u = q.pu / q.es0;
        for (int i = 0; i <= 14; ++i) y.push_back(((sg * i) * u) / 14.0);
        y.push_back((sg * 1.2) * u);
        y.push_back((sg * 1.4) * u);
        return detail::grid17({std::move(y)});
    }
    return std::nullopt;
}

}  // namespace

namespace {

// The numbers of one branch, from which both its function and its info come.
struct ReeseBranch {
    double ps, A, B;
    // When set, q is left zero-initialised and yk is 0, so readers must test this flag before
    // using them.
    bool zero;
    detail::SandReeseFn::Prm q;
    double yk;
};

ReeseBranch reese_branch(double ps, double A, double B, double b, double es0, double pmul, double ymul, double yscale) {
    // For b = 0.6 and yscale = 1, yu is 0.0225 and ym is 0.01.
    const double yu = ((3.0 * b) / 80.0) * yscale;
    const double ym = (b / 60.0) * yscale;
    const double pu = A * ps;
    const double pm = B * ps;
    if (pu <= 0 || ps <= 0) return {ps, A, B, true, {}, 0.0};
    const double m_slope = yu > ym ? (pu - pm) / (yu - ym) : 0.0;
    double n = 1.0, C = pm, yk = 0.0;
    if (m_slope > 0 && pm > 0 && ym > 0) {
        // The parabola C*y^(1/n) has to meet the straight line at ym in both value and slope,
        // which fixes n = pm/(m_slope*ym) and then C. With pu = 88, pm = 50, ym = 0.01 and yu =
        // 0.0225, the slope is 3040, n about 1.645 and C about 822. The floor just above 1 keeps n
        // - 1 positive in the exponent of yk.
        n = max2(divide(pm, m_slope * ym), 1.000001);
        C = divide(pm, power(ym, 1.0 / n));
        // Where the line es0*y crosses the parabola; es0 = 10000 in the same example gives yk of
        // about 0.0017, well before ym. Without a positive es0 there is no initial line and yk
        // stays 0.
        yk = es0 > 0 ? power(C / es0, n / (n - 1.0)) : 0.0;
    }
    // A zero y-multiplier reads as 1 throughout, the reaction included.
    const double sg = ymul != 0.0 ? ymul : 1.0;
    return {ps, A, B, false, {sg, ym, yu, C, n, pm, m_slope, pu, es0, pmul}, yk};
}

CurveFnPtr reese_fn(const ReeseBranch& r) {
    if (r.zero) return zero_fn();
    const detail::SandReeseFn::Prm& q = r.q;
    // The tag values are positional and must keep the argument order that eval passes to
    // family::sand.
    return detail::tag_fn(std::make_shared<detail::SandReeseFn>(q), TagFamily::sand,
                          {q.ymul, q.ym, q.yu, q.C, q.n, q.pm, q.m_slope, q.pu, q.es0, q.pmul});
}

// The branch's info in print order (or its solver view).
void reese_info(const ReeseBranch& r, const InfoFill& info) {
    if (r.zero) {
        info.set("ps", r.ps);
        info.set("pu", 0.0);
        Map vec;
        vec.set("model", "zero");
        info.set("_vec", std::move(vec));
        return;
    }
    const detail::SandReeseFn::Prm& q = r.q;
    info.set("ps", r.ps);
    info.set("A", r.A);
    info.set("B", r.B);
    info.set("yu", q.yu);
    info.set("ym", q.ym);
    info.set("pu", q.pu);
    info.set("pm", q.pm);
    // The grid is the one entry the solver view leaves out.
    if (info.whole) info.set("grid_cetak", detail::grid_value(grid_reese(q, r.yk)));
    info.set("n", q.n);
    info.set("C", q.C);
    info.set("yk", r.yk);
    info.set("m_slope", q.m_slope);
    info.set("es0", q.es0);
    // Filled entry by entry: a list of entries would be copied in.
    Map vec;
    vec.set("model", "sand_reese");
    vec.set("ymul", q.ymul);
    vec.set("ym", q.ym);
    vec.set("yu", q.yu);
    vec.set("C", q.C);
    vec.set("n", q.n);
    vec.set("pm", q.pm);
    vec.set("m_slope", q.m_slope);
    vec.set("pu", q.pu);
    vec.set("es0", q.es0);
    vec.set("pmul", q.pmul);
    info.set("_vec", std::move(vec));
}

// The info of a curve on flat ground: its branch's, then both wedge resistances.
void flat_info(const ReeseBranch& r, double pst, double psd, const InfoFill& info) {
    reese_info(r, info);
    info.set("pst", pst);
    info.set("psd", psd);
}

}  // namespace

detail::ReeseSandPofy detail::reese_sand_pofy(double ps, double A, double B, double b, double es0, double pmul, double ymul,
                                              double yscale) {
    const ReeseBranch r = reese_branch(ps, A, B, b, es0, pmul, ymul, yscale);
    Map info;
    reese_info(r, {info});
    return {reese_fn(r), std::move(info)};
}

PyCurve sand_reese(const PyGeom& g, double phi, double k, double K0, std::optional<double> es0,
                   std::optional<double> alpha, double yscale) {
    const double b = g.b, x_act = g.x_act, x_eq = g.x_eq, gamma = g.gamma_eff_avg;
    // The deep resistance takes the actual x_act, while the wedge resistance and the A and B
    // factors take x_eq. This one psd caps the branches of both directions on a slope.
    const double psd = sand_wedge_psd(b, x_act, gamma, phi, K0, alpha);
    const auto [A, B] = reese_AB(divide(x_eq, b), loading_name(g.loading));
    const double e0 = es0 ? *es0 : k * x_act;
    const double pmul = g.p_mult, ymul = g.y_mult;
    const double es_initial = ymul != 0.0 ? (e0 * pmul) / ymul : e0;

    if (std::fabs(g.theta) < 1e-09) {
        // The whole map, with its print grid, is built when a report or a
        // model step first reads it; the solver reads the view.
        const double pst = sand_wedge_pst(b, x_eq, gamma, phi, K0, alpha);
        const ReeseBranch r = reese_branch(min2(pst, psd), A, B, b, e0, pmul, ymul, yscale);
        Map view;
        flat_info(r, pst, psd, {view, false});
        const double pu = pmul * pu_from_coefs(view);
        // The branch is captured by copy because the map may be built long after this call has
        // returned.
        SharedMap info = SharedMap::deferred(std::move(view), [r, pst, psd] {
            Map m;
            flat_info(r, pst, psd, {m});
            return m;
        });
        return PyCurve{.p_of_y = reese_fn(r), .es_initial = es_initial, .pu = pu, .info = std::move(info)};
    }

    const double mag = std::fabs(g.theta);
    const double pst_red = detail::sand_wedge_pst_slope(b, x_eq, gamma, phi, mag, "down", 2, K0, alpha);
    const double pst_inc = detail::sand_wedge_pst_slope(b, x_eq, gamma, phi, mag, "up", 2, K0, alpha);
    detail::ReeseSandPofy red = detail::reese_sand_pofy(min2(pst_red, psd), A, B, b, e0, pmul, ymul, yscale);
    detail::ReeseSandPofy inc = detail::reese_sand_pofy(min2(pst_inc, psd), A, B, b, e0, pmul, ymul, yscale);
    // Positive y runs downhill when both tests agree: theta = 10 with slope_in_load_dir false
    // gives false, so positive y takes the increased resistance.
    const bool y_is_downhill = (g.theta >= 0) == g.slope_in_load_dir;
    // These are references, not copies, so moving map entries out of pos and neg below empties red
    // and inc; the functions are untouched and are still handed to the curve.
    detail::ReeseSandPofy& pos = y_is_downhill ? red : inc;
    detail::ReeseSandPofy& neg = y_is_downhill ? inc : red;
    const double pst_dn = y_is_downhill ? pst_red : pst_inc;
    const double pst_up = y_is_downhill ? pst_inc : pst_red;

    Map info;
    info.set("theta", g.theta);
    info.set("slope_in_load_dir", g.slope_in_load_dir);
    info.set("psd", psd);
    info.set("y_is_downhill", y_is_downhill);
    // The "down" entries describe the branch for positive y and the "up" entries the one for
    // negative y, even when positive y points uphill.
    info.set("pst_down", pst_dn);
    info.set("pst_up", pst_up);
    info.set("ps_down", min2(pst_dn, psd));
    info.set("ps_up", min2(pst_up, psd));
    info.set("pu_down", pu_from_coefs(pos.info));
    info.set("pu_up", pu_from_coefs(neg.info));
    const double pu = pmul * pu_from_coefs(pos.info);
    // The branches' maps end here: their values move into the curve's.
    if (Value* grid = pos.info.get("grid_cetak"); grid && !grid->is_none()) info.set("grid_cetak", std::move(*grid));
    // reese_info sets "_vec" for zero branches too, so at() finds it in both maps; the grid can be
    // missing there, hence the test above.
    info.set("_vec", std::move(pos.info.at("_vec")));
    info.set("_vec_up", std::move(neg.info.at("_vec")));
    return PyCurve{.p_of_y = pos.fn,
                   .es_initial = es_initial,
                   .pu = pu,
                   .info = std::move(info),
                   .p_up_of_y = neg.fn};
}

}  // namespace kelvara::core::pycurves
