// The p-y Modifiers step: the table over the project's own list, its
// column limits and messages, depths in display units, and a table that
// follows the project when the window replaces it.
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "panels_test_support.h"
#include "ui/common/cell_marks.h"
#include "ui/form_kit/data_table.h"
#include "ui/panels/modifiers/modifiers_panel.h"

namespace kelvara::ui::panels {
namespace {

using test::PanelTestHost;

// Runs the panel on a real document: tests act through the table's cells and buttons, then read
// the result from the project's own list through rows().
class ModifiersPanelTest : public ::testing::Test {
protected:
    void open(const std::string& units, std::vector<core::PyModifier> rows) {
        core::Project p;
        p.options.units = units;
        p.py_modifiers = std::move(rows);
        host.open(std::move(p));
    }
    QTableWidget* cells() { return built.panel.table()->table(); }
    QPushButton* button(const char* text) { return built.panel.table()->action_button(QString::fromLatin1(text)); }
    // Declared before built, which is constructed from it; members are destroyed in reverse, so
    // the host also outlives the panel.
    PanelTestHost host;
    test::Built<ModifiersPanel> built{host};
    const std::vector<core::PyModifier>& rows() const { return host.doc.project().py_modifiers; }
};

TEST_F(ModifiersPanelTest, AddRowOnAnEmptyTableIsOneUndoableDefaultRow) {
    open("SI", {});
    EXPECT_EQ(cells()->rowCount(), 0);
    EXPECT_EQ(built.panel.table()->header_labels(),
              (QStringList{QStringLiteral("Depth (m)"), QStringLiteral("p-multiplier"), QStringLiteral("y-multiplier")}));
    button("Add Row")->click();
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0], (core::PyModifier{0.0, 1.0, 1.0}));
    EXPECT_EQ(host.undo_steps(), 1u);
    EXPECT_TRUE(host.doc.modified());
    // Undo puts back a whole earlier project. The step is dereferenced at once, so one must exist,
    // and the table is refilled afterwards to show the restored list.
    host.doc.replace(*host.doc.take_undo_step());
    host.refill(false);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(cells()->rowCount(), 0);
}

// The cases share one row and run in order, so each accepted value stays for the next: 2, 0.8, 1
// ends as -3, 0, 0.001.
TEST_F(ModifiersPanelTest, EachColumnRefusesItsOwnBadInputAndKeepsTheValue) {
    open("SI", {{2.0, 0.8, 1.0}});
    struct Case {
        int col;
        const char* typed;
        bool accepted;
        const char* message;
    };
    // Zero is the dividing case: the p-multiplier takes it and the y-multiplier does not. Depth
    // may be negative but must be finite.
    const Case cases[] = {
        {1, "0", true, ""},
        {1, "-0.5", false, "Enter a number greater than or equal to 0."},
        {1, "", false, "Enter a number greater than or equal to 0."},
        {2, "0", false, "Enter a number greater than 0."},
        {2, "0.001", true, ""},
        {2, "nan", false, "Enter a number greater than 0."},
        {0, "-3", true, ""},
        {0, "abc", false, "Enter a valid number."},
        {0, "inf", false, "Enter a valid number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A copy, because a reference would change along with the row and the comparison below
        // would prove nothing.
        const core::PyModifier before = rows()[0];
        const std::size_t steps = host.undo_steps();
        test::type_into_cell(cells(), 0, c.col, QString::fromLatin1(c.typed));
        QTableWidgetItem* item = cells()->item(0, c.col);
        // An accepted entry adds exactly one undo step and a refused one adds none.
        EXPECT_EQ(host.undo_steps(), steps + (c.accepted ? 1u : 0u));
        if (c.accepted) {
            // An invalid variant means no error mark. In column 2 the refused 0 comes before
            // 0.001, so a good entry must also leave no mark from the bad one.
            EXPECT_FALSE(item->data(drawing::common::CELL_ERROR_ROLE).isValid());
        } else {
            EXPECT_EQ(rows()[0], before);
            EXPECT_EQ(item->toolTip(), QString::fromLatin1(c.message));
        }
    }
    EXPECT_EQ(rows()[0], (core::PyModifier{-3.0, 0.0, 0.001}));
}

// Display and storage differ by a factor of 12: the stored 24 shows as 2, and a typed 10 is stored
// as 120.
TEST_F(ModifiersPanelTest, UsDepthsAreTypedInFeetAndStoredInInches) {
    open("US", {{24.0, 1.0, 1.0}});
    EXPECT_EQ(built.panel.table()->header_labels().front(), QStringLiteral("Depth (ft)"));
    EXPECT_EQ(cells()->item(0, 0)->text(), QStringLiteral("2"));
    test::type_into_cell(cells(), 0, 0, QStringLiteral("10"));
    EXPECT_EQ(rows()[0].depth, 120.0);
    EXPECT_EQ(cells()->item(0, 0)->text(), QStringLiteral("10"));
}

TEST_F(ModifiersPanelTest, InsertGoesBeforeTheSelectedRowAndOrderIsKept) {
    open("SI", {{5.0, 1, 1}, {4.0, 1, 1}, {3.0, 1, 1}, {3.0, 1, 1}, {1.0, 1, 1}});
    // Row 2, counting from 0, is the first of the two 3.0 depths. The new row takes its place with
    // depth 0 and the rest move down, neither sorted nor merged.
    cells()->setCurrentCell(2, 0);
    button("Insert Row")->click();
    ASSERT_EQ(rows().size(), 6u);
    const double depths[] = {5.0, 4.0, 0.0, 3.0, 3.0, 1.0};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(rows()[i].depth, depths[i]) << i;
}

TEST_F(ModifiersPanelTest, AfterTheProjectIsReplacedTheTableEditsTheNewOne) {
    open("SI", {{1.0, 1, 1}});
    core::Project other;
    other.py_modifiers = {{7.0, 0.5, 2.0}, {8.0, 0.5, 2.0}};
    // A second open on the same panel acts as the replacement. The edit then goes to row 1, which
    // the first project did not have, so a table still tied to the old list would fail.
    host.open(other);
    EXPECT_EQ(cells()->rowCount(), 2);
    test::type_into_cell(cells(), 1, 1, QStringLiteral("0.25"));
    EXPECT_EQ(rows()[1].p_mult, 0.25);
}

}  // namespace
}  // namespace kelvara::ui::panels
