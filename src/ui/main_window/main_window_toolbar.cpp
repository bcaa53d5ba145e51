// The one toolbar, "Main": actions only, no step buttons, the same nine
// actions whatever the analysis mode. Its actions carry no shortcut; the
// keys belong to the menu actions and the tooltips name them.
#include <algorithm>

#include <QAction>
#include <QToolBar>

#include "ui/common/icons.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/light_theme.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

QAction* MainWindow::add_toolbar_action(QToolBar* tb, const QString& icon_name, const QString& tip,
                                       std::function<void()> slot, int size, bool checkable) {
    auto* action = new QAction(common::load_icon(icon_name, icon_tint(), size), tip, this);
    action->setToolTip(tip);
    connect(action, &QAction::triggered, this, [slot = std::move(slot)](bool) {
        if (slot) slot();
    });
    if (checkable) {
        action->setCheckable(true);
    }
    tb->addAction(action);
    frame_.themed_actions.push_back({action, icon_name, size});
    return action;
}

void MainWindow::build_toolbar() {
    QToolBar* toolbar = new QToolBar(QStringLiteral("Main"), this);
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(18, 18));
    addToolBar(toolbar);
    frame_.toolbar = toolbar;
    rebuild_toolbar();
}

void MainWindow::rebuild_toolbar() {
    // The previous actions go for good, and with them their entries in the
    // theme list, so that rebuilding many times leaves nothing behind. They
    // are deleted later: a rebuild may run inside one of their own triggers
    // (New refreshes the whole window).
    QToolBar* toolbar = frame_.toolbar;
    const QList<QAction*> previous = toolbar->actions();
    toolbar->clear();
    std::erase_if(frame_.themed_actions, [&previous](const ThemedAction& t) { return previous.contains(t.action); });
    for (QAction* action : previous) {
        if (action->parent() == this) {
            action->deleteLater();
        }
    }

    add_toolbar_action(toolbar, QStringLiteral("file-plus"), QStringLiteral("New  (Ctrl+N)"), [this] { file_actions_->new_project(); });
    add_toolbar_action(toolbar, QStringLiteral("folder-open"), QStringLiteral("Open  (Ctrl+O)"), [this] { file_actions_->open(); });
    add_toolbar_action(toolbar, QStringLiteral("save"), QStringLiteral("Save  (Ctrl+S)"), [this] { file_actions_->save(); });
    toolbar->addSeparator();
    // The project's own undo and redo, whatever has the keyboard focus.
    add_toolbar_action(toolbar, QStringLiteral("undo-2"), QStringLiteral("Undo  (Ctrl+Z)"), [this] { file_actions_->undo(); });
    add_toolbar_action(toolbar, QStringLiteral("redo-2"), QStringLiteral("Redo  (Ctrl+Y)"), [this] { file_actions_->redo(); });
    toolbar->addSeparator();
    add_toolbar_action(toolbar, QStringLiteral("zoom-in"), QStringLiteral("Zoom In  (Ctrl++)"), [this] { view_->zoom(ZOOM_STEP); });
    add_toolbar_action(toolbar, QStringLiteral("zoom-out"), QStringLiteral("Zoom Out  (Ctrl+-)"),
              [this] { view_->zoom(1.0 / ZOOM_STEP); });
    add_toolbar_action(toolbar, QStringLiteral("maximize"), QStringLiteral("Fit to View  (Ctrl+0)"), [this] {
        if (view_->canvas() != nullptr) view_->canvas()->fit_now();
    });
    toolbar->addSeparator();
    add_toolbar_action(toolbar, QStringLiteral("play"), QStringLiteral("Run Analysis  (F9)"), [this] { run_analysis(*this); });
}

}  // namespace kelvara::ui::main_window
