// The 2D schematic of the model canvas: a vertical cut through the soil
// with the pile standing in it, head at the top. Scene x runs in the
// direction of a positive lateral load, y downwards from the pile head at
// 12 scene units per metre in both unit systems; the soil block spans x 24
// to 384 with the pile axis at x 204. After a run the chosen internal force
// of every drawable load case hangs on the pile; on the load steps the
// applied loads are drawn beside it. The picture is rebuilt from nothing on
// every call and the project is never changed.
#pragma once

#include <optional>
#include <vector>

#include "drawing/canvas/draw_input.h"

class QGraphicsScene;

namespace kelvara::drawing::canvas {

// Clears the scene and draws the schematic of in.project.
DrawOutput draw_schematic(QGraphicsScene& scene, const DrawInput& in);

// On a scene that holds the schematic of the same input but for its result
// kinds, draws again what follows the kinds (the internal-force diagram and
// the labels drawn over it) and leaves the rest as it stands: a plot choice
// on thousands of layers would build every layer and its label again. The
// items come in the order draw_schematic gives them, so the scene paints
// as a drawing anew does once its labels are spaced again. None where it
// cannot be so drawn (nothing drawn, the pile turned by its batter, the
// loads over the diagram on a load step), the scene as it was.
std::optional<DrawOutput> redraw_force_diagram(QGraphicsScene& scene, const DrawInput& in);

namespace detail {

inline constexpr double SOIL_X0 = 24.0;
inline constexpr double SOIL_W = 360.0;
inline constexpr double PILE_X = SOIL_X0 + SOIL_W / 2;
// Drawn width of a section without a positive span, and the least width
// of the widest section.
inline constexpr double DEF_PILE_PX = 12.0;
inline constexpr double MIN_MAX_PX = 10.0;

// The drawn widths (scene units) at the top and bottom of every section,
// and the widest of them.
struct DrawnWidths {
    std::vector<double> top;
    std::vector<double> bottom;
    double pile_w = DEF_PILE_PX;
};
DrawnWidths drawn_widths(const core::Project& project, double width_px);

// The pile length drawn (stored length unit): the pile length, else the
// sum of the sections' "length" entries, else the soil's thickness; 0 when
// there is none of them.
double drawn_pile_length(const core::Project& project);

// The load zone around the pile head that the loading panel keeps in view.
QRectF load_zone(double pile_x);

}  // namespace detail

}  // namespace kelvara::drawing::canvas
