/*
 * Checks how a pile's shear flexibility is built up, from a section's shape to a value for each
 * element between nodes. A section's parameters give a shape code, the code gives the factor
 * kappa, and kappa with EI, E and area gives a flexibility at each node, which shear_flex_elem_of
 * joins in pairs into element values. Each step is tested apart, so the element test can feed in
 * node values of its own. Values are compared as exact doubles, so the order of the arithmetic
 * counts as well as the formula.
 */
#include <gtest/gtest.h>

#include "core/base/numtext.h"
#include "core/base/settings.h"
#include "core/runs/shear_flex.h"
#include "core/soil_physics/loading.h"
#include "core/steel_shapes/shape_table.h"

namespace kelvara::core::runs {
namespace {

Section elastic_section(Map params, std::string type = "elastic") {
    Section s;
    s.type_key = std::move(type);
    s.params = std::move(params);
    return s;
}

// A stored code 4 beside "rectangular" gives way to the name's own code 1, while beside an empty
// shape text it stands. A stored code that is no number gives none even when the name is known,
// and elastic_mcap gives none even when code and name agree.
TEST(ShearShapeCode, StoredCodeWinsOnlyWhileItAgreesWithTheShape) {
    struct Scenario {
        Map p;
        std::string type;
        std::optional<int> shape_code;
    } cases[] = {
        {Map{}, "elastic", std::nullopt},  // no shape text: not a key
        {Map{{"structural_shape", "circular"}}, "elastic", 2},
        {Map{{"structural_shape", "box"}}, "elastic", 12},
        {Map{{"structural_shape", "oval"}}, "elastic", std::nullopt},
        {Map{{"elastic_shape_code", 4}, {"structural_shape", "rectangular"}}, "elastic", 1},
        {Map{{"elastic_shape_code", 4}, {"structural_shape", ""}}, "elastic", 4},
        {Map{{"elastic_shape_code", "word"}, {"structural_shape", "circular"}}, "elastic", std::nullopt},
        {Map{{"elastic_shape_code", 2}, {"structural_shape", "circular"}}, "elastic_mcap", std::nullopt},
        {Map{{"structural_shape", "circular"}}, "round_concrete", std::nullopt},
    };
    for (const auto& k : cases) EXPECT_EQ(detail::shear_shape_code(elastic_section(k.p, k.type)), k.shape_code) << str(Value(k.p));
}

// Without a stored area the plates supply it: 2·30·2 + (40 − 4)·1 = 156, so code 4 gives 40·1/156
// = 0.256 and code 5 gives 120/(1.2·156) = 0.641. Code 11 counts one flange, 60/(1.2·98) = 0.510.
// A stored area of 200 goes first: 40/200 = 0.2.
TEST(ShearKappa, FixedAndDimensionalFactors) {
    const Map h{{"depth", 40}, {"flange_width", 30}, {"flange_thickness", 2}, {"web_thickness", 1}};
    Map h_with_area = h;
    h_with_area.set("area", 200);
    Map without_web = h;
    // No web must mean no kappa, not a kappa of zero, because kappa ends up in a divisor.
    without_web.set("web_thickness", 0);
    // 40·1/200 for the web plus 2·5·2/200 for the stiffeners is 0.2 + 0.1, which in doubles is
    // 0.30000000000000004.
    const Map c{{"area", 200}, {"depth", 40}, {"web_thickness", 1}, {"stiffener_length", 5}, {"stiffener_thickness", 2}};
    struct Scenario {
        Map p;
        std::optional<int> shape_code;
        std::optional<double> kappa;
    } cases[] = {
        {Map{}, 1, 5.0 / 6.0},
        {Map{}, 2, 0.9},
        {Map{}, 3, 0.5},
        {Map{}, 12, 0.5},
        {Map{}, std::nullopt, std::nullopt},
        {Map{}, 13, std::nullopt},
        {h, 4, 0.2564102564102564},
        {h, 5, 0.6410256410256411},
        {h_with_area, 4, 0.2},
        {without_web, 4, std::nullopt},
        {h, 11, 0.5102040816326531},
        {c, 10, 0.30000000000000004},
    };
    for (const auto& k : cases) EXPECT_EQ(detail::shear_kappa(elastic_section(k.p), k.shape_code), k.kappa) << str(Value(k.p));
}

TEST(ShearKappa, RolledShapeFamilies) {
    steel_shapes::set_table_file(std::string(KELVARA_RESOURCES) + "/aisc_shapes.csv");
    // The family alone settles these at 0.5: the size is not in the table and no dimensions are
    // given.
    for (const char* fam : {"HSS", "Pipe", "PIPE", "HSS Round"})
        EXPECT_EQ(detail::shear_kappa(elastic_section(Map{{"aisc_family", fam}, {"aisc_size", "no such shape"}}), 7), 0.5) << fam;
    // With a size the table lacks, the section's own dimensions are used, giving code 4's 40/156
    // again.
    const Map dims{{"aisc_size", "no such shape"}, {"depth", 40}, {"flange_width", 30}, {"flange_thickness", 2},
                   {"web_thickness", 1}};
    EXPECT_EQ(detail::shear_kappa(elastic_section(Map{{"aisc_size", "no such shape"}}), 7), std::nullopt);
    EXPECT_EQ(detail::shear_kappa(elastic_section(dims), 7), 0.2564102564102564);
    Map double_l = dims;
    double_l.set("aisc_family", "2L");
    EXPECT_EQ(detail::shear_kappa(elastic_section(double_l), 7), 2.0 * 0.2564102564102564);
    // A shape the table holds: its columns in the unit system's units.
    const Map w{{"aisc_size", "W14X90"}, {"depth", 1}, {"web_thickness", 1}};
    // The stored depth and web of 1 must lose to the table's row, or kappa would come out far
    // smaller.
    EXPECT_EQ(detail::shear_kappa(elastic_section(w), 7, "SI"), (356.0 * 11.2) / 17100.0);
    EXPECT_EQ(detail::shear_kappa(elastic_section(w), 7, "US"), (14.0 * 0.44) / 26.5);
    EXPECT_EQ(detail::shear_kappa(elastic_section(w), 8, "US"), ((2.0 * 14.5) * 0.71) / (1.2 * 26.5));
    Map wt = dims;
    // For WT one flange counts, 30·2 = 60, over the same area of 156.
    wt.set("aisc_family", "WT");
    EXPECT_EQ(detail::shear_kappa(elastic_section(wt), 8), 60.0 / (1.2 * 156.0));
}

Section section_part(std::string type, double top, double bottom) {
    Section s;
    s.type_key = std::move(type);
    s.top = top;
    s.bottom = bottom;
    s.params.set("structural_shape", "circular");
    return s;
}

model::PileModel shear_flex_model_from(std::vector<double> EI, std::vector<double> A, std::vector<double> E) {
    model::PileModel m;
    // The sizes are read before EI is moved from below; afterwards the vector's length could not
    // be relied on.
    m.n_nodes = static_cast<std::int64_t>(EI.size());
    for (std::size_t i = 0; i < EI.size(); ++i) m.depth_below_head.push_back(static_cast<double>(i));
    m.EI = std::move(EI);
    m.area_sec = std::move(A);
    m.e_mod = std::move(E);
    return m;
}

// The 0.9 is the circular kappa of code 2. The grouping of the product is part of the expectation:
// beta(100, 10, 2) is 100/7.2, and another order could differ in the last bit.
double beta(double EI, double E, double A) { return EI / (((0.9 * 0.4) * E) * A); }

TEST(ShearFlex, OffOrNoElasticSectionGivesNone) {
    Project p;
    p.sections = {section_part("elastic", 0, 4)};
    const auto m = shear_flex_model_from({1, 2, 3}, {1, 1, 1}, {1, 1, 1});
    EXPECT_FALSE(shear_flex_of(p, m));
    EXPECT_FALSE(shear_flex_elem_of(p, m, std::nullopt));
    p.options.include_shear_deformation = true;
    for (const char* t : {"round_concrete", "elastic_mcap", "steel_pipe", "user_nonlinear"}) {
        p.sections = {section_part(t, 0, 4)};
        // Code and name now both say circular, so the section's type is the one thing left to
        // refuse it.
        p.sections[0].params.set("elastic_shape_code", 2);
        EXPECT_FALSE(shear_flex_of(p, m)) << t;
    }
}

TEST(ShearFlex, NodesOfCircularElasticSections) {
    Project p;
    p.options.include_shear_deformation = true;
    p.sections = {section_part("elastic", 0, 4)};
    // Node 1 has zero area and must come out as 0.0 instead of dividing by zero.
    const auto m = shear_flex_model_from({100, 200, 300, 400}, {2, 0, 2, 2}, {10, 10, 10, 10});
    const auto b = shear_flex_of(p, m);
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, (std::vector<double>{beta(100, 10, 2), 0.0, beta(300, 10, 2), beta(400, 10, 2)}));
}

TEST(ShearFlexElem, MeanInsideHarmonicAcross) {
    Project p;
    p.sections = {section_part("elastic", 0, 2), section_part("elastic", 2, 4)};
    const auto m = shear_flex_model_from({0, 0, 0, 0, 0}, {}, {});
    // The option stays off here: given node values, the element step does not ask for it. Inside a
    // section an element takes its nodes' mean, (1 + 1.5)/2 = 1.25; across the boundary it takes
    // the harmonic mean of the sections' last values, 2·2·6/(2 + 6) = 3.
    const std::optional<std::vector<double>> b{std::vector<double>{1.0, 1.5, 2.0, 5.0, 6.0}};
    // nodes 0..2 upper (node 2 on the boundary), 3..4 lower: values 2 and 6
    EXPECT_EQ(*shear_flex_elem_of(p, m, b), (std::vector<double>{1.25, 1.75, 3.0, 5.5}));
    {
        // With the switch off, each element inside a section takes that section's last value, 2 or
        // 6, and the crossing element stays at 3. The block ends the override before the checks
        // that follow.
        settings::ScopedOverride o(soil_physics::PY_2026, false);
        EXPECT_EQ(*shear_flex_elem_of(p, m, b), (std::vector<double>{2.0, 2.0, 3.0, 6.0}));
    }
    // A lower section without shear flexibility makes the crossing element zero too, not half of
    // the upper value.
    p.sections[1].type_key = "round_concrete";
    const std::optional<std::vector<double>> b2{std::vector<double>{1.0, 1.5, 2.0, 0.0, 0.0}};
    EXPECT_EQ(*shear_flex_elem_of(p, m, b2), (std::vector<double>{1.25, 1.75, 0.0, 0.0}));
    const auto two_node_model = shear_flex_model_from({0, 0}, {}, {});
    EXPECT_EQ(shear_flex_elem_of(p, two_node_model, std::vector<double>{1.0, 3.0})->size(), 1u);
}

}  // namespace
}  // namespace kelvara::core::runs
