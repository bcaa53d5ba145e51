/*
 * Checks the menu bar of a built main window: the text, order, icon and shortcuts of its entries,
 * and that the entries reach their handlers. The frame keeps pointers to its actions and toggles,
 * and the tests compare these with the entries found by menu and text. The later tests send real
 * key presses, which need a shown and active window, and count the triggered signals of the action
 * that should answer. Where a key opens a dialog, a scripted host must be in place first, or the
 * test would wait on a modal box.
 */
#include <functional>
#include <utility>

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QWidget>

#include "documents_test_host.h"
#include "main_window_frame_fixture.h"
#include "ui/command_line/command_window.h"
#include "ui/common/steps.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/frame_texts.h"
#include "ui/main_window/step_popups.h"

namespace kelvara::ui::main_window {
namespace {

using MainWindowMenus = testing_support::FrameTest;

// One line per entry: text, icon name and size from the theme list, shortcut.
QStringList listing(const MainWindow& win, const QMenu& menu) {
    QStringList lines;
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) {
            lines << QStringLiteral("-");
            continue;
        }
        QString icon;
        // An action missing from the theme list keeps an empty icon field, so Open Recent, which
        // has no shortcut either, is listed as "Open Recent||".
        for (const ThemedAction& t : win.frame().themed_actions) {
            if (t.action == a) icon = QStringLiteral("%1/%2").arg(t.icon_name).arg(t.size);
        }
        // The three texts go into one arg() call, which replaces all places in a single pass, so a
        // percent sign in an entry's text is not taken for a place. PortableText keeps the key
        // names the same on every platform and in every language. shortcut() gives only the first
        // key of an action; second keys have their own test below.
        lines << QStringLiteral("%1|%2|%3").arg(a->text(), icon, a->shortcut().toString(QKeySequence::PortableText));
    }
    return lines;
}

TEST_F(MainWindowMenus, TenMenusWithTheirEntriesIconsAndShortcuts) {
    // The lists are compared whole, so a moved entry or separator fails as a missing one does. A
    // double ampersand is Qt's escape for a visible one: "Slope && Batter" is shown as "Slope &
    // Batter", while a single one marks the mnemonic letter.
    const std::vector<std::pair<QString, QStringList>> expected = {
        {"&File",
         {"New|file-plus/16|Ctrl+N", "Open…|folder-open/16|Ctrl+O", "Open Recent||", "-", "Save|save/16|Ctrl+S",
          "Save As…|save/16|Ctrl+Shift+S", "-", "Save LRFD Combos…|save/16|", "Load LRFD Combos…|folder-open/16|", "-",
          "Export PNG…|download/16|", "-", "Exit||Ctrl+Q"}},
        {"&Edit", {"Undo|undo-2/16|Ctrl+Z", "Redo|redo-2/16|Ctrl+Y"}},
        {"&View",
         {"Zoom In|zoom-in/16|Ctrl++", "Zoom Out|zoom-out/16|Ctrl+-", "Fit to View|maximize/16|Ctrl+0", "-",
          "Redraw|rotate-cw/16|F5"}},
        {"&Model",
         {"Project Information|info/16|", "Pile Sections|columns-3/16|",
          "Axial Thrust Loads for Interaction Diagram|spline/16|", "-", "Soil Layer Geometry|layers/16|",
          "Soil Parameters|flask-conical/16|", "Assign Materials to Layers|square-stack/16|", "-",
          "Slope && Batter|mountain/16|", "p-y Modification Factors|sliders-horizontal/16|",
          "Tip && Side Resistance|anchor/16|", "Output Depths for p-y|move-vertical/16|"}},
        {"&Loading",
         {"Loading|weight/16|", "Load Test Data|scan/16|", "-", "Load && Resistance Cases (LRFD)|shield-check/16|"}},
        {"&Analysis",
         {"Program Options|settings/16|", "Edit Program Options…|settings/16|", "-",
          "Model Summary|clipboard-list/16|", "Run Analysis|play/16|F9", "-",
          "View Input Text File|file-text/16|", "View Processor Run Notes|file-text/16|"}},
        {"&Results",
         {"Results / Graphics|chart-spline/16|", "-", "Export Report / Tables (Word · PDF · Excel)…|file-text/16|",
          "Text Viewer|file/16|"}},
        {"&Tools",
         {"Simple Calculator|calculator/16|", "Battered Pile Load Calculator|calculator/16|",
          "Edit Custom Rebar Data…|list-tree/16|", "-", "Multi-File Analysis (Batch Run)…|batch-analysis/16|"}},
        {"&Window", {"Data Sidebar||", "Command Line||", "-", "Reset Layout|grid-2x2/16|"}},
        {"&Help", {"Kelvara Manuals|circle-help/16|F1", "About|info/16|"}},
    };
    const QList<QAction*> bar = win->menuBar()->actions();
    // Stops here on a wrong count, since the loop indexes bar by the positions of expected.
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_NE(bar[i]->menu(), nullptr);
        EXPECT_EQ(bar[i]->text(), expected[i].first);
        EXPECT_EQ(listing(*win, *bar[i]->menu()), expected[i].second) << expected[i].first.toStdString();
    }
}

TEST_F(MainWindowMenus, SecondShortcutsOfRedoAndZoomIn) {
    const QList<QKeySequence> redo = win->frame().redo_action->shortcuts();
    // The order matters: the first key is the one a menu shows beside its entry.
    EXPECT_EQ(redo, (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                         QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
    QAction* zoom_in = entry(QStringLiteral("&View"), QStringLiteral("Zoom In"));
    ASSERT_NE(zoom_in, nullptr);
    EXPECT_EQ(zoom_in->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl++")),
                                                         QKeySequence(QStringLiteral("Ctrl+="))}));
    // EXPECT_EQ compares doubles exactly, with no tolerance: the step and its reciprocal must
    // multiply to 1.0 without a rounding remainder.
    EXPECT_EQ(ZOOM_STEP * (1.0 / ZOOM_STEP), 1.0);
    EXPECT_EQ(1.0 / ZOOM_STEP, 0.8333333333333334);
}

TEST_F(MainWindowMenus, EveryStepHasOneEntryThatOpensIt) {
    ASSERT_EQ(win->frame().step_actions.size(), static_cast<std::size_t>(STEP_COUNT));
    for (int i = 0; i < STEP_COUNT; ++i) {
        const Step step = common::step_at(i);
        // Checked before at() is used, which would throw for a step without an entry.
        ASSERT_TRUE(win->frame().step_actions.contains(step)) << i;
        EXPECT_TRUE(win->frame().step_actions.at(step)->isVisible()) << i;
        EXPECT_FALSE(win->frame().step_actions.at(step)->isCheckable()) << i;
    }
    EXPECT_EQ(win->frame().step_actions.at(Step::options), entry(QStringLiteral("&Analysis"), QStringLiteral("Program Options")));
    // The analysis step belongs to Model Summary; Run Analysis in the same menu is a separate
    // action and no step entry.
    EXPECT_EQ(win->frame().step_actions.at(Step::analysis), entry(QStringLiteral("&Analysis"), QStringLiteral("Model Summary")));
    EXPECT_EQ(win->frame().step_actions.at(Step::results), entry(QStringLiteral("&Results"), QStringLiteral("Results / Graphics")));

    win->frame().step_actions.at(Step::geometry)->trigger();
    EXPECT_EQ(win->step_popups().current_step(), Step::geometry);
    // Closes the pop-up that the trigger opened, so that it does not outlast the check.
    win->step_popups().close_all(true);
}

TEST_F(MainWindowMenus, BuildingRunsNoToggleHandler) {
    EXPECT_TRUE(win->frame().sidebar_action->isChecked());
    EXPECT_FALSE(win->frame().command_line_action->isChecked());
    // isHidden() reports explicit hiding only, so it gives the right answer even if the window was
    // never shown; isVisible() would also depend on the window.
    EXPECT_FALSE(win->frame().sidebar->isHidden());
    EXPECT_FALSE(win->frame().command_toggle->isChecked());
}

TEST_F(MainWindowMenus, CommandLineEntryGoesThroughTheStatusBarToggle) {
    // Both directions are checked: the menu entry sets the toggle, and then the toggle clears the
    // menu entry. Handling one way only would leave the two out of step.
    win->frame().command_line_action->setChecked(true);
    EXPECT_TRUE(win->frame().command_toggle->isChecked());
    win->frame().command_toggle->setChecked(false);
    EXPECT_FALSE(win->frame().command_line_action->isChecked());
}

TEST_F(MainWindowMenus, PfShowsStoredValuesForFields) {
    win->document().project_for_change().is_blank_project = true;
    EXPECT_EQ(number_text(win->document(), 2.5), QString());
    // The blank flag is cleared before NaN is tried, so the empty text there comes from the value
    // itself. The same 2.5 that gave an empty text in a blank project must now give some text.
    win->document().project_for_change().is_blank_project = false;
    EXPECT_EQ(number_text(win->document(), std::numeric_limits<double>::quiet_NaN()), QString());
    EXPECT_FALSE(number_text(win->document(), 2.5).isEmpty());
}

TEST_F(MainWindowMenus, UndoPrefersTheFocusedEditorsOwnTyping) {
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    auto* field = new QLineEdit(win.get());
    field->show();
    field->setFocus();
    QApplication::setActiveWindow(win.get());
    // Focus is asked for again after activation, because QApplication::focusWidget() follows the
    // active window.
    field->setFocus();
    // insert() is recorded in the field's undo history, whereas setText() would clear it and leave
    // nothing to undo.
    field->insert(QStringLiteral("abc"));
    ASSERT_EQ(QApplication::focusWidget(), field);
    undo_smart(*win);
    EXPECT_EQ(field->text(), QString());
    redo_smart(*win);
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    field->setEnabled(false);  // a disabled editor leaves the undo to the project
    undo_smart(*win);
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
}

// Each window-wide key runs its menu action exactly once: no second
// shortcut of the window or the toolbar claims it (Qt would then fire none).
TEST_F(MainWindowMenus, WindowKeysTriggerTheirMenuActionOnce) {
    win->show();
    QApplication::setActiveWindow(win.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    // A disabled action ignores its shortcut, and a new project may have nothing to undo, so both
    // are enabled by hand.
    win->frame().undo_action->setEnabled(true);
    win->frame().redo_action->setEnabled(true);
    struct Case {
        QAction* action;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // The second keys are pressed too: Ctrl+Shift+Z must run the same redo action as Ctrl+Y, and
    // Ctrl+= stands for Zoom In.
    const Case cases[] = {
        {win->frame().undo_action, Qt::Key_Z, Qt::ControlModifier},
        {win->frame().redo_action, Qt::Key_Y, Qt::ControlModifier},
        {win->frame().redo_action, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
        {entry(QStringLiteral("&View"), QStringLiteral("Redraw")), Qt::Key_F5, Qt::NoModifier},
        {entry(QStringLiteral("&View"), QStringLiteral("Fit to View")), Qt::Key_0, Qt::ControlModifier},
        {entry(QStringLiteral("&View"), QStringLiteral("Zoom In")), Qt::Key_Equal, Qt::ControlModifier},
        {entry(QStringLiteral("&View"), QStringLiteral("Zoom Out")), Qt::Key_Minus, Qt::ControlModifier},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.action, nullptr);
        // A new spy for each row starts at zero, so the two redo rows do not add up to 2.
        QSignalSpy spy(c.action, &QAction::triggered);
        QTest::keyClick(win.get(), c.key, c.modifiers);
        EXPECT_EQ(spy.count(), 1) << c.action->text().toStdString() << " " << c.key;
    }
}

// The window's keys work from the Command Line and from a step pop-up as
// from the main window, each once; a key the focused control needs itself
// (Undo in a line holding typed text) stays with the control.
TEST_F(MainWindowMenus, WindowKeysWorkFromTheCommandLineAndThePopUps) {
    testing_support::ScriptedHost host;  // answers the boxes and file dialogs the keys open
    const common::ScopedDialogHost scoped(host);
    win->show();
    QApplication::setActiveWindow(win.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    // Opens the Command Line through its toggle, which does nothing if it is already open, and
    // puts the focus in its input line.
    const auto in_command_line = [this]() -> QWidget* {
        win->frame().command_toggle->setChecked(true);
        command_line::CommandWindow* cw = win->command_window();
        QApplication::setActiveWindow(cw);
        cw->input()->setFocus();
        return cw->input();
    };
    const auto in_popup = [this]() -> QWidget* {
        // The Command Line is closed first, so that the key is tried from the pop-up alone.
        win->frame().command_toggle->setChecked(false);
        win->frame().step_buttons.at(common::step_slot(common::Step::project))->click();
        QWidget* popup = win->step_popups().popup(common::Step::project);
        QApplication::setActiveWindow(popup);
        // Keys go to the control that holds the pop-up's focus, or to the pop-up itself when no
        // control has it.
        return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
    };
    struct Key {
        const char* entry;
        const char* menu;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {
        {"Open…", "&File", Qt::Key_O, Qt::ControlModifier},
        {"Save", "&File", Qt::Key_S, Qt::ControlModifier},
        {"Run Analysis", "&Analysis", Qt::Key_F9, Qt::NoModifier},
        {"Redraw", "&View", Qt::Key_F5, Qt::NoModifier},
    };
    // The two lambdas have different types; wrapping both in std::function lets them share one
    // list. Two places and four keys make eight presses.
    for (const auto& [where, focus] : {std::pair{"the Command Line", std::function<QWidget*()>(in_command_line)},
                                       std::pair{"a step pop-up", std::function<QWidget*()>(in_popup)}}) {
        for (const Key& k : keys) {
            // Asked for anew before each key, because the dialogs or the run started by the key
            // before may have moved the focus.
            QWidget* target = focus();
            ASSERT_NE(target, nullptr) << where;
            // The names are decoded as UTF-8 because the ellipsis in "Open…" is not a Latin-1
            // character.
            QAction* action = entry(QString::fromUtf8(k.menu), QString::fromUtf8(k.entry));
            ASSERT_NE(action, nullptr) << k.entry;
            QSignalSpy spy(action, &QAction::triggered);
            QTest::keyClick(target, k.key, k.modifiers);
            EXPECT_EQ(spy.count(), 1) << k.entry << " from " << where;
        }
    }
    QLineEdit* input = static_cast<QLineEdit*>(in_command_line());
    // With the action enabled, a count of 0 shows that the line kept the key, and not merely that
    // the action could not fire.
    win->frame().undo_action->setEnabled(true);
    QSignalSpy undone(win->frame().undo_action, &QAction::triggered);
    QTest::keyClicks(input, QStringLiteral("fit"));
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undone.count(), 0);
    // Only a change from "fit" is required, so the check does not depend on how much typing one
    // undo takes back.
    EXPECT_NE(input->text(), QStringLiteral("fit")) << "the line undid its own typing";
}

}  // namespace
}  // namespace kelvara::ui::main_window
