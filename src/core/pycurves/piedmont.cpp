/*
 * Builds a curve from width, modulus and multipliers, and evaluates it as a secant modulus times
 * deflection. The evaluator divides by b and sg without a check, relying on the builder to keep
 * both from being zero. It applies the multipliers itself, so es_initial and the curve's pu carry
 * them too, while the info entry "pu" stays unmultiplied.
 */
#include "core/pycurves/piedmont.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/pycurves/grid.h"

namespace kelvara::core::pycurves {

namespace {

constexpr double YB_LIN = 0.001;
constexpr double YB_CAP = 0.0375;

class PiedmontFn final : public CurveFn {
public:
    // The threshold sits a hair under 0.0375, so a deflection of 0.0375*b that rounds slightly low
    // still lands on the plateau.
    PiedmontFn(double Esi, double lam, double b, double pmul, double pu, double sg)
        : Esi_(Esi), lam_(lam), b_(b), pmul_(pmul), pu_(pu), sg_(sg), yb_plateau_(YB_CAP * 0.999999999) {}
    double operator()(double y) const override {
        const double yy = y / sg_;
        const double yb = yy / b_;
        if (yb < yb_plateau_) return ((pmul_ * Es(yb)) * b_) * yy;
        return pmul_ * pu_;
    }

private:
    // The secant modulus at the normalised deflection yb = y/b.
    double Es(double yb) const {
        if (yb <= YB_LIN) return Esi_;
        return Esi_ * (1.0 + lam_ * std::log(yb / YB_LIN));
    }

    double Esi_, lam_, b_, pmul_, pu_, sg_, yb_plateau_;
};

}  // namespace

PyCurve piedmont(const PyGeom& g, double Esi) {
    const double b = std::max(g.b, 1e-09);
    Esi = Esi > 0 ? Esi : 0.0;
    // With this decay y*Es peaks at y/b = 0.0375, where Es is about 0.216*Esi, so the falling part
    // ends with zero slope.
    const double lam = -PIEDMONT_LAMBDA;
    const double pmul = g.p_mult, ymul = g.y_mult;
    // A zero y-multiplier reads as 1 throughout, the reaction included.
    const double sg = ymul != 0.0 ? ymul : 1.0;
    const double pu = ((PIEDMONT_PLATEAU * Esi) * b) * b;

    std::optional<std::vector<double>> grid;
    if (b > 0) {
        const double y1 = YB_LIN * b;
        const double y15 = YB_CAP * b;
        std::vector<double> mid;
        mid.reserve(15);
        // With the zero and the point 5 % past the cap, these fifteen make 17.
        for (int k = 0; k <= 14; ++k) mid.push_back(sg * (y1 + (k * (y15 - y1)) / 14.0));
        grid = detail::grid17({{0.0}, std::move(mid), {(sg * 1.05) * y15}});
    }

    PyCurve c{.p_of_y = std::make_shared<PiedmontFn>(Esi, lam, b, pmul, pu, sg),
              .es_initial = ((pmul * Esi) * b) / sg,
              .pu = pmul * pu};
    c.info.set("Esi", Esi);
    c.info.set("lam", lam);
    c.info.set("pu", pu);
    c.info.set("yb_lin", YB_LIN);
    c.info.set("yb_cap", YB_CAP);
    c.info.set("grid_cetak", detail::grid_value(grid));
    return c;
}

}  // namespace kelvara::core::pycurves
