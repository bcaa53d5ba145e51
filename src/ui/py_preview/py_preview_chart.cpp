/*
 * Draws the stored preview series on a plot kit chart that fills the widget. The base class keeps
 * the labels and the series and calls redraw after each change, which rebuilds the chart from
 * them.
 */
#include "ui/py_preview/py_preview_chart.h"

#include <QVBoxLayout>

#include "drawing/plots/chart_parts.h"
#include "drawing/plots/plot_style.h"
#include "drawing/plots/series_plot.h"

namespace kelvara::ui::py_preview {
using drawing::plots::add_curve;
using drawing::plots::make_plot;
using drawing::plots::remove_curves;

PyPreviewChart::PyPreviewChart(QWidget* parent) : PyPreviewPlot(parent), chart_(make_plot()) {
    chart_->set_menu_enabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The chart was made without a parent; adding it to the layout makes it a child of this
    // widget, which then owns it.
    layout->addWidget(chart_);
}

void PyPreviewChart::redraw() {
    drawing::plots::set_axis_labels(chart_, x_label(), y_label());
    // Old curves go first, so an absent series leaves the chart empty and a new one replaces the
    // last. The series' own label is not passed on; the curve gets an empty name.
    remove_curves(chart_);
    if (const auto& s = series()) add_curve(chart_, s->xs, s->ys, s->colour.name(), 2, QString(), 0);
}

PyPreviewPlot* make_py_preview_chart(QWidget* parent) { return new PyPreviewChart(parent); }

}  // namespace kelvara::ui::py_preview
