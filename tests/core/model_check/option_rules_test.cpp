// Multiplier, tip-table and solution-option rules, and the last rule groups
// of the soil check (moment-curvature, soil movement, output depths, profile).
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "core/base/numtext.h"
#include "core/model_check/option_limits.h"
#include "core/model_check/soil_check_test_util.h"
#include "core/units/units.h"

namespace kelvara::core::model_check {
namespace {

using model_check::testkit::codes;
using model_check::testkit::soil_layer;
using model_check::testkit::ground;

using CodeList = std::vector<std::string>;

// A sound project: a 10 m pile fully in soft clay.
Project good_project() {
    // The 12 m layer reaches 2 m below the tip of the 10 m pile, so the profile rule stays quiet
    // and each test sees just the finding it provokes.
    Project p = model_check::testkit::make_project(10.0);
    soil_layer(p, 12.0, ground("soft_clay", {{"cu", 20}}));
    return p;
}

// The baseline for the tests that start from good_project: they compare whole code lists, so a
// finding here would turn up in their results as well.
TEST(OptionRules, SoundProjectHasNoFinding) { EXPECT_EQ(codes(good_project()), CodeList{}); }

// The three multiplier rules report separately, and each gives one finding however many rows break
// it.
TEST(OptionRules, PyModifiers) {
    Project p = good_project();
    // Depths count from the pile head, so with the head 1 m up the ground surface lies at depth
    // 1.0 and a first point at 0.999 is just above it.
    p.pile_head_above_ground = 1.0;
    p.layers[0].thickness = 12.0;
    // Row 2 also has a negative p-multiplier, but the message names row 1, the first bad row.
    p.py_modifiers = {PyModifier{0.999, -0.5, 0.0}, PyModifier{2.0, -1.0, 1.0}};
    EXPECT_EQ(codes(p), CodeList{});  // switched off
    p.options.use_py_modifiers = true;
    const auto t = model_check::testkit::check_model(p);
    ASSERT_EQ(codes(t), (CodeList{"PYMULT-ABOVE-GROUND", "PYMULT-P", "PYMULT-Y"}));
    EXPECT_EQ(t[0].message(), "The first p-multiplier point lies above the ground surface.");
    EXPECT_EQ(t[1].message(), "p-y modification factors, row 1: the p-multiplier (-0.5) is not valid.");
    EXPECT_EQ(t[1].advice(), "Enter a p-multiplier of zero or more.");
    EXPECT_EQ(t[2].message(), "p-y modification factors, row 1: the y-multiplier (0) is not valid.");
    EXPECT_EQ(t[2].advice(), "Enter a y-multiplier greater than zero (1.0 = unchanged).");

    // A depth short of the ground by 5e-10 is accepted, so the comparison has a small tolerance.
    // The p-multiplier 0 in row 3 is valid, which makes row 4 the first bad one.
    p.py_modifiers = {PyModifier{0.9999999995, 1.0, 1.0}, PyModifier{2, 1.0, 1.0}, PyModifier{3, 0.0, 1.0},
                      PyModifier{4, -2.0, 1.0}};
    // Every ordering comparison with NaN is false, so a plain test for "zero or less" would let
    // this value through; the rule has to catch it explicitly.
    p.py_modifiers[0].y_mult = std::numeric_limits<double>::quiet_NaN();
    const auto u = model_check::testkit::check_model(p);
    ASSERT_EQ(codes(u), (CodeList{"PYMULT-P", "PYMULT-Y"}));
    EXPECT_EQ(u[0].message(), "p-y modification factors, row 4: the p-multiplier (-2) is not valid.");
    EXPECT_EQ(u[1].message(), "p-y modification factors, row 1: the y-multiplier (nan) is not valid.");
}

TEST(OptionRules, PyModifierSmallestDepthAndUnusableFactors) {
    Project p = good_project();
    p.options.use_py_modifiers = true;
    p.pile_head_above_ground = 1.5;
    p.layers[0].thickness = 12.0;
    // Row 2 holds the smallest depth, 1.0, which is above the ground at 1.5, while row 1 at 3.0 is
    // below it. A rule that looked at the first row alone would find nothing.
    p.py_modifiers = {PyModifier{3.0, 1.0, 1.0}, PyModifier{1.0, 1.0, 1.0}, PyModifier{2.0, 1.0, 1.0}};
    EXPECT_EQ(codes(p), CodeList{"PYMULT-ABOVE-GROUND"});  // the smallest depth counts, not the first row
    // A point exactly at the ground surface is accepted.
    p.py_modifiers[1].depth = 1.5;
    EXPECT_EQ(codes(p), CodeList{});
    const double inf = std::numeric_limits<double>::infinity();
    // Infinite factors are as invalid as negative ones. Row 1 passes with a p-multiplier of 0, so
    // row 2 is named for both factors, ahead of the ordinary bad values in row 3.
    p.py_modifiers = {PyModifier{2.0, 0.0, 1.0}, PyModifier{3.0, inf, -inf}, PyModifier{4.0, -1.0, 0.0}};
    const auto t = model_check::testkit::check_model(p);
    ASSERT_EQ(codes(t), (CodeList{"PYMULT-P", "PYMULT-Y"}));
    EXPECT_EQ(t[0].message(), "p-y modification factors, row 2: the p-multiplier (inf) is not valid.");
    EXPECT_EQ(t[1].message(), "p-y modification factors, row 2: the y-multiplier (-inf) is not valid.");
}

TEST(OptionRules, TipTables) {
    struct Scenario {
        std::vector<double> x;
        bool is_invalid;
    };
    // A repeated value breaks the strict increase and a start at 0.001 is not zero, whereas 1e-13
    // still counts as zero. An empty table is valid.
    const std::vector<Scenario> cases = {
        {{0, 0.1, 0.2}, false}, {{0, 0.2, 0.2}, true}, {{0.001, 0.1}, true}, {{1e-13, 0.1}, false}, {{}, false}};
    for (const auto& c : cases) {
        Project p = good_project();
        // Both tables get the same x values, so an invalid case must give both codes, shear before
        // moment.
        for (double x : c.x) {
            p.tip_shear_curve.push_back(CurvePoint{x, 1.0});
            p.tip_moment_curve.push_back(CurvePoint{x, 1.0});
        }
        const CodeList expected_value = c.is_invalid ? CodeList{"TIP-SHEAR-TABLE", "TIP-MOMENT-TABLE"} : CodeList{};
        EXPECT_EQ(codes(p), expected_value) << c.x.size();
    }
    Project p = good_project();
    // One row is enough to break the rule that the table starts at zero. The shear table stays
    // empty and therefore adds no finding of its own.
    p.tip_moment_curve = {CurvePoint{0.5, 1.0}};
    EXPECT_EQ(model_check::testkit::only_finding(p, "TIP-MOMENT-TABLE").message(),
              "Pile-tip moment resistance table: the first rotation must be zero and the rotations must increase "
              "from row to row.");
}

// One row of the option table below. `modify` is a plain function pointer, so the lambdas given
// for it must not capture anything.
struct OptionCase {
    const char* label;
    void (*modify)(Project&);
    CodeList expected_value;
    const char* expected_message;  // of the first finding, or null
};

// The manual states every range a run holds an option to, as the table
// that the rules and the doors read gives it.
TEST(OptionRules, TheManualStatesEveryRange) {
    std::ifstream in(std::string(KELVARA_RESOURCES) + "/manual/kelvara_manual.md");
    // A fatal check, so that an unreadable manual stops the test here instead of failing once for
    // every range.
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    // Read with its line breaks as spaces, as it is shown.
    std::string manual;
    // Runs of spaces and line feeds shrink to one space and leading ones are dropped, so a range
    // wrapped in the manual as "from 30", line break, "to 1000" still matches "from 30 to 1000".
    // Other characters, tabs included, are kept.
    for (const char c : text.str()) {
        const bool space = c == ' ' || c == '\n';
        if (!space) manual += c;
        else if (!manual.empty() && manual.back() != ' ') manual += ' ';
    }
    // The manual must carry this wording exactly, including the backquotes round the path;
    // changing a limit in OPTION_RANGES means changing the manual's sentence too.
    for (const OptionRange& r : OPTION_RANGES) {
        const std::string stated = "(`" + std::string(r.path) + "`): from " + std::to_string(r.lowest) + " to " +
                                   std::to_string(r.highest);
        EXPECT_NE(manual.find(stated), std::string::npos) << stated;
    }
    const auto shown = [](double x) { return format_float(x, ".6g"); };
    // Either bound may be absent, and its phrase is then left out. With both, the phrases follow
    // each other with no "and" between them, as in "greater than 0 at most 5". An entry with
    // at_most_si must also have at_most_us, which is dereferenced without a test of its own.
    for (const RealOptionLimit& r : REAL_OPTION_LIMITS) {
        std::string stated = "(`" + std::string(r.path) + "`):";
        if (r.above) stated += " greater than " + shown(*r.above);
        if (r.at_most_si)
            stated += " at most " + shown(*r.at_most_si) + " " + units::u("SI", r.quantity) + " in SI units and " +
                      shown(*r.at_most_us) + " " + units::u("US", r.quantity) + " in US units";
        EXPECT_NE(manual.find(stated), std::string::npos) << stated;
    }
}

TEST(OptionRules, SolutionOptions) {
    // The cases sit on or next to the limits: 29 and 1001 iterations fail and 1000 passes, 39 and
    // 501 increments fail, and a tolerance of 0.00254 passes where 0.003 does not. The texts also
    // cover the singular "1 increment" and the wording used for huge counts.
    const std::vector<OptionCase> cases = {
        {"29 iterations", [](Project& p) { p.options.max_iterations = 29; }, {"ITER-RANGE"},
         "The iteration limit (29) must be between 30 and 1000."},
        {"1001 iterations", [](Project& p) { p.options.max_iterations = 1001; }, {"ITER-RANGE"}, nullptr},
        {"0 iterations", [](Project& p) { p.options.max_iterations = 0; }, {"ITER-RANGE"}, nullptr},
        {"30 and 1000", [](Project& p) { p.options.max_iterations = 1000; }, {}, nullptr},
        {"39 increments", [](Project& p) { p.options.n_increments = 39; }, {"INCR-MIN"},
         "The pile is divided into 39 increments; at least 40 are required."},
        {"1 increment", [](Project& p) { p.options.n_increments = 1; }, {"INCR-MIN"},
         "The pile is divided into 1 increment; at least 40 are required."},
        {"501 increments", [](Project& p) { p.options.n_increments = 501; }, {"INCR-MAX"},
         "The pile is divided into 501 increments; at most 500 are allowed."},
        {"10^9 increments", [](Project& p) { p.options.n_increments = 1000000000; }, {"INCR-MAX"},
         "The pile is divided into more than 10^9 increments; at most 500 are allowed."},
        {"zero deflection limit", [](Project& p) { p.options.deflection_limit = 0.0; }, {"DEFL-ZERO"},
         "The deflection limit must be greater than zero."},
        {"negative deflection limit", [](Project& p) { p.options.deflection_limit = -1.0; }, {"DEFL-ZERO"}, nullptr},
        {"SI tolerance", [](Project& p) { p.options.convergence_tol = 0.003; }, {"TOL-MAX"},
         "The convergence tolerance is too large (the maximum is 2.54E-3 m)."},
        {"SI tolerance at the limit", [](Project& p) { p.options.convergence_tol = 0.00254; }, {}, nullptr},
        {"zero tolerance", [](Project& p) { p.options.convergence_tol = 0.0; }, {"TOL-ZERO"}, nullptr},
        {"US tolerance in lower case units",
         [](Project& p) {
             p.options.units = "us";
             p.options.convergence_tol = 0.2;
             // The soil needs US figures too. The 20 from good_project would be read as 20 psi, or
             // 2880 psf, above the 1,250 psf limit for soft clay, and would add a second finding;
             // 5 psi is 720 psf.
             p.soils[0].gamma_unsat = 0.07;
             p.soils[0].params.set("cu", 5);  // psi
         },
         {"TOL-MAX"}, "The convergence tolerance is too large (the maximum is 0.1 in)."},
        {"cyclic with 1 cycle",
         [](Project& p) {
             // Written with a capital here and in lower case in the next cases: the loading type
             // is matched without regard to case.
             p.options.loading_type = "Cyclic";
             p.options.n_cycles = 1;
         },
         {"CYCLES-RANGE"}, "Cyclic loading with 1 cycle: the number of cycles must be between 2 and 5000."},
        {"cyclic with 5001 cycles",
         [](Project& p) {
             p.options.loading_type = "cyclic";
             p.options.n_cycles = 5001;
         },
         {"CYCLES-RANGE"}, "Cyclic loading with 5001 cycles: the number of cycles must be between 2 and 5000."},
        {"cyclic with 2 cycles",
         [](Project& p) {
             p.options.loading_type = "cyclic";
             // Two cycles is the lowest accepted number. The static case after this one shows that
             // the cycle range is not applied to static loading.
             p.options.n_cycles = 2;
         },
         {}, nullptr},
        {"static with 1 cycle", [](Project& p) { p.options.n_cycles = 1; }, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Project p = good_project();
        // Each case changes a fresh project, so no setting carries over to the next one.
        c.modify(p);
        const auto t = model_check::testkit::check_model(p);
        EXPECT_EQ(codes(t), c.expected_value);
        // The comparison above does not end the test when it fails, so t may be empty here and
        // t[0] must be guarded.
        if (c.expected_message && !t.empty()) {
            EXPECT_EQ(t[0].message(), c.expected_message);
        }
    }
}

TEST(OptionRules, OnlyExactSIIsSIExceptForTheToleranceLimit) {
    Project p = good_project();
    // In lower case this is not "SI" to the soft clay rule, which uses its US limit, yet the
    // tolerance rule still takes it as SI.
    p.options.units = "si";
    // Above the SI maximum of 0.00254 but far below the US maximum of 0.1, so a finding proves
    // that the SI limit was used.
    p.options.convergence_tol = 0.003;
    p.soils[0].gamma_unsat = 0.07;
    // 9 psi is 9 x 144 = 1296 psf, just over the limit.
    p.soils[0].params.set("cu", 9.0);  // above 1,250 psf, far below the SI limit
    const auto t = model_check::testkit::check_model(p);
    ASSERT_EQ(codes(t), (CodeList{"SOFT-CU-HIGH", "TOL-MAX"}));
    EXPECT_EQ(t[0].message(), "The undrained shear strength of a soft clay layer is above the usual range (1,250 psf).");
    EXPECT_EQ(t[1].message(), "The convergence tolerance is too large (the maximum is 2.54E-3 m).");
}

TEST(OptionRules, WeakRockStrainFactorOfUsedMaterialsOnce) {
    Project p = model_check::testkit::make_project(10.0);
    // Its k_rm of 0.02 is out of range, but a material without a layer is not examined.
    p.soils.push_back(ground("weak_rock", {{"qu", 1000}, {"Eir", 300000}, {"krm", 0.02}}));  // used by no layer
    // The upper limit of 0.01 itself is accepted. This layer and the next together reach the 10 m
    // tip, which keeps the profile rule quiet.
    soil_layer(p, 5.0, ground("weak_rock", {{"qu", 1000}, {"Eir", 300000}, {"krm", 0.01}}));
    // A k_rm that is not a number gives no range finding.
    soil_layer(p, 5.0, ground("weak_rock", {{"qu", 1000}, {"Eir", 300000}, {"krm", "abc"}}));
    EXPECT_EQ(codes(p), CodeList{});
    // Both this 0 and the 0.05 below are out of range, but there is a single finding and it quotes
    // the first of them in layer order.
    soil_layer(p, 1.0, ground("weak_rock", {{"qu", 1000}, {"Eir", 300000}, {"krm", 0}}));
    soil_layer(p, 1.0, ground("weak_rock", {{"qu", 1000}, {"Eir", 300000}, {"krm", 0.05}}));
    const auto t = model_check::testkit::check_model(p);
    ASSERT_EQ(codes(t), CodeList{"KRM-RANGE"});
    EXPECT_EQ(t[0].message(), "Weak rock k_rm = 0 is outside the accepted range (above 0 and up to 0.01).");
    EXPECT_EQ(t[0].advice(), "Use a k_rm between 0.00005 and 0.0005.");
}

// A stand-in for the moment-curvature engine: every section is nonlinear
// and its curve has `point_count` points peaking at a strain of 0.002.
class TestEngine : public MphiService {
public:
    explicit TestEngine(std::int64_t point_count) : points_(point_count) {}
    // Mutable because the service methods are const. It counts calls to is_nonlinear_section, so
    // zero means that no section was even looked at.
    mutable int calls_made = 0;
    bool is_nonlinear_section(const Section&) const override { return ++calls_made, true; }
    std::shared_ptr<const MphiFiberModel> section_to_fiber(const Section&, std::string_view) const override {
        return std::make_shared<MphiFiberModel>();
    }
    bool ps_without_capacity(const MphiFiberModel&) const override { return false; }
    // Diagnostics are cached beyond the life of one engine object, so the key must hold whatever
    // changes the result. Without the point count, the engine with 149 points would be given the
    // findings of the one with 150. The prefix keeps these keys apart from those of the real
    // engine.
    std::string mphi_key(const Section& sec, std::string_view, double P, std::string_view) const override {
        return "soil-check-test|" + sec.name + "|" + std::to_string(points_) + "|" + std::to_string(P);
    }
    std::vector<MphiCurvePoint> concrete_mphi_points(const Section&, std::string_view, double, const MphiFiberModel&) const override {
        std::vector<MphiCurvePoint> t;
        // Point 10 alone has the large moment, 100 against 1, and a strain of 0.002, so the peak
        // lies below 0.003. This needs at least 11 points.
        for (std::int64_t i = 0; i < points_; ++i) t.push_back({i == 10 ? 100.0 : 1.0, i == 10 ? 0.002 : 0.001});
        return t;
    }
    std::optional<double> nominal_compression_capacity(const Project&) const override { return std::nullopt; }
    MphiThrustTest thrust_test(const Section&, std::string_view) const override { return {}; }
    bool cancel() const override { return false; }

private:
    std::int64_t points_;
};

TEST(TailRules, MomentCurvatureDiagnosticsOnlyOutsideQuickMode) {
    Project p = good_project();
    Section s;
    s.name = "Pile A";
    s.type_key = "round_concrete";
    p.sections.push_back(s);
    p.pile_head_loads.push_back(PileHeadLoad{});
    p.pile_head_loads.back().axial = 250.0;
    const TestEngine engine(150);
    // The quick run comes first, because the count of zero checked next would no longer hold after
    // a full run.
    EXPECT_TRUE(model_check::detail::check_soil(p, p.options, true, {}, engine).empty());
    EXPECT_EQ(engine.calls_made, 0);
    const auto t = model_check::detail::check_soil(p, p.options, false, {}, engine);
    ASSERT_EQ(codes(t), (CodeList{"MPHI-EPS003", "MPHI-POINT-LIMIT"}));
    EXPECT_EQ(t[0].level(), "warning");
    EXPECT_EQ(t[0].message(), "The moment capacity of a nonlinear section is reached at a concrete compressive strain "
                            "below 0.003, which usually points to too little reinforcement or prestress.");
    EXPECT_EQ(t[0].advice(),
              "Check section 'Pile A' (peak moment reached at a concrete compressive strain of 0.00200).");
    EXPECT_EQ(t[1].message(), "The moment-curvature curve reached its maximum of 150 points for one axial thrust.");
    EXPECT_EQ(t[1].advice(), "Review section 'Pile A' at axial thrust 250 (150 calculated values).");
    // One point fewer than the limit of 150 removes the point-limit finding, while the early peak
    // remains.
    EXPECT_EQ(codes(model_check::detail::check_soil(p, p.options, false, {}, TestEngine(149))), CodeList{"MPHI-EPS003"});
}

TEST(TailRules, MomentCurvatureTexts) {
    DiagnosticsResult d;
    // Filled before the early peak, yet reported after it: mphi_findings sets the order. The
    // thrust is shown with six significant digits, so 1234567 becomes 1.23457e+06.
    d.point_limits.push_back({"S", 1234567.0, 151});
    d.early_peaks.push_back({"?", 0.0025});
    const auto t = mphi_findings(d);
    ASSERT_EQ(codes(t), (CodeList{"MPHI-EPS003", "MPHI-POINT-LIMIT"}));
    EXPECT_EQ(t[0].advice(), "Check section '?' (peak moment reached at a concrete compressive strain of 0.00250).");
    EXPECT_EQ(t[1].advice(), "Review section 'S' at axial thrust 1.23457e+06 (151 calculated values).");
}

TEST(TailRules, SoilMovementWithTheSideResistanceMoment) {
    Project p = good_project();
    // The option alone is no conflict; the finding needs a load case with soil movement as well.
    p.options.side_resist_specified = true;
    EXPECT_EQ(codes(p), CodeList{});
    p.pile_head_loads.push_back(PileHeadLoad{});
    p.pile_head_loads.push_back(PileHeadLoad{});
    // Movement is in the second load case only, so a rule that read just the first would miss it.
    p.pile_head_loads[1].soil_move_points.push_back(SoilMovementPoint{});
    EXPECT_EQ(codes(p), CodeList{"MOVE-SIDERES"});
    p.options.side_resist_specified = false;
    EXPECT_EQ(codes(p), CodeList{});
}

TEST(TailRules, OutputDepthsOutsideTheEmbeddedPile) {
    Project p = model_check::testkit::make_project(20.0);
    soil_layer(p, 25.0, ground("soft_clay", {{"cu", 20}}));
    p.pile_head_above_ground = 1.0;
    // Two depths lie above the ground at 1.0, and the one finding quotes the smallest, 0.2. The
    // depth of exactly 1.0 is accepted.
    p.output_depths = {CurvePoint{0.5, 0}, CurvePoint{0.2, 0}, CurvePoint{3.0, 0}, CurvePoint{1.0, 0}};
    auto t = model_check::testkit::check_model(p);
    ASSERT_EQ(codes(t), CodeList{"PYOUT-ABOVE-GROUND"});
    EXPECT_EQ(t[0].message(), "A p-y curve output depth (0.2 m) lies above the ground surface.");
    EXPECT_EQ(t[0].advice(), "Use output depths between the ground surface and the pile tip.");

    p.pile_head_above_ground = 0.0;
    // The tip is at 20 m: 20.0 passes, and of the two depths below it the deepest, 30, is quoted.
    // With the head at ground level, the negative depth gives no above-ground finding.
    p.output_depths = {CurvePoint{-1.0, 0}, CurvePoint{20.0, 0}, CurvePoint{25.0, 0}, CurvePoint{30.0, 0}};
    t = model_check::testkit::check_model(p);
    ASSERT_EQ(codes(t), CodeList{"PYOUT-BELOW-TIP"});
    EXPECT_EQ(t[0].level(), "warning");
    EXPECT_EQ(t[0].message(), "A p-y curve output depth (30 m) lies below the pile tip; it is skipped.");
    // A battered pile's tip lies higher.
    p.options.incl_batter_slope = true;
    // The tip depth is now 20 x cos 60° = 10 m, so 10.5 m lies below it although the pile is 20 m
    // long.
    p.pile_batter_angle = 60.0;
    p.output_depths = {CurvePoint{10.5, 0}};
    EXPECT_EQ(codes(p), CodeList{"PYOUT-BELOW-TIP"});
}

TEST(TailRules, SoilProfileShorterThanThePile) {
    Project p = model_check::testkit::make_project(20.0);
    // With 1 m of the pile above ground the tip lies at 20 - 1 = 19 m, half a metre below the end
    // of the 18.5 m profile.
    p.pile_head_above_ground = 1.0;
    soil_layer(p, 18.5, ground("soft_clay", {{"cu", 20}}));
    const auto t = model_check::testkit::check_model(p);
    ASSERT_EQ(codes(t), CodeList{"PROFILE-ABOVE-TIP"});
    EXPECT_EQ(t[0].message(), "The soil profile ends at 18.5 m, above the pile tip at 19 m.");
    EXPECT_EQ(t[0].advice(), "Extend the lowest soil layer to the pile tip or below.");
    // In this mode the profile is not compared with the pile, so the short profile passes.
    p.options.mode = "nonlinear_ei";
    EXPECT_EQ(codes(p), CodeList{});
    p.options.mode = "conventional";
    // A profile that ends exactly at the tip is long enough.
    p.layers[0].thickness = 19.0;
    EXPECT_EQ(codes(p), CodeList{});

    // Without a layer the profile ends at 0, and the rule must still report it.
    Project leer = model_check::testkit::make_project(5.0);
    EXPECT_EQ(model_check::testkit::only_finding(leer, "PROFILE-ABOVE-TIP").message(), "The soil profile ends at 0 m, above the pile tip at 5 m.");
    // Only the unit label changes; the stored length of 5 is not converted.
    leer.options.units = "US";
    EXPECT_EQ(model_check::testkit::only_finding(leer, "PROFILE-ABOVE-TIP").message(), "The soil profile ends at 0 in, above the pile tip at 5 in.");
    leer.options.units = "SI";
    // With no length the tip is at 0, where the empty profile ends too, so nothing is reported.
    leer.pile_total_length = 0.0;
    EXPECT_EQ(codes(leer), CodeList{});
}

}  // namespace
}  // namespace kelvara::core::model_check
