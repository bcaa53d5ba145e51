// The report builder, the text viewer and the result dialogs of the special
// analyses through Qt's accessibility interfaces, each opened after a run
// as the window opens it: every focusable control is announced by a name
// of its own.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include "accessibility_walker.h"
#include "core/special/lrfd_run.h"
#include "report_builder_test_host.h"
#include "special_result_views.h"
#include "tools_test_support.h"
#include "ui/accessibility/default_button.h"
#include "ui/dialogs/load_case_summary/load_case_summary.h"
#include "ui/dialogs/report_builder/report_builder_dialog.h"
#include "ui/dialogs/special_results/result_dialog.h"
#include "ui/dialogs/special_results/result_dispatch.h"
#include "ui/dialogs/special_results/result_views.h"
#include "ui/dialogs/special_results/section_curve_viewer.h"
#include "ui/dialogs/text_viewer/text_viewer_dialog.h"

namespace kelvara::ui::dialogs {
namespace {

// The dialog has to be on screen before the walk, since the walker drops whatever reports itself
// invisible. The offenders come back as one text with a line for each, so an empty string is the
// pass and a failing comparison prints the whole list. Hiding the dialog keeps it from staying up
// beside the next one of a loop.
std::string offenders_of(QDialog& d) {
    ui::test::show_now(d);
    const std::string out = ui::test::accessibility_offenders(&d).join(u'\n').toStdString();
    d.hide();
    return out;
}

class AccessibleReports : public ::testing::Test {
protected:
    // Runs ahead of each test body, hence before a dialog of that test is built.
    void SetUp() override { accessibility::install(QCoreApplication::instance()); }
};

// The soft clay pile run with output depths, and the special analyses run
// with their charts on offer.
std::vector<std::pair<const char*, report_builder::test::TestHost>> report_hosts() {
    using report_builder::test::TestHost;
    // The order matters: two tests take the first entry and count on it being the soft clay run.
    std::vector<std::pair<const char*, TestHost>> hosts;
    core::Project soft = report_builder::test::fixture("runs/soft_clay.json");
    // These become rows 0 and 1 of the depth list, and the steps of the toggle test are written
    // against 1.0 and 2.5.
    soft.output_depths = {core::CurvePoint{1.0, 0.0}, core::CurvePoint{2.5, 0.0}};
    TestHost run(soft);
    run.results_ = report_builder::test::run_results(soft);
    hosts.emplace_back("soft clay run", std::move(run));
    // The same project with no results set, for the builder as it opens when nothing has been run.
    hosts.emplace_back("before a run", TestHost(soft));
    const test::TypedRun& special = test::typed_run();
    TestHost with_special(special.project);
    with_special.results_ = report_builder::test::run_results(special.project);
    hosts.emplace_back("special analyses run", std::move(with_special));
    // Bound by reference, so the hosts in the vector are changed and not copies of them. The check
    // answers with an engaged optional holding empty findings, which is a different answer from an
    // empty optional.
    for (auto& [what, host] : hosts)
        host.check = [](const core::Project&) { return std::optional<report_builder::Findings>(report_builder::Findings{}); };
    return hosts;
}

TEST_F(AccessibleReports, TheReportBuilderNamesEachControlOnce) {
    // The returned vector lives until the loop ends, so each host outlasts the dialog built on it.
    for (auto& [what, host] : report_hosts()) {
        report_builder::ReportBuilderDialog d(host);
        // Compared as a string because comparing two char pointers would compare addresses. The
        // check inside makes sure the special charts are really on offer; without them the walk
        // would pass having met none of their controls.
        if (std::string(what) == "special analyses run") {
            EXPECT_FALSE(d.offer().special_charts.empty());
        }
        EXPECT_EQ(offenders_of(d), "") << what;
    }
}

TEST_F(AccessibleReports, TheReportBuildersNamesAreItsLabels) {
    // Kept in a named variable so that the host is still there for as long as the dialog is.
    auto hosts = report_hosts();
    report_builder::ReportBuilderDialog d(hosts.front().second);
    ui::test::show_now(d);
    // The walk proves only that names are present, well formed and distinct. The exact wording is
    // pinned here.
    EXPECT_EQ(d.print_increment_box()->accessibleName(), QStringLiteral("Print pile response every"));
    EXPECT_EQ(d.py_depth_list()->accessibleName(), QStringLiteral("p-y Curve Figure — Output Depths"));
    EXPECT_EQ(d.preview()->accessibleName(), QStringLiteral("Preview"));
}

TEST_F(AccessibleReports, TheTextViewerNamesEachControlOnce) {
    using text_viewer::TextViewerDialog;
    // Stands in for the completion of a file name and hands the path back unchanged.
    const text_viewer::CompleteSaveName completion = [](QWidget*, const QString& path, const QString&,
                                                        const QString&) { return std::optional<QString>(path); };
    std::vector<std::pair<const char*, std::unique_ptr<TextViewerDialog>>> viewers;
    viewers.emplace_back("input echo",
                         std::make_unique<TextViewerDialog>(QStringLiteral("Input Data (Text)"),
                                                            QStringLiteral("a\nb"), completion));
    viewers.emplace_back("file", std::make_unique<TextViewerDialog>(QStringLiteral("notes.txt"), QStringLiteral("c")));
    // The note has ten words and ends with a dot. The walker reports a name of seven words or more
    // that ends so, and would therefore catch a control announced by this note.
    viewers.back().second->set_note(QStringLiteral("No program opens this file. It is shown here, read-only."));
    for (auto& [what, d] : viewers) {
        EXPECT_EQ(offenders_of(*d), "") << what;
        // The text view goes by the title of its window, "notes.txt" for the second viewer.
        EXPECT_EQ(d->text_view()->accessibleName().toStdString(), d->windowTitle().toStdString()) << what;
    }
}

TEST_F(AccessibleReports, EverySpecialResultDialogNamesEachControlOnce) {
    using namespace special_results;
    const auto views = test::every_special_result_view();
    for (const auto& [key, view] : views) {
        SpecialResultDialog d(view);
        EXPECT_EQ(offenders_of(d), "") << key;
        EXPECT_EQ(d.table()->accessibleName().toStdString(), view.title.toStdString()) << key;
    }
    // The load case summary is a dialog class of its own and not one of the views above, so it is
    // walked separately on an example run.
    const auto& example = test::example_run("rc_pile_nonlinear");
    load_case_summary::LoadCaseSummaryDialog summary(*example.results, "SI");
    EXPECT_EQ(offenders_of(summary), "") << "load case summary";
}

// A depth row of the list as a screen reader reaches it.
QAccessibleInterface* depth_row(QListWidget* list, int row) {
    // Null when the list has no accessible interface or does not present itself as a table; the
    // caller asserts on it. The cell belongs to Qt's accessibility and is not the caller's to
    // delete.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    if (view == nullptr || view->tableInterface() == nullptr) return nullptr;
    return view->tableInterface()->cellAt(row, 0);
}

// Each depth row ticked and unticked by a screen reader's toggle as Space
// does it: the row reads its check, and the builder keeps and prints the
// same depths as the one driven by the keyboard.
TEST_F(AccessibleReports, ADepthIsTickedOnItsRowsAccessibleToggleAsSpaceTicksIt) {
    auto hosts = report_hosts();
    // Both builders start from the same host, so the way of ticking is the only thing that differs
    // between them.
    report_builder::ReportBuilderDialog keyed(hosts.front().second);
    report_builder::ReportBuilderDialog acted(hosts.front().second);
    ui::test::show_now(keyed);
    ui::test::show_now(acted);
    struct Step {
        int row;
        std::vector<double> kept;
    };
    // Both depths start ticked. Unticking row 0 leaves 2.5, unticking row 1 leaves none, ticking
    // row 0 brings back 1.0, and ticking row 1 gives 1.0 and 2.5 again. Each row is thus toggled
    // both ways, and the empty choice is passed through.
    const std::vector<Step> steps{{0, {2.5}}, {1, {}}, {0, {1.0}}, {1, {1.0, 2.5}}};
    for (const Step& step : steps) {
        SCOPED_TRACE("row " + std::to_string(step.row));
        // Space acts on the current row, so that is set first.
        keyed.py_depth_list()->setCurrentRow(step.row);
        QTest::keyClick(keyed.py_depth_list(), Qt::Key_Space);
        ASSERT_EQ(keyed.selected_py_depths(), step.kept) << "the keyboard's own toggle";

        // Stopped first, so that a timer found running after the toggle was started by the toggle
        // and is not left over from the step before.
        acted.preview_timer()->stop();
        QAccessibleInterface* row = depth_row(acted.py_depth_list(), step.row);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->actionInterface(), nullptr);
        ASSERT_TRUE(row->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        row->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(acted.selected_py_depths(), step.kept);
        EXPECT_TRUE(acted.preview_timer()->isActive()) << "the change is taken as any change of a choice";
        const bool ticked = acted.py_depth_list()->item(step.row)->checkState() == Qt::Checked;
        // Read from the interface fetched before the toggle, which must report the new state
        // without being asked for again.
        EXPECT_EQ(row->state().checked, ticked);
        EXPECT_TRUE(row->state().checkable);
        EXPECT_EQ(row->text(QAccessible::Name), acted.py_depth_list()->item(step.row)->text());
        // The row stays where a screen reader walking the list finds it.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(acted.py_depth_list());
        EXPECT_EQ(row->parent(), list);
        EXPECT_EQ(list->child(list->indexOfChild(row)), row);

        // Both previews are brought up to date directly, without waiting for the timers.
        keyed.refresh_preview();
        acted.refresh_preview();
        EXPECT_EQ(acted.summary_label()->text(), keyed.summary_label()->text());
        // The report's time of making is to the minute: the two previews,
        // made one after the other, may fall in two minutes.
        const auto undated = [](QString text) {
            return text.replace(QRegularExpression(QStringLiteral("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}")),
                                QStringLiteral("<made>"));
        };
        EXPECT_EQ(undated(acted.preview()->toPlainText()), undated(keyed.preview()->toPlainText()));
        EXPECT_EQ(acted.selected_figures(), keyed.selected_figures());
    }
}

}  // namespace
}  // namespace kelvara::ui::dialogs
