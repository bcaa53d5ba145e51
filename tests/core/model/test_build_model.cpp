// The pile model of a project: mesh, axis, stiffness, stress geometry and
// the node curves with their boundary, layering and multiplier rules.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/errors.h"
#include "core/model/build_model.h"
#include "core/model/geometry.h"
#include "core/soil_models/curve_factory.h"
#include "core/section_props/constants.h"
#include "core/section_props/depth_queries.h"
#include "core/section_props/switches.h"
#include "helpers.h"

namespace kelvara::core::model {
namespace {

using model::PileModel;

// The single clay layer is 20 m thick, deeper than the piles built from it here, so their embedded
// nodes all meet the same soil.
Project clay_project(double length, std::int64_t n) {
    return test::make_pile(length, n, {{20.0, test::ground("soft_clay", {{"cu", 20.0}, {"eps50", 0.01}})}});
}

TEST(BuildModel, MeshFromTheFile) {
    const Project p = test::read_input("soft_clay.json");
    const PileModel m = build_model(p);
    // Ten increments give eleven nodes, since both the head and the tip are nodes; over 10 m the
    // spacing h is 1.0.
    EXPECT_EQ(m.n_nodes, 11);
    EXPECT_EQ(m.h, 1.0);
    EXPECT_EQ(m.length, 10.0);
    ASSERT_EQ(m.curves.size(), 11u);
    EXPECT_EQ(m.depth_below_head[7], 7.0);
    // Depth along the pile and depth below ground agree only because this pile is vertical with
    // its head at ground level; HeadAboveTheGround and BatteredPile cover the cases where they
    // part.
    EXPECT_EQ(m.x_soil, m.depth_below_head);
    EXPECT_EQ(m.EI[3], 100000.0);
    EXPECT_EQ(m.b[3], 0.6);
    ASSERT_TRUE(m.node_section[3]);
    EXPECT_EQ(m.node_section[3]->name, "Pipe");
    ASSERT_TRUE(m.context);
    EXPECT_EQ(m.context->loading, soil_physics::Loading::Static);
    EXPECT_EQ(m.context->units, "SI");
    EXPECT_TRUE(m.context->use_layering);
    EXPECT_EQ(m.context->eq_top, (std::vector<double>{0.0}));  // one layer: its top, no correction
    EXPECT_EQ(m.context->free, 0.0);
    ASSERT_TRUE(m.layers);
    EXPECT_EQ(m.layers->size(), 1u);
}

// Fills in by hand the geometry of node 3, at 3.0 m, and builds its curve directly. The
// comparisons are exact, so build_model must pass the same values to the factory, down to the last
// bit.
TEST(BuildModel, NodeCurveIsTheFactoryCurveOfItsContext) {
    const Project p = test::read_input("soft_clay.json");
    const PileModel m = build_model(p);
    pycurves::PyGeom g;
    g.b = 0.6;
    g.x_act = 3.0;
    // Equals the actual depth because a single layer has nothing above it to correct for.
    g.x_eq = 3.0;
    // 18 kN/m³ over 3.0 m gives 54.
    g.sigma_v_eff = 54.0;
    g.gamma_eff_avg = 18.0;
    g.x_head = 3.0;
    g.cu_avg = 20.0;
    g.x_layer = 3.0;
    g.x_layer_axis = 3.0;
    g.gamma_layer = 18.0;
    g.ep_ip = 100000.0;
    const pycurves::PyCurve ref = soil_models::build_curve("soft_clay", Map{{"cu", 20.0}, {"eps50", 0.01}}, g);
    ASSERT_TRUE(m.curves[3]);
    for (double y : {1e-4, 0.01, 0.1}) EXPECT_EQ(m.curves[3]->p(y), ref.p(y)) << y;
    EXPECT_EQ(m.curves[3]->info, ref.info);
}

TEST(BuildModel, FractionalIncrementCountFromTheFile) {
    // The reader keeps the default for a count that is no whole number.
    const Project p = project::from_dict(from_json(R"({"options": {"n_increments": 0.9}, "pile_total_length": 5})"));
    // 101 nodes means the default is 100 increments, where using 0.9 would have given a different
    // mesh.
    EXPECT_EQ(build_model(p).n_nodes, 101);
}

TEST(BuildModel, NodesBelowTheLastLayerTakeItsMaterial) {
    // The layer ends at 5 m while the pile goes to 10 m, so nodes 6 to 10 lie below the table and
    // depend on its last row being extended.
    const PileModel m = build_model(test::make_pile(10.0, 10, {{5.0, test::ground("soft_clay", {{"cu", 20.0}})}}));
    ASSERT_TRUE(m.curves[8] && m.curves[10]);
    EXPECT_EQ(m.curves[10]->pu, 9.0 * 20.0 * 0.6);  // the deep clay resistance of the last row
}

TEST(BuildModel, CountsAndLengthDefaults) {
    // Zero length and zero increments are replaced by 1.0 m and 100 increments, which gives h =
    // 1.0 / 100 = 0.01.
    Project p = clay_project(0.0, 0);
    const PileModel m = build_model(p);
    EXPECT_EQ(m.n_nodes, 101);
    EXPECT_EQ(m.length, 1.0);
    EXPECT_EQ(m.h, 0.01);
    // A cycle count of zero neither stops the build nor turns cyclic loading back into static.
    p.options.n_cycles = 0;
    p.options.loading_type = "cyclic";
    EXPECT_EQ(build_model(p).context->loading, soil_physics::Loading::Cyclic);
}

TEST(BuildModel, NodeDepthsAreProductsNotSums) {
    const PileModel m = build_model(clay_project(3.0, 10));
    // Each depth is the node index times h, rounded once. Adding h node by node would round at
    // every step and could end on a different double, which the exact comparisons in these tests
    // would notice.
    EXPECT_EQ(m.depth_below_head[6], 1.7999999999999998);
    EXPECT_EQ(m.depth_below_head[6], 6 * 0.3);
}

TEST(BuildModel, HeadAboveTheGround) {
    Project p = clay_project(2.0, 4);
    // The spacing is 2.0 / 4 = 0.5, so node 0 stands 0.5 m above the ground and node 1 falls
    // exactly on the surface. A node in the air has no curve.
    p.pile_head_above_ground = 0.5;
    const PileModel m = build_model(p);
    EXPECT_EQ(m.x_soil[0], -0.5);
    EXPECT_FALSE(m.curves[0]);
    EXPECT_TRUE(m.curves[1]);  // exactly at the surface
    // Lifts node 1 to about -5e-10. Without a tolerance, rounding in the head height could cost
    // the surface node its spring.
    p.pile_head_above_ground = 0.5 + 5e-10;
    const PileModel q = build_model(p);
    ASSERT_LT(q.x_soil[1], 0.0);
    ASSERT_TRUE(q.curves[1]);  // a hair above: taken at the surface
    EXPECT_EQ(q.curves[1]->pu, m.curves[1]->pu);
}

TEST(BuildModel, EmptyLayerTable) {
    Project p = clay_project(2.0, 4);
    p.layers.clear();
    const PileModel m = build_model(p);
    // The curve list still has its entries, but each is empty, so code that walks the nodes must
    // test a curve before using it.
    for (const auto& c : m.curves) EXPECT_FALSE(c);
    ASSERT_TRUE(m.context);
    EXPECT_TRUE(m.context->eq_top.empty());
    EXPECT_TRUE(m.context->eq_apply.empty());
}

TEST(BuildModel, LoadingArgumentIsChecked) {
    const Project p = clay_project(2.0, 4);
    try {
        // The first option overrides the project's loading type. The match is case-sensitive, and
        // the error names build_model as the source of the bad value.
        build_model(p, BuildOptions{"Cyclic", std::nullopt, std::nullopt});
        ADD_FAILURE();
    } catch (const ValueError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unknown loading type 'Cyclic' (from build_model): use PY.STATIC or PY.CYCLIC (lower case).");
    }
    EXPECT_EQ(build_model(p, BuildOptions{"cyclic", std::nullopt, std::nullopt}).context->loading,
              soil_physics::Loading::Cyclic);
}

TEST(BuildModel, LayeringOffUsesActualDepths) {
    const Project p = test::read_input("five_layers.json");
    // The second option switches the layering correction off for this build; an empty option
    // leaves the project's own setting in force, as in the later call without options.
    const PileModel off = build_model(p, BuildOptions{std::nullopt, false, std::nullopt});
    const std::vector<double>& tops = off.context->eq_top;
    ASSERT_EQ(tops.size(), off.layers->size());
    for (std::size_t i = 0; i < tops.size(); ++i) EXPECT_EQ(tops[i], (*off.layers)[i].z_top);
    for (bool v : off.context->eq_apply) EXPECT_FALSE(v);
    const PileModel on = build_model(p);
    EXPECT_TRUE(on.context->use_layering);
    EXPECT_TRUE(on.context->eq_apply.front());
    // The water table splits the sand row at 3.0.
    EXPECT_EQ(on.layers->size(), 6u);
    // Row 2 is the lower part of the divided sand row, so it starts at the water table and row
    // indexes no longer match the project's five layers.
    EXPECT_EQ((*on.layers)[2].z_top, 3.0);
    // Different equivalent depths give different curves below the first layer.
    EXPECT_NE(on.curves[60]->pu, off.curves[60]->pu);
    // The group host's projects keep the water table out of the rows.
    ProjectAttributes host;
    // Setting this attribute is enough to mark the project as the group host's, and the row count
    // goes back to five.
    host.host.group_source_unit = Value("SI");
    EXPECT_EQ(build_model(p, {}, host).layers->size(), 5u);
}

// Node stiffness, width and stress geometry are those of the section at the
// node's depth, whether the section keeps its values along its length or
// changes them (a bottom area equal to the top area still gives a bottom
// depth unlike the top one); nodes of one section share one copy of it.
TEST(BuildModel, SectionValuesAreThoseAtTheNodeDepth) {
    auto rectangle = [](double top, double bottom, Map extra) {
        Section s = test::elastic_section(top, bottom, 600.0, "R");
        s.params = Map{{"structural_shape", "rectangular"}, {"elastic_mod", 2e7}, {"width", 600.0},
                       {"depth", 800.0}, {"inertia", 5e9}};
        // Extras are set after the base values, so a case can add to them or replace them.
        for (const auto& [k, v] : extra) s.params.set(k, v);
        return s;
    };
    // The diameter grows from 600 mm at the head to 900 mm at the tip, so no two nodes should
    // share a stiffness.
    Section tapered = test::elastic_section(0.0, 10.0);
    tapered.params.set("diameter_bottom", 900.0);
    Section rc;
    rc.name = "RC";
    rc.type_key = "round_concrete";
    rc.top = 5.0;
    rc.bottom = 10.0;
    rc.params = Map{{"diameter", 600}, {"cover", 75}, {"bar_size", "US Std. #8"}, {"n_trans", 0}, {"num_bars", 12}};
    struct Case {
        const char* name;
        std::vector<Section> sections;
    };
    const std::vector<Case> cases = {
        {"two prismatic", {test::elastic_section(0.0, 5.0, 600.0, "A"), test::elastic_section(5.0, 10.0, 900.0, "B")}},
        {"tapered", {tapered}},
        {"equal areas, unequal depths", {rectangle(0.0, 10.0, {{"area", 9e5}, {"area_bottom", 9e5}})}},
        {"rectangle over concrete", {rectangle(0.0, 5.0, {}), rc}},
    };
    for (const Case& c : cases) {
        // The spacing is 0.5 m, so in the two-section cases node 10 lies exactly on the joint at
        // 5.0 m, where the depth queries decide which section applies.
        Project p = clay_project(10.0, 20);
        p.sections = c.sections;
        const PileModel m = build_model(p);
        for (std::size_t i = 0; i < m.depth_below_head.size(); ++i) {
            const double d = m.depth_below_head[i];
            // The expected values are looked up afresh for each node. Any shortcut build_model
            // takes for a section with constant values must still give exactly these numbers.
            const section_props::EIb eb = section_props::ei_b_at_depth(p, d, "SI");
            EXPECT_EQ(m.EI[i], eb.EI) << c.name << " node " << i;
            EXPECT_EQ(m.b[i], eb.b) << c.name << " node " << i;
            // Where the query has no stress geometry, the columns are expected to hold the values
            // of a default StressGeom.
            const section_props::StressGeom g =
                section_props::stress_geom_at_depth(p, d, "SI").value_or(section_props::StressGeom{});
            EXPECT_EQ((*m.c_fiber)[i], g.c) << c.name << " node " << i;
            EXPECT_EQ((*m.area_sec)[i], g.A) << c.name << " node " << i;
            EXPECT_EQ((*m.e_mod)[i], g.E) << c.name << " node " << i;
            // Points at the section in p itself, so comparing it with the previous node's pointer
            // tells whether both lie in the same section, even if two sections had equal contents.
            const Section* own = section_props::section_at_depth(p, d);
            ASSERT_TRUE(m.node_section[i]);
            EXPECT_TRUE(*m.node_section[i] == *own) << c.name << " node " << i;
            if (i > 0 && section_props::section_at_depth(p, m.depth_below_head[i - 1]) == own) {
                EXPECT_EQ(m.node_section[i].get(), m.node_section[i - 1].get()) << c.name << " node " << i;
            }
        }
        // The one-section cases are the ones that vary along the pile. If their stiffness were
        // constant, the loop above would pass without having tested any variation.
        if (c.sections.size() == 1) {
            EXPECT_NE(m.EI.front(), m.EI.back()) << c.name << ": the section changes along the pile";
        }
    }
}

TEST(BuildModel, SmallStrainSandBelowABoundaryNode) {
    // The spacing is 1.0 m, so node 2 sits on the boundary at 2.0 m, with clay above and
    // small-strain sand below.
    Project p = test::make_pile(4.0, 4, {{2.0, test::ground("soft_clay", {{"cu", 20.0}, {"eps50", 0.01}})},
                                     {10.0, test::ground("small_strain_sand", {{"phi", 35.0}})}});
    const PileModel m = build_model(p);
    EXPECT_TRUE(m.curves[1]);
    EXPECT_FALSE(m.curves[2]);  // exactly on the boundary: no spring
    EXPECT_TRUE(m.curves[3]);
}

TEST(BuildModel, StressGeometryAndInertiaFill) {
    const PileModel m = build_model(test::read_input("soft_clay.json"));
    ASSERT_TRUE(m.c_fiber && m.e_mod && m.i_sec && m.zero_stress && m.area_sec);
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_FALSE((*m.zero_stress)[i]);
        if ((*m.c_fiber)[i] > 0 && (*m.e_mod)[i] > 0) {
            EXPECT_GT((*m.i_sec)[i], 0.0);
        }
    }
    Project none = clay_project(2.0, 4);
    // Without a section the stiffness falls back to 1.0 and not 0, while the stress columns stay 0
    // and the node has no section.
    none.sections.clear();
    const PileModel n = build_model(none);
    EXPECT_EQ(n.EI[2], 1.0);
    EXPECT_EQ((*n.c_fiber)[2], 0.0);
    EXPECT_EQ((*n.i_sec)[2], 0.0);
    EXPECT_FALSE(n.node_section[2]);
}

TEST(BuildModel, StressColumnsOwnInertiaAndTipMarker) {
    Project p = clay_project(4.0, 4);
    p.sections[0].type_key = "rect_concrete";
    // Half the 600 mm depth gives c = 0.3, 0.3 · 0.6 gives the area 0.18, and 0.3 · 0.6³ / 12
    // gives the inertia 0.0054, a hair lower in doubles.
    p.sections[0].params = Map{{"width", 300}, {"depth", 600}, {"fc", 30000.0}};
    const PileModel m = build_model(p);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ((*m.c_fiber)[i], 0.3);
        EXPECT_EQ((*m.area_sec)[i], 0.18);
        EXPECT_EQ((*m.e_mod)[i], section_props::CONCRETE_E_FOR_STRESS);
        EXPECT_EQ((*m.i_sec)[i], 0.0053999999999999986);  // the section's own, not EI/E
        // Only the tip node is marked for this concrete section; the elastic pile in the previous
        // test has no marked node at all.
        EXPECT_EQ((*m.zero_stress)[i], i == 4);
    }
    // Without an own inertia the 2026 rules fill EI/E; the 2022 ones leave 0.
    const Project e = clay_project(4.0, 4);
    EXPECT_EQ((*build_model(e).i_sec)[2], 100000.0 / 2e7);
    // Holds until the end of the test body, so the comparison under the newer rules has to come
    // before it.
    settings::ScopedOverride older(section_props::STRESS_RULES_2026, false);
    EXPECT_EQ((*build_model(e).i_sec)[2], 0.0);
}

TEST(BuildModel, MultipliersAndTheBasisRecord) {
    Project p = test::make_pile(4.0, 4, {{2.0, test::ground("soft_clay", {{"cu", 20.0}, {"eps50", 0.01}})},
                                     {10.0, test::ground("weak_rock", {{"qu", 3000.0}, {"Eir", 50000.0}})}});
    // Built before the modifiers are switched on, so it keeps the unscaled curves that the later
    // checks use as a reference.
    const PileModel plain = build_model(p);
    p.options.use_py_modifiers = true;
    p.py_modifiers = {PyModifier{0.0, 1.0, 1.0}, PyModifier{1.0, 1.0, 1.0}, PyModifier{4.0, 0.5, 2.0}};
    const PileModel m = build_model(p);
    // pm = ym = 1 down to 1.0: the same curves, no basis.
    EXPECT_EQ(m.curves[1]->info, plain.curves[1]->info);
    EXPECT_FALSE(m.curves[1]->basis_pmym);
    // Soft clay at 2.0 is scaled but gets no basis; weak rock does.
    ASSERT_TRUE(m.curves[3]);
    EXPECT_FALSE(m.curves[3]->info.contains("_vec"));
    ASSERT_TRUE(m.curves[4]->basis_pmym);
    EXPECT_EQ(m.curves[4]->basis_pmym->pm, 0.5);
    EXPECT_EQ(m.curves[4]->basis_pmym->ym, 2.0);
    // The basis keeps the curve as it was before scaling, next to the two multipliers, so the
    // original can still be evaluated.
    EXPECT_EQ(m.curves[4]->basis_pmym->f.p(0.01), plain.curves[4]->p(0.01));
    // The resistance is multiplied by pm and the deflection divided by ym: at 4.0 m the scaled
    // curve at 0.01 is half the plain curve at 0.005.
    EXPECT_EQ(m.curves[4]->p(0.01), 0.5 * plain.curves[4]->p(0.01 / 2.0));
    // Rows in any order give the same curves.
    Project shuffled = p;
    shuffled.py_modifiers = {p.py_modifiers[2], p.py_modifiers[0], p.py_modifiers[1]};
    const PileModel s = build_model(shuffled);
    for (std::size_t i = 0; i < m.curves.size(); ++i) {
        // Whether a curve exists is compared first, as a node may have none and must then have
        // none in both models.
        ASSERT_EQ(bool(s.curves[i]), bool(m.curves[i])) << i;
        if (m.curves[i]) {
            EXPECT_EQ(s.curves[i]->p(0.01), m.curves[i]->p(0.01)) << i;
        }
    }
    // An invalid row stops the build.
    p.py_modifiers[1].y_mult = 0.0;
    EXPECT_THROW(build_model(p), ValueError);
}

TEST(BuildModel, SplitLayerIsContinuousAtTheNodes) {
    auto soil_layer = [](double cu, bool continues) {
        SoilMaterial m = test::ground("soft_clay", {{"cu", cu}, {"eps50", 0.01}});
        m.split_continuation = continues;
        return m;
    };
    // The three clay rows form one layer from 2.0 to 5.0 m: the first opens it and the two marked
    // rows continue it. Strength then runs in a line from 100 at its top to 130 at its bottom.
    const Project p = test::make_pile(6.0, 12, {{2.0, test::ground("sand_reese", {{"phi", 30.0}})},
                                            {1.0, soil_layer(100.0, false)},
                                            {1.0, soil_layer(115.0, true)},
                                            {1.0, soil_layer(130.0, true)},
                                            {5.0, test::ground("sand_reese", {{"phi", 35.0}})}});
    // Layering is off so that the resistance depends on actual depth and not on equivalent depths,
    // which would differ between the projects compared.
    PileModel m = build_model(p, BuildOptions{std::nullopt, false, std::nullopt});
    // Node 5 at 2.5: cu = 100 + 30·(0.5/3), not the row's 100.
    Project eigen = p;
    for (auto& s : eigen.soils) s.split_continuation = false;
    // Gives the unmarked row the interpolated strength directly, 105 at 2.5 m, so its node 5 must
    // match that of the continuous layer.
    eigen.soils[1].params.set("cu", 100.0 + (130.0 - 100.0) * ((2.5 - 2.0) / (5.0 - 2.0)));
    const PileModel e = build_model(eigen, BuildOptions{std::nullopt, false, std::nullopt});
    EXPECT_EQ(m.curves[5]->pu, e.curves[5]->pu);
    // Without the continuation marks the rows are separate layers: staircase.
    Project step_ladder = p;
    for (auto& s : step_ladder.soils) s.split_continuation = false;
    // As separate layers, node 5 uses the row's own 100 in place of 105, hence the lower
    // resistance.
    EXPECT_LT(build_model(step_ladder, BuildOptions{std::nullopt, false, std::nullopt}).curves[5]->pu, m.curves[5]->pu);
}

TEST(BuildModel, BatteredPile) {
    Project p = clay_project(5.0, 5);
    p.pile_batter_angle = 20.0;
    p.pile_head_above_ground = 1.0;
    p.options.incl_batter_slope = true;
    const PileModel m = build_model(p);
    const double c = std::cos(20.0 * (3.141592653589793 / 180.0));
    // With the slope included, 3.0 m along the axis is about 2.82 m vertically, and less the 1.0 m
    // of free head about 1.82 m below ground. The depth along the pile stays 3.0.
    EXPECT_EQ(m.x_soil[3], 3.0 * c - 1.0);
    EXPECT_EQ(m.depth_below_head[3], 3.0);
    p.options.incl_batter_slope = false;
    // With the slope left out the angle is ignored, so only the free head is taken off: 3.0 - 1.0.
    EXPECT_EQ(build_model(p).x_soil[3], 2.0);
}

}  // namespace
}  // namespace kelvara::core::model
