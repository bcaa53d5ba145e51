// Which load cases sweep their length, and what each sweep is given.
#include <gtest/gtest.h>

#include "core/special/top_y_per_lc.h"

namespace kelvara::core::special {
namespace {

// Sets the three fields that decide whether a load case is swept; running is the default, so just
// the case that tests it says otherwise.
PileHeadLoad head_load(std::int64_t type_code, bool flagged, bool to_run = true) {
    PileHeadLoad l;
    l.load_type = type_code;
    l.compute_top_y_vs_l = flagged;
    l.run_analysis = to_run;
    return l;
}

TEST(TopYPerLc, QualifyingCasesOnlyWithDefaultsFilledIn) {
    Project p;
    EXPECT_FALSE(has_topy_lc(p));
    ArgsSweepPerLc kw;
    EXPECT_TRUE(top_y_vs_length_per_lc(p, kw).empty());

    // The first and last loads qualify: type 4 is passed over although flagged, and the type 2
    // case is not run. Results are keyed by position counted from one, hence 1 and 4.
    p.pile_head_loads = {head_load(1, true), head_load(4, true), head_load(2, true, false), head_load(0, true)};
    EXPECT_TRUE(has_topy_lc(p));
    std::vector<std::int64_t> type_code;
    const double L0 = p.pile_total_length;
    LengthService is_sweep;
    is_sweep.critical_length = [&](Project& pr, const ArgsSweep& a) {
        // The solver must get a copy, or the trial length set below would leak into p.
        EXPECT_NE(&pr, &p);
        EXPECT_EQ(a.frac_min, 0.1);
        EXPECT_EQ(a.mode, std::optional<std::int64_t>(0));
        EXPECT_NE(a.model_per_L, nullptr);
        type_code.push_back(a.load->load_type);
        pr.pile_total_length = 1.0;  // a sweep's trial length
        return std::vector<TableEntry>{List{Value(1.0)}};
    };
    const auto h = top_y_vs_length_per_lc(p, kw, is_sweep);
    EXPECT_EQ(type_code, (std::vector<std::int64_t>{1, 0}));
    ASSERT_EQ(h.size(), 2u);
    EXPECT_TRUE(h.count(1) && h.count(4));
    EXPECT_EQ(p.pile_total_length, L0);
    // The default is written back into the caller's arguments.
    EXPECT_EQ(kw.frac_min, std::optional<double>(0.1));

    p.options.mode = "lrfd";
    EXPECT_FALSE(has_topy_lc(p));
    // The sweep itself ignores the mode, so callers must ask has_topy_lc first.
    EXPECT_EQ(top_y_vs_length_per_lc(p, kw, is_sweep).size(), 2u);  // the gate is has_topy_lc
}

}  // namespace
}  // namespace kelvara::core::special
