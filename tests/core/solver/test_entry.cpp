/*
 * Checks what solve_pile does around its iteration: the defaults of its records, the cancel
 * request, the arguments it rejects or ignores, and the starting values it takes. Most tests build
 * a small valid pile with make_pile, change one thing and compare the result with the unchanged
 * solve or with a fixed expectation. Settings are changed through scoped overrides and the cancel
 * event through a guard, because both outlive a single solve and would otherwise reach later
 * tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "helpers.h"

namespace kelvara::core::solver {
namespace {

using test::linear_curve;
using test::same_bits;
using test::make_pile;

// Clears the event on every way out of the scope, also when an exception leaves the test; a
// request left set would make later solves throw Cancelled.
struct CancelGuard {
    CancelGuard() { CANCEL_EVENT.set(); }
    ~CancelGuard() { CANCEL_EVENT.clear(); }
};

TEST(Records, DefaultsAndCodes) {
    const HeadBC bc;
    EXPECT_EQ(bc.kind, BC_SHEAR_MOMENT);
    EXPECT_EQ(bc.v1, 0.0);
    EXPECT_EQ(bc.v2, 0.0);
    const int code_id[] = {BC_SHEAR_MOMENT, BC_SHEAR_SLOPE, BC_SHEAR_ROTSTIFF, BC_DEFL_MOMENT, BC_DEFL_SLOPE};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(code_id[i], i + 1);
    // The two results must not share their info: a key set in one may not appear in the other.
    SolveResult a, b;
    a.info.set("x", Value(1));
    EXPECT_TRUE(b.info.empty());
    EXPECT_TRUE(a.stress.is_none());
    EXPECT_EQ(a.abort_reason, "");
}

TEST(Records, DeflectionRuleHelpers) {
    // The default rule takes the size of the first argument, |-0.3| = 0.3, and ignores the larger
    // second one; the grace20_maks3 rule below takes the 0.5.
    EXPECT_EQ(detail::r9_value(-0.3, 0.5), 0.3);
    EXPECT_TRUE(detail::r9_accept_converged());
    {
        settings::ScopedOverride o(R9_RULE, ShortText("grace20_maks3"));
        EXPECT_EQ(detail::r9_value(-0.3, 0.5), 0.5);
        EXPECT_FALSE(detail::r9_accept_converged());
    }
    // The override above has ended with its block, so this false comes from the switch alone and
    // not from the rule.
    settings::ScopedOverride o(R9_ACCEPT_CONVERGED, false);
    EXPECT_FALSE(detail::r9_accept_converged());
}

TEST(Entry, CancelRequestStopsEverySolveBeforeAnyWork) {
    CancelGuard cancel;
    EXPECT_TRUE(CANCEL_EVENT.is_set());
    SolveArgs a = make_pile(10, 10.0, 1000.0, linear_curve(100.0));
    try {
        solve_pile(a);
        ADD_FAILURE();
    } catch (const Cancelled& e) {
        EXPECT_STREQ(e.what(), "Analysis cancelled by the user.");
        EXPECT_TRUE(e.is_kind("Dibatalkan"));
        EXPECT_TRUE(e.is_kind("RuntimeError"));  // caught like any runtime error
    }
    a.shear_flex = std::vector<double>(11, 1.0);
    // Zero EI at the nodes would otherwise return an "ei_nol" result without throwing, so this
    // shows that the cancel request is looked at first.
    a.ei_of_M = std::vector<soil_profile::EiFunctionPtr>(11, soil_profile::zero_ei());
    EXPECT_THROW(solve_pile(a), Cancelled);
}

TEST(Entry, ZeroStiffnessNodeGivesTheNoSolutionResult) {
    SolveArgs a = make_pile(4, 10.0, 1000.0, linear_curve(100.0));
    // Five null pointers, of which only node 3 gets a function, so the result has to name that
    // node alone.
    a.ei_of_M = std::vector<soil_profile::EiFunctionPtr>(5);
    (*a.ei_of_M)[3] = soil_profile::zero_ei();
    a.shear_flex = std::vector<double>(5, 1.0);  // the zero-EI result comes first
    a.max_deflection = 0.5;
    const SolveResult r = solve_pile(a);
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.iterations, 1);
    EXPECT_EQ(r.abort_reason, "ei_nol");
    EXPECT_TRUE(std::isnan(r.max_dy));
    EXPECT_EQ(r.h, 2.5);
    EXPECT_EQ(r.depth, (std::vector<double>{0.0, 2.5, 5.0, 7.5, 10.0}));
    // The state arrays come back as zeros at full length, not empty, so a caller can still index
    // them by node.
    for (const auto* v : {&r.y, &r.slope, &r.moment, &r.shear, &r.soil_p, &r.es}) EXPECT_EQ(*v, std::vector<double>(5));
    EXPECT_FALSE(r.w_dist);
    // The comparison covers the order of the keys, so adding or moving an entry in the solver's
    // info means changing this list too.
    EXPECT_EQ(r.info.keys(), (std::vector<std::string>{"N", "length", "R", "R_matriks", "convergence_tol",
                                                       "deflection_limit", "max_iter", "iter_akhir", "singular_node",
                                                       "singular_pivot", "ei_nol_simpul"}));
    EXPECT_EQ(r.info.at("ei_nol_simpul"), Value(List{Value(3)}));
    EXPECT_EQ(r.info.at("deflection_limit"), Value(0.5));
    EXPECT_TRUE(r.info.at("singular_node").is_none());
}

// The base pile has 4 elements and 5 nodes, so an array given per node needs 5 values. Each case
// spoils one argument of a fresh copy, which ties the exception to that argument.
TEST(Entry, ArgumentsASolveCannotWorkWith) {
    struct Scenario {
        const char* label;
        void (*modify)(SolveArgs&);
    } cases[] = {
        {"no element", [](SolveArgs& a) { a.EI = {1000.0}; }},
        {"zero length", [](SolveArgs& a) { a.length = 0.0; }},
        {"NaN length", [](SolveArgs& a) { a.length = std::nan(""); }},
        {"zero EI", [](SolveArgs& a) { a.EI[2] = 0.0; }},
        {"negative EI", [](SolveArgs& a) { a.EI[0] = -5.0; }},
        {"infinite EI", [](SolveArgs& a) { a.EI[4] = INFINITY; }},
        {"short width", [](SolveArgs& a) { a.b.pop_back(); }},
        {"missing curve", [](SolveArgs& a) { a.curves.pop_back(); }},
        {"long load", [](SolveArgs& a) { a.w_dist = std::vector<double>(6, 1.0); }},
        {"short soil movement", [](SolveArgs& a) { a.soil_move = std::vector<double>(3, 0.0); }},
        {"forced moduli per node", [](SolveArgs& a) { a.es_start = std::vector<double>(2, 1.0); }},
        {"couple at no position", [](SolveArgs& a) { a.conc_loads = std::vector<ConcLoad>{{2, 0.0, 1.0, NAN}}; }},
    };
    for (const Scenario& k : cases) {
        SolveArgs a = make_pile(4, 10.0, 1000.0, linear_curve(100.0));
        k.modify(a);
        EXPECT_THROW(solve_pile(a), ValueError) << k.label;
    }
}

TEST(Entry, StartingArraysOfTheWrongLengthAreIgnored) {
    const SolveArgs a = make_pile(8, 8.0, 500.0, linear_curve(64.0));
    SolveArgs b = a;
    // Nine nodes: this array is one value short and the next one too long. Unlike a load of the
    // wrong length, a starting array that does not fit raises nothing and leaves the result bit
    // for bit the same.
    b.y_init = std::vector<double>(8, 0.01);
    b.R_init = std::vector<double>(10, 7.0);
    const SolveResult ra = solve_pile(a), rb = solve_pile(b);
    EXPECT_TRUE(same_bits(ra.y, rb.y));
    EXPECT_EQ(ra.info.at("R"), rb.info.at("R"));
}

TEST(Entry, StartingStiffnessSkipsTheHeadTwin) {
    SolveArgs a = make_pile(4, 4.0, 500.0, linear_curve(64.0));
    // With no pass run, the reported R is still the starting stiffness.
    a.max_iter = 0;
    a.R_init = std::vector<double>{1.0, 2.0, 3.0, 4.0, 5.0};
    EXPECT_EQ(solve_pile(a).info.at("R")[1], Value(2.0));
    a.R_init.reset();
    // Without R_init the node below the head takes the head's value, so R[1] is 9 and not 2; a
    // given R_init is kept as it stands.
    a.EI = {9.0, 2.0, 3.0, 4.0, 5.0};
    EXPECT_EQ(solve_pile(a).info.at("R")[1], Value(9.0));
}

TEST(Entry, EmptyTipSpringModeIsTheDefault) {
    SolveArgs a = make_pile(6, 6.0, 500.0, linear_curve(64.0));
    a.tip_moment_curve = TipCurve{{0.0, 0.0}, {0.01, 200.0}};
    a.tip_shear_spring = 30.0;
    SolveArgs b = a;
    b.tip_spring_mode = "";
    SolveArgs c = a;
    c.tip_spring_mode = "sepihak";  // the one-sided tip slope
    const SolveResult ra = solve_pile(a), rb = solve_pile(b), rc = solve_pile(c);
    EXPECT_TRUE(same_bits(ra.y, rb.y));
    // Shows that the mode matters for this pile; without it the equalities here would also hold if
    // the mode were never read.
    EXPECT_FALSE(same_bits(ra.y, rc.y));
    // The argument is unset in a, so the setting decides, with the same bits as the mode given
    // directly.
    settings::ScopedOverride o(TIP_SPRING_MODE, ShortText("sepihak"));
    EXPECT_TRUE(same_bits(solve_pile(a).y, rc.y));
}

TEST(Entry, ForcedFirstModulus) {
    std::vector<pycurves::PyCurve> curves = {linear_curve(50.0), test::softening(10.0, 0.0), pycurves::PyCurve{},
                                             linear_curve(5.0)};
    curves[1].pu = 0.0;
    curves[1].es_initial = 0.0;
    // A single value goes only to nodes whose curve has resistance: the zeroed curve and the empty
    // one stay at 0. A list per node is taken unchanged, also the 2.0 and 3.0 at those two nodes.
    EXPECT_EQ(detail::apply_es_start(EsStart{500.0}, curves), (std::vector<double>{500.0, 0.0, 0.0, 500.0}));
    const std::vector<double> per_node{1.0, 2.0, 3.0, 4.0};
    EXPECT_EQ(detail::apply_es_start(EsStart{per_node}, curves), per_node);
}

TEST(Entry, ForcedModulusActsInTheFirstPassOnly) {
    SolveArgs a = make_pile(10, 10.0, 2000.0, linear_curve(64.0));
    SolveArgs b = a;
    // Far from the spring's own 64. If it acted beyond the first pass, the deflections could not
    // agree to 1e-12 at the end.
    b.es_start = 5000.0;
    const SolveResult ra = solve_pile(a), rb = solve_pile(b);
    EXPECT_TRUE(ra.converged);
    EXPECT_TRUE(rb.converged);
    EXPECT_EQ(rb.iterations, 6);
    for (std::size_t m = 0; m < ra.y.size(); ++m) EXPECT_NEAR(rb.y[m], ra.y[m], 1e-12);
}

}  // namespace
}  // namespace kelvara::core::solver
