/*
 * Changes and reads back parts of a finished chart through its QCustomPlot objects. The changing
 * functions end with a queued replot, so several of them called in a row share one redraw. The
 * reading functions take their answers from the widget's present state and redraw nothing. The
 * legend's final place is settled later, by the deferred check that add_corner_legend requests.
 */
#include "drawing/plots/chart_parts.h"

#include "drawing/common/palette.h"
#include "drawing/plots/legend_clearance.h"
#include "drawing/plots/series_plot.h"

namespace kelvara::drawing::plots {

namespace {

// Maps a scatter style back to the kit's marker; nullopt stands both for no marker and for a shape
// the kit does not know.
std::optional<Marker> marker_of(const QCPScatterStyle& style) {
    switch (style.shape()) {
        case QCPScatterStyle::ssNone: return std::nullopt;
        case QCPScatterStyle::ssTriangleInverted: return Marker::triangle_down;
        case QCPScatterStyle::ssTriangle: return Marker::triangle_up;
        case QCPScatterStyle::ssSquare: return Marker::square;
        case QCPScatterStyle::ssDiamond: return Marker::diamond;
        case QCPScatterStyle::ssCircle: return Marker::circle;
        case QCPScatterStyle::ssCross: return Marker::cross;
        case QCPScatterStyle::ssPlus: return Marker::plus;
        case QCPScatterStyle::ssCustom: {
            // The kit's own outlines: a closed run of 5, 6 or 10 corners.
            switch (style.customPath().elementCount()) {
                // A closed outline has one element more than corners: the move to the start, then
                // one line per side. Five corners thus give 6 elements, so an outline with another
                // corner count needs its own case here.
                case 6: return Marker::pentagon;
                case 7: return Marker::hexagon;
                case 11: return Marker::star;
                default: return std::nullopt;
            }
        }
        default: return std::nullopt;
    }
}

}  // namespace

void add_corner_legend(PlotWidget* pw, int dx, int dy) {
    QCPLegend* legend = pw->legend;
    legend->setVisible(true);
    legend->setBrush(QColor(255, 255, 255, 232));
    legend->setBorderPen(QPen(QColor(QString::fromStdString(common::light_palette().at("border"))), 1.0));
    QCPLayoutInset* inset = pw->axisRect()->insetLayout();
    // Automatic margins would replace the fixed ones set below.
    inset->setAutoMargins(QCP::msNone);
    // A right- or bottom-aligned inset element sits one pixel beyond its
    // inner edge, so those margins take one pixel more.
    QMargins margins;
    Qt::Alignment where;
    if (dx < 0) {
        // dx = -10 gives a right margin of 11; dx = 0 counts as the left edge.
        margins.setRight(-dx + 1);
        where |= Qt::AlignRight;
    } else {
        margins.setLeft(dx);
        where |= Qt::AlignLeft;
    }
    if (dy < 0) {
        margins.setBottom(-dy + 1);
        where |= Qt::AlignBottom;
    } else {
        margins.setTop(dy);
        where |= Qt::AlignTop;
    }
    inset->setMargins(margins);
    // QCustomPlot puts its legend into the inset layout first, so index 0 means the legend while
    // it stands there.
    inset->setInsetAlignment(0, where);
    pin_legend_font(pw);
    // Runs after the caller has added its curves, and moves the legend away from dx, dy if it
    // covers one there.
    keep_legend_off_data_soon(pw);
    pw->replot(QCustomPlot::rpQueuedReplot);
}

void remove_curves(PlotWidget* pw, bool legend_entries) {
    // Deletes the curves, so pointers to them kept by a caller are no longer valid.
    pw->clearPlottables();
    if (legend_entries) pw->legend->clearItems();
    pw->replot(QCustomPlot::rpQueuedReplot);
}

void invert_y(PlotWidget* pw, bool inverted) {
    // Only the drawing direction turns; range and data keep their values. keep_legend_off_data
    // reads the same flag when it ranks the corners.
    pw->yAxis->setRangeReversed(inverted);
    pw->replot(QCustomPlot::rpQueuedReplot);
}

bool y_inverted(const PlotWidget* pw) { return pw->yAxis->rangeReversed(); }

std::vector<DrawnCurve> drawn_curves(PlotWidget* pw) {
    std::vector<DrawnCurve> out;
    for (int i = 0; i < pw->plottableCount(); ++i) {
        const auto* curve = qobject_cast<const QCPCurve*>(pw->plottable(i));
        // Plottables of other kinds are left out, so a position in the result need not equal the
        // plottable's index.
        if (!curve) continue;
        DrawnCurve d;
        d.name = pw->legend->hasItemWithPlottable(curve) ? curve->name() : QString();
        // A line shows only with both a line style and a pen; without either, the colour comes
        // from the marker's pen.
        d.line = curve->lineStyle() != QCPCurve::lsNone && curve->pen().style() != Qt::NoPen;
        d.marker = marker_of(curve->scatterStyle());
        d.color = d.line ? curve->pen().color() : curve->scatterStyle().pen().color();
        for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
            d.points.emplace_back(it->key, it->value);
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<QString> legend_names(const PlotWidget* pw) {
    std::vector<QString> out;
    if (!pw->legend->visible()) return out;
    for (int i = 0; i < pw->legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(pw->legend->item(i)))
            out.push_back(item->plottable()->name());
    return out;
}

bool legend_shown(const PlotWidget* pw) { return pw->legend->visible(); }

QString x_title(const PlotWidget* pw) { return pw->xAxis->label(); }
QString y_title(const PlotWidget* pw) { return pw->yAxis->label(); }

}  // namespace kelvara::drawing::plots
