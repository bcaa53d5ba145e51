// Tip springs in every tip spring mode, and the stop of an iteration whose
// deflection runs away.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string_view>

#include "helpers.h"

namespace kelvara::core::solver {
namespace {

using test::linier;
using test::tiang;

struct KasusUjung {
    const char* nama;
    SolveArgs a;
    std::optional<double> y_kepala;  // head deflection where a figure is known
};

// Tip springs stiff against the pile: each would feed a lagging error back
// amplified.
std::vector<KasusUjung> meja_ujung() {
    std::vector<KasusUjung> t;
    // Spring times tip compliance about three: a lagging spring force
    // triples every error.
    SolveArgs pendek = tiang(50, 5.0, 1.0e5, linier(2000.0 * 0.6), {BC_SHEAR_MOMENT, 100.0, 0.0});
    pendek.tip_shear_spring = 5000.0;
    t.push_back({"5 m pile on a linear tip spring", pendek, 0.0558349});
    // The tip moves a few micrometres, on the steep start of its curve.
    SolveArgs panjang = tiang(60, 30.0, 2.0e6, linier(1200.0), {BC_SHEAR_MOMENT, 100.0, 0.0});
    panjang.tip_shear_curve = KurvaUjung{{0.0, 0.0}, {0.001, 1000.0}, {0.01, 1500.0}};
    t.push_back({"30 m pile on a stiff tip curve", panjang, std::nullopt});
    // A tip moment curve well below the pile's own EI / L.
    SolveArgs momen = pendek;
    momen.tip_shear_spring.reset();
    momen.tip_moment_curve = KurvaUjung{{0.0, 0.0}, {0.002, 5.0}, {0.02, 10.0}};
    t.push_back({"tip moment curve", momen, std::nullopt});
    SolveArgs keduanya = pendek;
    keduanya.tip_moment_curve = KurvaUjung{{0.0, 0.0}, {0.002, 20.0}, {0.02, 40.0}};
    t.push_back({"tip spring and tip moment curve", keduanya, std::nullopt});
    // The element solve of shear-flexible piles.
    SolveArgs elemen = tiang(40, 8.0, 1.0e5, linier(1200.0), {BC_SHEAR_MOMENT, 100.0, 0.0});
    elemen.shear_flex = std::vector<double>(41, 1e-3);
    elemen.tip_shear_curve = panjang.tip_shear_curve;
    t.push_back({"shear-flexible pile on a stiff tip curve", elemen, std::nullopt});
    SolveArgs elemen_momen = momen;
    elemen_momen.shear_flex = std::vector<double>(51, 1e-3);
    elemen_momen.tip_moment_curve = KurvaUjung{{0.0, 0.0}, {0.002, 100.0}, {0.02, 200.0}};
    t.push_back({"shear-flexible pile on a stiff tip moment curve", elemen_momen, std::nullopt});
    return t;
}

// Whatever form a mode gives the tip springs, the iteration converges, and
// to the answer of the springs in the matrix unless the mode takes the tip
// slope one-sided.
TEST(TipSprings, EveryModeConvergesToItsAnswer) {
    for (const auto& [nama, a, y_kepala] : meja_ujung()) {
        SolveArgs m = a;
        m.pegas_ujung = "matriks";
        const SolveResult matriks = solve_pile(m);
        ASSERT_TRUE(matriks.converged) << nama;
        if (y_kepala) {
            EXPECT_NEAR(matriks.y[0], *y_kepala, 5e-8) << nama;
        }
        for (const char* mode : {"", "rhs_pusat", "sepihak"}) {  // "" is the default mode
            SolveArgs b = a;
            b.pegas_ujung = mode;
            const SolveResult r = solve_pile(b);
            SCOPED_TRACE(testing::Message() << nama << ", mode '" << mode << "'");
            EXPECT_EQ(r.abort_reason, "");
            EXPECT_TRUE(r.converged) << "after " << r.iterations << " passes, head " << r.y[0];
            if (!r.converged) continue;
            // The one-sided tip slope of the finite-difference solve has an
            // answer of its own (the next test).
            if (std::string_view(mode) == "sepihak" && a.tip_moment_curve && !a.shear_flex) continue;
            for (std::size_t k = 0; k < r.y.size(); ++k) EXPECT_NEAR(r.y[k], matriks.y[k], a.tol) << k;
            if (y_kepala) {
                EXPECT_NEAR(r.y[0], *y_kepala, 5e-8);
            }
        }
    }
}

// The one-sided mode keeps its own tip slope: on a soft tip moment curve,
// where the lagging form converged too, it ends where that form ended, away
// from the central slope of the matrix form.
TEST(TipSprings, OneSidedSlopeKeepsItsAnswer) {
    SolveArgs a = tiang(50, 5.0, 1.0e5, linier(2000.0 * 0.6), {BC_SHEAR_MOMENT, 100.0, 0.0});
    a.tip_moment_curve = KurvaUjung{{0.0, 0.0}, {0.002, 2.0}, {0.02, 4.0}};
    a.pegas_ujung = "sepihak";
    const SolveResult r = solve_pile(a);
    ASSERT_TRUE(r.converged);
    EXPECT_NEAR(r.y[0], 0.05754194823, a.tol);  // the lagging form's answer
    a.pegas_ujung = "matriks";
    EXPECT_GT(std::fabs(r.y[0] - solve_pile(a).y[0]), 4.0 * a.tol);
}

// A head load beyond what the soil can carry: each pass softens the springs
// further and the deflection grows without bound. The solve stops as soon
// as a pass moves the pile by more than its length, with or without a
// deflection limit, instead of running on until the springs vanish in
// rounding and the runaway deflection passes as converged.
TEST(Runaway, LoadBeyondTheSoilIsAnExcessiveDeflection) {
    for (std::optional<double> batas : {std::optional<double>{}, std::optional<double>{0.5}}) {
        SolveArgs a = tiang(50, 10.0, 5.0e4, test::lunak(3000.0, 60.0), {BC_SHEAR_MOMENT, 2000.0, 0.0});
        a.max_deflection = batas;
        const SolveResult r = solve_pile(a);
        SCOPED_TRACE(batas ? "with a limit" : "without a limit");
        EXPECT_FALSE(r.converged);
        EXPECT_EQ(r.abort_reason, "excessive_deflection");
        EXPECT_GT(r.max_dy, a.length);
        EXPECT_LE(r.iterations, 10);  // before the limit rule acts
    }
    // Within what the soil carries the same pile converges.
    SolveArgs a = tiang(50, 10.0, 5.0e4, test::lunak(3000.0, 60.0), {BC_SHEAR_MOMENT, 90.0, 0.0});
    EXPECT_TRUE(solve_pile(a).converged);
}

}  // namespace
}  // namespace kelvara::core::solver
