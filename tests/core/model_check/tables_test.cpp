#include "core/model_check/tables.h"

#include <gtest/gtest.h>

namespace kelvara::core::model_check {
namespace {

// The computed entries must equal, to the last bit, the figures that the
// messages and comparisons of the soil rules were calibrated with.
TEST(ModelCheckTables, ComputedSoilFiguresAreExact) {
    struct Case {
        const char* name;
        double got;
        double want;
    };
    const Case cases[] = {
        {"_PSF_KE_KPA", _PSF_KE_KPA, 0.04788025898033584},
        {"stiff_clay_fw SI lo", rentang_tanah("stiff_clay_fw")->rentang.at("SI").lo, 23.94012949016792},
        {"stiff_clay_fw SI hi", rentang_tanah("stiff_clay_fw")->rentang.at("SI").hi, 383.0420718426867},
        {"clay US lo", rentang_tanah("mod_stiff_clay_nfw")->rentang.at("US").lo, 3.4722222222222223},
        {"clay US hi", rentang_tanah("stiff_clay_nfw")->rentang.at("US").hi, 55.55555555555556},
        {"_GAMMA_TANAH US lo", _GAMMA_TANAH.at("US").lo, 0.011574074074074073},
        {"_GAMMA_TANAH US hi", _GAMMA_TANAH.at("US").hi, 0.08101851851851852},
        {"_GAMMA_BATU US lo", _GAMMA_BATU.at("US").lo, 0.028935185185185185},
        {"_GAMMA_BATU US hi", _GAMMA_BATU.at("US").hi, 0.08680555555555555},
        {"_LIQ_MAKS US", _LIQ_MAKS.at("US"), 236.21999999999997},
        {"_VUGGY_QU SI hi", _VUGGY_QU.at("SI").hi, 34473.786465841804},
        {"_SOFT_CU_MAKS SI", _SOFT_CU_MAKS.at("SI"), 59.850323725},
        {"_GAMMA_TAMPIL US", _GAMMA_TAMPIL.at("US").nilai, 1.0 / 1728.0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(ModelCheckTables, StiffClayWithFreeWaterRangeDiffersFromTheLiteralOnes) {
    // 23.94 kPa lies below the computed range and inside the literal ones.
    EXPECT_LT(23.94, rentang_tanah("stiff_clay_fw")->rentang.at("SI").lo);
    EXPECT_GE(23.94, rentang_tanah("stiff_clay_nfw")->rentang.at("SI").lo);
    EXPECT_GE(23.94, rentang_tanah("mod_stiff_clay_nfw")->rentang.at("SI").lo);
}

TEST(ModelCheckTables, UnitSystemMapsKeepInsertionOrderAndRefuseOtherKeys) {
    EXPECT_EQ(_GAMMA_TANAH.entries[0].first, "US");
    EXPECT_EQ(_BATAS_CU.entries[0].first, "SI");
    EXPECT_EQ(_GAMMA_TAMPIL.at("SI").label, "kN/m3");
    EXPECT_EQ(_GAMMA_TANAH.get("si"), nullptr);
    EXPECT_THROW((void)_GAMMA_TANAH.at("metric"), KeyError);
    EXPECT_EQ(rentang_tanah("soft_clay"), nullptr);
}

TEST(ModelCheckTables, RangeMessages) {
    ASSERT_EQ(_TEKS_RENTANG().size(), _RENTANG_TANAH.size());
    for (std::size_t i = 0; i < _RENTANG_TANAH.size(); ++i)
        EXPECT_EQ(_TEKS_RENTANG()[i].first, _RENTANG_TANAH[i].model);
    const TeksRentang& nfw = *teks_rentang("stiff_clay_nfw");
    ASSERT_EQ(nfw.entries.size(), 4u);
    EXPECT_EQ(nfw.entries[0].sistem + nfw.entries[0].sisi, "SILOW");
    EXPECT_EQ(nfw.entries[1].sistem + nfw.entries[1].sisi, "SIHIGH");
    EXPECT_EQ(nfw.entries[2].sistem + nfw.entries[2].sisi, "USLOW");
    EXPECT_EQ(nfw.entries[3].sistem + nfw.entries[3].sisi, "USHIGH");
    EXPECT_EQ(nfw.at("SI", "LOW"),
              "The undrained shear strength of a stiff clay without free water layer is below the usual "
              "range (23.94 kPa).");
    EXPECT_EQ(teks_rentang("weak_rock")->at("US", "HIGH"),
              "The uniaxial compressive strength of a weak rock layer is above the usual range (500 psi).");
    EXPECT_EQ(teks_rentang("stiff_clay_fw")->at("US", "HIGH"),
              "The undrained shear strength of a stiff clay with free water layer is above the usual range "
              "(8,000 psf).");
    for (const auto& e : teks_rentang("api_sand")->entries)
        EXPECT_EQ(e.pesan, "The friction angle of an API sand layer is outside the usual range of 20° to 48°.");
    EXPECT_EQ(teks_rentang("sand_reese")->at("US", "LOW"),
              "The friction angle of a sand layer is outside the usual range of 20° to 48°.");
    EXPECT_THROW((void)nfw.at("SI", "MID"), KeyError);
}

TEST(ModelCheckTables, CodeSetsMatchExactlyOrByPrefixAsEachSetSays) {
    EXPECT_TRUE(kode_kondisi_data("STIFF-FW-CU-LOW"));
    EXPECT_TRUE(kode_kondisi_data("SOFT-CU-HIGH"));
    EXPECT_FALSE(kode_kondisi_data("STIFF-FW"));
    EXPECT_TRUE(kode_pasca_polos("ROCK-MODULUS-RATIO"));
    EXPECT_FALSE(kode_pasca_polos("ROCK-MODULUS-RATIO-LOW"));
    EXPECT_TRUE(kode_tanpa_dialog("MPHI-EPS003"));
    EXPECT_FALSE(kode_tanpa_dialog("MPHI-EPS003-X"));
}

TEST(ModelCheckTables, DialogTextsEndWithTheirLastSentenceExceptTheDataConditionOne) {
    const std::string_view texts[] = {VORDA_DIALOG_TANPA_SOLUSI, VORDA_DIALOG_PANJANG_TANPA_SOLUSI,
                                      VORDA_DIALOG_R11,          VORDA_DIALOG_PLOT_OUTPUT,
                                      VORDA_DIALOG_LRFD_LULUS,   VORDA_DIALOG_BANYAK_WARNING,
                                      VORDA_DIALOG_KURVATUR,     VORDA_DIALOG_R45,
                                      VORDA_DIALOG_R48};
    for (std::string_view t : texts) EXPECT_EQ(t.back(), '.') << t;
    EXPECT_TRUE(VORDA_DIALOG_KONDISI_DATA.ends_with("as entered.\n\n"));
    EXPECT_EQ(VORDA_DIALOG_BANYAK_WARNING, "Warning\n\nSeveral warnings were generated.\n\nSee the report for details.");
}

TEST(ModelCheckTables, SectionSetsAndBindings) {
    EXPECT_TRUE(anggota(_MATERIAL_BETON, "oct_ps_void"));
    EXPECT_FALSE(anggota(_MATERIAL_BETON, "steel_pipe"));
    EXPECT_TRUE(anggota(_MATERIAL_BAJA, "aisc_weak"));
    EXPECT_EQ(_MATERIAL_BERTULANG.back(), "round_casing_core");
    EXPECT_EQ(K::MODE_LRFD, "lrfd");
    EXPECT_EQ(kata_jumlah(2, "cycle"), "2 cycles");
    EXPECT_EQ(_INT64_MIN, -9223372036854775807LL - 1);
    EXPECT_EQ(_R10_BATAS_TOL[1].second, 2.54e-06);
}

}  // namespace
}  // namespace kelvara::core::model_check
