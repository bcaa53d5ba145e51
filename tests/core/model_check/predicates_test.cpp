#include "core/model_check/predicates.h"

#include <gtest/gtest.h>

#include "proyek_uji.h"

namespace kelvara::core::model_check {
namespace {

TEST(PresencePredicates, ListsWithRowsAnywhere) {
    struct Case {
        const char* name;
        Project proj;
        bool gerakan, dist, terpusat;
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
        EXPECT_EQ(_ada_gerakan_tanah(c.proj), c.gerakan) << c.name;
        EXPECT_EQ(_ada_dist(c.proj), c.dist) << c.name;
        EXPECT_EQ(_ada_beban_terpusat(c.proj), c.terpusat) << c.name;
    }
}

// An elastic pole (US units: stored inches are base inches) whose EI goes
// linearly from E·It at the top to E·Ib at the bottom.
Section tiang(double It, double Ib, double dia = 0.5, std::string type = "elastic") {
    return uji::seksi(std::move(type), Map{{"structural_shape", "embedded_pole"}, {"elastic_mod", 1.0}, {"inertia", It},
                                           {"inertia_bottom", Ib},                {"diameter", dia}});
}

Section beton() { return uji::seksi("round_concrete", Map{{"diameter", 600}, {"fc", 30}}); }

Section rusak() { return uji::seksi("elastic", Map{{"elastic_mod", 0.0}}); }

TEST(GeometriElastisBerubah, ChangesWithinAndBetweenElasticSections) {
    struct Case {
        const char* name;
        std::vector<Section> sections;
        bool berubah;
    };
    const Case cases[] = {
        {"no sections", {}, false},
        {"only concrete", {beton()}, false},
        {"within tolerance", {tiang(1.0e6, 1.0e6 + 0.0005)}, false},
        {"beyond tolerance", {tiang(1.0e6, 1.0e6 + 0.002)}, true},
        {"widths 0.5 and 0.5+5e-10 (floor 1.0)", {tiang(1e6, 1e6, 0.5), tiang(1e6, 1e6, 0.5 + 5e-10)}, false},
        {"widths 0.5 and 0.5+2e-9", {tiang(1e6, 1e6, 0.5), tiang(1e6, 1e6, 0.5 + 2e-9)}, true},
        {"neighbours across a concrete section", {tiang(1e6, 1e6), beton(), tiang(2e6, 2e6)}, true},
        {"a failing section between equal ones", {tiang(1e6, 1e6), rusak(), tiang(1e6, 1e6)}, false},
        {"a failing section alone", {rusak()}, false},
        {"one prismatic elastic_mcap", {tiang(1e6, 1e6, 0.5, "elastic_mcap")}, false},
    };
    for (const Case& c : cases) {
        Project p;
        p.options.units = "US";
        p.sections = c.sections;
        EXPECT_EQ(_geometri_elastis_berubah(p), c.berubah) << c.name;
    }
}

}  // namespace
}  // namespace kelvara::core::model_check
