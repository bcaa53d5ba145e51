#include "core/project/same_saved.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/project/project_file.h"

namespace kelvara::core::project {
namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();

struct ValueCase {
    Value a, b;
    bool same;
};

TEST(SameSaved, ValuesCompareAsTheFileWritesThem) {
    const std::vector<ValueCase> cases = {
        {Value(1.5), Value(1.5), true},
        {Value(nan), Value(nan), true},
        {Value(nan), Value(1.0), false},
        {Value(0.0), Value(-0.0), true},
        {Value(std::int64_t{1}), Value(1.0), false},
        {Value(Map{{"a", Value(nan)}}), Value(Map{{"a", Value(nan)}}), true},
        {Value(Map{{"a", Value(1.0)}, {"b", Value(2.0)}}), Value(Map{{"b", Value(2.0)}, {"a", Value(1.0)}}), true},
        {Value(Map{{"a", Value(1.0)}}), Value(Map{{"a", Value(1.0)}, {"b", {}}}), false},
        {Value(List{Value(nan), Value("x")}), Value(List{Value(nan), Value("x")}), true},
        {Value(List{Value("x")}), Value(List{Value("y")}), false},
        {Value(List{}), Value(Map{}), false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(same_saved(cases[i].a, cases[i].b), cases[i].same) << "case " << i;
}

Project with_profiles() {
    Project p;
    p.sections.push_back(Section{});
    p.sections.back().params.set("od", Value(0.6));
    p.sections.back().params.set("t", Value(0.012));
    p.extra.set("note", Value("kept"));
    for (int i = 0; i < 3; ++i) {
        LoadTestLevel level;
        level.x = 1.0 + i;
        for (int k = 0; k < 4; ++k) level.moment.edit().push_back({0.5 * k, 2.0 * k});
        p.load_test.points.edit().push_back(level);
    }
    return p;
}

struct ProjectCase {
    const char* what;
    std::function<void(Project&)> change;
};

// Whatever the change, the projects compare as their maps do: the maps
// are what the file and the history hold.
TEST(SameSaved, ProjectsCompareAsTheirMapsDo) {
    const std::vector<ProjectCase> cases = {
        {"nothing", [](Project&) {}},
        {"the blank mark, which is no part of the file", [](Project& p) { p.is_blank_project = true; }},
        {"a scalar", [](Project& p) { p.pile_head_above_ground = 0.25; }},
        {"a whole number read as one, then a real of the same value",
         [](Project& p) { p.pile_total_length = Real::from_int(10); }},
        {"an optional set", [](Project& p) { p.water_table_depth = 2.0; }},
        {"a text of a nested record", [](Project& p) { p.info.title = "Other"; }},
        {"the last point of the last profile",
         [](Project& p) { p.load_test.points.edit().back().moment.edit().back().y = 7.0; }},
        {"a profile one point shorter", [](Project& p) { p.load_test.points.edit()[1].moment.edit().pop_back(); }},
        {"a level more", [](Project& p) { p.load_test.points.edit().push_back({}); }},
        {"a section parameter", [](Project& p) { p.sections[0].params.set("t", Value(0.013)); }},
        {"section parameters in another order",
         [](Project& p) {
             Map turned;
             turned.set("t", Value(0.012));
             turned.set("od", Value(0.6));
             p.sections[0].params = turned;
         }},
        {"an extra key", [](Project& p) { p.extra.set("more", Value(1)); }},
        {"a list value of the special analyses", [](Project& p) { p.special.pushover_disps.push_back(Value(0.1)); }},
    };
    const Project base = with_profiles();
    for (const ProjectCase& c : cases) {
        Project changed = base;
        c.change(changed);
        const bool maps_alike = same_saved(Value(to_dict(base)), Value(to_dict(changed)));
        EXPECT_EQ(same_saved(base, changed), maps_alike) << c.what;
        EXPECT_EQ(same_saved(changed, base), maps_alike) << c.what;
    }
}

// A NaN is written as NaN each time: a project holding one is saved alike
// to itself, where the projects' own comparison calls them unequal.
TEST(SameSaved, AProjectHoldingANaNIsAlikeToItsCopy) {
    Project p = with_profiles();
    p.load_test.points.edit()[2].moment.edit()[1].y = nan;
    p.extra.set("ratio", Value(nan));
    const Project copy = p;
    EXPECT_FALSE(p == copy);
    EXPECT_TRUE(same_saved(p, copy));
    Project other = copy;
    other.load_test.points.edit()[2].moment.edit()[1].y = 0.0;
    EXPECT_FALSE(same_saved(p, other));
}

}  // namespace
}  // namespace kelvara::core::project
