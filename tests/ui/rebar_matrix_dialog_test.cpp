// The rebar size and count matrix: the ratio bands, the cells of the US
// example, the choice by clicks and how the dialog closes.
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "tools_test_support.h"
#include "ui/dialogs/rebar_matrix/ratio_matrix.h"
#include "ui/dialogs/rebar_matrix/rebar_matrix_dialog.h"
#include "widgets_comma_locale.h"

namespace kelvara::ui::dialogs::rebar_matrix {
namespace {

// Checks the reinforcement ratio of a bar size and count against a gross area, first through the
// plain functions and then through the table, caption and result of a real dialog. A cell's
// percentage is count × bar area / gross area, and its background shows the band of that ratio.
// Tests find a row by its size text and drive the table with mouse events, so the dialog is shown
// before it is clicked. The choice and the way the dialog closes are separate states, and the
// tests look at both.
const QColor GREEN(QStringLiteral("#DDF0DD"));
const QColor AMBER(QStringLiteral("#FBF0D6"));

// Linear search over column 0, which needs an item in each row up to the match. A size that is not
// in the table gives -1, which is no valid row for item().
int row_of(QTableWidget* t, const QString& key) {
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 0)->text() == key) return r;
    return -1;
}

// Takes the first button box found below the dialog, so the dialog must own one that has an Ok
// button.
QPushButton* ok_button(QDialog& d) { return d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok); }

TEST(RebarMatrix, BandsFollowTheUnroundedRatio) {
    struct Case {
        double rho;
        RatioBand band;
    };
    // Both ends of a band belong to it: 1 and 2 are recommended, 0.5 and 8 allowed. The ratio is
    // compared before rounding: 2.004 would print as 2.00 yet is only allowed, and 0.4996 would
    // print as 0.50 yet is outside. NaN falls outside too.
    for (const Case& k : {Case{1.0, RatioBand::recommended}, Case{2.0, RatioBand::recommended},
                          Case{0.5, RatioBand::allowed}, Case{8.0, RatioBand::allowed}, Case{2.004, RatioBand::allowed},
                          Case{8.000001, RatioBand::outside}, Case{0.4996, RatioBand::outside},
                          Case{std::nan(""), RatioBand::outside}}) {
        EXPECT_EQ(ratio_band(k.rho), k.band) << k.rho;
    }
    // An area that is missing, zero, negative or NaN becomes a tiny positive one, so the division
    // by it stays finite.
    for (std::optional<double> a : {std::optional<double>(), std::optional<double>(0.0),
                                    std::optional<double>(-3.0), std::optional<double>(std::nan(""))})
        EXPECT_EQ(matrix_gross_area(a), 1e-09);
    EXPECT_EQ(matrix_gross_area(400.0), 400.0);
    // A US bar's area is stored in square inches and converted for SI: 0.79 × 645.16 = 509.68 mm².
    EXPECT_DOUBLE_EQ(matrix_bar_area("US Std. #8", "SI"), 0.79 * 645.16);
    EXPECT_DOUBLE_EQ(matrix_bar_area("US Std. #8", "US"), 0.79);
    EXPECT_DOUBLE_EQ(matrix_bar_area("Euro 25 mm", "SI"), 491.0);
}

TEST(RebarMatrix, UsExampleRowTextsAndColours) {
    RebarMatrixDialog d(400.0, "US");
    QTableWidget* t = d.table();
    ASSERT_EQ(t->rowCount(), 148);
    ASSERT_EQ(t->columnCount(), 11);
    EXPECT_EQ(t->horizontalHeaderItem(0)->text(), QStringLiteral("Bar Size"));
    EXPECT_EQ(t->horizontalHeaderItem(10)->text(), QStringLiteral("24 bars"));
    EXPECT_EQ(t->item(0, 0)->text(), QStringLiteral("US Std. #3"));
    EXPECT_EQ(t->item(147, 0)->text(), QStringLiteral("Metric D90"));
    const int r = row_of(t, QStringLiteral("US Std. #8"));
    ASSERT_GE(r, 0);
    // For 400 in² the entry for 8 bars is 8 × 0.79 / 400 = 1.58 %. Halves do not all go up,
    // because they are not exact in binary: 6 bars give 1.185 % and show 1.19, while 18 bars give
    // 3.555 % and show 3.55.
    const QStringList texts{"0.79", "1.19", "1.58", "1.98", "2.37", "2.77", "3.16", "3.55", "3.95", "4.74"};
    for (int c = 1; c <= 10; ++c) {
        QTableWidgetItem* cell = t->item(r, c);
        EXPECT_EQ(cell->text(), texts[c - 1]) << c;
        const QColor bg = cell->background().color();
        // Columns 2 to 4 are 6, 8 and 10 bars, from 1.185 % to 1.975 %, within the recommended
        // band. The others lie between 0.5 and 8 %, so no cell of this row is left uncoloured.
        EXPECT_EQ(bg, (c >= 2 && c <= 4) ? GREEN : AMBER) << c;
    }
    // Exactly this flag: the size cell can be neither selected nor edited.
    EXPECT_EQ(t->item(r, 0)->flags(), Qt::ItemIsEnabled);
    // The heading is the first label found in the dialog, so a label created ahead of it would
    // break this lookup.
    const QString heading = d.findChildren<QLabel*>().front()->text();
    EXPECT_TRUE(heading.startsWith(QStringLiteral("Gross concrete area A_g = 400.0 in\u00b2.  Cells show")))
        << heading.toStdString();
}

TEST(RebarMatrix, NoAreaGivesNoColouredCell) {
    for (std::optional<double> a : {std::optional<double>(), std::optional<double>(0.0), std::optional<double>(-1.0)}) {
        RebarMatrixDialog d(a, "SI");
        EXPECT_DOUBLE_EQ(d.gross_area(), 1e-09);
        // The replacement area of 1e-09 rounds to 0.0 in the heading.
        EXPECT_TRUE(d.findChildren<QLabel*>().front()->text().contains(QStringLiteral("= 0.0 mm\u00b2")));
        // Dividing by 1e-09 puts the ratios far above 8 %, outside the bands, and such cells get
        // no brush at all. Looking at every thirteenth row keeps the loop short.
        for (int r = 0; r < d.table()->rowCount(); r += 13)
            for (int c = 1; c <= 10; ++c) EXPECT_EQ(d.table()->item(r, c)->background().style(), Qt::NoBrush);
    }
}

TEST(RebarMatrix, ClicksChooseAndCaptionRepeatsTheCell) {
    RebarMatrixDialog d(400.0, "US");
    test::show_now(d);
    QTableWidget* t = d.table();
    const int r = row_of(t, QStringLiteral("US Std. #8"));
    // A click on the size column names no bar count, so it makes no choice and the prompt stays.
    test::click_cell(t, r, 0);
    EXPECT_FALSE(d.result_combo());
    EXPECT_EQ(d.caption()->text(), QStringLiteral("Click a cell to choose a Bar Size + Number of Bars combination."));
    test::click_cell(t, r, 3);
    ASSERT_TRUE(d.result_combo());
    EXPECT_EQ(*d.result_combo(), (MatrixChoice{"US Std. #8", 8}));
    EXPECT_EQ(d.caption()->text(), QStringLiteral("Selected: 8 \u00d7 US Std. #8  \u2192  \u03c1 = 1.58 %"));
    // The keyboard moves the current cell only.
    QTest::keyClick(t, Qt::Key_Right);
    QTest::keyClick(t, Qt::Key_Down);
    // The choice is bound to clicks, not to the current cell, which the two keys have just moved
    // away.
    EXPECT_EQ(*d.result_combo(), (MatrixChoice{"US Std. #8", 8}));
    test::click(ok_button(d));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(*d.result_combo(), (MatrixChoice{"US Std. #8", 8}));
}

TEST(RebarMatrix, DoubleClickOnTheSizeColumnAcceptsTheEarlierChoice) {
    RebarMatrixDialog d(400.0, "US");
    test::show_now(d);
    test::double_click_cell(d.table(), 2, 0);
    // Accepted does not imply a choice: a caller must also look at result_combo(), which is empty
    // here.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.result_combo());

    RebarMatrixDialog e(400.0, "US");
    test::show_now(e);
    test::click_cell(e.table(), 0, 10);
    test::double_click_cell(e.table(), 5, 0);
    EXPECT_EQ(e.result(), QDialog::Accepted);
    // The choice comes from the earlier click in row 0, not from row 5 where the double click
    // landed.
    EXPECT_EQ(*e.result_combo(), (MatrixChoice{"US Std. #3", 24}));

    RebarMatrixDialog f(400.0, "US");
    test::show_now(f);
    // On a count cell one double click does both, choosing 6 bars of the second size and
    // accepting.
    test::double_click_cell(f.table(), 1, 2);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(*f.result_combo(), (MatrixChoice{"US Std. #4", 6}));
}

TEST(RebarMatrix, CancelAndEscapeReject) {
    RebarMatrixDialog d(400.0, "US");
    test::show_now(d);
    test::click_cell(d.table(), 4, 4);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // Rejecting does not clear the choice, so result_combo() alone cannot tell a cancelled dialog
    // from an accepted one.
    EXPECT_TRUE(d.result_combo());

    test::ScriptedHost host;
    // Declared after the host it refers to, and therefore destroyed before it.
    common::ScopedDialogHost scope(host);
    EXPECT_FALSE(choose_from_matrix(nullptr, 400.0, "US"));
}

TEST(RebarMatrixCommaLocale, CellsHeadingAndCaptionUseTheComma) {
    KELVARA_REQUIRE_COMMA_LOCALE();
    RebarMatrixDialog d(400.0, "US");
    test::show_now(d);
    const int r = row_of(d.table(), QStringLiteral("US Std. #8"));
    // Same numbers as in the US example; only the decimal sign differs, in the cells, the heading
    // and the caption alike.
    EXPECT_EQ(d.table()->item(r, 3)->text(), QStringLiteral("1,58"));
    EXPECT_TRUE(d.findChildren<QLabel*>().front()->text().contains(QStringLiteral("= 400,0 in\u00b2")));
    test::click_cell(d.table(), r, 3);
    EXPECT_TRUE(d.caption()->text().endsWith(QStringLiteral("\u03c1 = 1,58 %")));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::rebar_matrix
