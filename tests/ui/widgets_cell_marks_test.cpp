/*
 * Checks how an input error is shown and taken back, on table cells and on plain line edits. The
 * cell tests mark an item with a message and two palette colours, then clear it, watching the
 * table's signals and its blocked state throughout. The line edit tests attach a validator and
 * read its result from the returned check, the INVALID_PROPERTY and the tooltip. Finishing an edit
 * may set a mark, while a text change rechecks a field that already has one. The last test needs a
 * comma-decimal locale and skips without it.
 */
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "ui/common/cell_marks.h"
#include "drawing/common/number_text.h"
#include "ui/common/numeric_line_edit.h"
#include "widgets_comma_locale.h"

namespace kelvara::ui::common {
using drawing::common::AMBIGUOUS_NUMBER_MESSAGE;
using drawing::common::CELL_ERROR_ROLE;
using drawing::common::Palette;
namespace {

using std::nullopt;
using std::optional;

const Palette kTablePalette = {{"error_bg", "#FAE8E6"}, {"error", "#B3261E"}};

class CellMarks : public ::testing::Test {
protected:
    CellMarks() : table(2, 2) {
        // The table takes ownership of the item, so the fixture's pointer is borrowed and valid as
        // long as the table keeps that item.
        table.setItem(0, 0, new QTableWidgetItem("abc"));
        item = table.item(0, 0);
    }
    QTableWidget table;
    QTableWidgetItem* item;
};

TEST_F(CellMarks, MarkStoresTheMessageAndColoursWithoutAnnouncingAnEdit) {
    // The spies start after the constructor has filled the cell, so they count signals from
    // marking and clearing alone.
    QSignalSpy changed(&table, &QTableWidget::itemChanged);
    QSignalSpy cell_changed(&table, &QTableWidget::cellChanged);
    mark_cell_error(item, "Enter a number", kTablePalette);
    EXPECT_EQ(item->data(CELL_ERROR_ROLE).toString(), "Enter a number");
    EXPECT_EQ(item->background().color(), QColor("#FAE8E6"));
    EXPECT_EQ(item->foreground().color(), QColor("#B3261E"));
    EXPECT_EQ(item->toolTip(), "Enter a number");
    clear_cell_error(item);
    // Clearing has to remove the stored values, not blank them: with no background or foreground
    // data the cell falls back to the table's normal look.
    EXPECT_FALSE(item->data(CELL_ERROR_ROLE).isValid());
    EXPECT_FALSE(item->data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(item->data(Qt::ForegroundRole).isValid());
    EXPECT_TRUE(item->toolTip().isEmpty());
    // Message, colours and tooltip are all item data, and each change would normally emit
    // itemChanged, which a listener would take for a user's edit.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(cell_changed.count(), 0);
    EXPECT_FALSE(table.signalsBlocked());
}

TEST_F(CellMarks, ACallerWhoBlockedTheTableFindsItStillBlocked) {
    table.blockSignals(true);
    mark_cell_error(item, "x", kTablePalette);
    // The earlier blocked state is restored. Ending with a plain blockSignals(false) would pass
    // the test above and fail here.
    EXPECT_TRUE(table.signalsBlocked());
    clear_cell_error(item);
    EXPECT_TRUE(table.signalsBlocked());
}

TEST_F(CellMarks, APaletteWithoutErrorColoursFailsButUnblocksTheTable) {
    // This palette has a background but no "error" entry, so the colour lookup throws partway
    // through the marking.
    EXPECT_THROW(mark_cell_error(item, "x", Palette{{"error_bg", "#FAE8E6"}}), std::out_of_range);
    EXPECT_FALSE(table.signalsBlocked());
    // The message is stored before the lookup that throws, and it stays: a failed mark is not
    // rolled back.
    EXPECT_EQ(item->data(CELL_ERROR_ROLE).toString(), "x");
}

TEST(CellMarksLoose, AnItemInNoTableIsMarkedAndCleared) {
    // With no table to own it, the item can live on the stack, and there are no table signals to
    // block.
    QTableWidgetItem loose("1");
    mark_cell_error(&loose, "bad", kTablePalette);
    EXPECT_EQ(loose.data(CELL_ERROR_ROLE).toString(), "bad");
    clear_cell_error(&loose);
    EXPECT_FALSE(loose.data(CELL_ERROR_ROLE).isValid());
}

// One row of the table below: a limit of nullopt leaves that side open, and an empty tooltip is
// expected where the text is accepted.
struct FloatCase {
    const char* text;
    optional<double> lo;
    optional<double> hi;
    bool allow_blank;
    bool ok;
    const char* tooltip;
};

TEST(FloatValidation, ChecksTextAgainstLimitsWithItsTooltips) {
    // Limits are inclusive: 0.5 and 1000000 pass at the ends of their range. "2,5" with both
    // limits at 2.5 passes only if the comma reads as a decimal point. Text that is no number,
    // such as "abc", gets the limit message when a limit exists, and the tooltip quotes the
    // trimmed text.
    const std::vector<FloatCase> cases = {
        {"", nullopt, nullopt, true, true, ""},
        {"", nullopt, nullopt, false, false, "Value is not a valid number.  Current: (empty)"},
        {"  12 ", 0.5, 1000000.0, false, true, ""},
        {"0.5", 0.5, 1000000.0, false, true, ""},
        {"1000000", 0.5, 1000000.0, false, true, ""},
        {" 0.4 ", 0.5, 1000000.0, false, false, "Value must be between 0.5 and 1000000.  Current: 0.4"},
        {"abc", 10.0, nullopt, false, false, "Value must be \u2265 10.  Current: abc"},
        {"11", nullopt, 10.0, false, false, "Value must be \u2264 10.  Current: 11"},
        {"-inf", nullopt, nullopt, false, false, "Value is not a valid number.  Current: -inf"},
        {"2,5", 2.5, 2.5, false, true, ""},
    };
    for (const FloatCase& c : cases) {
        QLineEdit edit(c.text);
        auto check = attach_float_validation(&edit, c.lo, c.hi, c.allow_blank);
        // isValid tells a property that was never set from one set to false, which toBool would
        // not.
        EXPECT_FALSE(edit.property(INVALID_PROPERTY).isValid()) << "attaching checks nothing";
        EXPECT_EQ(check(), c.ok) << c.text;
        EXPECT_EQ(edit.property(INVALID_PROPERTY).toBool(), !c.ok) << c.text;
        EXPECT_EQ(edit.toolTip(), QString::fromUtf8(c.tooltip)) << c.text;
    }
}

TEST(FloatValidation, TextChangesRecheckOnlyAMarkedFieldAndAlwaysNotify) {
    QLineEdit edit("5");
    int changes = 0;
    attach_float_validation(&edit, 0.0, 10.0, false, [&] { ++changes; });
    edit.setText("50");
    EXPECT_FALSE(edit.property(INVALID_PROPERTY).toBool());
    // setText does not emit editingFinished, so the signal is raised by hand to stand for leaving
    // the field.
    emit edit.editingFinished();
    EXPECT_TRUE(edit.property(INVALID_PROPERTY).toBool());
    edit.setText("7");
    EXPECT_FALSE(edit.property(INVALID_PROPERTY).toBool());
    EXPECT_TRUE(edit.toolTip().isEmpty());
    // The two setText calls count, to "50" and to "7"; the initial "5" and the finished edit do
    // not.
    EXPECT_EQ(changes, 2);
}

TEST(FloatValidationCommaLocale, RefusesThousandsGroupingWithinTheLimits) {
    KELVARA_REQUIRE_COMMA_LOCALE();
    // Read as a decimal this is 1.5, inside 0 to 10, so the limits cannot catch the misreading;
    // the grouping itself has to be refused.
    QLineEdit edit("1.500");
    auto check = attach_float_validation(&edit, 0.0, 10.0);
    EXPECT_FALSE(check());
    EXPECT_EQ(edit.toolTip(), QString::fromUtf8(AMBIGUOUS_NUMBER_MESSAGE.data(), AMBIGUOUS_NUMBER_MESSAGE.size()));
}

}  // namespace
}  // namespace kelvara::ui::common
