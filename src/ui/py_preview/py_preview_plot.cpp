/*
 * Each setter stores the new state before it calls redraw, because the subclass draws from the
 * accessors; nothing is compared, so setting equal values draws again.
 */
#include "ui/py_preview/py_preview_plot.h"

namespace kelvara::ui::py_preview {

void PyPreviewPlot::set_axis_labels(const QString& x_label, const QString& y_label) {
    x_label_ = x_label;
    y_label_ = y_label;
    redraw();
}

void PyPreviewPlot::clear_curve() {
    series_.reset();
    redraw();
}

void PyPreviewPlot::show_curve(const std::vector<double>& xs, const std::vector<double>& ys, const QString& label,
                               const QColor& colour) {
    series_ = PreviewSeries{xs, ys, label, colour};
    redraw();
}

}  // namespace kelvara::ui::py_preview
