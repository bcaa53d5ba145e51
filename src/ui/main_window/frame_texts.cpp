#include "ui/main_window/frame_texts.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "config/constants.h"
#include "core/base/numtext.h"
#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"

namespace kelvara::ui::main_window {

double scene_units_per_length(std::string_view units) {
    return units == core::units::US ? SCENE_PX_PER_M * 0.0254 : SCENE_PX_PER_M;
}

QString elevation_text(double scene_y, std::string_view units, const QString& decimal_point) {
    const std::string system(units);
    const double elevation =
        -scene_y / scene_units_per_length(units) * core::units::unit_display_factor(system, "depth");
    return QStringLiteral("z = ") + drawing::common::fmt_num(core::Value(elevation), "+.2f", decimal_point) +
           QStringLiteral(" ") + QString::fromStdString(core::units::u(system, "depth"));
}

QString mode_status_text(std::string_view mode) {
    QString text = QStringLiteral("Mode: ");
    for (const auto& [key, label] : config::ANALYSIS_MODES) {
        if (key == mode) {
            text += QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
            break;
        }
    }
    return text;
}

QString zoom_text(double scale) {
    if (!std::isfinite(scale) || scale <= 0.0) {
        return QStringLiteral("Zoom –");
    }
    return QStringLiteral("Zoom %1%").arg(std::llround(scale * 100.0));
}

QString elide_at_word(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString ellipsis = QStringLiteral("\u2026");
    // The longest run of whole words that leaves room for the ellipsis, as
    // long as it fills most of the room.
    for (qsizetype cut = text.lastIndexOf(QLatin1Char(' ')); cut > 0;
         cut = text.lastIndexOf(QLatin1Char(' '), cut - 1)) {
        const QString head = text.left(cut).trimmed();
        const int used = metrics.horizontalAdvance(head + ellipsis);
        if (head.isEmpty() || used > width) continue;
        if (3 * used >= 2 * width) return head + ellipsis;
        break;
    }
    // One long word (a file's path): its start and its end either side of
    // the ellipsis.
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}

CameraAngles turn_camera(CameraAngles camera, double dx, double dy) {
    // The floored remainder: the result takes the sign of the divisor, so a
    // negative angle comes back up into range (-11 gives 349).
    const double turned = camera.yaw - dx * CAMERA_YAW_PER_PX;
    double yaw = std::fmod(turned, 360.0);
    if (yaw != 0.0) {
        if (yaw < 0.0) {
            yaw += 360.0;
        }
    } else {
        yaw = 0.0;
    }
    const double pitch =
        std::max(-CAMERA_PITCH_LIMIT, std::min(CAMERA_PITCH_LIMIT, camera.pitch - dy * CAMERA_PITCH_PER_PX));
    return {yaw, pitch};
}

QPoint switch_box_position(int canvas_width, int box_width) {
    return {std::max(0, canvas_width - box_width - 12), drawing::common::RULER_TOP + 8};
}

QRect command_window_rect(QPoint canvas_top_left, QPoint canvas_bottom_right) {
    constexpr int MAX_WIDTH = 380;
    constexpr int MIN_WIDTH = 280;
    constexpr int MIN_HEIGHT = 220;
    const int height = std::max(MIN_HEIGHT, canvas_bottom_right.y() - canvas_top_left.y());
    // Floor division, also for a canvas whose corners are given reversed.
    const int half = static_cast<int>(std::floor((canvas_bottom_right.x() - canvas_top_left.x()) / 2.0));
    const int width = std::min(MAX_WIDTH, std::max(MIN_WIDTH, half));
    return {canvas_bottom_right.x() - width, canvas_top_left.y(), width, height};
}

}  // namespace kelvara::ui::main_window
