// Nodes pinned at the edges of their hold bands, settled together on the
// system's answer to their moduli. The nodes stand on a pile far stiffer
// than their springs, so each spring moves its neighbours almost as much as
// itself; settled one by one they crawled or cycled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/evaluators/edge_settling.h"
#include "core/evaluators/hold_edge.h"
#include "curve_fixtures.h"

namespace kelvara::core::evaluators {
namespace {

using testkit::linear;

constexpr double BAND = 0.01, HELD = 7.0, SECANT = 1000.0;

pycurves::PyCurve edge_band_curve() { return linear(SECANT, Map{{"es_hold_y", BAND}, {"es_hold_val", HELD}, {"es_hold_val_up", HELD}}); }

// Solves a x = b in place, a n x n row by row, by elimination with partial
// pivoting.
void solve(std::vector<double> a, std::vector<double>& b) {
    const std::size_t n = b.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r * n + c]) > std::fabs(a[p * n + c])) p = r;
        for (std::size_t k = 0; k < n; ++k) std::swap(a[p * n + k], a[c * n + k]);
        std::swap(b[p], b[c]);
        for (std::size_t r = c + 1; r < n; ++r) {
            const double f = a[r * n + c] / a[c * n + c];
            for (std::size_t k = c; k < n; ++k) a[r * n + k] -= f * a[c * n + k];
            b[r] -= f * b[c];
        }
    }
    for (std::size_t c = n; c-- > 0;) {
        for (std::size_t k = c + 1; k < n; ++k) b[c] -= a[c * n + k] * b[k];
        b[c] /= a[c * n + c];
    }
}

// Nodes whose deflections solve (I + G diag(Es)) y = y0, G = c 1 1' + e I:
// with c far above e each spring moves every node almost alike. It answers
// as the solver does, to first order from the state last solved.
class CoupledNodes final : public EdgeResponse {
public:
    CoupledNodes(std::vector<double> y0, double c, double e) : y0_(std::move(y0)), c_(c), e_(e) {}

    std::vector<double> solve_for(const std::vector<double>& Es) {
        es_ = Es;
        y_ = y0_;
        solve(system(), y_);
        return y_;
    }

    bool deflection_change(std::span<const double> des, std::span<double> out) const override {
        // (I + G D) dy = -G diag(dEs) y.
        const std::size_t n = y0_.size();
        std::vector<double> rhs(n, 0.0);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) rhs[i] -= g(i, j) * des[j] * y_[j];
        solve(system(), rhs);
        for (std::size_t i = 0; i < n; ++i) out[i] = rhs[i];
        return true;
    }

private:
    double g(std::size_t i, std::size_t j) const { return c_ + (i == j ? e_ : 0.0); }
    std::vector<double> system() const {
        const std::size_t n = y0_.size();
        std::vector<double> a(n * n);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) a[i * n + j] = (i == j ? 1.0 : 0.0) + g(i, j) * es_[j];
        return a;
    }

    std::vector<double> y0_;
    double c_, e_;
    std::vector<double> es_, y_;
};

double largest_change(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
    return d;
}

// Whether node i lies on its curve read as a graph: held inside its band,
// with the secant outside, or at its edge (within tol) between the two.
bool on_step(double y, double es, double tol) {
    const double a = std::fabs(y);
    if (std::fabs(a - BAND) <= tol) return es >= HELD && es <= SECANT;
    return a < BAND ? es == HELD : es == SECANT;
}

struct Settled {
    bool settled = false;
    int passes = 0;  // after the pin
};

// The secant iteration of the nodes until they cycle, the pin, and then
// passes until the guard finds every pinned node settled (at most `limit`).
Settled iterate(CoupledNodes& nodes, std::size_t n, double tol, bool answered, int limit) {
    const std::vector<pycurves::PyCurve> curves(n, edge_band_curve());
    const SoilModulusEvaluator ev(curves);
    HoldEdgeGuard guard(ev, tol);
    if (answered) guard.set_response(&nodes);
    std::vector<double> es(n, HELD), y;
    for (int pass = 0; pass < 6; ++pass) {
        y = nodes.solve_for(es);
        es = ev.es_all(y);
        guard.observe(y, es);
    }
    guard.pin(y, es);
    Settled out;
    for (out.passes = 1; out.passes <= limit; ++out.passes) {
        const std::vector<double> before = y;
        y = nodes.solve_for(es);
        es = ev.es_all(y);
        guard.observe(y, es);
        out.settled = guard.settled() && largest_change(before, y) < tol;
        if (out.settled) break;
    }
    return out;
}

TEST(EdgeSettling, CoupledNodesStandAtTheirEdgesOrOnTheirCurvesWithinAFewPasses) {
    struct Case {
        const char* label;
        std::vector<double> y0;
        double c, e;
    } cases[] = {
        {"one node on its own spring", {0.03}, 0.0, 0.01},
        {"three nodes a stiff pile moves alike", {0.0205, 0.021, 0.0204}, 0.01, 1e-5},
        {"five nodes, the middle ones past their edges", {0.0195, 0.0203, 0.0208, 0.0202, 0.0194}, 0.01, 1e-5},
        {"four nodes far stiffer than their springs", {0.0201, 0.02015, 0.0202, 0.02012}, 0.01, 1e-7},
    };
    for (const double tol : {1e-8, 1e-10, 1e-12}) {
        for (const Case& k : cases) {
            const std::string label = std::string(k.label) + " at " + std::to_string(tol);
            CoupledNodes nodes(k.y0, k.c, k.e);
            const std::size_t n = k.y0.size();
            const std::vector<pycurves::PyCurve> curves(n, edge_band_curve());
            const SoilModulusEvaluator ev(curves);
            HoldEdgeGuard guard(ev, tol);
            guard.set_response(&nodes);
            std::vector<double> es(n, HELD), given = es, y;
            // Held, they deflect past their edges; with the secant they come
            // back: a cycle, until pinned.
            for (int pass = 0; pass < 6; ++pass) {
                y = nodes.solve_for(es);
                es = ev.es_all(y);
                guard.observe(y, es);
            }
            ASSERT_TRUE(guard.pin(y, es)) << label;
            int passes = 0;
            bool converged = false;
            do {
                given = es;
                const std::vector<double> before = y;
                y = nodes.solve_for(given);
                es = ev.es_all(y);
                guard.observe(y, es);
                converged = guard.settled() && largest_change(before, y) < tol;
            } while (!converged && ++passes < 12);
            EXPECT_TRUE(converged) << label << " after " << passes << " passes";
            for (std::size_t i = 0; i < n; ++i)
                EXPECT_TRUE(on_step(y[i], given[i], tol))
                    << label << ", node " << i << ": y " << y[i] << " with modulus " << given[i];
        }
    }
}

// The same nodes settled one by one, each keeping its reaction moved to its
// edge, had not settled after a hundred passes: what the nodes of an
// ordinary pile in soft clay did at a tight tolerance.
TEST(EdgeSettling, AloneTheCoupledNodesCrawl) {
    CoupledNodes nodes({0.0201, 0.02015, 0.0202, 0.02012}, 0.01, 1e-7);
    const Settled alone = iterate(nodes, 4, 1e-12, false, 100);
    EXPECT_FALSE(alone.settled);
    CoupledNodes again({0.0201, 0.02015, 0.0202, 0.02012}, 0.01, 1e-7);
    const Settled together = iterate(again, 4, 1e-12, true, 100);
    EXPECT_TRUE(together.settled);
    EXPECT_LT(together.passes, 12);
}

}  // namespace
}  // namespace kelvara::core::evaluators
