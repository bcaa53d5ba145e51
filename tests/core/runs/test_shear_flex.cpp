#include <gtest/gtest.h>

#include "core/base/numtext.h"
#include "core/base/settings.h"
#include "core/runs/shear_flex.h"
#include "core/soil_models/loading.h"
#include "core/steel_shapes/shape_table.h"

namespace kelvara::core::runs {
namespace {

Section elastis(Map params, std::string type = "elastic") {
    Section s;
    s.type_key = std::move(type);
    s.params = std::move(params);
    return s;
}

TEST(KodeBentukGeser, StoredCodeWinsOnlyWhileItAgreesWithTheShape) {
    struct Kasus {
        Map p;
        std::string type;
        std::optional<int> kode;
    } kasus[] = {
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
    for (const auto& k : kasus) EXPECT_EQ(_kode_bentuk_geser(elastis(k.p, k.type)), k.kode) << str(Value(k.p));
}

TEST(KappaGeser, FixedAndDimensionalFactors) {
    const Map h{{"depth", 40}, {"flange_width", 30}, {"flange_thickness", 2}, {"web_thickness", 1}};
    Map h_luas = h;
    h_luas.set("area", 200);
    Map tanpa_web = h;
    tanpa_web.set("web_thickness", 0);
    const Map c{{"area", 200}, {"depth", 40}, {"web_thickness", 1}, {"stiffener_length", 5}, {"stiffener_thickness", 2}};
    struct Kasus {
        Map p;
        std::optional<int> kode;
        std::optional<double> kappa;
    } kasus[] = {
        {Map{}, 1, 5.0 / 6.0},
        {Map{}, 2, 0.9},
        {Map{}, 3, 0.5},
        {Map{}, 12, 0.5},
        {Map{}, std::nullopt, std::nullopt},
        {Map{}, 13, std::nullopt},
        {h, 4, 0.2564102564102564},
        {h, 5, 0.6410256410256411},
        {h_luas, 4, 0.2},
        {tanpa_web, 4, std::nullopt},
        {h, 11, 0.5102040816326531},
        {c, 10, 0.30000000000000004},
    };
    for (const auto& k : kasus) EXPECT_EQ(_kappa_geser(elastis(k.p), k.kode), k.kappa) << str(Value(k.p));
}

TEST(KappaGeser, RolledShapeFamilies) {
    steel_shapes::set_table_file(std::string(KELVARA_RESOURCES) + "/aisc_shapes.csv");
    for (const char* fam : {"HSS", "Pipe", "PIPE", "HSS Round"})
        EXPECT_EQ(_kappa_geser(elastis(Map{{"aisc_family", fam}, {"aisc_size", "no such shape"}}), 7), 0.5) << fam;
    const Map dims{{"aisc_size", "no such shape"}, {"depth", 40}, {"flange_width", 30}, {"flange_thickness", 2},
                   {"web_thickness", 1}};
    EXPECT_EQ(_kappa_geser(elastis(Map{{"aisc_size", "no such shape"}}), 7), std::nullopt);
    EXPECT_EQ(_kappa_geser(elastis(dims), 7), 0.2564102564102564);
    Map dua_l = dims;
    dua_l.set("aisc_family", "2L");
    EXPECT_EQ(_kappa_geser(elastis(dua_l), 7), 2.0 * 0.2564102564102564);
    // A shape the table holds: its columns in the unit system's units.
    const Map w{{"aisc_size", "W14X90"}, {"depth", 1}, {"web_thickness", 1}};
    EXPECT_EQ(_kappa_geser(elastis(w), 7, "SI"), (356.0 * 11.2) / 17100.0);
    EXPECT_EQ(_kappa_geser(elastis(w), 7, "US"), (14.0 * 0.44) / 26.5);
    EXPECT_EQ(_kappa_geser(elastis(w), 8, "US"), ((2.0 * 14.5) * 0.71) / (1.2 * 26.5));
    Map wt = dims;
    wt.set("aisc_family", "WT");
    EXPECT_EQ(_kappa_geser(elastis(wt), 8), 60.0 / (1.2 * 156.0));
}

Section bagian(std::string type, double top, double bottom) {
    Section s;
    s.type_key = std::move(type);
    s.top = top;
    s.bottom = bottom;
    s.params.set("structural_shape", "circular");
    return s;
}

analysis::PileModel model_dari(std::vector<double> EI, std::vector<double> A, std::vector<double> E) {
    analysis::PileModel m;
    m.n_nodes = static_cast<std::int64_t>(EI.size());
    for (std::size_t i = 0; i < EI.size(); ++i) m.depth_below_head.push_back(static_cast<double>(i));
    m.EI = std::move(EI);
    m.area_sec = std::move(A);
    m.e_mod = std::move(E);
    return m;
}

double beta(double EI, double E, double A) { return EI / (((0.9 * 0.4) * E) * A); }

TEST(ShearFlex, OffOrNoElasticSectionGivesNone) {
    Project p;
    p.sections = {bagian("elastic", 0, 4)};
    const auto m = model_dari({1, 2, 3}, {1, 1, 1}, {1, 1, 1});
    EXPECT_FALSE(_shear_flex(p, m));
    EXPECT_FALSE(_shear_flex_elem(p, m, std::nullopt));
    p.options.include_shear_deformation = true;
    for (const char* t : {"round_concrete", "elastic_mcap", "steel_pipe", "user_nonlinear"}) {
        p.sections = {bagian(t, 0, 4)};
        p.sections[0].params.set("elastic_shape_code", 2);
        EXPECT_FALSE(_shear_flex(p, m)) << t;
    }
}

TEST(ShearFlex, NodesOfCircularElasticSections) {
    Project p;
    p.options.include_shear_deformation = true;
    p.sections = {bagian("elastic", 0, 4)};
    const auto m = model_dari({100, 200, 300, 400}, {2, 0, 2, 2}, {10, 10, 10, 10});
    const auto b = _shear_flex(p, m);
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, (std::vector<double>{beta(100, 10, 2), 0.0, beta(300, 10, 2), beta(400, 10, 2)}));
}

TEST(ShearFlexElem, MeanInsideHarmonicAcross) {
    Project p;
    p.sections = {bagian("elastic", 0, 2), bagian("elastic", 2, 4)};
    const auto m = model_dari({0, 0, 0, 0, 0}, {}, {});
    const std::optional<std::vector<double>> b{std::vector<double>{1.0, 1.5, 2.0, 5.0, 6.0}};
    // nodes 0..2 upper (node 2 on the boundary), 3..4 lower: values 2 and 6
    EXPECT_EQ(*_shear_flex_elem(p, m, b), (std::vector<double>{1.25, 1.75, 3.0, 5.5}));
    {
        settings::ScopedOverride o(soil_models::_PY_2026, false);
        EXPECT_EQ(*_shear_flex_elem(p, m, b), (std::vector<double>{2.0, 2.0, 3.0, 6.0}));
    }
    p.sections[1].type_key = "round_concrete";
    const std::optional<std::vector<double>> b2{std::vector<double>{1.0, 1.5, 2.0, 0.0, 0.0}};
    EXPECT_EQ(*_shear_flex_elem(p, m, b2), (std::vector<double>{1.25, 1.75, 0.0, 0.0}));
    const auto dua = model_dari({0, 0}, {}, {});
    EXPECT_EQ(_shear_flex_elem(p, dua, std::vector<double>{1.0, 3.0})->size(), 1u);
}

}  // namespace
}  // namespace kelvara::core::runs
