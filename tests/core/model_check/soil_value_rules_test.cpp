// Blank soil values and zero, negative or missing strength.
#include <gtest/gtest.h>

#include <limits>

#include "core/model_check/soil_check_test_util.h"

namespace kelvara::core::model_check {
namespace {

using uji::kode;
using uji::lapis;
using uji::lapis_idx;
using uji::tanah;

using Kode = std::vector<std::string>;

TEST(SoilValueRules, BlankValuesOncePerMaterialNumberedByItsPlace) {
    Project p = uji::proyek();
    p.soils.push_back(tanah("api_sand", {{"phi", 30}}));
    const auto clay = lapis(p, 2.0, tanah("soft_clay", {{"cu", Value()}, {"eps50", 0.01}}, "Clay A"));
    lapis_idx(p, 2.0, static_cast<std::int64_t>(clay));
    lapis_idx(p, 8.0, static_cast<std::int64_t>(clay));
    const auto t = uji::periksa(p);
    ASSERT_EQ(kode(t), Kode{"SOIL-VALUE-BLANK"});
    EXPECT_EQ(t[0].level(), "error");
    EXPECT_EQ(t[0].pesan(), "Soil parameters are blank (no value entered): soil 2 'Clay A' (Undrained shear "
                            "strength, c\u1d64).");
    EXPECT_EQ(t[0].saran(), "Enter a value for each of these parameters in the Soil Parameters step.");
}

TEST(SoilValueRules, SevenBlankMaterialsListSixThenAnEllipsis) {
    Project p = uji::proyek(5.0);
    for (int i = 0; i < 7; ++i) lapis(p, 1.0, tanah("soft_clay", {{"cu", 10}, {"eps50", Value()}}, "S"));
    const Temuan t = uji::satu(p, "SOIL-VALUE-BLANK");
    EXPECT_EQ(t.pesan().substr(t.pesan().size() - 6), ") \u2026.");
    EXPECT_NE(t.pesan().find("soil 6 'S'"), std::string::npos);
    EXPECT_EQ(t.pesan().find("soil 7"), std::string::npos);
}

struct KasusKekuatan {
    const char* nama;
    std::string model;
    Map params;
    Kode harap;
};

TEST(SoilValueRules, StrengthByModelAndValue) {
    const std::vector<KasusKekuatan> kasus = {
        {"absent cu counts as zero", "soft_clay", {}, {"SOIL-STRENGTH-ZERO"}},
        {"negative cu of a numbered model", "soft_clay", {{"cu", -5}}, {"SOIL-STRENGTH-ZERO"}},
        {"blank cu left to the blank rule", "soft_clay", {{"cu", Value()}}, {"SOIL-VALUE-BLANK"}},
        {"sound", "soft_clay", {{"cu", 20}}, {}},
        {"negative modulus", "elastic_subgrade", {{"Es", -5}}, {"SOIL-VALUE-NEGATIVE"}},
        {"zero modulus", "elastic_subgrade", {{"Es", 0}}, {"SOIL-NO-RESISTANCE"}},
        {"text strength", "strong_rock", {{"qu", "abc"}}, {"SOIL-VALUE-NEGATIVE", "VUGGY-QU-RANGE"}},
        {"no required field", "liquefied_sand", {}, {"LIQ-DEPTH", "LIQ-LAYER-DEPTH"}},
        {"unknown model", "no_such_model", {}, {}},
    };
    for (const auto& c : kasus) {
        SCOPED_TRACE(c.nama);
        Project p = uji::proyek();
        lapis(p, 12.0, tanah(c.model, c.params));
        EXPECT_EQ(kode(p), c.harap);
    }
}

TEST(SoilValueRules, StrengthMessagesNameTheLayerGroupAndField) {
    Project p = uji::proyek();
    lapis_idx(p, 1.0, 5);  // no material, still layer 1
    lapis(p, 12.0, tanah("soft_clay", {{"cu", 0}}));
    const Temuan t = uji::satu(p, "SOIL-STRENGTH-ZERO");
    EXPECT_EQ(t.pesan(), "Required soil strength values are zero or negative: layer 2 (Soft Clay (Matlock): Undrained "
                         "shear strength, c\u1d64).");
    EXPECT_EQ(t.saran(), "Enter positive strength values for these layers.");

    Project q = uji::proyek();
    lapis(q, 12.0, tanah("elastic_subgrade", {{"Es", 0}}));
    const Temuan w = uji::satu(q, "SOIL-NO-RESISTANCE");
    EXPECT_EQ(w.level(), "warning");
    EXPECT_EQ(w.pesan().rfind("These soil layers have zero input and will provide no lateral soil resistance: layer 1 (", 0),
              0u);
}

TEST(SoilValueRules, LayersAtOrBelowTheTipAreNotJudged) {
    Project p = uji::proyek(10.0);
    p.pile_head_above_ground = 1.0;  // tip 9 below ground
    lapis(p, 9.0, tanah("soft_clay", {{"cu", 20}}));
    lapis(p, 5.0, tanah("soft_clay", {{"cu", 0}}));
    EXPECT_EQ(kode(p), Kode{});
    p.layers[0].thickness = 8.999;
    EXPECT_EQ(kode(p), Kode{"SOIL-STRENGTH-ZERO"});
}

TEST(SoilValueRules, SplitLayersAreJudgedAsOneLayer) {
    Project p = uji::proyek();
    for (double cu : {0.0, 10.0, 20.0}) {
        SoilMaterial m = tanah("soft_clay", {{"cu", cu}});
        m.split_continuation = !p.soils.empty();
        lapis(p, 4.0, m);
    }
    EXPECT_EQ(kode(p), Kode{});

    Project q = uji::proyek();
    lapis(q, 1.0, tanah("soft_clay", {{"cu", 20}}));
    SoilMaterial a = tanah("strong_rock", {{"qu", 50}});
    SoilMaterial b = tanah("strong_rock", {{"qu", -1}});
    b.split_continuation = true;
    lapis(q, 4.0, a);
    lapis(q, 8.0, b);
    const Temuan t = uji::satu(q, "SOIL-VALUE-NEGATIVE");
    EXPECT_EQ(t.pesan(), "Soil strength or modulus values are negative: layer 2 (Strong Rock (Vuggy Limestone): Uniaxial "
                         "compressive strength, q\u1d64).");
}

TEST(SoilValueRules, AGroupStartingWithinTheToleranceOfTheTipIsNotJudged) {
    Project p = uji::proyek(10.0);
    lapis(p, 10.0 - 0.5e-9, tanah("soft_clay", {{"cu", 20}}));
    lapis(p, 5.0, tanah("soft_clay", {{"cu", 0}}));
    EXPECT_EQ(kode(p), Kode{});
    // An embedded length that is no number judges no group.
    Project q = uji::proyek(std::numeric_limits<double>::quiet_NaN());
    lapis(q, 5.0, tanah("soft_clay", {{"cu", 0}}));
    EXPECT_FALSE(uji::ada(q, "SOIL-STRENGTH-ZERO"));
}

TEST(SoilValueRules, SevenZeroLayersListSixThenAnEllipsis) {
    Project p = uji::proyek(10.0);
    for (int i = 0; i < 7; ++i) lapis(p, 1.0, tanah("soft_clay", {{"cu", 0}}));
    const Temuan t = uji::satu(p, "SOIL-STRENGTH-ZERO");
    EXPECT_NE(t.pesan().find("; layer 6 (Soft Clay (Matlock): Undrained shear strength, c\u1d64) \u2026."),
              std::string::npos);
    EXPECT_EQ(t.pesan().find("layer 7"), std::string::npos);
}

TEST(SoilValueRules, AProjectWithoutLayersHasNoSoilValueFinding) {
    Project p = uji::proyek(0.0);
    EXPECT_EQ(kode(p), Kode{});
}

}  // namespace
}  // namespace kelvara::core::model_check
