// Series on the plot kit's charts: each a line in its own colour with hollow
// markers (thinned to about 26 along long curves), a translucent legend that
// goes, once the event loop has run, to the corner of the data area that
// covers the fewest points; one smooth curve added on its own; and the
// compact profile plots under input tables, redrawn whole after each edit.
//
// Legend labels are drawn as plain text, so a name shows exactly as given
// ("Clay < 5 m", "<b>S1</b>" with its tags as text).
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "drawing/plots/plot_handle.h"
#include "drawing/plots/series_rules.h"

namespace kelvara::drawing::plots {

// One named series: its legend text, its colour ("#RRGGBB"; empty takes the
// palette colour of its position) and its points (x, y) in drawing order.
struct Series {
    QString name;
    QString color;
    std::vector<std::pair<double, double>> data;
};

// Draws the series on pw, each series taking the colour and marker shape of
// its position in the list (series without points count too). markers
// switches the markers of all series; legend creates (or reuses) the legend
// and places it once control is back in the event loop, after what the
// caller sets right after this call (an inverted y axis above all). A chart
// that follows its data is fitted to it. Returns pw.
PlotWidget* plot_series(PlotWidget* pw, const std::vector<Series>& series, bool markers = true, bool legend = true);

// Adds one curve from parallel x and y lists (the shorter decides) in color
// (empty: the first palette colour), with a legend entry only when named;
// symbol_index switches on thinned markers of that shape (negative indexes
// count from the end). Creates, styles and places no legend. Returns pw.
PlotWidget* add_curve(PlotWidget* pw, const std::vector<double>& xs, const std::vector<double>& ys,
                      const QString& color = {}, int width = 2, const QString& name = {},
                      std::optional<int> symbol_index = std::nullopt);

// Shows the chart's legend box in a corner of the data area, 10 pixels in;
// it lists the named items, in the order they are added. Nothing moves it
// afterwards (plot_series's legend goes to the emptiest corner instead).
void show_legend_box(PlotWidget* pw, LegendCorner corner = LegendCorner::right_top);

// Adds points without connecting line, each carrying one marker of the
// shape and size: filled with fill, or hollow when fill is empty; outlined
// in outline, or in the chart's default pen when outline is empty. A legend
// entry only when named. Returns pw.
PlotWidget* add_scatter(PlotWidget* pw, const std::vector<double>& xs, const std::vector<double>& ys, Marker marker,
                        double size, const QString& fill, const QString& outline, const QString& name = {});

// Gives every legend entry the legend label font (9 pt); also for entries
// of items the caller added itself.
void pin_legend_font(PlotWidget* pw);

// Moves the legend, when shown, to the emptiest corner for these series
// (plot_series schedules it; callers rarely need it directly).
void place_legend(PlotWidget* pw, const std::vector<Series>& series);

// A compact plot for under an input table: depth growing downwards unless
// invert_y is false, between height and height + 90 pixels high, no menu.
PlotWidget* make_profile_plot(const QString& xlabel = {}, const QString& ylabel = {}, bool invert_y = true,
                              int height = 165);

// Empties any chart of the kit (data items and legend) and draws the series
// anew as plot_series does. After any number of redraws the chart carries
// one legend when the last redraw asked for one, and none otherwise.
PlotWidget* redraw_series(PlotWidget* pw, const std::vector<Series>& series, bool markers = true, bool legend = true);

}  // namespace kelvara::drawing::plots
