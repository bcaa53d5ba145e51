// The Load Test pop-up of a project of few and of many levels: its table is
// sized from what its cells show without Qt measuring its rows and writes
// the rows a person sees, so filling and opening it cost the same at any
// number of levels, and it still shows every level,
// the last one too, with its header titles, values and captions uncut; a
// typed value and its Ctrl+Z work in the last row as in the first.
#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "drawing/common/number_text.h"
#include "panels_test_support.h"
#include "support/load_test_levels.h"
#include "ui/form_kit/data_table.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/load_test/load_test_panel.h"

namespace kelvara::ui::main_window {
namespace {

using panels::LoadTestPanel;
using panels::test::settle;

// A value far wider than the others, in the last level only: a table sized
// from its first rows alone would cut it.
constexpr double WIDE_SHEAR = -123456.789125;

struct Opened {
    std::uint64_t columns_measured = 0;
    std::uint64_t rows_filled = 0;
};

class LoadTestSizing : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        core::Project p = panels::test::example("layered_sand_clay.kelv");
        testing::add_load_test_levels(p, levels());
        // One profile column, as on the narrow test screen both would not fit.
        p.load_test.has_deflection = false;
        p.load_test.points.edit(p.load_test.points.size() - 1).x = WIDE_SHEAR;
        win.document().replace(p);
        win.refresh_all_from_project();
        settle();
    }
    int levels() const { return GetParam(); }
    LoadTestPanel& panel() { return dynamic_cast<LoadTestPanel&>(win.panel(Step::load_test)); }
    form_kit::DataTable& table() { return *panel().table(); }

    // Opens the pop-up as the step's button does; what the table did meanwhile.
    Opened open() {
        const std::uint64_t measured = table().columns_measured();
        const std::uint64_t filled = table().rows_filled();
        win.step_popups().set_active(Step::load_test);
        popup = dynamic_cast<StepPanelPopup*>(win.step_popups().popup(Step::load_test));
        settle();
        return {table().columns_measured() - measured, table().rows_filled() - filled};
    }

    MainWindow win;
    StepPanelPopup* popup = nullptr;
};

// The cell's text fits the cell's width, as the view lays it out.
void expect_uncut(const QTableWidget& t, int row, int column) {
    const QTableWidgetItem* item = t.item(row, column);
    ASSERT_NE(item, nullptr) << "row " << row << " column " << column;
    const int need = t.fontMetrics().horizontalAdvance(item->text());
    EXPECT_LE(need, t.visualItemRect(item).width() - 4) << item->text().toStdString();
}

TEST_P(LoadTestSizing, OpeningMeasuresNoColumnOverItsRows) {
    const Opened first = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(first.columns_measured, 0u) << "Qt's measure visits up to a thousand rows a column";
    ASSERT_TRUE(popup->accept_edits());
    settle();
    const Opened again = open();
    EXPECT_EQ(again.columns_measured, 0u);
    EXPECT_EQ(again.rows_filled, 0u) << "an unchanged project's levels are not written again";
}

// The refill after the project came in wrote the rows a person sees first,
// not every level.
TEST_P(LoadTestSizing, TheRefillWritesTheFirstRowsOnly) {
    EXPECT_EQ(table().table()->rowCount(), levels());
    EXPECT_LE(table().rows_filled(), static_cast<std::uint64_t>(form_kit::DataTable::EAGER_ROWS));
    const Opened opened = open();
    EXPECT_LE(table().rows_filled(), static_cast<std::uint64_t>(form_kit::DataTable::EAGER_ROWS)) << opened.rows_filled;
}

TEST_P(LoadTestSizing, EveryLevelShowsUncutDownToTheLast) {
    open();
    ASSERT_NE(popup, nullptr);
    QTableWidget* t = table().table();
    ASSERT_EQ(t->rowCount(), levels());
    const QHeaderView* header = t->horizontalHeader();
    for (int c = 0; c < t->columnCount(); ++c) {
        if (t->isColumnHidden(c)) continue;
        const QString title = t->model()->headerData(c, Qt::Horizontal).toString();
        // The header wraps a title at its spaces: its longest word must fit.
        int longest_word = 0;
        for (const QString& word : title.split(u' '))
            longest_word = std::max(longest_word, header->fontMetrics().horizontalAdvance(word));
        EXPECT_LE(longest_word, header->sectionSize(c)) << title.toStdString();
    }

    // Scrolled to, the last rows show their levels, before any becomes current.
    t->scrollToBottom();
    settle();
    const int last_row = levels() - 1;
    ASSERT_NE(t->item(last_row, 1), nullptr);
    EXPECT_EQ(t->item(last_row, 1)->text(), drawing::common::fmt_num(WIDE_SHEAR));
    t->scrollToTop();
    settle();

    t->setFocus();
    QTest::keyClick(t, Qt::Key_End, Qt::ControlModifier);
    settle();
    const int last = levels() - 1;
    ASSERT_EQ(t->currentRow(), last);
    const QRect shown = t->visualItemRect(t->item(last, 1));
    EXPECT_TRUE(t->viewport()->rect().contains(shown)) << "the last level is scrolled into view";
    EXPECT_EQ(t->item(last, 1)->text(), drawing::common::fmt_num(WIDE_SHEAR));
    for (const int row : {0, last})
        for (const int column : {0, 1}) expect_uncut(*t, row, column);
    for (const int column : {LoadTestPanel::MOMENT_COLUMN}) {
        auto* caption = qobject_cast<QPushButton*>(t->cellWidget(last, column));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text().left(caption->text().indexOf(u':')), QString::number(levels()));
        EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()))
            << "the caption is not cut off";
        // What a screen reader reads for the cell.
        EXPECT_EQ(t->model()->index(last, column).data().toString(), caption->text());
    }
    for (QWidget* control : std::initializer_list<QWidget*>{t, table().action_button(QStringLiteral("Add Row"))}) {
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(shown->text(QAccessible::Name).isEmpty()) << control->metaObject()->className();
    }
}

TEST_P(LoadTestSizing, ATypedValueInTheLastRowAndItsUndo) {
    open();
    ASSERT_NE(popup, nullptr);
    QTableWidget* t = table().table();
    const int last = levels() - 1;
    panels::test::type_into_cell(t, last, 0, QStringLiteral("0.75"));
    EXPECT_EQ(win.document().project().load_test.points[static_cast<std::size_t>(last)].y, 0.75);
    EXPECT_EQ(t->item(last, 0)->text(), QStringLiteral("0.75"));
    // Edit > Undo, which Ctrl+Z runs.
    win.frame().undo_action->trigger();
    settle();
    const double typed_before = testing::load_test_level(last).y;
    EXPECT_EQ(win.document().project().load_test.points[static_cast<std::size_t>(last)].y, typed_before);
    EXPECT_EQ(t->item(last, 0)->text(), drawing::common::fmt_num(typed_before));
    EXPECT_TRUE(popup->accept_edits());
}

INSTANTIATE_TEST_SUITE_P(Levels, LoadTestSizing, ::testing::Values(12, 1500));

}  // namespace
}  // namespace kelvara::ui::main_window
