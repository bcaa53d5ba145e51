#include "core/soil_profile/material_at.h"

#include <gtest/gtest.h>

#include "core/soil_profile/switches.h"
#include "tabel_uji.h"

namespace kelvara::core::analysis {
namespace {

using uji::cu_of;
using uji::mat;
using uji::tabel;

TEST(MatAt, BoundaryAveragesTheCohesiveStrengthIntoTheLowerLayer) {
    auto soft = mat("soft_clay", {{"cu", 15}, {"eps50", 0.02}});
    auto stiff = mat("stiff_clay_fw", {{"cu", 40}});
    const TabelLapisan t = tabel({{2.0, soft}, {5.0, stiff}});

    for (double z : {2.0, 2.0 + 5e-10}) {
        auto r = _mat_at(t, z);
        EXPECT_EQ(r.material->model_key, "stiff_clay_fw") << z;
        EXPECT_EQ(cu_of(r.material), 27.5) << z;
        EXPECT_EQ(r.z_top, 2.0);
        EXPECT_EQ(r.z_bot, 5.0);
        EXPECT_NE(r.material, stiff);
    }
    EXPECT_EQ(stiff->params.at("cu"), Value(40));  // the table's material is untouched

    auto r = _mat_at(t, 2.0 + 2e-09);
    EXPECT_EQ(r.material, stiff);
    r = _mat_at(t, 2.0 - 1e-15);
    EXPECT_EQ(r.material, soft);
    EXPECT_EQ(r.z_top, 0.0);
    EXPECT_EQ(r.z_bot, 2.0);
}

TEST(MatAt, NoAveragingWithoutACohesiveStrengthOnBothSides) {
    auto sand = mat("sand_reese", {{"phi", 30}});
    auto clay = mat("soft_clay", {{"cu", 20}});
    EXPECT_EQ(_mat_at(tabel({{1.0, sand}, {2.0, clay}}), 1.0).material, clay);
    EXPECT_EQ(_mat_at(tabel({{1.0, clay}, {2.0, sand}}), 1.0).material, sand);
}

TEST(MatAt, RockAndSoilShareStrengthInCompressiveUnits) {
    auto clay = mat("soft_clay", {{"cu", 50}});
    auto weak = mat("weak_rock", {{"qu", 1400}});
    auto r = _mat_at(tabel({{1.0, clay}, {2.0, weak}}), 1.0);
    EXPECT_EQ(r.material->model_key, "weak_rock");
    EXPECT_EQ(r.material->params.at("qu").to_double(), 750.0);
    EXPECT_FALSE(r.material->params.contains("cu"));

    r = _mat_at(tabel({{1.0, weak}, {2.0, clay}}), 1.0);
    EXPECT_EQ(cu_of(r.material), 750.0);
    settings::ScopedOverride off(_BATAS_BATU_ATAS_QU, false);
    r = _mat_at(tabel({{1.0, weak}, {2.0, clay}}), 1.0);
    EXPECT_EQ(cu_of(r.material), 375.0);
}

TEST(MatAt, EdgesOfTheProfile) {
    auto a = mat("soft_clay", {{"cu", 10}});
    auto b = mat("soft_clay", {{"cu", 30}});
    const TabelLapisan t = tabel({{1.0, a}, {3.0, b}});
    auto r = _mat_at(t, 0.0);
    EXPECT_EQ(r.material, a);
    for (double z : {3.0, 9.0, -1.0}) {  // at or below the bottom, and above the first row: the last row
        r = _mat_at(t, z);
        EXPECT_EQ(r.material, b) << z;
        EXPECT_EQ(r.z_top, 1.0);
        EXPECT_EQ(r.z_bot, 3.0);
    }
    r = _mat_at(TabelLapisan(), 1.0);
    EXPECT_FALSE(r.material);
    EXPECT_EQ(r.z_top, 0.0);
    EXPECT_EQ(r.z_bot, 0.0);
    // A row without a material gives none, and takes no average.
    r = _mat_at(tabel({{1.0, a}, {2.0, nullptr}}), 1.0);
    EXPECT_FALSE(r.material);
    // A zero-thickness row is never chosen.
    TabelLapisan z0({{0.0, 1.0, a}, {1.0, 1.0, b}, {1.0, 2.0, a}});
    EXPECT_EQ(_mat_at(z0, 1.5).material, a);
}

TEST(RockBoundary, StrengthOfTheLowerRockIsCorrected) {
    auto weak = mat("weak_rock", {{"qu", 1000}});
    auto massive = mat("massive_rock", {{"sci", 2000}});
    auto strong = mat("strong_rock", {{"qu", 5000}});
    auto clay = mat("soft_clay", {{"cu", 50}});
    auto sand = mat("sand_reese", {{"phi", 35}});
    struct Kasus {
        MatRef atas, bawah;
        const char* kunci;
        double nilai;  // < 0: unchanged
    };
    const Kasus kasus[] = {
        {weak, massive, "sci", 1000.0}, {massive, weak, "qu", 500.0},  {strong, massive, "sci", 1000.0},
        {clay, massive, "sci", 1050.0}, {sand, massive, "sci", -1},    {massive, massive, "sci", -1},
        {clay, weak, "qu", -1},         {massive, strong, "qu", -1},   {weak, strong, "qu", -1},
    };
    for (const auto& k : kasus) {
        const TabelLapisan t = tabel({{3.0, k.atas}, {6.0, k.bawah}});
        MatRef out = _batas_batuan_kekuatan_nol(t, 3.0, k.bawah);
        if (k.nilai < 0) {
            EXPECT_EQ(out, k.bawah) << k.atas->model_key << " over " << k.bawah->model_key;
        } else {
            EXPECT_EQ(out->params.at(k.kunci).to_double(), k.nilai) << k.atas->model_key;
            EXPECT_EQ(out->model_key, k.bawah->model_key);
        }
    }
}

TEST(RockBoundary, OnlyTheLowerMaterialNearTheBoundaryIsTouched) {
    auto weak = mat("weak_rock", {{"qu", 1000}});
    auto massive = mat("massive_rock", {{"sci", 2000}});
    const TabelLapisan t = tabel({{3.0, weak}, {6.0, massive}});
    for (double z : {3.0 - 9e-10, 3.0 + 9e-10})
        EXPECT_EQ(_batas_batuan_kekuatan_nol(t, z, massive)->params.at("sci").to_double(), 1000.0) << z;
    for (double z : {3.0 - 2e-09, 3.0 + 2e-09}) EXPECT_EQ(_batas_batuan_kekuatan_nol(t, z, massive), massive) << z;
    // The upper material at the boundary is left alone.
    EXPECT_EQ(_batas_batuan_kekuatan_nol(t, 3.0, weak), weak);
    EXPECT_EQ(_batas_batuan_kekuatan_nol(t, 3.0, nullptr), nullptr);
    // A continuation row below is no real boundary.
    const TabelLapisan lanjut = tabel({{3.0, weak}, {6.0, uji::lanjut(massive, {{"sci", 2000}})}});
    EXPECT_EQ(_batas_batuan_kekuatan_nol(lanjut, 3.0, lanjut[1].material), lanjut[1].material);
    // A missing strength counts as zero.
    auto tanpa = mat("massive_rock");
    const TabelLapisan t2 = tabel({{3.0, weak}, {6.0, tanpa}});
    EXPECT_EQ(_batas_batuan_kekuatan_nol(t2, 3.0, tanpa)->params.at("sci").to_double(), 0.0);
    settings::ScopedOverride off(_BATAS_BATUAN_KEKUATAN_NOL, false);
    EXPECT_EQ(_batas_batuan_kekuatan_nol(t, 3.0, massive), massive);
}

}  // namespace
}  // namespace kelvara::core::analysis
