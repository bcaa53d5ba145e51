/*
 * Checks the projects a user starts from and the text a project is saved as. blank_project() gives
 * a fixed SI project, and new_project() takes the unit system and replaces the options, sections
 * and pile length. Saving goes through project_to_text(), and reading back through from_json() and
 * then from_dict(). Two projects are compared with same_saved(), while the last test compares the
 * written text with a stored file byte for byte.
 */
#include "core/new_project/blank_project.h"

#include <gtest/gtest.h>

#include "config/constants.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "core/sections/registry.h"

namespace kelvara::core::new_project {
namespace {

TEST(BlankProject, OneOfEachAndMarkedBlank) {
    Project p = blank_project();
    EXPECT_TRUE(p.is_blank_project);
    EXPECT_EQ(p.options.units, "SI");
    EXPECT_EQ(p.options.convergence_tol, 2.54e-07);
    EXPECT_EQ(p.options.deflection_limit, 2.54);
    // The size checks are fatal on purpose: indexing an empty vector below would be undefined
    // behaviour.
    ASSERT_EQ(p.sections.size(), 1u);
    EXPECT_EQ(p.sections[0].type_key, "elastic");
    EXPECT_EQ(p.sections[0].top, 0.0);
    EXPECT_EQ(p.sections[0].bottom, 10.0);
    EXPECT_FALSE(p.sections[0].params.empty());
    ASSERT_EQ(p.soils.size(), 1u);
    EXPECT_EQ(p.soils[0].model_key, "soft_clay");
    EXPECT_EQ(p.soils[0].color, "#E7C66B");
    EXPECT_EQ(p.soils[0].gamma_sat, 0.0);
    ASSERT_EQ(p.layers.size(), 1u);
    EXPECT_EQ(p.layers[0].thickness, 5.0);
    // An index into the soils, so 0 refers to the single soil above.
    EXPECT_EQ(p.layers[0].soil_idx, 0);
    ASSERT_EQ(p.pile_head_loads.size(), 1u);
    EXPECT_EQ(p.pile_head_loads[0], PileHeadLoad{});
}

TEST(BlankProject, WrittenAndReadBackIsEqualButNotBlank) {
    Project p = blank_project();
    Project back = project::from_dict(from_json(project_to_text(p)));
    EXPECT_FALSE(back.is_blank_project);
    // The mark does not survive saving, so it is set by hand to keep it out of the comparison.
    back.is_blank_project = true;
    EXPECT_TRUE(core::project::same_saved(back, p));
}

TEST(BlankProject, CallsShareNothing) {
    Project a = blank_project();
    Project b = blank_project();
    // Changes one project in a nested map and in a list; if two calls shared either, the change
    // would show in b.
    a.sections[0].params.set("diameter", 9.0);
    a.layers.push_back(Layer{});
    EXPECT_NE(a.sections[0].params, b.sections[0].params);
    EXPECT_EQ(b.layers.size(), 1u);
}

// What every front end begins with: the system's defaults, the section's
// depths from its length (none given, so 0 to 0 and a pile of 0), the blank
// mark kept.
TEST(NewProject, EachSystemsDefaultsWithDepthsFromTheLengths) {
    for (const char* units : {"SI", "US"}) {
        const Project p = new_project(units);
        EXPECT_TRUE(p.is_blank_project) << units;
        EXPECT_EQ(p.options.units, units);
        const auto [tolerance, limit] = config::default_analysis_limits(units);
        EXPECT_EQ(p.options.convergence_tol, tolerance) << units;
        EXPECT_EQ(p.options.deflection_limit, limit) << units;
        ASSERT_EQ(p.sections.size(), 1u);
        EXPECT_EQ(p.sections[0].params, sections::default_params("elastic", units)) << units;
        EXPECT_EQ(p.sections[0].top, 0.0);
        EXPECT_EQ(p.sections[0].bottom, 0.0);
        EXPECT_TRUE(core::project::same_saved(p.pile_total_length, project::Real(0.0))) << units;
        // Everything else is the blank project's.
        Project rest = blank_project();
        // The parts checked above are copied into a blank project, so the comparison covers what
        // remains. A further field that new_project() sets differently has to be copied here too.
        rest.options = p.options;
        rest.sections = p.sections;
        rest.pile_total_length = p.pile_total_length;
        EXPECT_TRUE(core::project::same_saved(rest, p)) << units;
    }
    // Unit names are case-sensitive, and an unknown one throws instead of falling back to a
    // default.
    EXPECT_THROW(new_project("si"), ValueError);
    EXPECT_THROW(new_project(""), ValueError);
}

}  // namespace
}  // namespace kelvara::core::new_project

#include <fstream>
#include <sstream>

namespace kelvara::core::new_project {
namespace {

// A project with texts that need escaping, non-ASCII text, a whole number in
// a real field, tiny and huge reals and a free-form extra: its file must not
// change by a byte between versions.
TEST(ProjectFile, ReferenceBytes) {
    Project p = blank_project();
    p.info.title = "Dermaga Utara — tiang P1";
    p.info.notes = "line1\nline2\ttab \"q\" \\ é ⌀ 😀";
    p.water_table_depth = 2.5;
    p.pile_total_length = Real::from_int(12);
    p.tip_shear_curve.push_back(CurvePoint{1e-05, 1e16});
    p.extra.set("k", List{Value(1), Value(), Value(true)});

    // Binary mode keeps line ends as stored; text mode could translate them on Windows and hide a
    // difference.
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/project/reference.kelv", std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    // A file that cannot be opened leaves the text empty, which is caught here before the
    // comparison.
    ASSERT_FALSE(expected.str().empty());
    EXPECT_EQ(project_to_text(p), expected.str());
    // The other direction: reading the stored text and writing it again must lose or reorder
    // nothing.
    Project back = project::from_dict(from_json(expected.str()));
    EXPECT_EQ(project_to_text(back), expected.str());
}

}  // namespace
}  // namespace kelvara::core::new_project
