// A stiffness or pushover result computed after the variable-length sweep
// names its pile and its head load in its configuration table, which every
// document holds (the workbook holds only tables).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/session/session_types.h"
#include "reports/content/section_special_parts.h"
#include "special_part_test_util.h"

namespace kelvara::reports {
namespace {

using namespace reports::testing;
using core::List;
using core::Project;
using core::Value;
using core::special::SpecialResult;
using core::special::SpecialResultRow;

TEST(SpecialBasisRows, TheConfigurationNamesThePileAndTheLoadOfTheSweep) {
    // One hand-made step, enough to give the pushover result a branch. The lambdas below capture
    // it by reference, so it has to be declared before the cases and outlive them.
    const std::vector<SpecialResultRow> one_step{SpecialResultRow(List{Value(0.01), Value(20.0), Value(60.0), Value(3.0)})};
    struct Case {
        const char* name;
        const char* kind;
        const char* units;
        std::function<void(SpecialResult&)> fill;
        Rows added;  // the rows after the settings' own
    };
    // For stiffness the head load text comes from _load_source; for pushover it depends on which
    // branch holds steps, pinned or lc1. The last two cases set no _analysis_length and add no
    // rows, even though the pushover one has a step. In US units the length of 300 in prints as
    // 300 / 12 = 25 ft.
    const std::vector<Case> cases = {
        {"stiffness under the control load", "stiffness", "SI",
         [](SpecialResult& r) {
             r.set("_analysis_length", Value(18.5));
             r.set("_load_source", Value("variable_length"));
         },
         {{"Pile length analysed, last of the variable-length analysis (m)", "18.5"},
          {"Head load", "variable-length control load (in place of load case 1)"}}},
        {"stiffness under load case 1, US feet", "stiffness", "US",
         [](SpecialResult& r) {
             r.set("_analysis_length", Value(300.0));
             r.set("_load_source", Value("first_load_case"));
         },
         {{"Pile length analysed, last of the variable-length analysis (ft)", "25"}, {"Head load", "load case 1"}}},
        {"pushover by head deflections", "pushover", "SI",
         [&](SpecialResult& r) {
             r.set("pinned", one_step);
             r.set("_analysis_length", Value(12.0));
         },
         {{"Pile length analysed, last of the variable-length analysis (m)", "12"},
          {"Head load", "prescribed pile-head deflections"}}},
        {"pushover on load case 1", "pushover", "SI",
         [&](SpecialResult& r) {
             r.set("lc1", one_step);
             r.set("_analysis_length", Value(12.0));
         },
         {{"Pile length analysed, last of the variable-length analysis (m)", "12"}, {"Head load", "load case 1, factored"}}},
        {"stiffness on the project's own pile", "stiffness", "SI", [](SpecialResult&) {}, {}},
        {"pushover on the project's own pile", "pushover", "SI", [&](SpecialResult& r) { r.set("pinned", one_step); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpecialResult r;
        c.fill(r);
        Project p;
        p.options.units = c.units;
        const bool pushover = std::string(c.kind) == "pushover";
        (pushover ? p.special.pushover_enabled : p.special.stiffness_enabled) = true;
        const auto part = pushover ? detail::pushover_blocks : detail::stiffness_blocks;
        const std::string title =
            pushover ? "Pushover Analysis — Configuration" : "Pile-Head Stiffness — Configuration";
        // Builds the table twice, with the filled result and with an empty one. The empty one
        // supplies the rows that come from the settings, so the cases need to list just the
        // additions.
        const Rows with = texts(table_titled(part_blocks(p, {{c.kind, r}}, part), title));
        const Rows without = texts(table_titled(part_blocks(p, {{c.kind, SpecialResult()}}, part), title));
        // Has to stop the test on a mismatch, because the range below starts without.size() rows
        // into the other table. It also means the added rows must come last.
        ASSERT_EQ(with.size(), without.size() + c.added.size());
        EXPECT_EQ(Rows(with.begin() + static_cast<std::ptrdiff_t>(without.size()), with.end()), c.added);
    }
}

}  // namespace
}  // namespace kelvara::reports
