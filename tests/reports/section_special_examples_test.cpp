// The pushover, buckling and stiffness blocks built from the special-analysis
// example project as the session runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "reports/content/section_special_parts.h"
#include "special_part_test_util.h"

namespace kelvara::reports {
namespace {

using namespace testing;

// Adds up the rows of the named tables; a name the result does not have counts as zero. std::get
// throws if the outcome holds something other than a SpecialResult, so a failed analysis cannot
// pass as an empty one.
std::size_t table_rows(const api::SpecialOutcome& o, std::initializer_list<const char*> names) {
    std::size_t n = 0;
    for (const char* name : names)
        if (const auto* t = std::get<core::special::SpecialResult>(o).table(name)) n += t->size();
    return n;
}

TEST(SpecialPartsExample, SpecialAnalysesProject) {
    // The references taken below point into this session, so it has to stay alive until the last
    // check.
    api::Session s(example_project("special_analyses.kelv"));
    s.run();
    const SpecialResults& special = s.results().special;
    const core::Project& p = s.project();
    // Searches the outcomes by kind and returns a reference to the stored one. An analysis that
    // did not run ends the test through the exception, instead of comparing against an empty
    // result.
    const auto find = [&](std::string_view kind) -> const api::SpecialOutcome& {
        for (const auto& [word, o] : special)
            if (word == kind) return o;
        throw std::out_of_range(std::string(kind));
    };

    const std::vector<Block> push = part_blocks(p, special, detail::pushover_blocks);
    ASSERT_GE(push.size(), 2u);
    EXPECT_EQ(texts(std::get<Table>(push[0])),
              (Rows{{"Minimum deflection (m)", "0.02"},
                    {"Maximum deflection (m)", "0.8"},
                    {"Increments", "40"},
                    {"Distribution", "arithmetic"},
                    {"Fixity", "fixed-head"},
                    {"Axial thrust (kN)", "0"},
                    {"Direction", "positive"},
                    {"Stop at second plastic hinge", "yes"}}));
    const Table steps = table_titled(push, "Pushover Analysis — Results");
    // The results table lists the steps of the three branches one after another, so its row count
    // is their sum. Taking it from the run keeps the check valid when the run stops before the 40
    // configured increments.
    EXPECT_EQ(steps.rows.size(), table_rows(find("pushover"), {"pinned", "fixed", "lc1"}));
    ASSERT_FALSE(steps.rows.empty());
    EXPECT_EQ(cell_text(steps.rows[0][0]), "Fixed-head");
    EXPECT_EQ(cell_text(steps.rows[0][1]), "1");
    // The fixed-head branch stops at its second hinge, after its last row.
    EXPECT_EQ(outline(push).back(), "p: The pushover analysis stopped when a second plastic hinge formed: fixed head "
                                    "after step " + std::to_string(steps.rows.size()) + ".");

    const std::vector<Block> buck = part_blocks(p, special, detail::buckling_blocks);
    EXPECT_EQ(outline(buck),
              (Lines{"table: Pile Buckling Analysis — Configuration", "table: Pile Buckling Analysis — Results",
                     "table: Pile Buckling Capacity Estimates"}));
    // One table row per point of the computed curve.
    EXPECT_EQ(table_titled(buck, "Pile Buckling Analysis — Results").rows.size(),
              std::get<core::special::BucklingResult>(find("buckling")).curve.size());

    const std::vector<Block> stiff = part_blocks(p, special, detail::stiffness_blocks);
    ASSERT_FALSE(stiff.empty());
    EXPECT_EQ(texts(std::get<Table>(stiff[0])), (Rows{{"Source", "maximum deflection / rotation"},
                                                      {"Number of points", "3"},
                                                      {"Distribution", "arithmetic"},
                                                      {"Maximum deflection (m)", "0.01"},
                                                      {"Maximum rotation (rad)", "0.001"}}));
    const api::SpecialOutcome& k = find("stiffness");
    // Here the two coefficients share their rows, so the longer of the two tables sets the count.
    // The pushover check above adds its tables instead.
    EXPECT_EQ(table_titled(stiff, "Pile-Head Stiffness — Results").rows.size(),
              std::max(table_rows(k, {"k22"}), table_rows(k, {"k23"})));
}

}  // namespace
}  // namespace kelvara::reports
