// The to-scale drawing of one pile cross-section onto a graphics scene: the
// outline, casing, voids, pole, core or insert, spiral or ties, bars and
// bundles, strands, steel profile and a dash-dot axis through the centre.
// The section editor's preview, the rebar calculator and the report figures
// draw with it, so a report shows a section exactly as the editor does.
//
// One scene unit is one millimetre in SI projects and one inch otherwise;
// the origin is the section centre, x to the right, y downward. Outline and
// bar pens are cosmetic, so the picture keeps thin lines at any scale; the
// size of the view or picture it is shown in does not enter the drawing.
//
// Every call clears the scene and rebuilds it whole, and leaves the scene
// rectangle equal to the bounds of what it drew. A section that cannot be
// drawn leaves a one-line message in the scene instead; no drawing error
// leaves these functions.
#pragma once

#include <string_view>

#include <QString>

#include "core/base/value.h"
#include "core/project/records.h"

class QGraphicsScene;

namespace kelvara::drawing::canvas::section_drawing {

// The texts the preview shows instead of a drawing.
inline constexpr std::string_view EMPTY_PREVIEW_MESSAGE = "Enter the section dimensions to see the preview.";
inline constexpr std::string_view TRANSVERSE_SIZE_MESSAGE = "Check the transverse reinforcement size.";
inline constexpr std::string_view LONGITUDINAL_SIZE_MESSAGE = "Check the longitudinal reinforcement size.";
inline constexpr std::string_view STRAND_SIZE_MESSAGE = "Check the strand size.";
inline constexpr std::string_view OFFSET_MESSAGE = "Check the offset of the reinforcement pattern.";
inline constexpr std::string_view TIE_LEGS_MESSAGE = "Check the number of tie legs.";
inline constexpr std::string_view BAR_POSITIONS_MESSAGE = "Check the bar positions.";
inline constexpr std::string_view DIMENSIONS_MESSAGE = "Check the section dimensions.";

struct DrawOutcome {
    bool drawn = false;  // the scene holds the section's picture
    QString message;     // otherwise the message it holds (empty: a blank scene)
};

// Draws with an explicit drawing shape ("round", "pipe", "rect", "octagon",
// "c", "t", "box", "l", "2l", "h"; any other draws a placeholder rectangle),
// as the rebar calculator does for a candidate layout. Only the top
// dimensions are read.
DrawOutcome draw_section(QGraphicsScene& scene, std::string_view shape, const core::Map& params,
                         std::string_view type_key = "", std::string_view units = "SI");

// Draws a section record as the section editor shows it: the default
// message when the section has no dimension to draw, else the drawing in
// its preview shape.
DrawOutcome draw_section(QGraphicsScene& scene, const core::Section& section, std::string_view units);

// Clears the scene and shows a one-line message centred on the origin, in
// the faint text colour; an empty message leaves the scene blank and its
// rectangle as it was.
void show_message(QGraphicsScene& scene, const QString& message);

}  // namespace kelvara::drawing::canvas::section_drawing
