// Keeps a chart's legend off its data. A legend box inside the data area
// hides what it covers, so after the chart is drawn the legend stays where
// it is only if it covers no line or marker; else it goes to the first
// corner, from the emptiest, where it covers none, and when every corner is
// taken it stands outside the data area, right of it.
#pragma once

#include <optional>

#include <QRectF>

#include "drawing/plots/plot_style.h"
#include "drawing/plots/series_rules.h"

namespace kelvara::drawing::plots {

// The alignment in the data area's inset layout that puts the legend in
// the corner.
Qt::Alignment legend_alignment(LegendCorner corner);

// Whether the box (widget pixels) covers a line or a marker of a visible
// curve or graph of the chart, as the chart is laid out now.
bool covers_data(PlotWidget* pw, const QRectF& box);

// Moves the shown legend off the data as above; `first` is the corner to
// try before the rest (when absent, the legend's place now is tried first).
// Lays the chart out to measure it; does nothing when the legend is hidden.
void keep_legend_off_data(PlotWidget* pw, std::optional<LegendCorner> first = std::nullopt);

// Runs keep_legend_off_data once the event loop turns, after every curve
// the caller adds now; several calls before then run it once.
void keep_legend_off_data_soon(PlotWidget* pw);

// Whether the legend stands outside the data area.
bool legend_outside(const PlotWidget* pw);

// Puts a legend that stands outside back into the data area (at its
// right-top corner), so that it can be placed again.
void bring_legend_inside(PlotWidget* pw);

}  // namespace kelvara::drawing::plots
