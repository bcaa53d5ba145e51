/*
 * Hosts the drawing's scene, fits and zooms it, paints the grid behind it and turns mouse events
 * into the callbacks its owner sets. Two members carry the fit: keeps_fit_ says whether a resize
 * should fit again, and fit_rect_ which box to use, the whole drawing when it is empty. Both ways
 * of fitting end in fit_in_view, which sets the flag; a zoom or a user's scroll clears it. A
 * middle-button drag lives in rotate_from_ from press to release.
 */
#include "ui/main_window/canvas_view.h"

#include <algorithm>
#include <cmath>

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "ui/common/palette.h"

namespace kelvara::ui::main_window {

namespace {
// Grid lines are 12 scene units apart, one metre at PX_PER_M, with a major line every fifth, 60
// units apart.
constexpr double MINOR_STEP = 12.0;
constexpr int MAJOR_EVERY = 5;

bool finite_rect(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}
}  // namespace

CanvasView::CanvasView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // A scroll the user makes (bar, wheel, keys) leaves the fit; the view's
    // own scrolling while it fits or resizes does not trigger an action.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { keeps_fit_ = false; });
    }
}

// A NaN side passes isEmpty, whose comparisons are then false, so finiteness is checked as well.
// For a 100 × 300 box the margin is 0.08 · 300 + 20 = 44, which gives 188 × 388.
std::optional<QRectF> CanvasView::framed_box() const {
    if (scene() == nullptr) return std::nullopt;
    const QRectF box = scene()->itemsBoundingRect();
    if (box.isEmpty() || !finite_rect(box)) return std::nullopt;
    const double margin = 0.08 * std::max(box.width(), box.height()) + 20.0;
    return box.adjusted(-margin, -margin, margin, margin);
}

void CanvasView::fit_now() {
    const std::optional<QRectF> framed = framed_box();
    if (!framed) return;
    // Forgetting the box of an earlier fit_to makes later resizes fit the whole drawing.
    fit_rect_.reset();
    scene()->setSceneRect(*framed);
    fit_in_view(*framed);
}

void CanvasView::fit_to(const QRectF& rect) {
    if (rect.isEmpty() || !finite_rect(rect)) return;
    // resizeEvent passes in fit_rect_'s own value, so rect may refer to this very member:
    // resetting it before the last use of rect would break the refit.
    fit_rect_ = rect;
    const std::optional<QRectF> framed = framed_box();
    scene()->setSceneRect(framed ? framed->united(rect) : rect);
    fit_in_view(rect);
}

void CanvasView::fit_in_view(const QRectF& rect) {
    fitInView(rect, Qt::KeepAspectRatio);
    const QTransform t = transform();
    // A transform with a non-finite entry would spoil every later mapping and zoom, so the view
    // falls back to the identity. It still counts as fitted, and the next resize tries again.
    if (!std::isfinite(t.m11()) || !std::isfinite(t.m22()) || !std::isfinite(t.dx()) || !std::isfinite(t.dy())) {
        resetTransform();
    }
    keeps_fit_ = true;
}

void CanvasView::take_in_drawing() {
    if (const std::optional<QRectF> framed = framed_box()) {
        // The union only ever grows the scroll range; the next fit trims it again.
        scene()->setSceneRect(scene()->sceneRect().united(*framed));
    }
}

void CanvasView::zoom_by(double factor) {
    scale(factor, factor);
    keeps_fit_ = false;
}

void CanvasView::set_grid_colors(const QColor& minor, const QColor& major) {
    grid_minor = minor;
    grid_major = major;
    viewport()->update();
}

double CanvasView::zoom_factor() const { return transform().m11(); }

void CanvasView::drawBackground(QPainter* painter, const QRectF& rect) {
    QGraphicsView::drawBackground(painter, rect);
    if (model_3d || !grid_minor.isValid()) return;
    // Lines are numbered from the scene's origin, not from the exposed rect, so partial repaints
    // meet without a seam. A left edge at -30 gives floor(-2.5) = -3, and the first line falls at
    // -36, just outside.
    const double left = std::floor(rect.left() / MINOR_STEP);
    const double top = std::floor(rect.top() / MINOR_STEP);
    painter->save();
    for (double i = left; i * MINOR_STEP <= rect.right(); ++i) {
        const bool major = static_cast<long long>(i) % MAJOR_EVERY == 0;
        // A pen of width 0 is cosmetic: one pixel wide at any zoom.
        painter->setPen(QPen(major ? grid_major : grid_minor, 0));
        painter->drawLine(QLineF(i * MINOR_STEP, rect.top(), i * MINOR_STEP, rect.bottom()));
    }
    for (double j = top; j * MINOR_STEP <= rect.bottom(); ++j) {
        const bool major = static_cast<long long>(j) % MAJOR_EVERY == 0;
        painter->setPen(QPen(major ? grid_major : grid_minor, 0));
        painter->drawLine(QLineF(rect.left(), j * MINOR_STEP, rect.right(), j * MINOR_STEP));
    }
    painter->restore();
}

bool CanvasView::in_ruler(QPointF p) const {
    return rulers_shown && (p.y() < common::RULER_TOP || p.x() < common::RULER_LEFT);
}

void CanvasView::mouseMoveEvent(QMouseEvent* ev) {
    if (rotate_from_) {
        const QPointF now = ev->position();
        const QPointF d = now - *rotate_from_;
        // Moving the start point along makes each call report only the latest step: a press at x =
        // 100 followed by moves to 104 and 110 reports 4, then 6.
        rotate_from_ = now;
        if (on_rotate) on_rotate(d.x(), d.y());
        ev->accept();
        return;
    }
    if (on_cursor) on_cursor(mapToScene(ev->position().toPoint()));
    QGraphicsView::mouseMoveEvent(ev);
}

void CanvasView::mousePressEvent(QMouseEvent* ev) {
    // model_3d is not consulted here, so a drag is reported in 2D too and the receiver decides
    // what to do with it.
    if (ev->button() == Qt::MiddleButton && on_rotate && !in_ruler(ev->position())) {
        rotate_from_ = ev->position();
        viewport()->setCursor(Qt::SizeAllCursor);
        ev->accept();
        return;
    }
    QGraphicsView::mousePressEvent(ev);
}

void CanvasView::mouseReleaseEvent(QMouseEvent* ev) {
    if (rotate_from_ && ev->button() == Qt::MiddleButton) {
        rotate_from_.reset();
        viewport()->unsetCursor();
        ev->accept();
        return;
    }
    QGraphicsView::mouseReleaseEvent(ev);
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* ev) {
    if (in_ruler(ev->position())) return;
    if (on_double_click && ev->button() == Qt::LeftButton) {
        const QPointF at = mapToScene(ev->position().toPoint());
        // The point is mapped before the timer fires, as the view may have scrolled by then. The
        // callback is tested again because it may have been cleared meanwhile, and with this as
        // context the call is dropped if the view is destroyed first.
        QTimer::singleShot(0, this, [this, at] {
            if (on_double_click) on_double_click(at);
        });
    }
    QGraphicsView::mouseDoubleClickEvent(ev);
}

void CanvasView::resizeEvent(QResizeEvent* ev) {
    QGraphicsView::resizeEvent(ev);
    // A refit leaves keeps_fit_ set, so a series of resizes keeps following the same box.
    if (keeps_fit_) {
        if (fit_rect_) {
            fit_to(*fit_rect_);
        } else {
            fit_now();
        }
    }
    if (on_resize) on_resize();
}

void mark_section_item(QGraphicsItem& item, int section_index) { item.setData(SECTION_INDEX_KEY, section_index); }

std::optional<int> section_index_of(const QGraphicsItem& item) {
    const QVariant v = item.data(SECTION_INDEX_KEY);
    // An item never marked returns an invalid variant, which toInt would turn into 0, a valid
    // section index.
    if (!v.isValid()) return std::nullopt;
    return v.toInt();
}

}  // namespace kelvara::ui::main_window
