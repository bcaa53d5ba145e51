/*
 * Sets both axis ranges of a chart with an optional margin and reads them back, margin included: 0
 * to 10 with margin 0.05 reads back as -0.5 to 10.5.
 */
#include "drawing/plots/view_ranges.h"

namespace kelvara::drawing::plots {

void set_view_ranges(PlotWidget* pw, double x_lo, double x_hi, double y_lo, double y_hi, double margin) {
    const double dx = (x_hi - x_lo) * margin;
    const double dy = (y_hi - y_lo) * margin;
    pw->xAxis->setRange(x_lo - dx, x_hi + dx);
    pw->yAxis->setRange(y_lo - dy, y_hi + dy);
    pw->replot(QCustomPlot::rpQueuedReplot);
}

ViewRanges view_ranges(const PlotWidget* pw) {
    const QCPRange x = pw->xAxis->range();
    const QCPRange y = pw->yAxis->range();
    return {x.lower, x.upper, y.lower, y.upper};
}

}  // namespace kelvara::drawing::plots
