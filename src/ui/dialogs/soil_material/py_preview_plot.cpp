/*
 * Keeps the curve to preview and draws it with QPainter. The base class holds the axis labels and
 * an optional series, and each of its setters ends in a redraw. The painting subclass reads them
 * back in paintEvent and works out both axis ranges anew from the data. Without a series the
 * frame, grid and labels still appear, on the default range. Samples that are not finite are left
 * out of the ranges, the line and the markers alike.
 */
#include "ui/dialogs/soil_material/py_preview_plot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/common/number_text.h"
#include "ui/common/palette.h"

namespace kelvara::ui::dialogs::soil_material {

namespace {

// A key the palette lacks gives gray, so painting goes on.
QColor palette_colour(const char* key) {
    const auto& p = common::light_palette();
    const auto it = p.find(key);
    return it != p.end() ? QColor(QString::fromStdString(it->second)) : QColor(Qt::gray);
}

// The plotted range of one axis: from zero (or below, for negative values)
// to the largest finite value, widened to whole steps of 1, 2, 2.5 or 5
// times a power of ten, so that the tick values read plainly.
struct Range {
    // These defaults serve an axis with nothing to scale by. hi must stay above lo, because the
    // painter divides by their difference.
    double lo = 0.0;
    double hi = 1.0;
    double step = 0.2;
};

// Aims at about five steps. Values from 0 to 12 give raw 2.4, a step of 2.5 and an upper end of
// 12.5; values up to 37 give raw 7.4, a step of 10 and an end of 40.
Range range_of(const std::vector<double>& v) {
    double lo = 0.0;
    double hi = 0.0;
    for (double x : v) {
        if (!std::isfinite(x)) continue;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    const double span = hi - lo;
    // Empty or all-zero data has no span, and two huge finite ends can overflow to an infinite
    // one; both take the default range.
    if (!(span > 0.0) || !std::isfinite(span)) return Range{};
    const double raw = span / 5.0;
    // Splits raw into a power of ten and a factor of roughly 1 to 10: 0.03 becomes 0.01 and 3, so
    // the step is 0.05.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / magnitude;
    const double step = (f <= 1.0 ? 1.0 : f <= 2.0 ? 2.0 : f <= 2.5 ? 2.5 : f <= 5.0 ? 5.0 : 10.0) * magnitude;
    Range r{std::floor(lo / step) * step, std::ceil(hi / step) * step, step};
    if (!(r.hi > r.lo) || !std::isfinite(r.hi - r.lo)) return Range{};
    return r;
}

// A bound on the tick loop; range_of yields about six steps at most, so the loop normally ends at
// hi.
constexpr int MAX_TICKS = 12;
constexpr int MARGIN_LEFT = 62;
constexpr int MARGIN_RIGHT = 16;
constexpr int MARGIN_TOP = 14;
constexpr int MARGIN_BOTTOM = 44;

}  // namespace

void PyPreviewPlot::set_axis_labels(const QString& x_label, const QString& y_label) {
    x_label_ = x_label;
    y_label_ = y_label;
    redraw();
}

void PyPreviewPlot::clear_curve() {
    series_.reset();
    redraw();
}

// The two lists may differ in length: painting stops at the shorter one.
void PyPreviewPlot::show_curve(const std::vector<double>& xs, const std::vector<double>& ys, const QString& label,
                               const QColor& colour) {
    series_ = PreviewSeries{xs, ys, label, colour};
    redraw();
}

PainterPyPreviewPlot::PainterPyPreviewPlot(QWidget* parent) : PyPreviewPlot(parent) {
    setObjectName(QStringLiteral("PlotSurface"));
    // Tells Qt not to erase the background first, so paintEvent has to fill the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PainterPyPreviewPlot::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect whole = rect();
    painter.fillRect(whole, palette_colour("field_bg"));
    painter.setPen(QPen(palette_colour("field_border"), 1));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the
    // shrinking.
    painter.drawRect(whole.adjusted(0, 0, -1, -1));

    // The floor of 10 keeps the plot area positive when the widget is smaller than its margins.
    const QRectF area(MARGIN_LEFT, MARGIN_TOP, std::max(10, width() - MARGIN_LEFT - MARGIN_RIGHT),
                      std::max(10, height() - MARGIN_TOP - MARGIN_BOTTOM));
    const std::optional<PreviewSeries>& s = series();
    const Range rx = s ? range_of(s->xs) : Range{};
    const Range ry = s ? range_of(s->ys) : Range{};
    // On a range of 0 to 40 and an area 400 wide starting at 62, x = 10 lands at 162. py subtracts
    // from the bottom because widget coordinates grow downwards.
    auto px = [&](double x) { return area.left() + (x - rx.lo) / (rx.hi - rx.lo) * area.width(); };
    auto py = [&](double y) { return area.bottom() - (y - ry.lo) / (ry.hi - ry.lo) * area.height(); };

    // Grid, ticks and tick values.
    QFont small = font();
    // pointSizeF is -1 for a font sized in pixels; the lower limit then gives 7.
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1.0));
    painter.setFont(small);
    const QFontMetrics fm(small);
    const QColor text = palette_colour("text");
    auto ticks = [](const Range& r) {
        std::vector<double> at;
        for (int i = 0; i <= MAX_TICKS; ++i) {
            // Computed from the index instead of by repeated adding, so rounding errors do not
            // build up. The small tolerances keep a last tick that lands just past hi and turn a
            // near-zero tick into a plain 0.
            const double t = r.lo + r.step * i;
            if (t > r.hi + r.step * 1e-9) break;
            at.push_back(std::fabs(t) < r.step * 1e-9 ? 0.0 : t);
        }
        return at;
    };
    for (double fx : ticks(rx)) {
        const double gx = px(fx);
        painter.setPen(QPen(palette_colour("grid"), 1));
        painter.drawLine(QPointF(gx, area.top()), QPointF(gx, area.bottom()));
        painter.setPen(text);
        const QString xt = common::fmt_num(fx, "g");
        painter.drawText(QPointF(gx - fm.horizontalAdvance(xt) / 2.0, area.bottom() + fm.ascent() + 4), xt);
    }
    for (double fy : ticks(ry)) {
        const double gy = py(fy);
        painter.setPen(QPen(palette_colour("grid"), 1));
        painter.drawLine(QPointF(area.left(), gy), QPointF(area.right(), gy));
        painter.setPen(text);
        const QString yt = common::fmt_num(fy, "g");
        painter.drawText(QPointF(area.left() - fm.horizontalAdvance(yt) - 5, gy + fm.ascent() / 2.0 - 1), yt);
    }
    painter.setPen(QPen(text, 1));
    painter.drawRect(area);

    // Axis labels: x under the tick values, y turned along the left edge.
    painter.setFont(font());
    const QFontMetrics lm(font());
    painter.drawText(QPointF(area.center().x() - lm.horizontalAdvance(x_label()) / 2.0, height() - 8), x_label());
    painter.save();
    // The origin moves before the turn. The text then runs upwards from it, so starting half its
    // width below the centre centres it.
    painter.translate(14, area.center().y() + lm.horizontalAdvance(y_label()) / 2.0);
    painter.rotate(-90);
    painter.drawText(QPointF(0, 0), y_label());
    painter.restore();

    if (!s) return;
    // The extra 4 pixels leave markers on the frame whole, at a radius of 2.6 plus their outline.
    painter.setClipRect(area.adjusted(-4, -4, 4, 4));
    QPainterPath path;
    // Tells whether the last point was drawable. With the third of five samples NaN, the line runs
    // from 1 to 2 and again from 4 to 5.
    bool open = false;
    const std::size_t n = std::min(s->xs.size(), s->ys.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double x = s->xs[i];
        const double y = s->ys[i];
        // A point that is no finite number breaks the line instead of
        // sending it off the chart.
        if (!std::isfinite(x) || !std::isfinite(y)) {
            open = false;
            continue;
        }
        const QPointF p(px(x), py(y));
        if (open) {
            path.lineTo(p);
        } else {
            path.moveTo(p);
            open = true;
        }
    }
    painter.setPen(QPen(s->colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setBrush(s->colour);
    painter.setPen(QPen(s->colour.darker(140), 1));
    // Drawn after the line so that the markers lie on top; a finite point between two gaps shows
    // by its marker alone.
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(s->xs[i]) || !std::isfinite(s->ys[i])) continue;
        painter.drawEllipse(QPointF(px(s->xs[i]), py(s->ys[i])), 2.6, 2.6);
    }
}

}  // namespace kelvara::ui::dialogs::soil_material
