// The one source of a pile section's drawing geometry, so that the 2D
// schematic, the 3D view and the previews never tell different stories
// about a section: its shape kind, whether it bends about its weak axis,
// its spans along and across the load at its top and bottom, and its
// outline. World axis x is the direction of the lateral load, y lies
// across it; on the strong axis the depth d lies along the load. Spans are
// in the unit the section parameters are stored in (mm in SI, in in US).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QPointF>

#include "core/base/value.h"

namespace kelvara::drawing::canvas {

// The ten shape kinds: round, pipe, octagon, rect, box, h, c, t, l, 2l.
inline constexpr std::array<std::string_view, 10> SHAPE_KINDS = {"round", "pipe", "octagon", "rect", "box",
                                                                 "h",     "c",    "t",       "l",    "2l"};
// The shapes drawn with the steel look.
inline constexpr std::array<std::string_view, 7> STEEL_SHAPES = {"h", "2l", "t", "pipe", "c", "box", "l"};
bool is_steel_shape(std::string_view shape);
// The shapes with a strong and a weak axis.
bool has_axes(std::string_view shape);

// The parameter keys tried, in order, for the depth d and the width b of a
// shape (those of rect for a shape without its own).
struct SpanKeys {
    std::vector<std::string_view> d;
    std::vector<std::string_view> b;
};
const SpanKeys& span_keys(std::string_view shape);

// The drawing shape of a section of type type_key with these params
// (null: none).
std::string section_shape(std::string_view type_key, const core::Map* params);
// True when the section bends about its weak axis (b along the load).
bool weak_axis(std::string_view type_key, const core::Map* params);
// (top, bottom) spans along world axis "x" (the load) or any other axis
// (across it). shape, when not empty, replaces the section's own shape.
std::pair<double, double> section_spans(std::string_view type_key, const core::Map* params, std::string_view axis,
                                        std::string_view shape = {});
// (top, bottom) of the first key with a positive value; the bottom is that
// key's "_bottom" companion when positive, else the top. (0, 0) when no key
// has one. A value that does not convert is skipped.
std::pair<double, double> first_usable_span(const core::Map& params, const std::vector<std::string_view>& keys);

// The outline in local coordinates (p along b, q along d, origin at the
// centre, q = -d/2 on the top edge), closed implicitly. tf and tw of 0 or
// less take 8 % and 5 % of the smaller span.
std::vector<QPointF> local_outline(std::string_view shape, double b, double d, double tf = 0.0, double tw = 0.0);
// The outline in world coordinates for spans lx along the load and ly
// across it; the point count and order are those of local_outline.
std::vector<QPointF> world_outline(std::string_view shape, double lx, double ly, bool weak, double tf = 0.0,
                                   double tw = 0.0);

}  // namespace kelvara::drawing::canvas
