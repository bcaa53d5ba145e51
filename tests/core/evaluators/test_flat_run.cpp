// Nodes crawling along a flat run of their moment-curvature law (the
// cracking plateau of reinforced concrete), carried across it once the
// iteration has stalled: where the law reaches the moment the pile gives
// the node, and nowhere where it does not.
#include "core/evaluators/flat_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kelvara::core::evaluators {
namespace {

// Rising to 30 at a curvature of 3, flat there up to 6, rising to 50 at 8,
// then turning down: a concrete section's law in small numbers.
const std::vector<double> XS = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0};
const std::vector<double> MS = {10.0, 20.0, 30.0, 30.0, 30.0, 30.0, 40.0, 50.0, 45.0};
constexpr double EI_LO = 10.0;

double reaching(double T, std::size_t i) { return curvature_reaching(T, i, XS.data(), MS.data(), XS.size(), EI_LO); }

TEST(FlatRun, TheCurvatureWhereTheLawReachesTheMomentBesideTheRun) {
    struct Case {
        const char* what;
        double T;
        double curvature;
    };
    const Case cases[] = {
        {"just above the run: on the rise past its end", 30.3, 6.03},
        {"on the next rise", 45.0, 7.5},
        {"at the top of the law", 50.0, 8.0},
        {"above the top: the law turns down first", 50.5, 0.0},
        {"just below the run: on the rise before it", 29.7, 2.97},
        {"on the rise two segments down", 15.0, 1.5},
        {"below the first point: the first point's EI", 5.0, 0.5},
        {"the run's own moment: it stands on the run", 30.0, 0.0},
        {"no moment", 0.0, 0.0},
        {"not a number", std::nan(""), 0.0},
    };
    // Segment 4 ends at the fourth flat point, 5; the answer is the same
    // from any segment of the run.
    for (const std::size_t segment : {3u, 4u, 5u})
        for (const Case& c : cases) EXPECT_NEAR(reaching(c.T, segment), c.curvature, 1e-12) << c.what << ", " << segment;
}

TEST(FlatRun, ALawThatEndsOnItsRunReachesNoLargerMoment) {
    const std::vector<double> xs = {1.0, 2.0, 3.0}, Ms = {10.0, 20.0, 20.0};
    EXPECT_EQ(curvature_reaching(21.0, 2, xs.data(), Ms.data(), xs.size(), 10.0), 0.0);
    EXPECT_NEAR(curvature_reaching(15.0, 2, xs.data(), Ms.data(), xs.size(), 10.0), 1.5, 1e-12);
}

// A moment between the first point's EI times its curvature and its moment
// (a law that steps at its first point) stands at that point.
TEST(FlatRun, AMomentWithinAStepAtTheFirstPointStandsThere) {
    const std::vector<double> xs = {1.0, 2.0, 3.0}, Ms = {12.0, 12.0, 20.0};
    EXPECT_EQ(curvature_reaching(11.0, 1, xs.data(), Ms.data(), xs.size(), 10.0), 1.0);
    EXPECT_NEAR(curvature_reaching(9.0, 1, xs.data(), Ms.data(), xs.size(), 10.0), 0.9, 1e-12);
}

constexpr std::int64_t N = 6;
constexpr double H2 = 1.0;

// A pile of N + 1 nodes sharing the law, node m bent to curvature kappa[m]:
// the update reads a node's own deflection from y and its neighbours' from
// u, here all zero.
struct Bent {
    std::vector<double> u = std::vector<double>(N + 5, 0.0), y = std::vector<double>(N + 1, 0.0);
    explicit Bent(const std::vector<double>& kappa) {
        for (std::size_t m = 0; m < kappa.size(); ++m) y[m] = -0.5 * kappa[m];
    }
};

SecantEiUpdater updater() {
    const auto f = std::make_shared<const TableEIFunction>(XS, MS, EI_LO);
    return SecantEiUpdater(std::vector<soil_profile::EiFunctionPtr>(N + 1, f), N);
}

TEST(FlatRun, NothingMovesBeforeTheIterationStalls) {
    const SecantEiUpdater upd = updater();
    FlatRunSettling flat(upd);
    const Bent b({0.0, 0.0, 4.0, 0.0, 0.0, 0.0, 0.0});
    const std::vector<double> before(N + 1, 7.6);
    std::vector<double> R = before;
    const double dR = upd.update(b.u, b.y, R, H2, 1.0);
    const std::vector<double> secant = R;
    EXPECT_EQ(flat.apply(b.u, b.y, before, R, H2, 1.0, dR), dR);
    EXPECT_EQ(R, secant);
}

TEST(FlatRun, ANodeOnTheRunIsCarriedWhereItsLawReachesItsMoment) {
    const SecantEiUpdater upd = updater();
    FlatRunSettling flat(upd);
    flat.start();
    // Node 2 on the run at 4 whose pile gives it 4 x 7.6 = 30.4 (past the
    // run's end, at 6.04); node 4 on the run at 5 given 5 x 5.9 = 29.5
    // (before its start, at 2.95); node 6 on the rise: left to the secant.
    const Bent b({0.0, 0.0, 4.0, 0.0, 5.0, 0.0, 6.5});
    std::vector<double> before(N + 1, 7.6);
    before[4] = 5.9;
    std::vector<double> R = before;
    const double dR = upd.update(b.u, b.y, R, H2, 1.0);
    const double secant_6 = R[6];
    const double raised = flat.apply(b.u, b.y, before, R, H2, 1.0, dR);
    EXPECT_NEAR(R[2], 30.4 / 6.04, 1e-12);
    EXPECT_NEAR(R[4], 29.5 / 2.95, 1e-12);
    EXPECT_EQ(R[6], secant_6);
    EXPECT_NEAR(raised, (10.0 - 5.9) / 5.9, 1e-12);  // node 4's change, the largest
}

TEST(FlatRun, ANodeThatComesBackAcrossItsRunIsLeftOnIt) {
    const SecantEiUpdater upd = updater();
    FlatRunSettling flat(upd);
    flat.start();
    const Bent b({0.0, 0.0, 4.0, 0.0, 0.0, 0.0, 0.0});
    auto pass = [&](double given) {
        const std::vector<double> before(N + 1, given);
        std::vector<double> R = before;
        flat.apply(b.u, b.y, before, R, H2, 1.0, upd.update(b.u, b.y, R, H2, 1.0));
        return R[2];
    };
    EXPECT_NEAR(pass(7.6), 30.4 / 6.04, 1e-12);  // sent up
    EXPECT_NEAR(pass(7.4), 30.0 / 4.0, 1e-12);   // back down: the secant's
    EXPECT_NEAR(pass(7.6), 30.0 / 4.0, 1e-12);   // and from then on
}

TEST(FlatRun, ANodeWhoseMomentPassesTheLawKeepsTheSecant) {
    const SecantEiUpdater upd = updater();
    FlatRunSettling flat(upd);
    flat.start();
    const Bent b({0.0, 0.0, 4.0, 0.0, 0.0, 0.0, 0.0});
    const std::vector<double> before(N + 1, 13.0);  // 52 at 4: past the top of 50
    std::vector<double> R = before;
    const double dR = upd.update(b.u, b.y, R, H2, 1.0);
    flat.apply(b.u, b.y, before, R, H2, 1.0, dR);
    EXPECT_EQ(R[2], 30.0 / 4.0);
}

}  // namespace
}  // namespace kelvara::core::evaluators
