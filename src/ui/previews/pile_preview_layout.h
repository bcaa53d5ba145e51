// What the pile preview draws, worked out without a widget: the width of a
// section along the load (from the same geometry as the model canvas, so
// the preview never shows a section wider or narrower than the canvas
// does), and the layout of the whole picture in a widget's rectangle. The
// pile is drawn with two scales: its whole length fits the drawing box,
// and the widest section end fills a fixed share of the box's width. All
// sections share that one horizontal scale, so widths keep their ratios.
#pragma once

#include <string_view>
#include <vector>

#include <QLineF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QString>

#include "core/project/records.h"

namespace kelvara::ui::previews {

// Colours, "#RRGGBB".
inline constexpr std::string_view PREVIEW_FILL = "#C8C8C8";
inline constexpr std::string_view PREVIEW_EDGE_FILL = "#B0B0B0";
inline constexpr std::string_view PREVIEW_OUTLINE = "#6E6E6E";
inline constexpr std::string_view PREVIEW_JOINT = "#3C3C3C";
inline constexpr std::string_view PREVIEW_AXIS = "#5A5A5A";
// The share of the drawing box's width the widest section end fills.
inline constexpr double WIDTH_FRACTION = 0.26;
// The least drawn width of a section end, pixels; also that of an end
// without a usable width.
inline constexpr double MIN_WIDTH_PX = 9.0;
// From the widget's top to the drawing box (the title sits there), from
// the box to the widget's bottom, and the room at the right for the depth
// axis and its labels, pixels.
inline constexpr int MARGIN_TOP = 26;
inline constexpr int MARGIN_BOTTOM = 16;
inline constexpr int AXIS_WIDTH = 44;

// Metres per section dimension unit: 0.001 (mm) in "SI", 0.0254 (in) for
// any other system.
double metres_per_unit(std::string_view units);

// The drawn width of a section along the load at its top (or its bottom),
// in the section dimension unit; 0 when no dimension of the section is a
// positive number. Never fails on section data.
double section_width(const core::Section& section, bool bottom = false);

struct PreviewBody {
    QPolygonF body;  // top left, top right, bottom right, bottom left
    QPolygonF band;  // the shaded band along the right edge
};

struct PreviewTick {
    double y = 0.0;
    QLineF tick;
    QRectF label_box;
    QString label;
};

struct PilePreviewLayout {
    // The widget's rectangle less its right and bottom pixel.
    QRect frame;
    // No section, or none reaching below the pile head: a hint instead.
    bool empty = true;
    QRectF box;
    double sy = 0.0;  // px per stored length unit
    double sx = 0.0;  // px per metre of width; 0 without any width
    double cx = 0.0;
    std::vector<PreviewBody> bodies;
    std::vector<QLineF> joints;
    QLineF axis;
    std::vector<PreviewTick> ticks;
};

// The preview of these sections (from the pile head down) of a project in
// unit system `units`, in a widget of rectangle `widget_rect`.
PilePreviewLayout pile_preview_layout(const std::vector<core::Section>& sections, std::string_view units,
                                      QRect widget_rect);

}  // namespace kelvara::ui::previews
