/*
 * Builds a p-y curve from the cone resistance qc: loess reduces it near the surface and for load
 * cycles, derives the ultimate and the initial modulus, and passes them to LoessFn, which
 * evaluates a hyperbola softened by an exponential term. The print grid goes into the info beside
 * the unmultiplied values.
 */
#include "core/pycurves/loess.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/pycurves/grid.h"

namespace kelvara::core::pycurves {

namespace {

constexpr double YREF_US = 0.117;
constexpr double YREF_SI = 0.0029718;
constexpr double LOESS_A = 0.1;
// The count must equal PRINT_GRID_N, or grid17 returns no grid.
constexpr double GRID_M[] = {0, 0.25, 0.5, 0.75, 1, 1.5, 2, 3, 4, 6, 8, 12, 16, 23, 30, 40, 50};

class LoessFn final : public CurveFn {
public:
    LoessFn(double Ei, double a, double pmul, double sg, double yref, double pu)
        : Ei_(Ei), a_(a), pmul_(pmul), sg_(sg), yref_(yref), pu_(pu) {}
    double operator()(double y) const override {
        const double yy = y / sg_;
        const double r = yy / yref_;
        const double yh = r * (1.0 + a_ * std::exp(-r));
        // Far along the curve the secant vanishes against an unbounded
        // deflection; the reaction there is its limit, the ultimate.
        if (std::isinf(yh)) return pmul_ * pu_;
        // Ei is pu / yref, so at r = 1 yh is about 1.037 and the reaction is pu / 2.037, or 0.49
        // of the ultimate before pmul_.
        const double Es = Ei_ / (1.0 + yh);
        return (pmul_ * Es) * yy;
    }

private:
    double Ei_, a_, pmul_, sg_, yref_, pu_;
};

}  // namespace

PyCurve loess(const PyGeom& g, double qc, double /*k*/) {
    const double b = g.b;
    const double z = g.x_head ? *g.x_head : g.x_act;
    const double a = LOESS_A;
    const double yref = g.units == units::System::US ? YREF_US : YREF_SI;
    // The factor rises from 0.5 at the surface through 0.75 at z = b to 1 at 2b, where it meets
    // the full qc without a jump.
    const double qc_eff = z < 2.0 * b ? qc * (0.5 + (0.5 * z) / (2.0 * b)) : qc;
    std::int64_t N = 1;
    // One cycle makes the logarithm 0 and leaves pu unreduced; ten or more divide it by 1.24.
    if (g.loading == Loading::Cyclic) N = std::min<std::int64_t>(std::max<std::int64_t>(g.n_cycles, 1), 10);
    const double pu0 = 0.409 * qc_eff;
    const double pu = (pu0 * b) / (1.0 + 0.24 * std::log10(static_cast<double>(N)));
    const double Ei = pu / yref;
    const double pmul = g.p_mult, ymul = g.y_mult;
    // A zero y-multiplier reads as 1 throughout, the reaction included.
    const double sg = ymul != 0.0 ? ymul : 1.0;

    std::vector<double> pts;
    pts.reserve(PRINT_GRID_N);
    for (double m : GRID_M) pts.push_back((sg * yref) * m);
    const auto grid = detail::grid17({std::move(pts)});

    PyCurve c{.p_of_y = std::make_shared<LoessFn>(Ei, a, pmul, sg, yref, pu),
              .es_initial = (pmul * Ei) / sg,
              .pu = pmul * pu};
    c.info.set("pu", pu);
    c.info.set("Ei", Ei);
    c.info.set("grid_cetak", detail::grid_value(grid));
    c.info.set("loess", true);
    return c;
}

}  // namespace kelvara::core::pycurves
