// The curve table dialog: its size and chart by the columns, edits typed
// into the real table landing in the list it hands back, the live chart
// (display units, ascending, unreadable rows left out), and the clipboard
// exchange, where a paste replaces every row or, refused, nothing.
#include <cmath>
#include <limits>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/dialogs/input_data/curve_table_dialog.h"
#include "ui/dialogs/input_data/curve_table_rules.h"
#include "ui/form_kit/data_table.h"
#include "drawing/plots/chart_parts.h"
#include "ui_test_support.h"
#include "widgets_comma_locale.h"

namespace kelvara::ui::dialogs::input_data {
namespace {

using core::CurvePoint;
using form_kit::Column;
using form_kit::ColumnKind;
using Points = std::vector<std::pair<double, double>>;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// `unit` names a quantity, not a printed unit: "length" becomes m or in by the unit system. Left
// empty, the header is shown as it stands and the values are not converted.
Column column(std::string header, std::string attr, std::string unit = "", ColumnKind kind = ColumnKind::Float) {
    Column c;
    c.header = std::move(header);
    c.attr = std::move(attr);
    c.unit = std::move(unit);
    c.kind = kind;
    return c;
}

// In US units a "length" is stored and shown in inches, so with these columns the charted numbers
// equal the stored ones in both systems.
std::vector<Column> tip_shear_columns() {
    return {column("Tip Deflection", "x", "length"), column("Shear Resistance", "y", "force")};
}

// In US units a "depth" is stored in inches and shown in feet, so these columns bring out a
// missing or doubled conversion: 120 stored must read 10. The friction column keeps its number.
std::vector<Column> side_columns() {
    return {column("Depth", "x", "depth"), column("Unit Side Friction", "y", "stress")};
}

std::unique_ptr<CurveTableDialog> curve_table(std::vector<CurvePoint> rows, std::string system = "SI",
                                              std::vector<Column> columns = tip_shear_columns()) {
    // The lambda makes the blank row that Add Row appends. The dialog holds the rows from here on,
    // so the tests read the outcome through `records<CurvePoint>()`, not from the vector they
    // passed in.
    return std::make_unique<CurveTableDialog>(QStringLiteral("Shear-Resistance Curve at Pile Tip"), std::move(columns),
                                              table_rows<CurvePoint>(std::move(rows), [] { return CurvePoint{}; }),
                                              std::move(system));
}

// Returns the points of the first curve drawn with a line, in display units and drawing order. An
// empty result means either that no such curve exists or that it has no points.
Points chart_of(CurveTableDialog& d) {
    const auto curves = drawing::plots::drawn_curves(d.chart());
    for (const auto& c : curves)
        if (c.line) return c.points;
    return {};
}

// Types text into a cell of the shown table as a user does and presses Enter.
void type_into_cell(QTableWidget* t, int row, int col, const QString& text) {
    // The editor opens on the current cell and takes the keyboard focus, which is how it is found
    // two lines on. The window must therefore be active first; see `show_active`.
    t->setCurrentCell(row, col);
    t->editItem(t->item(row, col));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // With the old text selected, the first key replaces it; otherwise the typed characters would
    // be added to the number already in the cell.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the editor's text on the next turn of the loop.
    QCoreApplication::processEvents();
}

// Call this before `type_into_cell`: without an active window the application has no focus widget,
// and the cell editor cannot be found. A failed assertion leaves only this helper, and the calling
// test runs on.
void show_active(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

TEST(CurveTableRules, FirstSizeByColumnsChartAndScreen) {
    struct Case {
        std::size_t columns;
        bool chart;
        std::optional<int> screen;
        QSize size;
    };
    // A chart fixes the size at 460 by 420, even for four columns. Without one, none or one column
    // gives 300 by 380, seven columns keep 900 even on a screen 800 wide, and sixteen get 1800,
    // 900 or 1520 for a screen of 1920, 800 or unknown width.
    const std::vector<Case> cases = {
        {1, false, 1920, {300, 380}},  {0, false, 1920, {300, 380}},  {2, true, 1920, {460, 420}},
        {4, true, 800, {460, 420}},    {7, false, 800, {900, 460}},   {7, false, 1920, {900, 460}},
        {16, false, 1920, {1800, 460}}, {16, false, 800, {900, 460}}, {16, false, std::nullopt, {1520, 460}},
        {12, false, 1300, {1220, 460}},
    };
    // The -1 only labels an unknown screen in the failure message; the function itself is handed
    // the empty optional.
    for (const Case& c : cases)
        EXPECT_EQ(curve_table_size(c.columns, c.chart, c.screen), c.size) << c.columns << " " << c.screen.value_or(-1);
}

TEST(CurveTableRules, ChartAxisTitlesAndPoints) {
    // A chart needs two numeric columns. Text in the first column or a lone column rules it out,
    // while Int counts as a number and a missing unit does not matter.
    EXPECT_TRUE(table_has_chart(tip_shear_columns()));
    EXPECT_FALSE(table_has_chart({column("Name", "name", "", ColumnKind::Text), column("Shear", "shear", "force")}));
    EXPECT_FALSE(table_has_chart({column("Depth", "x", "depth")}));
    EXPECT_TRUE(table_has_chart({column("n", "n", "", ColumnKind::Int), column("y", "y")}));

    EXPECT_EQ(column_title(column("Tip Deflection", "x", "length"), "SI"), "Tip Deflection (m)");
    EXPECT_EQ(column_title(column("Tip Deflection", "x", "length"), "US"), "Tip Deflection (in)");
    // The "(rad)" here is part of the header itself. With no quantity named, the unit system adds
    // nothing to it.
    EXPECT_EQ(column_title(column("Tip Rotation (rad)", "x"), "US"), "Tip Rotation (rad)");
    // An unknown quantity falls back to the bare header, with no empty brackets.
    EXPECT_EQ(column_title(column("Load", "x", "no_such_quantity"), "SI"), "Load");

    // Map rows: numbers and numeric texts count; other texts, missing keys,
    // NaN and infinities leave their row out; equal x keep table order.
    std::vector<core::Map> rows = {
        core::Map{{"x", core::Value(24.0)}, {"y", core::Value(1000.0)}},
        core::Map{{"x", core::Value("12")}, {"y", core::Value(2000)}},
        core::Map{{"x", core::Value(12.0)}, {"y", core::Value(-3000.0)}},
        core::Map{{"x", core::Value("abc")}, {"y", core::Value(1.0)}},
        core::Map{{"y", core::Value(1.0)}},
        core::Map{{"x", core::Value(NaN)}, {"y", core::Value(1.0)}},
        core::Map{{"x", core::Value("inf")}, {"y", core::Value(1.0)}},
        core::Map{{"x", core::Value(-12.0)}, {"y", core::Value(0.0)}},
    };
    form_kit::VectorRows<core::Map> list(rows, [] { return core::Map{}; });
    const std::vector<Column> cols = {column("Depth", "x", "depth"), column("Moment", "y", "moment_k")};
    // Four of the eight rows survive. Depths are divided by 12 and moments by 1000, so (24, 1000)
    // becomes (2, 1). Both rows at 12 land on 1.0, the text "12" first because it stands first in
    // the table.
    EXPECT_EQ(chart_points(list, cols, "US"), (Points{{-1.0, 0.0}, {1.0, 2.0}, {1.0, -3.0}, {2.0, 1.0}}));
    EXPECT_EQ(chart_points(list, cols, "SI"), (Points{{-12.0, 0.0}, {12.0, 2000.0}, {12.0, -3000.0}, {24.0, 1000.0}}));
}

TEST(CurveTableDialog, ACurveTableWithItsChartUnderTheTable) {
    // The rows are out of order and repeat 0.01 on purpose: the chart must sort by x yet keep 200
    // ahead of 100, as the table has them.
    auto d = curve_table({{0.02, 300.0}, {0.0, 0.0}, {0.01, 200.0}, {0.01, 100.0}});
    EXPECT_EQ(d->windowTitle(), "Shear-Resistance Curve at Pile Tip");
    EXPECT_EQ(d->objectName(), "DialogBody");
    EXPECT_EQ(d->size(), QSize(460, 420));
    // `findChild` without a name returns the first label it meets, so a label placed ahead of the
    // title would break this check.
    EXPECT_EQ(d->findChild<QLabel*>()->text(), "Shear-Resistance Curve at Pile Tip");
    ASSERT_NE(d->chart(), nullptr);
    EXPECT_EQ(drawing::plots::x_title(d->chart()), "Tip Deflection (m)");
    EXPECT_EQ(drawing::plots::y_title(d->chart()), "Shear Resistance (kN)");
    EXPECT_FALSE(drawing::plots::y_inverted(d->chart()));
    EXPECT_FALSE(drawing::plots::legend_shown(d->chart()));
    EXPECT_EQ(chart_of(*d), (Points{{0.0, 0.0}, {0.01, 200.0}, {0.01, 100.0}, {0.02, 300.0}}));
    EXPECT_EQ(d->table()->header_labels(), (QStringList{"Tip Deflection (m)", "Shear Resistance (kN)"}));

    auto us = curve_table({{1.0, 2000.0}}, "US");
    EXPECT_EQ(drawing::plots::x_title(us->chart()), "Tip Deflection (in)");
    EXPECT_EQ(drawing::plots::y_title(us->chart()), "Shear Resistance (lbs)");
    EXPECT_EQ(chart_of(*us), (Points{{1.0, 2000.0}}));

    auto side = curve_table({{120.0, 1.0}}, "US", side_columns());
    EXPECT_EQ(drawing::plots::x_title(side->chart()), "Depth (ft)");
    EXPECT_EQ(chart_of(*side), (Points{{10.0, 1.0}}));

    // A table without rows still has its chart, only with nothing drawn on it, so the first row
    // added has somewhere to appear.
    auto empty = curve_table({});
    EXPECT_TRUE(chart_of(*empty).empty());
}

TEST(CurveTableDialog, TablesWithoutChartOpenWideEnoughForTheirColumns) {
    // The 16 in the size check below counts this list: one name, two resistance factors and so
    // thirteen load types. It has to follow if the load types change.
    std::vector<Column> cases_cols = {column("Combination Name", "name", "", ColumnKind::Text)};
    for (std::string_view cat : core::project::LRFD_LOAD_TYPES)
        cases_cols.push_back(column("\u03b3 " + std::string(cat), "f_" + std::string(cat)));
    cases_cols.push_back(column("\u03c6 Flexure", "phi_flexure"));
    cases_cols.push_back(column("\u03c6 Shear", "phi_shear"));
    core::LRFDCase strength;
    // Factor 0 belongs to the first load type, which is table column 1 because the name takes
    // column 0. The order of the columns must match the order of the factors.
    strength.set_factor_at(0, core::Value(1.25));
    CurveTableDialog combos(QStringLiteral("Load Combinations and Resistance Factors"), cases_cols,
                            table_rows<core::LRFDCase>({strength}, [] {
                                core::LRFDCase c;
                                c.name = "Combination";
                                return c;
                            }),
                            "SI");
    EXPECT_EQ(combos.chart(), nullptr);
    // The screen differs from one machine to the next, so the expected size is worked out from the
    // real width instead of being written as a number.
    const int screen = combos.screen()->availableGeometry().width();
    EXPECT_EQ(combos.size(), curve_table_size(16, false, screen));
    EXPECT_EQ(combos.table()->table()->item(0, 1)->text(), "1.25");
    combos.table()->add_row();
    EXPECT_EQ(combos.records<core::LRFDCase>().back().name, "Combination");

    CurveTableDialog one(QStringLiteral("One"), {column("Depth", "x", "depth")},
                         table_rows<CurvePoint>({{3.0, 0.0}}, [] { return CurvePoint{}; }), "SI");
    EXPECT_EQ(one.size(), QSize(300, 380));
    EXPECT_EQ(one.chart(), nullptr);
    // Without a chart nothing is sorted or merged: the repeated 4 stays, -2 stays second, and the
    // closing line break does not make a fourth row.
    QGuiApplication::clipboard()->setText(QStringLiteral("4\n-2\n4\n"));
    QTest::mouseClick(one.paste_button(), Qt::LeftButton);
    ASSERT_EQ(one.records<CurvePoint>().size(), 3u);
    EXPECT_EQ(one.records<CurvePoint>()[1].x, -2.0);
    QTest::mouseClick(one.copy_button(), Qt::LeftButton);
    // Copying writes whole numbers with one decimal, and neither a header nor a closing line
    // break.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "4.0\n-2.0\n4.0");
}

TEST(CurveTableDialog, TypedEditsAndNewRowsLandInTheListHandedBack) {
    auto d = curve_table({{0.0, 0.0}, {12.0, 100.0}}, "US", side_columns());
    show_active(*d);
    QSignalSpy edited(d.get(), &CurveTableDialog::rows_edited);
    QTableWidget* t = d->table()->table();
    // 2.5 ft is stored as 2.5 × 12 = 30 in, and the chart turns it back into 2.5.
    type_into_cell(t, 1, 0, QStringLiteral("2.5"));  // feet
    EXPECT_EQ(edited.count(), 1);
    EXPECT_TRUE(d->edited());
    EXPECT_DOUBLE_EQ(d->records<CurvePoint>()[1].x, 30.0);
    EXPECT_EQ(chart_of(*d), (Points{{0.0, 0.0}, {2.5, 100.0}}));

    // The added row is a default point, 0 and 0, and counts as an edit before anything is typed
    // into it.
    QTest::mouseClick(d->table()->action_button(QStringLiteral("Add Row")), Qt::LeftButton);
    ASSERT_EQ(d->records<CurvePoint>().size(), 3u);
    EXPECT_EQ(edited.count(), 2);
    // This is the third edit, the last one counted below. The row stays last in the list although
    // the chart draws it first.
    type_into_cell(t, 2, 0, QStringLiteral("-0.5"));
    EXPECT_EQ(chart_of(*d), (Points{{-0.5, 0.0}, {0.0, 0.0}, {2.5, 100.0}}));

    // A refused number changes nothing.
    for (const QString& bad : {QStringLiteral("abc"), QStringLiteral("nan"), QStringLiteral("inf")}) {
        type_into_cell(t, 0, 0, bad);
        EXPECT_EQ(d->records<CurvePoint>()[0].x, 0.0) << bad.toStdString();
    }
    EXPECT_EQ(edited.count(), 3);
    EXPECT_EQ(t->item(0, 0)->text(), "inf");  // marked, not taken
    // Zero and very large values are finite and so accepted. Column 1 is not converted, which lets
    // the record be compared exactly with the typed number, and cell (0, 0) keeps its refused
    // "inf" for the Escape step.
    for (const QString& odd : {QStringLiteral("0"), QStringLiteral("1e300")}) {
        type_into_cell(t, 0, 1, odd);
        EXPECT_EQ(d->records<CurvePoint>()[0].y, odd.toDouble()) << odd.toStdString();
    }

    // Escape over the refused cell asks first: No keeps the dialog open,
    // Yes closes it, and what was accepted stays in the list it hands back.
    ui::test::RecordingHost host;
    // Must be in place before Escape is pressed, so that the question goes to `host` and its
    // preset answer instead of opening a box that waits for a user.
    common::ScopedDialogHost scoped(host);
    QTest::keyClick(d.get(), Qt::Key_Escape);
    ASSERT_EQ(host.requests.size(), 1u);
    // The message counts rows from 1 and names the column by its title with the display unit, as
    // the user sees them.
    EXPECT_TRUE(host.requests[0].text.startsWith(QString::fromUtf8("Row 1, Depth (ft): \u201cinf\u201d was not accepted")))
        << host.requests[0].text.toStdString();
    EXPECT_TRUE(d->isVisible());
    host.answer = QMessageBox::Yes;
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    // Rejected does not mean that the edits were undone. A caller has to ask `edited()` to learn
    // whether the rows changed.
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_TRUE(d->edited());
    EXPECT_EQ(d->records<CurvePoint>().size(), 3u);
}

TEST(CurveTableDialog, CloseClosesAsAccepted) {
    auto d = curve_table({{0.0, 0.0}});
    show_active(*d);
    QPushButton* close = nullptr;
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == "Close") close = b;
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    // Accepted says just as little about changes: nothing was edited here, yet the result is
    // Accepted.
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(d->edited());
}

TEST(CurveTableDialog, APasteReplacesEveryRowInStoredUnits) {
    auto d = curve_table({{9.0, 9.0}, {8.0, 8.0}, {7.0, 7.0}}, "US", side_columns());
    QSignalSpy edited(d.get(), &CurveTableDialog::rows_edited);
    // The first line holds no numbers and is skipped as a header. The depths are read as feet, so
    // 5 is stored as 60, while the friction 3 stays 3.
    QGuiApplication::clipboard()->setText(QStringLiteral("Depth\tFriction\n5\t3\n2.5\t1.5\n"));
    QTest::mouseClick(d->paste_button(), Qt::LeftButton);
    const auto& rows = d->records<CurvePoint>();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].x, 60.0);
    EXPECT_DOUBLE_EQ(rows[0].y, 3.0);
    EXPECT_EQ(d->table()->table()->rowCount(), 2);
    EXPECT_EQ(d->table()->table()->item(1, 0)->text(), "2.5");
    // The paste reports itself once, however many rows it replaces.
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(chart_of(*d), (Points{{2.5, 1.5}, {5.0, 3.0}}));

    // Pasting the same rows again still counts as an edit.
    QTest::mouseClick(d->copy_button(), Qt::LeftButton);
    QTest::mouseClick(d->paste_button(), Qt::LeftButton);
    EXPECT_EQ(edited.count(), 2);
    EXPECT_EQ(d->records<CurvePoint>().size(), 2u);
}

TEST(CurveTableDialog, ARefusedPasteSaysWhyAndChangesNothing) {
    struct Case {
        QString clipboard;
        QString message_start;
    };
    // One bad cell refuses the whole paste, even when the line before it is good, as in "1 2"
    // followed by "3 abc". Too many columns, too few and "nan" are refused too. An empty
    // `message_start` leaves the reason unchecked and tests only the closing sentence.
    const std::vector<Case> cases = {
        {QString(), QStringLiteral("Clipboard is empty.")},
        {QStringLiteral("  \n "), QStringLiteral("Clipboard is empty.")},
        {QStringLiteral("Depth\tLoad\n"), QStringLiteral("No data rows found in the clipboard.")},
        {QStringLiteral("1\t2\n3\tabc\n"), QString()},
        {QStringLiteral("1\t2\t3\n"), QString()},
        {QStringLiteral("1\n"), QString()},
        {QStringLiteral("1\tnan\n"), QString()},
    };
    for (const Case& c : cases) {
        // Each case gets its own dialog and host, so the single request and the unedited state
        // cannot come from an earlier case.
        auto d = curve_table({{1.0, 1.0}});
        ui::test::RecordingHost host;
        common::ScopedDialogHost scoped(host);
        QGuiApplication::clipboard()->setText(c.clipboard);
        QTest::mouseClick(d->paste_button(), Qt::LeftButton);
        ASSERT_EQ(host.requests.size(), 1u) << c.clipboard.toStdString();
        EXPECT_EQ(host.requests[0].title, "Paste");
        EXPECT_EQ(host.requests[0].kind, common::MessageKind::Warning);
        EXPECT_TRUE(host.requests[0].text.endsWith("\n\nThe table has not been changed.")) << c.clipboard.toStdString();
        if (!c.message_start.isEmpty()) {
            EXPECT_EQ(host.requests[0].text, c.message_start + "\n\nThe table has not been changed.");
        }
        EXPECT_FALSE(d->edited());
        ASSERT_EQ(d->records<CurvePoint>().size(), 1u);
        EXPECT_EQ(d->records<CurvePoint>()[0].y, 1.0);
    }
}

TEST(CurveTableCommaLocale, PasteReadsDecimalCommas) {
    KELVARA_REQUIRE_COMMA_LOCALE();
    auto d = curve_table({});
    // The tab alone separates the columns, which leaves the comma free to be the decimal sign:
    // "2,25" is one value, 2.25.
    QGuiApplication::clipboard()->setText(QStringLiteral("0,5\t2,25\n"));
    QTest::mouseClick(d->paste_button(), Qt::LeftButton);
    ASSERT_EQ(d->records<CurvePoint>().size(), 1u);
    EXPECT_DOUBLE_EQ(d->records<CurvePoint>()[0].y, 2.25);
}

TEST(CurveTableDialog, CopyWritesDisplayUnitsAndAnEmptyTableWritesNothing) {
    auto d = curve_table({{120.0, 1500.0}, {6.0, -0.25}}, "US", side_columns());
    QTest::mouseClick(d->copy_button(), Qt::LeftButton);
    // Depths leave in feet, 120 / 12 = 10.0 and 6 / 12 = 0.5, so that pasting the text back
    // restores the stored inches.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "10.0\t1500.0\n0.5\t-0.25");
    auto empty = curve_table({});
    QTest::mouseClick(empty->copy_button(), Qt::LeftButton);
    // The clipboard still held the two rows copied above, so the empty text shows that copying an
    // empty table replaces the old contents.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
}

TEST(CurveTableDialog, DistributedSegmentsChartTheirTopLoadAgainstTheTopDepth) {
    // The chart takes the first two columns, so the bottom depth and load are never drawn. Four
    // columns with a chart still open at the fixed chart size.
    const std::vector<Column> cols = {column("X-top", "x_top", "depth"), column("w-top", "w_top", "p"),
                                      column("X-bottom", "x_bottom", "depth"), column("w-bottom", "w_bottom", "p")};
    CurveTableDialog d(QStringLiteral("1: LRFD Distributed Load"), cols,
                       table_rows<core::DistLoadSegment>({{.x_top = 24.0, .w_top = 3.0, .x_bottom = 48.0},
                                                          {.x_top = 0.0, .w_top = 1.0, .x_bottom = 24.0}},
                                                         [] { return core::DistLoadSegment{}; }),
                       "US");
    EXPECT_EQ(d.size(), QSize(460, 420));
    // The segments are given deepest first and drawn by rising top depth: 0 stays 0 and 24 in
    // becomes 2 ft.
    EXPECT_EQ(chart_of(d), (Points{{0.0, 1.0}, {2.0, 3.0}}));
}

TEST(CurveTableDialog, TenThousandRowsOpenChartAndPaste) {
    std::vector<CurvePoint> rows;
    QString text;
    for (int i = 0; i < 10000; ++i) {
        // x falls from 9999 to 0 while y rises, so the chart has to reverse the whole list. Its
        // first point is the last row, (0, 9999).
        rows.push_back({static_cast<double>(9999 - i), static_cast<double>(i)});
        text += QString::number(i) + QStringLiteral("\t") + QString::number(2 * i) + QStringLiteral("\n");
    }
    auto d = curve_table(rows);
    EXPECT_EQ(d->table()->table()->rowCount(), 10000);
    const Points drawn = chart_of(*d);
    ASSERT_EQ(drawn.size(), 10000u);
    EXPECT_EQ(drawn.front(), (std::pair<double, double>{0.0, 9999.0}));
    QGuiApplication::clipboard()->setText(text);
    QTest::mouseClick(d->paste_button(), Qt::LeftButton);
    ASSERT_EQ(d->records<CurvePoint>().size(), 10000u);
    // The last pasted line is 9999 and 2 × 9999 = 19998, which shows that the paste reached its
    // end and kept its order.
    EXPECT_EQ(d->records<CurvePoint>().back().y, 19998.0);
}

}  // namespace
}  // namespace kelvara::ui::dialogs::input_data
