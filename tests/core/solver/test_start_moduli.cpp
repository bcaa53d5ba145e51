// Solves of one kept curve list (the load cases of a run) start from the
// moduli at rest: the first solve reads them from the curves, the later ones
// take them as it left them, with the same bits and the same result.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/cache_registry.h"
#include "core/pycurves/curve_fn.h"
#include "helpers.h"

namespace kelvara::core::solver {
namespace {

// A softening spring that counts its readings.
class CountingFn final : public pycurves::CurveFn {
public:
    CountingFn(double k, double pu, std::atomic<int>& calls) : k_(k), pu_(pu), calls_(calls) {}
    double operator()(double y) const override {
        ++calls_;
        return pu_ * std::tanh(k_ * y / pu_);
    }

private:
    double k_, pu_;
    std::atomic<int>& calls_;
};

std::vector<std::uint64_t> bits(const SolveResult& r) {
    std::vector<std::uint64_t> out;
    for (const auto* v : {&r.y, &r.moment, &r.shear, &r.soil_p, &r.es})
        for (const double x : *v) out.push_back(std::bit_cast<std::uint64_t>(x));
    return out;
}

TEST(StartModuli, LaterSolvesOfAKeptListReadNoCurveAtRest) {
    clear_caches();
    std::atomic<int> calls{0};
    auto list = std::make_shared<std::vector<pycurves::PyCurve>>();
    for (int m = 0; m <= 40; ++m) {
        pycurves::PyCurve c;
        c.p_of_y = std::make_shared<CountingFn>(2000.0 + 50.0 * m, 40.0 + m, calls);
        list->push_back(c);
    }
    SolveArgs a = test::make_pile(40, 10.0, 5.0e4, {}, {1, 60.0, 0.0});
    a.curves.clear();
    a.shared_curves = list;
    a.max_iter = 0;  // the start alone: no pass reads a curve
    const SolveResult first = solve_pile(a);
    const int after_first = calls.load();
    ASSERT_GT(after_first, 0);
    const SolveResult second = solve_pile(a);
    EXPECT_EQ(calls.load(), after_first) << "the second solve read the curves at rest again";
    EXPECT_EQ(bits(first), bits(second));

    // Whole solves from that start give what solves reading the curves give.
    a.max_iter = 500;
    const SolveResult kept = solve_pile(a);
    clear_caches();
    const SolveResult fresh = solve_pile(a);
    ASSERT_TRUE(fresh.converged);
    EXPECT_EQ(kept.iterations, fresh.iterations);
    EXPECT_EQ(bits(kept), bits(fresh));
}

}  // namespace
}  // namespace kelvara::core::solver
