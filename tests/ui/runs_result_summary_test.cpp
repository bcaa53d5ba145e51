// The result summary line and the result buttons after a run.
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "ui/runs/result_summary.h"

namespace kelvara::ui::runs {
namespace {

using core::runs::LoadCaseResult;

// Builds a result by hand, so no solver runs. The index stays at its default, which the summary
// shows as LC0. A non-empty name goes into display_name, which turns the wording from load cases
// to combinations.
LoadCaseResult result(double y, double m, bool converged = true, std::string name = {}) {
    LoadCaseResult r;
    r.top_deflection = y;
    r.max_moment = m;
    r.solve.converged = converged;
    r.display_name = std::move(name);
    return r;
}

// Each expected text pins one rule of the line. In the first, the second case's -0.01 m loses to
// 0.0125 m by absolute value, and the unconverged third case is counted and named but adds nothing
// to the maxima.
TEST(ResultSummary, Texts) {
    EXPECT_EQ(result_summary_text({result(0.0125, 250), result(-0.01, -100), result(0.002, 10, false)}, "SI"),
              QStringLiteral("<b>3 load cases</b> \u00b7 2 converged \u00b7 max |y_top| 0.0125 m \u00b7 max |M| 250 "
                             "kN\u00b7m \u00b7 no solution: LC0"));
    // The maxima are the solved cases' only; a case not run is not named.
    LoadCaseResult unsolved = result(8.199, 4917, false);
    // Gives the name LC1 in the text, apart from the default LC0.
    unsolved.index = 1;
    LoadCaseResult not_run = result(0.0, 0.0, false);
    // This reason keeps the case out of the "no solution" list, though it still counts among the 3
    // load cases.
    not_run.solve.abort_reason = "not_run";
    LoadCaseResult combination = result(9.0, 9000, false, "Strength I");
    EXPECT_EQ(result_summary_text({unsolved, result(0.0125, 250), not_run}, "SI"),
              QStringLiteral("<b>3 load cases</b> \u00b7 1 converged \u00b7 max |y_top| 0.0125 m \u00b7 max |M| 250 "
                             "kN\u00b7m \u00b7 no solution: LC1"));
    // With no solved case the maxima fall to 0, not 9 m or 9000. The list keeps the input order,
    // and a display name replaces the LC number.
    EXPECT_TRUE(result_summary_text({combination, unsolved}, "SI")
                    .endsWith(QStringLiteral("max |M| 0 kN\u00b7m \u00b7 no solution: Strength I, LC1")));
    // An empty run gives a full line with zeros and the plural, and drops the "no solution" part.
    EXPECT_EQ(result_summary_text({}, "SI"),
              QStringLiteral("<b>0 load cases</b> \u00b7 0 converged \u00b7 max |y_top| 0 m \u00b7 max |M| 0 kN\u00b7m"));
    // Large moments are written out in full, without an exponent or digit grouping.
    EXPECT_EQ(result_summary_text({result(-0.02, 1234567)}, "US"),
              QStringLiteral("<b>1 load case</b> \u00b7 1 converged \u00b7 max |y_top| 0.02 in \u00b7 max |M| "
                             "1234567 in\u00b7lbs"));
    EXPECT_TRUE(result_summary_text({result(1, 1, true, "Strength I")}, "SI").startsWith(QStringLiteral("<b>1 combination</b> \u00b7")));
    // One named result among several is enough for the wording of combinations.
    EXPECT_TRUE(result_summary_text({result(1, 1), result(1, 1, true, "S")}, "SI").startsWith(QStringLiteral("<b>2 combinations</b>")));
}

// The same widgets go through successive updates, so each call must set the buttons afresh. The
// third argument alone switches the p-y button here: the results are the same in the first two
// calls.
TEST(ResultSummary, ButtonsNeedAResultAndThePyCurvesTheModel) {
    QLabel label;
    QPushButton summary, py, report, plot;
    const ResultSummaryWidgets w{&label, &summary, &py, &report, {&plot}};
    update_result_summary(w, {result(0.01, 5)}, false, "SI");
    EXPECT_TRUE(label.text().startsWith(QStringLiteral("<b>1 load case</b>")));
    EXPECT_TRUE(summary.isEnabled());
    EXPECT_FALSE(py.isEnabled());
    EXPECT_TRUE(report.isEnabled());
    EXPECT_TRUE(plot.isEnabled());
    update_result_summary(w, {result(0.01, 5)}, true, "SI");
    EXPECT_TRUE(py.isEnabled());
    update_result_summary(w, {}, true, "SI");
    // An empty result list disables even the p-y button, although the model flag is true.
    for (QPushButton* b : {&summary, &py, &report, &plot}) EXPECT_FALSE(b->isEnabled());

    // Without the label nothing changes.
    summary.setEnabled(true);
    // Empty results would disable the summary button if the update went on, so its staying enabled
    // shows that a null label stops the update first.
    update_result_summary(ResultSummaryWidgets{nullptr, &summary, &py, &report, {}}, {}, true, "SI");
    EXPECT_TRUE(summary.isEnabled());
}

}  // namespace
}  // namespace kelvara::ui::runs
