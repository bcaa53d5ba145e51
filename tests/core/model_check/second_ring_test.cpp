// A second layer of reinforcement that the fibre section leaves out is
// named by the check with its bars, however many were entered; one the
// section holds is judged with the rest of the bars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model_check/prerun_test_util.h"
#include "core/sections/registry.h"

namespace kelvara::core::model_check {
namespace {

namespace testkit = prerun_test;

// Varies the second ring of bars in a round section and checks which of two findings the project
// gets: that the ring is left out, or that there are too many bars. The section has 12 bars in its
// first ring, and each row gives the bar count and distance of the second. Both codes are looked
// up for every row, so a ring must not be reported as left out and counted against the limit at
// once.
Section with_second_ring(Value bars, Value dist) {
    Section s;
    s.name = "Shaft";
    s.type_key = "round_concrete";
    s.top = 0.0;
    s.bottom = 10.0;
    s.params = sections::default_params("round_concrete", "SI");
    s.params.set("diameter", 900.0);
    s.params.set("num_bars", 12);
    s.params.set("ring2", true);
    s.params.set("ring2_num_bars", std::move(bars));
    s.params.set("ring2_dist", std::move(dist));
    return s;
}

TEST(SecondRing, ALayerTheSectionLeavesOutIsNamedWithItsBars) {
    const struct {
        const char* label;
        // Counts are given both as whole numbers and as 1e9, and the message must write the latter
        // out in full digits.
        Value bars, dist;
        const char* code;
        std::string message;
    } cases[] = {
        {"no distance", 8, 0.0, "REBAR-RING2-IGNORED",
         "Section 1 has a second layer of reinforcement switched on, but the distance between the two layers is "
         "zero: the analysis leaves the second layer out (its 8 bars)."},
        {"a billion bars at no distance", 1e9, 0.0, "REBAR-RING2-IGNORED",
         "Section 1 has a second layer of reinforcement switched on, but the distance between the two layers is "
         "zero: the analysis leaves the second layer out (its 1000000000 bars)."},
        {"no bars", 0, 100.0, "REBAR-RING2-IGNORED",
         "Section 1 has a second layer of reinforcement switched on, but the number of bars in the second layer is "
         "zero: the analysis leaves the second layer out."},
        {"past the centre", 8, 1000.0, "REBAR-RING2-IGNORED",
         "Section 1 has a second layer of reinforcement switched on, but the distance between the two layers "
         "reaches the centre of the section: the analysis leaves the second layer out (its 8 bars)."},
        {"a billion bars the section holds", 1e9, 100.0, "REBAR-MAX",
         "Section 1 has more than 10^9 longitudinal bars; at most 300 are allowed."},
        {"a layer the section holds", 8, 100.0, "", ""},
    };
    // The diameter is 900, so a distance of 1000 goes past the centre and 100 does not. In the row
    // that the section holds, 12 + 10^9 bars are counted together, hence "more than 10^9". Where
    // the second ring has no bars, the message ends without a count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Project p = testkit::healthy_project();
        p.sections = {with_second_ring(c.bars, c.dist)};
        const std::vector<CheckFinding> found = testkit::check_project(p);
        for (const char* code : {"REBAR-RING2-IGNORED", "REBAR-MAX"}) {
            const std::vector<CheckFinding> these = testkit::having(found, code);
            // One side is made a string so that the text is compared and not the addresses of two
            // character arrays. A code the row does not expect must be absent; the last row
            // expects neither.
            if (std::string(code) != c.code) {
                EXPECT_TRUE(these.empty()) << code;
                continue;
            }
            ASSERT_EQ(these.size(), 1u) << code;
            EXPECT_EQ(these[0].message(), c.message);
        }
    }
}

}  // namespace
}  // namespace kelvara::core::model_check
