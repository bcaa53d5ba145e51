// The values one drawing of the 2D schematic works with, shared by its
// soil half (schematic.cpp) and its pile half (schematic_pile.cpp).
#pragma once

#include <string_view>
#include <vector>

#include "drawing/canvas/draw_input.h"
#include "drawing/canvas/schematic.h"

class QGraphicsItem;
class QGraphicsScene;

namespace kelvara::drawing::canvas::detail {

struct SchematicFrame {
    QGraphicsScene& sc;
    const DrawInput& in;
    const core::Project& p;
    std::string_view units;
    double px = PX_PER_M;        // scene units per stored length unit
    double total_len = 0.0;      // stored length unit
    double free = 0.0;           // head above the ground surface
    double ground_y = 0.0;
    double tip_y = 0.0;
    DrawnWidths widths;
    double bat_deg = 0.0;
    double tan_right = 0.0;
    double tan_left = 0.0;
    bool broken = false;         // the surface breaks at the pile axis

    // The scene y, at abscissa x, of the surface through (PILE_X, y0).
    double y_slope(double x, double y0) const {
        return x >= PILE_X ? y0 + (x - PILE_X) * tan_right : y0 + (x - PILE_X) * tan_left;
    }
};

// The soil layers, the ground line and the water table; the items under
// all others (the layers' faces and marks, the lines) go to standing.
void draw_soil(const SchematicFrame& f, std::vector<QGraphicsItem*>& standing);
// The pile, the internal forces, the loads, the batter, the labels and the
// fit request.
void draw_pile(const SchematicFrame& f, DrawOutput& out);
// Takes the items that follow the result kinds (DATA_FOLLOWS_KINDS) off a
// schematic drawn upright without loads and draws them for f's kinds.
void redraw_kinds_items(const SchematicFrame& f);

}  // namespace kelvara::drawing::canvas::detail
