/*
 * Turns one node of stiff clay below free water into its p-y curve. The entry function gathers the
 * node's resistances, reference deflection and initial slope in FwNode, and the direction builder
 * makes a curve function, a peak resistance and info entries from one limiting resistance. Level
 * ground needs one such branch, sloping ground two with separately scaled wedges. The
 * coefficients, the builder and the entry function each read py_2026(), so the rule generation
 * must not change while a curve is being built.
 */
#include "core/pycurves/clay_stiff_fw.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/base/errors.h"
#include "core/pycurves/clay_slope.h"
#include "core/pycurves/clay_soft.h"
#include "core/pycurves/families.h"
#include "core/pycurves/grid.h"
#include "core/soil_physics/loading.h"

namespace kelvara::core::pycurves {

namespace {

using soil_physics::py_2026;

// The initial line k*x*y cut off by the backbone (family::fw_s, fw_c, in
// the parameter order of their tags). Unless the backbone may go negative
// (2026 rules with a negative plateau), it is clamped at zero first.
class FwStaticFn final : public CurveFn {
public:
    FwStaticFn(double ymul, double esi, double pmul, double ya, double pc, double y50, double As, double plateau,
               bool negative26)
        : p_{ymul, esi, pmul, ya, pc, y50, As, plateau}, negative26_(negative26) {}
    double operator()(double y) const override {
        return family::fw_s(y, p_[0], p_[1], p_[2], p_[3], p_[4], p_[5], p_[6], p_[7], family::EXPONENTS, !negative26_);
    }

private:
    // Held in the order of the tag's parameter list and unpacked by index, so the constructor, the
    // evaluation call and the tag in the direction builder must be reordered together.
    std::array<double, 8> p_;
    bool negative26_;
};

class FwCyclicFn final : public CurveFn {
public:
    FwCyclicFn(double ymul, double esi, double pmul, double yp, double Ac, double pc, double y50, double plateau,
               bool negative26)
        : p_{ymul, esi, pmul, yp, Ac, pc, y50, plateau}, negative26_(negative26) {}
    double operator()(double y) const override {
        return family::fw_c(y, p_[0], p_[1], p_[2], p_[3], p_[4], p_[5], p_[6], p_[7], family::EXPONENTS, !negative26_);
    }

private:
    std::array<double, 8> p_;
    bool negative26_;
};

class LinFwFn final : public CurveFn {
public:
    LinFwFn(double esi, double pmul, double m) : esi_(esi), pmul_(pmul), m_(m) {}
    double operator()(double y) const override { return family::lin_fw(y, esi_, pmul_, m_); }

private:
    double esi_, pmul_, m_;
};

// Resistances and deflections are kept free of the node's multipliers; pmul and m travel beside
// them so that each is applied once, inside the curve function.
struct FwNode {
    bool is_static;
    double b, x_eq, pct, pcd, y50, esi, pmul, ymul, m;
};

struct ClayStiffFwDirection {
    CurveFnPtr fn;
    double pu;
    Map info;
    double plateau;  // 0.0 where the map has none (cyclic)
};

// The print grid: thirteen steps of u, then the tail at 20, 28, 36 and 38 u.
Value grid_of(double u) {
    // Indices 0 to 12 and the four tail points make the seventeen points passed to grid17.
    std::vector<double> v;
    v.reserve(PRINT_GRID_N);
    for (int i = 0; i <= 12; ++i) v.push_back(u * i);
    for (int k : {20, 28, 36, 38}) v.push_back(u * k);
    return detail::grid_value(detail::grid17({std::move(v)}));
}

// pc is already the smaller of wedge and flow-around resistance for this direction, so pct and pcd
// serve here as report entries only.
ClayStiffFwDirection clay_stiff_fw_make_direction(const FwNode& n, double pc) {
    const double u_xb = n.x_eq / n.b;
    Map info;
    CurveFnPtr fn;
    double plateau_map = 0.0;
    if (n.is_static) {
        const double As = stiff_fw_As(u_xb);
        const double ya = As * n.y50;
        const double plateau = pc * stiff_fw_fres(As);
        // u is half of ya in scaled deflection, so the twelve even steps reach 6 ya and the tail
        // points fall at 10, 14, 18 and 19 ya.
        const double u = ((0.5 * As) * n.y50) * n.m;
        const bool neg = py_2026() && plateau < 0.0;
        auto f = std::make_shared<FwStaticFn>(n.m, n.esi, n.pmul, ya, pc, n.y50, As, plateau, neg);
        // The tag's eight parameters have no place for the clamping flag, so a curve that may go
        // negative stays untagged; a rebuild from the tag could not tell it from a clamped one.
        if (!neg) detail::tag_fn(f, TagFamily::fw_s, {n.m, n.esi, n.pmul, ya, pc, n.y50, As, plateau});
        fn = f;
        info.set("pc", pc);
        info.set("pct", n.pct);
        info.set("pcd", n.pcd);
        info.set("As", As);
        info.set("y50", n.y50);
        info.set("plateau", plateau);
        info.set("esi", n.esi);
        info.set("grid_cetak", grid_of(u));
        plateau_map = plateau;
    } else {
        const double Ac = stiff_fw_Ac(u_xb);
        const double As = stiff_fw_As(u_xb);
        const double yp = (4.1 * As) * n.y50;
        const double plateau = pc * stiff_fw_fres(As, Ac, true);
        // With a twentieth of yp as the step, the even points end at 0.6 yp, and the tail puts 20
        // u on yp and 36 u on 1.8 yp, where the plateau begins.
        const double u = (0.05 * yp) * n.m;
        const bool neg = py_2026() && plateau < 0.0;
        auto f = std::make_shared<FwCyclicFn>(n.m, n.esi, n.pmul, yp, Ac, pc, n.y50, plateau, neg);
        if (!neg) detail::tag_fn(f, TagFamily::fw_c, {n.m, n.esi, n.pmul, yp, Ac, pc, n.y50, plateau});
        fn = f;
        info.set("pc", pc);
        info.set("Ac", Ac);
        info.set("yp", yp);
        info.set("y50", n.y50);
        info.set("esi", n.esi);
        info.set("grid_cetak", grid_of(u));
    }
    return {fn, n.pmul * pc, std::move(info), plateau_map};
}

}  // namespace

double stiff_fw_As(double x_over_b) {
    const double u = x_over_b;
    if (py_2026()) return 0.2 + 0.4 * std::tanh(0.62 * u);
    if (u > 3.3) return 0.6;
    // The cubic slightly overshoots its limit, giving about 0.6027 at u = 3.3, so the minimum is
    // what joins it to the constant 0.6 beyond.
    return std::min(0.6, ((0.2345 + 0.2958796 * u) - (0.0786111 * u) * u) + 0.0068981 * std::pow(u, 3.0));
}

double stiff_fw_Ac(double x_over_b) {
    const double u = x_over_b;
    if (py_2026()) return 0.2 + 0.1 * std::tanh(1.5 * u);
    if (u > 1.5) return 0.3;
    // The same cap is needed here: at u = 1.5 the cubic gives about 0.3006.
    return std::min(0.3, ((0.2 + 0.153333 * u) - (0.075 * u) * u) + 0.011667 * std::pow(u, 3.0));
}

double stiff_fw_fres(double As, std::optional<double> Ac, bool cyclic) {
    if (cyclic) {
        if (!Ac) throw TypeError("The cyclic residual strength of stiff clay with free water needs the factor Ac.");
        // 0.41819999999999996 is the double product 0.102 * 4.1, so that the
        // second cyclic segment meets the plateau at 1.8 yp without a jump.
        return 0.936 * *Ac - 0.41819999999999996 * As;
    }
    // The result can be negative: the 2026 rules give As = 0.2 at the surface, hence 0.5477 - 0.15
    // - 0.411 = -0.0133, while the polynomial's 0.2345 gives about +0.006.
    return ((0.5 * std::pow(6.0 * As, 0.5)) - 0.75 * As) - 0.411;
}

PyCurve stiff_clay_free_water(const PyGeom& g, double cu, double eps50, double k) {
    FwNode n{};
    n.is_static = g.loading == Loading::Static;
    n.b = g.b;
    n.x_eq = g.x_eq;
    const double x_act = g.x_act;
    const double gam = g.gamma_eff_avg;
    // The wedge takes the strength given for it; the flow-around limit the
    // node's own strength, floored.
    const double ca = g.cu_wedge > 0.0 ? g.cu_wedge : cu;
    cu = std::max(cu, 1e-09);
    // With ca = cu = 50, b = 1, gam = 8 and x_eq = 2, the wedge gives 100 + 16 + 283 = 399 and the
    // flow-around limit 550, so the wedge governs.
    n.pct = ((2.0 * ca) * n.b + (gam * n.b) * n.x_eq) + (2.83 * ca) * n.x_eq;
    n.pcd = (11.0 * cu) * n.b;
    n.y50 = eps50 * n.b;
    // The initial slope follows the actual depth x_act, whereas the resistances and coefficients
    // above use the equivalent depth x_eq.
    n.esi = k * x_act;
    n.pmul = g.p_mult;
    n.ymul = g.y_mult;
    // A zero y-multiplier reads as 1 throughout, the reaction included.
    n.m = n.ymul != 0.0 ? n.ymul : 1.0;

    PyCurve c;
    // Without a positive y50 and resistance there is no backbone to cut the line off, so the curve
    // is the initial line alone, held at a slope of zero or more, and it skips the slope factors
    // and info entries.
    if (n.y50 <= 0 || std::min(n.pct, n.pcd) <= 0) {
        const double e = std::max(n.esi, 0.0);
        c.p_of_y = detail::tag_fn(std::make_shared<LinFwFn>(e, n.pmul, n.m), TagFamily::lin_fw, {e, n.pmul, n.m});
        c.es_initial = (n.esi * n.pmul) / n.m;
        return c;
    }
    c.es_initial = (n.esi * n.pmul) / n.m;

    if (std::fabs(g.theta) < 1e-09) {
        ClayStiffFwDirection a = clay_stiff_fw_make_direction(n, std::min(n.pct, n.pcd));
        c.p_of_y = a.fn;
        c.pu = a.pu;
        c.info = std::move(a.info);
        c.negative_allowed = py_2026() && a.plateau < 0.0;
        return c;
    }

    // Each direction gets its own pc, but both share y50, the initial slope and the depth
    // coefficients, so the slope of the ground changes the backbone's height and leaves the
    // initial line alone.
    auto l = detail::clay_slope_branches(g, n.pct, n.pcd, [&](double pu) { return clay_stiff_fw_make_direction(n, pu); });
    // Only the info map is moved out; the branches in l keep their functions, resistances and
    // plateaus for the lines below.
    c.info = std::move(l.info);
    c.p_of_y = l.pos().fn;
    c.pu = l.pos().pu;
    c.p_up_of_y = l.neg().fn;
    c.negative_allowed = py_2026() && std::min(l.downslope.plateau, l.upward.plateau) < 0.0;
    return c;
}

}  // namespace kelvara::core::pycurves
