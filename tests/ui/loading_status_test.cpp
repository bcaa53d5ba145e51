// The special-analysis cards' status lines, from the settings alone.
#include <gtest/gtest.h>

#include "ui/panels/loading/special_status.h"

namespace kelvara::ui::panels::loading {
namespace {

using core::SpecialAnalyses;

// Runs one status function on settings with the third field of StatusInput set to false. The
// blank-project test needs that field true, so it builds its StatusInput itself. Units default to
// SI, so just the US lines pass a system.
QString line(QString (*fn)(const StatusInput&), const SpecialAnalyses& s, std::string_view units = "SI") {
    return fn(StatusInput{s, units, false});
}

TEST(SpecialStatus, TheExampleLines) {
    // Distribution 2 reads the manual list and ignores the sweep fields. The lengths go in as 10,
    // 30, 20 and must come out longest first, so the line sorts them and does not echo the order
    // of entry.
    SpecialAnalyses manual;
    manual.var_len_distribution = 2;
    manual.var_len_lengths = {core::Value(10.0), core::Value(30.0), core::Value(20.0)};
    EXPECT_EQ(line(varlen_status, manual), QStringLiteral("3 user-defined length(s): 30, 20, 10 m"));

    SpecialAnalyses sweep;
    // The count takes in both ends: (30 - 10) / 5 = 4 steps, hence 5 lengths.
    sweep.var_len_top = 30;
    sweep.var_len_bottom = 10;
    sweep.var_len_increment = 5;
    EXPECT_EQ(line(varlen_status, sweep), QStringLiteral("30 \u2192 10 m, step 5 m  \u00b7  5 length(s)"));

    SpecialAnalyses us_sweep;
    // US lengths are stored in inches and shown in feet: 1200 / 12 = 100, 360 / 12 = 30 and 120 /
    // 12 = 10. The count is the same in either unit: (1200 - 360) / 120 = 7 steps, hence 8
    // lengths.
    us_sweep.var_len_top = 1200;
    us_sweep.var_len_bottom = 360;
    us_sweep.var_len_increment = 120;
    EXPECT_EQ(line(varlen_status, us_sweep, "US"), QStringLiteral("100 \u2192 30 ft, step 10 ft  \u00b7  8 length(s)"));

    SpecialAnalyses factors;
    // Method 1 scales load case 1 by factors. The same object then goes through the three
    // distributions: 0 adds "logarithmic", 1 adds nothing, and 2 counts the entered list, although
    // the range and the step count are still set from before.
    factors.pushover_method = 1;
    factors.pushover_distribution = 0;
    factors.pushover_min_factor = 0.1;
    factors.pushover_max_factor = 3;
    factors.pushover_factor_steps = 10;
    EXPECT_EQ(line(pushover_status, factors),
              QStringLiteral("Load Case 1 \u00d7 0.1 \u2192 3 in 10 step(s)  \u00b7  logarithmic"));
    factors.pushover_distribution = 1;
    EXPECT_EQ(line(pushover_status, factors), QStringLiteral("Load Case 1 \u00d7 0.1 \u2192 3 in 10 step(s)"));
    factors.pushover_distribution = 2;
    factors.pushover_factors = {core::Value(1.0), core::Value(2.0), core::Value(3.0), core::Value(4.0)};
    EXPECT_EQ(line(pushover_status, factors), QStringLiteral("Load Case 1 \u00d7 4 user-specified factor(s)"));

    SpecialAnalyses defl;
    defl.pushover_max_defl = 0.05;
    defl.pushover_increments = 20;
    EXPECT_EQ(line(pushover_status, defl), QStringLiteral("0 \u2192 0.05 m in 20 step(s)  \u00b7  free + fixed head"));
    // Unlike sweep lengths, a US deflection stays in inches. The increments are left unset here,
    // so the 20 steps in the line are the default.
    SpecialAnalyses us_defl;
    us_defl.pushover_max_defl = 2;
    us_defl.pushover_fixity = 1;
    EXPECT_EQ(line(pushover_status, us_defl, "US"), QStringLiteral("0 \u2192 2 in in 20 step(s)  \u00b7  fixed head"));

    SpecialAnalyses buckling;
    // Setting the maximum is enough: the lower end reads 0 and the step count falls back to 20.
    buckling.buckling_max_thrust = 5000;
    EXPECT_EQ(line(buckling_status, buckling), QStringLiteral("thrust 0 \u2192 5000 kN in 20 step(s)"));

    SpecialAnalyses stiffness;
    EXPECT_EQ(line(stiffness_status, stiffness), QStringLiteral("11 point(s) from load case 1 loading"));
    stiffness.stiffness_option = 2;
    EXPECT_EQ(line(stiffness_status, stiffness), QStringLiteral("11 point(s) from maximum head deflection / rotation"));

    EXPECT_EQ(line(shear_demand_status, SpecialAnalyses{}), QStringLiteral("20 length(s)  \u00b7  soil movement 0 mm at ground"));
}

TEST(SpecialStatus, EdgesOfEachLine) {
    // Untouched settings and a manual distribution with an empty list both count as not
    // configured, so the card never reads "0 user-defined length(s)".
    SpecialAnalyses s;
    EXPECT_EQ(line(varlen_status, s), QStringLiteral("Not configured yet"));
    s.var_len_distribution = 2;
    EXPECT_EQ(line(varlen_status, s), QStringLiteral("Not configured yet"));
    s.var_len_distribution = 0;
    // An increment alone makes the sweep configured. Top and bottom are both 0, so floor(0 / 5) +
    // 1 gives 1 length.
    s.var_len_increment = 5;
    EXPECT_EQ(line(varlen_status, s), QStringLiteral("0 \u2192 0 m, step 5 m  \u00b7  1 length(s)"));
    s.var_len_top = 30;
    s.var_len_bottom = 10;
    // With a zero increment the quotient has no value, so the count must be 0 and not the result
    // of a division by zero.
    s.var_len_increment = 0;
    EXPECT_EQ(line(varlen_status, s), QStringLiteral("30 \u2192 10 m, step 0 m  \u00b7  0 length(s)"));

    SpecialAnalyses p;
    EXPECT_EQ(line(pushover_status, p), QStringLiteral("Not configured yet"));
    // An empty deflection list is reported as 0 entries, where the variable-length line falls back
    // to "Not configured yet".
    p.pushover_distribution = 2;
    EXPECT_EQ(line(pushover_status, p), QStringLiteral("0 user-specified deflection(s)  \u00b7  free + fixed head"));

    SpecialAnalyses b;
    // A minimum thrust without a maximum does not configure the buckling analysis.
    b.buckling_min_thrust = 100;
    EXPECT_EQ(line(buckling_status, b), QStringLiteral("Not configured yet"));

    SpecialAnalyses sd;
    // Each length method has its own wording for missing input: method 1 lacks its increment,
    // method 2 its list. Movement mode 1 counts the entered points and gives no single movement at
    // ground.
    sd.sd_length_method = 1;
    EXPECT_EQ(line(shear_demand_status, sd), QStringLiteral("length increment not set  \u00b7  soil movement 0 mm at ground"));
    sd.sd_length_method = 2;
    sd.sd_move_mode = 1;
    sd.sd_movements = {core::Value(1.0), core::Value(2.0)};
    EXPECT_EQ(line(shear_demand_status, sd), QStringLiteral("no manual lengths entered  \u00b7  2 soil movement point(s)"));
}

TEST(SpecialStatus, AManualLengthThatIsNoNumberThrowsSoTheCardShowsNothing) {
    SpecialAnalyses s;
    s.var_len_distribution = 2;
    // A Value can hold text as well as a number. The exception must leave the status function, as
    // a line built from the 10 alone would hide the bad entry.
    s.var_len_lengths = {core::Value(10.0), core::Value(std::string("ten"))};
    EXPECT_ANY_THROW(line(varlen_status, s));
}

TEST(SpecialStatus, ABlankProjectShowsNoDepths) {
    SpecialAnalyses s;
    s.var_len_top = 30;
    s.var_len_bottom = 10;
    s.var_len_increment = 5;
    // The true flag empties the three depths but not the count, which still comes from the stored
    // 30, 10 and 5. The gaps beside the arrow and the units are where the numbers would stand.
    EXPECT_EQ(varlen_status(StatusInput{s, "SI", true}), QStringLiteral(" \u2192  m, step  m  \u00b7  5 length(s)"));
}

// The settings dialog stores floor((top - bottom) / increment + 1e-9) + 1
// lengths; the card counts the same, also where the quotient falls just
// short of a whole number (0.3 / 0.1 is 2.9999999999999996).
TEST(SpecialStatus, TheSweepCountsLengthsAsTheSettingsDialogStoresThem) {
    SpecialAnalyses s;
    // Here (0.7 - 0.4) / 0.1 also lands just under 3. A bare floor would give 2 + 1 = 3 lengths;
    // the added 1e-9 lifts it to 3 + 1 = 4.
    s.var_len_top = 0.7;
    s.var_len_bottom = 0.4;
    s.var_len_increment = 0.1;
    EXPECT_EQ(line(varlen_status, s), QStringLiteral("0.7 \u2192 0.4 m, step 0.1 m  \u00b7  4 length(s)"));
    EXPECT_EQ(varlen_sweep_count(0.7, 0.4, 0.1), 4);
    EXPECT_EQ(varlen_sweep_count(30, 10, 5), 5);
    EXPECT_EQ(varlen_sweep_count(30, 10, 0), 0);
    // 20 / 7 is about 2.86, so the lengths are 30, 23 and 16, and the bottom of 10 is not reached.
    EXPECT_EQ(varlen_sweep_count(30, 10, 7), 3);
    // 20 / 1e-300 is about 2e301, more than any integer type holds, so the count must throw before
    // it is converted.
    EXPECT_ANY_THROW(varlen_sweep_count(30, 10, 1e-300));
}

// After the variable-length sweep the stiffness and pushover lines name
// the pile they run on and the stiffness its control load; a pushover not
// configured stays so.
TEST(SpecialStatus, RunsOnTheLastLengthOfTheSweepSaySo) {
    using core::special::AnalysisBasis;
    using core::special::HeadLoad;
    const AnalysisBasis control{7.5, HeadLoad::variable_length_control};
    const AnalysisBasis own_load{7.5, HeadLoad::load_case_1};
    const QString on = QStringLiteral("  \u00b7  on the 7.5 m pile of the variable-length analysis");
    SpecialAnalyses configured;
    configured.pushover_max_defl = 0.05;
    struct Case {
        const char* what;
        QString (*fn)(const StatusInput&);
        std::int64_t stiffness_option;
        const SpecialAnalyses* settings;
        AnalysisBasis basis;
        QString expected;
    };
    const SpecialAnalyses plain;
    // Options 0 and 1 name the control load, while option 2 works from the maximum head values and
    // reads the same whichever load the basis carries. The last row expects no pile text, as
    // nothing will run.
    const Case cases[] = {
        {"option 0, control load", stiffness_status, 0, &plain, control,
         QStringLiteral("11 point(s) from the variable-length control load") + on},
        {"option 1, control load", stiffness_status, 1, &plain, control,
         QStringLiteral("11 point(s) from the variable-length control load's head deflection / rotation") + on},
        {"option 2, control load", stiffness_status, 2, &plain, control,
         QStringLiteral("11 point(s) from maximum head deflection / rotation") + on},
        {"option 0, load case 1", stiffness_status, 0, &plain, own_load,
         QStringLiteral("11 point(s) from load case 1 loading") + on},
        {"pushover", pushover_status, 0, &configured, own_load,
         QStringLiteral("0 \u2192 0.05 m in 20 step(s)  \u00b7  free + fixed head") + on},
        {"pushover not configured", pushover_status, 0, &plain, own_load, QStringLiteral("Not configured yet")},
    };
    for (const Case& c : cases) {
        // The settings are const and shared between rows, so each row changes its own copy.
        SpecialAnalyses s = *c.settings;
        s.stiffness_option = c.stiffness_option;
        StatusInput in{s, "SI", false};
        // Both bases are filled so that one loop serves the stiffness and the pushover function.
        in.stiffness_basis = in.pushover_basis = c.basis;
        EXPECT_EQ(c.fn(in), c.expected) << c.what;
    }
    // With no basis set, the description falls back to load case 1. With one, it names the load
    // but not the 7.5 m pile, which is left to the status line.
    StatusInput in{plain, "SI", false};
    EXPECT_EQ(stiffness_description(in), QStringLiteral("Compute K22, K32, K23, and K33 from load case 1."));
    in.stiffness_basis = control;
    EXPECT_EQ(stiffness_description(in),
              QStringLiteral("Compute K22, K32, K23, and K33 from the variable-length control load."));
}

}  // namespace
}  // namespace kelvara::ui::panels::loading
