// The main window through Qt's accessibility interfaces: every step's
// pop-up and every dialog reachable from the steps (the special analyses'
// settings and the editors they open among them) names its controls and
// describes none of them otherwise than it shows, also when opened again;
// the 2D/3D switch is in the tree, the sidebar steps and the Results
// step's plot choices act on their accessible action as on a click, and a
// layer's material is read and set through its table cell.
#include <filesystem>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "accessibility_walker.h"
#include "core/batch/batch.h"
#include "core/soil_models/registry.h"
#include "panels_test_support.h"
#include "run_action_support.h"
#include "tools_test_support.h"
#include "ui/dialogs/special_settings/special_dialogs.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/assign/assign_panel.h"
#include "ui/panels/results/results_panel.h"
#include "ui/panels/soil_params/soil_params_panel.h"

namespace kelvara::ui {
namespace {

using main_window::MainWindow;
using main_window::Step;

// Runs a real MainWindow on projects from the examples folder and compares what QAccessible
// reports with what the widgets show. The fixture gives each window test a window of its own and a
// scripted host that answers dialogs in code. The dialog walk feeds itself: a clicked button opens
// a dialog, the host hands it to ReachedDialogs, and that clicks the dialog's own buttons in turn,
// down to a set depth. Offending controls are gathered as text and compared with an empty string
// at the end, so a failure lists them together. The last two tests put a single panel on a
// PanelTestHost instead.
core::Project example(const char* name) {
    // Two steps up and then into examples: with the test data in root/tests/data, the projects
    // come from root/examples. A slash at the end of the macro's path would use up one of the two
    // steps, as parent_path then drops only the empty last name.
    const std::filesystem::path dir = std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
    return core::batch::load_project((dir / name).string());
}

// Whether the tree under iface holds the interface of object.
bool in_tree(QAccessibleInterface* iface, QObject* object, int depth = 0) {
    // A null child ends its own branch only, so callers pass on what child() gives without a
    // check. The depth limit bounds the recursion; an object more than 80 levels down counts as
    // not in the tree.
    if (iface == nullptr || depth > 80) return false;
    if (iface->object() == object) return true;
    for (int i = 0; i < iface->childCount(); ++i)
        if (in_tree(iface->child(i), object, depth + 1)) return true;
    return false;
}

// Asks for the action by name through the accessible interface and lets the window settle before
// the caller looks. The action has to be among actionNames first, so a control that does not offer
// it fails here and not in a later expectation. A failed ASSERT leaves this helper only; the
// calling test runs on.
void act(QObject* o, const QString& action) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr);
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(action));
    iface->actionInterface()->doAction(action);
    test::settle();
}

// Member order matters: scope is built from host and so comes after it, and win comes last, so
// that the window is gone before the host that answers its dialogs.
class AccessibleWindow : public ::testing::Test {
protected:
    void SetUp() override {
        win = std::make_unique<MainWindow>();
        win->document().project_for_change() = example("soft_clay_pile.kelv");
        win->refresh_all_from_project(true);
    }
    void TearDown() override {
        win->step_popups().close_all(true);
        win.reset();
    }
    test::ScriptedHost host;
    common::ScopedDialogHost scope{host};
    std::unique_ptr<MainWindow> win;
};

TEST_F(AccessibleWindow, EveryStepPopUpNamesEachFocusableControlOnce) {
    win->show();
    test::settle();
    QStringList offenders;
    for (const QString& o : test::accessibility_offenders(win.get())) offenders << QStringLiteral("window: ") + o;
    // The index of a button is read as the value of its Step, so step_buttons has to stay in the
    // order of the enum.
    for (std::size_t i = 0; i < win->frame().step_buttons.size(); ++i) {
        QAbstractButton* b = win->frame().step_buttons[i];
        if (b->isHidden() || !b->isEnabled()) continue;
        b->click();
        test::settle();
        const Step step = static_cast<Step>(i);
        main_window::StepPopup* popup = win->step_popups().popup(step);
        // A step that brings up no visible pop-up is passed over, not counted as a failure.
        if (popup == nullptr || !popup->isVisible()) continue;
        for (const QString& o : test::accessibility_offenders(popup))
            offenders << popup->windowTitle() + QStringLiteral(": ") + o;
        win->step_popups().close_all(true);
    }
    EXPECT_EQ(offenders.join(u'\n').toStdString(), "");
}

// The buttons of window that open one of the program's dialogs, but for
// those that ask for a file.
std::vector<QPushButton*> opening_buttons(QWidget& window) {
    std::vector<QPushButton*> out;
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        const QString t = b->text().trimmed();
        // findChildren also goes into dialogs that are children of this window, so the window()
        // test keeps the list to the buttons of this window itself. Hidden and disabled buttons
        // are left out, since clicking them would open nothing.
        if (b->window() != &window || !b->isVisible() || !b->isEnabled()) continue;
        // A text ending in the ellipsis character marks a button that opens a dialog; three typed
        // full stops do not count. "Edit Section" is let in by name, as it carries no ellipsis.
        if (!t.endsWith(QChar(0x2026)) && t != QStringLiteral("Edit Section")) continue;
        bool file = false;
        // The match is case-sensitive and anywhere in the text: "Import…" is dropped, while "Edit
        // Profile…" would be kept, since it holds "file" but not "File".
        for (const char* word : {"Import", "Export", "Browse", "File"})
            file = file || t.contains(QLatin1String(word));
        if (!file) out.push_back(b);
    }
    return out;
}

// Clicks every button of window that opens a dialog, on each page of its
// tab widgets in turn.
void click_openers(QWidget& window) {
    // The buttons are looked up anew at each call, because which of them are visible depends on
    // the page shown. Within one call the list is fixed before the first click, so a button that a
    // click brings up is not visited in that round.
    const auto click_shown = [&window] {
        for (QPushButton* b : opening_buttons(window)) {
            b->click();
            test::settle();
        }
    };
    click_shown();
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        if (tabs->window() != &window || !tabs->isVisible()) continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            // The page found open was already done by the call before the loop. With three pages
            // and page 1 open, the order is 1, 0, 2, and then page 1 is put back.
            if (i == was) continue;
            tabs->setCurrentIndex(i);
            test::settle();
            click_shown();
        }
        tabs->setCurrentIndex(was);
    }
}

// Every dialog the window opens is shown and walked, and so is every
// dialog its own buttons open, and theirs; each is then closed unchanged.
class ReachedDialogs {
public:
    explicit ReachedDialogs(test::ScriptedHost& host) {
        // The hook keeps a pointer to this object, which must therefore stay where it is for as
        // long as the host may open a dialog. The hook is also re-entered: click_openers runs
        // inside it and may open the next dialog before this call returns.
        host.on_dialog = [this](QDialog& d) -> int {
            // File choosers and message boxes are turned down unseen, so whatever asked goes on as
            // if the user had cancelled.
            if (qobject_cast<QFileDialog*>(&d) != nullptr || qobject_cast<QMessageBox*>(&d) != nullptr)
                return QDialog::Rejected;
            test::show_now(d);
            walk(d, d.windowTitle());
            // The limit ends chains of dialogs that open each other. A dialog opened from a pop-up
            // sees 0 here, its child 1, then 2, then 3; the one at 3 is still walked, but its
            // buttons are not clicked, which makes four levels in all.
            if (depth_ < 3) {
                ++depth_;
                click_openers(d);
                --depth_;
            }
            d.hide();
            return QDialog::Rejected;
        };
    }
    void walk(QWidget& window, const QString& title) {
        // The title is noted even when nothing offends, so that the test can tell a window without
        // offenders from one that never opened. A window walked twice is listed twice.
        titles << title;
        for (const QString& o : test::accessibility_offenders(&window)) offenders << title + QStringLiteral(": ") + o;
    }
    QStringList titles;
    QStringList offenders;

private:
    int depth_ = 0;
};

// The special analyses' example with every step and every special
// analysis switched on, its pile standing 3 m above the ground and every
// field that shows a faint 0 when empty holding another number; and the
// LRFD example, whose mode has steps of its own.
std::vector<core::Project> every_step_projects() {
    core::Project p = example("special_analyses.kelv");
    core::ProgramOptions& o = p.options;
    o.incl_batter_slope = o.use_py_modifiers = o.incl_tip_shear = o.use_load_test_data = true;
    o.consider_var_length = o.compute_pushover = o.compute_shear_demand = true;
    // Variable length and shear demand each have a switch under special as well as the option set
    // above; both are turned on here.
    p.special.var_len_enabled = p.special.shear_demand_enabled = true;
    p.pile_head_above_ground = 3.0;
    p.elevation_shift = 1.5;
    p.ground_slope_angle = 10.0;
    p.pile_batter_angle = 5.0;
    return {p, example("lrfd_pipe.kelv")};
}

TEST_F(AccessibleWindow, EveryDialogReachableFromTheStepsNamesAndDescribesEachControlTruly) {
    win->show();
    test::settle();
    // Has to exist before the first step is opened, as its constructor is what puts the walk into
    // the host.
    ReachedDialogs walked(host);
    for (const core::Project& project : every_step_projects()) {
        win->document().project_for_change() = project;
        win->refresh_all_from_project(true);
        test::settle();
        for (const Step step : common::ALL_STEPS) {
            QAbstractButton* nav = win->frame().step_buttons[common::step_slot(step)];
            if (nav->isHidden() || !nav->isEnabled()) continue;
            // Opened twice: a pop-up opened again tells what it shows then.
            for (const char* opening : {"", " (opened again)"}) {
                win->step_popups().set_active(step);
                test::settle();
                main_window::StepPopup* popup = win->step_popups().popup(step);
                if (popup == nullptr || !popup->isVisible()) continue;
                walked.walk(*popup, popup->windowTitle() + QString::fromLatin1(opening));
                // The empty suffix marks the first opening. Only then are rows picked and buttons
                // clicked; the second opening is just walked, after those clicks have had their
                // chance to leave something stale.
                if (*opening == '\0') {
                    for (QAbstractItemView* view : popup->findChildren<QAbstractItemView*>()) {
                        // Picks the first row, because a button enabled only while a row is
                        // selected would otherwise be skipped by opening_buttons. The visibility
                        // test leaves out lists not on the screen, such as that of a closed combo
                        // box.
                        if (view->model() != nullptr && view->model()->rowCount() > 0 && view->isVisible())
                            view->setCurrentIndex(view->model()->index(0, 0));
                    }
                    click_openers(*popup);
                }
                win->step_popups().close_all(true);
                test::settle();
            }
        }
    }
    namespace special = dialogs::special_settings;
    // Without these checks the test would pass if the special analyses never opened, since an
    // unopened dialog has no offenders.
    for (const char* title : {special::VARLEN_TITLE, special::PUSHOVER_TITLE, special::BUCKLING_TITLE,
                              special::STIFFNESS_TITLE, special::SHEAR_DEMAND_TITLE})
        EXPECT_TRUE(walked.titles.contains(QString::fromLatin1(title))) << title;
    // Counts walks, not different windows: a pop-up opened twice gives two titles for each
    // project.
    EXPECT_GE(walked.titles.size(), 40) << walked.titles.join(u'\n').toStdString();
    EXPECT_EQ(walked.offenders.join(u'\n').toStdString(), "") << walked.titles.join(u'|').toStdString();
}

TEST_F(AccessibleWindow, TheViewSwitchIsInTheTreeAndItsToggleSwitches) {
    win->show();
    test::settle();
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(win.get());
    for (QAbstractButton* b : win->frame().view_switch_buttons) EXPECT_TRUE(in_tree(top, b)) << b->text().toStdString();
    // Button 1 is the 3D view and button 0 the 2D view, so toggling each in turn goes there and
    // back.
    act(win->frame().view_switch_buttons[1], QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(win->view().showing_3d());
    act(win->frame().view_switch_buttons[0], QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(win->view().showing_3d());
}

TEST_F(AccessibleWindow, ASidebarStepOpensOnItsAccessibleActionAndIsNamedWithoutBlanks) {
    QAbstractButton* soil = win->frame().step_buttons[common::step_slot(Step::soil_params)];
    EXPECT_EQ(QAccessible::queryAccessibleInterface(soil)->text(QAccessible::Name), QStringLiteral("Soil Parameters"));
    act(soil, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(win->step_popups().current_step(), Step::soil_params);
    // Goes through every button, so that a step left checked beside the new one is caught too.
    for (std::size_t k = 0; k < win->frame().step_buttons.size(); ++k)
        EXPECT_EQ(win->frame().step_buttons[k]->isChecked(), k == common::step_slot(Step::soil_params)) << k;
    // Toggling the open step again keeps it open and checked, as a click does.
    act(soil, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(win->step_popups().current_step(), Step::soil_params);
    EXPECT_TRUE(soil->isChecked());
}

TEST_F(AccessibleWindow, APlotChoiceChartsOnItsAccessibleActionAsOnAClick) {
    QAction* f9 = test::f9_action(*win);
    ASSERT_NE(f9, nullptr);
    f9->trigger();
    auto& results = dynamic_cast<panels::ResultsPanel&>(win->panel(Step::results));
    const std::vector<QPushButton*>& buttons = results.plot_buttons();
    act(buttons[2], QAccessibleActionInterface::toggleAction());
    // Button 2 stands for the moment plot. The document's results are checked as well as the
    // button, since a button could look checked without anything being charted.
    EXPECT_EQ(win->document().results().kinds, std::vector<std::string>{"moment"});
    EXPECT_TRUE(buttons[2]->isChecked());
    act(buttons[3], QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(buttons[3]->isChecked());
    // The choices exclude each other: choosing button 3 has to clear button 2, and the kinds must
    // no longer be moment alone.
    EXPECT_FALSE(buttons[2]->isChecked());
    EXPECT_NE(win->document().results().kinds, std::vector<std::string>{"moment"});
}

core::Project two_layers() {
    core::Project p;
    p.options.units = "SI";
    p.layers.clear();
    for (int i = 0; i < 2; ++i) {
        core::Layer l;
        l.name = "Layer " + std::to_string(i + 1);
        l.thickness = 2.0;
        // Both layers start with no material, which the cell test relies on when it first reads
        // NOT_ASSIGNED.
        l.soil_idx.reset();
        p.layers.push_back(l);
    }
    for (const char* name : {"Clay", "Sand"}) {
        core::project::SoilMaterial m;
        m.name = name;
        // Clay and Sand share one model and its default parameters, so only their names and places
        // in the list, 0 and 1, tell them apart.
        m.model_key = "soft_clay";
        m.params = core::soil_models::default_params("soft_clay");
        p.soils.push_back(m);
    }
    return p;
}

TEST(AccessibleTableCells, ALayersMaterialIsReadAndSetThroughItsCell) {
    panels::test::PanelTestHost host;
    panels::test::Built<panels::AssignPanel> built(host);
    host.open(two_layers());
    QTableWidget* table = built.panel.table();
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(table);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->tableInterface(), nullptr);
    QAccessibleInterface* cell = view->tableInterface()->cellAt(1, 3);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QString::fromUtf8(panels::NOT_ASSIGNED));
    const auto headers = ui::test::column_header_cells(cell);
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0]->text(QAccessible::Name), QStringLiteral("Material"));

    cell->setText(QAccessible::Name, QStringLiteral("Sand"));
    // Row 1 is the second layer, and Sand is the second material, hence index 1.
    EXPECT_EQ(host.doc.project().layers[1].soil_idx, std::optional<std::int64_t>(1));
    EXPECT_EQ(host.undo_steps(), 1u) << "one edit for the one change";
    EXPECT_EQ(built.panel.material_box(1)->currentText(), QStringLiteral("Sand"));
    cell->setText(QAccessible::Name, QStringLiteral("Gravel"));  // names no material: nothing changes
    EXPECT_EQ(host.undo_steps(), 1u);
    EXPECT_EQ(view->tableInterface()->cellAt(1, 3)->text(QAccessible::Name), QStringLiteral("Sand"));

    // A choice made in the box shows in the cell.
    built.panel.material_box(0)->setCurrentIndex(1);
    // Entry 1 of the box is Clay, material 0: the entries run one ahead of the material indices.
    // This change to the other layer is the second undo step.
    EXPECT_EQ(view->tableInterface()->cellAt(0, 3)->text(QAccessible::Name), QStringLiteral("Clay"));
    EXPECT_EQ(host.doc.project().layers[0].soil_idx, std::optional<std::int64_t>(0));
    EXPECT_EQ(host.undo_steps(), 2u);
}

TEST(AccessibleTableCells, TheSoilTablesColourColumnIsNamedAndItsChipsSayTheirColour) {
    panels::test::PanelTestHost host;
    panels::test::Built<panels::SoilParamsPanel> built(host);
    host.open(two_layers());
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(built.panel.table());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->tableInterface(), nullptr);
    QAccessibleInterface* chip = view->tableInterface()->cellAt(0, 1);
    ASSERT_NE(chip, nullptr);
    const auto headers = ui::test::column_header_cells(chip);
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0]->text(QAccessible::Name), QStringLiteral("Colour"));
    // The expected name is taken from the cell's own background, in QColor's "#rrggbb" form, so
    // the test holds whatever colour the material was given.
    EXPECT_EQ(chip->text(QAccessible::Name), built.panel.table()->item(0, 1)->background().color().name());
}

}  // namespace
}  // namespace kelvara::ui
