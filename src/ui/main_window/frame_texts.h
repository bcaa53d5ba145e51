// The frame's small computations, kept apart from the widgets so that they
// can be checked on their own: the status bar's read-outs, the 3D camera
// turn and the place of the floating 2D/3D switch. The text of a stored
// value in a numeric field is common's (number_text.h), which the panels
// use as well.
#pragma once

#include <string_view>

#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QString>

#include "core/base/value.h"
#include "drawing/common/number_text.h"

namespace kelvara::ui::main_window {

// Scene units per metre of the model drawings.
inline constexpr double SCENE_PX_PER_M = 12.0;

// Scene units per stored length unit: per metre in SI, per inch in US.
double scene_units_per_length(std::string_view units);

// The elevation read-out for a pointer at scene height scene_y (scene y grows
// downwards): "z = +2.50 m", "z = -14.08 ft", with decimal_point as separator.
QString elevation_text(double scene_y, std::string_view units, const QString& decimal_point);

// "Mode: " and the label of an analysis mode key; an unknown key leaves "Mode: ".
QString mode_status_text(std::string_view mode);

// The zoom read-out for a view whose horizontal scale is scale, 1.0 being
// the scale at which one scene unit takes one pixel: "Zoom 100%". A scale
// that is not a positive finite number keeps the last sensible text out.
QString zoom_text(double scale);

// text as it fits in width pixels of metrics' font: whole, or cut after the
// last word that leaves room for an ellipsis ("Analysis complete — 4 load…")
// when that fills at least two thirds of the width; otherwise, as when one
// long word (a path) would be lost, shortened in its middle
// ("Opened: /home/…/pile.kelv").
QString elide_at_word(const QString& text, const QFontMetrics& metrics, int width);

// The text of a stored value in a numeric field (common/number_text.h).
using drawing::common::field_value_text;

// The 3D camera in degrees.
struct CameraAngles {
    double yaw = 0.0;
    double pitch = 0.0;
};

inline constexpr double CAMERA_YAW_PER_PX = 0.45;
inline constexpr double CAMERA_PITCH_PER_PX = 0.35;
inline constexpr double CAMERA_PITCH_LIMIT = 88.0;

// The camera after a middle-button drag of (dx, dy) viewport pixels: yaw
// falls by 0.45 degree per pixel to the right and is brought into [0, 360)
// by the floored remainder; pitch rises by 0.35 degree per pixel upwards
// and stops at +-88.
CameraAngles turn_camera(CameraAngles camera, double dx, double dy);

// Where the floating 2D/3D switch of width box_width sits on a canvas of
// width canvas_width: 12 px from the right edge, 8 px below the top ruler,
// never left of the canvas' left edge.
QPoint switch_box_position(int canvas_width, int box_width);

// The command window's place against the canvas, whose corners are given in
// screen coordinates: its right edge on the canvas' right edge, its top at
// the canvas' top, half the canvas wide but 280 to 380 px, as tall as the
// canvas but at least 220 px.
QRect command_window_rect(QPoint canvas_top_left, QPoint canvas_bottom_right);

}  // namespace kelvara::ui::main_window
