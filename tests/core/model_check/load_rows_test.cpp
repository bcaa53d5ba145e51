// Load rows the analysis would apply in part or not at all are named by the
// check with their table and row, never dropped without a word.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/model_check/prerun_test_util.h"

namespace kelvara::core::model_check {
namespace {

namespace testkit = prerun_test;

// Every code here is looked up for every row, so a row fails on an extra load-row finding as well
// as on a missing one. A new load-row code has to be added here to be covered.
const std::vector<std::string> LOAD_ROW_CODES = {"DIST-REVERSED",   "DIST-ZERO-LENGTH", "DIST-ABOVE-HEAD",
                                                 "DIST-BELOW-TIP",  "CONC-ABOVE-HEAD",  "CONC-BELOW-TIP"};

struct RowCase {
    const char* label;
    // Applied to a fresh healthy project, so each row states just its difference from a model
    // without load-row findings.
    std::function<void(Project&)> change;
    const char* code;     // the one load-row finding expected, "" for none
    const char* level;
    const char* message;
    // Counted from 1, and set where the row belongs to a pile-head load case. Rows of the shared
    // table and of an LRFD load leave it empty, though the LRFD message still names its load.
    std::optional<std::int64_t> load_case = std::nullopt;
};

// The segment stores each depth followed by its load, so w is given twice to make the load
// uniform. Depths run downward from the pile head: negative is above it, and a top greater than
// the bottom is a reversed segment.
DistLoadSegment segment(double top, double bottom, double w = 10.0) { return {top, w, bottom, w}; }

// The healthy project's pile is 10 m long.
TEST(LoadRows, EveryRowTheAnalysisLeavesOutIsNamed) {
    // The tip at 10 m is judged differently by the two tables: a segment from 10 m to 12 m counts
    // as wholly below it, while a concentrated load at exactly 10 m gives no finding. A reversed
    // segment is an error if it carries load and gives nothing if its load is zero.
    const std::vector<RowCase> cases = {
        {"reversed segment", [](Project& p) { p.distributed_loads = {segment(0, 1), segment(5, 1)}; }, "DIST-REVERSED",
         "error",
         "Distributed load row 2 runs from 5 m to 1 m below the pile head: its bottom lies above its top, so the "
         "analysis would apply no load from it."},
        {"reversed segment without load", [](Project& p) { p.distributed_loads = {segment(5, 1, 0.0)}; }, "", "", ""},
        {"zero length", [](Project& p) { p.distributed_loads = {segment(3, 3)}; }, "DIST-ZERO-LENGTH", "warning",
         "Distributed load row 1 starts and ends at 3 m; the analysis applies no load from it."},
        {"wholly above the head", [](Project& p) { p.distributed_loads = {segment(-10, -1)}; }, "DIST-ABOVE-HEAD",
         "warning",
         "Distributed load row 1 runs from -10 m to -1 m below the pile head: it lies wholly above the pile head, so "
         "the analysis applies no load from it."},
        {"partly above the head", [](Project& p) { p.distributed_loads = {segment(-2, 4)}; }, "DIST-ABOVE-HEAD",
         "warning",
         "Distributed load row 1 runs from -2 m to 4 m below the pile head: it reaches above the pile head, so the "
         "analysis applies only its part from 0 m to 4 m."},
        {"wholly below the tip", [](Project& p) { p.distributed_loads = {segment(25, 30)}; }, "DIST-BELOW-TIP",
         "warning",
         "Distributed load row 1 runs from 25 m to 30 m below the pile head: it lies wholly below the pile tip (10 "
         "m), so the analysis applies no load from it."},
        {"starting at the tip", [](Project& p) { p.distributed_loads = {segment(10, 12)}; }, "DIST-BELOW-TIP",
         "warning",
         "Distributed load row 1 runs from 10 m to 12 m below the pile head: it lies wholly below the pile tip (10 "
         "m), so the analysis applies no load from it."},
        {"over the whole pile", [](Project& p) { p.distributed_loads = {segment(0, 10)}; }, "", "", ""},
        {"load case's own reversed row",
         [](Project& p) {
             p.pile_head_loads.push_back(p.pile_head_loads[0]);
             // The first segment is sound, so the finding has to name row 2 of this case, not row
             // 1. The reversed row put in the shared table below would add a second DIST-REVERSED
             // finding if it were checked too, and the size check would fail.
             p.pile_head_loads[1].dist_segments = {segment(1, 5), segment(6, 2)};
             // A case's own rows win: the shared table is not applied.
             p.distributed_loads = {segment(5, 1)};
         },
         "DIST-REVERSED", "error",
         "Distributed load row 2 (load case 2) runs from 6 m to 2 m below the pile head: its bottom lies above its "
         "top, so the analysis would apply no load from it.",
         2},
        {"concentrated load below the tip", [](Project& p) { p.concentrated_loads = {{12.0, 50.0, 0.0}}; },
         "CONC-BELOW-TIP", "warning",
         "Concentrated load row 1 (depth 12 m below the pile head) lies below the pile tip (10 m); the analysis "
         "applies its force in part or not at all and its moment at the tip."},
        {"concentrated load above the head", [](Project& p) { p.concentrated_loads = {{-1.0, 50.0, 0.0}}; },
         "CONC-ABOVE-HEAD", "warning",
         "Concentrated load row 1 (depth -1 m below the pile head) lies above the pile head; the analysis applies "
         "it at the pile head."},
        {"concentrated load at the tip", [](Project& p) { p.concentrated_loads = {{10.0, 50.0, 0.0}}; }, "", "", ""},
        {"LRFD load's reversed row",
         [](Project& p) {
             p.options.mode = "lrfd";
             LRFDLoad ld;
             // Set together with the segments, so that the load's own rows are in use when the
             // check looks at them.
             ld.use_dist_load = true;
             ld.dist_segments = {segment(4, 2)};
             p.lrfd_loads = {ld};
         },
         "DIST-REVERSED", "error",
         "Distributed load row 1 (LRFD load 1) runs from 4 m to 2 m below the pile head: its bottom lies above its "
         "top, so the analysis would apply no load from it."},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.label);
        Project p = testkit::healthy_project();
        c.change(p);
        const std::vector<CheckFinding> found = testkit::check_project(p);
        for (const std::string& code : LOAD_ROW_CODES) {
            const std::vector<CheckFinding> these = testkit::having(found, code);
            // Compares text, as one side is a std::string. The empty code of a row without
            // findings equals none of the listed codes, so all six must then be absent.
            if (code != c.code) {
                EXPECT_TRUE(these.empty()) << code << ": " << (these.empty() ? "" : these[0].message());
                continue;
            }
            // An ASSERT, because these[0] is read next and must exist. It ends the whole test, so
            // the rows after a failing one are not run.
            ASSERT_EQ(these.size(), 1u);
            EXPECT_EQ(these[0].level(), c.level);
            EXPECT_EQ(these[0].message(), c.message);
            EXPECT_EQ(these[0].load_case(), c.load_case);
        }
    }
}

}  // namespace
}  // namespace kelvara::core::model_check
