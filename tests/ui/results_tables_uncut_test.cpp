// The special-analysis result tables read in full: every cell and every
// column title shows whole (none elided), the dialog holds its table within
// the screen, and the rows of a sweep are in view. Run here unscaled and,
// by CTest, again at QT_SCALE_FACTOR 1.5 and 2.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "core/base/value.h"
#include "core/new_project/blank_project.h"
#include "results_dialogs_support.h"
#include "special_result_views.h"
#include "ui/dialogs/load_case_summary/load_case_summary.h"
#include "ui/dialogs/lrfd_results/lrfd_results_dialog.h"
#include "ui/dialogs/special_results/result_dialog.h"
#include "ui/dialogs/special_results/result_views.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::dialogs::special_results {
namespace {

// The columns and titles that would be drawn shortened: "0...." for
// "0.0217364", "Convergec" for "Converged".
std::vector<std::string> cut_texts(const QTableWidget& t) {
    std::vector<std::string> out;
    const QFontMetrics cells(t.font());
    const int cell_pad = 2 * (t.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &t) + 1);
    for (int c = 0; c < t.columnCount(); ++c) {
        for (int r = 0; r < t.rowCount(); ++r) {
            const QTableWidgetItem* item = t.item(r, c);
            if (item == nullptr) continue;
            if (cells.horizontalAdvance(item->text()) + cell_pad > t.columnWidth(c))
                out.push_back("cell " + item->text().toStdString() + " in " + std::to_string(t.columnWidth(c)));
        }
        const QHeaderView* header = t.horizontalHeader();
        const QString title = t.horizontalHeaderItem(c) != nullptr ? t.horizontalHeaderItem(c)->text() : QString();
        const int title_pad = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // A title of two lines (a line feed between them) shows them one
        // above the other.
        int title_width = 0;
        for (const QString& line : title.split(QLatin1Char('\n')))
            title_width = std::max(title_width, QFontMetrics(header->font()).horizontalAdvance(line));
        if (title_width + title_pad > header->sectionSize(c))
            out.push_back("title " + title.toStdString() + " in " + std::to_string(header->sectionSize(c)));
    }
    return out;
}

ResultsView length_sweep() {
    // Eleven lengths, as Results / Graphics shows a sweep of them.
    LengthRows rows;
    for (int i = 0; i < 11; ++i) {
        const double length = 20.0 + 2.5 * i;
        rows.emplace_back(core::List{core::Value(length * 12.0), core::Value(0.0217364 + 1e-7 * i),
                                     core::Value(-2153768.25 - i), core::Value(-48291.375 + i), core::Value(i != 3)});
    }
    const ViewPlan plan = varlen_view(&rows, core::new_project::blank_project());
    EXPECT_TRUE(plan.view.has_value());
    return plan.view.value_or(ResultsView{});
}

ResultsView wide_table() {
    ResultsView v;
    v.title = QStringLiteral("Pile-head Stiffness");
    for (int c = 0; c < 10; ++c) v.headers << QStringLiteral("Stiffness Term k%1 (lb/in)").arg(c + 1);
    for (int r = 0; r < 6; ++r) {
        QStringList cells;
        for (int c = 0; c < 10; ++c) cells << QStringLiteral("-%1.2345678e+06").arg(r + c);
        v.rows.push_back(cells);
    }
    return v;
}

TEST(ResultsTablesUncut, EveryCellAndTitleWholeWithinTheScreen) {
    struct Case {
        const char* what;
        ResultsView view;
        int rows_in_view;
    };
    const Case cases[] = {
        {"the critical pile length sweep", length_sweep(), 11},
        {"a table wider than the screen", wide_table(), 6},
    };
    for (const Case& c : cases) {
        SpecialResultDialog dialog(c.view);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTableWidget* t = dialog.table();
        for (const std::string& cut : cut_texts(*t)) ADD_FAILURE() << c.what << ": " << cut;
        const QRect avail = dialog.screen()->availableGeometry();
        EXPECT_LE(dialog.width(), avail.width()) << c.what;
        EXPECT_LE(dialog.height(), avail.height()) << c.what;
        // Every row in view, where the screen leaves the room for them.
        const int row_h = t->verticalHeader()->defaultSectionSize();
        const int shown = (t->viewport()->height() + 1) / row_h;
        const int wanted = std::min(c.rows_in_view, 8);
        if (avail.height() >= 700) {
            EXPECT_GE(shown, wanted) << c.what << " in a dialog of " << dialog.width() << "x" << dialog.height();
        }
    }
}

// Every table the special analyses, the LRFD check and the load case
// summary show, as a run of them fills it.
TEST(ResultsTablesUncut, EverySpecialResultTheLrfdCheckAndTheSummaryWholeWithinTheScreen) {
    const auto views = dialogs::test::every_special_result_view();
    // The program keeps every window it opens on the screen.
    const std::unique_ptr<QObject> keeper(window_keeper::install_window_keeper(qApp));
    dialogs::test::KeepingHost host;
    common::ScopedDialogHost scope(host);
    const auto judge = [](QDialog& dialog, const QTableWidget& table, const std::string& what) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << what;
        ASSERT_GT(table.rowCount(), 0) << what;
        for (const std::string& cut : cut_texts(table)) ADD_FAILURE() << what << ": " << cut;
        const QRect avail = dialog.screen()->availableGeometry();
        EXPECT_LE(dialog.frameGeometry().width(), avail.width()) << what;
        EXPECT_LE(dialog.frameGeometry().height(), avail.height()) << what;
    };
    for (const auto& [what, view] : views) {
        SpecialResultDialog dialog(view);
        judge(dialog, *dialog.table(), what);
    }
    lrfd_results::LrfdResultsDialog lrfd(dialogs::test::lrfd_example_records(), "SI");
    judge(lrfd, *lrfd.table(), lrfd_results::LRFD_RESULTS_TITLE);
    const auto& example = dialogs::test::example_run("rc_pile_nonlinear");
    load_case_summary::LoadCaseSummaryDialog summary(*example.results, "SI");
    judge(summary, *summary.table(), "load case summary");
}

}  // namespace
}  // namespace kelvara::ui::dialogs::special_results
