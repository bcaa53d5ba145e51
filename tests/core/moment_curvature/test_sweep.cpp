// The moment-curvature sweep: nominal moments against the hand calculation
// by the equivalent rectangular stress block, the shape of the curve and of
// its EI function, the stop rules and cancellation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/evaluators/ei_functions.h"
#include "core/moment_curvature/switches.h"
#include "core/moment_curvature/sweep.h"
#include "helpers.h"
#include "sections_si.h"

namespace kelvara::core::moment_curvature {
namespace {

struct HandCase {
    std::string section;
    double P;
    double Mn;
};

std::vector<HandCase> read_hand_cases() {
    std::ifstream f(std::string(KELVARA_TEST_DATA) + "/moment_curvature/hand_nominal.csv");
    std::vector<HandCase> rows;
    std::string line;
    std::getline(f, line);
    while (std::getline(f, line)) {
        std::stringstream ss(line);
        std::string sec, p, c, m;
        std::getline(ss, sec, ',');
        std::getline(ss, p, ',');
        std::getline(ss, c, ',');
        std::getline(ss, m, ',');
        rows.push_back({sec, std::stod(p), std::stod(m)});
    }
    return rows;
}

TEST(MphiCurve, NominalMomentsAgreeWithTheStressBlock) {
    const auto rows = read_hand_cases();
    ASSERT_EQ(rows.size(), 6u);
    const Concrete conc = test::concrete_si();
    for (const HandCase& r : rows) {
        SCOPED_TRACE(r.section + " P=" + std::to_string(r.P));
        const FiberSection s = r.section == "circ900" ? test::circ_900() : test::rect_400x600();
        const MPhiCurve k = mphi_curve(s, conc, {.P = r.P});
        ASSERT_FALSE(k.pts.empty());
        EXPECT_NEAR(k.nominal_M / r.Mn, 1.0, 0.05) << k.nominal_M << " against " << r.Mn;
    }
}

// Over the curves of both sections at three thrusts: moments never fall,
// EI(phi) has no jumps and, under compression or no thrust, never rises
// after the knee. (Under net tension the cracked moment line does not pass
// through the origin, so M/phi climbs again past the cracking plateau.)
TEST(MphiCurve, CurveAndEIShape) {
    const Concrete conc = test::concrete_si();
    for (const FiberSection& s : {test::rect_400x600(), test::circ_900()}) {
        for (double P : {0.0, 1000.0, 2500.0, -200.0}) {
            SCOPED_TRACE(P);
            const MPhiCurve k = mphi_curve(s, conc, {.P = P});
            ASSERT_GE(k.pts.size(), 10u);
            for (std::size_t i = 1; i < k.pts.size(); ++i) {
                EXPECT_GT(k.pts[i].phi, k.pts[i - 1].phi);
                EXPECT_GE(k.pts[i].M, k.pts[i - 1].M);
                EXPECT_EQ(k.pts[i].EI, k.pts[i].M / k.pts[i].phi);
            }
            EXPECT_LE(k.pts.size(), 151u);
            const auto ei = ei_of_curvature(k.pts, k.pts.front().EI);
            const auto* table_function = dynamic_cast<const evaluators::TableEIFunction*>(ei.get());
            ASSERT_NE(table_function, nullptr);
            // Knee: the largest secant stiffness drop between two rows.
            std::size_t knee = 0;
            double drop = 0.0;
            for (std::size_t i = 1; i < k.pts.size(); ++i) {
                const double d = k.pts[i - 1].EI - k.pts[i].EI;
                if (d > drop) {
                    drop = d;
                    knee = i;
                }
            }
            const double a = k.pts[knee].phi;
            const double b = k.pts.back().phi * 1.5;
            double prev = (*ei)(a);
            for (int j = 1; j <= 2000 && P >= 0.0; ++j) {
                const double phi = a + (b - a) * j / 2000.0;
                const double v = (*ei)(phi);
                EXPECT_LE(v, prev * (1 + 1e-12)) << phi;
                prev = v;
            }
            // Continuity at every tabulated curvature.
            for (const MPhiPoint& p : k.pts) {
                const double lo = (*ei)(p.phi * (1 - 1e-9));
                const double hi = (*ei)(p.phi * (1 + 1e-9));
                EXPECT_NEAR(lo, hi, 1e-6 * std::fabs(lo) + 1e-9);
            }
        }
    }
}

TEST(MphiCurve, EndsOnTheFirstTableRowPastTheEndStrain) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    const MPhiCurve k = mphi_curve(s, conc);
    ASSERT_GE(k.pts.size(), 2u);
    const MPhiPoint& last = k.pts.back();
    EXPECT_GE(last.eps_comp, conc.eps_term);
    EXPECT_LT(k.pts[k.pts.size() - 2].eps_comp, conc.eps_term);
    // The closing row is a multiple of the table step.
    const double tg = moment_curvature::detail::mphi_table_grid("SI", 0.6);
    const double n = last.phi / tg;
    EXPECT_NEAR(n, std::round(n), 1e-6);
}

TEST(MphiCurve, TensionStrainLimitEndsTheSweep) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    const MPhiCurve k = mphi_curve(s, conc, {.eps_tens_limit = 0.01});
    const MPhiPoint& last = k.pts.back();
    EXPECT_GE(std::fabs(last.eps_tens), 0.01);
    for (std::size_t i = 0; i + 1 < k.pts.size(); ++i)
        if (k.pts[i].eps_comp > 0) {
            EXPECT_LT(std::fabs(k.pts[i].eps_tens), 0.01);
        }
}

TEST(MphiCurve, WithoutSofteningAdjustmentTheSolvedMomentsStay) {
    const FiberSection s = test::circ_900();
    const Concrete conc = test::concrete_si();
    const MPhiCurve k = mphi_curve(s, conc, {.P = 1000.0, .adjust_softening = false});
    for (const MPhiPoint& p : k.pts)
        if (p.cracked) {
            const MPhiPoint q = mphi_point(s, conc, 1000.0, p.phi, 100, std::nullopt, 100, true);
            EXPECT_EQ(p.M, q.M);
        }
}

TEST(MphiCurve, CancelEventEndsTheSweep) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    CANCEL_EVENT.set();
    EXPECT_THROW(mphi_curve(s, conc), Cancelled);
    CANCEL_EVENT.clear();
}

// A prestressed pile pulled far beyond its strands: no point converges.
TEST(MphiCurve, ThrustBeyondCapacityRaisesTheFallbackError) {
    const FiberSection s = test::ps_square_450(test::strand(270.0, "strand", "SI"));
    const Concrete conc = test::concrete_si(40000.0, true);
    try {
        mphi_curve(s, conc, {.P = -1e6});
        ADD_FAILURE();
    } catch (const ValueError& e) {
        EXPECT_NE(std::string(e.what()).find("M-phi failed"), std::string::npos);
    }
}

TEST(MphiCurve, PrestressedPileSweep) {
    const auto sd = test::strand(270.0, "strand", "SI");
    const FiberSection s = test::ps_square_450(sd);
    const Concrete conc = test::concrete_si(40000.0, true);
    const MPhiCurve k = mphi_curve(s, conc);
    ASSERT_GE(k.pts.size(), 10u);
    EXPECT_LE(k.pts.size(), 150u);
    EXPECT_GT(k.nominal_M, 0.0);
    for (std::size_t i = 1; i < k.pts.size(); ++i) EXPECT_GE(k.pts[i].M, k.pts[i - 1].M);
    // Precompression counts towards the end strain.
    const double eps_pc = s.f_pc / conc.Ec;
    EXPECT_GE(k.pts.back().eps_comp + eps_pc, conc.eps_term - 1e-12);
    // The same section without its prestressed flag takes the general path.
    FiberSection rc = s;
    rc.prestressed = false;
    const MPhiCurve g = mphi_curve(rc, conc);
    EXPECT_NE(g.pts.size() == k.pts.size() && g.nominal_M == k.nominal_M, true);
}

// Net tension beyond what the bonded concrete takes: the strands alone carry
// it, and every point neglects the concrete tension.
TEST(MphiCurve, PrestressedDeepTensionBranch) {
    const auto sd = test::strand(270.0, "strand", "SI");
    const FiberSection s = test::ps_square_450(sd);
    const Concrete conc = test::concrete_si(40000.0, true);
    const double P = -1200.0;
    const auto basis = moment_curvature::detail::deep_tension_strand_basis(s, conc, P, moment_curvature::detail::mphi_grid("SI", 0.45), 100);
    ASSERT_TRUE(basis);
    const MPhiCurve k = mphi_curve(s, conc, {.P = P});
    ASSERT_FALSE(k.pts.empty());
    for (const MPhiPoint& p : k.pts) EXPECT_TRUE(p.cracked);
    EXPECT_EQ(s.prestrain, -0.005);
}

// Two threads sweeping one fresh section and concrete at once (sharing the
// caches they fill) give the curve of a lone sweep.
TEST(MphiCurve, ConcurrentSweepsAgree) {
    const Concrete own_concrete = test::concrete_si();
    const MPhiCurve own_items = mphi_curve(test::circ_900(), own_concrete, {.P = 1500.0});
    const FiberSection s = test::circ_900();
    const Concrete conc_plain = test::concrete_si();
    MPhiCurve a, b;
    std::thread t1([&] { a = mphi_curve(s, conc_plain, {.P = 1500.0}); });
    std::thread t2([&] { b = mphi_curve(s, conc_plain, {.P = 1500.0}); });
    t1.join();
    t2.join();
    for (const MPhiCurve* k : {&a, &b}) {
        ASSERT_EQ(k->pts.size(), own_items.pts.size());
        EXPECT_EQ(k->nominal_M, own_items.nominal_M);
        for (std::size_t i = 0; i < k->pts.size(); ++i) {
            EXPECT_EQ(k->pts[i].phi, own_items.pts[i].phi);
            EXPECT_EQ(k->pts[i].M, own_items.pts[i].M);
            EXPECT_EQ(k->pts[i].c, own_items.pts[i].c);
        }
    }
}

TEST(MphiCurve, PStopNoneEqualsP) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    const MPhiCurve a = mphi_curve(s, conc, {.P = 500.0});
    const MPhiCurve b = mphi_curve(s, conc, {.P = 500.0, .p_stop = 500.0});
    ASSERT_EQ(a.pts.size(), b.pts.size());
    EXPECT_EQ(a.nominal_M, b.nominal_M);
    for (std::size_t i = 0; i < a.pts.size(); ++i) EXPECT_EQ(a.pts[i].M, b.pts[i].M);
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
