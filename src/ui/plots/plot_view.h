// What dialogs with a chart do beyond drawing series: set the view to
// ranges of their own (kept until the user zooms, pans or the range is set
// again), clear the curves while keeping the legend box, show the legend
// box at the top right, add a single marked point, and read back what a
// chart holds (for the dialogs' checks and their tests).
#pragma once

#include <utility>
#include <vector>

#include <QString>

#include "ui/plots/plot_style.h"

namespace kelvara::ui::plots {

struct ViewRanges {
    double x_lo = 0.0;
    double x_hi = 0.0;
    double y_lo = 0.0;
    double y_hi = 0.0;
};

// Shows x_lo..x_hi and y_lo..y_hi, each widened on both sides by margin
// times its span; the chart stops following its data, as after a zoom.
void set_view_ranges(PlotWidget* pw, double x_lo, double x_hi, double y_lo, double y_hi, double margin = 0.0);
ViewRanges view_ranges(const PlotWidget* pw);

// Removes every curve and legend entry; a legend box that is shown stays.
void clear_curves(PlotWidget* pw);

// Shows the legend box 10 pixels in from the top right corner of the data
// area, in the look of the series legend. Calling it again changes nothing.
void show_legend_box(PlotWidget* pw);
bool legend_shown(const PlotWidget* pw);
int legend_entry_count(const PlotWidget* pw);

// One point without line: a filled circle of `size` pixels in colour,
// entered in the legend under name (none when empty).
void add_point_marker(PlotWidget* pw, double x, double y, const QString& colour, const QString& name,
                      double size = 10.0);

// One item of the chart as drawn.
struct DrawnCurve {
    QString name;    // empty for an item without legend entry
    QString colour;  // "#rrggbb" of its line, or of its markers without line
    std::vector<std::pair<double, double>> points;
    bool line = true;
    bool markers = false;
};
std::vector<DrawnCurve> drawn_curves(const PlotWidget* pw);

}  // namespace kelvara::ui::plots
