// What the canvas view paints itself: the grid behind the items (scene
// units, hairlines) and, over them, the rulers, the origin marker and the
// incomplete drawing's note (viewport pixels, the same size at any zoom).
#include <algorithm>
#include <cmath>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <QScrollBar>

#include "ui/canvas/canvas_view.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"

namespace kelvara::ui::canvas {

namespace {

// The remainder of a / b with the sign of b, as Python's float % gives it.
double floored_mod(double a, double b) {
    // std::fmod takes the sign of a. With a = -30 and b = 100 it gives -30; the signs differ, so b
    // is added and the result is 70.
    double m = std::fmod(a, b);
    if (m != 0.0 && ((b < 0) != (m < 0))) m += b;
    return m;
}

// Whether the whole number k (held as a double) is a multiple of 5.
bool fifth(double k) { return std::fmod(k, 5.0) == 0.0; }

constexpr double TICK_MAJOR = 9.0;
constexpr double TICK_MINOR = 4.0;
// A fraction of the minor step, so the snap to zero scales with the ruler.
constexpr double ZERO_SNAP = 1e-09;
// More ticks than a span of 8 major steps can hold: a bound for spans so
// far from the origin that k + 1 no longer differs from k.
constexpr int TICK_LIMIT = 64;

// The arrows reach 37 pixels from the origin, so the margin of 60 drops the marker only once its
// arrows are wholly out of the viewport.
constexpr double MARKER_L = 30.0;
constexpr double MARKER_AH = 7.0;
constexpr double MARKER_AW = 5.0;
constexpr int MARKER_MARGIN = 60;

// Both the drawing of the marker's letters and origin_marker_area's measuring of them start from
// this font, so the two agree.
QFont axis_font() { return QFont(QStringLiteral("Segoe UI"), drawing::common::FS_AXIS); }

int whole(double v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

double CanvasView::nice_step(double rng, double target) {
    if (rng <= 0) return 1.0;
    const double raw = rng / target;
    // mag is the power of ten at or below raw, so one of the multiples normally holds. A span of
    // 30 gives raw 3.75 and mag 1, hence a step of 5.
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (raw <= m * mag) return m * mag;
    }
    return 10.0 * mag;
}

QString CanvasView::fmt_ruler(double v, double step) {
    // The step chooses the form, not the value, so the labels of one ruler look alike: at step 0.5
    // the value 1 also gets two decimals.
    if (step >= 1 && step == std::floor(step)) return drawing::common::fmt_num(v, "g");
    return drawing::common::fmt_num(v, ".2f");
}

CanvasView::GridLines CanvasView::grid_lines(const QRectF& rect, double step) {
    GridLines out;
    // The step is checked before anything is divided by it.
    if (step <= 0 || !finite_rect(rect)) return out;
    if (rect.width() / step > GRID_MAX_STEPS || rect.height() / step > GRID_MAX_STEPS) return out;
    // Start on the grid line at or before the edge, so that the lines stay tied to the scene
    // origin whichever strip is repainted. With left = -250 and step = 100 the remainder is 50 and
    // the first line lies at -300, index -3.
    const double left = std::trunc(rect.left() - floored_mod(rect.left(), step));
    const double top = std::trunc(rect.top() - floored_mod(rect.top(), step));
    // std::nearbyint rounds half to even, as the grid's index rule does.
    double i = std::nearbyint(left / step);
    // The index advances with x and alone decides major or minor; negative ones work too, as
    // fmod(-5, 5) compares equal to 0. A line exactly on the right edge is left out.
    for (double x = left; x < rect.right(); x += step, i += 1) {
        (fifth(i) ? out.major : out.minor).emplace_back(x, rect.top(), x, rect.bottom());
    }
    double j = std::nearbyint(top / step);
    for (double y = top; y < rect.bottom(); y += step, j += 1) {
        (fifth(j) ? out.major : out.minor).emplace_back(rect.left(), y, rect.right(), y);
    }
    return out;
}

void CanvasView::paint_grid(QPainter& painter, const QRectF& rect, double step, const QColor& minor,
                            const QColor& major) {
    const GridLines lines = grid_lines(rect, step);
    if (lines.minor.empty() && lines.major.empty()) return;
    QColor minor_colour = minor;
    // The alpha is capped, not set: the default 15 becomes 9 and the default major 42 becomes 24,
    // while a fainter colour stays as it is.
    minor_colour.setAlpha(std::min(minor_colour.alpha(), 9));
    QColor major_colour = major;
    major_colour.setAlpha(std::min(major_colour.alpha(), 24));
    QPen minor_pen(minor_colour, 0.0);
    minor_pen.setCosmetic(true);
    QPen major_pen(major_colour, 0.0);
    major_pen.setCosmetic(true);
    // The painter is the caller's: without save and restore, the hint, clip and pen set here would
    // carry over to what it paints next.
    painter.save();
    // Hairlines one device pixel wide: smoothing would only spread them
    // over two, and costs the most of a repaint.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Translucent hairlines with no clip round them take the raster
    // engine's slow path: about 70 ms for the grid of a window 1280 pixels
    // wide, 1.5 ms clipped to the rectangle the grid fills. The clip cuts
    // nothing of the grid; it is there for that speed.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setPen(minor_pen);
    painter.drawLines(lines.minor.data(), static_cast<int>(lines.minor.size()));
    painter.setPen(major_pen);
    painter.drawLines(lines.major.data(), static_cast<int>(lines.major.size()));
    painter.restore();
}

void CanvasView::drawBackground(QPainter* painter, const QRectF& rect) {
    // Over the standing part, painted or put back, only the rest is painted.
    if (pass_ == Pass::rest) return;
    // The brush goes down first, then the grid over it. The standing pass comes through here as
    // well, so the background lies under the standing items.
    QGraphicsView::drawBackground(painter, rect);
    if (model_3d) return;
    paint_grid(*painter, rect, grid_step, grid_minor, grid_major);
}

BackgroundPaint CanvasView::background_paint() const {
    // The settings are captured by value, so the callable never reads the view while it runs on
    // another thread, and later colour changes do not reach it. Its brush-then-grid order has to
    // match drawBackground, or the picture would differ from the view.
    return [base = view_background(backgroundBrush()), grid = !model_3d, step = grid_step, minor = grid_minor,
            major = grid_major](QPainter& painter, const QRectF& rect, const QGraphicsScene& scene) {
        base(painter, rect, scene);
        if (grid) paint_grid(painter, rect, step, minor, major);
    };
}

void CanvasView::paintEvent(QPaintEvent* ev) {
    if (preview_.showing()) {
        {
            // The inner scope ends this painter before the next one opens: a paint device takes
            // only one active painter at a time.
            QPainter scene_painter(viewport());
            scene_painter.setRenderHints(renderHints());
            preview_.draw(scene_painter,
                          [this](QPainter& painter, const QRectF& rect) { drawBackground(&painter, rect); });
        }
        // The view's own marks at the present zoom, painted as over the scene.
        QPainter p(viewport());
        draw_overlay(p);
        return;
    }
    if (slide_ && paint_slide()) return;
    ++scene_paints_;
    paint_scene(ev);
    QPainter p(viewport());
    // Called before the overlay is drawn, while the viewport holds only the scene. Rulers in a
    // kept picture would travel with it when a slide moves it.
    preview_.keep(p, ev->region());
    draw_overlay(p);
}

QPoint CanvasView::scroll_now() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

void CanvasView::begin_slide(QPointF centre) {
    slide_.reset();
    const QRect port = viewport()->rect();
    // How far the view is to scroll, in viewport pixels. For an 800 by 600 viewport, whose centre
    // is (399, 299), a target mapped to (699, 299) gives a shift of (300, 0) and an area of 1100
    // by 600.
    const QPoint shift = mapFromScene(centre) - port.center();
    const QRect area = port.united(port.translated(shift));
    const qreal dpr = viewport()->devicePixelRatio();
    QImage picture(area.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    // Without a picture there is no slide, and paintEvent goes on painting the scene.
    if (picture.isNull()) return;
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QRegion rest(area);
    {
        QPainter p(&picture);
        p.setRenderHints(renderHints());
        // What the view shows now is on screen already: only the scene
        // beside it is rendered.
        if (const QImage* shown = preview_.whole_picture(); shown != nullptr && shown->devicePixelRatio() == dpr) {
            p.drawImage(port.topLeft() - area.topLeft(), *shown);
            rest -= QRegion(port);
        }
        // A region minus the viewport may fall into several rectangles. Each is read at its
        // viewport place and written relative to the picture's own corner; with no kept picture
        // this is the whole area.
        for (const QRect& r : rest) render(&p, QRectF(r.translated(-area.topLeft())), r);
    }
    slide_ = Slide{std::move(picture), area.topLeft(), scroll_now(), transform()};
}

void CanvasView::end_slide() {
    if (!slide_) return;
    slide_.reset();
    viewport()->update();
}

bool CanvasView::paint_slide() {
    // After a zoom the picture has the wrong scale. Returning false lets this paint event paint
    // the scene at once; the update covers the viewport outside the event's region.
    if (transform() != slide_->transform) {
        slide_.reset();
        viewport()->update();
        return false;
    }
    QPainter p(viewport());
    // The picture moves against the scroll bars: 30 further right on the bar puts it 30 pixels
    // further left.
    p.drawImage(slide_->corner - (scroll_now() - slide_->scroll), slide_->picture);
    draw_overlay(p);
    return true;
}

void CanvasView::draw_overlay(QPainter& p) const {
    const bool rulers = elev_ruler_ && !lock_fit_ && finite_view() && std::isfinite(elev_ruler_->elev0) &&
                        std::isfinite(elev_ruler_->ppm);
    if (rulers) {
        // The marker comes first, so that the ruler bands cover it where they meet.
        draw_origin_marker(p, elev_ruler_->elev0, elev_ruler_->ppm);
        draw_rulers(p, elev_ruler_->elev0, elev_ruler_->ppm);
    }
    if (!drawing_note_.isEmpty()) draw_note(p);
}

void CanvasView::draw_rulers(QPainter& p, double elev0, double ppm) const {
    const int top_band = drawing::common::RULER_TOP;
    const int left_band = drawing::common::RULER_LEFT;
    const int w = viewport()->width();
    const int h = viewport()->height();
    p.fillRect(QRect(0, 0, w, top_band), ruler_bg);
    p.fillRect(QRect(0, 0, left_band, h), ruler_bg);
    const QPen line(ruler_line, 1);
    p.setPen(line);
    p.drawLine(0, top_band, w, top_band);
    p.drawLine(left_band, 0, left_band, h);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(axis_font());

    struct Ruler {
        double a;
        double b;
        bool x_axis;
    };
    const QPointF corner = mapToScene(QPoint(left_band, top_band));
    // Scene y grows downwards while elevation falls: with elev0 = 10 and ppm = 100, scene y 250
    // reads 7.5. The ranges start at the inner edges of the bands.
    const Ruler rulers[] = {
        {corner.x() / ppm, mapToScene(QPoint(w, top_band)).x() / ppm, true},
        {elev0 - corner.y() / ppm, elev0 - mapToScene(QPoint(left_band, h)).y() / ppm, false},
    };
    for (const Ruler& r : rulers) {
        const double lo = std::min(r.a, r.b);
        const double hi = std::max(r.a, r.b);
        // A ppm of zero ends here, as its divisions give no finite range.
        if (!std::isfinite(lo) || !std::isfinite(hi)) continue;
        const double major_step = nice_step(hi - lo);
        const double minor_step = major_step / 5.0;
        // Whole minor steps enclosing the range. From 1.3 to 9.1 the major step is 1 and the minor
        // 0.2, so k runs from 6 to 46. Each value is computed from k, so no rounding error adds
        // up, and every fifth k is major.
        const double k0 = std::floor(lo / minor_step);
        const double k1 = std::ceil(hi / minor_step);
        for (int n = 0; n <= TICK_LIMIT && k0 + n <= k1; ++n) {
            const double k = k0 + n;
            double value = k * minor_step;
            if (std::fabs(value) < minor_step * ZERO_SNAP) value = 0.0;
            const bool major = fifth(k);
            const double len = major ? TICK_MAJOR : TICK_MINOR;
            if (r.x_axis) {
                const int px = mapFromScene(QPointF(value * ppm, 0.0)).x();
                if (px < left_band) continue;
                p.setPen(line);
                p.drawLine(QLineF(px, top_band - len, px, top_band));
                if (major) {
                    p.setPen(QPen(ruler_text));
                    p.drawText(QRectF(px - 34, 0, 68, top_band - 5), Qt::AlignHCenter | Qt::AlignVCenter,
                               fmt_ruler(value, major_step));
                }
            } else {
                // The inverse of the elevation formula above; the two must change together.
                const int py = mapFromScene(QPointF(0.0, (elev0 - value) * ppm)).y();
                if (py < top_band) continue;
                p.setPen(line);
                p.drawLine(QLineF(left_band - len, py, left_band, py));
                if (major) {
                    p.setPen(QPen(ruler_text));
                    p.drawText(QRectF(0, py - 7, left_band - 11, 14), Qt::AlignRight | Qt::AlignVCenter,
                               fmt_ruler(value, major_step));
                }
            }
        }
    }

    // The corner is filled again because labels of ticks close to it reach into it: an x label
    // starts 34 pixels left of its tick.
    p.fillRect(QRect(0, 0, left_band, top_band), ruler_bg);
    p.setPen(line);
    p.drawLine(0, top_band, left_band, top_band);
    p.drawLine(left_band, 0, left_band, top_band);
    p.setPen(QPen(ruler_text));
    p.drawText(QRect(0, 0, left_band - 4, top_band), Qt::AlignRight | Qt::AlignVCenter, ruler_unit);
}

std::optional<QRectF> CanvasView::origin_marker_area() const {
    // The same conditions as in draw_overlay, so that labels do not keep clear of a marker that is
    // not drawn.
    if (!elev_ruler_ || lock_fit_ || !finite_view() || !std::isfinite(elev_ruler_->elev0) ||
        !std::isfinite(elev_ruler_->ppm))
        return std::nullopt;
    // The arrows, the ring, and the letters beside their heads.
    QFont bold = axis_font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const double l = whole(MARKER_L);
    const double left = -14.0 - 2.0;
    // The higher of the arrow tip, at 37, and the letter Y, whose baseline is 26 above the origin:
    // an ascent of 12 makes it 38. These offsets repeat those of draw_origin_marker and must
    // follow them.
    const double top = -std::max(MARKER_L + MARKER_AH, l - 4.0 + metrics.ascent());
    const double right = std::max(MARKER_L + MARKER_AH, l - 2.0 + metrics.horizontalAdvance(QStringLiteral("X")));
    const double bottom = 14.0 + metrics.descent();
    // Scene position times zoom, without the scroll: elev0 = 3 and ppm = 100 at zoom 0.5 give y =
    // 150.
    const QPointF o = QPointF(0.0, elev_ruler_->elev0 * elev_ruler_->ppm) * zoom_factor();
    return QRectF(o.x() + left, o.y() + top, right - left, bottom - top);
}

void CanvasView::draw_origin_marker(QPainter& p, double elev0, double ppm) const {
    // The marker stands at elevation zero, which is scene y 0 only when elev0 is 0.
    const QPoint o = mapFromScene(QPointF(0.0, elev0 * ppm));
    const int ox = o.x();
    const int oy = o.y();
    if (ox < -MARKER_MARGIN || ox > viewport()->width() + MARKER_MARGIN || oy < -MARKER_MARGIN ||
        oy > viewport()->height() + MARKER_MARGIN) {
        return;
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor red(QStringLiteral("#C0392B"));
    const QColor green(QStringLiteral("#1E8449"));
    const int l = whole(MARKER_L);
    p.setPen(QPen(red, 1.6));
    p.drawLine(ox, oy, ox + l, oy);
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawPolygon(QPolygonF({QPointF(ox + MARKER_L + MARKER_AH, oy), QPointF(ox + MARKER_L, oy - MARKER_AW / 2),
                             QPointF(ox + MARKER_L, oy + MARKER_AW / 2)}));
    p.setPen(QPen(green, 1.6));
    p.drawLine(ox, oy, ox, oy - l);
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawPolygon(QPolygonF({QPointF(ox, oy - MARKER_L - MARKER_AH), QPointF(ox - MARKER_AW / 2, oy - MARKER_L),
                             QPointF(ox + MARKER_AW / 2, oy - MARKER_L)}));
    // Without this the ring would be filled with the green of the arrow head.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(QStringLiteral("#3A4750")), 1.3));
    p.drawEllipse(QPointF(ox, oy), 4.0, 4.0);
    QFont bold = axis_font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(QPen(red));
    p.drawText(QPoint(ox + l - 2, oy + 14), QStringLiteral("X"));
    p.setPen(QPen(green));
    p.drawText(QPoint(ox - 14, oy - l + 4), QStringLiteral("Y"));
}

void CanvasView::draw_note(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont font = axis_font();
    font.setBold(true);
    p.setFont(font);
    const int left = elev_ruler_ ? drawing::common::RULER_LEFT + 8 : 8;
    // The floor of 40 keeps the wrapping width positive in a very narrow viewport.
    const int room = std::max(40, viewport()->width() - left - 8);
    const QFontMetrics fm(font);
    const QRect text = fm.boundingRect(QRect(0, 0, room - 16, 1000), Qt::TextWordWrap, drawing_note_);
    // Eight pixels of padding at the sides, six above and below. A text 40 high in a viewport of
    // 600 gives a box from 540 to 592, 8 above the bottom edge.
    const QRect box(left, viewport()->height() - text.height() - 20, text.width() + 16, text.height() + 12);
    p.fillRect(box, QColor(QStringLiteral("#FDEDEC")));
    p.setPen(QPen(QColor(QStringLiteral("#C0392B")), 1));
    // A one-pixel outline reaches one pixel beyond its rectangle to the right and below, so it is
    // drawn one smaller to stay on the fill.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.drawText(box.adjusted(8, 6, -8, -6), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, drawing_note_);
}

}  // namespace kelvara::ui::canvas
