// The theme, and the window's resize.
#include <QAction>
#include <QApplication>
#include <QGraphicsScene>
#include <QResizeEvent>
#include <QTimer>

#include "ui/common/icons.h"
#include "ui/common/stylesheet.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/light_theme.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

namespace {

// Spreads the palette over the application and keeps the canvas in step with the window's size.
// apply_theme needs the view to exist: it sets the application-wide style sheet, then the canvas
// background and grid, and last reloads the icons listed in frame_.themed_actions.
QColor color_of(const drawing::common::Palette& pal, const char* key) { return QColor(QString::fromStdString(pal.at(key))); }

}  // namespace

void MainWindow::apply_theme() {
    const drawing::common::Palette& p = theme_palette();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->setStyleSheet(common::build_qss(p));
    view_->scene().setBackgroundBrush(QBrush(color_of(p, "canvas")));
    view_->canvas()->set_grid_colors(QColor(40, 60, 80, 15), QColor(40, 60, 80, 42));
    const QString tint = icon_tint();
    for (const ThemedAction& t : frame_.themed_actions) {
        if (t.action != nullptr) t.action->setIcon(common::load_icon(t.icon_name, tint, t.size));
    }
}

void MainWindow::resizeEvent(QResizeEvent* ev) {
    QMainWindow::resizeEvent(ev);
    follow_canvas_edge(*this);
    if (step_popups_->current_step() == Step::results && document_.load_cases() != nullptr && !document_.load_cases()->empty()) {
        // Put off until control is back in the event loop, so the results are drawn after the
        // resize has been handled; with the window as context, Qt drops the call if the window is
        // destroyed first.
        QTimer::singleShot(0, this, [this] { view_->draw(); });
    }
}

}  // namespace kelvara::ui::main_window
