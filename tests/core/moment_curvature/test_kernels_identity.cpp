// The kernel route against the plain loops on real sections: every printed
// column of every curve point, every section force and the steel curve
// points must be the same bits with the kernels on and off.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/settings.h"
#include "core/fiber_builders/builder.h"
#include "core/moment_curvature/forces.h"
#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/sweep.h"
#include "core/moment_curvature/switches.h"
#include "core/sections/registry.h"
#include "core/steel_fiber/steel_mphi.h"

namespace kelvara::core::moment_curvature {
namespace {

namespace fb = fiber_builders;

// One row of the table that the section tests run over. Beside -1 and the modes 0 to 3, mode may
// be -2: the route is then not asserted at all, although the comparisons of curves and forces
// still cover the row. params holds only the entries that differ from the defaults of the section
// type.
struct Scenario {
    const char* label;
    const char* type;
    const char* units;
    std::vector<std::pair<const char*, Value>> params;
    int mode;  // the kernel set's mode at 100 slices; -1 none (plain only)
};

// Defaults go in first and the row's own entries are written over them, so a row that names only
// num_bars changes one entry and keeps the rest. In the other order the defaults would replace the
// overrides.
Section make(const Scenario& k) {
    Section s;
    s.name = "S1";
    s.type_key = k.type;
    s.params = sections::default_params(k.type, k.units);
    for (const auto& [key, v] : k.params) s.params[key] = v;
    return s;
}

// Built once, on the first call, and handed out by reference. The labels are more than text for
// messages: the switch test below finds its sections by comparing them, so renaming a label here
// without renaming it there leaves that variant with nothing to compare.
const std::vector<Scenario>& section_cases() {
    static const std::vector<Scenario> t = {
        {"round RC", "round_concrete", "SI", {{"num_bars", Value(12)}}, 1},
        {"round RC US", "round_concrete", "US", {{"num_bars", Value(10)}}, 1},
        {"round RC offset cage", "round_concrete", "SI", {{"num_bars", Value(8)}, {"offset", Value(0.05)}}, -2},
        {"rect RC", "rect_concrete", "SI", {{"pattern", Value("rect")}, {"n_x", Value(4)}, {"n_y", Value(3)}}, 1},
        {"plain round", "round_concrete", "SI", {}, 0},
        {"round RC confined", "round_concrete", "SI", {{"num_bars", Value(12)}, {"confined", Value(true)}}, 2},
        {"round RC confined US", "round_concrete", "US", {{"num_bars", Value(10)}, {"confined", Value(true)}}, 2},
        {"rect RC confined hardening", "rect_concrete", "SI",
         {{"pattern", Value("rect")}, {"confined", Value(true)}, {"strain_harden", Value(true)}}, 2},
        {"square PS strand", "square_ps", "SI", {}, 3},
        {"round PS void US", "round_ps_void", "US", {}, 3},
        {"octagonal PS bar", "oct_ps", "SI", {{"strand_type", Value("smooth160")}}, 3},
        {"square PS CFCC", "square_ps", "SI", {{"strand_type", Value("cfcc")}}, 3},
        {"cased", "round_casing", "SI", {{"num_bars", Value(8)}}, -2},
        {"cased plain", "round_casing", "US", {}, 0},
        {"cased core", "round_casing_core", "SI", {}, -2},
    };
    return t;
}

bool identical(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

void check_points_equal(const MPhiPoint& a, const MPhiPoint& b, const std::string& subject_text) {
    EXPECT_TRUE(identical(a.phi, b.phi)) << subject_text;
    EXPECT_TRUE(identical(a.M, b.M)) << subject_text << " M " << a.M << " " << b.M;
    EXPECT_TRUE(identical(a.EI, b.EI)) << subject_text;
    EXPECT_TRUE(identical(a.c, b.c)) << subject_text << " c " << a.c << " " << b.c;
    EXPECT_TRUE(identical(a.eps_comp, b.eps_comp)) << subject_text;
    EXPECT_TRUE(identical(a.eps_tens, b.eps_tens)) << subject_text;
    EXPECT_EQ(a.converged, b.converged) << subject_text;
    EXPECT_TRUE(identical(a.eps_steel, b.eps_steel)) << subject_text;
    EXPECT_TRUE(identical(a.sig_conc, b.sig_conc)) << subject_text;
    EXPECT_TRUE(identical(a.sig_conf, b.sig_conf)) << subject_text;
    EXPECT_TRUE(identical(a.sig_steel, b.sig_steel)) << subject_text << " sig_steel " << a.sig_steel << " " << b.sig_steel;
    EXPECT_EQ(a.cracked, b.cracked) << subject_text;
}

// A fresh model, so that nothing one route computed reaches the other.
fb::FiberModel model(const Scenario& k) {
    auto m = fb::section_to_fiber_impl(make(k), k.units);
    if (!m) throw std::runtime_error(std::string("no model for ") + k.label);
    return *m;
}

// Adds up the concrete area of 100 slices to get the section area behind the P/fcAg ratios. Giving
// the load as a ratio lets one list of values suit sections of different size and unit system.
double concrete_area(const FiberSection& sec) {
    double A = 0.0;
    for (double a : slice_areas(sec, 100)->concrete_part) A += a;
    return A;
}

struct CaseResult {
    MPhiCurve curve;
    unsigned long long evaluation_count;
};

// Runs one route from start to finish. The override comes first, so the model, the load and the
// curve are all made under the same setting, and it ends with the function. The counter is read
// after the model and the load are ready, so only the evaluations of mphi_curve are counted: a
// counter going from 500 to 740 gives 240.
CaseResult curve_and_evaluations(const Scenario& k, double frac, bool nb) {
    settings::ScopedOverride o(NB_ACTIVE, nb);
    const fb::FiberModel m = model(k);
    // A ratio of 0.3 with fc = 30000 kPa and 0.5 m2 of concrete gives P = 4500 kN; the ratio -0.02
    // gives -300 kN, a net tension.
    const double P = frac * m.conc->fc * concrete_area(*m.sec);
    const unsigned long long n0 = force_evaluation_count();
    MPhiCurve curve = mphi_curve(*m.sec, *m.conc, {.P = P});
    return {std::move(curve), force_evaluation_count() - n0};
}

MPhiCurve curve_of(const Scenario& k, double frac, bool nb) { return curve_and_evaluations(k, frac, nb).curve; }

TEST(KernelIdentity, EveryPrintedColumnOfEveryCurvePointIsTheSameBits) {
    for (const Scenario& k : section_cases()) {
        for (double frac : {0.0, 0.1, 0.3, -0.02}) {
            const std::string subject_text = std::string(k.label) + " P/fcAg=" + std::to_string(frac);
            const CaseResult a = curve_and_evaluations(k, frac, true);
            const CaseResult b = curve_and_evaluations(k, frac, false);
            const MPhiCurve& on = a.curve;
            const MPhiCurve& off = b.curve;
            // Must be an ASSERT: the loop below runs to the size of one curve and indexes the
            // other with it, so a shorter second curve would be read past its end.
            ASSERT_EQ(on.pts.size(), off.pts.size()) << subject_text;
            EXPECT_TRUE(identical(on.nominal_M, off.nominal_M)) << subject_text;
            for (std::size_t i = 0; i < on.pts.size(); ++i)
                check_points_equal(on.pts[i], off.pts[i], subject_text + " point " + std::to_string(i));
            // The benchmarks' evaluation count does not depend on the route.
            EXPECT_EQ(a.evaluation_count, b.evaluation_count) << subject_text;
        }
    }
}

// The other integrations the switches select: confined cores on the
// general loop, bars and strands as point fibres.
TEST(KernelIdentity, CurvesAgreeUnderTheSwitchesThatChangeTheIntegration) {
    struct RouteVariant {
        settings::Switch<bool>* sw;
        const char* label;
    } variants[] = {
        {&ROUND_CONFINED_SLICING, "round RC confined"},
        {&RECT_CONFINED_SLICING, "rect RC confined hardening"},
        {&REBAR_SLICING, "round RC"},
        {&PS_STRAND_SLICING, "square PS strand"},
        {&PS_BAR_SLICING, "octagonal PS bar"},
    };
    for (const RouteVariant& v : variants) {
        // Lives to the end of this pass of the loop, so each variant runs with just its own switch
        // forced off. curve_of sets NB_ACTIVE inside this scope, which puts both routes under the
        // same switched integration.
        settings::ScopedOverride off_switch(*v.sw, false);
        for (const Scenario& k : section_cases()) {
            if (std::string(k.label) != v.label) continue;
            for (double frac : {0.0, 0.2}) {
                const std::string subject_text = std::string(k.label) + " without " + v.sw->name() + " " + std::to_string(frac);
                const MPhiCurve on = curve_of(k, frac, true);
                const MPhiCurve off = curve_of(k, frac, false);
                ASSERT_EQ(on.pts.size(), off.pts.size()) << subject_text;
                EXPECT_TRUE(identical(on.nominal_M, off.nominal_M)) << subject_text;
                for (std::size_t i = 0; i < on.pts.size(); ++i)
                    check_points_equal(on.pts[i], off.pts[i], subject_text + " point " + std::to_string(i));
            }
        }
    }
}

TEST(KernelIdentity, TheKernelRouteServesTheSectionsItShould) {
    if (!nb_kernels()) GTEST_SKIP() << "the kernel route is switched off (FENMARK_NB=0)";
    for (const Scenario& k : section_cases()) {
        const fb::FiberModel m = model(k);
        const auto s = moment_curvature::detail::nb_set(*m.sec, 100);
        // Has to come before the test for negative modes; otherwise the -2 rows would be held to
        // the rule for -1 and fail whenever a set is built for them.
        if (k.mode == -2) continue;  // whichever route the core takes
        if (k.mode < 0) {
            EXPECT_FALSE(s) << k.label;
            continue;
        }
        ASSERT_TRUE(s) << k.label;
        EXPECT_EQ(s->mode, k.mode) << k.label;
    }
}

// Compares single force evaluations, apart from any curve. Depths c/h below 0 and above 1 put the
// neutral axis outside the section. The curvatures are divided by h so that phi times h is a
// strain: 0.03 / h with c/h = 0.5 gives 0.015 at the edge. The negative curvature swaps the
// compressed and stretched sides. Each route keeps one model over all combinations, so slice data
// held for 7 slices must not be used for 100.
TEST(KernelIdentity, SectionForcesAgreeOverDepthsCurvaturesAndTensionFlags) {
    for (const Scenario& k : section_cases()) {
        const fb::FiberModel on = model(k);
        const fb::FiberModel off = model(k);
        const double h = on.sec->h;
        for (int nslices : {7, 100}) {
            for (double phi : {0.0, 1e-4 / h, 2e-3 / h, 0.03 / h, -1e-3 / h}) {
                for (double cf : {-1.5, -0.01, 0.0, 0.05, 0.37, 0.5, 0.93, 1.0, 2.7}) {
                    for (bool nt : {false, true}) {
                        ForceMoment a, b;
                        {
                            settings::ScopedOverride o(NB_ACTIVE, true);
                            a = section_forces(*on.sec, *on.conc, cf * h, phi, nslices, nt);
                        }
                        {
                            settings::ScopedOverride o(NB_ACTIVE, false);
                            b = section_forces(*off.sec, *off.conc, cf * h, phi, nslices, nt);
                        }
                        const std::string subject_text = std::string(k.label) + " n=" + std::to_string(nslices) +
                                                " phi=" + std::to_string(phi) + " c/h=" + std::to_string(cf);
                        EXPECT_TRUE(identical(a.first, b.first)) << subject_text << " " << a.first << " " << b.first;
                        EXPECT_TRUE(identical(a.second, b.second)) << subject_text << " " << a.second << " " << b.second;
                    }
                }
            }
        }
    }
}

TEST(KernelIdentity, TheSpreadBarAndConfinedRoutinesCalledDirectlyAgree) {
    for (const Scenario& k : section_cases()) {
        if (k.mode != 1 && k.mode != 2) continue;
        const fb::FiberModel on = model(k);
        const fb::FiberModel off = model(k);
        // Mode 1 rows go to the bar routine and mode 2 rows to the confined one, which therefore
        // also gets the round confined sections of the table. Both functions need the same
        // signature for this choice to compile.
        const auto routine = k.mode == 1 ? &moment_curvature::detail::manual_bar_forces : &moment_curvature::detail::rect_confined_forces;
        const double h = on.sec->h;
        for (double phi : {3e-4 / h, 0.01 / h})
            for (double cf : {0.1, 0.45, 0.8}) {
                ForceMoment a, b;
                {
                    settings::ScopedOverride o(NB_ACTIVE, true);
                    a = routine(*on.sec, *on.conc, cf * h, phi, 100, false);
                }
                {
                    settings::ScopedOverride o(NB_ACTIVE, false);
                    b = routine(*off.sec, *off.conc, cf * h, phi, 100, false);
                }
                EXPECT_TRUE(identical(a.first, b.first) && identical(a.second, b.second)) << k.label << " " << cf;
            }
    }
}

TEST(KernelIdentity, SteelTubeCurvePointsAreTheSameBits) {
    for (const char* units : {"SI", "US"}) {
        Section s;
        s.name = "P1";
        s.type_key = "steel_pipe";
        s.params = sections::default_params("steel_pipe", units);
        for (double P : {0.0, 500.0}) {
            std::optional<steel_fiber::SteelCurvePoints> on, off;
            {
                settings::ScopedOverride o(NB_ACTIVE, true);
                on = steel_fiber::steel_mphi_pts(s, units, P);
            }
            {
                settings::ScopedOverride o(NB_ACTIVE, false);
                off = steel_fiber::steel_mphi_pts(s, units, P);
            }
            // Both routes must return a curve. Two empty results would agree with each other yet
            // leave nothing to dereference below, so they count as a failure too.
            ASSERT_TRUE(on && off) << units;
            ASSERT_EQ(on->pts.size(), off->pts.size());
            for (std::size_t i = 0; i < on->pts.size(); ++i)
                check_points_equal(on->pts[i], off->pts[i], std::string("steel pipe ") + units + " " + std::to_string(i));
        }
    }
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
