/*
 * Tests the laws that give a bending stiffness EI from a curvature, and the updater that applies
 * them to the nodes of a pile. The laws are first called directly, then through a SecantEiUpdater
 * built from one function pointer per node, null where a node has no law; update() rewrites the EI
 * array in place and returns the largest relative change. The parameterized tests run under both
 * values of the SNB_MODULE switch, which is set before the updater is constructed, and the last
 * test compares the two paths bit for bit. Many expected values are written as full arithmetic
 * expressions because EXPECT_EQ on doubles forgives no rounding difference.
 */
#include "core/evaluators/ei_updater.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/base/errors.h"
#include "core/evaluators/switches.h"
#include "curve_fixtures.h"

namespace kelvara::core::evaluators {
namespace {

using soil_profile::EiFunction;
using soil_profile::EiFunctionPtr;
using settings::ScopedOverride;
using testkit::same_bits;

// The lengths are not checked here: the constructor throws on bad ones, and the exception leaves
// through this helper. ei_lo is the EI up to and including the first curvature, independent of the
// first moment.
std::shared_ptr<const TableEIFunction> table_ei(std::vector<double> xs, std::vector<double> Ms, double ei_lo) {
    return std::make_shared<const TableEIFunction>(std::move(xs), std::move(Ms), ei_lo);
}

// A cracked-concrete-like table: EI falls with curvature.
const auto CONCRETE_TABLE = table_ei({0.001, 0.002, 0.004, 0.01}, {100.0, 150.0, 180.0, 200.0}, 120000.0);

// Lets a test supply an arbitrary law. It is neither a table nor a moment capacity, so the updater
// lists its node under scalar_idx and calls it with the signed curvature.
class LambdaEIFunction final : public EiFunction {
public:
    explicit LambdaEIFunction(std::function<double(double)> f) : f_(std::move(f)) {}
    double operator()(double phi) const override { return f_(phi); }

private:
    std::function<double(double)> f_;
};

// The solution vector of a deflection profile: N + 5 entries with two ghost
// points at each end (here mirrored about the end nodes).
struct Profile {
    std::vector<double> u, y;
};
// Needs N of at least 2, as the ghost points read y[2] and y[N - 2]. The sign of scale_factor
// flips all deflections and curvatures, and zero gives a straight pile.
Profile profile(std::size_t N, double scale_factor) {
    Profile p;
    p.y.resize(N + 1);
    for (std::size_t k = 0; k <= N; ++k) {
        const double x = static_cast<double>(k) / static_cast<double>(N);
        p.y[k] = scale_factor * (std::pow(1.0 - x, 3.0) - 0.4 * std::sin(7.0 * x));
    }
    p.u.resize(N + 5);
    // Node k stands at u[k + 2], so its neighbours are u[k + 1] and u[k + 3].
    for (std::size_t k = 0; k <= N; ++k) p.u[k + 2] = p.y[k];
    // Reflecting through the end point makes y[0] the mean of its two neighbours, so the second
    // difference there vanishes up to rounding; the far end is treated alike.
    p.u[1] = 2.0 * p.y[0] - p.y[1];
    p.u[0] = 2.0 * p.y[0] - p.y[2];
    p.u[N + 3] = 2.0 * p.y[N] - p.y[N - 1];
    p.u[N + 4] = 2.0 * p.y[N] - p.y[N - 2];
    return p;
}

TEST(EiTable, TableRule) {
    struct Case {
        const char* label;
        double a;
        double expected;
    };
    // Halfway along the first segment the moment is 125, so EI is 125 / 0.0015, about 83333. At
    // 0.004 it is 180 / 0.004 = 45000, and past the table it falls as 200 / curvature, to 4000 at
    // 0.05. At 0.001 the result is ei_lo, 120000, and not 100 / 0.001 = 100000.
    const std::vector<Case> cases{
        {"zero curvature", 0.0, 120000.0},
        {"at the first curvature", 0.001, 120000.0},
        {"just above it: first segment", 0.0015, (100.0 + ((0.0015 - 0.001) / (0.002 - 0.001)) * (150.0 - 100.0)) / 0.0015},
        {"on an interior point: the segment ending there", 0.004,
         (150.0 + ((0.004 - 0.002) / (0.004 - 0.002)) * (180.0 - 150.0)) / 0.004},
        {"at the last curvature", 0.01, 200.0 / 0.01},
        {"beyond it: the last moment held", 0.05, 200.0 / 0.05},
    };
    for (const auto& c : cases) {
        EXPECT_EQ((*CONCRETE_TABLE)(c.a), c.expected) << c.label;
        EXPECT_EQ((*CONCRETE_TABLE)(-c.a), c.expected) << c.label << " (negative curvature)";
        double out = 0.0;
        // The static rule takes the table in pieces, so the 120000.0 here has to match the ei_lo
        // of CONCRETE_TABLE. It is given the unsigned curvature.
        SecantEiUpdater::fiber_ei(std::span(&c.a, 1), CONCRETE_TABLE->fiber_xs(), CONCRETE_TABLE->fiber_Ms(), 120000.0, std::span(&out, 1));
        EXPECT_EQ(out, c.expected) << c.label;
    }
}

// With one point there is no segment to interpolate: ei_lo holds up to and including 0.002, then
// the moment of 50 is held, which gives 12500 at 0.004.
TEST(EiTable, OnePointTable) {
    const auto one_point = table_ei({0.002}, {50.0}, 30000.0);
    EXPECT_EQ((*one_point)(0.001), 30000.0);
    EXPECT_EQ((*one_point)(0.002), 30000.0);
    EXPECT_EQ((*one_point)(0.004), 50.0 / 0.004);
}

TEST(EiTable, TablesNeedOneMomentPerCurvature) {
    EXPECT_THROW(table_ei({}, {}, 1.0), ValueError);
    EXPECT_THROW(table_ei({0.1, 0.2}, {1.0}, 1.0), ValueError);
}

TEST(EiMcap, BilinearLaw) {
    const McapEIFunction f(1000.0, 2.0);
    EXPECT_EQ(f(0.0), 1000.0);
    EXPECT_EQ(f(-0.002), 1000.0);  // exactly at the capacity: elastic
    // The elastic moment would be 1000 * 0.004 = 4, above the capacity of 2, so the secant drops
    // to 500.
    EXPECT_EQ(f(0.004), 2.0 / 0.004);
}

class EiUpdater : public ::testing::TestWithParam<bool> {
protected:
    // As a member it is in force before the test body builds an updater and lasts until the body
    // has ended.
    ScopedOverride<bool> nb_{SNB_MODULE, GetParam()};
};

// Each node kind gets what its rule says: a fibre node the value of its
// function, a scalar node the value of its function at the signed
// curvature, a moment-capacity node the plateau rule on the current EI.
TEST_P(EiUpdater, EachKindOfNode) {
    const std::size_t N = 8;
    const Profile p = profile(N, -0.0004);
    std::vector<double> accepted_phi;
    // The lambda keeps a reference to accepted_phi, which is therefore declared first and outlives
    // the updater. Its result depends on the sign of phi, and stays positive, hence acceptable,
    // only for phi above -0.005.
    auto scalar_fn = std::make_shared<const LambdaEIFunction>([&](double phi) {
        accepted_phi.push_back(phi);
        return 5000.0 + 1e6 * phi;
    });
    auto mcap = std::make_shared<const McapEIFunction>(90000.0, 3.0);
    // Entries 5 and 8 stay null, and their EI must come through unchanged.
    std::vector<EiFunctionPtr> ei(N + 1);
    ei[0] = CONCRETE_TABLE;
    ei[1] = CONCRETE_TABLE;  // never updated: the solver copies node 0 into it
    ei[2] = CONCRETE_TABLE;
    ei[3] = scalar_fn;
    ei[4] = mcap;
    ei[6] = CONCRETE_TABLE;
    // A capacity this large is not reached, so node 7 takes the gross EI: from 100000 to 90000, a
    // relative change of 0.1.
    ei[7] = std::make_shared<const McapEIFunction>(90000.0, 1e9);
    const SecantEiUpdater up(ei, static_cast<std::int64_t>(N));
    EXPECT_EQ(up.nb_kernels, GetParam());
    EXPECT_EQ(up.scalar_idx, std::vector<std::int64_t>{3});
    EXPECT_EQ(up.mcap_idx, (std::vector<std::int64_t>{4, 7}));
    ASSERT_EQ(up.fiber_groups.size(), 1u);
    EXPECT_EQ(up.fiber_groups[0].idx, (std::vector<std::int64_t>{0, 2, 6}));

    std::vector<double> R(N + 1, 100000.0);
    R[4] = 70000.0;
    const std::vector<double> older = R;
    const double h2 = 0.25 * 0.25;
    const double max_dR = up.update(p.u, p.y, R, h2, 1.0);

    // Copied before the checks below call the scalar function again, since each call appends to
    // accepted_phi.
    const std::vector<double> calls_made = accepted_phi;
    auto phi = [&](std::size_t m) { return node_curvature(p.u, p.y, m, h2); };
    EXPECT_EQ(calls_made, std::vector<double>{phi(3)}) << "one call, with the signed curvature";
    ASSERT_LT(phi(3), 0.0);
    double expected_max = 0.0;
    // Changes are measured against the EI before the update, hence the copy in older. The capacity
    // nodes 4 and 7 join the maximum further down.
    for (std::size_t m : {0u, 2u, 3u, 6u}) {
        const double newer = (*ei[m])(phi(m));
        EXPECT_TRUE(same_bits(R[m], newer)) << "node " << m;
        expected_max = std::max(expected_max, std::fabs(newer - older[m]) / older[m]);
    }
    const double a4 = std::fabs(phi(4));
    ASSERT_GT(70000.0 * a4, 3.0);
    EXPECT_EQ(R[4], 3.0 / a4) << "the trial moment uses the current EI";
    EXPECT_EQ(R[7], 90000.0);
    expected_max = std::max({expected_max, std::fabs(R[4] - 70000.0) / 70000.0, std::fabs(90000.0 - 100000.0) / 100000.0});
    EXPECT_EQ(R[1], older[1]);
    EXPECT_EQ(R[5], older[5]);
    EXPECT_EQ(R[8], older[8]);
    EXPECT_EQ(max_dR, expected_max);
}

TEST_P(EiUpdater, NothingToUpdate) {
    const std::size_t N = 4;
    const Profile p = profile(N, 0.001);
    const SecantEiUpdater up(std::vector<EiFunctionPtr>(N + 1), static_cast<std::int64_t>(N));
    std::vector<double> R{1.0, 2.0, 3.0, 4.0, 5.0};
    EXPECT_EQ(up.update(p.u, p.y, R, 1.0, 1.0), 0.0);
    EXPECT_EQ(R, (std::vector<double>{1.0, 2.0, 3.0, 4.0, 5.0}));
}

// u and y_real for one node m at curvature phi (h2 = 1).
Profile single_point(std::size_t N, std::size_t m, double phi) {
    Profile p;
    p.u.assign(N + 5, 0.0);
    p.y.assign(N + 1, 0.0);
    // This is the left neighbour of node m. With the node and its right neighbour at zero and h2 =
    // 1, the second difference equals phi without rounding. Other nodes see a curvature too, so
    // callers give a function to node m alone.
    p.u[m + 1] = phi;
    return p;
}

TEST_P(EiUpdater, AcceptanceAndChange) {
    struct Case {
        const char* label;
        EiFunctionPtr f;
        double Rold, phi, expected_R, expected_dR;
    };
    // A negative EI is accepted only from a table whose moments are all negative. Here the last
    // moment is held: -12 / 0.004 = -3000, a relative change of 31 from 100.
    const auto all_negative = table_ei({0.001, 0.002}, {-10.0, -12.0}, -8000.0);
    // Halfway along its segment this table gives a moment of -1 and so a negative EI. One positive
    // moment is enough for that to be refused, leaving the old EI and a change of zero.
    const auto mix_hash = table_ei({0.001, 0.002}, {10.0, -12.0}, 8000.0);
    const auto mc = std::make_shared<const McapEIFunction>(5000.0, 10.0);
    const double mixed_f = (10.0 + ((0.0015 - 0.001) / (0.002 - 0.001)) * (-12.0 - 10.0)) / 0.0015;
    ASSERT_LT(mixed_f, 0.0);
    // In the last case the old EI is zero and the divisor becomes 1e-30, so the change is a finite
    // 1e34 instead of infinity.
    const std::vector<Case> cases{
        {"all-negative table: negative EI accepted", all_negative, 100.0, 0.004, -12.0 / 0.004,
         std::fabs(-12.0 / 0.004 - 100.0) / 100.0},
        {"mixed table below zero: unchanged", mix_hash, 100.0, 0.0015, 100.0, 0.0},
        {"zero curvature at a fibre node: ei_lo", CONCRETE_TABLE, 1.0, 0.0, 120000.0, (120000.0 - 1.0) / 1.0},
        {"zero curvature at a capacity node: gross EI", mc, 7.0, 0.0, 5000.0, (5000.0 - 7.0) / 7.0},
        {"trial moment equal to the capacity: gross EI", mc, 5000.0, 0.002, 5000.0, 0.0},
        {"trial moment above it", mc, 5000.0, 0.004, 10.0 / 0.004, std::fabs(10.0 / 0.004 - 5000.0) / 5000.0},
        {"zero old EI", CONCRETE_TABLE, 0.0, 0.02, 200.0 / 0.02, (200.0 / 0.02) / 1e-30},
    };
    for (const auto& c : cases) {
        const std::size_t N = 3, m = 2;
        const Profile p = single_point(N, m, c.phi);
        std::vector<EiFunctionPtr> ei(N + 1);
        ei[m] = c.f;
        const SecantEiUpdater up(ei, static_cast<std::int64_t>(N));
        std::vector<double> R(N + 1, 1.0);
        R[m] = c.Rold;
        const double dR = up.update(p.u, p.y, R, 1.0, 1.0);
        EXPECT_EQ(R[m], c.expected_R) << c.label;
        EXPECT_EQ(dR, c.expected_dR) << c.label;
    }
}

TEST_P(EiUpdater, ScalarFunctionsMayRejectOrThrow) {
    const std::size_t N = 3;
    const Profile p = single_point(N, 2, 0.01);
    // NaN needs an acceptance test that it fails, such as being greater than zero; a test for "at
    // most zero" is false for NaN and would let it through.
    for (double rejected_ei : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        std::vector<EiFunctionPtr> ei(N + 1);
        ei[2] = std::make_shared<const LambdaEIFunction>([=](double) { return rejected_ei; });
        std::vector<double> R(N + 1, 9.0);
        EXPECT_EQ(SecantEiUpdater(ei, N).update(p.u, p.y, R, 1.0, 1.0), 0.0);
        EXPECT_EQ(R[2], 9.0);
    }
    std::vector<EiFunctionPtr> ei(N + 1);
    ei[2] = std::make_shared<const LambdaEIFunction>([](double) -> double { throw std::runtime_error("tabel rusak"); });
    std::vector<double> R(N + 1, 9.0);
    // An exception from a node's function is not a rejection: it has to reach the caller on both
    // paths.
    EXPECT_THROW(SecantEiUpdater(ei, N).update(p.u, p.y, R, 1.0, 1.0), std::runtime_error);
}

TEST_P(EiUpdater, ArraysMatchThePile) {
    const std::size_t N = 3;
    std::vector<EiFunctionPtr> ei(N + 1);
    ei[2] = CONCRETE_TABLE;
    const SecantEiUpdater up(ei, N);
    const Profile p = single_point(N, 2, 0.05);
    std::vector<double> R(N + 1, 1000.0), shorter(N, 1000.0);
    // For N = 3 the updater expects 8 entries in u and 4 each in y and R; each call shortens one
    // of them by one.
    EXPECT_THROW(up.update(std::span(p.u).first(N + 4), p.y, R, 1.0, 1.0), ValueError);
    EXPECT_THROW(up.update(p.u, std::span(p.y).first(N), R, 1.0, 1.0), ValueError);
    EXPECT_THROW(up.update(p.u, p.y, shorter, 1.0, 1.0), ValueError);
}

TEST_P(EiUpdater, Relaxation) {
    const std::size_t N = 3;
    const Profile p = single_point(N, 2, 0.05);
    std::vector<EiFunctionPtr> ei(N + 1);
    ei[2] = CONCRETE_TABLE;
    std::vector<double> R(N + 1, 1000.0);
    // The last argument weights the new value: 0.75 * 1000 + 0.25 * 4000 = 1750.
    SecantEiUpdater(ei, N).update(p.u, p.y, R, 1.0, 0.25);
    EXPECT_EQ(R[2], (1.0 - 0.25) * 1000.0 + 0.25 * (200.0 / 0.05));
}

// Grouping is by function object: one function shared by separated nodes
// is one group, two equal functions are two; either way each node gets
// what one call of its own function gives.
TEST_P(EiUpdater, GroupsByFunctionObject) {
    const std::size_t N = 10;
    const Profile p = profile(N, 0.0005);
    // Same contents as CONCRETE_TABLE but another object, so it must form a group of its own.
    auto twin = table_ei(CONCRETE_TABLE->fiber_xs(), CONCRETE_TABLE->fiber_Ms(), CONCRETE_TABLE->fiber_ei_lo());
    std::vector<EiFunctionPtr> ei(N + 1);
    for (std::size_t m : {2u, 5u, 9u}) ei[m] = CONCRETE_TABLE;
    for (std::size_t m : {3u, 4u}) ei[m] = twin;
    const SecantEiUpdater up(ei, static_cast<std::int64_t>(N));
    ASSERT_EQ(up.fiber_groups.size(), 2u);
    // Groups stand in the order of their first node, 2 before 3, and the packed arrays below
    // follow that order.
    EXPECT_EQ(up.fiber_groups[0].idx, (std::vector<std::int64_t>{2, 5, 9}));
    EXPECT_EQ(up.fiber_groups[1].idx, (std::vector<std::int64_t>{3, 4}));
    std::vector<double> R(N + 1, 50000.0);
    up.update(p.u, p.y, R, 0.04, 1.0);
    for (std::size_t m : {2u, 3u, 4u, 5u, 9u}) EXPECT_EQ(R[m], (*ei[m])(node_curvature(p.u, p.y, m, 0.04))) << m;
    if (GetParam()) {
        EXPECT_EQ(up.packed_f_idx, (std::vector<std::int64_t>{2, 5, 9, 3, 4}));
        EXPECT_EQ(up.packed_f_grp, (std::vector<std::int64_t>{0, 0, 0, 1, 1}));
        EXPECT_EQ(up.packed_g_len, (std::vector<std::int64_t>{4, 4}));
        // Offsets count points in the joined tables: the second table starts at 4, after the four
        // points of the first, which makes 8 in all.
        EXPECT_EQ(up.packed_g_off, (std::vector<std::int64_t>{0, 4}));
        EXPECT_EQ(up.packed_xs.size(), 8u);
        EXPECT_EQ(up.packed_all_negative, (std::vector<std::uint8_t>{0, 0}));
    } else {
        EXPECT_TRUE(up.packed_f_idx.empty() && up.packed_xs.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, EiUpdater, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "compiled" : "grouped"; });

// Both evaluations give the same R and max_dR, bit for bit.
TEST(EiUpdaterPaths, SameBitsEitherWay) {
    const std::size_t N = 60;
    std::vector<EiFunctionPtr> ei(N + 1);
    const auto neg = table_ei({0.0005, 0.001, 0.003}, {-40.0, -70.0, -75.0}, -90000.0);
    for (std::size_t m = 0; m <= N; ++m) {
        // The last branch is reached only by nodes with remainder 3 or 4 by five, such as 3 and
        // 24. Others of these, such as 4 and 8, stay null, so the mix includes nodes without a
        // law.
        if (m % 5 == 0) ei[m] = CONCRETE_TABLE;
        else if (m % 5 == 1) ei[m] = std::make_shared<const McapEIFunction>(80000.0 + m, 2.0 + 0.1 * m);
        else if (m % 5 == 2) ei[m] = neg;
        else if (m % 7 == 3) ei[m] = std::make_shared<const LambdaEIFunction>([](double phi) { return 1e5 / (1.0 + std::fabs(phi)); });
    }
    // From a straight pile, where tables give ei_lo and capacity nodes their gross EI, up to
    // curvatures far beyond the last table point.
    for (double scale_factor : {0.0, 1e-6, 3e-4, 0.01, 0.5}) {
        const Profile p = profile(N, scale_factor);
        std::vector<double> R0(N + 1);
        for (std::size_t m = 0; m <= N; ++m) R0[m] = 60000.0 + 1000.0 * std::sin(static_cast<double>(m));
        std::vector<double> residuals[2];
        double dR[2];
        // The flag doubles as the index, 0 for grouped and 1 for compiled. Each run gets a fresh
        // copy of R0 because update() overwrites its array.
        for (bool nb : {false, true}) {
            ScopedOverride o(SNB_MODULE, nb);
            const SecantEiUpdater up(ei, static_cast<std::int64_t>(N));
            residuals[nb] = R0;
            dR[nb] = up.update(p.u, p.y, residuals[nb], 1.0 / 3600.0, 1.0);
        }
        EXPECT_TRUE(same_bits(dR[0], dR[1])) << scale_factor;
        for (std::size_t m = 0; m <= N; ++m) EXPECT_TRUE(same_bits(residuals[0][m], residuals[1][m])) << scale_factor << " node " << m;
    }
}

}  // namespace
}  // namespace kelvara::core::evaluators
