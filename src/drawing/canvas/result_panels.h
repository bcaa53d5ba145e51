// The analysis results as panels side by side against depth: one panel per
// result kind, the curves of all load cases overlaid in each, the measured
// load-test points, the depth axis, a legend and the fit of the view. Drawn
// from plain scene items; the view facts (viewport size, horizontal scale)
// come with the input, so the same drawing serves the result chart and the
// report figures.
#pragma once

#include <string>
#include <vector>

#include <QColor>
#include <QString>

#include "drawing/canvas/draw_input.h"

class QGraphicsScene;

namespace kelvara::drawing::canvas {

// Clears the scene and draws a panel for each of kinds (empty: the input's
// result kinds, else the default four). A kind that no result holds values
// of is left out with its panel.
DrawOutput draw_result_panels(QGraphicsScene& scene, const DrawInput& in, const std::vector<std::string>& kinds = {});

// The legend's rows of the load cases, as the chart names and colours
// them: for a view that shows the legend the chart left out
// (DrawOutput::legend_outside).
struct LegendRow {
    QString text;
    QColor color;
};
std::vector<LegendRow> result_legend_rows(const DrawInput& in);

// Makes the measured load-test profiles that the panels of project draw,
// each a pass over every level, so that a drawing of the project's levels
// afterwards finds them made: a run asks it beside the analysis, off the
// window's thread, of the project whose results the window then draws.
void prepare_load_test_profiles(const core::Project& project);

namespace detail {

inline constexpr double PANEL_GAP = 34.0;
// How far a panel's title may reach past its frame on each side, into the
// gap to its neighbour's: nine tenths of the gap between two titles, so
// that a long word in a narrow panel (a wider desktop font) keeps to one
// line within the view rather than widen the chart past it.
inline constexpr double TITLE_OVERHANG = 0.45 * PANEL_GAP;

// Panel height and width for a viewport of w × h pixels and n panels.
struct PanelLayout {
    double ph = 0.0;
    double pw = 0.0;
};
PanelLayout panel_layout(double w, double h, int n);

// The wanted number of labelled ticks along a panel side of `length` scene
// units at the view's horizontal `scale`: about one per 48 pixels, held
// between lo and hi.
int tick_target(double length, double scale, int lo, int hi);

// The kinds drawn: the asked ones (or the default four), without those
// whose array no result holds.
std::vector<std::string> drawn_kinds(const std::vector<core::runs::LoadCaseResult>& results,
                                     const std::vector<std::string>& kinds);

}  // namespace detail

}  // namespace kelvara::drawing::canvas
