// The result dialogs through Qt's accessibility interfaces: every
// focusable control is announced by a name of its own.
#include <memory>
#include <utility>
#include <vector>

#include <QDialog>
#include <gtest/gtest.h>

#include "accessibility_walker.h"
#include "results_dialogs_support.h"
#include "tools_test_support.h"
#include "ui/accessibility/default_button.h"
#include "ui/dialogs/interaction_demand/demand_dialog.h"
#include "ui/dialogs/lrfd_results/lrfd_results_dialog.h"
#include "ui/dialogs/results_browser/results_browser.h"
#include "ui/dialogs/soil_charts/soil_charts_dialog.h"
#include "ui/dialogs/summary_charts/summary_charts_dialog.h"

namespace kelvara::ui::dialogs {
namespace {

TEST(AccessibleResultDialogs, EveryResultDialogNamesEachControlOnce) {
    // There is no fixture here, so the installation is done in the test itself, before the first
    // dialog is built.
    accessibility::install(QCoreApplication::instance());
    const auto& run = test::example_run("rc_pile_nonlinear");
    std::vector<std::pair<const char*, std::unique_ptr<QDialog>>> dialogs;
    // The inputs carry the address of the run's project, so the run has to stay alive as long as
    // the browser. The last two members are left empty.
    const results_browser::BrowserInputs inputs{&run.project, run.results, run.model, {}, {}};
    dialogs.emplace_back("browser", std::make_unique<results_browser::ResultsBrowser>(inputs, nullptr));
    dialogs.emplace_back("soil charts", std::make_unique<soil_charts::SoilChartsDialog>(run.project));
    dialogs.emplace_back("demand", std::make_unique<interaction_demand::DemandInteractionDialog>(
                                       run.project, interaction_demand::DemandSource{
                                                        interaction_demand::DemandMode::load_cases, run.results, {}}));
    dialogs.emplace_back("summary charts",
                         std::make_unique<summary_charts::SummaryChartsDialog>(run.project, run.results));
    // This dialog is fed with example records of its own and not with the results of the run
    // above.
    dialogs.emplace_back("lrfd", std::make_unique<lrfd_results::LrfdResultsDialog>(test::lrfd_example_records(), "SI"));
    // Each call of the walker starts with no names seen, so a name must be unique within its
    // dialog but may recur in another. The label tells in a failure which dialog was walked.
    for (auto& [what, d] : dialogs) {
        ui::test::show_now(*d);
        EXPECT_EQ(ui::test::accessibility_offenders(d.get()).join(u'\n').toStdString(), "") << what;
        d->hide();
    }
}

}  // namespace
}  // namespace kelvara::ui::dialogs
