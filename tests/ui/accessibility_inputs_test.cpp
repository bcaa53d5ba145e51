// The input-data dialogs through Qt's accessibility interfaces, each opened
// as its step or view opens it: the curve tables of the steps, the
// generated p-y curves, the input profiles and the section editor's tools.
// Every focusable control is announced by a name of its own, every control
// in a table cell is in the tree, and a cell's accessible action does what
// a click on it does.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "accessibility_walker.h"
#include "core/runs/runs.h"
#include "core/sections/registry.h"
#include "panels_test_support.h"
#include "section_editor_test_support.h"
#include "table_column_fixture.h"
#include "tools_test_support.h"
#include "ui/common/cell_actions.h"
#include "ui/accessibility/default_button.h"
#include "ui/dialogs/input_data/curve_table_dialog.h"
#include "ui/dialogs/input_data/input_profile_dialog.h"
#include "ui/dialogs/input_data/py_curves_dialog.h"
#include "ui/dialogs/rebar_calculator/rebar_calculator_dialog.h"
#include "ui/dialogs/rebar_matrix/rebar_matrix_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui/panels/base/curve_editor.h"
#include "ui/panels/lrfd/lrfd_panel.h"
#include "ui/panels/lrfd/lrfd_tables.h"
#include "ui/panels/output_depths/output_depths_panel.h"
#include "ui/panels/resistance/resistance_panel.h"

namespace kelvara::ui {
namespace {

using panels::test::PanelTestHost;
using panels::test::ScriptedDialogs;

// Every dialog the host is asked to run is shown and walked; its title and
// offenders are kept, one a line.
struct WalkedDialogs {
    WalkedDialogs() {
        dialogs.on_dialog = [this](QDialog& d) {
            test::show_now(d);
            titles << d.windowTitle();
            for (const QString& o : test::accessibility_offenders(&d)) offenders << d.windowTitle() + QStringLiteral(": ") + o;
            if (then) then(d);
            d.hide();
            return static_cast<int>(QDialog::Rejected);
        };
    }
    std::string listed() const { return offenders.join(u'\n').toStdString(); }
    ScriptedDialogs dialogs;
    common::ScopedDialogHost scope{dialogs};
    QStringList titles;
    QStringList offenders;
    std::function<void(QDialog&)> then;
};

// The LRFD step's panel of the project host holds, built and shown offscreen.
struct ShownLrfdPanel {
    explicit ShownLrfdPanel(PanelTestHost& host) : panel(host, [] {}), widget(panel.build()) {
        host.panels.push_back(&panel);
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        widget->show();
        panel.fill();
    }
    panels::LrfdPanel panel;
    std::unique_ptr<QWidget> widget;
};

class AccessibleInputs : public ::testing::Test {
protected:
    void SetUp() override { accessibility::install(QCoreApplication::instance()); }
};

TEST_F(AccessibleInputs, EveryCurveTableOfTheStepsNamesEachControlOnce) {
    WalkedDialogs walked;
    {
        PanelTestHost host;
        panels::test::Built<panels::ResistancePanel> built(host);
        host.open(panels::test::example("soft_clay_pile.kelv"));
        for (int which = 0; which < 3; ++which) test::click(built.panel.button(which));
    }
    {
        PanelTestHost host;
        panels::test::Built<panels::OutputDepthsPanel> built(host);
        host.open(panels::test::example("soft_clay_pile.kelv"));
        test::click(built.panel.depths_button());
    }
    {
        PanelTestHost host;
        host.open(panels::test::example("lrfd_pipe.kelv"));
        ShownLrfdPanel shown(host);
        test::click(shown.panel.loads_button());
        test::click(shown.panel.combinations_button());
    }
    const std::vector<core::CurvePoint> points{{0.0, 0.0}, {2.0, 0.01}};
    panels::edit_curve(QStringLiteral("Lateral Deflection vs. Depth Data  1"),
                       {panels::curve_column("Depth", "x", "depth"), panels::curve_column("Deflection", "y", "length")},
                       points, "SI", nullptr);
    panels::edit_curve(panels::lrfd::segment_editor_title(0), panels::lrfd::segment_columns(), {}, "SI", nullptr);
    EXPECT_EQ(walked.titles.size(), 8) << walked.titles.join(u'\n').toStdString();
    EXPECT_EQ(walked.listed(), "");
}

struct RunExample {
    core::Project project;
    core::model::PileModel model;
    std::shared_ptr<const std::vector<core::runs::LoadCaseResult>> results;
};

const RunExample& soft_clay_run() {
    static const RunExample run = [] {
        core::Project p = panels::test::example("soft_clay_pile.kelv");
        p.output_depths = {core::CurvePoint{1.0, 0.0}, core::CurvePoint{3.0, 0.0}};
        core::runs::RunAllResult ran = core::runs::run_all(p);
        return RunExample{p, ran.model,
                          std::make_shared<const std::vector<core::runs::LoadCaseResult>>(std::move(ran.results))};
    }();
    return run;
}

TEST_F(AccessibleInputs, ThePyCurvesAndTheInputProfilesNameEachControlOnce) {
    const RunExample& run = soft_clay_run();
    std::vector<std::pair<QString, std::unique_ptr<QDialog>>> dialogs;
    dialogs.emplace_back(QStringLiteral("p-y curves"),
                         std::make_unique<dialogs::input_data::PyCurvesDialog>(run.project, run.model, run.results));
    for (const char* kind : {"dist", "mod", "move", "movecmp", "userpy"})
        dialogs.emplace_back(QString::fromLatin1(kind), std::make_unique<dialogs::input_data::InputProfileDialog>(
                                                            run.project, run.results, QString::fromLatin1(kind)));
    for (auto& [what, d] : dialogs) {
        test::show_now(*d);
        EXPECT_EQ(test::accessibility_offenders(d.get()).join(u'\n').toStdString(), "") << what.toStdString();
        d->hide();
    }
    // The depth field is named after what it takes, not after the note
    // over its group; the list after its group.
    auto* py = static_cast<dialogs::input_data::PyCurvesDialog*>(dialogs.front().second.get());
    EXPECT_EQ(py->depth_field()->accessibleName(), QStringLiteral("Depth Below Pile Head"));
    EXPECT_EQ(py->depth_list()->accessibleName(), QStringLiteral("Depths Below Pile Head"));
}

// The tools each section type's editor opens from its buttons.
TEST_F(AccessibleInputs, EveryToolOfTheSectionEditorNamesEachControlOnce) {
    using namespace dialogs::section_editor;
    WalkedDialogs walked;
    const QStringList tools{QStringLiteral("Rebar Size/Number Options"), QStringLiteral("Edit Bar Positions"),
                            QStringLiteral("View Stress-Strain Curve")};
    for (const char* type : {"round_concrete", "rect_concrete", "round_casing", "round_ps"}) {
        for (const char* units : {"SI", "US"}) {
            // Bar positions are edited in a section of manual layout.
            core::Map manual;
            if (std::string(units) == "US") manual.set("pattern", core::Value("manual"));
            auto d = test_support::dialog_for(type, manual, units);
            test::show_now(*d);
            for (QPushButton* b : d->findChildren<QPushButton*>()) {
                if (!tools.contains(b->text())) continue;
                test_support::open_tab_of(*d, b);
                if (b->isEnabled()) test::click(b);
            }
        }
    }
    for (const QString& tool : {QString::fromUtf8(dialogs::rebar_calculator::REBAR_CALCULATOR_TITLE),
                                QString::fromUtf8(dialogs::rebar_matrix::REBAR_MATRIX_TITLE),
                                QStringLiteral("Edit Bar Positions"), QStringLiteral("Stress-Strain Curve")})
        EXPECT_TRUE(walked.titles.contains(tool)) << tool.toStdString();
    EXPECT_EQ(walked.listed(), "");
}

// The cell of table t at (r, c) as a screen reader reaches it, or null.
QAccessibleInterface* accessible_cell(QTableWidget* t, int r, int c) {
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(t);
    if (view == nullptr || view->tableInterface() == nullptr) return nullptr;
    return view->tableInterface()->cellAt(r, c);
}

// The cell's accessible action named action, as a screen reader takes it.
void act_on_cell(QTableWidget* t, int r, int c, const QString& action) {
    QAccessibleInterface* cell = accessible_cell(t, r, c);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->actionInterface(), nullptr);
    ASSERT_TRUE(cell->actionInterface()->actionNames().contains(action)) << action.toStdString();
    cell->actionInterface()->doAction(action);
    test::settle();
}

void toggle_cell(QTableWidget* t, int r, int c) { act_on_cell(t, r, c, QAccessibleActionInterface::toggleAction()); }

// The first cell of the calculator's grid that holds an arrangement.
std::pair<int, int> first_arrangement(QTableWidget* t) {
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            if (t->item(r, c) != nullptr && t->item(r, c)->data(Qt::UserRole).toList().size() == 4) return {r, c};
    return {-1, -1};
}

TEST_F(AccessibleInputs, AMatrixCellAndAnArrangementArePickedOnTheirAccessibleActionAsOnAClick) {
    using dialogs::rebar_matrix::RebarMatrixDialog;
    RebarMatrixDialog clicked(400.0, "US");
    RebarMatrixDialog acted(400.0, "US");
    test::show_now(clicked);
    test::show_now(acted);
    test::click_cell(clicked.table(), 2, 3);
    ASSERT_TRUE(clicked.result_combo());
    toggle_cell(acted.table(), 2, 3);
    EXPECT_EQ(acted.result_combo(), clicked.result_combo());
    EXPECT_EQ(acted.caption()->text(), clicked.caption()->text());

    using dialogs::rebar_calculator::RebarCalculatorDialog;
    core::Map p = core::sections::default_params("round_concrete", "SI");
    p.set("diameter", core::Value(1000.0));
    RebarCalculatorDialog calc_clicked(p, "round_concrete", "SI");
    RebarCalculatorDialog calc_acted(p, "round_concrete", "SI");
    test::show_now(calc_clicked);
    test::show_now(calc_acted);
    const auto [r, c] = first_arrangement(calc_acted.grid());
    ASSERT_GE(r, 0);
    test::click_cell(calc_clicked.grid(), r, c);
    ASSERT_TRUE(calc_clicked.choice());
    toggle_cell(calc_acted.grid(), r, c);
    EXPECT_EQ(calc_acted.choice(), calc_clicked.choice());
    EXPECT_TRUE(calc_acted.use_button()->isEnabled());
    EXPECT_EQ(calc_acted.summary()->text(), calc_clicked.summary()->text());
}

// The current cell, where the arrow keys left it unpicked, is picked on
// either action as a click on it picks it.
TEST_F(AccessibleInputs, TheCurrentMatrixCellIsPickedOnItsAccessibleActionAsOnAClick) {
    using dialogs::rebar_matrix::RebarMatrixDialog;
    RebarMatrixDialog clicked(400.0, "US");
    test::show_now(clicked);
    clicked.table()->setCurrentCell(2, 3);
    test::click_cell(clicked.table(), 2, 3);
    ASSERT_TRUE(clicked.result_combo());
    for (const QString& action : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
        SCOPED_TRACE(action.toStdString());
        RebarMatrixDialog acted(400.0, "US");
        test::show_now(acted);
        acted.table()->setCurrentCell(2, 3);
        test::settle();
        ASSERT_FALSE(acted.result_combo());
        act_on_cell(acted.table(), 2, 3, action);
        EXPECT_EQ(acted.result_combo(), clicked.result_combo());
        EXPECT_EQ(acted.caption()->text(), clicked.caption()->text());
        EXPECT_EQ(acted.table()->currentItem(), acted.table()->item(2, 3));
        EXPECT_TRUE(acted.table()->item(2, 3)->isSelected());
        // The cell is announced as a clicked one is: its ratio, as a cell, in
        // its place.
        QAccessibleInterface* cell = accessible_cell(acted.table(), 2, 3);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), acted.table()->item(2, 3)->text());
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        ASSERT_NE(cell->tableCellInterface(), nullptr);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), 2);
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), 3);
        EXPECT_TRUE(cell->state().selected);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(acted.table());
        EXPECT_EQ(cell->parent(), table);
        EXPECT_EQ(table->child(table->indexOfChild(cell)), cell);
        EXPECT_EQ(cell->tableCellInterface()->table(), table);
    }
}

// The distributed-load button of a row of the loads editor, pressed by a
// screen reader and clicked: either way the editor of that row's
// distributed load opens (and is closed here).
TEST_F(AccessibleInputs, AButtonCellIsPressedOnItsAccessibleActionAsItsButtonIsClicked) {
    constexpr int BUTTON_COLUMN = 6;
    struct Case {
        int row;
        bool accessible;
        const char* opened;
    };
    const std::vector<Case> cases{{0, false, "1: LRFD Distributed Load"},
                                  {0, true, "1: LRFD Distributed Load"},
                                  {1, true, "2: LRFD Distributed Load"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.row) + (k.accessible ? " pressed by a screen reader" : " clicked"));
        ScriptedDialogs dialogs;
        common::ScopedDialogHost scope{dialogs};
        QStringList opened;
        int depth = 0;
        dialogs.on_dialog = [&](QDialog& d) {
            test::show_now(d);
            opened << d.windowTitle();
            if (depth++ == 0) {
                auto* editor = dynamic_cast<dialogs::input_data::CurveTableDialog*>(&d);
                if (editor != nullptr) {
                    QTableWidget* t = editor->table()->table();
                    QAccessibleInterface* cell = accessible_cell(t, k.row, BUTTON_COLUMN);
                    EXPECT_NE(cell, nullptr);
                    if (cell != nullptr) {
                        EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("Distributed Load\u2026"));
                        EXPECT_EQ(cell->role(), QAccessible::Cell);
                        const QStringList names = cell->actionInterface()->actionNames();
                        EXPECT_EQ(names.value(0), QAccessibleActionInterface::pressAction());
                        EXPECT_TRUE(names.contains(QAccessibleActionInterface::toggleAction()));
                    }
                    if (k.accessible) {
                        act_on_cell(t, k.row, BUTTON_COLUMN, QAccessibleActionInterface::pressAction());
                    } else {
                        auto* b = qobject_cast<QPushButton*>(t->cellWidget(k.row, BUTTON_COLUMN));
                        EXPECT_NE(b, nullptr);
                        if (b != nullptr) test::click(b);
                        test::settle();
                    }
                }
            }
            --depth;
            d.hide();
            return static_cast<int>(QDialog::Rejected);
        };
        PanelTestHost host;
        host.open(panels::test::example("lrfd_pipe.kelv"));
        ShownLrfdPanel shown(host);
        panels::LrfdPanel& panel = shown.panel;
        test::click(panel.loads_button());
        test::settle();
        EXPECT_EQ(opened, (QStringList{QStringLiteral("Unfactored Loads"), QString::fromUtf8(k.opened)}))
            << opened.join(u'|').toStdString();
        EXPECT_FALSE(host.doc.modified());
    }
}

// A row far down a long table has no button made: its cell's press still
// does what a click on its button does, for that row.
TEST_F(AccessibleInputs, AButtonCellWithoutItsButtonIsPressedForItsOwnRow) {
    using form_kit::ColumnKind;
    using form_kit::test::column;
    std::vector<core::Map> rows(300, core::Map{{"name", core::Value("pile")}});
    form_kit::Column open = column("Curve", "curve", ColumnKind::Button);
    std::vector<std::size_t> clicked;
    open.on_click = [&clicked](form_kit::RowList&, std::size_t r) { clicked.push_back(r); };
    form_kit::DataTable table({column("Name", "name", ColumnKind::Text), open},
                              std::make_unique<form_kit::VectorRows<core::Map>>(rows, [] { return core::Map{}; }));
    table.setAttribute(Qt::WA_DontShowOnScreen);
    test::show_now(table);
    ASSERT_EQ(table.table()->cellWidget(250, 1), nullptr);
    ASSERT_NE(table.table()->cellWidget(1, 1), nullptr);
    act_on_cell(table.table(), 250, 1, QAccessibleActionInterface::pressAction());
    act_on_cell(table.table(), 1, 1, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked, (std::vector<std::size_t>{250, 1}));
    // The name column has no button: its cells are made current by their
    // actions, as a click makes them, and are pressed by none.
    QAccessibleInterface* name = accessible_cell(table.table(), 1, 0);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::setFocusAction()}));
}

// A list asked for its accessible interface before it had cell actions is
// announced with them afterwards: the interface Qt made first goes.
TEST_F(AccessibleInputs, AListAskedBeforeItsCellActionsTakesThemAfterwards) {
    QListWidget list;
    auto* row = new QListWidgetItem(QStringLiteral("Depth 1 m"), &list);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(Qt::Checked);
    list.setSelectionMode(QAbstractItemView::NoSelection);
    QAccessibleInterface* before = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(before->tableInterface(), nullptr);
    common::set_cell_actions(&list, {common::check_toggle_action()});
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->tableInterface(), nullptr);
    EXPECT_EQ(view->tableInterface()->rowCount(), 1);
    QAccessibleInterface* cell = view->tableInterface()->cellAt(0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->state().checked);
    cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(row->checkState(), Qt::Unchecked);
    EXPECT_FALSE(cell->state().checked);
    // Disabled, the list takes no toggle, as it takes no Space.
    list.setEnabled(false);
    cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(row->checkState(), Qt::Unchecked);
}

}  // namespace
}  // namespace kelvara::ui
