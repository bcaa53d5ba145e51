/*
 * Checks the helper predicates that the pre-run rules ask about a project: whether it holds soil
 * movements, distributed loads or concentrated loads, and whether its elastic pile changes
 * stiffness or width along its length. Both tests run a table of small projects and name the
 * failing row. The section builders supply elastic, concrete and uncomputable sections to mix.
 */
#include "core/model_check/predicates.h"

#include <gtest/gtest.h>

#include "project_fixtures.h"

namespace kelvara::core::model_check {
namespace {

// A row counts by being there: neither a zero value nor a switched-off load case hides it. It may
// sit in the project-wide list or in a load case other than the first.
TEST(PresencePredicates, ListsWithRowsAnywhere) {
    struct Case {
        const char* name;
        Project proj;
        bool movements, dist, concentrated;
    };
    std::vector<Case> cases;
    cases.push_back({"all empty", Project{}, false, false, false});
    {
        Project p;
        p.soil_movements.push_back(SoilMovementPoint{});  // a zero movement still counts
        cases.push_back({"project-wide soil movement of zero", p, true, false, false});
    }
    {
        Project p;
        PileHeadLoad lc;
        lc.run_analysis = false;
        lc.conc_loads.push_back(ConcentratedLoad{});
        p.pile_head_loads.push_back(lc);
        cases.push_back({"concentrated load of a case that is not run", p, false, false, true});
    }
    {
        Project p;
        p.pile_head_loads.resize(2);
        p.pile_head_loads[1].dist_segments.push_back(DistLoadSegment{});
        // With the project-wide list empty, the second load case is the sole source of the hit.
        p.distributed_loads.clear();
        cases.push_back({"distributed load of the second case", p, false, true, false});
    }
    {
        Project p;
        p.distributed_loads.push_back(DistLoadSegment{});
        p.concentrated_loads.push_back(ConcentratedLoad{});
        p.pile_head_loads.resize(1);
        p.pile_head_loads[0].soil_move_points.push_back(SoilMovementPoint{});
        cases.push_back({"one of each", p, true, true, true});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(model_check::detail::has_soil_movement(c.proj), c.movements) << c.name;
        EXPECT_EQ(model_check::detail::has_distributed_loads(c.proj), c.dist) << c.name;
        EXPECT_EQ(model_check::detail::has_concentrated_loads(c.proj), c.concentrated) << c.name;
    }
}

// An elastic pole (US units: stored inches are base inches) whose EI goes
// linearly from E·It at the top to E·Ib at the bottom.
Section make_pile(double It, double Ib, double dia = 0.5, std::string type = "elastic") {
    // The modulus is 1.0, so EI equals the inertia in number and the table can state stiffnesses
    // directly.
    return model_check::testkit::pile_section(std::move(type), Map{{"structural_shape", "embedded_pole"}, {"elastic_mod", 1.0}, {"inertia", It},
                                           {"inertia_bottom", Ib},                {"diameter", dia}});
}

Section concrete_part() { return model_check::testkit::pile_section("round_concrete", Map{{"diameter", 600}, {"fc", 30}}); }

// A zero modulus leaves no usable stiffness, so the section is passed over in the comparison.
Section failing_section() { return model_check::testkit::pile_section("elastic", Map{{"elastic_mod", 0.0}}); }

TEST(ElasticGeometryChanges, ChangesWithinAndBetweenElasticSections) {
    struct Case {
        const char* name;
        std::vector<Section> sections;
        bool has_changed;
    };
    // The rows bracket a relative tolerance of 1e-9. On 1e6 a change of 0.0005 is 5e-10 and
    // passes, while 0.002 is 2e-9 and counts. Widths are compared against at least 1.0, so 5e-10
    // on 0.5 passes and 2e-9 does not. Concrete sections are skipped, which makes 1e6 and 2e6 on
    // either side of one neighbours.
    const Case cases[] = {
        {"no sections", {}, false},
        {"only concrete", {concrete_part()}, false},
        {"within tolerance", {make_pile(1.0e6, 1.0e6 + 0.0005)}, false},
        {"beyond tolerance", {make_pile(1.0e6, 1.0e6 + 0.002)}, true},
        {"widths 0.5 and 0.5+5e-10 (floor 1.0)", {make_pile(1e6, 1e6, 0.5), make_pile(1e6, 1e6, 0.5 + 5e-10)}, false},
        {"widths 0.5 and 0.5+2e-9", {make_pile(1e6, 1e6, 0.5), make_pile(1e6, 1e6, 0.5 + 2e-9)}, true},
        {"neighbours across a concrete section", {make_pile(1e6, 1e6), concrete_part(), make_pile(2e6, 2e6)}, true},
        {"a failing section between equal ones", {make_pile(1e6, 1e6), failing_section(), make_pile(1e6, 1e6)}, false},
        {"a failing section alone", {failing_section()}, false},
        {"one prismatic elastic_mcap", {make_pile(1e6, 1e6, 0.5, "elastic_mcap")}, false},
    };
    for (const Case& c : cases) {
        Project p;
        p.options.units = "US";
        p.sections = c.sections;
        EXPECT_EQ(model_check::detail::elastic_geometry_changes(p), c.has_changed) << c.name;
    }
}

}  // namespace
}  // namespace kelvara::core::model_check
