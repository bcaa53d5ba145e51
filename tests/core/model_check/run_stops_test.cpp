// Values the run would stop on, or leave every load case singular with, are
// named by the check before the run: a pile without embedment, multipliers,
// tip resistances and loads past any a pile meets, the factored loads and
// axial capacities of LRFD combinations, and a pushover that would not run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/base/display_number.h"
#include "core/model_check/prerun_test_util.h"
#include "core/sections/registry.h"
#include "core/steel_fiber/steel_profile.h"

namespace kelvara::core::model_check {
namespace {

namespace testkit = prerun_test;

// Runs the full model check on projects changed in one respect each and compares the finding with
// the exact text a user would read. Each row of the first test holds a change, a code and a
// message; the change is applied to a fresh healthy project, and exactly one error with that code
// must come back. The second test applies values that stay within the limits and accepts no error
// of any code. Helpers build the LRFD load and the steel pipe, whose yield strength sets the
// squash load that the axial rows are measured against.
struct StopCase {
    const char* label;
    std::function<void(Project&)> change;
    const char* code;
    std::string message;  // of the one finding with that code
};

// The healthy project with one LRFD load of the given axial load and shear.
void lrfd_with_load(Project& p, double axial, double shear = 10.0) {
    p.options.mode = "lrfd";
    LRFDLoad ld;
    ld.axial = axial;
    ld.shear = shear;
    // The load replaces those the project had. The next line needs the project to come with at
    // least one LRFD combination, and the name set there is the one the expected messages quote in
    // brackets.
    p.lrfd_loads = {ld};
    p.lrfd_cases[0].name = "Strength I";
}

Section steel_pipe(double fy) {
    Section s;
    s.name = "Tube";
    s.type_key = "steel_pipe";
    s.top = 0.0;
    s.bottom = 10.0;
    // The defaults must come first: the three values set after them override single entries, and
    // assigning the defaults later would wipe those out.
    s.params = sections::default_params("steel_pipe", "SI");
    s.params.set("diameter", 610.0);
    s.params.set("wall_thickness", 12.7);
    s.params.set("fy", fy);
    return s;
}

// Expected loads are computed, not typed in, so they need the same number format as the check's
// own messages to match character for character.
std::string kn(double x) { return display_number(x, "g", ".") + " kN"; }

TEST(RunStops, TheCheckNamesWhatTheRunWouldStopOn) {
    const Section weak = steel_pipe(0.6);
    // The area comes from the library's own function, so the expected squash loads follow the
    // section and need no rounded constant.
    const double area = steel_fiber::axial_steel_area(weak, "SI");
    const double squash = area * 0.6;
    // A squash load that 550 kN stays within and 550 kN / 0.9 passes.
    const double fy_between = 580.0 / (1.02 * area);
    const Section between = steel_pipe(fy_between);
    const std::vector<StopCase> cases = {
        {"head above the ground on a shorter pile",
         [](Project& p) {
             // The head stands 1 m higher than the pile is long, so the tip ends above the ground.
             p.pile_total_length = 20.0;
             p.pile_head_above_ground = 21.0;
         },
         "PILE-NOT-EMBEDDED",
         "The pile head lies 21 m above the ground on a pile 20 m long: no part of the pile reaches the soil, so no "
         "load case could be solved."},
        {"p-multiplier of 1e308",
         [](Project& p) {
             p.options.use_py_modifiers = true;
             // The large value is the second one, the p-multiplier; in the next row it is the
             // third, the y-multiplier.
             p.py_modifiers = {PyModifier{0.0, 1e308, 1.0}};
         },
         "PYMULT-P",
         "p-y modification factors, row 1: the p-multiplier (1e+308) lies past the largest one the analysis takes "
         "(1e+06)."},
        {"y-multiplier of 1e308",
         [](Project& p) {
             p.options.use_py_modifiers = true;
             // The sound first row makes the faulty one the second, which shows that the message
             // counts rows from 1 by their place in the list.
             p.py_modifiers = {PyModifier{0.0, 1.0, 1.0}, PyModifier{5.0, 1.0, 1e308}};
         },
         "PYMULT-Y",
         "p-y modification factors, row 2: the y-multiplier (1e+308) lies past the largest one the analysis takes "
         "(1e+06)."},
        {"tip shear of 1e308",
         [](Project& p) { p.tip_shear_curve = {CurvePoint{0.0, 0.0}, CurvePoint{0.01, 1e308}}; }, "VALUE-PHYSICAL",
         "tipshear[2].y = 1e+308 lies past the physical limit of 1e+09 kN."},
        {"distributed load of 1e308",
         [](Project& p) { p.distributed_loads = {DistLoadSegment{0.0, 1e308, 5.0, 0.0}}; }, "VALUE-PHYSICAL",
         "dist[1].w_top = 1e+308 lies past the physical limit of 1e+12 kN/m."},
        {"a load case's own concentrated load of 1e308",
         [](Project& p) { p.pile_head_loads[0].conc_loads = {ConcentratedLoad{2.0, 1e308, 0.0}}; }, "VALUE-PHYSICAL",
         "loads[1].conc_loads[1].lateral = 1e+308 lies past the physical limit of 1e+09 kN."},
        {"LRFD load factor of 1e308",
         [](Project& p) {
             // The axial load is zero so that its product with the huge factor stays zero. The
             // shear of 10 times 1e308 is 1e309, past the largest double, and becomes infinite;
             // that is why the message names V.
             lrfd_with_load(p, 0.0, 10.0);
             p.lrfd_cases[0].factors = List(13, Value(1e308));
         },
         "LRFD-FACTORED-VALUE",
         "LRFD combination 1 (Strength I): the factored V = inf is not a finite number; the analysis would stop "
         "at this combination."},
        {"LRFD combination past the steel squash load",
         [&](Project& p) {
             // The load itself already exceeds the limit of the weak pipe, so the message has no
             // mention of the resistance factor.
             lrfd_with_load(p, 550.0);
             p.sections = {weak};
         },
         "LC-AXIAL-CAPACITY",
         "LRFD combination 1 (Strength I): the axial load (550 kN) is more than 1.02 times the steel squash load of "
         "Section 1 (A*fy = " +
             kn(squash) + "); the analysis would stop at this combination."},
        {"LRFD capacity thrust past the steel squash load",
         [&](Project& p) {
             // The same 550 kN on the stronger pipe passes at the load itself and fails at the
             // load divided by 0.9. The message therefore says at which load the limit was passed
             // and quotes the divided value.
             lrfd_with_load(p, 550.0);
             p.sections = {between};
         },
         "LC-AXIAL-CAPACITY",
         "LRFD combination 1 (Strength I), at its axial load over the resistance factor 0.9: the axial load (" +
             kn(550.0 / 0.9) + ") is more than 1.02 times the steel squash load of Section 1 (A*fy = " +
             kn(area * fy_between) + "); the analysis would stop at this combination."},
        {"pushover to a negative deflection",
         [](Project& p) {
             p.special.pushover_enabled = true;
             p.special.pushover_max_defl = -1.0;
         },
         "PUSH-MAX-DEFL",
         "Pushover analysis: the maximum deflection (-1 m) is not positive, so the analysis would not run."},
        {"pushover over a list without a positive deflection",
         [](Project& p) {
             p.special.pushover_enabled = true;
             p.special.pushover_distribution = 2;
             // Zero is in the list to show that it does not count as positive.
             p.special.pushover_disps = List{Value(0.0), Value(-0.01)};
         },
         "PUSH-DISPS",
         "Pushover analysis: no pile-head deflection in the list is positive, so the analysis would not run."},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row starts from a new project, so one change cannot carry over into the next row.
        Project p = testkit::healthy_project();
        c.change(p);
        // The real services: the combinations and the sections' curves as
        // the run forms them.
        const std::vector<CheckFinding> found = check_model(p, true);
        // A change may raise findings with other codes as well. Those are left aside here, and the
        // full list of codes is printed if the count is wrong.
        const std::vector<CheckFinding> these = testkit::having(found, c.code);
        // It must be an ASSERT, because the lines below read the first element.
        ASSERT_EQ(these.size(), 1u) << ::testing::PrintToString(testkit::codes(found));
        EXPECT_TRUE(these[0].is_error());
        EXPECT_EQ(these[0].message(), c.message);
    }
}

// The same projects within the limits pass those rules.
TEST(RunStops, ValuesWithinTheLimitsPass) {
    const std::vector<std::function<void(Project&)>> sound = {
        [](Project& p) {
            // One metre of the pile is in the ground here, against a head 1 m too high in the
            // failing case.
            p.pile_total_length = 20.0;
            p.pile_head_above_ground = 19.0;
        },
        [](Project& p) {
            p.options.use_py_modifiers = true;
            // Both multipliers sit exactly on the largest value allowed: the limit itself still
            // passes, and what lies past it is refused.
            p.py_modifiers = {PyModifier{0.0, 1e6, 1e6}};
        },
        [](Project& p) { lrfd_with_load(p, 550.0); },
        [](Project& p) {
            p.special.pushover_enabled = true;
            p.special.pushover_max_defl = 0.05;
        },
    };
    for (std::size_t i = 0; i < sound.size(); ++i) {
        SCOPED_TRACE(i);
        Project p = testkit::healthy_project();
        sound[i](p);
        // Warnings are let through; an error of any code fails the project, and its code and
        // message are printed to tell which rule fired.
        for (const CheckFinding& f : check_model(p, true))
            EXPECT_FALSE(f.is_error()) << f.code() << ": " << f.message();
    }
}

}  // namespace
}  // namespace kelvara::core::model_check
