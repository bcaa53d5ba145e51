// The values no design can have: which the project holds, in which scope,
// with which sentence, and which an edit made.
#include "core/model_check/design_limits.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "project_fixtures.h"

namespace kelvara::core::model_check {
namespace {

using testkit::make_project;
using testkit::pile_section;

// The baseline must have no fault in the default scope, since each row of the fault table changes
// a fresh copy and expects at most one. It holds one section, one load combination and one head
// load, so the changes can index `[0]` in each list.
Project sound() {
    Project p = make_project({pile_section("steel_pipe", Map{{"diameter", 600}, {"wall_thickness", 12}})});
    p.pile_total_length = 20.0;
    p.lrfd_cases.push_back(LRFDCase{});
    p.pile_head_loads.push_back(PileHeadLoad{});
    return p;
}

// One change to the sound project and the fault it must cause. The sentences count list items from
// 1, so a change to `lrfd_cases[0]` is reported as `lrfd_cases[1]`.
struct FaultCase {
    const char* what;
    std::function<void(Project&)> change;
    const char* code;  // nullptr: none
    std::string sentence;
    // True where the value takes part in the analysis as the project is set up. The same buckling
    // spring of -1 is false with its analysis off and true with it on.
    bool analysed;     // also in the Analysed scope
};

// The ranges are tested at their ends: a factor of 1 passes and 0 does not, a spring of 0 passes
// and -5 does not, and a section exactly at the 20 m tip passes. The same -5 in `v2` is a fault
// only under load type 3, where the field is a stiffness.
TEST(DesignFaults, EachValueNoDesignHasIsNamedWithItsFieldAndRange) {
    const FaultCase cases[] = {
        {"a sound project", [](Project&) {}, nullptr, "", false},
        {"phi 9", [](Project& p) { p.lrfd_cases[0].phi_flexure = 9.0; }, "LRFD-PHI-MOMENT",
         "lrfd_cases[1].phi_flexure must be greater than 0 and at most 1 (got 9).", false},
        {"phi 1 is the most", [](Project& p) { p.lrfd_cases[0].phi_shear = 1.0; }, nullptr, "", false},
        {"phi 0", [](Project& p) { p.lrfd_cases[0].phi_shear = 0.0; }, "LRFD-PHI-SHEAR",
         "lrfd_cases[1].phi_shear must be greater than 0 and at most 1 (got 0).", false},
        {"H flanges past half the depth",
         [](Project& p) {
             // Two flanges of 160 mm need 320 mm in a depth of 300 mm; each must stay below 150
             // mm. The whole section is replaced, because the baseline is a pipe.
             p.sections[0] = pile_section("steel_h_strong", Map{{"depth", 300}, {"flange_width", 300},
                                                                {"flange_thickness", 160}, {"web_thickness", 10}});
         },
         "SECTION-GEOMETRY",
         "sections[1].params.flange_thickness must be less than half of depth (150 mm): the two flange thicknesses "
         "fill the whole section depth (depth 300, flange_width 300, flange_thickness 160, web_thickness 10 mm).",
         false},
        {"a head spring of -5", [](Project& p) { p.pile_head_loads[0].load_type = 3, p.pile_head_loads[0].v2 = -5.0; },
         "ROT-SPRING-NEGATIVE",
         "pile_head_loads[1].v2, the rotational stiffness of a head of load type 3, must be 0 or more (got -5 "
         "kN\u00b7m/rad).",
         true},
        {"a moment of -5 is no spring", [](Project& p) { p.pile_head_loads[0].v2 = -5.0; }, nullptr, "", false},
        {"a spring of 0 is a free head", [](Project& p) { p.pile_head_loads[0].load_type = 3; }, nullptr, "", false},
        {"a buckling spring, its analysis off", [](Project& p) { p.special.buckling_rot_stiffness = -1.0; },
         "ROT-SPRING-NEGATIVE",
         "special.buckling_rot_stiffness, the buckling analysis's rotational stiffness of the head, must be 0 or more "
         "(got -1 kN\u00b7m/rad).",
         false},
        {"a buckling spring, its analysis on",
         [](Project& p) {
             p.special.buckling_rot_stiffness = -1.0;
             // The spring becomes part of the analysis in this row, which both enables buckling
             // and sets its fixity to 2.
             p.special.buckling_enabled = true;
             p.special.buckling_fixity = 2;
         },
         "ROT-SPRING-NEGATIVE",
         "special.buckling_rot_stiffness, the buckling analysis's rotational stiffness of the head, must be 0 or more "
         "(got -1 kN\u00b7m/rad).",
         true},
        {"a shear-demand section below the tip", [](Project& p) { p.special.sd_max_len = 40.0; }, "SD-PAST-PILE",
         "special.sd_max_len must be at most the pile's length, 20 m (got 40 m).", false},
        {"a shear-demand section at the tip", [](Project& p) { p.special.sd_max_len = 20.0; }, nullptr, "", false},
        {"a listed section below the tip", [](Project& p) { p.special.sd_lengths = List{Value(5.0), Value(80.0)}; },
         "SD-PAST-PILE", "special.sd_lengths[2] must be at most the pile's length, 20 m (got 80 m).", false},
    };
    for (const FaultCase& c : cases) {
        // A fresh project for each row keeps one change from adding its fault to the next.
        Project p = sound();
        c.change(p);
        // Without a scope argument the call covers the values the project stores, including those
        // that no enabled analysis uses.
        const std::vector<DesignFault> stored = design_faults(p);
        const std::vector<DesignFault> analysed = design_faults(p, DesignScope::Analysed);
        if (c.code == nullptr) {
            EXPECT_TRUE(stored.empty()) << c.what << ": " << (stored.empty() ? "" : stored[0].sentence);
            continue;
        }
        // An exact count shows that one bad value is reported once, and it guards the `[0]`
        // accesses below. A failure here ends the test, so later rows do not run.
        ASSERT_EQ(stored.size(), 1u) << c.what;
        EXPECT_EQ(stored[0].code, c.code) << c.what;
        EXPECT_EQ(stored[0].sentence, c.sentence) << c.what;
        EXPECT_EQ(analysed.size(), c.analysed ? 1u : 0u) << c.what;
    }
}

// Load-test data shown without a level is the check's warning alone.
TEST(DesignFaults, LoadTestDataWithoutALevelIsAWarningOfTheCheckAlone) {
    Project p = sound();
    // The data is switched on while no level has been added, which is the state being tested.
    p.load_test.enabled = true;
    EXPECT_TRUE(design_faults(p).empty());
    // The Analysed scope is not a mere subset of the default one: this finding appears only here,
    // marked as a warning, so it cannot count among the stored faults.
    const std::vector<DesignFault> analysed = design_faults(p, DesignScope::Analysed);
    ASSERT_EQ(analysed.size(), 1u);
    EXPECT_EQ(analysed[0].code, "LOADTEST-EMPTY");
    EXPECT_TRUE(analysed[0].warning);
}

// A fault the project held before an edit is not the edit's: the rest of
// such a project can still be edited, and an item added in front of it
// does not make it new; changing its value, or making another, does.
TEST(DesignFaults, OnlyAFaultTheEditMadeIsTheEdits) {
    Project held = sound();
    held.lrfd_cases[0].phi_flexure = 9.0;
    // Taken once from the unedited project, this is the list against which each edit's faults are
    // compared.
    const std::vector<DesignFault> before = design_faults(held);
    // The rows rule out simpler ways of matching. Adding a combination in front moves the old
    // fault from `lrfd_cases[1]` to `lrfd_cases[2]`, so the path alone cannot identify it. A
    // second combination given 9 repeats the old value, so the value alone cannot either.
    const struct {
        const char* what;
        std::function<void(Project&)> edit;
        const char* made;  // the path of the fault it made; nullptr: none
    } cases[] = {
        {"another field", [](Project& p) { p.options.n_increments = 40; }, nullptr},
        {"a combination added in front", [](Project& p) { p.lrfd_cases.insert(p.lrfd_cases.begin(), LRFDCase{}); },
         nullptr},
        {"the same factor made 8", [](Project& p) { p.lrfd_cases[0].phi_flexure = 8.0; }, "lrfd_cases[1].phi_flexure"},
        {"another factor made 7", [](Project& p) { p.lrfd_cases[0].phi_shear = 7.0; }, "lrfd_cases[1].phi_shear"},
        {"another factor of the combination made 0.8", [](Project& p) { p.lrfd_cases[0].phi_shear = 0.8; }, nullptr},
        {"a second combination given 9",
         [](Project& p) {
             LRFDCase c;
             // The same 9 that the first combination already holds; the fault must still count as
             // new, because there are now two.
             c.phi_flexure = 9.0;
             p.lrfd_cases.push_back(c);
         },
         "lrfd_cases[2].phi_flexure"},
    };
    for (const auto& c : cases) {
        Project after = held;
        c.edit(after);
        // The list has a name of its own, so that it outlives the pointer returned below should
        // that point into it.
        const std::vector<DesignFault> now = design_faults(after);
        const DesignFault* made = fault_made_by_edit(before, now);
        if (c.made == nullptr) {
            EXPECT_EQ(made, nullptr) << c.what << ": " << (made ? made->sentence : "");
        } else {
            // The pointer is null when the edit made no fault, so it must be checked before its
            // path is read.
            ASSERT_NE(made, nullptr) << c.what;
            // In the last row the old fault at `lrfd_cases[1]` is still present, so the path
            // proves that the new one was picked.
            EXPECT_EQ(made->path, c.made) << c.what;
        }
    }
}

}  // namespace
}  // namespace kelvara::core::model_check
