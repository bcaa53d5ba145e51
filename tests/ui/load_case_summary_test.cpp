// The load case summary: its rows as a table of cases (the V and M cells
// per head condition kind, the dashes of a case not run, the status words,
// six significant digits), the note and headers of whole runs, the dialog
// on the real widgets, and the table opened from the Results step by its
// "View Table…" button after F9 on an example, with its picture.
#include <cmath>
#include <filesystem>
#include <string>

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "run_action_support.h"
#include "canvas_test_support.h"
#include "core/batch/batch.h"
#include "tools_test_support.h"
#include "drawing/common/number_text.h"
#include "ui/dialogs/load_case_summary/load_case_summary.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/results/results_panel.h"

namespace kelvara::ui::dialogs::load_case_summary {
namespace {

using core::runs::LoadCaseResult;

// Every case gets the same loads and responses whatever its kind or outcome, so a blank or a dash
// in an expected row can only come from `kind`, `converged` or `abort_reason`, not from a value
// left unset. The defaults describe a solved case, whose status reads "yes".
LoadCaseResult result(std::int64_t index, std::int64_t kind, std::string abort_reason = {}, bool converged = true) {
    LoadCaseResult lc;
    lc.index = index;
    lc.bc_type = kind;
    lc.v1 = 100.0;
    lc.v2 = 50.0;
    lc.axial = 10.0;
    lc.solve.converged = converged;
    lc.solve.abort_reason = std::move(abort_reason);
    lc.top_deflection = 0.0125;
    lc.top_slope = -0.002;
    lc.max_moment = 312.5;
    lc.max_shear = -120.0;
    return lc;
}

const QString DASH = QStringLiteral("\u2014");

// The expected cells follow the order of the headers: case, V, M, P, deflection, rotation, largest
// moment, largest shear, status. Kind 4 with v1 = 100 and v2 = 50 therefore starts "LC4", "",
// "50", "10": the shear is stored but not shown.
TEST(LoadCaseSummaryRows, EachKindStatusAndNumberAsTheTableShowsIt) {
    struct Case {
        const char* name;
        LoadCaseResult lc;
        QStringList row;
    };
    // Values at the edges of the number format: 123456.789 is rounded to 123457, 2.5e-05 keeps its
    // exponent and 0.0 becomes a plain "0". The moment 1234567.0 is expected with all seven of its
    // digits, not cut to six or put in exponent form.
    LoadCaseResult big = result(7, 1);
    big.v1 = 123456.789;
    big.top_deflection = 2.5e-05;
    big.top_slope = 0.0;
    big.max_moment = 1234567.0;
    // Only the deflection is NaN here, while slope, moment and shear stay finite. All four are
    // still expected as dashes, so the dash depends on the state of the case and not on whether a
    // single number can be printed.
    LoadCaseResult stopped = result(8, 1, "singular_matrix");
    stopped.top_deflection = NAN;
    const Case cases[] = {
        {"shear and moment", result(1, 1), {"LC1", "100", "50", "10", "0.0125", "-0.002", "312.5", "-120", "yes"}},
        {"shear and slope: no M", result(2, 2), {"LC2", "100", "", "10", "0.0125", "-0.002", "312.5", "-120", "yes"}},
        {"shear and rotational stiffness: no M", result(3, 3),
         {"LC3", "100", "", "10", "0.0125", "-0.002", "312.5", "-120", "yes"}},
        {"deflection and moment: no V", result(4, 4),
         {"LC4", "", "50", "10", "0.0125", "-0.002", "312.5", "-120", "yes"}},
        {"deflection and slope: neither", result(5, 5),
         {"LC5", "", "", "10", "0.0125", "-0.002", "312.5", "-120", "yes"}},
        {"no kind reads as the first", result(6, 0),
         {"LC6", "100", "50", "10", "0.0125", "-0.002", "312.5", "-120", "yes"}},
        {"an unknown kind shows both", result(9, 9),
         {"LC9", "100", "50", "10", "0.0125", "-0.002", "312.5", "-120", "yes"}},
        {"not run: loads as its kind, dashes for the response", result(10, 4, "not_run", false),
         {"LC10", "", "50", "10", DASH, DASH, DASH, DASH, "not run"}},
        // The last iterate of a case without a solution is no result.
        {"another abort reason: dashes, FAIL", stopped, {"LC8", "100", "50", "10", DASH, DASH, DASH, DASH, "FAIL"}},
        {"no abort reason, not converged: dashes, NO", result(11, 1, "", false),
         {"LC11", "100", "50", "10", DASH, DASH, DASH, DASH, "NO"}},
        {"six significant digits", big, {"LC7", "123457", "50", "10", "2.5e-05", "0", "1234567", "-120", "yes"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(summary_row(c.lc), c.row) << c.name;
        // The last cell of a row must be the word `case_status` gives, so each expected row checks
        // both functions.
        EXPECT_EQ(case_status(c.lc), c.row.back()) << c.name;
    }
}

// Kinds 2, 3 and 5 leave M blank, kinds 4 and 5 leave V blank, and one such case in a run is
// enough for the note. A case not run counts too, as its load cells still follow its kind; its
// dashes alone would not bring the note. Kinds 0 and 12 blank nothing.
TEST(LoadCaseSummaryView, TheNoteComesWithABlankLoadCellOnly) {
    struct Case {
        const char* name;
        std::vector<LoadCaseResult> results;
        bool note;
    };
    const Case cases[] = {
        {"three shear and moment cases", {result(1, 1), result(2, 1), result(3, 1)}, false},
        {"one shear and slope case among them", {result(1, 1), result(2, 2), result(3, 1)}, true},
        {"deflection and slope", {result(1, 5)}, true},
        {"a deflection and moment case not run", {result(1, 1), result(2, 4, "not_run", false)}, true},
        {"an unknown kind", {result(1, 12)}, false},
        {"no kind", {result(1, 0)}, false},
    };
    for (const Case& c : cases) {
        const special_results::ResultsView v = summary_view(c.results, "SI");
        EXPECT_EQ(v.note, c.note ? QString::fromUtf8(BLANK_LOAD_NOTE) : QString()) << c.name;
        // The note is kept beside the rows and must not add one to them.
        EXPECT_EQ(v.rows.size(), c.results.size()) << c.name;
    }
    const special_results::ResultsView v = summary_view({result(1, 1)}, "SI");
    EXPECT_EQ(v.title, QStringLiteral("Load Case Summary"));
    // Column 0 holds the case name; the numbers start at column 1, which is where the dialog's
    // right alignment is expected to begin.
    EXPECT_EQ(v.numeric_from, 1);
    EXPECT_EQ(v.size, QSize(980, 500));
}

TEST(LoadCaseSummaryView, HeadersCarryTheUnitsOfTheSystem) {
    EXPECT_EQ(summary_headers("SI"),
              (QStringList{"Case", "V (kN)", QString::fromUtf8("M (kN\u00b7m)"), "P (kN)", "y_top (m)", "Rotation (rad)",
                           QString::fromUtf8("M_max (kN\u00b7m)"), "V_max (kN)", "Converged"}));
    EXPECT_EQ(summary_headers("US"),
              (QStringList{"Case", "V (lbs)", QString::fromUtf8("M (in\u00b7lbs)"), "P (lbs)", "y_top (in)",
                           "Rotation (rad)", QString::fromUtf8("M_max (in\u00b7lbs)"), "V_max (lbs)", "Converged"}));
    // The numbers are the stored ones in either system.
    EXPECT_EQ(summary_view({result(1, 1)}, "US").rows.front(), summary_row(result(1, 1)));
}

// The second case is of kind 2, so its M cell is blank and the dialog has a note to show; with the
// first case alone there would be none.
TEST(LoadCaseSummaryDialogTest, ShowsTheRowsRightAlignedBelowTheNote) {
    LoadCaseSummaryDialog d({result(1, 1), result(2, 2)}, "SI");
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Load Case Summary"));
    // As asked where the screen holds it, else within the screen.
    const QSize room = d.screen()->availableGeometry().size();
    EXPECT_EQ(d.height(), 500);
    EXPECT_LE(d.width(), room.width());
    // The exact width is checked only with room to spare beyond the 980 asked for. On a narrower
    // screen the bound above is all that can be relied on.
    if (room.width() > 1000) {
        EXPECT_EQ(d.width(), 980);
    }
    ASSERT_NE(d.note(), nullptr);
    EXPECT_EQ(d.note()->text(), QString::fromUtf8(BLANK_LOAD_NOTE));
    EXPECT_TRUE(d.note()->wordWrap());
    QTableWidget* t = d.table();
    ASSERT_EQ(t->rowCount(), 2);
    ASSERT_EQ(t->columnCount(), 9);
    // Every column as wide as its cells and title.
    const QAbstractItemView* view = t;
    // The call goes through the base class pointer because QTableView makes `sizeHintForColumn`
    // protected, while QAbstractItemView has it public.
    for (int c = 0; c < 9; ++c) EXPECT_GE(t->columnWidth(c), view->sizeHintForColumn(c)) << c;
    EXPECT_FALSE(t->item(0, 0)->textAlignment() & Qt::AlignRight);
    for (int c = 1; c < 9; ++c) EXPECT_TRUE(t->item(1, c)->textAlignment() & Qt::AlignRight) << c;
    // A blank load is an item with empty text, not a missing item: `item(1, 2)` is dereferenced
    // here without a check.
    EXPECT_EQ(t->item(1, 2)->text(), QString());
    EXPECT_EQ(t->item(1, 8)->text(), QStringLiteral("yes"));
    EXPECT_TRUE(d.charts().empty());
}

// A null pointer and a pointer to an empty vector are treated alike: neither a dialog nor a
// message box comes up.
TEST(LoadCaseSummaryDialogTest, NothingOpensWithoutResults) {
    test::ScriptedHost host;
    // Declared after the host it refers to, so it is destroyed first and never outlives it.
    const common::ScopedDialogHost scope(host);
    int opened = 0;
    host.on_dialog = [&opened](QDialog&) {
        ++opened;
        return QDialog::Rejected;
    };
    const std::vector<LoadCaseResult> none;
    open_load_case_summary(nullptr, "SI", nullptr);
    open_load_case_summary(&none, "SI", nullptr);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(host.asked.empty());
}

TEST(LoadCaseSummaryFromTheResultsStep, ViewTableAfterF9ShowsEveryCaseOfTheRun) {
    test::ScriptedHost host;
    const common::ScopedDialogHost scope(host);
    main_window::MainWindow win;
    const std::filesystem::path dir = std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
    win.document().project_for_change() = core::batch::load_project((dir / "soft_clay_pile.kelv").string());
    // The project was assigned straight into the document, so the window is refreshed from it
    // before the panel is looked at.
    win.refresh_all_from_project(true);
    auto& panel = dynamic_cast<panels::ResultsPanel&>(win.panel(main_window::Step::results));
    EXPECT_FALSE(panel.summary_button()->isEnabled());
    QAction* f9 = kelvara::ui::test::f9_action(win);
    ASSERT_NE(f9, nullptr);
    // The results are read right after this call, so the run has to be finished by the time
    // `trigger` returns.
    f9->trigger();
    const document::LoadResults* results = win.document().load_cases();
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->size(), 5U);

    QStringList opened;
    std::vector<QStringList> cells;
    QString note;
    bool drawn = false;
    // Runs inside the button's `click()`, while the dialog exists. Cells and note are copied out
    // as text, so the checks after the click need no widget. The class name is noted before the
    // cast, so a dialog of another type shows up in `opened` too.
    host.on_dialog = [&](QDialog& d) -> int {
        opened << d.metaObject()->className();
        auto* summary = qobject_cast<LoadCaseSummaryDialog*>(&d);
        if (summary == nullptr) return QDialog::Rejected;
        QTableWidget* t = summary->table();
        for (int r = 0; r < t->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < t->columnCount(); ++c) row << t->item(r, c)->text();
            cells.push_back(row);
        }
        note = summary->note() != nullptr ? summary->note()->text() : QString();
        d.show();
        // A few rounds of events let the shown dialog lay itself out and paint before its picture
        // is taken.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        drawn = drawing::canvas::test::saved_and_drawn(d.grab().toImage(), QStringLiteral("dialog_load_case_summary_si"));
        return QDialog::Rejected;
    };
    ASSERT_TRUE(panel.summary_button()->isEnabled());
    panel.summary_button()->click();
    ASSERT_EQ(opened, QStringList{QStringLiteral("kelvara::ui::dialogs::load_case_summary::LoadCaseSummaryDialog")});
    EXPECT_TRUE(drawn);
    ASSERT_EQ(cells.size(), 5U);
    // Row i must be case i of the document's results: the cells are compared with the stored
    // values formatted to ".6g", without any conversion.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const LoadCaseResult& lc = (*results)[i];
        const QStringList& row = cells[i];
        ASSERT_EQ(row.size(), 9) << i;
        EXPECT_EQ(row[0], QStringLiteral("LC%1").arg(i + 1));
        EXPECT_EQ(row[3], drawing::common::fmt_num(lc.axial, ".6g")) << i;
        EXPECT_EQ(row[4], drawing::common::fmt_num(lc.top_deflection, ".6g")) << i;
        EXPECT_EQ(row[6], drawing::common::fmt_num(lc.max_moment, ".6g")) << i;
        EXPECT_EQ(row[8], QStringLiteral("yes")) << i;
        // The example's second case prescribes a slope, its fifth a deflection.
        EXPECT_EQ(row[2].isEmpty(), lc.bc_type == 2 || lc.bc_type == 3 || lc.bc_type == 5) << i;
        // Enough for kinds 1 to 5, where 4 and 5 prescribe a deflection. An unknown kind such as 9
        // would show its V and not fit this test.
        EXPECT_EQ(row[1].isEmpty(), lc.bc_type >= 4) << i;
    }
    EXPECT_EQ(note, QString::fromUtf8(BLANK_LOAD_NOTE));
    EXPECT_TRUE(host.asked.empty());
}

}  // namespace
}  // namespace kelvara::ui::dialogs::load_case_summary
