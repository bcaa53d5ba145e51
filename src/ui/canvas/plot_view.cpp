#include "ui/canvas/plot_view.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <QBackingStore>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "core/base/log.h"
#include "ui/canvas/settle_render.h"
#include "ui/threads/thread_handoff.h"

namespace kelvara::ui::canvas {

double wheel_zoom_factor(int vertical_delta, double current_scale) {
    if (vertical_delta == 0 || !(current_scale > 0.0)) return 1.0;
    if (vertical_delta > 0) {
        if (current_scale >= PlotView::MAX_SCALE) return 1.0;
        const double target = std::min(current_scale * PlotView::ZOOM_STEP, PlotView::MAX_SCALE);
        return target == current_scale * PlotView::ZOOM_STEP ? PlotView::ZOOM_STEP : target / current_scale;
    }
    const double out = 1.0 / PlotView::ZOOM_STEP;
    if (current_scale <= PlotView::MIN_SCALE) return 1.0;
    const double target = std::max(current_scale * out, PlotView::MIN_SCALE);
    return target == current_scale * out ? out : target / current_scale;
}

PlotView::PlotView(QGraphicsScene* scene, Callback on_zoom, QWidget* parent)
    : QGraphicsView(scene, parent), on_zoom_(std::move(on_zoom)) {
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setBackgroundBrush(QColor(QStringLiteral("#FFFFFF")));
    setFrameShape(QFrame::StyledPanel);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // The scroll bars stay, hidden: panning moves their values.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Reached by Tab and marked by the style sheet's focus border.
    setObjectName(QStringLiteral("ResultChart"));
    setFocusPolicy(Qt::StrongFocus);
    pictures_ = std::make_unique<SettleRenderer>(
        *this, [this](unsigned generation, PictureOutcome outcome) { picture_arrived(generation, std::move(outcome)); },
        true);
}

PlotView::~PlotView() = default;

QSize PlotView::sizeHint() const { return preferred_size_ ? *preferred_size_ : QGraphicsView::sizeHint(); }

void PlotView::schedule_fit() {
    // After the event loop has laid the window out, the viewport has its
    // real size; a fit now would use the default one.
    QTimer::singleShot(0, this, &PlotView::fit_again);
}

void PlotView::fit_again() {
    if (!on_zoom_ || !isVisible()) return;
    fit_once_ = true;
    on_zoom_();
}

void PlotView::showEvent(QShowEvent* event) {
    QGraphicsView::showEvent(event);
    if (on_zoom_) schedule_fit();
}

void PlotView::resizeEvent(QResizeEvent* event) {
    preview_.forget();
    QGraphicsView::resizeEvent(event);
    if (on_zoom_ && !user_adjusted_) schedule_fit();
}

void PlotView::set_user_adjusted(bool on) {
    user_adjusted_ = on;
    if (!on) ranges_.reset();
}

ZoomAnchor PlotView::anchor_at(QPointF at) const {
    ZoomAnchor out;
    if (frames_.empty()) return out;
    const QPointF p = mapToScene(at.toPoint());
    const QRectF& first = frames_.front();
    if (first.height() > 0) out.down = std::clamp((p.y() - first.top()) / first.height(), 0.0, 1.0);
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        const QRectF& f = frames_[i];
        if (f.width() > 0 && f.left() <= p.x() && p.x() <= f.right()) {
            out.panel = i;
            out.across = (p.x() - f.left()) / f.width();
        }
    }
    return out;
}

void PlotView::take_ranges(const ChartRanges& next) {
    const std::optional<ChartRanges> shown = whole_ranges(next) ? std::nullopt : std::optional(next);
    if (shown == ranges_) return;
    ranges_ = shown;
    preview_.forget();
    if (on_zoom_) on_zoom_();
}

void PlotView::zoom_ranges_by(double factor, const ZoomAnchor& at) {
    take_ranges(zoom_ranges(ranges_.value_or(ChartRanges{}), frames_.size(), factor, at));
}

void PlotView::pan_ranges_by(QPointF pixels) {
    const QRectF& first = frames_.front();
    const double across = first.width() * transform().m11();
    const double down = first.height() * transform().m22();
    if (!(across > 0) || !(down > 0)) return;
    take_ranges(pan_ranges(*ranges_, frames_.size(), pixels.x() / across, pixels.y() / down));
}

void PlotView::wheelEvent(QWheelEvent* event) {
    // The wheel only zooms, never scrolls.
    event->accept();
    if (!frames_.empty()) {
        const int turn = event->angleDelta().y();
        if (turn != 0) zoom_ranges_by(turn > 0 ? ZOOM_STEP : 1.0 / ZOOM_STEP, anchor_at(event->position()));
        return;
    }
    const double factor = wheel_zoom_factor(event->angleDelta().y(), transform().m11());
    if (factor == 1.0) return;
    preview_.step_begins();
    user_adjusted_ = true;
    scale(factor, factor);
    if (on_zoom_) on_zoom_();
    preview_.step_done();
}

void PlotView::zoom_step(bool in) {
    if (!frames_.empty()) {
        zoom_ranges_by(in ? ZOOM_STEP : 1.0 / ZOOM_STEP, ZoomAnchor{});
        return;
    }
    const double factor = wheel_zoom_factor(in ? 120 : -120, transform().m11());
    if (factor == 1.0) return;
    user_adjusted_ = true;
    const ViewportAnchor anchor = transformationAnchor();
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    scale(factor, factor);
    setTransformationAnchor(anchor);
    if (on_zoom_) on_zoom_();
}

void PlotView::pan_by(int dx, int dy) {
    // With frames, what pans is the parts shown; the whole ranges do not.
    if (!frames_.empty()) {
        if (ranges_) pan_ranges_by(QPointF(dx, dy));
        return;
    }
    user_adjusted_ = true;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
    if (on_zoom_) on_zoom_();
}

void PlotView::keyPressEvent(QKeyEvent* event) {
    const int across = std::max(1, viewport()->width() / 10);
    const int down = std::max(1, viewport()->height() / 10);
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoom_step(true);
            break;
        case Qt::Key_Minus:
            zoom_step(false);
            break;
        case Qt::Key_Left:
            pan_by(-across, 0);
            break;
        case Qt::Key_Right:
            pan_by(across, 0);
            break;
        case Qt::Key_Up:
            pan_by(0, -down);
            break;
        case Qt::Key_Down:
            pan_by(0, down);
            break;
        case Qt::Key_Home:
        case Qt::Key_0:
            set_user_adjusted(false);
            fit_again();
            break;
        default:
            QGraphicsView::keyPressEvent(event);
            return;
    }
    event->accept();
}

void PlotView::mousePressEvent(QMouseEvent* event) {
    preview_.hold();
    if (event->button() == Qt::LeftButton) {
        panning_ = true;
        pan0_ = event->position();
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
    QGraphicsView::mousePressEvent(event);
}

void PlotView::mouseMoveEvent(QMouseEvent* event) {
    preview_.pointer_at(event->position().toPoint());
    // A drag's moves keep the picture until the button is released.
    if (panning_) {
        preview_.hold();
    } else {
        preview_.rest();
    }
    if (!panning_) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    const QPointF d = event->position() - pan0_;
    pan0_ = event->position();
    // Zoomed by the ranges, the drag carries what shows with the pointer;
    // the whole ranges stay.
    if (!frames_.empty()) {
        if (ranges_) pan_ranges_by(-d);
        return;
    }
    user_adjusted_ = true;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - static_cast<int>(d.x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() - static_cast<int>(d.y()));
}

void PlotView::mouseReleaseEvent(QMouseEvent* event) {
    preview_.rest();
    if (panning_) {
        panning_ = false;
        viewport()->setCursor(Qt::ArrowCursor);
        // The axes follow the part of the chart the drag brought into view.
        if (on_zoom_ && user_adjusted_) on_zoom_();
    }
    QGraphicsView::mouseReleaseEvent(event);
}

void PlotView::mouseDoubleClickEvent(QMouseEvent* event) {
    preview_.rest();
    panning_ = false;
    viewport()->setCursor(Qt::ArrowCursor);
    if (on_double_) {
        on_double_();
        return;
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

void PlotView::set_pictures_off_thread(bool on) {
    if (on == pictures_off_thread_) return;
    pictures_off_thread_ = on;
    QObject::disconnect(scene_changes_);
    setViewportUpdateMode(on ? QGraphicsView::FullViewportUpdate : QGraphicsView::MinimalViewportUpdate);
    // The view learns where an item was by painting it; a removed item the
    // picture painted would otherwise leave its pixels behind. Connected,
    // the scene tells every change, a removal included.
    if (on && scene() != nullptr)
        scene_changes_ = QObject::connect(scene(), &QGraphicsScene::changed, this, [this] { scene_changed(); });
    viewport()->update();
}

void PlotView::drawn_anew(DrawingAgain again) {
    ++revision_;
    again_ = std::move(again);
    // The scene signals the changes made so far in a call it has queued
    // already; this one comes after it.
    ++told_turns_;
    threads::queue_call(this, [this] { --told_turns_; });
}

void PlotView::scene_changed() {
    if (told_turns_ == 0) {
        // Not the owner's drawing: the scene is painted as it is.
        ++revision_;
        again_ = {};
    }
    viewport()->update();
}

void PlotView::picture_arrived(unsigned generation, PictureOutcome outcome) {
    switch (outcome.end) {
        case PictureEnd::done: ++tally_.done; break;
        case PictureEnd::cancelled: ++tally_.cancelled; break;
        case PictureEnd::failed: ++tally_.failed; break;
    }
    if (!pending_ || pending_->generation != generation) return;
    const Pending ended = *pending_;
    pending_.reset();
    if (outcome.end == PictureEnd::done) {
        shown_ = Picture{std::move(outcome.image), ended.spec, ended.revision};
    } else if (outcome.end == PictureEnd::failed) {
        // Not waited for again: the next paint is the view's own.
        failed_revision_ = ended.revision;
        core::log::get("kelvara.ui.canvas")
            ->warn("The chart's picture could not be made off the window's thread ({}); it is painted on the "
                   "window's thread",
                   outcome.reason);
    }
    viewport()->update();
}

namespace {

bool same_transform(const QTransform& a, const QTransform& b) {
    return a.m11() == b.m11() && a.m12() == b.m12() && a.m13() == b.m13() && a.m21() == b.m21() &&
           a.m22() == b.m22() && a.m23() == b.m23() && a.m31() == b.m31() && a.m32() == b.m32() &&
           a.m33() == b.m33();
}

// The same pixels of the viewport: a picture of one may stand where the
// other goes.
bool same_place(const RenderSpec& a, const RenderSpec& b) {
    return a.port == b.port && a.dpr == b.dpr && a.format == b.format && a.base == b.base;
}

// The same picture of one scene.
bool same_picture(const RenderSpec& a, const RenderSpec& b) {
    const QRectF& e = a.exposed;
    const QRectF& f = b.exposed;
    return same_place(a, b) && same_transform(a.transform, b.transform) && a.hints == b.hints && e.x() == f.x() &&
           e.y() == f.y() && e.width() == f.width() && e.height() == f.height();
}

void put_picture(QPainter& painter, const QImage& picture) {
    // The picture holds the viewport's ground too: it replaces what is there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0.0, 0.0), picture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace

std::optional<RenderSpec> PlotView::whole_paint(QPainter& painter, QPaintEvent* event) const {
    const QRect port = viewport()->rect();
    // All of the viewport that shows: where a part of it is hidden (a pop-up
    // scrolled), that part is never asked for.
    if (scene() == nullptr || !viewport()->visibleRegion().subtracted(event->region()).isEmpty()) return std::nullopt;
    const auto* device =
        painter.paintEngine() != nullptr ? dynamic_cast<const QImage*>(painter.paintEngine()->paintDevice()) : nullptr;
    if (device == nullptr || device->depth() < 8) return std::nullopt;
    // Only the window's own paint shows a picture; a grab or a render of
    // the widget gets the scene as it is.
    QBackingStore* store = viewport()->backingStore();
    if (store == nullptr || store->paintDevice() != device) return std::nullopt;
    const qreal dpr = device->devicePixelRatio();
    const QTransform to_device = painter.deviceTransform();
    if (to_device.type() > QTransform::TxScale || to_device.m11() != dpr || to_device.m22() != dpr ||
        to_device.dx() != std::round(to_device.dx()) || to_device.dy() != std::round(to_device.dy())) {
        return std::nullopt;
    }
    RenderSpec spec;
    spec.port = port.size();
    spec.dpr = dpr;
    spec.format = device->format();
    spec.base = viewport()->palette().brush(viewport()->backgroundRole());
    spec.transform = viewportTransform();
    spec.exposed = mapToScene(port).boundingRect();
    spec.hints = renderHints();
    return spec;
}

bool PlotView::paint_from_pictures(QPainter& painter, const RenderSpec& spec, const QRegion& exposed) {
    // Without the owner's drawing, or where its picture failed, the view
    // paints the scene itself, on this thread.
    if (!again_ || failed_revision_ == revision_) return false;
    if (shown_ && shown_->revision == revision_ && same_picture(shown_->spec, spec)) {
        put_picture(painter, shown_->image);
        preview_.keep(painter, exposed);
        return true;
    }
    if (!pending_ || pending_->revision != revision_ || !same_picture(pending_->spec, spec)) {
        SceneBuild build = again_();
        if (!build) return false;
        const unsigned generation = pictures_->start(std::move(build), view_background(backgroundBrush()), spec);
        ++tally_.started;
        pending_ = Pending{generation, spec, revision_};
    }
    // The chart before stays until its successor arrives, at its own size
    // over the viewport's ground where the view was resized (the legend
    // moved beside the chart); it is not the scene's picture, so the zoom's
    // preview does not keep it. Where there is none, the ground waits.
    const bool before = shown_ && shown_->spec.dpr == spec.dpr && shown_->spec.format == spec.format;
    if (!before || shown_->spec.port != spec.port) {
        painter.fillRect(QRect(QPoint(0, 0), spec.port), spec.base);
        if (backgroundBrush().style() != Qt::NoBrush) painter.fillRect(QRect(QPoint(0, 0), spec.port), backgroundBrush());
    }
    if (before) put_picture(painter, shown_->image);
    return true;
}

bool PlotView::paint_own_picture(QPainter& painter, const RenderSpec& spec, const QRegion& exposed) {
    QImage own;
    try {
        own = render_picture(*scene(), spec, view_background(backgroundBrush()));
    } catch (const std::bad_alloc&) {
        // No room for the picture: Qt's own paint needs none.
        return false;
    }
    if (own.isNull()) return false;
    put_picture(painter, own);
    preview_.keep(painter, exposed);
    // What is on its way is of an older revision, or of another place.
    if (pending_ && (pending_->revision != revision_ || !same_picture(pending_->spec, spec))) {
        pictures_->drop();
        pending_.reset();
    }
    shown_ = Picture{std::move(own), spec, revision_};
    return true;
}

void PlotView::paintEvent(QPaintEvent* event) {
    if (preview_.showing()) {
        QPainter painter(viewport());
        painter.setRenderHints(renderHints());
        preview_.draw(painter, [this](QPainter& p, const QRectF& rect) { drawBackground(&p, rect); });
        return;
    }
    {
        // The whole viewport is painted from a picture of the scene: one of
        // the owner's drawing made off the thread, or the scene's own made
        // here, so that the two show the same pixels.
        QPainter painter(viewport());
        if (const std::optional<RenderSpec> spec = whole_paint(painter, event)) {
            if (pictures_off_thread_ && paint_from_pictures(painter, *spec, event->region())) return;
            if (paint_own_picture(painter, *spec, event->region())) return;
        }
    }
    QGraphicsView::paintEvent(event);
    QPainter painter(viewport());
    preview_.keep(painter, event->region());
}

void PlotView::scrollContentsBy(int dx, int dy) {
    QGraphicsView::scrollContentsBy(dx, dy);
    preview_.scrolled(dx, dy);
}

}  // namespace kelvara::ui::canvas
