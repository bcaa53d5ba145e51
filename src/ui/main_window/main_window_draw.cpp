// Theme, the one draw entry of the canvas, zoom steps, the derived load
// flags, and the window's resize.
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

// Scene units per stored length unit: metres in SI, inches in US.
double length_px(const core::Project& proj) {
    return proj.options.units == "US" ? CanvasView::PX_PER_M * 0.0254 : CanvasView::PX_PER_M;
}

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
            shown.draw();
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

void MainWindow::draw_model_2d() {
    if (parts_.drawings.model_2d) {
        parts_.drawings.model_2d(*this);
        return;
    }
    // The least schematic until the 2D drawing exists: soil layers as bands,
    // the pile's sections as bars that a double-click edits.
    const core::Project& proj = document_.project();
    QGraphicsScene* scene = scene_.get();
    scene->clear();
    const double k = length_px(proj);
    const common::Palette& p = theme_palette();
    const double above = proj.pile_head_above_ground * k;
    double depth = 0.0;
    for (std::size_t i = 0; i < proj.layers.size(); ++i) {
        const double h = std::max(0.0, static_cast<double>(proj.layers[i].thickness)) * k;
        const auto soil = proj.layers[i].soil_idx.value_or(0);
        const std::string color = soil >= 0 && static_cast<std::size_t>(soil) < proj.soils.size()
                                      ? proj.soils[static_cast<std::size_t>(soil)].color
                                      : std::string();
        auto* band = scene->addRect(QRectF(-60.0, above + depth, 120.0, h), QPen(Qt::NoPen),
                                    QBrush(QColor(common::soil_color(color, static_cast<long long>(soil)))));
        band->setOpacity(0.45);
        depth += h;
    }
    scene->addLine(QLineF(-70.0, above, 70.0, above), QPen(color_of(p, "text"), 0));
    const double width = 0.6 * k;
    for (std::size_t i = 0; i < proj.sections.size(); ++i) {
        const auto& s = proj.sections[i];
        const double top = static_cast<double>(s.top) * k;
        const double h = std::max(0.0, static_cast<double>(s.bottom) - static_cast<double>(s.top)) * k;
        auto* bar = scene->addRect(QRectF(-width / 2, top, width, h), QPen(QColor(common::C_PILE.data()), 0),
                                   QBrush(QColor(common::C_CONCRETE.data())));
        mark_section_item(*bar, static_cast<int>(i));
    }
    if (fit_pending_) {
        fit_pending_ = false;
        canvas_->fit_now();
    }
}

void MainWindow::draw_model_3d() {
    if (parts_.drawings.model_3d) {
        parts_.drawings.model_3d(*this);
        return;
    }
    // The 3D view comes with its drawing; until then the schematic, fitted
    // like the 3D drawing would be.
    draw_model_2d();
}

void MainWindow::resizeEvent(QResizeEvent* ev) {
    QMainWindow::resizeEvent(ev);
    follow_canvas_edge();
    if (current_step_ == Step::results && document_.load_cases() != nullptr && !document_.load_cases()->empty()) {
        QTimer::singleShot(0, this, [this] { draw(); });
    }
}

}  // namespace kelvara::ui::main_window
