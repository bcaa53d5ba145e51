// The keys of the window's data tables, pressed on the real widgets of the
// steps as a keyboard user presses them: an editor opened by moving onto a
// cell or by typing is typed over and left by the arrow keys, a double
// click enters the text, every typed character arrives, and the choice
// cells of Loading, Assign and LRFD take one set of keys.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QAccessible>
#include <QAccessibleInterface>

#include "api/history/command_history.h"
#include "loading_panel_fixture.h"
#include "support/temp_dir.h"
#include "ui/common/select_all.h"
#include "ui/dialogs/input_data/curve_table_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/assign/assign_panel.h"
#include "ui/panels/base/curve_editor.h"
#include "ui/panels/geometry/geometry_panel.h"
#include "ui/panels/lrfd/lrfd_tables.h"
#include "ui/panels/sections/sections_panel.h"
#include "ui/panels/soil_params/soil_params_panel.h"

namespace kelvara::ui::panels::loading::test {
namespace {

// A key's name for a trace; QTest's text of it is the caller's to free.
std::string key_name(Qt::Key key) {
    const std::unique_ptr<char[]> text(QTest::toString(key));
    return text ? std::string(text.get()) : std::string();
}

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A key pressed where the focus is, as a person presses it.
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* at = QApplication::focusWidget();
    ASSERT_NE(at, nullptr) << "nothing has the focus";
    QTest::keyClick(at, key, mods);
    settle();
}

// Typed one character at a time wherever the focus is by then, the window
// taking its turn between keys as it does between a person's: the first
// may open a cell's editor, which takes the rest.
void type_keys(const QString& text) {
    for (const QChar ch : text) {
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr) << "nothing has the focus";
        QTest::keyClick(at, ch.toLatin1());
        settle();
    }
}

void click_cell(QTableWidget* t, int row, int col) {
    t->scrollToItem(t->item(row, col));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->item(row, col)).center());
    settle();
}

// A double click on a cell as the desktop delivers it: press, release,
// press, double click, release, each to the widget under the pointer.
void double_click_cell(QTableWidget* t, int row, int col) {
    const QPoint at = t->visualItemRect(t->item(row, col)).center();
    const auto under = [t, at] {
        QWidget* child = t->viewport()->childAt(at);
        return child != nullptr ? child : t->viewport();
    };
    QTest::mousePress(under(), Qt::LeftButton, {}, under()->mapFrom(t->viewport(), at));
    QTest::mouseRelease(under(), Qt::LeftButton, {}, under()->mapFrom(t->viewport(), at));
    QWidget* second = under();
    const QPoint local = second->mapFrom(t->viewport(), at);
    QTest::mousePress(second, Qt::LeftButton, {}, local);
    QTest::mouseDClick(second, Qt::LeftButton, {}, local);
    QTest::mouseRelease(second, Qt::LeftButton, {}, local);
    settle();
}

// The cell current with its editor closed, as after a value was entered.
void current_without_editor(QTableWidget* t, int row, int col) {
    t->setFocus();
    t->setCurrentCell(row, col);
    settle();
    if (qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr) press(Qt::Key_Escape);
    ASSERT_EQ(QApplication::focusWidget(), t);
}

class TableKeys : public LoadingWindow {
protected:
    // The program selects a field's text on entry, application-wide, from
    // its start; so do the tests of what typing into a cell leaves.
    void SetUp() override { common::install_select_all_on_entry(QCoreApplication::instance()); }

    // Shows the step's pop-up, the one open, and makes it the active window.
    void show_step(common::Step step, QWidget* inside) {
        if (shown_) {
            auto* open = dynamic_cast<main_window::StepPanelPopup*>(win.step_popups().popup(*shown_));
            ASSERT_NE(open, nullptr);
            ASSERT_TRUE(open->accept_edits());
            settle();
        }
        win.show();
        win.step_popups().set_active(step);
        shown_ = step;
        QWidget* popup = inside->window();
        ASSERT_TRUE(popup->isVisible());
        QApplication::setActiveWindow(popup);
        settle();
    }
    std::vector<std::string> gui_commands() {
        win.document().history().sync(true);
        std::vector<std::string> out;
        for (const core::Value& v : api::command_history::read().records) {
            const core::Map& m = v.as_map();
            if (m.at("src").as_text() == "gui") out.push_back(m.at("cmd").as_text());
        }
        return out;
    }

    kelvara::testing::TempDir dir;
    kelvara::testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", dir.str().c_str()};
    std::optional<common::Step> shown_;
};

TEST_F(TableKeys, PileHeadArrowsLeaveATypedOverCellForItsNeighbour) {
    core::Project p = example_project("soft_clay_pile.kelv");
    p.pile_head_loads[1].v1 = 150.0;
    p.pile_head_loads[1].v2 = 0.0;
    p.pile_head_loads[1].axial = 500.0;
    load(p);
    show_step(common::Step::loading, panel().tabs());
    QTableWidget* t = head();
    const std::size_t recorded = gui_commands().size();

    click_cell(t, 1, 1);
    type_keys(QStringLiteral("150"));
    press(Qt::Key_Return);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(t->currentColumn(), 3) << "the second Right moves on to Axial";
    type_keys(QStringLiteral("800"));
    press(Qt::Key_Return);
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    EXPECT_EQ(t->currentColumn(), 1);
    type_keys(QStringLiteral("90"));
    press(Qt::Key_Return);

    const core::PileHeadLoad& lc = win.document().project().pile_head_loads[1];
    EXPECT_EQ(lc.v1, 90.0);
    EXPECT_EQ(lc.v2, 0.0);
    EXPECT_EQ(lc.axial, 800.0);
    EXPECT_EQ(t->currentRow(), 1);
    EXPECT_EQ(t->currentColumn(), 1) << "Enter keeps the cell current";
    const std::vector<std::string> commands = gui_commands();
    const std::vector<std::string> added(commands.begin() + static_cast<std::ptrdiff_t>(recorded), commands.end());
    // One record for each undo step, in the order they were taken.
    EXPECT_EQ(added, (std::vector<std::string>{"set pile_head_loads[2].axial 800.0", "set pile_head_loads[2].v1 90.0"}));
}

TEST_F(TableKeys, F2AndAClickIntoTheTextEnterItWhereTheArrowsMoveTheCursor) {
    core::Project p = example_project("soft_clay_pile.kelv");
    p.pile_head_loads[1].v1 = 150.0;
    load(p);
    show_step(common::Step::loading, panel().tabs());
    QTableWidget* t = head();

    // F2 on a cell without an editor: the cursor stands at the end.
    click_cell(t, 1, 1);
    press(Qt::Key_Return);
    press(Qt::Key_F2);
    press(Qt::Key_Left);
    EXPECT_EQ(t->currentColumn(), 1) << "Left moved the cursor, not the cell";
    type_keys(QStringLiteral("7"));
    press(Qt::Key_Return);
    EXPECT_EQ(win.document().project().pile_head_loads[1].v1, 1570.0);

    // F2 in an editor opened by moving onto the cell does the same.
    press(Qt::Key_Right);
    press(Qt::Key_F2);
    press(Qt::Key_Right);
    EXPECT_EQ(t->currentColumn(), 2);
    type_keys(QStringLiteral("5"));
    press(Qt::Key_Return);
    EXPECT_EQ(win.document().project().pile_head_loads[1].v2, 5.0) << "0 and 5 entered after it";

    // A click into the open editor's text places the cursor there.
    press(Qt::Key_Left);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() - 3, editor->height() / 2));
    settle();
    press(Qt::Key_Left);
    EXPECT_EQ(t->currentColumn(), 1);
    type_keys(QStringLiteral("2"));
    press(Qt::Key_Return);
    EXPECT_EQ(win.document().project().pile_head_loads[1].v1, 15720.0);
}

TEST_F(TableKeys, SpaceOnACellSelectsItsRowAndTypesNoBlank) {
    load(example_project("soft_clay_pile.kelv"));
    show_step(common::Step::loading, panel().tabs());
    QTableWidget* t = head();
    const double before = win.document().project().pile_head_loads[1].axial;
    click_cell(t, 1, 3);
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    EXPECT_EQ(win.document().project().pile_head_loads[1].axial, before);
    EXPECT_EQ(t->item(1, 3)->text(), QStringLiteral("500")) << "no blank typed over the value";
    EXPECT_TRUE(t->selectionModel()->isRowSelected(1, {}));
}

TEST_F(TableKeys, TypedThicknessesArriveWholeAfterADoubleClick) {
    struct Case {
        const char* typed;
        double stored;
    };
    const Case cases[] = {{"38", 38.0}, {"4.5", 4.5}, {"12", 12.0}};
    core::Project p = example_project("soft_clay_pile.kelv");
    load(p);
    auto& geometry = dynamic_cast<GeometryPanel&>(win.panel(common::Step::geometry));
    show_step(common::Step::geometry, geometry.table());
    for (const Case& c : cases) {
        QTableWidget* t = geometry.table();
        current_without_editor(t, 0, 1);
        double_click_cell(t, 0, 1);
        press(Qt::Key_A, Qt::ControlModifier);
        type_keys(QString::fromLatin1(c.typed));
        press(Qt::Key_Return);
        settle();
        EXPECT_EQ(win.document().project().layers[0].thickness, c.stored) << c.typed;
    }
    // A refused thickness keeps the layer's and is marked on its cell.
    QTableWidget* t = geometry.table();
    current_without_editor(t, 0, 1);
    double_click_cell(t, 0, 1);
    press(Qt::Key_A, Qt::ControlModifier);
    type_keys(QStringLiteral("-1"));
    press(Qt::Key_Return);
    EXPECT_EQ(win.document().project().layers[0].thickness, 12.0);
    EXPECT_EQ(geometry.table()->item(0, 1)->text(), QStringLiteral("-1"));
}

// One choice cell of a step's table: where it is, the choice its record
// holds (an index into the cell's labels), and a first letter typed on it
// with the choice that letter picks.
struct ChoiceCell {
    const char* table;
    QTableWidget* view;
    int row;
    int col;
    std::function<int()> stored;
    char letter;
    int lettered;
};

QAccessibleActionInterface* cell_actions(QTableWidget* t, int row, int col) {
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(t);
    if (view == nullptr || view->tableInterface() == nullptr) return nullptr;
    QAccessibleInterface* cell = view->tableInterface()->cellAt(row, col);
    return cell != nullptr ? cell->actionInterface() : nullptr;
}

void check_choice_keys(const ChoiceCell& c) {
    SCOPED_TRACE(c.table);
    QTableWidget* t = c.view;
    auto* box = qobject_cast<QComboBox*>(t->cellWidget(c.row, c.col));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus) << "the table keeps the focus";

    // A screen reader's action on the cell makes it the current cell.
    QAccessibleActionInterface* actions = cell_actions(t, c.row, c.col);
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    settle();
    EXPECT_EQ(t->currentRow(), c.row);
    EXPECT_EQ(t->currentColumn(), c.col);
    EXPECT_TRUE(t->selectionModel()->isRowSelected(c.row, {}));
    EXPECT_EQ(QApplication::focusWidget(), t);

    const int first = c.stored();
    struct Keys {
        Qt::Key open;
        Qt::KeyboardModifiers mods;
        std::vector<Qt::Key> in_list;
        int moved;
    };
    const Keys keys[] = {
        {Qt::Key_F2, Qt::NoModifier, {Qt::Key_Escape}, 0},
        {Qt::Key_Down, Qt::AltModifier, {Qt::Key_Down, Qt::Key_Return}, 1},
        {Qt::Key_Space, Qt::NoModifier, {Qt::Key_Up, Qt::Key_Return}, 0},
        {Qt::Key_F2, Qt::NoModifier, {Qt::Key_Down, Qt::Key_Escape}, 0},
    };
    for (const Keys& k : keys) {
        SCOPED_TRACE(key_name(k.open));
        press(k.open, k.mods);
        ASSERT_TRUE(box->view()->isVisible()) << "the list opens";
        for (const Qt::Key in : k.in_list) {
            QTest::keyClick(box->view(), in);
            settle();
        }
        EXPECT_FALSE(box->view()->isVisible());
        EXPECT_EQ(c.stored(), first + k.moved);
        EXPECT_EQ(t->item(c.row, c.col)->text(), box->itemText(first + k.moved));
        EXPECT_EQ(QApplication::focusWidget(), t) << "the table has the focus back";
    }

    type_keys(QString(QChar::fromLatin1(c.letter)));
    EXPECT_EQ(c.stored(), c.lettered) << "typed " << c.letter;
    EXPECT_EQ(t->currentColumn(), c.col);

    // Every choice is an action of the cell; the cell reads the chosen one.
    QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(t)->tableInterface()->cellAt(c.row, c.col);
    const QStringList names = cell->actionInterface()->actionNames();
    for (int i = 0; i < box->count(); ++i)
        EXPECT_TRUE(names.contains(QStringLiteral("Choose ") + box->itemText(i))) << box->itemText(i).toStdString();
    cell->actionInterface()->doAction(QStringLiteral("Choose ") + box->itemText(first));
    settle();
    EXPECT_EQ(c.stored(), first);
    EXPECT_EQ(cell->text(QAccessible::Name), box->itemText(first));
    EXPECT_EQ(box->currentIndex(), first);
}

TEST_F(TableKeys, ChoiceCellsOfEveryStepTakeOneSetOfKeysAndScreenReaderActions) {
    core::Project p = example_project("layered_sand_clay.kelv");
    p.pile_head_loads[0].load_type = 1;
    p.lrfd_loads = {lrfd::new_load(), lrfd::new_load()};
    load(p);
    const core::Project& proj = win.document().project();

    show_step(common::Step::loading, panel().tabs());
    check_choice_keys({"Loading", head(), 0, 0, [&proj] { return static_cast<int>(proj.pile_head_loads[0].load_type) - 1; },
                       'y', 3});

    auto& assign = dynamic_cast<AssignPanel&>(win.panel(common::Step::assign));
    show_step(common::Step::assign, assign.table());
    check_choice_keys({"Assign", assign.table(), 1, 3,
                       [&proj] {
                           const auto idx = proj.layers[1].soil_idx;
                           return idx ? static_cast<int>(*idx) + 1 : 0;
                       },
                       's', 3});

    dialogs::input_data::CurveTableDialog loads(
        QStringLiteral("Unfactored Loads"), lrfd::load_columns(),
        dialogs::input_data::table_rows<core::LRFDLoad>(proj.lrfd_loads, lrfd::new_load), "SI");
    loads.show();
    QApplication::setActiveWindow(&loads);
    settle();
    check_choice_keys({"LRFD", loads.table()->table(), 1, 1,
                       [&loads] { return static_cast<int>(loads.records<core::LRFDLoad>()[1].type_index) - 1; }, '5',
                       4});
}

// The Output Depths editor, one column of depths: Tab leaves the table
// from a cell and from an open editor alike, and Space types no blank.
TEST(OutputDepthKeys, TabLeavesTheTableAndSpaceKeepsTheDepth) {
    const std::vector<core::CurvePoint> depths = {core::CurvePoint{1.0, 0.0}, core::CurvePoint{2.0, 0.0}};
    dialogs::input_data::CurveTableDialog dialog(QStringLiteral("Output Depths of p-y Curves"),
                                                 {curve_column("Depth", "x", "depth")},
                                                 dialogs::input_data::table_rows<core::CurvePoint>(depths, [] {
                                                     return core::CurvePoint{0.0, 0.0};
                                                 }),
                                                 "SI");
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    settle();
    QTableWidget* t = dialog.table()->table();
    const auto in_table = [t] {
        QWidget* f = QApplication::focusWidget();
        return f == t || (f != nullptr && t->isAncestorOf(f));
    };

    click_cell(t, 0, 0);
    ASSERT_TRUE(in_table());
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    EXPECT_EQ(dialog.records<core::CurvePoint>()[0].x, 1.0) << "Space replaced nothing";
    EXPECT_EQ(t->item(0, 0)->text(), QStringLiteral("1"));

    // From the cell itself, its editor closed by Enter.
    press(Qt::Key_Tab);
    EXPECT_FALSE(in_table()) << "Tab left the table";
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(in_table()) << "Shift+Tab came back";

    // From an editor with a typed value, which Tab commits.
    click_cell(t, 1, 0);
    type_keys(QStringLiteral("3.5"));
    press(Qt::Key_Tab);
    EXPECT_FALSE(in_table());
    EXPECT_EQ(dialog.records<core::CurvePoint>()[1].x, 3.5);
}

// The one section of a pile is chosen by the keys of a list, Down or
// Space, after Tab brought the focus into the table.
TEST_F(TableKeys, TheOnlySectionIsChosenByDownOrSpace) {
    core::Project p = example_project("soft_clay_pile.kelv");
    ASSERT_EQ(p.sections.size(), 1U);
    load(p);
    auto& sections = dynamic_cast<SectionsPanel&>(win.panel(common::Step::sections));
    show_step(common::Step::sections, sections.table());
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Space}) {
        SCOPED_TRACE(key_name(key));
        win.services().refill(false);
        settle();
        QTableWidget* t = sections.table();
        t->setCurrentIndex(QModelIndex());
        t->clearSelection();
        ASSERT_FALSE(sections.button(EDIT_SECTION)->isEnabled());
        sections.table()->window()->setFocus();
        settle();
        t->setFocus(Qt::TabFocusReason);
        settle();
        press(key);
        EXPECT_TRUE(t->selectionModel()->isRowSelected(0, {}));
        EXPECT_EQ(t->currentRow(), 0);
        EXPECT_TRUE(sections.button(EDIT_SECTION)->isEnabled());
    }
}

// The lists of soils and of sections: a screen reader's Toggle on a row's
// cell makes the row current, as a click does, so that its Edit works.
TEST_F(TableKeys, AScreenReadersToggleOnAListRowMakesItCurrentForItsEdit) {
    load(example_project("layered_sand_clay.kelv"));
    auto& soils = dynamic_cast<SoilParamsPanel&>(win.panel(common::Step::soil_params));
    auto& sections = dynamic_cast<SectionsPanel&>(win.panel(common::Step::sections));
    struct List {
        common::Step step;
        QTableWidget* table;
        QPushButton* edit;
    };
    const List lists[] = {{common::Step::soil_params, soils.table(), soils.button(EDIT_SOIL)},
                          {common::Step::sections, sections.table(), sections.button(EDIT_SECTION)}};
    for (const List& l : lists) {
        SCOPED_TRACE(common::step_label(l.step).toStdString());
        show_step(l.step, l.table);
        l.table->setCurrentIndex(QModelIndex());
        l.table->clearSelection();
        ASSERT_FALSE(l.edit->isEnabled());
        QAccessibleActionInterface* actions = cell_actions(l.table, 0, 2);
        ASSERT_NE(actions, nullptr);
        actions->doAction(QAccessibleActionInterface::toggleAction());
        settle();
        EXPECT_EQ(l.table->currentRow(), 0);
        EXPECT_TRUE(l.table->selectionModel()->isRowSelected(0, {}));
        EXPECT_TRUE(l.edit->isEnabled());
    }
}

}  // namespace
}  // namespace kelvara::ui::panels::loading::test
