/*
 * Checks the shared pieces that the p-y curves rest on: the curve record, the loading and
 * unit-system names, the 17-point print grid and the tags on curve functions. The record tests
 * feed small lambdas into a PyCurve and watch which branch runs, with what argument, and when p
 * and es answer without it. The text tests fix exact spellings and error messages. The grid and
 * tag tests fix when a grid is refused or left alone, and that a tag belongs to one function
 * object.
 */
#include "core/pycurves/py_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "core/base/errors.h"
#include "core/pycurves/grid.h"

namespace kelvara::core::pycurves {
namespace {

// A branch that counts its calls.
struct Probe final : CurveFn {
    explicit Probe(std::function<double(double)> f) : f(std::move(f)) {}
    double operator()(double y) const override {
        ++calls;
        last = y;
        return f(y);
    }
    std::function<double(double)> f;
    // Mutable because the call operator is const, yet it has to record that it ran.
    mutable int calls = 0;
    // Starts at -1, which differs from the magnitudes that the tests pass in, so a branch that was
    // not called can be told apart.
    mutable double last = -1;
};

TEST(PyCurve, ZeroDeflectionNeverEvaluates) {
    auto probe = std::make_shared<Probe>([](double y) { return 2 * y; });
    PyCurve c{.p_of_y = probe, .es_initial = 7.0};
    EXPECT_EQ(c.p(0.0), 0.0);
    // Negative zero compares equal to zero and takes the same shortcut, so neither sign reaches
    // the branch.
    EXPECT_EQ(c.p(-0.0), 0.0);
    EXPECT_EQ(c.es(0.0), 7.0);
    EXPECT_EQ(probe->calls, 0);
}

TEST(PyCurve, BranchChoiceBySign) {
    auto down = std::make_shared<Probe>([](double y) { return 10 * y; });
    auto up = std::make_shared<Probe>([](double y) { return 3 * y; });
    PyCurve sym{.p_of_y = down};
    EXPECT_EQ(sym.p(-0.5), sym.p(0.5));
    EXPECT_EQ(sym.es(-0.5), sym.es(0.5));
    PyCurve asym{.p_of_y = down, .p_up_of_y = up};
    EXPECT_EQ(asym.p(-0.01), 3 * 0.01);
    // The upward branch receives the magnitude 0.01, not -0.01. A branch therefore only has to be
    // written for positive deflections.
    EXPECT_EQ(up->last, 0.01);
    EXPECT_EQ(asym.p(0.01), 10 * 0.01);
    EXPECT_EQ(asym.p(-0.0), 0.0);
}

TEST(PyCurve, NegativeReactionsAndSmallDeflections) {
    auto neg = std::make_shared<LambdaFn>([](double) { return -3.0; });
    PyCurve clamp{.p_of_y = neg};
    // A negative reaction is cut to zero unless the curve sets negative_allowed.
    EXPECT_EQ(clamp.p(1.0), 0.0);
    PyCurve pass{.p_of_y = neg, .negative_allowed = true};
    EXPECT_EQ(pass.p(1.0), -3.0);

    PyCurve lin{.p_of_y = std::make_shared<LambdaFn>([](double y) { return -2 * y; })};
    // No initial slope is given here, so es falls back on p / y even at this tiny deflection. The
    // result stays negative, which shows that the cut to zero in p does not apply to es.
    EXPECT_EQ(lin.es(1e-13), -2.0);
    PyCurve held{.p_of_y = neg, .es_initial = 5000.0, .p_up_of_y = neg};
    // With an initial slope set, a magnitude of 5e-13 is small enough to return it. The quotient
    // would be -3 / 5e-13 = -6e12, useless as a stiffness.
    EXPECT_EQ(held.es(-5e-13), 5000.0);
}

TEST(PyCurve, InitialLineRule) {
    auto line = [](double slope) { return std::make_shared<LambdaFn>([slope](double y) { return slope * y; }); };
    // The secant 999.999999 lies a relative 1e-9 under es_line_scaled = 1000, which counts as
    // being on the initial line, so es returns es_initial. At 999.9 the gap is 1e-4 and the plain
    // secant comes back.
    PyCurve at{.p_of_y = line(999.999999), .es_initial = 800.0, .es_line_scaled = 1000.0};
    EXPECT_EQ(at.es(1.0), 800.0);
    PyCurve below{.p_of_y = line(999.9), .es_initial = 800.0, .es_line_scaled = 1000.0};
    EXPECT_EQ(below.es(1.0), 999.9);
    PyCurve off{.p_of_y = line(999.999999), .es_initial = 800.0};
    EXPECT_EQ(off.es(1.0), 999.999999);
}

TEST(Loading, CheckAndSeedConstant) {
    EXPECT_EQ(validate_loading("static"), "static");
    try {
        validate_loading("Static");
        // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "Unknown loading type 'Static': use PY.STATIC or PY.CYCLIC (lower case).");
    }
    try {
        loading_from("CYCLIC", "PyGeom");
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "Unknown loading type 'CYCLIC' (from PyGeom): use PY.STATIC or PY.CYCLIC (lower case).");
    }
    EXPECT_EQ(loading_from("static"), Loading::Static);
    EXPECT_EQ(loading_from("cyclic"), Loading::Cyclic);
    // A multiple of pu / y50, a pure number: the same in every unit system.
    for (const char* system : {"US", "us", "SI"}) EXPECT_EQ(detail::clay_es_floor(system), 62.883209) << system;
    EXPECT_EQ(detail::clay_es_floor(units::System::US), 62.883209);
    EXPECT_EQ(detail::clay_es_floor(units::System::SI), 62.883209);
}

TEST(ClosedSets, PrintTheirSpellings) {
    struct Case {
        std::string text;
        std::string printed;
    };
    auto printed = [](auto v) {
        std::ostringstream os;
        os << v;
        return os.str();
    };
    EXPECT_EQ(printed(Loading::Static), "static");
    EXPECT_EQ(printed(Loading::Cyclic), "cyclic");
    EXPECT_EQ(printed(units::System::SI), "SI");
    EXPECT_EQ(printed(units::System::US), "US");
    // The systems a project's text names: only "US" exactly is the US one.
    const Case systems[] = {{"US", "US"}, {"SI", "SI"}, {"us", "SI"}, {"", "SI"}, {"USA", "SI"}};
    for (const Case& c : systems) EXPECT_EQ(printed(units::system_from(c.text)), c.printed) << c.text;
}

TEST(PrintGrid, SeventeenValidPoints) {
    std::vector<double> sixteen;
    for (int i = 1; i <= 16; ++i) sixteen.push_back(i);
    // The segments are joined in order and must add up to exactly 17 points: here 1 + 16. Sixteen
    // or eighteen points give no grid.
    auto g = detail::grid17({{0.0}, sixteen});
    ASSERT_TRUE(g);
    EXPECT_EQ(g->back(), 16.0);
    EXPECT_FALSE(detail::grid17({sixteen}));
    EXPECT_FALSE(detail::grid17({{0.0, 1.0}, sixteen}));
    auto zero_end = sixteen;
    zero_end.back() = 0.0;
    EXPECT_FALSE(detail::grid17({{0.0}, zero_end}));
    auto negative = sixteen;
    negative[3] = -0.001;
    EXPECT_FALSE(detail::grid17({{0.0}, negative}));
    auto with_nan = sixteen;
    with_nan[3] = std::nan("");
    EXPECT_FALSE(detail::grid17({{0.0}, with_nan}));
    auto inf_end = sixteen;
    inf_end.back() = INFINITY;
    // An infinite last point is accepted, unlike a NaN, negative or zero-ended list.
    EXPECT_TRUE(detail::grid17({{0.0}, inf_end}));
}

TEST(PrintGrid, ScaledByTheYMultiplier) {
    Map info{{"grid_cetak", List{Value(0.0), Value(1.5)}}};
    scale_grid(&info, 2.0);
    EXPECT_EQ(info.at("grid_cetak"), Value(List{Value(0.0), Value(3.0)}));
    // A multiplier of 1, of 0 or none at all leaves the grid as it is. The expected values stay at
    // 3.0 because scaling happens in place and the first call already doubled 1.5.
    for (std::optional<double> ym : {std::optional<double>(1.0), std::optional<double>(0.0), std::optional<double>()}) {
        scale_grid(&info, ym);
        EXPECT_EQ(info.at("grid_cetak"), Value(List{Value(0.0), Value(3.0)}));
    }
    Map none{{"grid_cetak", Value()}};
    scale_grid(&none, 2.0);
    EXPECT_TRUE(none.at("grid_cetak").is_none());
    scale_grid(nullptr, 2.0);
}

TEST(VectorTag, AttachedToTheFunctionItself) {
    auto fn = std::make_shared<LambdaFn>([](double y) { return y; });
    auto same = detail::tag_fn(fn, TagFamily::elastic, {1.0, 2.0, 3.0});
    // The same object comes back, so every holder of fn sees the tag.
    EXPECT_EQ(same.get(), fn.get());
    ASSERT_TRUE(fn->tag());
    EXPECT_EQ(fn->tag()->family, TagFamily::elastic);
    EXPECT_EQ(fn->tag()->prm.size(), 3u);
    EXPECT_TRUE(fn->tag()->sub.empty());
    EXPECT_EQ(zero_fn()->tag()->family, TagFamily::zero_case);
    // The wrapper gives doubled values, so it must not inherit a tag that describes the unscaled
    // function.
    LambdaFn wrapper([fn](double y) { return 2 * (*fn)(y); });
    EXPECT_FALSE(wrapper.tag());
}

}  // namespace
}  // namespace kelvara::core::pycurves

#include "core/soil_models/curve_factory.h"

namespace kelvara::core::pycurves {
using soil_models::build_curve;
namespace {

TEST(Loading, AnUnknownRegimeCannotReachTheFactory) {
    // The regime is read from text once, when the node context is made.
    try {
        // The exception comes from loading_from while g is still being initialised, so build_curve
        // does not run.
        PyGeom g{.b = 1.0, .x_act = 1.0, .x_eq = 1.0, .sigma_v_eff = 10.0, .gamma_eff_avg = 10.0,
                 .loading = loading_from("Static", "PyGeom")};
        build_curve("soft_clay", nullptr, g);
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "Unknown loading type 'Static' (from PyGeom): use PY.STATIC or PY.CYCLIC (lower case).");
    }
}

}  // namespace
}  // namespace kelvara::core::pycurves
