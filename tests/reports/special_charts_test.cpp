// The special-analysis charts made from stored outcomes: which charts exist,
// their series, points, axis titles and colours, and the stored data that
// cannot make one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/special/buckling.h"
#include "core/special/lrfd_run.h"
#include "core/special/rows.h"
#include "core/special/shear_demand.h"
#include "reports/content/special_charts.h"

namespace kelvara::reports {
namespace {

using core::Value;
using core::special::SpecialResultRow;
using Points = std::vector<std::pair<double, double>>;

// Builds one stored row from its values in order. The chart code reads a row by position, so the
// order of the braces is what gives each number its meaning. A row may also carry named extras
// beside its values, as the shear demand rows below do with their converged flag.
SpecialResultRow row(std::initializer_list<Value> values, core::special::Extras extras = {}) {
    return SpecialResultRow(core::List(values), std::move(extras));
}

// Gives a pointer into specs, or null when no chart has the key. The specs must therefore be a
// named variable that outlives the pointer; a call on a temporary would leave it dangling.
const ChartSpec* find(const ChartSpecs& specs, std::string_view key) {
    for (const auto& [k, spec] : specs)
        if (k == key) return &spec;
    return nullptr;
}

// The keys come in the order the specs hold them, so a comparison with this list checks the order
// of the charts as well as their presence.
std::vector<std::string> keys(const ChartSpecs& specs) {
    std::vector<std::string> out;
    for (const auto& [k, spec] : specs) out.push_back(k);
    return out;
}

TEST(SpecialCharts, PushoverBranchesKeepTheirColours) {
    core::special::SpecialResult push;
    // Value 0 is the deflection, value 1 the shear and value 2 the moment; the fourth value is
    // plotted by neither chart. The fixed row thus gives (0.01, 90) to the shear chart and (0.01,
    // 150) to the moment chart.
    push.set("pinned", std::vector<SpecialResultRow>{row({0.01, 50.0, 120.0, 2.0}), row({0.02, 80.0, 190.0, 2.5})});
    push.set("fixed", std::vector<SpecialResultRow>{row({0.01, 90.0, 150.0, 0.0})});
    SpecialResults stored{{"pushover", push}};
    const ChartSpecs specs = special_result_chart_specs("SI", &stored);
    EXPECT_EQ(keys(specs), (std::vector<std::string>{"pushover_shear", "pushover_moment"}));
    const ChartSpec& shear = *find(specs, "pushover_shear");
    EXPECT_EQ(shear.label, "Pushover Shear Force vs. Deflection");
    EXPECT_EQ(shear.xlabel, "Pile-head Deflection (m)");
    EXPECT_EQ(shear.ylabel, "Pile-head Shear (kN)");
    ASSERT_EQ(shear.series.size(), 2u);
    EXPECT_EQ(shear.series[0].name, "Pin-head");
    EXPECT_EQ(shear.series[0].color, "#0A4D8C");
    EXPECT_EQ(shear.series[0].points, (Points{{0.01, 50.0}, {0.02, 80.0}}));
    EXPECT_EQ(shear.series[1].name, "Fixed-head");
    EXPECT_EQ(shear.series[1].color, "#B5462E");
    EXPECT_EQ(find(specs, "pushover_moment")->series[1].points, (Points{{0.01, 150.0}}));
    EXPECT_EQ(find(specs, "pushover_moment")->ylabel, "Maximum Moment (kN·m)");

    // With one branch stored, the chart has one series and no empty ones for the others. The
    // colour goes with the branch, not with its place in the chart: series 0 is blue for the
    // pinned head above and green here.
    core::special::SpecialResult lc1;
    lc1.set("lc1", std::vector<SpecialResultRow>{row({0.01, 10.0, 20.0, 1.0})});
    SpecialResults only_lc1{{"pushover", lc1}};
    const ChartSpecs lc1_specs = special_result_chart_specs("SI", &only_lc1);
    const ChartSpec& one = *find(lc1_specs, "pushover_shear");
    ASSERT_EQ(one.series.size(), 1u);
    EXPECT_EQ(one.series[0].name, "Load Case 1");
    EXPECT_EQ(one.series[0].color, "#2E7D52");
}

TEST(SpecialCharts, UnconvergedRowsAreLeftOut) {
    core::special::BucklingResult buckling;
    // The fourth value of a buckling row is its converged flag, so the point (200, 0.03) must not
    // reach the chart.
    buckling.curve = {row({100.0, 0.01, 5.0, true}), row({200.0, 0.03, 9.0, false})};
    core::special::ShearDemandResult demand;
    // Shear demand rows carry the flag among the extras instead. A row without one counts as
    // converged: depths 1 and 3 are kept and only depth 2, marked false, drops out.
    demand.rows = {row({1.0, 0, 0, 0, 0, 0, 40.0, 0}), row({2.0, 0, 0, 0, 0, 0, 55.0, 0}, {{"converged", Value(false)}}),
                   row({3.0, 0, 0, 0, 0, 0, 60.0, 0}, {{"converged", Value(true)}})};
    // Here the flag is the fifth value. The length 240 in becomes 240 / 12 = 20 ft, and the 300 in
    // row is left out.
    std::vector<core::special::TableEntry> varlen{row({240.0, 0.5, 1.0, 2.0, true}), row({300.0, 0.4, 1.0, 2.0, false})};
    SpecialResults stored{{"buckling", buckling}, {"sheardemand", demand}, {"varlen", varlen}};
    const ChartSpecs specs = special_result_chart_specs("US", &stored);
    // The chart code sets the order itself: the shear demand is stored second but its chart comes
    // last.
    EXPECT_EQ(keys(specs), (std::vector<std::string>{"buckling", "varlen", "sheardemand"}));
    EXPECT_EQ(find(specs, "buckling")->series[0].points, (Points{{100.0, 0.01}}));
    EXPECT_EQ(find(specs, "buckling")->xlabel, "Axial Thrust (lbs)");
    // A stored length in inches is shown in feet.
    const ChartSpec& lengths = *find(specs, "varlen");
    EXPECT_EQ(lengths.series[0].points, (Points{{20.0, 0.5}}));
    EXPECT_EQ(lengths.xlabel, "Pile Length (ft)");
    const ChartSpec& shear = *find(specs, "sheardemand");
    EXPECT_TRUE(shear.invert_y);
    // Value 6, the shear, is on the x axis and value 0, the depth, on the y axis. Points are
    // compared exactly, so the expected feet are written as the same division by 12 and not as
    // rounded decimals.
    EXPECT_EQ(shear.series[0].points, (Points{{40.0, 1.0 / 12.0}, {60.0, 3.0 / 12.0}}));
    EXPECT_EQ(shear.ylabel, "Depth (ft)");

    // When no row is left after the unconverged ones go, there is no chart at all, not a chart
    // with an empty series.
    buckling.curve = {row({100.0, 0.01, 5.0, false})};
    SpecialResults none_converged{{"buckling", buckling}};
    EXPECT_TRUE(special_result_chart_specs("SI", &none_converged).empty());
}

TEST(SpecialCharts, StiffnessCurvesAgainstDisplacementAndReaction) {
    core::special::SpecialResult stiffness;
    // A row holds the displacement, K22 and K32, so this one list feeds all four charts.
    stiffness.set("k22", std::vector<SpecialResultRow>{row({0.01, 5000.0, 20000.0})});
    // A branch that is present but has no rows adds no chart and raises no error.
    stiffness.set("k23", std::vector<SpecialResultRow>{});
    SpecialResults stored{{"stiffness", stiffness}};
    const ChartSpecs specs = special_result_chart_specs("SI", &stored);
    EXPECT_EQ(keys(specs), (std::vector<std::string>{"k22_y", "k32_y", "k22_v", "k32_m"}));
    EXPECT_EQ(find(specs, "k22_y")->series[0].points, (Points{{0.01, 5000.0}}));
    EXPECT_EQ(find(specs, "k32_y")->series[0].points, (Points{{0.01, 20000.0}}));
    // The reaction is not stored but made from stiffness times displacement: 5000 x 0.01 = 50 kN
    // here, and 20000 x 0.01 = 200 kN·m for K32.
    EXPECT_EQ(find(specs, "k22_v")->series[0].points, (Points{{50.0, 5000.0}}));
    EXPECT_EQ(find(specs, "k32_m")->series[0].points, (Points{{200.0, 20000.0}}));
    EXPECT_EQ(find(specs, "k22_y")->ylabel, "K22 (kN/m)");
    EXPECT_EQ(find(specs, "k32_y")->ylabel, "K32 (kN·m/m)");
    EXPECT_EQ(find(specs, "k22_v")->xlabel, "Pile-head Shear (kN)");
    EXPECT_EQ(find(specs, "k32_m")->xlabel, "Pile-head Moment (kN·m)");
    EXPECT_EQ(find(specs, "k22_y")->series[0].name, "K22");
}

TEST(SpecialCharts, LrfdDemandAgainstCapacity) {
    std::vector<core::special::CombinationRecord> records(2);
    // The demand is plotted by its size, so -120 becomes 120. The x value is the combination's
    // number counted from 1. The second record has no capacity and gives no capacity point, while
    // its zero demand still counts as a point.
    records[0].dev_moment = -120.0;
    records[0].phiMn = 300.0;
    records[1].dev_moment = 0.0;
    SpecialResults stored{{"lrfd", records}};
    const ChartSpecs specs = special_result_chart_specs("SI", &stored);
    const ChartSpec& moment = *find(specs, "lrfd_moment");
    ASSERT_EQ(moment.series.size(), 2u);
    EXPECT_EQ(moment.series[0].points, (Points{{1.0, 120.0}, {2.0, 0.0}}));
    EXPECT_EQ(moment.series[1].name, "Factored capacity");
    EXPECT_EQ(moment.series[1].points, (Points{{1.0, 300.0}}));
    EXPECT_EQ(moment.ylabel, "Demand / Capacity (kN·m)");
    // Neither record has a shear capacity, so the capacity series is absent and the demand stands
    // alone.
    EXPECT_EQ(find(specs, "lrfd_shear")->series.size(), 1u);
    EXPECT_EQ(available_special_result_kinds("SI", &stored),
              (std::vector<std::pair<std::string, std::string>>{{"lrfd_moment", "LRFD Moment Demand vs. Capacity"},
                                                                {"lrfd_shear", "LRFD Shear Demand vs. Capacity"}}));
}

TEST(SpecialCharts, NothingStoredOrStoredWrong) {
    EXPECT_TRUE(special_result_chart_specs("SI", nullptr).empty());
    // A stored error map in place of an outcome is passed over quietly, unlike the malformed rows
    // further down, which throw.
    const SpecialResults error{{"pushover", core::Map{{"error", Value("stopped")}}}};
    EXPECT_TRUE(special_result_chart_specs("SI", &error).empty());

    core::special::BucklingResult three;
    // Three values leave no fourth one for the converged flag. This is a ValueError, while the
    // rows below that are too short for a plotted value give an IndexError.
    three.curve = {row({1.0, 2.0, 3.0})};
    const SpecialResults short_row{{"buckling", three}};
    EXPECT_THROW(special_result_chart_specs("SI", &short_row), core::ValueError);
    core::special::SpecialResult push;
    push.set("pinned", std::vector<SpecialResultRow>{row({0.01})});
    const SpecialResults no_shear{{"pushover", push}};
    core::special::SpecialResult empty;
    empty.set("k22", std::vector<SpecialResultRow>{row({})});
    const SpecialResults empty_row{{"stiffness", empty}};
    // The two messages differ because an empty row has no range of values to name. They are
    // compared word for word, which EXPECT_THROW cannot do as it looks only at the type;
    // ADD_FAILURE covers the call that returns without throwing.
    const struct {
        const SpecialResults* stored;
        const char* words;
    } short_rows[] = {
        {&no_shear, "A stored row of the special analysis results has no value 1 (its values are 0 to 0)."},
        {&empty_row, "A stored row of the special analysis results has no value 0 (it is empty)."},
    };
    for (const auto& c : short_rows) {
        try {
            special_result_chart_specs("SI", c.stored);
            ADD_FAILURE() << "no error for " << c.words;
        } catch (const core::IndexError& e) {
            EXPECT_STREQ(e.what(), c.words);
        }
    }
    core::special::SpecialResult text;
    // Text where a number belongs must stop the charts with an error and not be plotted as some
    // number.
    text.set("k22", std::vector<SpecialResultRow>{row({Value("a"), 1.0, 2.0})});
    const SpecialResults no_number{{"stiffness", text}};
    EXPECT_THROW(special_result_chart_specs("SI", &no_number), core::ValueError);
}

}  // namespace
}  // namespace kelvara::reports
