// Section depth ranges from the section lengths, and the demand maxima of a
// solved case inside one range.
#include <gtest/gtest.h>

#include <limits>

#include "core/special/lrfd_ranges.h"

namespace kelvara::core::special {
namespace {

// Marks the open lower end of a section whose length cannot be used.
constexpr double LRFD_RANGES_INF = std::numeric_limits<double>::infinity();

// An empty value leaves the "length" key out entirely, which is how a test makes a section with no
// length.
Section lrfd_ranges_section_part(Value length_value) {
    Section s;
    if (!length_value.is_none()) s.params.set("length", std::move(length_value));
    return s;
}

TEST(LrfdSectionRanges, AccumulatedFromLengths) {
    Project p;
    EXPECT_TRUE(special::detail::lrfd_section_ranges(p, "SI").empty());
    // One length is real and the other an integer; both must be accepted as numbers.
    p.sections = {lrfd_ranges_section_part(10.0), lrfd_ranges_section_part(15)};
    p.sections[1].top = 99.0;  // top and bottom are not read
    EXPECT_EQ(special::detail::lrfd_section_ranges(p, "SI"), (std::vector<detail::SectionRange>{{0, 10}, {10, 25}}));
    EXPECT_EQ(special::detail::lrfd_section_ranges(p, "US"), special::detail::lrfd_section_ranges(p, "SI"));
    // A missing or non-numeric length gives an open range and does not move the running depth. The
    // second section becomes 5 to infinity, and the third starts at 5 again and ends at 9.
    p.sections = {lrfd_ranges_section_part(5.0), lrfd_ranges_section_part(Value()), lrfd_ranges_section_part(4.0), lrfd_ranges_section_part("tall"), lrfd_ranges_section_part(1.0)};
    EXPECT_EQ(special::detail::lrfd_section_ranges(p, "SI"),
              (std::vector<detail::SectionRange>{{0, 5}, {5, LRFD_RANGES_INF}, {5, 9}, {9, LRFD_RANGES_INF}, {9, 10}}));
}

// The whole-pile maxima match none of the node values, so a result of 123 and 45 can only come
// from the fallback. The negative moment shows that its size is taken.
runs::LoadCaseResult case_result(std::vector<double> depth, std::vector<double> M, std::vector<double> V) {
    runs::LoadCaseResult r;
    r.solve.depth = std::move(depth);
    r.solve.moment = std::move(M);
    r.solve.shear = std::move(V);
    r.max_moment = -123.0;
    r.max_shear = 45.0;
    return r;
}

TEST(LrfdMaxInRange, NodesOfARange) {
    const auto r = case_result({0, 5, 10, 10.5, 15}, {-7, 5, 3, 2, 1}, {1, 2, -30, 4, 5});
    // The node at 10 belongs to the section above; the head node to the first.
    EXPECT_EQ(special::detail::lrfd_max_in_range(r, 0, 10, true), (std::pair<double, double>{7, 30}));
    // The upper end is excluded, so only the nodes at 10.5 and 15 count: moments 2 and 1, shears 4
    // and 5.
    EXPECT_EQ(special::detail::lrfd_max_in_range(r, 10, 25, false), (std::pair<double, double>{2, 5}));
    EXPECT_EQ(special::detail::lrfd_max_in_range(r, 5, LRFD_RANGES_INF, false), (std::pair<double, double>{3, 30}));
    // For the first section the head node counts even in a range of zero length, giving |-7| = 7
    // and 1.
    EXPECT_EQ(special::detail::lrfd_max_in_range(r, 0, 0, true), (std::pair<double, double>{7, 1}));
    // Without the head node the range is empty, and the whole-pile maxima take over instead of a
    // zero demand.
    EXPECT_EQ(special::detail::lrfd_max_in_range(r, 0, 0, false), (std::pair<double, double>{123, 45}));
    // The same fallback applies when a section lies between two nodes, here 10.5 and 15.
    EXPECT_EQ(special::detail::lrfd_max_in_range(r, 11, 12, false), (std::pair<double, double>{123, 45}));
}

}  // namespace
}  // namespace kelvara::core::special
