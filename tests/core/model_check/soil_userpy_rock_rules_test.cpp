// User p-y tables, massive-rock modulus ratios and rock boundaries.
#include <gtest/gtest.h>

#include <limits>

#include "core/base/errors.h"
#include "core/model_check/soil_check_test_util.h"

namespace kelvara::core::model_check {
namespace {

using uji::kode;
using uji::lapis;
using uji::tanah;

using Kode = std::vector<std::string>;

Value baris(Value y, Value p) { return Value(List{std::move(y), std::move(p)}); }

Project user_py(std::optional<Value> points) {
    Project p = uji::proyek(10.0);
    p.soils.push_back(tanah("user_py", {{"points", Value(List{})}}));  // used by no layer
    p.soils.push_back(tanah("user_py", {}));                          // used by no layer
    Map prm;
    if (points) prm.set("points", *points);
    lapis(p, 12.0, tanah("user_py", prm));
    return p;
}

TEST(SoilUserPyRules, TableRowsAndOrder) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Kasus {
        const char* nama;
        std::optional<Value> points;
        Kode harap;
    };
    const std::vector<Kasus> kasus = {
        {"sound", List{baris(0, 0), baris(0.1, 5)}, {}},
        {"single row", List{baris(0, 0)}, {"USERPY-POINTS"}},
        {"empty", List{}, {"USERPY-POINTS"}},
        {"absent", std::nullopt, {"USERPY-POINTS"}},
        {"None", Value(), {"USERPY-POINTS"}},
        {"numeric text entry", List{baris(0, 0), baris(0.1, "5")}, {"USERPY-POINTS"}},
        {"bool entry", List{baris(0, 0), baris(0.1, true)}, {"USERPY-POINTS"}},
        {"three entries", List{baris(0, 0), Value(List{Value(0.1), Value(5), Value(7)})}, {"USERPY-POINTS"}},
        {"text third value", List{baris(0, 0), Value(List{Value(0.1), Value(5), Value("x")})}, {"USERPY-POINTS"}},
        {"bool first entry", List{baris(0, 0), baris(true, 5)}, {"USERPY-POINTS"}},
        {"negative deflection", List{baris(0, 0), baris(-0.1, 5)}, {"USERPY-POINTS"}},
        {"malformed first row hides good rows", List{baris(0, "0"), baris(0, 0), baris(0.1, 5)}, {"USERPY-POINTS"}},
        {"short row", List{baris(0, 0), Value(List{Value(0.1)})}, {"USERPY-POINTS"}},
        {"None entry", List{baris(0, 0), baris(0.1, Value())}, {"USERPY-POINTS"}},
        {"negative", List{baris(0, 0), baris(0.1, -1)}, {"USERPY-POINTS"}},
        {"infinite", List{baris(0, 0), baris(inf, 5)}, {"USERPY-POINTS"}},
        {"row not a list", List{baris(0, 0), Value(5)}, {"USERPY-POINTS"}},
        {"bad row after two good ones", List{baris(0, 0), baris(0.1, 5), baris(0.2, -1)}, {"USERPY-POINTS"}},
        {"text table", Value("ab"), {"USERPY-POINTS"}},
        {"not starting at zero", List{baris(0.001, 0), baris(0.1, 5)}, {"USERPY-ORDER"}},
        {"first y within 1e-12", List{baris(1e-13, 0), baris(0.1, 5)}, {}},
        {"equal deflections", List{baris(0, 0), baris(0.1, 5), baris(0.1, 6)}, {"USERPY-ORDER"}},
        {"falling deflection", List{baris(0, 0), baris(0.2, 5), baris(0.1, 6)}, {"USERPY-ORDER"}},
        {"p may fall", List{baris(0, 0), baris(0.1, 5), baris(0.2, 3)}, {}},
    };
    for (const auto& c : kasus) {
        SCOPED_TRACE(c.nama);
        EXPECT_EQ(kode(user_py(c.points)), c.harap);
    }
}

TEST(SoilUserPyRules, TextsNumberEveryMaterialOfTheList) {
    const auto t = uji::periksa(user_py(List{baris(0, 0)}));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].pesan(), "User-input p-y material 3 must contain at least two valid, non-negative (y, p) points.");
    EXPECT_EQ(t[0].saran(), "Open Soil Parameters and complete the user p-y point table.");
    const auto w = uji::periksa(user_py(List{baris(0.5, 0), baris(0.1, 5)}));
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].level(), "warning");
    EXPECT_EQ(w[0].pesan(), "User-input p-y material 3 does not start at y = 0 with strictly increasing deflection "
                            "values.");
}

TEST(SoilUserPyRules, ATableThatCannotBeWalkedReachesTheCaller) {
    EXPECT_THROW(uji::periksa(user_py(Value(5))), TypeError);
}

// A massive-rock layer below 3 m of soft clay in an 18 m pile.
Project batu(Map params, double atas = 3.0, const std::string& model_atas = "soft_clay") {
    Project p = uji::proyek(18.0);
    lapis(p, atas, tanah(model_atas, {{"cu", 50}, {"qu", 800}}));
    lapis(p, 30.0, tanah("massive_rock", std::move(params)));
    return p;
}

TEST(SoilRockRules, ModulusRatioBand) {
    struct Kasus {
        const char* nama;
        Map params;
        Kode harap;
    };
    // 3 m lies off the node grid (16.67 spacings): only the layer's own ratio counts.
    const std::vector<Kasus> kasus = {
        {"350 exactly", {{"sci", 1000}, {"Ei_intact", 350000}}, {}},
        {"above", {{"sci", 1000}, {"Ei_intact", 350000.4}}, {"ROCK-MODULUS-RATIO"}},
        {"inside the widened low end", {{"sci", 1}, {"Ei_intact", 74.99999993}}, {}},
        {"below", {{"sci", 1}, {"Ei_intact", 74.9999999}}, {"ROCK-MODULUS-RATIO"}},
        {"rock mass modulus decides", {{"sci", 1000}, {"Ei_intact", 1}, {"Erm", 20000}}, {}},
        {"rock mass ratio low", {{"sci", 1000}, {"Erm", 5000}}, {"ROCK-MASS-MODULUS-RATIO"}},
        {"no modulus", {{"sci", 1000}}, {"ROCK-MODULUS-RATIO"}},
        {"no strength", {{"Ei_intact", 5}}, {"SOIL-NO-RESISTANCE"}},
    };
    for (const auto& c : kasus) {
        SCOPED_TRACE(c.nama);
        EXPECT_EQ(kode(batu(c.params)), c.harap);
    }
    const auto t = uji::periksa(batu({{"sci", 1000}}));
    EXPECT_EQ(t[0].pesan(),
              "Massive rock: the ratio of intact rock modulus to uniaxial compressive strength is outside its usual "
              "range.");
    EXPECT_EQ(t[0].saran(), "");
}

TEST(SoilRockRules, EachCodeOnceAtItsFirstLayer) {
    Project p = uji::proyek(18.0);
    lapis(p, 3.0, tanah("massive_rock", {{"sci", 1000}, {"Ei_intact", 10}}));
    lapis(p, 3.0, tanah("massive_rock", {{"sci", 1000}, {"Erm", 5}}));
    lapis(p, 3.0, tanah("massive_rock", {{"sci", 1000}, {"Ei_intact", 1e9}}));
    lapis(p, 13.0, tanah("massive_rock", {{"sci", 1000}, {"Erm", 1e9}}));
    EXPECT_EQ(kode(p), (Kode{"ROCK-MODULUS-RATIO", "ROCK-MASS-MODULUS-RATIO"}));
}

TEST(SoilRockRules, TheBoundaryNodeRatioCounts) {
    // 9 m lies on node 50; weak rock above halves the node's strength.
    EXPECT_EQ(kode(batu({{"sci", 1000}, {"Ei_intact", 100000}}, 9.0, "weak_rock")), Kode{});
    EXPECT_EQ(kode(batu({{"sci", 1000}, {"Ei_intact", 200000}}, 9.0, "weak_rock")), Kode{"ROCK-MODULUS-RATIO"});
    EXPECT_EQ(kode(batu({{"sci", 1000}, {"Ei_intact", 200000}}, 3.0, "weak_rock")), Kode{});
}

Project piedmont(double tebal, std::int64_t n_inc, const std::string& atas = "piedmont") {
    Project p = uji::proyek(12.0);
    p.options.n_increments = n_inc;
    lapis(p, tebal, tanah(atas, {{"Em", 5000}, {"qu", 800}, {"pu_res", 10}}));
    lapis(p, 10.0, tanah("massive_rock", {{"sci", 1000}, {"Ei_intact", 100000}}));
    return p;
}

TEST(SoilRockRules, PiedmontOrHybridSandOnMassiveRock) {
    const Temuan t = uji::satu(piedmont(6.0, 100), "PIEDMONT-MASSIVE-NODE");
    EXPECT_EQ(t.level(), "error");
    EXPECT_EQ(t.pesan(), "The boundary between a Piedmont residual soil layer and the massive rock layer directly "
                         "below it falls exactly on a pile node (6 m below the pile head). This layer combination "
                         "cannot be analysed with a node on that boundary.");
    EXPECT_EQ(t.saran(), "Adjust one of the two layer thicknesses slightly, or use a different increment count, so the "
                         "boundary lies between nodes.");
    EXPECT_FALSE(uji::ada(piedmont(6.0, 99), "PIEDMONT-MASSIVE-NODE"));
    EXPECT_FALSE(uji::ada(piedmont(6.0, 99), "PIEDMONT-MASSIVE-PRINT"));

    Project p = piedmont(6.0, 99);
    p.output_depths.push_back(CurvePoint{6.01, 0.0});
    EXPECT_FALSE(uji::ada(p, "PIEDMONT-MASSIVE-PRINT"));
    p.output_depths.push_back(CurvePoint{6.0, 0.0});
    const Temuan q = uji::satu(p, "PIEDMONT-MASSIVE-PRINT");
    EXPECT_EQ(q.pesan(), "A requested p-y curve lies exactly at the boundary between a Piedmont residual soil layer "
                         "and massive rock. A curve cannot be generated at this interface.");

    EXPECT_NE(uji::satu(piedmont(6.0, 100, "liquefied_sand_hybrid"), "PIEDMONT-MASSIVE-NODE")
                  .pesan()
                  .find("between a liquefied sand (hybrid) layer"),
              std::string::npos);
    EXPECT_FALSE(uji::ada(piedmont(6.0, 100, "soft_clay"), "PIEDMONT-MASSIVE-NODE"));

    Project nol = piedmont(6.0, 100);
    nol.pile_total_length = 0.0;
    EXPECT_FALSE(uji::ada(nol, "PIEDMONT-MASSIVE-NODE"));

    // 0.5e-6 node spacings from the boundary is on it, 2e-6 is not.
    const double h = 12.0 / 99;
    Project nah = piedmont(6.0, 99);
    nah.output_depths = {CurvePoint{6.0 + 0.5e-6 * h, 0.0}};
    EXPECT_TRUE(uji::ada(nah, "PIEDMONT-MASSIVE-PRINT"));
    nah.output_depths = {CurvePoint{6.0 + 2e-6 * h, 0.0}};
    EXPECT_FALSE(uji::ada(nah, "PIEDMONT-MASSIVE-PRINT"));
    // The head above the ground shifts the boundary along the pile.
    nah.pile_head_above_ground = 1.0;
    nah.output_depths = {CurvePoint{6.0, 0.0}, CurvePoint{7.0, 0.0}};
    EXPECT_TRUE(uji::ada(nah, "PIEDMONT-MASSIVE-PRINT"));

    // Two Piedmont layers over massive rock, both on nodes: one finding.
    Project dua = uji::proyek(12.0);
    const auto pd = lapis(dua, 3.0, tanah("piedmont", {{"Em", 5000}}));
    const auto mr = lapis(dua, 3.0, tanah("massive_rock", {{"sci", 1000}, {"Ei_intact", 100000}}));
    uji::lapis_idx(dua, 3.0, static_cast<std::int64_t>(pd));
    uji::lapis_idx(dua, 5.0, static_cast<std::int64_t>(mr));
    int n = 0;
    for (const auto& x : uji::periksa(dua)) n += x.kode() == "PIEDMONT-MASSIVE-NODE";
    EXPECT_EQ(n, 1);
    EXPECT_NE(uji::satu(dua, "PIEDMONT-MASSIVE-NODE").pesan().find("(3 m below"), std::string::npos);
}

TEST(SoilRockRules, OneRequestedCurveFindingPerCheck) {
    // 99 increments: neither boundary (3 m, 9 m) lies on a node.
    Project p = uji::proyek(12.0);
    p.options.n_increments = 99;
    const auto pd = lapis(p, 3.0, tanah("piedmont", {{"Em", 5000}}));
    const auto mr = lapis(p, 3.0, tanah("massive_rock", {{"sci", 1000}, {"Ei_intact", 100000}}));
    uji::lapis_idx(p, 3.0, static_cast<std::int64_t>(pd));
    uji::lapis_idx(p, 5.0, static_cast<std::int64_t>(mr));
    p.output_depths = {CurvePoint{3.0, 0.0}, CurvePoint{9.0, 0.0}};
    int n = 0;
    for (const auto& x : uji::periksa(p)) n += x.kode() == "PIEDMONT-MASSIVE-PRINT";
    EXPECT_EQ(n, 1);
}

}  // namespace
}  // namespace kelvara::core::model_check
