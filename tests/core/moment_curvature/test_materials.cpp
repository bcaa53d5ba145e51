/*
 * Checks the stress-strain laws of concrete, reinforcing steel and prestressing strand. Each test
 * builds a material from a set of fields, lets the constructor fill in moduli, peak strains and
 * limits, and then asks for stress at chosen strains. Worked values appear twice where rounding
 * matters, once as rounded text and once as the exact double, so a reordered formula shows up as a
 * last-digit change. Branch limits are probed with the next representable double, which tells an
 * inclusive limit from an exclusive one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/moment_curvature/switches.h"
#include "helpers.h"

namespace kelvara::core::moment_curvature {
namespace {

using test::fixed;

// --- Concrete -----------------------------------------------------------------

TEST(Concrete, WorkedValuesOfTheCompletion) {
    // Ec is 57000 * sqrt(4000) and fr is -7.5 * sqrt(4000) = -474.342. Compression is positive, so
    // fr and eps_r are negative.
    const Concrete us = test::concrete(4000.0);
    EXPECT_EQ(fixed(us.Ec, 2), "3604996.53");
    EXPECT_EQ(fixed(us.eps0, 8), "0.00188627");
    EXPECT_EQ(fixed(us.fr, 3), "-474.342");
    EXPECT_EQ(fixed(us.eps_r, 9), "-0.000115370");
    EXPECT_EQ(us.Ec, 3604996.5325919525);
    EXPECT_EQ(us.eps_r, -0.00011537031245258208);
    // The prestressed flag lowers the rupture factor from 7.5 to 4: -4 * sqrt(4000) = -252.982.
    const Concrete ps(ConcreteFields{.fc = 4000.0, .units = "US", .prestressed = true});
    EXPECT_EQ(fixed(ps.fr, 3), "-252.982");
    const Concrete si = test::concrete(27579.0, "SI");
    EXPECT_EQ(fixed(si.Ec, 1), "24855586.5");
    EXPECT_EQ(fixed(si.fr, 2), "-3270.47");
    EXPECT_EQ(si.fr, -3270.4687448122404);
}

TEST(Concrete, WorkedValuesOfManderConfinement) {
    // With fl/fc = 0.1 the confined strength is 5000 * (-1.254 + 2.254 * sqrt(1.794) - 0.2) =
    // 7825.07, and eps_cc = 0.002 * (1 + 5 * (fcc/fc - 1)) = 0.00765.
    const Concrete k(ConcreteFields{.fc = 5000.0, .units = "US", .confined = true, .fl = 500.0});
    EXPECT_EQ(fixed(k.fcc, 2), "7825.07");
    EXPECT_EQ(fixed(k.eps_cc, 8), "0.00765014");
    EXPECT_EQ(fixed(k.r_mander, 5), "1.34009");
    EXPECT_EQ(k.fcc, 7825.070142268302);
    EXPECT_EQ(k.r_mander, 1.3400890413654618);
    EXPECT_EQ(k.stress(k.eps_cc), 7825.070142268303);  // fcc to rounding
    EXPECT_EQ(k.stress(0.0), 0.0);
    // Without eps_cu the curve goes on for every strain.
    EXPECT_GT(k.stress(0.05), 0.0);
    // eps_cu is set on the finished copy, so stress() must read it at each call. The limit is
    // inclusive: 0.02 is still on the curve, and the next double drops to the US residual of 1.0.
    Concrete cu = k;
    cu.eps_cu = 0.02;
    EXPECT_EQ(cu.stress(0.02), k.stress(0.02));
    EXPECT_EQ(cu.stress(std::nextafter(0.02, 1.0)), 1.0);
}

TEST(Concrete, StressBranchesAndBreakpoints) {
    Concrete c = test::concrete(4000.0);
    EXPECT_EQ(c.stress(0.0), 0.0);
    EXPECT_EQ(c.stress(c.eps0), 4000.0);
    EXPECT_NEAR(c.stress(c.eps_term), 0.85 * 4000.0, 1e-9);
    // The nearest double above eps_term picks the branch after the descending line. That branch
    // returns the constant itself, so equality is exact, while the line's own end point needs a
    // tolerance.
    const double past = std::nextafter(c.eps_term, 1.0);
    EXPECT_EQ(c.stress(past), 0.85 * 4000.0);
    EXPECT_EQ(c.stress(0.5), 0.85 * 4000.0);
    // Spalling replaces the 0.85 fc plateau by the small residual stress, which depends on the
    // unit system: 1.0 for US, 0.001 for SI.
    c.spall = true;
    EXPECT_EQ(c.stress(past), 1.0);
    Concrete s = test::concrete(27579.0, "SI");
    s.spall = true;
    EXPECT_EQ(s.stress(0.01), 0.001);
    // Tension: -|fr| at eps_r, nothing below it, nothing when neglected.
    EXPECT_NEAR(c.stress(c.eps_r), c.fr, 1e-9);
    EXPECT_EQ(c.stress(std::nextafter(c.eps_r, -1.0)), 0.0);
    // The second argument switches tension off. Half of eps_r would carry stress without it.
    EXPECT_EQ(c.stress(c.eps_r / 2, true), 0.0);
    EXPECT_EQ(c.stress(0.0, true), 0.0);
    // A NaN strain gives zero stress; it is neither passed on nor refused.
    EXPECT_EQ(c.stress(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST(Concrete, StrongConcreteSkipsTheDescendingLine) {
    const Concrete c(ConcreteFields{.fc = 4000.0, .units = "US", .eps0 = 0.005});
    // 0.0045 / 0.005 = 0.9 on the parabola, giving 4000 * 0.99 = 3960. Past the peak, 0.006 is
    // already on the 3400 plateau.
    EXPECT_EQ(c.stress(0.0045), 4000.0 * ((2.0 * 0.9) - 0.9 * 0.9));
    EXPECT_EQ(c.stress(0.006), 0.85 * 4000.0);
}

TEST(Concrete, UnitsOtherThanUsAreSi) {
    // The unit test is an exact, case-sensitive match with "US"; the other spellings here take the
    // SI modulus factor.
    for (const char* u : {"SI", "us", "", "Us"}) {
        const Concrete c = test::concrete(4000.0, u);
        EXPECT_EQ(c.Ec, 149670.0 * std::sqrt(4000.0)) << u;
    }
}

TEST(Concrete, GivenRuptureAndRepeatedCompletion) {
    // The tension branch mirrors the parabola and so can reach no more than fc. A rupture stress
    // of 5000 is kept as given, but its strain is capped at -eps0, where the stress is -4000.
    const Concrete c(ConcreteFields{.fc = 4000.0, .units = "US", .fr = 5000.0});
    EXPECT_EQ(c.fr, 5000.0);
    EXPECT_EQ(c.eps_r, -c.eps0);  // |fr| >= fc
    EXPECT_NEAR(c.stress(c.eps_r), -4000.0, 1e-9);
    // A copy with changes keeps the derived Ec, eps0, fr even with another fc.
    const Concrete base = test::concrete(4000.0);
    // fields() hands back the completed values, and the constructor treats them as given. Raising
    // fc to 6000 therefore leaves Ec at 3604996.53; a caller who wants new derived values must
    // start from fresh fields.
    ConcreteFields f = base.fields();
    f.fc = 6000.0;
    const Concrete again(f);
    EXPECT_EQ(again.Ec, base.Ec);
    EXPECT_EQ(again.eps0, base.eps0);
    EXPECT_EQ(again.fr, base.fr);
}

TEST(Concrete, NonPositiveStrengthIsRefusedWithTheValue) {
    struct Case {
        double fc;
        const char* text;
    };
    for (const Case& k : {Case{0.0, "0.0"}, Case{-25.0, "-25.0"}, Case{-0.5, "-0.5"}}) {
        // The exception is caught by hand because its full text is compared, including the refused
        // value written with a decimal point. Reaching ADD_FAILURE means nothing was thrown.
        try {
            test::concrete(k.fc);
            ADD_FAILURE() << k.text;
        } catch (const ValueError& e) {
            EXPECT_EQ(e.message(), std::string("Concrete compressive strength f'c must be positive; got ") + k.text +
                                       ". Check the section's concrete strength input.");
        }
    }
}

TEST(Concrete, ManderPowerOverflowIsAnOverflowError) {
    Concrete k(ConcreteFields{.fc = 5000.0, .units = "US", .confined = true, .fl = 500.0});
    // 1e300 / eps_cc is about 1.3e302, and raised to r = 1.34 it passes the largest double. No
    // eps_cu is set, so the curve is not cut off before the power is taken.
    EXPECT_THROW(k.stress(1e300), OverflowError);
}

TEST(Concrete, ResidualStressByUnitSystem) {
    EXPECT_EQ(moment_curvature::detail::residual_stress("US"), 1.0);
    EXPECT_EQ(moment_curvature::detail::residual_stress("SI"), 0.001);
    EXPECT_EQ(moment_curvature::detail::residual_stress("us"), 0.001);
}

// --- Steel --------------------------------------------------------------------

TEST(Steel, CompletionByUnits) {
    const auto us = test::steel(60000.0);
    EXPECT_EQ(us->Es, 29000000.0);
    EXPECT_EQ(fixed(us->eps_y, 8), "0.00206897");
    // No units are named here, and Es completes to the SI value.
    const Steel si(SteelFields{.fy = 414000.0});
    EXPECT_EQ(si.Es, 200000000.0);
    EXPECT_EQ(si.eps_y, 414000.0 / 200000000.0);
    // A modulus just off the SI value counts as given and survives even with US units.
    const Steel kept(SteelFields{.fy = 60000.0, .Es = 200000001.0, .units = "US"});
    EXPECT_EQ(kept.Es, 200000001.0);
    // eps_y is always derived as fy / Es; the 0.5 passed in is overwritten.
    const Steel given(SteelFields{.fy = 60000.0, .units = "US", .eps_y = 0.5});
    EXPECT_EQ(given.eps_y, 60000.0 / 29000000.0);
}

TEST(Steel, ZeroModulusIsAClearValueError) {
    // Both signs of zero must be refused, since eps_y divides by Es.
    for (double es : {0.0, -0.0}) {
        try {
            Steel s(SteelFields{.fy = 60000.0, .Es = es});
            ADD_FAILURE();
        } catch (const ValueError& e) {
            EXPECT_NE(e.message().find("Es"), std::string::npos) << e.message();
        }
    }
}

TEST(Steel, ElasticPlasticAndHardening) {
    const auto p = test::steel(60000.0);
    // The yield strain itself is still elastic, so the expected value is the product, which may
    // differ from fy in the last digit. Beyond it, fy is returned exactly.
    EXPECT_EQ(p->stress(p->eps_y), 29000000.0 * p->eps_y);
    EXPECT_EQ(p->stress(std::nextafter(p->eps_y, 1.0)), 60000.0);
    EXPECT_EQ(p->stress(0.3), 60000.0);
    EXPECT_EQ(p->stress(-0.3), -60000.0);
    const auto h = test::steel(60000.0, "US", true);
    struct Case {
        double eps;
        double expected;
    };
    // Still flat at 0.0125, the curve rises to 75000 = 1.25 fy at 0.09 and falls again beyond.
    // Negative strain mirrors it.
    for (const Case& k : {Case{0.0125, 60000.0}, Case{0.02, 65010.405827263254}, Case{0.09, 75000.0},
                          Case{0.1, 74931.10624708458}, Case{0.2, 70438.71360414664},
                          Case{-0.02, -65010.405827263254}}) {
        EXPECT_EQ(h->stress(k.eps), k.expected) << k.eps;
    }
    EXPECT_EQ(fixed(h->stress(0.02), 2), "65010.41");
    EXPECT_EQ(fixed(h->stress(0.1), 2), "74931.11");
    // esu at or before esh switches hardening off.
    const Steel flat(SteelFields{.fy = 60000.0, .units = "US", .harden = true, .esh = 0.09, .esu = 0.09});
    EXPECT_EQ(flat.stress(0.1), 60000.0);
}

// --- Strand ---------------------------------------------------------------------

TEST(Strand, GradeSnapsToTheNearestPciRowLowerOnTies) {
    struct Case {
        double given;
        double grade;
    };
    // 260 lies 10 from both 250 and 270 and takes 250; 285 lies 15 from 270 and 300 and takes 270;
    // 400 is past the last row and takes 300.
    for (const Case& k : {Case{260, 250}, Case{285, 270}, Case{290, 300}, Case{400, 300}, Case{270, 270}}) {
        EXPECT_EQ(test::strand(k.given)->grade, k.grade) << k.given;
    }
}

TEST(Strand, CompletionAndConversion) {
    const auto s = test::strand(270.0);
    EXPECT_EQ(s->conv, 1000.0);
    EXPECT_EQ(s->E, 28000000.0);
    EXPECT_EQ(s->E_ksi, 28000.0);
    // The stress law uses its own modulus of 28500, apart from the 28000 reported as E_ksi.
    EXPECT_EQ(s->E_law_ksi, 28500.0);
    EXPECT_EQ(s->knee, 0.0086);
    EXPECT_EQ(test::strand(270.0, "strand", "SI")->conv, 6894.757);
    // Here an unmatched spelling falls back to the US factor, the opposite of concrete, where it
    // falls back to SI.
    EXPECT_EQ(test::strand(270.0, "strand", "si")->conv, 1000.0);
    const auto bar = test::strand(150.0, "bar");
    EXPECT_EQ(bar->E_ksi, 29000.0);
    EXPECT_EQ(bar->knee, 150.0 / 29000.0);
    const auto cfcc = test::strand(354.0, "cfcc");
    EXPECT_EQ(cfcc->E_ksi, 22481.0);
    EXPECT_EQ(cfcc->knee, 354.0 / 22481.0);
    // The fourth argument replaces the grade in the knee strain: 400 / 22481 instead of 354 /
    // 22481.
    EXPECT_EQ(test::strand(354.0, "cfcc", "US", 400.0)->knee, 400.0 / 22481.0);
}

TEST(Strand, WorkedStresses) {
    const auto s = test::strand(270.0);
    // 28500 * 0.005 * 1000 = 142500; the modulus of 28000 would give 140000.
    EXPECT_EQ(s->stress(0.005), 142500.0);
    EXPECT_EQ(fixed(s->stress(0.01), 2), "256666.67");
    EXPECT_EQ(s->stress(-0.01), -s->stress(0.01));
    EXPECT_EQ(s->stress(0.0086), 28500.0 * 0.0086 * 1000.0);
    EXPECT_LT(s->stress(std::nextafter(0.0086, 1.0)), s->stress(0.0086));  // the small step down
    EXPECT_LT(s->stress(10.0), 270000.0);
    const auto g250 = test::strand(250.0);
    EXPECT_GT(g250->stress(std::nextafter(0.0076, 1.0)), g250->stress(0.0076));  // a step up
    const auto bar = test::strand(150.0, "bar");
    EXPECT_EQ(bar->stress(0.004), 29000.0 * 0.004 * 1000.0);
    EXPECT_EQ(bar->stress(0.02), 150000.0);
    const auto cfcc = test::strand(354.0, "cfcc");
    EXPECT_EQ(cfcc->stress(cfcc->knee), 22481.0 * cfcc->knee * 1000.0);
    // CFCC is linear up to its knee and carries nothing beyond it, whereas the bar stays flat at
    // its grade.
    EXPECT_EQ(cfcc->stress(std::nextafter(cfcc->knee, 1.0)), 0.0);
    EXPECT_EQ(cfcc->stress(-std::nextafter(cfcc->knee, 1.0)), -0.0);
    for (const auto& m : {s, bar, cfcc}) EXPECT_EQ(m->stress(0.0), 0.0);
}

TEST(Materials, PackedKindsAndKnees) {
    const auto st = test::steel(60000.0);
    const auto cf = test::strand(354.0, "cfcc");
    // Calls go through the common base, as a section sees its bars. Plain steel answers with a
    // zero knee, CFCC with its own.
    const BarMaterial& a = *st;
    const BarMaterial& b = *cf;
    EXPECT_EQ(a.material_spec(), "");
    EXPECT_FALSE(a.is_cfcc());
    EXPECT_EQ(a.knee_of(), 0.0);
    EXPECT_TRUE(b.is_cfcc());
    EXPECT_EQ(b.knee_of(), cf->knee);
    EXPECT_EQ(a.stress(0.001), st->stress(0.001));
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
