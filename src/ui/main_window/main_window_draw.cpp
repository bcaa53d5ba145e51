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
#include "ui/canvas/drawing_snapshot.h"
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
    // A drawing that breaks off says so on the canvas, so that what it drew
    // before does not pass for the whole picture.
    const auto broke_off = [this](const QString& reason) {
        canvas_->set_drawing_note(reason.isEmpty() ? QStringLiteral("The drawing is incomplete.")
                                                   : QStringLiteral("The drawing is incomplete: ") + reason);
        canvas_->take_in_drawing();
    };
    if (showing_3d_) {
        canvas_->set_scene_source({});
        try {
            draw_model_3d();
        } catch (const std::exception& e) {
            logger()->error("draw() mode 3D gagal\n{}", e.what());
            broke_off(QString::fromUtf8(e.what()));
        } catch (...) {
            logger()->error("draw() mode 3D gagal");
            broke_off({});
        }
        return;
    }
    const std::string_view key = step_row(current_step_).key;
    canvas_->set_scene_source({});
    try {
        panels::StepPanel& shown = panel(current_step_);
        // Only the model drawing is a pure function of the window's inputs
        // (the Results step draws it too); a step's own drawing reads its
        // panel, so its crisp picture is painted here after a wheel burst.
        const bool model = !shown.has_drawing() || current_step_ == Step::results;
        if (shown.has_drawing()) {
            apply_drawing(shown.draw(*scene_, drawing_input()));
        } else {
            draw_model_2d();
        }
        canvas_->set_scene_source(model ? canvas::ZoomPreview::SceneSource([this] {
            return canvas::drawing_snapshot(parts_.drawings.model_2d, drawing_input());
        })
                                        : canvas::ZoomPreview::SceneSource());
    } catch (const std::exception& e) {
        logger()->error("draw() panel '{}' gagal\n{}", key, e.what());
        broke_off(QString::fromUtf8(e.what()));
    } catch (...) {
        logger()->error("draw() panel '{}' gagal", key);
        broke_off({});
    }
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
    canvas_->set_ruler(out.elevation_ruler);
    // A drawing that failed part-way says so over what it drew; the failure
    // itself is in the log.
    canvas_->set_drawing_note(out.complete ? QString() : out.problem);
    if (out.fit && out.fit->set_scene_rect) {
        canvas_->set_room(out.fit->rect);
    } else {
        canvas_->take_in_drawing();
    }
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
