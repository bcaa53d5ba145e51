// A plain x-y line chart drawn with graphics-scene items instead of a chart
// widget: two axis lines, each series as a polyline with a small hollow
// circle at every point, a legend of coloured series names, and the two
// axis captions, the x caption carrying the x range.
#pragma once

#include <vector>

#include <QString>

#include "drawing/plots/series_plot.h"

class QGraphicsScene;

namespace kelvara::ui::dialogs::special_results {

// Clears scene and draws the series (each colour a "#RRGGBB" text) on a
// W by H scene; with no point at all the scene stays empty and keeps its
// scene rectangle.
void draw_xy(QGraphicsScene& scene, const std::vector<drawing::plots::Series>& series, const QString& xlabel = {},
             const QString& ylabel = {}, double W = 620.0, double H = 240.0);

}  // namespace kelvara::ui::dialogs::special_results
