/*
 * Draws series, curves and scatter points into a chart and looks after its legend. Drawing
 * functions add their items through add_item, then set the legend font, and then refit the axes or
 * just replot, depending on whether the chart still follows its data. Legend placement comes last
 * and partly from the event loop, since it depends on the final ranges and layout. Items add up
 * from call to call; redraw_series is the way to start afresh.
 */
#include "drawing/plots/series_plot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include "drawing/common/palette.h"
#include "drawing/plots/legend_clearance.h"
#include "drawing/plots/series_rules.h"

namespace kelvara::drawing::plots {

namespace {

constexpr double MARKER_SIZE = 7.0;
constexpr double MARKER_PEN = 1.4;
constexpr int LEGEND_INSET = 10;

QColor palette_colour(const char* key) { return QColor(QString::fromStdString(common::light_palette().at(key))); }

// A given colour wins; otherwise the position in the series list picks one.
QColor colour_or(const QString& color, std::size_t position) {
    if (!color.isEmpty()) return QColor(color);
    const std::string_view c = series_color(position);
    // The text is a string_view, which need not end in a null character, so its length is passed
    // along.
    return QColor(QString::fromLatin1(c.data(), static_cast<qsizetype>(c.size())));
}

// A regular outline of n corners (a star when inner > 0) within the
// plotting library's custom-marker box of six units, first corner on top.
QPainterPath outline(int n, double inner = 0.0) {
    QPainterPath path;
    // A star alternates between outer and inner corners, so five points make ten corners, 36
    // degrees apart.
    const int corners = inner > 0.0 ? 2 * n : n;
    for (int k = 0; k < corners; ++k) {
        const double r = (inner > 0.0 && k % 2 == 1) ? inner : 3.0;
        // Starting at minus 90 degrees gives (0, -3), which is the top because y grows downwards
        // on screen.
        const double a = -std::numbers::pi / 2.0 + 2.0 * std::numbers::pi * k / corners;
        const QPointF p(r * std::cos(a), r * std::sin(a));
        if (k == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QCPScatterStyle marker_style(Marker marker, const QColor& colour) {
    const QPen pen(colour, MARKER_PEN);
    // Filling with the panel colour hides the line beneath a closed marker.
    const QBrush fill(palette_colour("panel"));
    auto shape = [&](QCPScatterStyle::ScatterShape s) { return QCPScatterStyle(s, pen, fill, MARKER_SIZE); };
    switch (marker) {
        case Marker::triangle_down: return shape(QCPScatterStyle::ssTriangleInverted);
        case Marker::triangle_up: return shape(QCPScatterStyle::ssTriangle);
        case Marker::square: return shape(QCPScatterStyle::ssSquare);
        case Marker::diamond: return shape(QCPScatterStyle::ssDiamond);
        case Marker::circle: return shape(QCPScatterStyle::ssCircle);
        case Marker::pentagon: return QCPScatterStyle(outline(5), pen, fill, MARKER_SIZE);
        case Marker::hexagon: return QCPScatterStyle(outline(6), pen, fill, MARKER_SIZE);
        case Marker::star: return QCPScatterStyle(outline(5, 1.25), pen, fill, MARKER_SIZE);
        case Marker::cross: return shape(QCPScatterStyle::ssCross);
        case Marker::plus: return shape(QCPScatterStyle::ssPlus);
    }
    // Reached by a value that has no case above.
    return shape(QCPScatterStyle::ssCircle);
}

QCPCurve* add_item(PlotWidget* pw, const QVector<double>& xs, const QVector<double>& ys, const QPen& line,
                   const QString& name, std::optional<QCPScatterStyle> marker) {
    // A QCPCurve keeps the points in the order given, so a line may turn back in x; a QCPGraph
    // would sort them by x. The plot owns the item from its construction on, and clearPlottables
    // deletes it.
    auto* curve = new QCPCurve(pw->xAxis, pw->yAxis);
    curve->setData(xs, ys);
    if (line.style() == Qt::NoPen) curve->setLineStyle(QCPCurve::lsNone);
    curve->setPen(line);
    if (marker) curve->setScatterStyle(*marker);
    // A name is what brings an item into the legend.
    if (!name.isEmpty()) {
        curve->setName(name);
        curve->addToLegend();
    }
    return curve;
}

// An unnamed item without line carrying the markers at the thinned points.
void add_markers(PlotWidget* pw, const QVector<double>& xs, const QVector<double>& ys, const QCPScatterStyle& marker) {
    QVector<double> mx, my;
    for (std::size_t i : marker_positions(static_cast<std::size_t>(xs.size()))) {
        mx.push_back(xs[static_cast<qsizetype>(i)]);
        my.push_back(ys[static_cast<qsizetype>(i)]);
    }
    add_item(pw, mx, my, QPen(Qt::NoPen), QString(), marker);
}

void show_legend(PlotWidget* pw) {
    bring_legend_inside(pw);
    QCPLegend* legend = pw->legend;
    legend->setVisible(true);
    legend->setBrush(QColor(255, 255, 255, 232));
    legend->setBorderPen(QPen(palette_colour("border"), 1.0));
    QCPLayoutInset* inset = pw->axisRect()->insetLayout();
    // With automatic margins on, the layout would overwrite the ones set next.
    inset->setAutoMargins(QCP::msNone);
    // The inset layout puts a right- or bottom-aligned element one pixel
    // beyond its inner edge, so those margins are one pixel wider.
    inset->setMargins(QMargins(LEGEND_INSET, LEGEND_INSET, LEGEND_INSET + 1, LEGEND_INSET + 1));
    // Slot 0 is taken to be the legend. This corner is just a start: show_legend_box and the later
    // placement may change it.
    inset->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
}

void follow_data(PlotWidget* pw) {
    // view_all queues a replot itself, so only the other branch has to ask for one.
    if (pw->follows_data())
        pw->view_all();
    else
        pw->replot(QCustomPlot::rpQueuedReplot);
    if (pw->legend->visible()) keep_legend_off_data_soon(pw);
}

}  // namespace

PlotWidget* plot_series(PlotWidget* pw, const std::vector<Series>& series, bool markers, bool legend) {
    if (legend) show_legend(pw);
    for (std::size_t i = 0; i < series.size(); ++i) {
        const Series& s = series[i];
        // An empty series still uses up its position, so the others keep their colours and symbols
        // when one has no data.
        if (s.data.empty()) continue;
        const QColor colour = colour_or(s.color, i);
        QVector<double> xs, ys;
        for (const auto& [x, y] : s.data) {
            xs.push_back(x);
            ys.push_back(y);
        }
        const QPen line(colour, 2.0);
        if (!markers) {
            add_item(pw, xs, ys, line, s.name, std::nullopt);
            continue;
        }
        const QCPScatterStyle marker = marker_style(series_symbol(static_cast<long long>(i)), colour);
        // Up to the target each point gets a marker on the line's own item, and the legend entry
        // shows both. Longer series get thinned markers as a second, unnamed item, which avoids a
        // double legend entry.
        if (s.data.size() <= MARKER_TARGET) {
            add_item(pw, xs, ys, line, s.name, marker);
        } else {
            add_item(pw, xs, ys, line, s.name, std::nullopt);
            add_markers(pw, xs, ys, marker);
        }
    }
    pin_legend_font(pw);
    if (legend) {
        // Runs once control is back in the event loop. The series are captured by copy because the
        // caller's vector may be gone by then, and pw as context object cancels the call if the
        // chart is deleted first.
        QTimer::singleShot(0, pw, [pw, series] { place_legend(pw, series); });
        // follow_data is not used here, since it would also schedule its own legend placement
        // beside place_legend.
        if (pw->follows_data())
            pw->view_all();
        else
            pw->replot(QCustomPlot::rpQueuedReplot);
        return pw;
    }
    follow_data(pw);
    return pw;
}

PlotWidget* add_curve(PlotWidget* pw, const std::vector<double>& xs, const std::vector<double>& ys,
                      const QString& color, int width, const QString& name, std::optional<int> symbol_index) {
    const QColor colour = colour_or(color, 0);
    // Surplus values of the longer list are dropped: five xs with four ys draw four points.
    const std::size_t n = std::min(xs.size(), ys.size());
    QVector<double> qx(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(n));
    QVector<double> qy(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(n));
    add_item(pw, qx, qy, QPen(colour, width), name, std::nullopt);
    // The markers form an item of their own, so the legend entry of a curve shows only its line.
    if (symbol_index && n > 0) add_markers(pw, qx, qy, marker_style(series_symbol(*symbol_index), colour));
    pin_legend_font(pw);
    follow_data(pw);
    return pw;
}

void show_legend_box(PlotWidget* pw, LegendCorner corner) {
    show_legend(pw);
    // Has to follow show_legend, which puts the legend back at the top right.
    pw->axisRect()->insetLayout()->setInsetAlignment(0, legend_alignment(corner));
    pin_legend_font(pw);
    keep_legend_off_data_soon(pw);
}

PlotWidget* add_scatter(PlotWidget* pw, const std::vector<double>& xs, const std::vector<double>& ys, Marker marker,
                        double size, const QString& fill, const QString& outline, const QString& name) {
    const std::size_t n = std::min(xs.size(), ys.size());
    QVector<double> qx(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(n));
    QVector<double> qy(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(n));
    QCPScatterStyle style = marker_style(marker, outline.isEmpty() ? QColor(Qt::black) : QColor(outline));
    // A default QPen is solid black and 1 wide, so an empty outline is thinner than the 1.4 of
    // marker_style.
    if (outline.isEmpty()) style.setPen(QPen());
    // An empty fill leaves the marker hollow, replacing the panel colour that marker_style put in.
    style.setBrush(fill.isEmpty() ? QBrush(Qt::NoBrush) : QBrush(QColor(fill)));
    style.setSize(size);
    add_item(pw, qx, qy, QPen(Qt::NoPen), name, style);
    pin_legend_font(pw);
    follow_data(pw);
    return pw;
}

void pin_legend_font(PlotWidget* pw) {
    const QFont font = plot_font(9);
    pw->legend->setFont(font);
    // item returns null for an element that is not a legend item, hence the check.
    for (int i = 0; i < pw->legend->itemCount(); ++i)
        if (QCPAbstractLegendItem* item = pw->legend->item(i)) item->setFont(font);
}

void place_legend(PlotWidget* pw, const std::vector<Series>& series) {
    // This may run from the timer in plot_series, by which time a redraw can have hidden the
    // legend.
    if (!pw->legend->visible()) return;
    std::vector<PlotPoint> points;
    for (const Series& s : series) points.insert(points.end(), s.data.begin(), s.data.end());
    if (points.empty()) return;
    // On a reversed axis large y values lie at the bottom, so the search for the emptiest corner
    // must know the direction.
    keep_legend_off_data(pw, emptiest_corner(points, pw->yAxis->rangeReversed()));
}

PlotWidget* make_profile_plot(const QString& xlabel, const QString& ylabel, bool invert_y, int height) {
    PlotWidget* pw = make_plot(xlabel, ylabel);
    if (invert_y) pw->yAxis->setRangeReversed(true);
    pw->setMinimumHeight(height);
    // Leaves the chart 90 pixels to grow: a height of 300 allows 300 to 390.
    pw->setMaximumHeight(height + 90);
    pw->set_menu_enabled(false);
    return pw;
}

PlotWidget* redraw_series(PlotWidget* pw, const std::vector<Series>& series, bool markers, bool legend) {
    pw->clearPlottables();
    pw->legend->clearItems();
    // plot_series only ever turns the legend on, so it is hidden here for a redraw without one.
    // The following state is left alone, so a user's zoom survives the redraw.
    pw->legend->setVisible(false);
    return plot_series(pw, series, markers, legend);
}

}  // namespace kelvara::drawing::plots
