#include "ui/panels/loading/canvas_shift.h"

#include <cmath>

#include <QEasingCurve>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include "drawing/canvas/materials.h"
#include "ui/canvas/canvas_view.h"

namespace kelvara::ui::panels::loading {

std::optional<QPointF> reveal_offset(const QRect& viewport, const QRect& covered, const QRect& loads) {
    const QRect visible = viewport.adjusted(0, REVEAL_TOP_MARGIN, 0, 0);
    if (!covered.isEmpty() && !covered.intersects(loads) && visible.contains(loads)) return std::nullopt;
    const int left = covered.left();
    const int right = viewport.width() - covered.right();
    double cx = 0.0;
    if (covered.isEmpty()) {
        cx = viewport.width() / 2.0;
    } else if (right >= left) {
        cx = covered.right() + right / 2.0;
    } else {
        cx = left / 2.0;
    }
    const double dx = cx - loads.center().x();
    double dy = 0.0;
    const int h = viewport.height();
    if (loads.top() < REVEAL_TOP_MARGIN) {
        dy = REVEAL_TOP_MARGIN - loads.top();
    } else if (loads.bottom() > h - REVEAL_BOTTOM_MARGIN && loads.height() < h - 2 * REVEAL_BOTTOM_MARGIN) {
        dy = (h - REVEAL_BOTTOM_MARGIN) - loads.bottom();
    }
    if (std::fabs(dx) < 1.0 && std::fabs(dy) < 1.0) return std::nullopt;
    return QPointF(dx, dy);
}

CanvasShift::CanvasShift(QObject* owner, Sources sources)
    : owner_(owner), sources_(std::move(sources)), timers_(std::make_unique<QObject>()) {}

CanvasShift::~CanvasShift() {
    // A glide cut short shows the scene again, not its picture.
    QGraphicsView* view = gliding() && sources_.view ? sources_.view() : nullptr;
    if (auto* canvas = qobject_cast<canvas::CanvasView*>(view)) canvas->end_slide();
}

void CanvasShift::schedule() {
    if (owner_ == nullptr) return;
    QTimer::singleShot(0, timers_.get(), [this] { reveal(); });
}

void CanvasShift::schedule_restore() {
    if (owner_ == nullptr) return;
    QTimer::singleShot(0, timers_.get(), [this] { restore(); });
}

// Whether the view still shows the pan's end: the same zoom, centred within
// a few pixels of its target.
bool CanvasShift::at_target(const QGraphicsView& view, const Record& rec) {
    if (std::fabs(view.transform().m11() - rec.zoom) > 1e-9) return false;
    const QPoint centre = view.mapFromScene(view.mapToScene(view.viewport()->rect().center()));
    return (view.mapFromScene(rec.target) - centre).manhattanLength() <= 3;
}

bool CanvasShift::gliding() const { return animation_ && animation_->state() == QAbstractAnimation::Running; }

void CanvasShift::reveal() {
    if (sources_.active && !sources_.active()) return;
    QWidget* popup = sources_.popup ? sources_.popup() : nullptr;
    QGraphicsView* view = sources_.view ? sources_.view() : nullptr;
    if (popup == nullptr || view == nullptr || !popup->isVisible() || view->scene() == nullptr) return;
    std::optional<QRectF> box = sources_.load_zone ? sources_.load_zone() : std::nullopt;
    for (QGraphicsItem* item : view->scene()->items()) {
        // The 3D view is never panned.
        if (item->data(drawing::canvas::DATA_TRIAD).isValid()) return;
        if (!item->data(drawing::canvas::DATA_LOAD).isValid()) continue;
        const QRectF r = item->sceneBoundingRect();
        box = box ? box->united(r) : r;
    }
    if (!box) return;
    QWidget* vp = view->viewport();
    const QRect frame = popup->frameGeometry();
    const QRect covered =
        QRect(vp->mapFromGlobal(frame.topLeft()), vp->mapFromGlobal(frame.bottomRight())).intersected(vp->rect());
    QRect loads = view->mapFromScene(*box).boundingRect();
    // The labels keep their size at any zoom: their box in the viewport
    // comes from the view's transform at their anchor.
    for (const QGraphicsItem* item : view->scene()->items()) {
        if (!item->data(drawing::canvas::DATA_LOAD_LABEL).isValid() || !item->isVisible()) continue;
        loads |= item->deviceTransform(view->viewportTransform()).mapRect(item->boundingRect()).toAlignedRect();
    }
    const std::optional<QPointF> offset = reveal_offset(vp->rect(), covered, loads);
    if (!offset) return;
    const QPointF c = QPointF(vp->rect().center()) - *offset;
    const QPointF target = view->mapToScene(QPoint(static_cast<int>(std::nearbyint(c.x())),
                                                    static_cast<int>(std::nearbyint(c.y()))));
    // A pan still outstanding keeps its origin only while the view shows
    // where that pan left it; after a refit or the user's own move the way
    // back starts from what the view shows now.
    if (!record_ || (!gliding() && !at_target(*view, *record_)))
        record_ = Record{view->mapToScene(vp->rect().center()), view->transform().m11(), target};
    record_->target = target;
    glide_to(target);
}

void CanvasShift::glide_to(QPointF target) {
    QGraphicsView* view = sources_.view ? sources_.view() : nullptr;
    if (view == nullptr || owner_ == nullptr) return;
    if (animation_) animation_->stop();
    auto* anim = new QVariantAnimation(owner_.data());
    anim->setDuration(REVEAL_MS);
    anim->setEasingCurve(QEasingCurve::InOutCubic);
    anim->setStartValue(view->mapToScene(view->viewport()->rect().center()));
    anim->setEndValue(target);
    QPointer<QGraphicsView> guarded(view);
    QObject::connect(anim, &QVariantAnimation::valueChanged, anim, [guarded](const QVariant& v) {
        if (guarded) guarded->centerOn(v.toPointF());
    });
    // Each frame of the glide shows one picture of what it passes; the
    // scene is painted again once, where the glide ends.
    QPointer<canvas::CanvasView> canvas = qobject_cast<canvas::CanvasView*>(view);
    if (canvas) canvas->begin_slide(target);
    QObject::connect(anim, &QVariantAnimation::finished, anim, [canvas] {
        if (canvas) canvas->end_slide();
    });
    // A stopped or finished pan is no longer needed.
    QObject::connect(anim, &QVariantAnimation::finished, anim, &QObject::deleteLater);
    animation_ = anim;
    anim->start();
}

void CanvasShift::restore() {
    const std::optional<Record> rec = record_;
    record_.reset();
    QGraphicsView* view = sources_.view ? sources_.view() : nullptr;
    if (!rec || view == nullptr) return;
    if (animation_ && animation_->state() == QAbstractAnimation::Running) {
        animation_->stop();
        animation_->deleteLater();
        view->centerOn(rec->target);
        if (auto* canvas = qobject_cast<canvas::CanvasView*>(view)) canvas->end_slide();
    }
    if (!at_target(*view, *rec)) return;
    glide_to(rec->origin);
}

}  // namespace kelvara::ui::panels::loading
