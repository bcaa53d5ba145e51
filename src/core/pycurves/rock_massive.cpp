/*
 * Turns rock strength, rock-mass quality and pile stiffness into an ultimate resistance pu and an
 * initial modulus Ki, the two numbers that shape the hyperbola. massive_rock calls hoek_mc_instant
 * twice, once at a stress representing the wedge and once at the node's own stress, and takes pu
 * from the two resistances that follow. The steps depend on their order: C2 needs C1, C3 needs C2,
 * and the unit weight gam changes midway. Inputs that would leave the constants or Ki infinite or
 * NaN throw a ValueError instead of giving a curve.
 */
#include "core/pycurves/rock_massive.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/pycurves/grid.h"

namespace kelvara::core::pycurves {

namespace {

constexpr double DEG = std::numbers::pi / 180.0;
// Fractions of pu at which the print grid is placed, through y = (pu/Ki)*f/(1 - f): f = 0.5 gives
// y = pu/Ki, where the hyperbola is at pu/2. A fraction of 1 would divide by zero.
constexpr double GRID_F[16] = {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.85, 0.9, 0.915, 0.93, 0.94, 0.95, 0.96};

class MassiveRockFn final : public CurveFn {
public:
    MassiveRockFn(double Ki, double pu, double pm, double sg) : Ki_(Ki), pu_(pu), pm_(pm), sg_(sg) {}
    double operator()(double y) const override {
        // Written as a negation so that a NaN in Ki or pu also gives zero.
        if (!(Ki_ > 0 && pu_ > 0)) return 0.0;
        const double yy = y / sg_;
        const double q = yy / pu_;
        // Beyond the range of doubles the hyperbola has reached its asymptote.
        if (std::isinf(q)) return pm_ * pu_;
        return (pm_ * yy) / (1.0 / Ki_ + q);
    }

private:
    double Ki_, pu_, pm_, sg_;
};

double square(double x) { return std::pow(x, 2.0); }

PyCurve zero_curve() {
    PyCurve z{.p_of_y = std::make_shared<ZeroFn>(), .es_initial = 0.0, .pu = 0.0};
    z.info.set("_vec", Map{{"model", "zero"}});
    return z;
}

}  // namespace

// Finds the failure stress s1 at s3, then the point (sn, tau) on that Mohr circle where the
// envelope touches it, and reads phi and c from the tangent there. With sci = 10, mb = 4, s = 1,
// aexp = 0.5 and s3 = 0: s1 = 10, sn = 100/40 = 2.5, tau = 4.33, phi = 30 degrees and c = 4.33 -
// 1.44 = 2.89.
detail::HoekMc detail::hoek_mc_instant(double sci, double mb, double s, double aexp, double s3) {
    s3 = std::max(s3, 0.0);
    const double s1 = s3 + sci * std::pow((mb * s3) / sci + s, aexp);
    // The lower bound keeps the divisions by d below finite when s3 and s are both zero.
    const double d = std::max(s1 - s3, 1e-12);
    // A strength beyond 1e154 squares past the largest double; the quotient
    // taken first then gives the same stress within rounding.
    const double dd = d * d;
    const double sn = std::isinf(dd) ? s3 + d * (d / (2.0 * d + (0.5 * mb) * sci))
                                     : s3 + dd / (2.0 * d + (0.5 * mb) * sci);
    const double tau = (sn - s3) * std::sqrt(1.0 + (mb * sci) / (2.0 * d));
    // Rounding can lift the ratio just above 1, where asin would return NaN.
    const double phi = 90.0 * DEG - std::asin(std::min((2.0 * tau) / d, 1.0));
    const double c = tau - sn * std::tan(phi);
    return {phi, c, s1};
}

PyCurve massive_rock(const PyGeom& g, double sci, double mi, double nu, double gsi, double Ei, double Erm,
                     double EpIp) {
    // Node geometry.
    const double D = g.b;
    const double Hv = std::max(g.x_layer ? *g.x_layer : g.x_act, 0.0);
    const double H = g.x_layer_axis ? std::max(*g.x_layer_axis, 0.0) : Hv;
    double gam = g.gamma_layer != 0.0 ? g.gamma_layer : g.gamma_eff_avg;
    const double sv = g.sigma_v_eff;
    // Takes the weight of the layer above the node back out of its stress: sv = 200, gam = 10 and
    // Hv = 5 give 150 at the layer top.
    const double s_top = std::max(sv - gam * Hv, 0.0);

    // Must come before the Hoek-Brown steps, which divide by sci.
    if (sci <= 0 || mi <= 0) return zero_curve();

    // Rock-mass modulus and Hoek-Brown parameters (disturbance 0).
    double Em = 0.0;
    if (Erm > 0)
        Em = Erm;
    else if (Ei > 0)
        Em = (Ei * std::exp(gsi / 21.7)) / 100.0;
    const double mb = mi * std::exp((gsi - 100.0) / 28.0);
    const double s = std::exp((gsi - 100.0) / 9.0);
    // The exponent is 0.5 from GSI 30 upwards and grows below that, to 0.55 at GSI 20.
    const double a = std::max(0.5, 0.65 - gsi / 200.0);
    // An index far above 100 puts the Hoek-Brown constants past the largest
    // double, where the wedge would only give NaN.
    if (!std::isfinite(mb) || !std::isfinite(s) || !std::isfinite(Em))
        throw ValueError("Massive rock: the geological strength index GSI (entered " + repr_float(gsi) +
                         ") gives no finite rock-mass constants.");

    // The wedge: its stress level, angles and coefficients.
    const detail::HoekMc u = detail::hoek_mc_instant(sci, mb, s, a, s_top + (gam * H) / 3.0);
    // From here on gam is the average unit weight where one is given. s_top and the wedge stress
    // above have already used the layer's own weight, so moving this line up would change both.
    if (g.gamma_eff_avg != 0.0 && g.x_act > 0) gam = g.gamma_eff_avg;
    const double phu = u.phi, cu = u.c;
    const double th = phu / 2.0;
    const double be = 45.0 * DEG + phu / 2.0;
    const double tphi = std::tan(phu);
    const double Ka = square(std::tan(45.0 * DEG - phu / 2.0));
    const double K0 = 1.0 - std::sin(phu);
    const double tbe = std::tan(be);
    const double sec_th = 1.0 / std::cos(th);
    const double sec_be = 1.0 / std::cos(be);

    const double C1 = ((H * tbe) * sec_th) * ((cu + (K0 * s_top) * tphi) + (((0.5 * H) * K0) * gam) * tphi);
    const double den = std::sin(be) - tphi * std::cos(be);
    double C2 = 0.0;
    if (std::fabs(den) > 1e-12) {
        const double t1 = (D * tbe) * (s_top + H * gam);
        const double t2 = (((H * tbe) * tbe) * std::tan(th)) * (2.0 * s_top + H * gam);
        const double t3 = cu * (D + ((2.0 * H) * tbe) * std::tan(th));
        const double t4 = ((2.0 * C1) * std::cos(be)) * std::cos(th);
        C2 = (((t1 + t2) + t3) + t4) / den;
    }
    const double C3 = C2 * tphi + cu * (D * sec_be + (((2.0 * H) * tbe) * sec_be) * std::tan(th));
    const double C4 = (((K0 * H) * tbe) * sec_th) * (s_top + (0.5 * gam) * H);
    // Depth over which cohesion cancels the active pressure, less the share taken up by s_top.
    // When it exceeds H, C5 is held at zero instead of adding resistance.
    const double z0 = (gam > 0 && Ka > 0) ? (2.0 * cu) / (gam * std::sqrt(Ka)) - s_top / gam : 0.0;
    const double C5 = std::max(((gam * K0) * (H - z0)) * D, 0.0);
    const double pus = (((((2.0 * C1) * std::cos(th)) * std::sin(be) + C2 * std::cos(be)) + C3 * std::sin(be)) -
                        (2.0 * C4) * std::sin(th)) -
                       C5;

    // The deep resistance at the node's own stress.
    const detail::HoekMc d = detail::hoek_mc_instant(sci, mb, s, a, sv);
    const double Kad = square(std::tan(45.0 * DEG - d.phi / 2.0));
    const double pa = std::max(Kad * sv - (2.0 * d.c) * std::sqrt(Kad), 0.0);
    const bool us = g.units == units::System::US;
    // The square root of a stress is not unit-neutral, so the factor changes with the system:
    // 14.23025 in kPa and 5.4194 in psi give the same physical stress.
    const double tau_max = (us ? 5.4194 : 14.23025) * std::sqrt(sci);
    const double pud = (((std::numbers::pi / 4.0) * d.s1 + 0.6666666666666666 * tau_max) - pa) * D;

    // A wedge resistance that is not positive is ignored, not taken as the minimum: pus = -50 and
    // pud = 3000 give 3000. The floor keeps pu above zero for the evaluator.
    const double pu = pus > 0 ? std::max(std::min(pus, pud), 1e-9) : std::max(pud, 1e-9);

    // Initial modulus.
    const double Dref = us ? 12.0 : 0.3048;
    const double ei = EpIp > 0 ? EpIp : g.ep_ip;
    // Without a pile stiffness Ki falls back to Em, and without Em to the constant. For a
    // stiffness ratio of 1, D twice Dref and nu = 0.25, Ki = Em*2*exp(-0.5), about 1.21*Em.
    double Ki;
    if (ei > 0 && Em > 0 && D > 0)
        Ki = ((Em * (D / Dref)) * std::exp(-2.0 * nu)) * std::pow(ei / (Em * std::pow(D, 4.0)), MASSIVE_EI_EXPONENT);
    else
        Ki = Em > 0 ? Em : KI_FALLBACK;
    if (!std::isfinite(Ki))
        throw ValueError("Massive rock: Poisson's ratio nu (entered " + repr_float(nu) +
                         ") and the rock-mass modulus " + repr_float(Em) + " give no finite initial modulus.");

    const double pm = g.p_mult, ym = g.y_mult;
    // A zero y-multiplier reads as 1 throughout, the reaction included.
    const double sg = ym != 0.0 ? ym : 1.0;

    std::optional<std::vector<double>> grid;
    if (Ki > 0) {
        std::vector<double> pts;
        pts.reserve(PRINT_GRID_N);
        for (double f : GRID_F) pts.push_back((((sg * pu) / Ki) * f) / (1.0 - f));
        pts.push_back(1.2 * pts.back());
        grid = detail::grid17({std::move(pts)});
    }

    PyCurve c{.p_of_y = std::make_shared<MassiveRockFn>(Ki, pu, pm, sg), .es_initial = (pm * Ki) / sg, .pu = pm * pu};
    // No "pu" entry is set here, so solver_keys leaves its pu empty for this curve.
    c.info.set("Em", Em);
    c.info.set("mb", mb);
    c.info.set("s", s);
    c.info.set("a", a);
    c.info.set("pL", d.s1);
    c.info.set("pus", pus);
    c.info.set("pud", pud);
    c.info.set("Ki", Ki);
    c.info.set("H_socket", H);
    c.info.set("sigma_v_rock_top", s_top);
    c.info.set("sigma_v_wedge_coeff", s_top);
    c.info.set("C1", C1);
    c.info.set("C2", C2);
    c.info.set("C3", C3);
    c.info.set("C4", C4);
    c.info.set("C5", C5);
    c.info.set("phi_us_deg", phu * (180.0 / std::numbers::pi));
    c.info.set("c_us", cu);
    c.info.set("grid_cetak", detail::grid_value(grid));
    return c;
}

}  // namespace kelvara::core::pycurves
