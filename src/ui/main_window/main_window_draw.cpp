// Theme, the one draw entry of the canvas with the inputs its scene
// builders read, zoom steps, the derived load flags, and the window's
// resize.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QResizeEvent>
#include <QTimer>

#include "core/base/log.h"
#include "core/runs/load_case_result.h"
#include "core/runs/load_scope.h"
#include "ui/common/icons.h"
#include "ui/common/stylesheet.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/base/step_panel.h"

namespace kelvara::ui::main_window {

namespace {

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto lg = core::log::get("kelvara.ui.main_window");
    return lg;
}

QColor color_of(const common::Palette& pal, const char* key) { return QColor(QString::fromStdString(pal.at(key))); }


}  // namespace

void MainWindow::apply_theme() {
    const common::Palette& p = theme_palette();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->setStyleSheet(common::build_qss(p));
    scene_->setBackgroundBrush(QBrush(color_of(p, "canvas")));
    canvas_->set_grid_colors(QColor(40, 60, 80, 15), QColor(40, 60, 80, 42));
    const QString tint = icon_tint();
    for (const ThemedAction& t : themed_actions_) {
        if (t.action != nullptr) t.action->setIcon(common::load_icon(t.icon_name, tint, t.size));
    }
}

void MainWindow::draw() {
    canvas_->model_3d = showing_3d_;
    if (showing_3d_) {
        try {
            draw_model_3d();
        } catch (const std::exception& e) {
            logger()->error("draw() mode 3D gagal\n{}", e.what());
        } catch (...) {
            logger()->error("draw() mode 3D gagal");
        }
        canvas_->take_in_drawing();
        return;
    }
    const std::string_view key = step_row(current_step_).key;
    try {
        panels::StepPanel& shown = panel(current_step_);
        if (shown.has_drawing()) {
            apply_drawing(shown.draw(*scene_, drawing_input()));
        } else {
            draw_model_2d();
        }
    } catch (const std::exception& e) {
        logger()->error("draw() panel '{}' gagal\n{}", key, e.what());
    } catch (...) {
        logger()->error("draw() panel '{}' gagal", key);
    }
    canvas_->take_in_drawing();
}

void MainWindow::zoom(double factor) { canvas_->zoom_by(factor); }

void MainWindow::sync_load_flags() { core::runs::sync_load_flags(document_.project()); }

canvas::DrawInput MainWindow::drawing_input() const {
    canvas::DrawInput in;
    in.project = &document_.project();
    in.results = document_.load_cases();
    in.result_kinds = document_.results().kinds.value_or(std::vector<std::string>{});
    in.step = common::step_index(current_step_);
    in.px_per_m = CanvasView::PX_PER_M;
    in.camera = {camera_.yaw, camera_.pitch};
    return in;
}

void MainWindow::draw_model_2d() { apply_drawing(parts_.drawings.model_2d(*scene_, drawing_input())); }

void MainWindow::draw_model_3d() { apply_drawing(parts_.drawings.model_3d(*scene_, drawing_input())); }

void MainWindow::apply_drawing(const canvas::DrawOutput& out) {
    for (const auto& [item, index] : out.section_items) mark_section_item(*item, index);
    if (out.fit && fit_pending_) {
        fit_pending_ = false;
        if (!out.fit->rect.isEmpty()) canvas_->fit_to(out.fit->rect);
    }
}

void MainWindow::resizeEvent(QResizeEvent* ev) {
    QMainWindow::resizeEvent(ev);
    follow_canvas_edge();
    if (current_step_ == Step::results && document_.load_cases() != nullptr && !document_.load_cases()->empty()) {
        QTimer::singleShot(0, this, [this] { draw(); });
    }
}

}  // namespace kelvara::ui::main_window
