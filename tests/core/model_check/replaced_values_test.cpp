// Values the analysis does not take as stored: a tolerance or a sweep count
// of zero or below, which it replaces, and soil movement above the pile
// head, which acts on no node. The check names the value and what is used.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/model_check/check_model.h"
#include "core/model_check/prerun_test_util.h"

namespace kelvara::core::model_check {
namespace {

namespace testkit = prerun_test;

// Depths are in metres from the pile head, positive downwards, and the rows keep the order given.
// The movement is the same in each row, so the depths alone decide the outcome.
std::vector<SoilMovementPoint> profile(std::vector<double> depths) {
    std::vector<SoilMovementPoint> rows;
    for (const double d : depths) rows.push_back(SoilMovementPoint{d, 10.0});
    return rows;
}

// A null message means that none of the codes in replaced_codes may appear.
struct ReplacedCase {
    const char* label;
    std::function<void(Project&)> change;
    const char* code;     // the one finding of replaced values expected
    const char* message;  // its message, or null for none of them
};

// A sound project made faulty one value at a time.
TEST(ReplacedValues, TheCheckNamesTheValueAndWhatTheAnalysisUses) {
    // Supplies loads and a moment capacity for the sweeps but switches none of them on; each case
    // enables the one it is about.
    const auto sweeps = [](Project& p) {
        p.pile_head_loads[0].v2 = 5.0;
        p.special.buckling_max_thrust = 100.0;
        p.special.buckling_shear = 1.0;
        p.sections[0].params.set("plas_mom_cap", 500.0);
    };
    // The two default tolerances are the same length: 1e-05 in times 0.0254 m/in is 2.54e-07 m.
    const std::vector<ReplacedCase> cases = {
        {"negative tolerance SI", [](Project& p) { p.options.convergence_tol = -1e-5; }, "TOL-ZERO",
         "The convergence tolerance (-1e-05 m) is zero or below; the analysis uses the default of 2.54e-07 m instead."},
        {"zero tolerance US",
         [](Project& p) {
             // The other numbers of the project stay as they were for SI. Findings that this may
             // cause are not compared, since the loop below looks at the replaced-value codes
             // alone.
             p.options.units = "US";
             p.options.convergence_tol = 0.0;
         },
         "TOL-ZERO", "The convergence tolerance (0 in) is zero or below; the analysis uses the default of 1e-05 in instead."},
        {"positive tolerance", [](Project& p) { p.options.convergence_tol = 1e-7; }, "", nullptr},
        {"stiffness steps 0",
         [&](Project& p) {
             // The sweep must be enabled for its step count to be reported; the case "sweep
             // switched off" has the same zero and expects nothing.
             sweeps(p);
             p.special.stiffness_enabled = true;
             p.special.stiffness_points = 0;
         },
         "KMAT-STEPS-ZERO",
         "Pile-head stiffness computation: the number of loading steps is 0; the analysis uses 11 steps instead."},
        {"buckling steps 0",
         [&](Project& p) {
             // The switch for buckling sits in the options, while its step count sits with the
             // special analyses.
             sweeps(p);
             p.options.compute_buckling = true;
             p.special.buckling_increments = 0;
         },
         "BUCK-STEPS-ZERO", "Buckling analysis: the number of loading steps is 0; the analysis uses 20 steps instead."},
        {"pushover steps 0",
         [&](Project& p) {
             // The method keeps its default here, and the count of loading steps is the one that
             // is judged.
             sweeps(p);
             p.special.pushover_enabled = true;
             p.special.pushover_increments = 0;
         },
         "PUSH-STEPS-ZERO",
         "Pushover analysis: the number of loading steps is 0; the analysis uses 20 steps instead."},
        {"pushover load factors 0",
         [&](Project& p) {
             sweeps(p);
             p.special.pushover_enabled = true;
             // Method 1 works with load factors instead of loading steps: another count is judged,
             // under another code, and the replacement is 1, not 20.
             p.special.pushover_method = 1;
             p.special.pushover_factor_steps = 0;
         },
         "PUSH-LC1-STEPS-ZERO",
         "Pushover analysis: the number of load factors is 0; the analysis uses 1 load factor instead."},
        {"sweep switched off",
         [](Project& p) { p.special.stiffness_points = 0; }, "", nullptr},
        {"shared movement partly above the head",
         [](Project& p) { p.soil_movements = profile({4.0, -1.5, 0.0}); }, "MOVE-ABOVE-HEAD",
         "The soil movement profile has a point above the pile head (depth -1.5 m); the analysis applies the profile "
         "from the pile head down only, the movement at the head interpolated between the points around it."},
        {"shared movement wholly above the head",
         [](Project& p) { p.soil_movements = profile({-2.0, -0.5}); }, "MOVE-ABOVE-HEAD",
         "Every point of the soil movement profile lies above the pile head (depth -2 m); the analysis applies no "
         "soil movement from it."},
        {"own movement of load case 2",
         [](Project& p) {
             // The copy has index 1, which the message counts as load case 2. The standard lets
             // push_back take an element of the same vector even when it must reallocate.
             p.pile_head_loads.push_back(p.pile_head_loads[0]);
             p.pile_head_loads[1].soil_move_points = profile({-1.0, 3.0});
             // A case's own rows win: the shared profile is not applied.
             p.soil_movements = profile({-5.0, 3.0});
         },
         "MOVE-ABOVE-HEAD",
         "The soil movement profile (load case 2) has a point above the pile head (depth -1 m); the analysis applies "
         "the profile from the pile head down only, the movement at the head interpolated between the points around "
         "it."},
        {"movement starting at the head", [](Project& p) { p.soil_movements = profile({0.0, 5.0}); }, "", nullptr},
        // Depths count from the pile head, and the ground lies below it.
        {"movement wholly inside the free length",
         [](Project& p) {
             // The deepest point, 11.5 m, ends 0.5 m short of the ground at 12 m, so no part of
             // the movement reaches soil.
             p.pile_head_above_ground = 12.0;
             p.soil_movements = profile({0.0, 11.5});
         },
         "MOVE-ABOVE-GROUND",
         "Every point of the soil movement profile lies above the ground (deepest 11.5 m below the pile head, the "
         "ground 12 m below it); the analysis applies no soil movement from it."},
        {"movement reaching the ground",
         [](Project& p) {
             // The boundary itself: a deepest point exactly at ground level counts as reaching the
             // ground and gives no finding.
             p.pile_head_above_ground = 12.0;
             p.soil_movements = profile({0.0, 12.0});
         },
         "", nullptr},
    };
    // A new case needs its code in this list, or its message is never compared. Each case is also
    // checked for the absence of the other codes here, so one faulty value may not raise a second
    // finding of this kind.
    const std::vector<std::string> replaced_codes = {"TOL-ZERO",        "KMAT-STEPS-ZERO",     "BUCK-STEPS-ZERO",
                                                     "PUSH-STEPS-ZERO", "PUSH-LC1-STEPS-ZERO", "MOVE-ABOVE-HEAD",
                                                     "MOVE-ABOVE-GROUND"};
    for (const ReplacedCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh project for each case, so that no change carries over to the next.
        Project p = testkit::healthy_project();
        c.change(p);
        const std::vector<CheckFinding> found = testkit::check_project(p);
        for (const std::string& code : replaced_codes) {
            const std::vector<CheckFinding> these = testkit::having(found, code);
            if (c.message == nullptr || code != c.code) {
                EXPECT_TRUE(these.empty()) << code;
                continue;
            }
            // Stops the test on a wrong count, because the next lines read the first element.
            ASSERT_EQ(these.size(), 1u);
            EXPECT_EQ(these[0].level(), "warning");
            EXPECT_EQ(these[0].message(), c.message);
        }
    }
}

}  // namespace
}  // namespace kelvara::core::model_check
