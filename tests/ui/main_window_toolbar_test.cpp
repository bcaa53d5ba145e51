/*
 * Turns the main window's toolbar into a list of text lines and compares it with a fixed listing,
 * both after start-up and after rebuilds in several modes. It also triggers actions and checks
 * that a theme change reaches the icons. Actions are found by position, separators included, so a
 * change in the toolbar's order affects the listing and the triggering tests alike.
 */
#include <QToolBar>

#include "main_window_frame_fixture.h"

namespace kelvara::ui::main_window {
namespace {

using MainWindowToolbar = testing_support::FrameTest;

QStringList toolbar_listing(const MainWindow& win) {
    QStringList lines;
    for (QAction* a : win.frame().toolbar->actions()) {
        if (a->isSeparator()) {
            lines << QStringLiteral("-");
            continue;
        }
        QString icon;
        // The icon's name and size come from the window's list of themed actions, since a QIcon
        // does not tell which file it was made from. An action outside that list gets an empty
        // icon field.
        for (const ThemedAction& t : win.frame().themed_actions) {
            if (t.action == a) icon = QStringLiteral("%1/%2").arg(t.icon_name).arg(t.size);
        }
        lines << QStringLiteral("%1|%2|%3|%4").arg(a->text(), a->toolTip(), icon, a->shortcut().toString());
    }
    return lines;
}

// The last field is empty in each action line: the keys appear in the texts and tooltips, but the
// toolbar's actions carry no shortcut themselves.
const QStringList EXPECTED = {
    "New  (Ctrl+N)|New  (Ctrl+N)|file-plus/18|",
    "Open  (Ctrl+O)|Open  (Ctrl+O)|folder-open/18|",
    "Save  (Ctrl+S)|Save  (Ctrl+S)|save/18|",
    "-",
    "Undo  (Ctrl+Z)|Undo  (Ctrl+Z)|undo-2/18|",
    "Redo  (Ctrl+Y)|Redo  (Ctrl+Y)|redo-2/18|",
    "-",
    "Zoom In  (Ctrl++)|Zoom In  (Ctrl++)|zoom-in/18|",
    "Zoom Out  (Ctrl+-)|Zoom Out  (Ctrl+-)|zoom-out/18|",
    "Fit to View  (Ctrl+0)|Fit to View  (Ctrl+0)|maximize/18|",
    "-",
    "Run Analysis  (F9)|Run Analysis  (F9)|play/18|",
};

// Whether the toolbar holds one of the step actions: it has none.
bool has_step_action(const MainWindow& win) {
    for (QAction* a : win.frame().toolbar->actions()) {
        for (const auto& [step, action] : win.frame().step_actions) {
            if (a == action) return true;
        }
    }
    return false;
}

TEST_F(MainWindowToolbar, NineActionsThreeSeparatorsWithoutShortcuts) {
    EXPECT_EQ(win->frame().toolbar->windowTitle(), QStringLiteral("Main"));
    EXPECT_FALSE(win->frame().toolbar->isMovable());
    EXPECT_EQ(win->frame().toolbar->iconSize(), QSize(18, 18));
    EXPECT_EQ(win->toolBarArea(win->frame().toolbar), Qt::TopToolBarArea);
    EXPECT_EQ(toolbar_listing(*win), EXPECTED);
    EXPECT_FALSE(has_step_action(*win));
}

TEST_F(MainWindowToolbar, RebuildsGiveTheSameContentsAndLeaveNothingBehind) {
    // Entries of a replaced toolbar must leave this list, or it would grow with each rebuild and
    // hold actions that no longer belong to the toolbar.
    const std::size_t themed = win->frame().themed_actions.size();
    for (const char* mode : {"lrfd", "nonlinear_ei", "conventional"}) {
        win->document().project_for_change().options.mode = mode;
        win->rebuild_toolbar();
        EXPECT_EQ(toolbar_listing(*win), EXPECTED) << mode;
        EXPECT_FALSE(has_step_action(*win));
        EXPECT_EQ(win->frame().themed_actions.size(), themed) << mode;
    }
}

TEST_F(MainWindowToolbar, ActionsCallTheirHandlers) {
    // Puts the zoom at 1, so that one step in gives 1.2 and one step out returns to 1 within
    // rounding.
    win->view().canvas()->resetTransform();
    win->frame().toolbar->actions().at(7)->trigger();  // Zoom In
    EXPECT_DOUBLE_EQ(win->view().canvas()->zoom_factor(), 1.2);
    win->frame().toolbar->actions().at(8)->trigger();  // Zoom Out
    EXPECT_NEAR(win->view().canvas()->zoom_factor(), 1.0, 1e-12);
}

TEST_F(MainWindowToolbar, ThemeRetintsTheCurrentToolbarIcons) {
    win->rebuild_toolbar();
    QAction* run = win->frame().toolbar->actions().back();
    // With the icon emptied first, only the theme change can fill it again. The rebuild before it
    // makes sure that the new action is the one registered.
    run->setIcon(QIcon());
    win->apply_theme();
    EXPECT_FALSE(run->icon().isNull());
}

}  // namespace
}  // namespace kelvara::ui::main_window
