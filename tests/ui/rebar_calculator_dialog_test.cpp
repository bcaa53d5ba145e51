// The rebar calculator: the criteria and their defaults, the candidate grid
// and its texts, the choice by clicks and its summary, acceptance, and the
// optional picture.
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/sections/registry.h"
#include "support/temp_dir.h"
#include "tools_test_support.h"
#include "ui/dialogs/rebar_calculator/calculator_grid.h"
#include "ui/dialogs/rebar_calculator/rebar_calculator_dialog.h"

namespace kelvara::ui::dialogs::rebar_calculator {
namespace {

// Tests the calculator in two layers. The free functions come first: they turn a section's lengths
// and the criteria into candidate bar counts and sizes with their texts, with no widget involved.
// The dialog tests then reach the same rules through clicks and keys, where a change of criterion
// drops the choice, a pick enables the use button, and an accepted run hands its choice to the
// caller of choose_rebar. This section and us_section set the three lengths themselves, so the
// results do not hang on the registry's defaults for them.
core::Map si_section() {
    core::Map p = core::sections::default_params("round_concrete", "SI");
    p.set("diameter", core::Value(1000.0));
    p.set("cover", core::Value(75.0));
    p.set("agg_max", core::Value(19.05));
    return p;
}

// The counterpart in inches: 36, 3 and 0.75 in are 914.4, 76.2 and 19.05 mm. Only the aggregate
// equals that of the SI section.
core::Map us_section() {
    core::Map p = core::sections::default_params("round_concrete", "US");
    p.set("diameter", core::Value(36.0));
    p.set("cover", core::Value(3.0));
    p.set("agg_max", core::Value(0.75));
    return p;
}

// The first grid cell that holds a candidate.
std::pair<int, int> first_candidate(QTableWidget* t) {
    // A candidate is known by the data in its user role, not by its text. An empty cell needs an
    // item too, since QTableWidget gives null for a cell without one and data() is called on it
    // here.
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            if (t->item(r, c)->data(Qt::UserRole).isValid()) return {r, c};
    // No candidate at all; callers check that the row is not negative before they click.
    return {-1, -1};
}

// Searches in the same order, row by row. A grid without an empty cell is a valid outcome, so the
// caller skips its check on {-1, -1} and does not fail.
std::pair<int, int> first_empty(QTableWidget* t) {
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            if (!t->item(r, c)->data(Qt::UserRole).isValid()) return {r, c};
    return {-1, -1};
}

TEST(RebarCalculatorGrid, SectionLengthsAndCaptionInBothSystems) {
    const SectionLengths us = section_lengths_mm(us_section(), "US");
    EXPECT_DOUBLE_EQ(us.diameter_mm, 914.4);
    EXPECT_DOUBLE_EQ(us.cover_mm, 76.2);
    // Compared with a tolerance because 0.75 x 25.4 need not round to the same double as the
    // literal 19.05.
    EXPECT_NEAR(us.aggregate_mm, 19.05, 1e-12);
    EXPECT_EQ(caption_text(us, "US"),
              QStringLiteral("\u2300 36 in   \u00b7   cover 3 in   \u00b7   aggregate 0.75 in"));
    const SectionLengths si = section_lengths_mm(si_section(), "SI");
    EXPECT_EQ(caption_text(si, "SI"),
              QStringLiteral("\u2300 1000 mm   \u00b7   cover 75 mm   \u00b7   aggregate 19.05 mm"));
    // Unreadable, missing, infinite and NaN lengths count as 0.
    core::Map bad{{"diameter", core::Value("abc")}, {"cover", core::Value("inf")}, {"agg_max", core::Value("nan")}};
    // The zeros matter further on: lengths of 0 give a grid without rows, so unreadable input ends
    // in nothing to choose and not in an error.
    const SectionLengths z = section_lengths_mm(bad, "SI");
    EXPECT_EQ(z.diameter_mm, 0.0);
    EXPECT_EQ(z.cover_mm, 0.0);
    EXPECT_EQ(z.aggregate_mm, 0.0);
}

TEST(RebarCalculatorGrid, RatioBoundsAndBundleIds) {
    // The flag selects target mode, where the second number is a tolerance: 1.5 and 0.15 give 1.35
    // to 1.65. The expected values repeat the sum, since the literals might differ in the last
    // bit. Without the flag the two numbers pass through unchanged, even when the first is the
    // larger.
    EXPECT_EQ(ratio_bounds(true, 1.5, 0.15), std::make_pair(1.5 - 0.15, 1.5 + 0.15));
    EXPECT_EQ(ratio_bounds(true, 0.5, 0.5), std::make_pair(0.0, 1.0));
    EXPECT_EQ(ratio_bounds(false, 5.0, 2.0), std::make_pair(5.0, 2.0));
    struct Case {
        core::Value bundle;
        int id;
    };
    // Only the exact texts b2 and b3 make a bundle. A missing key, an empty text, a capital B and
    // the number 3 all count as single bars.
    for (const Case& k : {Case{core::Value(), 1}, Case{core::Value(""), 1}, Case{core::Value("single"), 1},
                          Case{core::Value("b2"), 2}, Case{core::Value("b3"), 3}, Case{core::Value("B3"), 1},
                          Case{core::Value(3), 1}}) {
        core::Map p;
        // A none value stands for a section without the key, so the key is left out and not set to
        // none.
        if (!k.bundle.is_none()) p.set("bundle", k.bundle);
        EXPECT_EQ(bundle_id(p), k.id);
    }
    EXPECT_EQ(bundle_kind(1), "single");
    EXPECT_EQ(bundle_kind(3), "b3");
}

TEST(RebarCalculatorGrid, GridTextsAndHeights) {
    EXPECT_EQ(row_label(12, 1), QStringLiteral("12"));
    EXPECT_EQ(row_label(12, 2), QStringLiteral("12\u00d72"));
    // The clear spacing is held in millimetres whatever the unit system, and the text converts it:
    // 150 / 25.4 = 5.91 in. The bar's name is cut to its last part, #8.
    const RebarOption o{12, "US Std. #8", 1.23, 150.0};
    EXPECT_EQ(summary_text(o, 1, "SI"), QStringLiteral("12 \u00d7 #8   \u00b7   \u03c1 1.23 %   \u00b7   clear 150 mm"));
    EXPECT_EQ(summary_text(o, 3, "US"),
              QStringLiteral("12 \u00d7 3 \u00d7 #8   \u00b7   \u03c1 1.23 %   \u00b7   clear 5.91 in"));
    // The sum is the first number, the third, and the second counted twice, kept within 60 to 440:
    // 20 + 10 + 2 = 32 is raised to 60, 20 + 200 + 2 = 222 stays, and 1022 is cut to 440.
    EXPECT_EQ(grid_height(20, 1, 10), 60);
    EXPECT_EQ(grid_height(20, 1, 200), 222);
    EXPECT_EQ(grid_height(20, 1, 1000), 440);

    Criteria c;
    // The default criteria use the Canadian bars and a steel ratio from 0.5 to 4 percent, which is
    // why the keys of CAN and these two bounds are used below.
    const CandidateGrid g = candidate_grid(section_lengths_mm(si_section(), "SI"), c);
    ASSERT_FALSE(g.rows.empty());
    EXPECT_TRUE(std::is_sorted(g.rows.begin(), g.rows.end()));
    EXPECT_GE(g.rows.front(), 8);
    const auto keys = core::catalog::size_keys("CAN");
    std::size_t at = 0;
    // The position in the catalogue only moves forward. A column that stands before its
    // predecessor there is not found again, so the search runs to the end and the check fails.
    for (const std::string& col : g.columns) {
        while (at < keys.size() && keys[at] != col) ++at;
        EXPECT_LT(at, keys.size()) << col << " out of catalogue order";
    }
    for (const auto& [key, option] : g.cells) {
        EXPECT_GE(option.rho, 0.5);
        EXPECT_LE(option.rho, 4.0);
    }
    // A section with no diameter has no candidates.
    EXPECT_TRUE(candidate_grid(SectionLengths{}, c).rows.empty());
    Criteria upside_down;
    upside_down.rho_min = 5.0;
    upside_down.rho_max = 2.0;
    EXPECT_TRUE(candidate_grid(section_lengths_mm(si_section(), "SI"), upside_down).cells.empty());
}

TEST(RebarCalculatorDialog, DefaultCriteriaOfEachUnitSystem) {
    RebarCalculatorDialog si(si_section(), "round_concrete", "SI");
    EXPECT_EQ(si.windowTitle(), QStringLiteral("Rebar Calculator"));
    EXPECT_EQ(si.family_box()->currentText(), QStringLiteral("Canadian (M)"));
    EXPECT_EQ(si.family_box()->count(), 7);
    EXPECT_EQ(si.bar_multiple_box()->currentText(), QStringLiteral("2 \u00d7 bar \u2300"));
    EXPECT_EQ(si.aggregate_multiple_box()->itemText(2), QStringLiteral("7.5 \u00d7 aggregate"));
    // Only the text follows the unit system: 2, 4 and 5 in are shown as 50.8, 101.6 and 127 mm,
    // while the item's data stays in inches, as the 5.0 below shows.
    EXPECT_EQ(si.absolute_box()->itemText(0), QStringLiteral("50.8 mm"));
    EXPECT_EQ(si.absolute_box()->itemText(1), QStringLiteral("101.6 mm"));
    EXPECT_EQ(si.absolute_box()->currentText(), QStringLiteral("127 mm"));
    EXPECT_EQ(si.absolute_box()->currentData().toDouble(), 5.0);
    EXPECT_EQ(si.mode_group()->checkedId(), 0);
    // Mode 0 is the range, so the two fields are read as lowest and highest ratio.
    EXPECT_EQ(si.ratio_bounds(), std::make_pair(0.5, 4.0));
    EXPECT_EQ(si.bundle_group()->checkedId(), 1);
    EXPECT_FALSE(si.use_button()->isEnabled());
    EXPECT_EQ(si.summary()->text(), QStringLiteral("\u2014"));
    EXPECT_FALSE(si.choice());

    core::Map us = us_section();
    // The bundle already in the section is preselected; the SI dialog above had none to take over
    // and shows id 1.
    us.set("bundle", core::Value("b3"));
    RebarCalculatorDialog u(us, "round_concrete", "US");
    EXPECT_EQ(u.family_box()->currentText(), QStringLiteral("US"));
    EXPECT_EQ(u.absolute_box()->currentText(), QStringLiteral("5 in"));
    EXPECT_EQ(u.bundle_group()->checkedId(), 3);
    EXPECT_EQ(u.caption()->text(), QStringLiteral("\u2300 36 in   \u00b7   cover 3 in   \u00b7   aggregate 0.75 in"));
}

TEST(RebarCalculatorDialog, TargetModeAndBackResetTheFields) {
    RebarCalculatorDialog d(si_section(), "round_concrete", "SI");
    test::show_now(d);
    // Button 1 is the target mode. The same two fields then mean a target and its tolerance, so
    // their values, limits and separator all change with the mode.
    test::click(d.mode_group()->button(1));
    EXPECT_EQ(d.ratio_separator()->text(), QStringLiteral("\u00b1"));
    EXPECT_DOUBLE_EQ(d.first_ratio()->value(), 1.5);
    EXPECT_DOUBLE_EQ(d.second_ratio()->value(), 0.15);
    EXPECT_EQ(d.ratio_bounds(), std::make_pair(1.5 - 0.15, 1.5 + 0.15));
    // Focus and a full selection come first, so that the typed digits replace the old value and
    // are not added to it.
    d.second_ratio()->setFocus();
    d.second_ratio()->selectAll();
    QTest::keyClicks(d.second_ratio(), QStringLiteral("0.45"));
    QTest::keyClick(d.second_ratio(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(d.second_ratio()->value(), 0.45);
    QTest::keyClick(d.second_ratio(), Qt::Key_Up);
    QTest::keyClick(d.second_ratio(), Qt::Key_Up);
    EXPECT_DOUBLE_EQ(d.second_ratio()->value(), 0.5);  // stops at the end of the tolerance range
    // Going back sets the defaults of the range again; the tolerance of 0.5 must not be left
    // behind as an upper ratio.
    test::click(d.mode_group()->button(0));
    EXPECT_DOUBLE_EQ(d.first_ratio()->value(), 0.5);
    EXPECT_DOUBLE_EQ(d.second_ratio()->value(), 4.0);
    EXPECT_EQ(d.ratio_separator()->text(), QStringLiteral("\u2013"));
}

TEST(RebarCalculatorDialog, GridRowsColumnsAndEmptyCells) {
    RebarCalculatorDialog d(si_section(), "round_concrete", "SI");
    test::show_now(d);
    QTableWidget* t = d.grid();
    ASSERT_GT(t->rowCount(), 0);
    // For single bars the label is a bare number and converts directly. With a bundle suffix toInt
    // would give 0, so this check has to come before the click on bundles of two.
    EXPECT_EQ(t->verticalHeaderItem(0)->text().toInt() >= 8, true);
    EXPECT_FALSE(t->verticalHeaderItem(0)->text().contains(QStringLiteral("\u00d7")));
    EXPECT_TRUE(t->horizontalHeaderItem(0)->text().endsWith(QStringLiteral("M")));
    EXPECT_LE(t->height(), 440);
    EXPECT_GE(t->height(), 60);

    // The table is filled anew for the bundle but stays the same widget, so t remains valid.
    test::click(d.bundle_group()->button(2));
    ASSERT_GT(t->rowCount(), 0);
    EXPECT_TRUE(t->verticalHeaderItem(0)->text().endsWith(QStringLiteral("\u00d72")));

    // Whether the grid has a gap depends on the candidates, so the checks on an empty cell run
    // only if there is one.
    const auto [er, ec] = first_empty(t);
    if (er >= 0) {
        // Enabled but not selectable, so a click cannot leave an empty cell looking chosen.
        EXPECT_EQ(t->item(er, ec)->flags(), Qt::ItemIsEnabled);
        test::click_cell(t, er, ec);
        EXPECT_FALSE(d.choice());
        EXPECT_FALSE(d.use_button()->isEnabled());
        // A double click accepts the dialog on a candidate; here it must leave the dialog open.
        test::double_click_cell(t, er, ec);
        EXPECT_TRUE(d.isVisible());
    }
}

TEST(RebarCalculatorDialog, PickingPreviewsSummarisesAndUseAccepts) {
    RebarCalculatorDialog d(us_section(), "round_concrete", "US");
    test::show_now(d);
    QTableWidget* t = d.grid();
    const auto [r, c] = first_candidate(t);
    ASSERT_GE(r, 0);
    test::click_cell(t, r, c);
    ASSERT_TRUE(d.choice());
    EXPECT_TRUE(d.use_button()->isEnabled());
    // The cell's data is a list of bar count, then bar size. The choice has to agree with it,
    // since the cell's text shows only the steel ratio.
    const QVariantList data = t->item(r, c)->data(Qt::UserRole).toList();
    EXPECT_EQ(d.choice()->bar_size, data[1].toString().toStdString());
    EXPECT_EQ(d.choice()->num_bars, data[0].toInt());
    EXPECT_EQ(d.choice()->bundle, "single");
    EXPECT_TRUE(d.summary()->text().endsWith(QStringLiteral(" in")));
    EXPECT_TRUE(d.summary()->text().contains(QStringLiteral("   \u00b7   \u03c1 ") + t->item(r, c)->text() +
                                             QStringLiteral(" %")));
    // The dialog's copy of the section is not changed by the preview.
    EXPECT_EQ(d.params(), us_section());

    // A change of criterion clears the choice.
    QTest::keyClick(d.aggregate_multiple_box(), Qt::Key_Down);
    // The candidates depend on the criteria, so a kept choice might no longer satisfy them.
    EXPECT_FALSE(d.choice());
    EXPECT_FALSE(d.use_button()->isEnabled());
    EXPECT_EQ(d.summary()->text(), QStringLiteral("\u2014"));

    // The cell is looked up again because the new criterion may have moved or removed the earlier
    // candidate.
    const auto [r2, c2] = first_candidate(t);
    ASSERT_GE(r2, 0);
    test::click_cell(t, r2, c2);
    test::click(d.use_button());
    // The choice has to outlast the closing of the dialog, since it is read after the run.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.choice());
}

TEST(RebarCalculatorDialog, BundlesOfThreeAndDoubleClick) {
    RebarCalculatorDialog d(si_section(), "round_concrete", "SI");
    test::show_now(d);
    test::click(d.bundle_group()->button(3));
    const auto [r, c] = first_candidate(d.grid());
    ASSERT_GE(r, 0);
    // No single click is made first: the double click alone must both pick the cell and accept it.
    test::double_click_cell(d.grid(), r, c);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_TRUE(d.choice());
    EXPECT_EQ(d.choice()->bundle, "b3");
    EXPECT_TRUE(d.summary()->text().contains(QStringLiteral(" \u00d7 3 \u00d7 ")));
    EXPECT_TRUE(d.summary()->text().endsWith(QStringLiteral(" mm")));
}

TEST(RebarCalculatorDialog, NoDiameterOrAnUpsideDownRangeGivesNothingToChoose) {
    core::Map p = si_section();
    p.set("diameter", core::Value(0.0));
    RebarCalculatorDialog d(p, "round_concrete", "SI");
    EXPECT_EQ(d.grid()->rowCount(), 0);
    EXPECT_EQ(d.grid()->columnCount(), 0);
    // The table keeps its least height even without rows or columns.
    EXPECT_GE(d.grid()->height(), 60);
    EXPECT_FALSE(d.use_button()->isEnabled());

    // The first field goes to 5 while the second is still 4, so the range is already reversed
    // halfway. Neither field corrects the other; the bounds stay as typed and the grid is simply
    // empty.
    RebarCalculatorDialog e(si_section(), "round_concrete", "SI");
    test::show_now(e);
    e.first_ratio()->setFocus();
    e.first_ratio()->selectAll();
    QTest::keyClicks(e.first_ratio(), QStringLiteral("5"));
    QTest::keyClick(e.first_ratio(), Qt::Key_Tab);
    e.second_ratio()->setFocus();
    e.second_ratio()->selectAll();
    QTest::keyClicks(e.second_ratio(), QStringLiteral("2"));
    QTest::keyClick(e.second_ratio(), Qt::Key_Tab);
    EXPECT_EQ(e.ratio_bounds(), std::make_pair(5.0, 2.0));
    EXPECT_EQ(e.grid()->rowCount(), 0);
}

TEST(RebarCalculatorDialog, PictureSlotFollowsTheFiles) {
    RebarCalculatorDialog d(si_section(), "round_concrete", "SI");
    testing::TempDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    d.load_illustration(folder);
    // With no file in the folder the slot is hidden, not left as a blank area.
    EXPECT_TRUE(d.picture()->isHidden());

    // Twice as wide as high, so the size after scaling shows that the proportions are kept: 480 x
    // 240 becomes 240 x 120.
    QImage png(480, 240, QImage::Format_RGB32);
    png.fill(Qt::darkCyan);
    ASSERT_TRUE(png.save(folder + QStringLiteral("/kalkulator_tulangan.png")));
    // The SVG is there but unreadable, so the PNG has to be used in its place.
    QFile bad(folder + QStringLiteral("/kalkulator_tulangan.svg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not an svg");
    bad.close();
    d.load_illustration(folder);
    EXPECT_FALSE(d.picture()->isHidden());
    EXPECT_EQ(d.picture()->pixmap().width(), 240);
    EXPECT_EQ(d.picture()->pixmap().height(), 120);

    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><rect width='100' height='100'/></svg>");
    bad.close();
    d.load_illustration(folder);
    // Once the SVG can be read it goes before the PNG, which is still in the folder. The height
    // tells them apart: the square drawing is 240 px high, the PNG 120.
    EXPECT_EQ(d.picture()->pixmap().height(), 240);
}

TEST(RebarCalculatorDialog, ChooseRebarAnswersOnlyAnAcceptedRun) {
    test::ScriptedHost host;
    // The host stands in for the modal run: it is handed the dialog, makes the pick as a user
    // would, and its return value is the result that choose_rebar sees.
    host.on_dialog = [](QDialog& dialog) {
        auto& d = dynamic_cast<RebarCalculatorDialog&>(dialog);
        test::show_now(d);
        const auto [r, c] = first_candidate(d.grid());
        test::click_cell(d.grid(), r, c);
        return int(QDialog::Accepted);
    };
    // The host is declared before the scope that installs it, so it is still alive when the scope
    // ends.
    common::ScopedDialogHost scope(host);
    const auto chosen = choose_rebar(nullptr, si_section(), "round_concrete", "SI");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->bundle, "single");
    // A new script on the same host, with no second scope. A rejected run must give no value at
    // all, not an empty choice.
    host.on_dialog = [](QDialog&) { return int(QDialog::Rejected); };
    EXPECT_FALSE(choose_rebar(nullptr, si_section(), "round_concrete", "SI"));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::rebar_calculator
