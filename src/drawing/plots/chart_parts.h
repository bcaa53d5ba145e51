// Parts of a chart that dialogs switch on or off after making it with
// make_plot: a legend box held at a fixed corner, the removal of every
// curve, a downward vertical axis, and a read-out of what a chart draws
// (for the dialogs' tests and pictures). They keep callers away from the
// plotting library itself.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QColor>
#include <QString>

#include "drawing/plots/plot_style.h"
#include "drawing/plots/series_rules.h"

namespace kelvara::drawing::plots {

// Shows the legend in the data area, dx pixels from the left edge (a
// negative dx counts from the right edge) and dy pixels below the top (a
// negative dy counts from the bottom). It lists the named curves added
// after it and stays where it is put.
void add_corner_legend(PlotWidget* pw, int dx, int dy);

// Removes every curve; with legend_entries also every legend entry (the
// legend itself stays as it is).
void remove_curves(PlotWidget* pw, bool legend_entries = true);

// Points the vertical axis downward (or upward again).
void invert_y(PlotWidget* pw, bool inverted = true);
bool y_inverted(const PlotWidget* pw);

// One drawn curve as the chart holds it.
struct DrawnCurve {
    QString name;                 // empty: no legend entry
    QColor color;                 // line colour, or marker outline of a marker-only item
    bool line = true;             // false: markers alone
    std::optional<Marker> marker; // the marker shape, when it carries markers
    std::vector<std::pair<double, double>> points;
};
std::vector<DrawnCurve> drawn_curves(PlotWidget* pw);

// The names the legend lists, in order; empty when the legend is hidden.
std::vector<QString> legend_names(const PlotWidget* pw);
bool legend_shown(const PlotWidget* pw);

// The axis titles as shown.
QString x_title(const PlotWidget* pw);
QString y_title(const PlotWidget* pw);

}  // namespace kelvara::drawing::plots
