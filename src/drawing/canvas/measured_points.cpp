#include "drawing/canvas/measured_points.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include "drawing/canvas/materials.h"

namespace kelvara::drawing::canvas {

namespace {

// How far from its centre a dot's outline reaches.
constexpr double DOT_REACH = DOT_RADIUS + DOT_OUTLINE / 2;
// The stamp of a dot is used up to this size in pixels; a larger dot is
// drawn as itself.
constexpr int LARGEST_STAMP = 96;
// The dots are thinned to cells of a THINNING_STEPS-th of a device pixel:
// finer, the outlines of many dots over one pixel darken it as they do
// drawn one by one.
constexpr int THINNING_STEPS = 8;
// The most cells over which the dots are thinned at once (a bit each); a
// larger picture gets every dot.
constexpr double MOST_THINNING_CELLS = 268435456.0;
// Cells are counted in int: a device position beyond this (a picture of
// another scale than any screen's) gets every dot.
constexpr double MOST_CELL_COORDINATE = 1.0e9;

QPen dot_pen() { return QPen(colour("#1A1A1A"), DOT_OUTLINE); }
QBrush dot_brush() { return QBrush(colour("#E8B23A")); }

// The integer at or below v, which lies within the picture's cells: floor
// without the call to the library that std::floor costs on a baseline x86.
int floor_int(double v) {
    const int i = static_cast<int>(v);
    return v < i ? i - 1 : i;
}

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The scale of t when it is a plain zoom (and a shift), else 0.
double plain_zoom(const QTransform& t) {
    return t.type() <= QTransform::TxScale && t.m11() == t.m22() && t.m11() > 0 ? t.m11() : 0.0;
}

}  // namespace

QRectF dot_rect(QPointF centre) {
    return QRectF(centre.x() - DOT_RADIUS, centre.y() - DOT_RADIUS, 2 * DOT_RADIUS, 2 * DOT_RADIUS);
}

DotRows dot_rows(std::vector<QPointF> points) {
    DotRows out;
    out.points = std::move(points);
    std::array<std::size_t, 4>& e = out.extremes;
    for (std::size_t i = 1; i < out.points.size(); ++i) {
        const QPointF& p = out.points[i];
        if (p.x() < out.points[e[0]].x()) e[0] = i;
        if (p.y() < out.points[e[1]].y()) e[1] = i;
        if (p.x() > out.points[e[2]].x()) e[2] = i;
        if (p.y() > out.points[e[3]].y()) e[3] = i;
    }
    return out;
}

MeasuredPoints::MeasuredPoints(std::shared_ptr<const DotRows> rows, DotPlace place, Tip tip)
    : rows_(std::move(rows)), place_(place), tip_(std::move(tip)) {
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, true);
    setAcceptHoverEvents(true);
    if (size() == 0) return;
    // The bounds are those a dot item of each dot would have: the outline
    // of its stroke, which only the outermost dots reach (the place keeps
    // the order of values and of depths).
    for (const std::size_t i : rows_->extremes) {
        const QPointF c = centre(i);
        if (!std::isfinite(c.x()) || !std::isfinite(c.y())) continue;
        QGraphicsEllipseItem probe(dot_rect(c));
        probe.setPen(dot_pen());
        bounds_ |= probe.boundingRect();
    }
}

std::optional<std::size_t> MeasuredPoints::dot_at(QPointF p) const {
    if (!bounds_.contains(p)) return std::nullopt;
    constexpr double R2 = DOT_REACH * DOT_REACH;
    for (std::size_t i = size(); i-- > 0;) {
        const QPointF c = centre(i);
        const double dx = c.x() - p.x();
        const double dy = c.y() - p.y();
        if (dx * dx + dy * dy <= R2) return i;
    }
    return std::nullopt;
}

namespace {

thread_local std::size_t thinnings_here = 0;

// The most thinnings a thread remembers: the panels of one chart, each
// with its own rows.
constexpr std::size_t REMEMBERED_THINNINGS = 4;

// What a paint kept, for a paint of the same rows, place, transform and
// exposed part (compared exactly: a fuzzy match could keep other dots).
struct Remembered {
    // Watched, not kept alive: no two live rows share an address.
    std::weak_ptr<const DotRows> rows;
    DotPlace place;
    QTransform t;
    QRectF area;
    MeasuredPoints::Thinned kept;

    bool matches(const DotRows* r, const DotPlace& p, const QTransform& u, const QRectF& a) const {
        return rows.lock().get() == r && place.cx == p.cx && place.sx == p.sx && place.sy == p.sy && place.oy == p.oy &&
               t.m11() == u.m11() && t.m12() == u.m12() && t.m13() == u.m13() && t.m21() == u.m21() &&
               t.m22() == u.m22() && t.m23() == u.m23() && t.m31() == u.m31() && t.m32() == u.m32() &&
               t.m33() == u.m33() && area.left() == a.left() && area.top() == a.top() && area.right() == a.right() &&
               area.bottom() == a.bottom();
    }
};

// A thread's work lists and its last thinnings, kept from one paint to the
// next: every redraw of the chart makes its items anew, over the same rows,
// and the first paint of each then finds what the last one kept; the lists
// of a million dots are not made and handed back at each paint either.
struct PaintScratch {
    std::vector<std::size_t> shown;
    std::vector<QPoint> cells;
    std::vector<bool> taken;
    std::vector<Remembered> remembered;
};

PaintScratch& scratch() {
    thread_local PaintScratch s;
    return s;
}

}  // namespace

std::size_t dot_thinnings_here() { return thinnings_here; }

void MeasuredPoints::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    painter->setPen(dot_pen());
    painter->setBrush(dot_brush());
    const QTransform t = painter->worldTransform();
    // The dots that can reach the exposed part, their smoothed edges two
    // pixels beyond their outlines. A centre that is no number is in no
    // part.
    const double px = std::sqrt(std::fabs(t.determinant()));
    const double reach = DOT_REACH + (px > 0 ? 2.0 / px : 0.0);
    const QRectF area = option->exposedRect.adjusted(-reach, -reach, reach, reach);
    const double left = area.left(), right = area.right(), top = area.top(), bottom = area.bottom();
    const QPaintEngine* engine = painter->paintEngine();
    const bool raster = engine != nullptr && engine->type() == QPaintEngine::Raster;
    PaintScratch& s = scratch();
    if (raster && px > 0)
        for (const Remembered& r : s.remembered)
            if (r.matches(rows_.get(), place_, t, area)) {
                draw_kept(*painter, r.kept);
                return;
            }
    const auto in_area = [&](QPointF c) { return c.x() >= left && c.x() <= right && c.y() >= top && c.y() <= bottom; };
    // With the outermost dots in the part (the place keeps the order of
    // values and of depths), so is every dot.
    const bool all = size() > 0 && std::all_of(rows_->extremes.begin(), rows_->extremes.end(),
                                               [&](std::size_t i) { return in_area(centre(i)); });
    s.shown.clear();
    if (!all)
        for (std::size_t i = 0; i < size(); ++i)
            if (in_area(centre(i))) s.shown.push_back(i);
    const std::size_t in_view = all ? size() : s.shown.size();
    const auto draw_each = [&] {
        if (all)
            for (std::size_t i = 0; i < size(); ++i) painter->drawEllipse(dot_rect(centre(i)));
        else
            for (const std::size_t i : s.shown) painter->drawEllipse(dot_rect(centre(i)));
    };
    Thinned kept;
    if (in_view <= DOTS_DRAWN_WHOLE || !raster || !(px > 0) || !thin(t, all ? nullptr : &s.shown, kept)) {
        draw_each();
        return;
    }
    draw_kept(*painter, kept);
    std::erase_if(s.remembered, [](const Remembered& r) { return r.rows.expired(); });
    if (s.remembered.size() == REMEMBERED_THINNINGS) s.remembered.erase(s.remembered.begin());
    s.remembered.push_back({rows_, place_, t, area, std::move(kept)});
}

bool MeasuredPoints::thin(const QTransform& t, const std::vector<std::size_t>* shown, Thinned& out) const {
    ++thinnings_here;
    PaintScratch& s = scratch();
    const double zoom = plain_zoom(t);
    const std::size_t n = shown != nullptr ? shown->size() : size();
    const auto dot = [shown](std::size_t k) { return shown != nullptr ? (*shown)[k] : k; };
    // Each dot's cell: its centre's device position in steps of a
    // THINNING_STEPS-th of a pixel.
    std::vector<QPoint>& cell = s.cells;
    cell.resize(n);
    int left = std::numeric_limits<int>::max(), top = left;
    int right = std::numeric_limits<int>::min(), bottom = right;
    const double m = zoom * THINNING_STEPS, dx = t.dx() * THINNING_STEPS, dy = t.dy() * THINNING_STEPS;
    for (std::size_t k = 0; k < n; ++k) {
        const QPointF c = centre(dot(k));
        const QPointF d = zoom > 0 ? QPointF(c.x() * m + dx, c.y() * m + dy) : t.map(c) * THINNING_STEPS;
        if (!(std::fabs(d.x()) < MOST_CELL_COORDINATE && std::fabs(d.y()) < MOST_CELL_COORDINATE)) return false;
        const int x = floor_int(d.x());
        const int y = floor_int(d.y());
        cell[k] = QPoint(x, y);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    const double cells = (static_cast<double>(right) - left + 1) * (static_cast<double>(bottom) - top + 1);
    if (!(cells <= MOST_THINNING_CELLS)) return false;
    // The last dot drawn in each cell stays; the earlier ones lie under it.
    const std::size_t width = static_cast<std::size_t>(right - left + 1);
    s.taken.assign(static_cast<std::size_t>(cells), false);
    out.dots.clear();
    out.cells.clear();
    for (std::size_t k = n; k-- > 0;) {
        const std::size_t at =
            static_cast<std::size_t>(cell[k].y() - top) * width + static_cast<std::size_t>(cell[k].x() - left);
        if (s.taken[at]) continue;
        s.taken[at] = true;
        out.dots.push_back(dot(k));
        out.cells.push_back(cell[k]);
    }
    std::reverse(out.dots.begin(), out.dots.end());
    std::reverse(out.cells.begin(), out.cells.end());
    return true;
}

void MeasuredPoints::draw_kept(QPainter& painter, const Thinned& kept) {
    const double zoom = plain_zoom(painter.worldTransform());
    const int half = static_cast<int>(std::ceil(DOT_REACH * zoom + 2.0));
    const bool stamped = zoom > 0 && 2 * half + 1 <= LARGEST_STAMP && painter.device() != nullptr &&
                         painter.device()->devicePixelRatio() == 1.0;
    if (!stamped) {
        for (const std::size_t i : kept.dots) painter.drawEllipse(dot_rect(centre(i)));
        return;
    }
    const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
    if (stamps_.empty() || stamp_scale_ != zoom || stamp_smooth_ != smooth) {
        stamps_.assign(static_cast<std::size_t>(THINNING_STEPS * THINNING_STEPS), QImage());
        stamp_scale_ = zoom;
        stamp_smooth_ = smooth;
    }
    painter.save();
    painter.resetTransform();
    for (const QPoint& at : kept.cells) {
        // The dot stands at its cell's middle: the pixel it falls in, and a
        // phase within the pixel, whose stamp is painted once.
        const int px = floor_div(at.x(), THINNING_STEPS);
        const int py = floor_div(at.y(), THINNING_STEPS);
        const int fx = at.x() - px * THINNING_STEPS;
        const int fy = at.y() - py * THINNING_STEPS;
        QImage& stamp = stamps_[static_cast<std::size_t>(fy * THINNING_STEPS + fx)];
        if (stamp.isNull()) {
            stamp = QImage(2 * half + 1, 2 * half + 1, QImage::Format_ARGB32_Premultiplied);
            stamp.fill(Qt::transparent);
            QPainter dot(&stamp);
            dot.setRenderHints(painter.renderHints());
            dot.translate(half + (fx + 0.5) / THINNING_STEPS, half + (fy + 0.5) / THINNING_STEPS);
            dot.scale(zoom, zoom);
            dot.setPen(dot_pen());
            dot.setBrush(dot_brush());
            dot.drawEllipse(dot_rect(QPointF(0, 0)));
        }
        painter.drawImage(QPoint(px - half, py - half), stamp);
    }
    painter.restore();
}

void MeasuredPoints::hoverEnterEvent(QGraphicsSceneHoverEvent* event) { hoverMoveEvent(event); }

void MeasuredPoints::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    // The base class repaints the item on entering and leaving, which a
    // tool tip does not need.
    const std::optional<std::size_t> dot = dot_at(event->pos());
    const QString tip = dot ? tip_of(*dot) : QString();
    if (tip != toolTip()) setToolTip(tip);
}

void MeasuredPoints::hoverLeaveEvent(QGraphicsSceneHoverEvent*) {
    if (!toolTip().isEmpty()) setToolTip(QString());
}

MeasuredPoints* add_measured_points(QGraphicsScene& scene, std::shared_ptr<const DotRows> rows, DotPlace place,
                                    MeasuredPoints::Tip tip) {
    if (!rows || rows->points.empty()) return nullptr;
    auto* item = new MeasuredPoints(std::move(rows), place, std::move(tip));
    scene.addItem(item);
    return item;
}

}  // namespace kelvara::drawing::canvas
