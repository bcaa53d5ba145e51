/*
 * Works on a chart's axes, legend and plotted items, holding no state outside the widget.
 * Functions that change the chart queue their replot instead of drawing at once, so a run of calls
 * can share one redraw.
 */
#include "ui/plots/plot_view.h"

#include "ui/common/palette.h"
#include "ui/plots/series_plot.h"

namespace kelvara::ui::plots {

namespace {

constexpr int LEGEND_INSET = 10;

}  // namespace

// The margin is a fraction of the span, added at both ends: 0 to 10 with 0.05 shows -0.5 to 10.5.
// view_ranges then reads back the widened range.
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

void clear_curves(PlotWidget* pw) {
    pw->clearPlottables();
    pw->legend->clearItems();
    pw->replot(QCustomPlot::rpQueuedReplot);
}

void show_legend_box(PlotWidget* pw) {
    QCPLegend* legend = pw->legend;
    // A legend already visible is left as it is, so repeated calls cost nothing.
    if (legend->visible()) return;
    legend->setVisible(true);
    legend->setBrush(QColor(255, 255, 255, 232));
    legend->setBorderPen(QPen(QColor(QString::fromStdString(common::light_palette().at("border"))), 1.0));
    QCPLayoutInset* inset = pw->axisRect()->insetLayout();
    // With automatic margins on, the layout would work out its own and overwrite those set below.
    inset->setAutoMargins(QCP::msNone);
    // A right-aligned inset element sits one pixel beyond its margin.
    inset->setMargins(QMargins(LEGEND_INSET, LEGEND_INSET, LEGEND_INSET + 1, LEGEND_INSET + 1));
    // Index 0 is the legend's place as long as it is still the first element of the inset layout.
    inset->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    pw->replot(QCustomPlot::rpQueuedReplot);
}

bool legend_shown(const PlotWidget* pw) { return pw->legend->visible(); }

int legend_entry_count(const PlotWidget* pw) { return pw->legend->itemCount(); }

void add_point_marker(PlotWidget* pw, double x, double y, const QString& colour, const QString& name, double size) {
    const QColor c(colour);
    // The plot takes ownership on construction, so nothing deletes the curve here; clear_curves
    // removes it with the rest.
    auto* item = new QCPCurve(pw->xAxis, pw->yAxis);
    item->setData(QVector<double>{x}, QVector<double>{y});
    item->setLineStyle(QCPCurve::lsNone);
    item->setPen(QPen(c, 1.0));
    item->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(c, 1.0), QBrush(c), size));
    if (!name.isEmpty()) {
        item->setName(name);
        item->addToLegend();
    }
    pin_legend_font(pw);
    pw->replot(QCustomPlot::rpQueuedReplot);
}

std::vector<DrawnCurve> drawn_curves(const PlotWidget* chart) {
    // Reading the items needs the library's non-const accessors; nothing is changed.
    auto* pw = const_cast<PlotWidget*>(chart);
    std::vector<DrawnCurve> out;
    for (int i = 0; i < pw->plottableCount(); ++i) {
        // Plottables of other kinds are skipped.
        const auto* curve = qobject_cast<const QCPCurve*>(pw->plottable(i));
        if (curve == nullptr) continue;
        DrawnCurve d;
        // A curve without a legend entry keeps an empty name here, even if it has one of its own.
        if (pw->legend->hasItemWithPlottable(curve)) d.name = curve->name();
        d.line = curve->lineStyle() != QCPCurve::lsNone;
        d.markers = !curve->scatterStyle().isNone();
        // A curve without a line, such as a point marker, is reported in the colour of its
        // symbol's outline.
        d.colour = (d.line ? curve->pen().color() : curve->scatterStyle().pen().color()).name();
        for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
            d.points.emplace_back(it->key, it->value);
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace kelvara::ui::plots
