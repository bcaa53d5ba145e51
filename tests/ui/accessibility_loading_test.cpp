// The Loading step's choice cells through Qt's accessibility interfaces: a
// load case's type is a table cell that reads the chosen type and sets it
// with one recorded edit.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "accessibility_walker.h"
#include "loading_panel_fixture.h"

namespace kelvara::ui::panels::loading::test {
namespace {

using AccessibleLoadCells = LoadingWindow;

TEST_F(AccessibleLoadCells, ALoadTypeIsReadAndSetThroughItsCell) {
    load(example_project("soft_clay_pile.kelv"));
    QTableWidget* t = head();
    ASSERT_GE(t->rowCount(), 1);
    auto* box = qobject_cast<QComboBox*>(t->cellWidget(0, 0));
    ASSERT_NE(box, nullptr) << "the cell still shows its box";
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(t);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->tableInterface(), nullptr);
    QAccessibleInterface* cell = view->tableInterface()->cellAt(0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), box->currentText());
    const auto headers = ui::test::column_header_cells(cell);
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0]->text(QAccessible::Name), QStringLiteral("Load Type"));

    // The next choice in the list, wrapping from the last to the first, so that the edit below is
    // a real change of type.
    const int other = (box->currentIndex() + 1) % box->count();
    const std::size_t before = undo_steps();
    // Writing the cell's name stands for choosing that text in the box: the box moves and one undo
    // step is recorded.
    cell->setText(QAccessible::Name, box->itemText(other));
    EXPECT_EQ(box->currentIndex(), other);
    EXPECT_EQ(undo_steps(), before + 1) << "one edit for the one change";
    // The box's index is also the index into the column's choices, which ties the text shown to
    // the value that the project stores as load_type.
    const core::Value chosen = panel().head_table()->columns()[0].choices[static_cast<std::size_t>(other)].value;
    EXPECT_EQ(static_cast<double>(win.document().project().pile_head_loads[0].load_type), chosen.to_double());

    // A text that matches no choice is ignored: the box keeps its index, no undo step is added,
    // and the cell, fetched anew, still reads the type set before.
    cell->setText(QAccessible::Name, QStringLiteral("no such type"));
    EXPECT_EQ(box->currentIndex(), other);
    EXPECT_EQ(undo_steps(), before + 1);
    EXPECT_EQ(view->tableInterface()->cellAt(0, 0)->text(QAccessible::Name), box->itemText(other));
}

}  // namespace
}  // namespace kelvara::ui::panels::loading::test
