/*
 * Checks the moment capacity a section offers at a given depth and the pair of capacities entered
 * for its two ends. Steel sections get yield strength times plastic modulus, while elastic
 * sections start from the entered top capacity and vary it along the length by shape. Most tests
 * build a project with one section, query it at chosen depths and compare doubles exactly, so even
 * the order of arithmetic in the tested code matters. Tests that touch the rule generation hold a
 * SwitchGuard, because switch state belongs to the whole process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/section_props/depth_queries.h"
#include "core/section_props/moment_capacity.h"
#include "core/section_props/switches.h"
#include "helpers.h"

namespace kelvara::core::section_props {
namespace {

using test::sec;
using test::span;

// Infinity is the answer when no capacity can be derived: it means no limit and must not be
// confused with zero.
constexpr double INF = std::numeric_limits<double>::infinity();

// The map is taken by value, so adding the shape leaves the caller's map unchanged. The section
// runs from 0 to 10, which makes depth / 10 the position between top and bottom.
Project elastic_mcap(const char* shape, Map more, std::string units = "SI") {
    more["structural_shape"] = shape;
    return test::project({span("elastic_mcap", 0, 10, more)}, units);
}

// Capacity at the top, at mid-length and at the bottom of the one section.
std::vector<double> along(const Project& p) {
    return {mcap_at_depth(p, 0.0, "SI"), mcap_at_depth(p, 5.0, "SI"), mcap_at_depth(p, 10.0, "SI")};
}

TEST(MomentCapacity, SteelSectionsHaveFyTimesZ) {
    EXPECT_EQ(mcap_at_depth(test::project({}), 1.0, "SI"), INF);
    const Map pipe_us = {{"diameter", 24}, {"wall_thickness", 0.5}, {"fy", 0}};
    // An fy of 0 falls back to 36000: (24^3 - 23^3) / 6 = 276.1667, and times 36000 that is
    // 9942000.
    EXPECT_EQ(mcap_at_depth(test::project({span("steel_pipe", 0, 10, pipe_us)}, "US"), 3.0, "US"), 9942000.0);
    EXPECT_EQ(mcap_at_depth(test::project({span("steel_pipe", 0, 10, {{"diameter", 600}, {"wall_thickness", 20}})}), 3.0, "SI"),
              1670.6255040000015);
    EXPECT_EQ(mcap_at_depth(test::project({span("steel_pipe", 0, 10, {{"diameter", 24}, {"wall_thickness", 0.5}, {"fy", 50000}})}, "US"), 3.0, "US"),
              50000.0 * ((std::pow(24.0, 3) - std::pow(23.0, 3)) / 6.0));
    // Without a diameter there is no modulus to multiply, so the result is unlimited rather than
    // zero.
    EXPECT_EQ(mcap_at_depth(test::project({span("steel_pipe", 0, 10, {{"wall_thickness", 0.5}})}, "US"), 3.0, "US"), INF);
}

TEST(MomentCapacity, NoEnteredCapacity) {
    for (const Value& v : {Value(), Value(0), Value("strong"), Value("")}) {
        Map p = {{"width", 400}, {"depth", 800}};
        // An empty Value stands for leaving the key out, which tests a missing entry beside zero
        // and text.
        if (!v.is_none()) p["plas_mom_cap"] = v;
        EXPECT_EQ(mcap_at_depth(elastic_mcap("rectangular", p), 3.0, "SI"), INF) << repr(v);
        EXPECT_EQ(entered_end_mcaps(sec("elastic_mcap", p)), std::make_pair(INF, INF)) << repr(v);
    }
    // An unreadable bottom value discards the valid top value of 100 as well.
    EXPECT_EQ(entered_end_mcaps(sec("elastic_mcap", {{"plas_mom_cap", 100}, {"plas_mom_cap_bottom", "x"}})),
              std::make_pair(INF, INF));
}

TEST(MomentCapacity, PrismaticAndGeneralShapes) {
    test::SwitchGuard guard;
    const Map caps = {{"plas_mom_cap", 100}, {"plas_mom_cap_bottom", 300}};
    Map h = caps;
    h["width"] = 300;
    h["width_bottom"] = 600;
    // This shape is treated as prismatic: both the wider bottom and the bottom capacity of 300 are
    // ignored.
    EXPECT_EQ(along(elastic_mcap("h_strong", h)), (std::vector<double>{100, 100, 100}));
    EXPECT_EQ(entered_end_mcaps(sec("elastic_mcap", {{"structural_shape", "h_strong"}, {"plas_mom_cap", 100}, {"plas_mom_cap_bottom", 300}})),
              std::make_pair(100.0, 100.0));
    // A general shape interpolates the entered values: 100 + (300 - 100) * 0.5 = 200 at
    // mid-length.
    EXPECT_EQ(along(elastic_mcap("general", caps)), (std::vector<double>{100, 200, 300}));
    Map no_bottom = caps;
    no_bottom["plas_mom_cap_bottom"] = 0;
    // A bottom capacity of 0 counts as not entered, so the top value holds over the whole length.
    EXPECT_EQ(along(elastic_mcap("general", no_bottom)), (std::vector<double>{100, 100, 100}));
    // A rectangle without bottom dimensions keeps its top capacity; the charts still show both.
    Map rect = caps;
    rect["width"] = 400;
    rect["depth"] = 800;
    EXPECT_EQ(along(elastic_mcap("rectangular", rect)), (std::vector<double>{100, 100, 100}));
    EXPECT_EQ(entered_end_mcaps(sec("elastic_mcap", {{"structural_shape", "rectangular"}, {"plas_mom_cap", 100}, {"plas_mom_cap_bottom", 300}})),
              std::make_pair(100.0, 300.0));
    // An embedded pole without its own diameter runs linearly between the entered values.
    Map pole = caps;
    pole["diameter"] = 900;
    EXPECT_EQ(along(elastic_mcap("embedded_pole", pole)), (std::vector<double>{100, 200, 300}));
}

TEST(MomentCapacity, TaperedRectangleInBothGenerations) {
    test::SwitchGuard guard;
    const Project p = elastic_mcap("rectangular", {{"plas_mom_cap", 100}, {"width", 400}, {"width_bottom", 600}, {"depth", 800},
                                                   {"depth_bottom", 800}});
    // With equal depths the capacity follows the width: 500 / 400 gives 125 at mid-length and 600
    // / 400 gives 150 at the bottom.
    EXPECT_EQ(along(p), (std::vector<double>{100.0, 125.0, 150.0}));
    settings::ScopedThaw fresh;  // as a process that takes the 2022 rules before computing
    use_behaviour_2022();
    EXPECT_EQ(along(p), (std::vector<double>{100.0, 175.0, 200.0}));
}

TEST(MomentCapacity, SectionModulusRatios) {
    test::SwitchGuard guard;
    // The missing bottom depth comes from the area: 360000 / 600 = 600. The ratio of b * h^2 is
    // then 600 * 600^2 / (400 * 800^2) = 0.84375.
    EXPECT_EQ(section_props::detail::taper_capacity_ratio({{"width", 400}, {"depth", 800}, {"width_bottom", 600}, {"area_bottom", 360000}}, "rectangular", 1.0),
              0.84375);
    const Project pipe = elastic_mcap("pipe", {{"plas_mom_cap", 100}, {"diameter", 600}, {"diameter_bottom", 400},
                                               {"wall_thickness", 20}, {"wall_thickness_bottom", 20}});
    // The taper uses the elastic modulus, proportional to (D^4 - d^4) / D, not the plastic one of
    // the steel pipe tests; the plastic ratio would give about 42.95.
    EXPECT_EQ(mcap_at_depth(pipe, 10.0, "SI"), 42.251617659103935);
    const Project circle = elastic_mcap("circular", {{"plas_mom_cap", 100}, {"diameter", 600}, {"diameter_bottom", 400}});
    // The diameter is interpolated first and cubed afterwards: (500 / 600)^3 = 0.5787.
    EXPECT_EQ(mcap_at_depth(circle, 5.0, "SI"), 57.87037037037038);
    EXPECT_EQ(mcap_at_depth(circle, 0.0, "SI"), 100.0);
    const Project pole = elastic_mcap("embedded_pole", {{"plas_mom_cap", 100}, {"diameter", 900}, {"struct_diameter", 500},
                                                        {"struct_diameter_bottom", 700}});
    // The pole's own diameter governs, not the 900 of the hole: (600 / 500)^3 = 1.728 at
    // mid-length.
    EXPECT_EQ(mcap_at_depth(pole, 5.0, "SI"), 172.79999999999998);
    // No ratio, rather than 1 or 0, is returned for a zero diameter, a missing width or a shape
    // without a taper rule.
    EXPECT_EQ(section_props::detail::taper_capacity_ratio({{"struct_diameter", 0}}, "embedded_pole", 0.5), std::nullopt);
    EXPECT_EQ(section_props::detail::taper_capacity_ratio({{"depth", 800}}, "rectangular", 0.5), std::nullopt);
    EXPECT_EQ(section_props::detail::taper_capacity_ratio({{"width", 400}}, "box", 0.5), std::nullopt);
}

}  // namespace
}  // namespace kelvara::core::section_props
