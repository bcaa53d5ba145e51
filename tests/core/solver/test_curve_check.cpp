// The final check of a solve's state against its curves, on the states it
// must take (a node on its curve, inside its band, settled on the step at
// its band's edge) and on those it must refuse (a node held at its band's
// modulus past the band, one short of its edge by more than the tolerance,
// a NaN), over one node whose curve holds 7 inside a band 0.01 wide and a
// secant of 1000 outside it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "core/solver/curve_check.h"

namespace kelvara::core::solver::detail {
namespace {

constexpr double BAND = 0.01, HELD = 7.0, SECANT = 1000.0;

// The curves without the solver: only what the check asks of them.
class StepCurves final : public Evaluation {
public:
    void es_all(const std::vector<double>& yrel, std::vector<double>& Es) override { curve_es(yrel, Es); }
    void curve_es(std::span<const double> yrel, std::vector<double>& Es) override {
        Es.resize(yrel.size());
        for (std::size_t m = 0; m < yrel.size(); ++m) Es[m] = std::fabs(yrel[m]) <= BAND ? HELD : SECANT;
    }
    double hold_band(std::size_t) const override { return BAND; }
    bool moduli_from_curves() const override { return false; }
    bool has_ei() const override { return false; }
    bool has_mcap() const override { return false; }
    double update_ei(const std::vector<double>&, const std::vector<double>&, std::vector<double>&, double,
                     double) override {
        return 0.0;
    }
    bool kernel_path() const override { return false; }
    void hold_progress() override {}
    bool hold_pin(const std::vector<double>&, std::vector<double>&) override { return false; }
    bool hold_settled() const override { return true; }
};

TEST(CurveCheck, TakesEveryStateOnItsCurvesReadAsAGraphAndRefusesTheRest) {
    constexpr double TOL = 1e-9;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* label;
        double y_shown, y_taken, es;
        bool on_curve;
    } cases[] = {
        {"outside, the curve's own secant", 0.02, 0.02, SECANT, true},
        {"inside, the held modulus", 0.005, 0.005, HELD, true},
        {"settled on the step at the edge", BAND + 0.1 * TOL, BAND, 200.0, true},
        {"settled on the step, the other side", -BAND, -BAND, 900.0, true},
        {"held past its band", 0.02, 0.02, HELD, false},
        {"on the step short of its edge", BAND - 1e-6, BAND - 1e-6, 200.0, false},
        {"a modulus no side of the step has", BAND, BAND, 2000.0, false},
        {"not a number", nan, 0.02, SECANT, false},
    };
    for (const Case& k : cases) {
        StepCurves curves;
        const std::vector<double> shown{k.y_shown}, taken{k.y_taken}, es{k.es};
        const CurveCheckInput in{shown, taken, es, 0.1, TOL};
        CurveCheckBuffers b;
        bool converged = true;
        std::string reason;
        std::optional<OffCurveNode> off;
        judge_on_curves(curves, in, b, converged, reason, off);
        EXPECT_EQ(converged, k.on_curve) << k.label;
        EXPECT_EQ(reason, k.on_curve ? "" : "off_curve") << k.label;
        EXPECT_EQ(off.has_value(), !k.on_curve) << k.label;
        if (off) {
            EXPECT_EQ(off->node, 0) << k.label;
            EXPECT_EQ(off->band, BAND) << k.label;
            EXPECT_EQ(off->nodes_off, 1) << k.label;
        }
    }
}

}  // namespace
}  // namespace kelvara::core::solver::detail
