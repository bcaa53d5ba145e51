// Stand-ins for the window members that other files of this folder will
// implement (menus, toolbar, status bar, sidebar, canvas switch, about, the
// step dialog, the input filter). Whoever implements a member removes its
// stand-in here.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

// ---- main_window_menus.cpp ----
QString MainWindow::pf(double v) const { return QString::number(v); }
QAction* MainWindow::act(QMenu* menu, const QString& text, const QString& icon_name, std::function<void()> slot,
                         const QString& shortcut, int size) {
    QAction* a = menu->addAction(text);
    if (!shortcut.isEmpty()) a->setShortcut(QKeySequence(shortcut));
    if (slot) connect(a, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
    themed_actions.push_back({a, icon_name, size});
    return a;
}
QAction* MainWindow::act_toggle(QMenu* menu, const QString& text, const QString& icon_name,
                                std::function<void(bool)> slot, bool checked, int size) {
    QAction* a = menu->addAction(text);
    a->setCheckable(true);
    a->setChecked(checked);
    if (slot) connect(a, &QAction::toggled, this, [slot = std::move(slot)](bool on) { slot(on); });
    themed_actions.push_back({a, icon_name, size});
    return a;
}
void MainWindow::build_menubar() {}
// ---- main_window_toolbar.cpp ----
QAction* MainWindow::tb_action(QToolBar* tb, const QString& icon_name, const QString& tip, std::function<void()> slot,
                               int size, bool checkable) {
    QAction* a = tb->addAction(tip);
    a->setCheckable(checkable);
    if (slot) connect(a, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
    themed_actions.push_back({a, icon_name, size});
    return a;
}
void MainWindow::build_toolbar() {}
void MainWindow::rebuild_toolbar() {}
// ---- status_bar.cpp ----
QWidget* MainWindow::sb_sep() { return nullptr; }
void MainWindow::build_statusbar() {}
void MainWindow::set_status(const QString& text) {
    if (status_msg != nullptr) status_msg->setText(text);
}
void MainWindow::on_cursor(QPointF) {}
void MainWindow::update_mode_status() {}
// ---- sidebar.cpp ----
void MainWindow::toggle_sidebar(bool) {}
void MainWindow::reset_layout() {}
void MainWindow::follow_canvas_edge() {}
QWidget* MainWindow::build_sidebar() { return new QWidget; }
void MainWindow::showEvent(QShowEvent* ev) { QMainWindow::showEvent(ev); }
void MainWindow::moveEvent(QMoveEvent* ev) { QMainWindow::moveEvent(ev); }
// ---- canvas_switch.cpp ----
void MainWindow::build_dimension_box() {}
void MainWindow::place_dimension_box() {}
void MainWindow::set_canvas_3d(int idx) {
    canvas_3d = idx == 1;
    fit_pending = true;
    draw();
}
void MainWindow::rotate_3d(double, double) {}
// ---- about.cpp ----
void MainWindow::show_help() {}
void MainWindow::show_about() {}

// ---- input_filters.cpp ----
QObject* install_wheel_filter(QObject* parent) { return new QObject(parent); }

}  // namespace kelvara::ui::main_window
