/*
 * Builds p-y curves for calcareous sand and calcareous rock from a geometry and a few strength
 * values. Each builder works out the curve's corner points once, stores them in a function object
 * that is evaluated later, and returns it with the initial stiffness, the capacity and a map of
 * the values used. The function objects take the size of y, divide it by the y multiplier and
 * multiply the result by the p multiplier, so the corner points are held without multipliers. A
 * strength that is not positive gives a zero curve.
 */
#include "core/pycurves/calcareous.h"

#include <cmath>
#include <memory>

#include "core/pycurves/clay_stiff_fw.h"
#include "core/pycurves/sand_numerik.h"
#include "core/pycurves/sand_reese.h"
#include "core/soil_physics/defaults.h"

namespace kelvara::core::pycurves {

using sand_num::divide;
using sand_num::max2;
using sand_num::min2;

namespace {

// A straight line up to yu, then a plateau at pu. The two meet because the builder passes yu = pu
// / es_py.
class CalcSandFn final : public CurveFn {
public:
    CalcSandFn(double es_py, double pu, double yu, double pmul, double ymul)
        : es_py_(es_py), pu_(pu), yu_(yu), pmul_(pmul), ymul_(ymul) {}
    double operator()(double y) const override {
        const double yy = std::fabs(y) / ymul_;
        return yy < yu_ ? pmul_ * (es_py_ * yy) : pmul_ * pu_;
    }

private:
    double es_py_, pu_, yu_, pmul_, ymul_;
};

// The rock's initial curve at a deflection already divided by the y
// multiplier: the initial line capping the square-root rise up to ya, then
// the softening of the static stiff-clay curve.
struct InitialSegment {
    double pc, y50, ya, kx;
    double operator()(double yy) const {
        const double root = (0.5 * pc) * std::sqrt(yy / y50);
        if (yy <= ya) {
            // With the flag off, a kx of 0 (as at x = 0) leaves the line out and the square root
            // counts alone; with it on, the line caps the rise there too.
            if (CALC_ROCK_ZERO_AT_X0 || kx != 0.0) return min2(initial_line(kx, yy), root);
            return root;
        }
        // The subtracted term is 0 at ya and grows from there. At yy = 6 ya it is 0.055 * 5^1.25,
        // about 0.41 of pc.
        return root - ((0.055 * pc) * std::pow((yy / ya) - 1.0, 1.25));
    }
};

// One direction of the hybrid curve: d = +1 the ordinary (downhill) branch,
// d = -1 the uphill one, which reads the residual curve's uphill branch.
class CalcRockFn final : public CurveFn {
public:
    CalcRockFn(InitialSegment initial, double y_pk, double p_pk, double y_e, double p_e, std::shared_ptr<const PyCurve> residual,
               double d, double pmul, double ymul)
        : initial_(initial), y_pk_(y_pk), p_pk_(p_pk), y_e_(y_e), p_e_(p_e), residual_(std::move(residual)), d_(d),
          pmul_(pmul), ymul_(ymul) {}
    double operator()(double y) const override {
        const double yy = std::fabs(y) / ymul_;
        double p;
        // The straight middle part starts at p_pk and ends at p_e, the values its neighbours have
        // there, so the three parts join. Its divisor is positive whenever it is reached, as yy
        // then lies strictly between y_pk and y_e.
        if (yy <= y_pk_)
            p = initial_(yy);
        else if (yy < y_e_)
            p = p_pk_ + ((p_e_ - p_pk_) * (yy - y_pk_)) / (y_e_ - y_pk_);
        else
            p = residual_->p(d_ * yy);
        return pmul_ * p;
    }

private:
    InitialSegment initial_;
    double y_pk_, p_pk_, y_e_, p_e_;
    std::shared_ptr<const PyCurve> residual_;
    double d_, pmul_, ymul_;
};

PyCurve zero_curve(Map info) { return PyCurve{.p_of_y = zero_fn(), .es_initial = 0.0, .pu = 0.0, .info = std::move(info)}; }

}  // namespace

PyCurve calcareous_sand(const PyGeom& g, double qc, double sf) {
    const double SF = sf != 0.0 ? sf : 12.0;
    const double q = max2(qc, 0.0);
    const double es_py = SF * q;
    const double pu = (0.045 * q) * g.b;
    if (es_py <= 0 || pu <= 0) return zero_curve(Map{{"qc", qc}, {"sf", SF}});
    // The strength cancels out: yu is 0.045 * b / SF, so b = 1 and SF = 12 give 0.00375 whatever
    // qc is.
    const double yu = pu / es_py;
    const double pmul = g.p_mult, ymul = g.y_mult;
    Map info{{"qc", qc}, {"sf", SF}, {"es_py", es_py}, {"pu", pu}, {"yu", yu}};
    return PyCurve{.p_of_y = std::make_shared<CalcSandFn>(es_py, pu, yu, pmul, ymul),
                   .es_initial = divide(pmul * es_py, ymul),
                   .pu = pmul * pu,
                   .info = std::move(info)};
}

double detail::k_calcareous_rock(double cu, units::System units) {
    struct TableRow {
        double edge_limit[3];
        double k[3];
        double line_slope;
    };
    static constexpr TableRow US{{6.944444444444444, 13.888888888888888, 27.777777777777775}, {250.0, 500.0, 1000.0}, 72.0};
    static constexpr TableRow SI{{47.88025898033334, 95.76051796066668, 191.52103592133335},
                              {67861.8, 135723.6, 271447.2},
                              2834.644};
    const TableRow& r = units == units::System::US ? US : SI;
    // A strength equal to a limit belongs to the next step. In US units a cu of 10 gives 500, and
    // 30, past the last limit, gives 72 * 30 = 2160.
    for (int i = 0; i < 3; ++i)
        if (cu < r.edge_limit[i]) return r.k[i];
    return r.line_slope * cu;
}

PyCurve calcareous_rock(const PyGeom& g, double phi_res, double qu, double f_drop) {
    // f is the part of the peak deflection over which p falls to the residual. It must be
    // positive, or y_e would not lie beyond y_pk; zero or less becomes 0.1.
    const double f = (f_drop != 0.0 && f_drop > 0) ? f_drop : 0.1;
    const double c = 0.5 * max2(qu, 0.0);
    if (c <= 0) return zero_curve(Map{{"qu", qu}});

    const double b = g.b;
    const double x = max2(g.x_eq, 0.0);
    const double gamma = g.gamma_eff_avg;
    const double ca = g.cu_wedge > 0 ? g.cu_wedge : c;
    // The first term grows with depth and the second caps it. With ca = c and no gamma, the cap
    // takes over at x = 9 / 2.83 * b, about 3.2 b.
    const double pc = min2((((2.0 * ca) * b) + ((gamma * b) * x)) + ((2.83 * ca) * x), (11.0 * c) * b);
    const std::string_view units = units::system_name(g.units);
    const double eps50 = soil_physics::default_eps50_clay(c, units);
    const double y50 = eps50 * b;
    const double As = stiff_fw_As(x / b);
    const double ya = As * y50;
    const double k = detail::k_calcareous_rock(c, g.units);
    const double kx = k * x;
    const InitialSegment initial{pc, y50, ya, kx};

    // Shared, because the function objects of both directions keep reading it after this call
    // returns. Without a positive phi_res it stays a default PyCurve.
    auto residual = std::make_shared<PyCurve>();
    if (phi_res > 0) {
        const double gamma_res = g.gamma_layer != 0.0 ? g.gamma_layer : g.gamma_eff_avg;
        const double k_s = soil_physics::default_k_sand(phi_res, units, gamma_res);
        PyGeom gx = g;
        gx.loading = Loading::Cyclic;
        gx.x_act = x;
        gx.x_eq = x;
        // The rock curve applies the multipliers itself; left in here they would count twice in
        // the residual part.
        gx.p_mult = 1.0;
        gx.y_mult = 1.0;
        *residual = sand_reese(gx, phi_res, k_s);
    }

    const double y_pk = 6.0 * ya;
    const double p_pk = initial(y_pk);
    const double y_e = y_pk * (1.0 + f);
    const double pmul = g.p_mult, ymul = g.y_mult;
    auto direction = [&](double d) -> CurveFnPtr {
        // Read for each direction, since the residual may differ uphill, and the straight part
        // must end on that direction's own value.
        const double p_e = residual->p(d * y_e);
        return std::make_shared<CalcRockFn>(initial, y_pk, p_pk, y_e, p_e, residual, d, pmul, ymul);
    };

    Map info{{"qu", qu},       {"cu", c},           {"pc", pc},         {"As", As},
             {"k", k},         {"phi_res", phi_res}, {"f_drop", f},      {"y_peak", y_pk},
             {"p_peak", p_pk}, {"y_residual", y_e},  {"eps50", eps50},   {"y_akhir_lunak", y_e * ymul}};
    // The capacity reported is the residual's, not the peak p_pk, which is found only in the info
    // map.
    const double pu_res = max2(residual->pu, 0.0);
    PyCurve out{.p_of_y = direction(1.0), .es_initial = divide(pmul * kx, ymul), .pu = pmul * pu_res, .info = std::move(info)};
    if (residual->p_up_of_y) out.p_up_of_y = direction(-1.0);
    return out;
}

}  // namespace kelvara::core::pycurves
