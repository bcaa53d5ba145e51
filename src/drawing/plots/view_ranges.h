// The view ranges of a chart: dialogs that fit a chart to ranges of their
// own set them here, and the view stays until the user zooms or pans or
// the ranges are set again; and the ranges shown now (for the dialogs'
// checks and their tests).
#pragma once

#include "drawing/plots/plot_style.h"

namespace kelvara::drawing::plots {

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

}  // namespace kelvara::drawing::plots
