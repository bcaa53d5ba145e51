// The hybrid liquefied-sand curve: at every deflection the lower of the
// dilative Rollins curve and the residual (Matlock soft clay) curve.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/pycurves/clay_soft.h"
#include "core/pycurves/families.h"
#include "core/pycurves/grid.h"
#include "core/pycurves/sand_liquefied.h"

namespace kelvara::core::pycurves {

namespace {

// The reaction of a symmetric curve that gives no negative reactions, as
// PyCurve::p gives it.
double positive_reaction(const CurveFn& fn, double y) {
    // Zero deflection returns before the curve is called, and the comparison below also turns a
    // NaN reaction into zero.
    const double ay = std::fabs(y);
    if (ay <= 0.0) return 0.0;
    const double v = fn(ay);
    return v > 0.0 ? v : 0.0;
}

class HybridFn final : public CurveFn {
public:
    HybridFn(CurveFnPtr dil, CurveFnPtr res) : dil_(std::move(dil)), res_(std::move(res)) {}
    double operator()(double y) const override {
        const double pd = positive_reaction(*dil_, y);
        if (!res_) return pd;
        const double pr = positive_reaction(*res_, y);
        // A tie keeps the dilative value.
        return family::min2(pd, pr);
    }

private:
    CurveFnPtr dil_, res_;
};

// Gives an empty list when the curve has no grid, so callers must check the size before indexing.
std::vector<double> grid_of(const PyCurve& c) {
    std::vector<double> out;
    const Value* g = c.info.get("grid_cetak");
    if (g && g->is_list())
        for (const Value& v : g->as_list()) out.push_back(v.to_double());
    return out;
}

}  // namespace

PyCurve liquefied_sand_hybrid(const PyGeom& g, double pu_res, double n160cs, double eps50) {
    const bool us = g.units == units::System::US;
    // A buried node whose depth cannot be normalised by its stress gets the
    // dilative curve of the ground surface.
    PyCurve dil;
    if (g.liq_buried && (!us || g.sigma_v_eff <= 0)) {
        // Works on a copy. Clearing the flag sends the Rollins builder down its depth branch,
        // where x_act = 0 yields the surface coefficients.
        PyGeom top = g;
        top.liq_buried = false;
        top.x_act = 0.0;
        top.sigma_v_eff = 0.0;
        dil = liquefied_sand_rollins(top, true);
    } else {
        dil = liquefied_sand_rollins(g, true);
    }

    const double N = n160cs;
    // The correlation below gives pounds per square foot. N = 10 yields about 247.8, or 11.9 kPa;
    // at N = 16 the cubic reaches 742.485, so the constant used above that continues it without a
    // step.
    const double psf_to_base = us ? 0.006944444444444444 : 0.04788;
    double Sur;
    if (pu_res > 0) {
        Sur = pu_res;
    } else if (N < 5) {
        Sur = 0.0;
    } else if (N <= 16) {
        Sur = ((0.083467 * std::pow(N, 3.0) + 2.000777 * std::pow(N, 2.0)) - 12.642774 * N) + 90.689977;
        Sur = Sur * psf_to_base;
    } else {
        Sur = psf_to_base * 742.4853;
    }
    // An eps50 that is not positive is replaced by an estimate from N, held between 0.0005 and
    // 0.05; N = 10 gives about 0.0156.
    if (eps50 <= 0) eps50 = std::min(std::max(0.1537 * std::exp(-0.229 * N), 0.0005), 0.05);

    std::optional<PyCurve> res;
    if (Sur > 0) {
        // The residual curve is built as static even for a cyclic node, and fields not named here,
        // such as the slope, keep their defaults.
        const PyGeom h{.b = g.b,
                       .x_act = g.x_act,
                       .x_eq = g.x_eq,
                       .sigma_v_eff = g.sigma_v_eff,
                       .gamma_eff_avg = g.gamma_eff_avg,
                       .loading = Loading::Static,
                       .p_mult = g.p_mult,
                       .y_mult = g.y_mult,
                       .units = g.units};
        res = soft_clay_matlock(h, std::max(Sur, 1e-09), eps50, 0.5);
    }

    CurveFnPtr fn;
    if (res)
        fn = detail::tag_fn(std::make_shared<HybridFn>(dil.p_of_y, res->p_of_y), TagFamily::minp2, {},
                     {dil.p_of_y, res->p_of_y});
    else
        fn = detail::tag_fn(std::make_shared<HybridFn>(dil.p_of_y, nullptr), TagFamily::p1, {}, {dil.p_of_y});

    std::optional<std::vector<double>> grid;
    const std::vector<double> dgrid = grid_of(dil);
    if (dil.pu > 0 && dgrid.size() == static_cast<std::size_t>(PRINT_GRID_N)) {
        // Entry 15 of the Rollins grid is the end of its rising part, and entry 16 lies on the
        // plateau.
        const double yd = dgrid[15];
        std::vector<double> pts;
        pts.reserve(PRINT_GRID_N);
        // If the residual curve has already reached the dilative ultimate at yd, it does not limit
        // the plateau, and the grid follows the dilative rise alone.
        if (!res || res->p(yd) >= dil.pu) {
            for (int i = 0; i <= 15; ++i) pts.push_back((i * yd) / 15.0);
            pts.push_back(LIQ_HYBRID_TAIL * yd);
        } else {
            const double y50 = res->info.get("y50")->to_double() * g.y_mult;
            // Inverts Matlock's cube-root law for the deflection at which the residual curve
            // reaches dil.pu, capped at 8*y50 where that law levels off. A ratio dil.pu/res->pu of
            // 0.75 gives 1.5^3 = 3.375 times y50.
            const double yu = std::min(8.0 * y50, y50 * std::pow((2.0 * dil.pu) / res->pu, 3.0));
            double lo = 0.0, hi = std::max(yu, yd);
            // Bisection for the crossing: lo advances while the dilative curve is the lower one.
            // It relies on a single change of order in the interval, and 70 halvings exhaust
            // double precision.
            for (int k = 0; k < 70; ++k) {
                const double mid = (lo + hi) / 2.0;
                if (dil.p(mid) < res->p(mid))
                    lo = mid;
                else
                    hi = mid;
            }
            const double yc = (lo + hi) / 2.0;
            // Nine points up to the crossing, seven from there to yu and one tail point make the
            // 17 of a print grid.
            for (int i = 0; i <= 8; ++i) pts.push_back((yc * i) / 8.0);
            for (int k = 1; k <= 7; ++k) pts.push_back(yc + ((yu - yc) * k) / 7.0);
            pts.push_back(LIQ_HYBRID_TAIL * yu);
        }
        grid = detail::grid17({std::move(pts)});
    }

    PyCurve c{.p_of_y = std::move(fn), .es_initial = 0.0, .pu = dil.pu};
    c.info.set("Sur", Sur);
    c.info.set("eps50", eps50);
    c.info.set("grid_cetak", detail::grid_value(grid));
    return c;
}

}  // namespace kelvara::core::pycurves
