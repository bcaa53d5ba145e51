#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/section_props/switches.h"
#include "core/soil_models/loading.h"
#include "helpers.h"

namespace kelvara::core::section_props {
namespace {

TEST(Switches, LoadValuesAreThe2026Rules) {
    test::SwitchGuard guard;
    EXPECT_TRUE(teg_2026());
    EXPECT_TRUE(mcap_lebar_2026());
    EXPECT_TRUE(deformed_fy_2026());
    EXPECT_TRUE(eqd_elastis_2026());
    EXPECT_TRUE(mander_n_2026());
    EXPECT_TRUE(geser_aci_2026());
    EXPECT_TRUE(phi_cc_2026());
    EXPECT_EQ(oktagon_faktor(), 0.2929);
    EXPECT_EQ(phi_cc(), (std::vector<std::pair<std::string, double>>{{"spiral", 0.75}, {"hoop", 0.65}}));
    EXPECT_TRUE(ujung_gaya_dalam_2026());
    EXPECT_FALSE(mphi_m_neg_stop());
    EXPECT_TRUE(rc_tarik_retak_penuh());
}

TEST(Switches, Generation2022IsSetForTheWholeProcess) {
    test::SwitchGuard guard;
    ::unsetenv("KELVARA_PERILAKU");
    pakai_perilaku_2022();
    EXPECT_FALSE(teg_2026());
    EXPECT_FALSE(mcap_lebar_2026());
    EXPECT_FALSE(deformed_fy_2026());
    EXPECT_FALSE(eqd_elastis_2026());
    EXPECT_FALSE(mander_n_2026());
    EXPECT_FALSE(geser_aci_2026());
    EXPECT_FALSE(phi_cc_2026());
    EXPECT_FALSE(oktagon_faktor().has_value());
    EXPECT_EQ(phi_cc(), (std::vector<std::pair<std::string, double>>{{"spiral", 0.65}, {"hoop", 0.75}}));
    EXPECT_FALSE(ujung_gaya_dalam_2026());
    EXPECT_TRUE(mphi_m_neg_stop());
    EXPECT_FALSE(rc_tarik_retak_penuh());
    EXPECT_EQ(casing_lanjut_ey(), 0.0);
    EXPECT_FALSE(soil_models::py_2026());
    ASSERT_NE(std::getenv("KELVARA_PERILAKU"), nullptr);
    EXPECT_STREQ(std::getenv("KELVARA_PERILAKU"), "2022");
    // The behaviour switches are not generation switches.
    EXPECT_TRUE(prismatis_dipakai());
    EXPECT_TRUE(ec_si_57000());
}

TEST(Switches, PartialCallsMoveOnlyTheirOwnSwitches) {
    test::SwitchGuard guard;
    pakai_eqd_elastis_2022();
    EXPECT_FALSE(eqd_elastis_2026());
    EXPECT_TRUE(teg_2026());
    EXPECT_TRUE(mander_n_2026());
    pakai_transversal_2022();
    EXPECT_FALSE(mander_n_2026());
    EXPECT_FALSE(geser_aci_2026());
    EXPECT_FALSE(phi_cc_2026());
    EXPECT_TRUE(teg_2026());
    EXPECT_EQ(oktagon_faktor(), 0.2929);
    EXPECT_EQ(std::getenv("KELVARA_PERILAKU"), nullptr);
}

TEST(Switches, EnvironmentRulesAtLoad) {
    EXPECT_TRUE(perilaku_2022_diminta("2022", false));
    EXPECT_FALSE(perilaku_2022_diminta("2022", true));  // ignored by the shipped executable
    for (const char* other : {"2022.0", " 2022", "2022 ", "02022", "2026", ""})
        EXPECT_FALSE(perilaku_2022_diminta(other, false)) << other;
    EXPECT_FALSE(perilaku_2022_diminta(nullptr, false));

    EXPECT_TRUE(spall_dari_lingkungan(nullptr));
    EXPECT_TRUE(spall_dari_lingkungan("1"));
    EXPECT_TRUE(spall_dari_lingkungan("00"));
    EXPECT_TRUE(spall_dari_lingkungan(" 0"));
    EXPECT_FALSE(spall_dari_lingkungan("0"));

    EXPECT_EQ(casing_lanjut_dari_lingkungan(nullptr), 5.0);
    EXPECT_EQ(casing_lanjut_dari_lingkungan("2.5"), 2.5);
    EXPECT_EQ(casing_lanjut_dari_lingkungan("abc"), 5.0);
}

}  // namespace
}  // namespace kelvara::core::section_props

namespace kelvara::core::section_props {
namespace {

// Loading happens once per process, so each case runs in a fresh child.
TEST(SwitchesDeathTest, LoadingReadsTheEnvironmentOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("KELVARA_PERILAKU", "2022", 1);
            std::exit(!teg_2026() && !soil_models::py_2026() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            ::setenv("KELVARA_PERILAKU", "2022", 1);
            mark_shipped_program();
            std::exit(teg_2026() && soil_models::py_2026() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            ::setenv("KELVARA_PERILAKU", "2022 ", 1);
            std::exit(teg_2026() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            ::setenv("FENMARK_SPALL_UNCONF", "0", 1);
            ::setenv("FENMARK_CASING_LANJUT_EY", "2.5", 1);
            std::exit(!spall_tak_terkekang() && casing_lanjut_ey() == 2.5 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kelvara::core::section_props
