/*
 * Checks the process-wide switches that select between the 2022 and 2026 calculation rules.
 * Reading a switch through its accessor freezes the registry, after which a call that would change
 * a rule is refused; peek() looks at a value without freezing. The order of reads and calls inside
 * each test therefore matters, and a SwitchGuard keeps changes from leaking into other tests.
 * Settings taken from the environment are tested twice: through plain functions, and in new
 * processes where the switches are constructed with the variable already set.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/moment_curvature/switches.h"
#include "core/section_props/switches.h"
#include "core/soil_physics/loading.h"
#include "helpers.h"
#include "support/temp_dir.h"

namespace kelvara::core::section_props {
namespace {

using PhiList = std::vector<std::pair<std::string, double>>;

// Serves as the check of the load values and, after a refused call, as proof that nothing has
// moved. It reads through accessors, so calling it freezes the registry.
void expect_2026_rules() {
    EXPECT_TRUE(stress_rules_2026());
    EXPECT_TRUE(mcap_width_2026());
    EXPECT_TRUE(deformed_fy_2026());
    EXPECT_TRUE(elastic_eqd_2026());
    EXPECT_TRUE(mander_n_2026());
    EXPECT_TRUE(aci_shear_2026());
    EXPECT_TRUE(phi_cc_2026());
    EXPECT_EQ(octagon_factor(), 0.2929);
    EXPECT_EQ(phi_cc(), (PhiList{{"spiral", 0.75}, {"hoop", 0.65}}));
    EXPECT_TRUE(tip_internal_force_2026());
    EXPECT_FALSE(mphi_m_neg_stop());
    EXPECT_TRUE(rc_tension_fully_cracked());
    // The soil module owns this switch, but it has to change together with those of this module.
    EXPECT_TRUE(soil_physics::PY_2026.peek());
}

TEST(Switches, LoadValuesAreThe2026Rules) {
    test::SwitchGuard guard;
    expect_2026_rules();
    // These four are checked here and not in the helper, because they do not belong to a rule
    // generation.
    EXPECT_TRUE(weak_width_is_depth());
    EXPECT_TRUE(ec_si_57000());
    EXPECT_TRUE(prismatic_used());
    EXPECT_TRUE(aisc_si_metric());
}

TEST(Switches, EachIsRegisteredUnderItsOwnName) {
    std::set<std::string> names;
    for (const settings::SwitchBase* s : settings::registered()) names.insert(s->name());
    // The names are looked up as exact text, so renaming a switch breaks this test even if its
    // variable keeps its name.
    for (const char* n : {"_LEBAR_LEMAH_TINGGI", "_EC_SI_57000", "_PRISMATIS_DIPAKAI", "_AISC_SI_METRIK", "_TEG_2026",
                          "_MCAP_LEBAR_2026", "_DEFORMED_FY_2026", "_EQD_ELASTIS_2026", "_MANDER_N_2026",
                          "_GESER_ACI_2026", "_PHI_CC_2026", "_OKTAGON_FAKTOR", "_PHI_CC", "_UJUNG_GAYA_DALAM_2026",
                          "_MPHI_M_NEG_STOP", "_RC_TARIK_RETAK_PENUH", "_CASING_LANJUT_EY", "_SPALL_TAK_TERKEKANG"})
        EXPECT_TRUE(names.count(n)) << n;
    EXPECT_EQ(OCTAGON_FACTOR.name(), "_OKTAGON_FAKTOR");
    EXPECT_EQ(PHI_CC.default_value(), (PhiCcFactors{0.75, 0.65}));
}

TEST(Switches, OverridesShowThroughTheAccessors) {
    {
        // An empty optional is a valid value for this switch and means that no factor applies. It
        // has to be spelled out as a typed optional to differ from a factor of zero.
        settings::ScopedOverride none(OCTAGON_FACTOR, std::optional<double>{});
        // The swapped pair shows that the accessor builds its list from the current value and
        // keeps the order spiral, then hoop.
        settings::ScopedOverride swapped(PHI_CC, PhiCcFactors{0.65, 0.75});
        EXPECT_FALSE(octagon_factor().has_value());
        EXPECT_EQ(phi_cc(), (PhiList{{"spiral", 0.65}, {"hoop", 0.75}}));
    }
    // Leaving the block has removed the override, so the load value is back.
    EXPECT_EQ(octagon_factor(), 0.2929);
}

TEST(Switches, Generation2022IsSetForTheWholeProcess) {
    test::SwitchGuard guard;
    ::unsetenv("KELVARA_PERILAKU");
    // Has to precede the accessor reads below; the first of them freezes the registry.
    use_behaviour_2022();
    EXPECT_FALSE(stress_rules_2026());
    EXPECT_FALSE(mcap_width_2026());
    EXPECT_FALSE(deformed_fy_2026());
    EXPECT_FALSE(elastic_eqd_2026());
    EXPECT_FALSE(mander_n_2026());
    EXPECT_FALSE(aci_shear_2026());
    EXPECT_FALSE(phi_cc_2026());
    EXPECT_FALSE(octagon_factor().has_value());
    // The two factors trade places compared with the 2026 rules, where spiral has 0.75.
    EXPECT_EQ(phi_cc(), (PhiList{{"spiral", 0.65}, {"hoop", 0.75}}));
    EXPECT_FALSE(tip_internal_force_2026());
    EXPECT_TRUE(mphi_m_neg_stop());
    EXPECT_FALSE(rc_tension_fully_cracked());
    // The casing tail belongs to another module and goes from its default of 5.0 to 0.0 with the
    // same call.
    EXPECT_EQ(casing_continue_ey(), 0.0);
    EXPECT_FALSE(soil_physics::py_2026());
    // The call also writes the variable, so processes started later inherit the choice.
    ASSERT_NE(std::getenv("KELVARA_PERILAKU"), nullptr);
    EXPECT_STREQ(std::getenv("KELVARA_PERILAKU"), "2022");
    // The behaviour switches are not generation switches.
    EXPECT_TRUE(prismatic_used());
    EXPECT_TRUE(ec_si_57000());
    // Frozen by the reads above, a repeated call changes nothing and is accepted.
    EXPECT_TRUE(settings::frozen());
    // Each call asks for values that are already in place, so the freeze gives no reason to refuse
    // it.
    EXPECT_NO_THROW(use_behaviour_2022());
    EXPECT_NO_THROW(use_transverse_2022());
    EXPECT_NO_THROW(use_elastic_eqd_2022());
}

TEST(Switches, PartialCallsMoveOnlyTheirOwnSwitches) {
    test::SwitchGuard guard;
    use_elastic_eqd_2022();
    // peek() is needed here: reading through the accessor would freeze the registry, and the
    // transverse call below would throw.
    EXPECT_FALSE(ELASTIC_EQD_2026.peek());
    EXPECT_TRUE(STRESS_RULES_2026.peek());
    EXPECT_TRUE(MANDER_N_2026.peek());
    use_transverse_2022();
    // Accessors can be used from here on, since no further change follows.
    EXPECT_FALSE(mander_n_2026());
    EXPECT_FALSE(aci_shear_2026());
    EXPECT_FALSE(phi_cc_2026());
    EXPECT_EQ(phi_cc(), (PhiList{{"spiral", 0.65}, {"hoop", 0.75}}));
    EXPECT_TRUE(stress_rules_2026());
    EXPECT_EQ(octagon_factor(), 0.2929);
    EXPECT_TRUE(soil_physics::PY_2026.peek());
    // Only the full 2022 call writes the variable. A partial call must not, or a child process
    // would take all the 2022 rules.
    EXPECT_EQ(std::getenv("KELVARA_PERILAKU"), nullptr);
}

// After the first computation a 2022 call is refused as a whole: no switch
// of either generation is left half moved, and the environment is untouched.
TEST(Switches, Generation2022AfterAComputationIsRefusedWhole) {
    test::SwitchGuard guard;
    ::unsetenv("KELVARA_PERILAKU");
    EXPECT_TRUE(stress_rules_2026());  // a computation reads a switch: the registry freezes
    // Pairs each call with the name its error message must give and the first switch that message
    // must mention.
    struct Call {
        void (*fn)();
        const char* name;
        const char* first_switch;
    };
    for (const Call& c : {Call{use_behaviour_2022, "pakai_perilaku_2022", "_PHI_CC_2026"},
                          Call{use_transverse_2022, "pakai_transversal_2022", "_PHI_CC_2026"},
                          Call{use_elastic_eqd_2022, "pakai_eqd_elastis_2022", "_EQD_ELASTIS_2026"}}) {
        try {
            c.fn();
            // This records a failure without leaving the loop, so the remaining calls are still
            // tested.
            ADD_FAILURE() << c.name << " was accepted after the freeze";
        } catch (const RuntimeError& e) {
            // The message must tell the user which call was refused, which switch blocked it and
            // when the call has to be made.
            EXPECT_NE(e.message().find(c.name), std::string::npos) << e.message();
            EXPECT_NE(e.message().find(c.first_switch), std::string::npos) << e.message();
            EXPECT_NE(e.message().find("before the first computation"), std::string::npos) << e.message();
        }
        // Repeated after each refusal, so a switch moved by one call is not blamed on the next.
        expect_2026_rules();
        // An accepted 2022 call would have set this to 0.0, so it shows whether the other module
        // was touched.
        EXPECT_EQ(casing_continue_ey(), moment_curvature::CASING_CONTINUE_EY.default_value());
        EXPECT_EQ(std::getenv("KELVARA_PERILAKU"), nullptr);
    }
}

TEST(Switches, EnvironmentRulesAtLoad) {
    // The function receives the text and the shipped flag as arguments, so these cases need
    // neither a changed environment nor a new process.
    EXPECT_TRUE(behaviour_2022_requested("2022", false));
    EXPECT_FALSE(behaviour_2022_requested("2022", true));  // ignored by the shipped executable
    // The text is compared as it stands: it is neither trimmed nor read as a number, so "02022"
    // does not match.
    for (const char* other : {"2022.0", " 2022", "2022 ", "02022", "2026", ""})
        EXPECT_FALSE(behaviour_2022_requested(other, false)) << other;
    EXPECT_FALSE(behaviour_2022_requested(nullptr, false));

    // Spalling stays on unless the text is exactly "0". Neither "00" nor " 0" turns it off.
    EXPECT_TRUE(spall_from_environment(nullptr));
    EXPECT_TRUE(spall_from_environment("1"));
    EXPECT_TRUE(spall_from_environment("00"));
    EXPECT_TRUE(spall_from_environment(" 0"));
    EXPECT_FALSE(spall_from_environment("0"));

    // A missing variable and text that is no number both give 5.0.
    EXPECT_EQ(moment_curvature::casing_continue_from_environment(nullptr), 5.0);
    EXPECT_EQ(moment_curvature::casing_continue_from_environment("2.5"), 2.5);
    EXPECT_EQ(moment_curvature::casing_continue_from_environment("abc"), 5.0);
}

}  // namespace
}  // namespace kelvara::core::section_props

namespace kelvara::core::section_props {
namespace {

// Each case needs a fresh process. The "threadsafe" style starts the test
// executable anew for every case, with the environment of the moment, so
// that a variable set here is there when the switches are constructed.
class SwitchesDeathTest : public ::testing::Test {
protected:
    // Set before each test, because googletest restores its flags when a test ends.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    // Sets a variable for one case and restores it afterwards.
    using Env = kelvara::testing::ScopedEnv;
};

TEST_F(SwitchesDeathTest, Generation2022FromTheEnvironment) {
    // Set in the parent before EXPECT_EXIT, so that the new process starts with it.
    Env behaviour_env("KELVARA_PERILAKU", "2022");
    // The exit code carries the verdict, because an EXPECT failing in the child would not be
    // reported by the parent. The negated octagon factor tests for an empty optional, not for
    // zero.
    EXPECT_EXIT(std::exit(!stress_rules_2026() && !soil_physics::py_2026() && !octagon_factor() ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(SwitchesDeathTest, OnlyTheExactText2022SelectsIt) {
    // One trailing blank is enough for the 2026 rules to stay, in this module and in the soil
    // module.
    Env behaviour_env("KELVARA_PERILAKU", "2022 ");
    EXPECT_EXIT(std::exit(stress_rules_2026() && soil_physics::py_2026() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// The program entry marks the shipped executable after the switches are
// constructed but before the first computation; the mark still wins.
TEST_F(SwitchesDeathTest, TheShippedProgramIgnoresTheVariable) {
    // In the child the mark must come before the first switch read. The variable must still read
    // "2022" afterwards, which shows that it is ignored and not erased.
    Env behaviour_env("KELVARA_PERILAKU", "2022");
    EXPECT_EXIT(
        {
            mark_shipped_program();
            std::exit(shipped_program_marked() && stress_rules_2026() && soil_physics::py_2026() && octagon_factor() &&
                              std::string(std::getenv("KELVARA_PERILAKU")) == "2022"
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The mark silences only the variable: an explicit call still takes effect.
    EXPECT_EXIT(
        {
            mark_shipped_program();
            use_behaviour_2022();
            std::exit(!stress_rules_2026() && !soil_physics::py_2026() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Asked for by the environment but first used after another module's switch
// was read: every section query is refused, none runs on mixed rules.
TEST_F(SwitchesDeathTest, Generation2022RequestedTooLateIsRefused) {
    // The child first reads the soil switch, which freezes the registry on the 2026 rules before
    // this module has applied the request.
    Env behaviour_env("KELVARA_PERILAKU", "2022");
    EXPECT_EXIT(
        {
            static_cast<void>(soil_physics::py_2026());
            int refused = 0;
            for (int i = 0; i < 2; ++i) {
                // Tried twice because the refusal has to last: if the first failure marked the
                // request as handled, the second read would quietly return the 2026 rule. Only
                // errors naming the variable are counted. The final check uses peek(), as the
                // accessors throw in this state, and confirms that no switch was moved.
                try {
                    static_cast<void>(stress_rules_2026());
                } catch (const RuntimeError& e) {
                    if (e.message().find("KELVARA_PERILAKU") != std::string::npos) ++refused;
                }
            }
            std::exit(refused == 2 && STRESS_RULES_2026.peek() && PHI_CC_RULES_2026.peek() && soil_physics::PY_2026.peek() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SwitchesDeathTest, SpallingAndCasingTailAreReadAtConstruction) {
    // Both values differ from the defaults, spalling on and 5.0, so a child that missed them would
    // fail. The later changes to "1" and "7" must have no effect.
    Env spall("FENMARK_SPALL_UNCONF", "0");
    Env casing("FENMARK_CASING_LANJUT_EY", "2.5");
    EXPECT_EXIT(
        {
            // Too late: the switches took the values the process started with.
            ::setenv("FENMARK_SPALL_UNCONF", "1", 1);
            ::setenv("FENMARK_CASING_LANJUT_EY", "7", 1);
            std::exit(!spall_unconfined() && casing_continue_ey() == 2.5 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SwitchesDeathTest, CasingTailThatIsNoNumberKeepsTheDefault) {
    // The bad text falls back to 5.0 without stopping the start of the program, and spalling,
    // which has its own variable, stays on.
    Env casing("FENMARK_CASING_LANJUT_EY", "abc");
    EXPECT_EXIT(std::exit(casing_continue_ey() == 5.0 && spall_unconfined() ? 0 : 1), ::testing::ExitedWithCode(0),
                "");
}

}  // namespace
}  // namespace kelvara::core::section_props
