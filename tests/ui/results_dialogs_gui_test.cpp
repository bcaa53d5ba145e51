// The result dialogs driven as a user drives them, on the examples' real
// runs: the LRFD results table searched, filtered, sorted, clicked and
// copied; the demand interaction diagram computed, cancelled, refused and
// discarded; the soil property and summary charts.
#include <chrono>
#include <thread>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/base/cancel.h"
#include "results_dialogs_support.h"
#include "support/run_hold.h"
#include "support/time_bounds.h"
#include "ui/dialogs/interaction_demand/demand_dialog.h"
#include "ui/dialogs/lrfd_results/lrfd_results_dialog.h"
#include "ui/dialogs/soil_charts/soil_charts_dialog.h"
#include "ui/dialogs/summary_charts/summary_charts_dialog.h"
#include "drawing/plots/plot_style.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::dialogs {
namespace {

using namespace std::chrono_literals;
using test::example_run;
using test::settle;

// Builds the result dialogs on the examples' projects and runs, sends them key presses and clicks,
// and reads the outcome back from their widgets. Tests that need a finished run take it from
// example_run, which computes an example once per program and hands out a shared const reference,
// so a test that alters a project alters a copy. The demand dialog does its computation inside its
// constructor: outcome, data and note can be read as soon as it is built, and a cancel or a
// competing run has to be arranged beforehand. settle() stands between show() and the mouse clicks
// or position checks, which need laid-out widgets.
QStringList legend_names(drawing::plots::PlotWidget* pw) {
    QStringList out;
    for (int i = 0; i < pw->legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(pw->legend->item(i))) out << item->plottable()->name();
    return out;
}

// The LRFD example's records and one more whose overall flexure flag
// passes while its section is over capacity.
core::List lrfd_records_with_a_contradiction() {
    // Starts from the ten example records, so the one added below becomes the eleventh, at row 10
    // of an unsorted table.
    core::List records = test::lrfd_example_records();
    core::Map odd = records[0].as_map();
    odd.set("name", "Odd one");
    core::Map row = odd.at("per_section").as_list().at(0).as_map();
    // Twice the section's own capacity gives D/C 2.0 whatever the example's numbers are: a phiMn
    // of 100 would get a dev_moment of 200.
    row.set("dev_moment", 2.0 * row.at("phiMn").to_double());
    // Keeps this one section alone, so that no other section can govern the flexure check.
    odd.set("per_section", core::List{core::Value(row)});
    // Set explicitly, so the contradiction does not depend on the flag that the first example
    // record happens to carry.
    odd.set("moment_pass", true);
    records.emplace_back(odd);
    return records;
}

// The rectangle is in the coordinates of the header's viewport, scrolling included, so clicks at
// its centre must be sent to that viewport and not to the header itself.
QRect header_rect(QTableWidget* t, int column) {
    QHeaderView* h = t->horizontalHeader();
    return {h->sectionViewportPosition(column), 0, h->sectionSize(column), h->height()};
}

// The steps share one dialog and build on each other: the search and the filter are reset before
// the next step, while the sort order stays and is what the copied text is compared with.
TEST(LrfdResultsDialogGui, SearchFilterSortSelectAndCopyByHand) {
    lrfd_results::LrfdResultsDialog dialog(lrfd_records_with_a_contradiction(), "SI");
    dialog.show();
    settle();
    QTableWidget* t = dialog.table();
    // Asserted rather than expected, because the checks below dereference the item at row 10,
    // which has to exist.
    ASSERT_EQ(t->rowCount(), 11);
    EXPECT_EQ(dialog.count()->text(), QStringLiteral("11 / 11"));
    EXPECT_EQ(t->currentRow(), 0);
    EXPECT_TRUE(dialog.details()->text().startsWith(QStringLiteral("#1 ")));
    EXPECT_TRUE(dialog.disagreement_note()->isVisible());
    // Before any sorting, view row 10 is the added record; column 6 is its flexure verdict, which
    // carries the warning as a tooltip and an underline.
    EXPECT_TRUE(t->item(10, 6)->toolTip().contains(QStringLiteral("follows the combination's overall pass flag")));
    EXPECT_TRUE(t->item(10, 6)->font().underline());

    // Typing narrows the rows at every key; the count follows.
    const QString first = t->item(0, 1)->text();
    // Typed in upper case, so a search that minded case could lose the very row the name was taken
    // from.
    QTest::keyClicks(dialog.search(), first.toUpper());
    int shown = 0;
    // Filtering hides rows and leaves rowCount() at 11, so the visible ones have to be counted one
    // by one.
    for (int r = 0; r < t->rowCount(); ++r) shown += t->isRowHidden(r) ? 0 : 1;
    EXPECT_GE(shown, 1);
    EXPECT_EQ(dialog.count()->text(), QString::number(shown) + QStringLiteral(" / 11"));
    dialog.search()->clear();
    EXPECT_EQ(dialog.count()->text(), QStringLiteral("11 / 11"));

    // The filter chosen with the keyboard: "Not converged".
    dialog.filter()->setFocus();
    // Two steps down from index 0 reach index 2; sending keys also exercises the signal path a
    // user takes, which calling the filter function directly would not.
    QTest::keyClick(dialog.filter(), Qt::Key_Down);
    QTest::keyClick(dialog.filter(), Qt::Key_Down);
    EXPECT_EQ(dialog.filter()->currentIndex(), 2);
    for (int r = 0; r < t->rowCount(); ++r)
        if (!t->isRowHidden(r)) {
            EXPECT_EQ(t->item(r, 6)->text(), QStringLiteral("n/c"));
        }
    // Back to the unfiltered view, so that the sort and copy steps below work on all eleven rows.
    dialog.filter()->setCurrentIndex(0);

    // A click on "M D/C" sorts ascending, numbers first and "—" last.
    QTest::mouseClick(t->horizontalHeader()->viewport(), Qt::LeftButton, {}, header_rect(t, 5).center());
    // A click on the section that is already the sort column flips its direction, so a second
    // click gives ascending order if the first one gave descending.
    if (t->horizontalHeader()->sortIndicatorOrder() != Qt::AscendingOrder)
        QTest::mouseClick(t->horizontalHeader()->viewport(), Qt::LeftButton, {}, header_rect(t, 5).center());
    std::vector<std::optional<double>> ratios;
    for (int r = 0; r < t->rowCount(); ++r) {
        const QVariant v = t->item(r, 5)->data(Qt::UserRole);
        // The cell's number is stored under Qt::UserRole apart from its text. A cell showing a
        // dash has no valid value there and becomes nullopt, which number_less places after the
        // numbers.
        ratios.push_back(v.isValid() && !v.isNull() ? std::optional<double>(v.toDouble()) : std::nullopt);
    }
    EXPECT_TRUE(std::is_sorted(ratios.begin(), ratios.end(), lrfd_results::number_less));

    // Clicking the third view row describes its own record, whatever the order.
    const QRect cell = t->visualItemRect(t->item(2, 1));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
    // UserRole + 1 in the first column holds the record's zero-based index, which moves with the
    // row when the table is sorted. Details count from one, so index 4 must read "#5 ". Using the
    // view row here would fail as soon as sorting changes the order.
    const int id = t->item(2, 0)->data(Qt::UserRole + 1).toInt();
    EXPECT_TRUE(dialog.details()->text().startsWith(QStringLiteral("#") + QString::number(id + 1) + QLatin1Char(' ')));

    // Copy: the header and the visible rows in view order.
    QTest::keyClicks(dialog.search(), QStringLiteral("no such combination"));
    // With no row left to show, the details fall back to the prompt instead of keeping the text of
    // a row that is now hidden.
    EXPECT_EQ(dialog.details()->text(), QString::fromUtf8(lrfd_results::DETAILS_PROMPT));
    QTest::mouseClick(dialog.copy_button(), Qt::LeftButton);
    // Just the header is copied, as a single line without a trailing newline.
    EXPECT_EQ(QApplication::clipboard()->text().count(QLatin1Char('\n')), 0);
    dialog.search()->clear();
    QTest::mouseClick(dialog.copy_button(), Qt::LeftButton);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    // One header line and eleven records.
    ASSERT_EQ(lines.size(), 12);
    // Table headers break the line before the unit; in the copied text that break is a space, or
    // the header would spread over two lines.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("#\tCombination\t\u03c6 flexure\tMu (kN\u00b7m)")));
    // Fourteen tabs separate fifteen columns, and empty or dashed cells must not drop theirs.
    for (const QString& line : lines) EXPECT_EQ(line.count(QLatin1Char('\t')), 14);
    EXPECT_EQ(lines[3].split(QLatin1Char('\t'))[1], t->item(2, 1)->text());

    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
    // Close gives Rejected here, while the demand and soil chart dialogs below give Accepted for
    // the same button, so their results cannot be read alike.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(LrfdResultsDialogGui, NoRecordsGiveAnEmptyTableThatSaysSo) {
    lrfd_results::LrfdResultsDialog dialog({}, "US");
    EXPECT_EQ(dialog.table()->rowCount(), 0);
    EXPECT_EQ(dialog.count()->text(), QStringLiteral("0 / 0"));
    EXPECT_EQ(dialog.details()->text(), QString::fromUtf8(lrfd_results::DETAILS_PROMPT));
    // The dialog is not shown in this test, so isVisible() would be false for any child;
    // isVisibleTo() tells whether the note itself is hidden.
    EXPECT_FALSE(dialog.disagreement_note()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.table()->horizontalHeaderItem(3)->text(), QString::fromUtf8("Mu\n(in\u00b7lbs)"));
}

TEST(DemandDialogGui, TheLoadCaseDiagramOfARealRun) {
    const auto& run = example_run("rc_pile_nonlinear");
    QWidget parent;
    interaction_demand::DemandInteractionDialog dialog(
        run.project, {interaction_demand::DemandMode::load_cases, run.results, {}}, &parent);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Load Case Demand Interaction Diagram"));
    // The outcome is known before show(), because the constructor returns when the computation has
    // ended.
    EXPECT_EQ(dialog.outcome(), interaction_demand::DemandOutcome::computed);
    EXPECT_FALSE(dialog.note()->isVisibleTo(&dialog));
    ASSERT_EQ(dialog.data().size(), 1u);
    // With a single section the legend carries no section name; the next test covers the prefixed
    // form.
    EXPECT_EQ(legend_names(dialog.plot()),
              (QStringList{QStringLiteral("nominal Mn"), QStringLiteral("load case demand (M, P)")}));
    EXPECT_EQ(dialog.plot()->xAxis->label(), QString::fromUtf8("Moment (kN\u00b7m)"));
    EXPECT_EQ(dialog.plot()->yAxis->label(), QStringLiteral("Axial thrust (kN)"));
    dialog.show();
    settle();
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(DemandDialogGui, TwoSectionsPrefixTheirLegendsAndMarkupShowsAsTyped) {
    core::Project p = test::example("lrfd_pipe");
    // The section is duplicated before it is renamed, so the second keeps the original name. The
    // two then meet at depth 10, one ending where the other starts.
    p.sections.push_back(p.sections[0]);
    p.sections[0].name = "A<B";
    p.sections[0].bottom = 10.0;
    p.sections[1].top = 10.0;
    interaction_demand::DemandInteractionDialog dialog(p, {interaction_demand::DemandMode::lrfd, nullptr,
                                                           test::lrfd_example_records()});
    ASSERT_EQ(dialog.data().size(), 2u);
    const QStringList names = legend_names(dialog.plot());
    // The "<" must come through literally; a name taken as rich text could lose what follows it.
    EXPECT_TRUE(names.contains(QString::fromUtf8("A<B \u2014 nominal Mn")));
    EXPECT_TRUE(names.contains(QString::fromUtf8("A<B \u2014 LRFD demand (Mu, Pu)")));
    for (const QString& n : names) EXPECT_TRUE(n.contains(QString::fromUtf8(" \u2014 "))) << n.toStdString();
}

// A computation that stops only when the user cancels it.
interaction_demand::DemandDiagram wait_for_cancel(const core::Project&, const interaction_demand::DemandSource&) {
    // Limits the wait, so a cancel that does not arrive cannot hang the test program.
    const auto give_up = std::chrono::steady_clock::now() + kelvara::testing::HANG_BOUND;
    while (!core::CANCEL_EVENT.is_set() && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(5ms);
    // Leaves by exception and returns no diagram, which the dialog must turn into its cancelled
    // outcome.
    throw core::Cancelled(core::CANCEL_MESSAGE);
}

TEST(DemandDialogGui, ACancelledRunSaysSoInsteadOfAnEmptyChart) {
    const core::Project p = test::example("rc_pile_nonlinear");
    QWidget parent;
    QTimer poll;
    poll.setInterval(20);
    // The dialog's constructor does not return until the run ends, so the click has to come from a
    // timer that was started earlier and fires while the constructor is waiting.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The progress dialog is looked up below parent, which is why parent is handed to the
        // dialog under test. A tick that finds none visible does nothing, and the next one tries
        // again 20 ms later.
        for (QProgressDialog* d : parent.findChildren<QProgressDialog*>())
            if (d->isVisible())
                if (auto* cancel = d->findChild<QPushButton*>()) QTest::mouseClick(cancel, Qt::LeftButton);
    });
    poll.start();
    // In the last argument the first hook, the check that the project is still current, stays
    // empty; the second replaces the computation.
    interaction_demand::DemandInteractionDialog dialog(p, {interaction_demand::DemandMode::load_cases, nullptr, {}},
                                                       &parent, {{}, wait_for_cancel});
    poll.stop();
    EXPECT_EQ(dialog.outcome(), interaction_demand::DemandOutcome::cancelled);
    EXPECT_TRUE(dialog.data().empty());
    EXPECT_TRUE(dialog.note()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.note()->text(), QStringLiteral("Load Case Demand Interaction Diagram was cancelled. No diagram "
                                                    "was computed; open it again to compute it."));
    EXPECT_EQ(dialog.plot()->plottableCount(), 0);
}

TEST(DemandDialogGui, ARefusedOrOutdatedRunSaysSo) {
    const core::Project p = test::example("rc_pile_nonlinear");
    std::unique_ptr<interaction_demand::DemandInteractionDialog> refused;
    kelvara::testing::RunHold hold;
    // The second dialog is built inside the callback, while the run named "Other" is still active,
    // so its own computation finds the worker taken.
    runs::run_in_background(
        nullptr, QStringLiteral("Other"), [&hold] { hold.work(); },
        [&](QProgressDialog*) {
            // Declared ahead of the dialog's construction, so it is destroyed after it, also if
            // that construction throws. The test on refused keeps the first dialog should the
            // callback run again.
            const kelvara::testing::RunHold::LetGo go(hold);
            if (!refused)
                refused = std::make_unique<interaction_demand::DemandInteractionDialog>(
                    p, interaction_demand::DemandSource{interaction_demand::DemandMode::lrfd, nullptr, {}});
        });
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->outcome(), interaction_demand::DemandOutcome::refused);
    // The note names the work in the way by the title that run was started with.
    EXPECT_EQ(refused->note()->text(), QStringLiteral("LRFD Demand Interaction Diagram: other work (Other) is still "
                                                      "running. No diagram was computed; open it again later."));

    // The first hook answers that the project is no longer current, so the result is dropped and
    // the data stays empty.
    interaction_demand::DemandInteractionDialog outdated(
        p, {interaction_demand::DemandMode::lrfd, nullptr, {}}, nullptr, {[] { return false; }, {}});
    EXPECT_EQ(outdated.outcome(), interaction_demand::DemandOutcome::discarded);
    EXPECT_TRUE(outdated.data().empty());
    EXPECT_TRUE(outdated.note()->text().startsWith(QStringLiteral("The project changed")));
}

TEST(SoilChartsDialogGui, FourChartsToARowAndANoteForWhatWasLeftOut) {
    const auto& run = example_run("layered_sand_clay");
    soil_charts::SoilChartsDialog dialog(run.project);
    const auto& charts = dialog.charts();
    ASSERT_GE(charts.size(), 3u);
    // One plot widget for one panel; a panel that is left out gets no empty chart.
    EXPECT_EQ(charts.size(), dialog.panels().panels.size());
    for (drawing::plots::PlotWidget* pw : charts) {
        // Depth grows downwards, so the axis has to be reversed.
        EXPECT_TRUE(pw->yAxis->rangeReversed());
        EXPECT_GT(pw->plottableCount(), 0);
        EXPECT_TRUE(pw->yAxis->label().startsWith(QStringLiteral("Depth below pile head (m")));
    }
    EXPECT_FALSE(dialog.note()->isVisibleTo(&dialog));
    dialog.show();
    settle();
    // Index 4 is the first chart of the second row; with four charts or fewer there is no second
    // row to compare.
    if (charts.size() > 4) {
        EXPECT_GT(charts[4]->y(), charts[0]->y());
    }
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // A copy, because run refers to the cached example that other tests in this program may read.
    core::Project broken = run.project;
    // A NaN in one soil layer is enough to leave out the unit weight chart, and the note must then
    // say so.
    broken.soils[0].gamma_unsat = std::nan("");
    soil_charts::SoilChartsDialog noted(broken);
    EXPECT_TRUE(noted.note()->isVisibleTo(&noted));
    EXPECT_TRUE(noted.note()->text().startsWith(QStringLiteral("Effective unit weight is left out")));
}

TEST(SummaryChartsDialogGui, FourChartsOfARealRunAndTheNoteWithoutOne) {
    const auto& run = example_run("soft_clay_pile");
    summary_charts::SummaryChartsDialog four(run.project, run.results);
    EXPECT_EQ(four.windowTitle(), QStringLiteral("Summary Charts"));
    ASSERT_EQ(four.charts().size(), 4u);
    for (drawing::plots::PlotWidget* pw : four.charts()) EXPECT_GT(pw->plottableCount(), 0);
    // A null pointer means that the label was not created, so callers must test it before use.
    EXPECT_EQ(four.no_results_label(), nullptr);

    // The chart id narrows the dialog to that one chart and gives the window its title; the null
    // results bring up the label instead of curves.
    summary_charts::SummaryChartsDialog single(run.project, nullptr, std::string("mmax_v"));
    EXPECT_EQ(single.windowTitle(), QStringLiteral("Maximum Moment vs. Top Shear"));
    ASSERT_EQ(single.charts().size(), 1u);
    ASSERT_NE(single.no_results_label(), nullptr);
    EXPECT_EQ(single.no_results_label()->text(), QStringLiteral("Run an analysis (F9) first."));
}

}  // namespace
}  // namespace kelvara::ui::dialogs
