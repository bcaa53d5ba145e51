// The canvas view's construction, settings, fitting and mouse handling.
// Its painting (grid, rulers, origin marker, note) is canvas_view_paint.cpp.
#include "ui/canvas/canvas_view.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "drawing/canvas/label_spacing.h"
#include "drawing/common/palette.h"

namespace kelvara::ui::canvas {
using drawing::canvas::ElevationRuler;
using drawing::canvas::PX_PER_M;

namespace {

// A key the palette lacks gives an invalid QColor rather than an exception, so a caller that
// paints with the result has to count on the key being there.
QColor palette_colour(const char* key) {
    const drawing::common::Palette& pal = drawing::common::light_palette();
    const auto it = pal.find(key);
    return it != pal.end() ? QColor(QString::fromStdString(it->second)) : QColor();
}

QRectF base_room() { return {-CanvasView::ROOM, -CanvasView::ROOM, 2 * CanvasView::ROOM, 2 * CanvasView::ROOM}; }

}  // namespace

CanvasView::CanvasView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setDragMode(QGraphicsView::NoDrag);
    setInteractive(true);
    // zoom_by relies on this anchor to keep the scene point under the pointer in place; wheelEvent
    // sets it again and then corrects what is left by hand.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Moves must arrive with no button down as well, since mouseMoveEvent feeds on_cursor and the
    // preview's pointer position from them.
    setMouseTracking(true);
    // The scroll bars take their range from this rectangle. Without the wide room a drawing
    // smaller than the viewport could not be panned at all.
    setSceneRect(base_room());
    readout_ = new QLabel(this);
    readout_->setObjectName(QStringLiteral("HoverReadout"));
    // The label can come to lie under the pointer; it must not take the mouse events meant for the
    // view.
    readout_->setAttribute(Qt::WA_TransparentForMouseEvents);
    readout_->hide();
    ruler_bg = palette_colour("ruler_bg");
    ruler_text = palette_colour("ruler_text");
    ruler_line = palette_colour("ruler_line");
    // A scroll the user makes (bar, keys) leaves the fit; the view's own
    // scrolling while it fits or resizes triggers no action.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        // setValue does not emit actionTriggered, so the wheel and drag handlers, which move the
        // bars that way, clear keeps_fit_ themselves.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { keeps_fit_ = false; });
    }
}

void CanvasView::set_grid_colors(const QColor& minor, const QColor& major) {
    grid_minor = minor;
    grid_major = major;
    preview_.forget();
    viewport()->update();
}

void CanvasView::set_ruler_colors(const QColor& bg, const QColor& text, const QColor& line) {
    ruler_bg = bg;
    ruler_text = text;
    ruler_line = line;
    viewport()->update();
}

// Without elev0 the ruler goes away, and in_ruler is then false everywhere, so presses along the
// top and left edges start a pan again. A missing ppm falls back to PX_PER_M.
void CanvasView::set_elev_ruler(std::optional<double> elev0, std::optional<double> ppm) {
    if (!elev0) {
        elev_ruler_.reset();
    } else {
        elev_ruler_ = ElevationRuler{*elev0, ppm.value_or(PX_PER_M)};
    }
    preview_.forget();
    respace_labels();
    viewport()->update();
}

void CanvasView::set_ruler(const std::optional<ElevationRuler>& ruler) {
    elev_ruler_ = ruler;
    // Every drawing sets its ruler: the scene is new.
    preview_.forget();
    // The standing items belonged to the drawing just replaced. take_in_drawing and set_room empty
    // the list too, so set_standing has to be called after these, not before.
    standing_.set_items({});
    slide_.reset();
    respace_labels();
    viewport()->update();
}

// Locking fits at once through fit_now, which also forgets a rectangle given to fit_to. Unlocking
// moves nothing, and keeps_fit_ stays as it was, so a resize may still fit again until the user
// pans or zooms.
void CanvasView::set_lock_fit(bool lock) {
    preview_.settle();
    lock_fit_ = lock;
    if (lock) fit_now();
}

void CanvasView::set_drawing_note(const QString& note) {
    preview_.forget();
    if (note == drawing_note_) return;
    drawing_note_ = note;
    viewport()->update();
}

// Goes back to a zoom of 1, one scene unit to a pixel, centred on the items or on the scene's
// origin when there are none. Clearing keeps_fit_ stops the next resize from undoing this.
void CanvasView::home_view() {
    preview_.settle();
    resetTransform();
    const QRectF box = scene() != nullptr ? scene()->itemsBoundingRect() : QRectF();
    centerOn(box.isEmpty() ? QPointF(0.0, 0.0) : box.center());
    keeps_fit_ = false;
    respace_labels();
}

// While spacing_holds_ is above zero a call only leaves a note that spacing is wanted. Three calls
// under two nested holds thus end in a single spacing, run when the outer hold is destroyed.
void CanvasView::respace_labels() {
    if (spacing_holds_ > 0) {
        spacing_wanted_ = true;
        return;
    }
    if (scene() == nullptr || !finite_view()) return;
    ++spacings_;
    drawing::canvas::space_labels(*scene(), zoom_factor(), 1.0, label_marks(), label_room());
}

CanvasView::SpacingHold::~SpacingHold() {
    // The count must drop on every path, so it is decremented in the first test. By the time
    // respace_labels is called it is zero, and the call does the work instead of noting it again.
    if (--view_.spacing_holds_ > 0 || !view_.spacing_wanted_) return;
    view_.spacing_wanted_ = false;
    view_.respace_labels();
}

QRectF CanvasView::label_room() const {
    // A scene point p shows at p * zoom + where the scene's origin shows.
    const QPointF origin = mapFromScene(QPointF(0.0, 0.0));
    // The viewport in scene units times zoom, measured from the scene's origin. With a viewport of
    // 800 by 600 and the origin showing at (300, 200), this gives a rectangle at (-300, -200) of
    // 798 by 598.
    return QRectF(viewport()->rect()).translated(-origin).adjusted(0.0, 0.0, -2.0, -2.0);
}

std::vector<QRectF> CanvasView::label_marks() const {
    std::vector<QRectF> marks;
    if (const std::optional<QRectF> marker = origin_marker_area()) marks.push_back(*marker);
    return marks;
}

void CanvasView::set_scene_source(ZoomPreview::SceneSource source) {
    if (!source) {
        preview_.set_scene_source({});
        return;
    }
    // The zoom, marks and room are read when the source is called and captured by value, so the
    // function handed back spaces labels without reading the view. It spaces them after build has
    // filled the scene, as there are none to space before. An empty build, or a view that is not
    // finite, is passed on unwrapped.
    preview_.set_scene_source([this, source = std::move(source)]() -> SceneBuild {
        SceneBuild build = source();
        if (!build || !finite_view()) return build;
        return [build = std::move(build), zoom = zoom_factor(), marks = label_marks(),
                room = label_room()](QGraphicsScene& scene) {
            build(scene);
            drawing::canvas::space_labels(scene, zoom, 1.0, marks, room);
        };
    });
}

// An infinite or NaN entry survives any further scaling, so callers that find one get out of it
// with resetTransform.
bool CanvasView::finite_view() const {
    const QTransform t = transform();
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) && std::isfinite(t.m22()) &&
           std::isfinite(t.dx()) && std::isfinite(t.dy());
}

bool CanvasView::finite_rect(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

void CanvasView::fit_rect(const QRectF& r) {
    preview_.settle();
    // This comes before the rectangle is checked, so that even a call with an unusable rectangle
    // leaves a usable transform.
    if (!finite_view()) resetTransform();
    if (r.isEmpty() || !finite_rect(r)) return;
    fitInView(r, Qt::KeepAspectRatio);
    // A finite rectangle can still be so small that the viewport's size divided by its own
    // overflows.
    if (!finite_view()) resetTransform();
    respace_labels();
}

void CanvasView::fit_and_keep(const QRectF& r) {
    fit_rect(r);
    // The flag is set even when fit_rect turns the rectangle down, so callers check theirs first.
    keeps_fit_ = true;
}

std::optional<QRectF> CanvasView::framed_box() const {
    if (scene() == nullptr) return std::nullopt;
    const QRectF box = scene()->itemsBoundingRect();
    if (box.isEmpty() || !finite_rect(box)) return std::nullopt;
    // The margin is the same on all four sides and follows the longer one: a box of 1000 by 400
    // gives 80 + 20 = 100, and so a frame of 1200 by 600.
    const double m = std::max(box.width(), box.height()) * 0.08 + 20.0;
    return box.adjusted(-m, -m, m, m);
}

void CanvasView::fit_now() {
    const std::optional<QRectF> framed = framed_box();
    if (!framed) {
        if (!finite_view()) resetTransform();
        return;
    }
    // From here on resizes follow the drawing and not an earlier fit_to rectangle. With nothing to
    // frame, the early return above keeps that rectangle.
    fit_rect_.reset();
    fit_and_keep(*framed);
}

void CanvasView::fit_to(const QRectF& rect) {
    if (rect.isEmpty() || !finite_rect(rect)) return;
    // Kept so that resizeEvent can fit the same rectangle again; a rejected one leaves the earlier
    // choice standing.
    fit_rect_ = rect;
    fit_and_keep(rect);
}

void CanvasView::take_in_drawing() {
    preview_.forget();
    standing_.set_items({});
    take_in_part();
}

// For a change within the same drawing: unlike take_in_drawing it keeps the preview and the
// standing items. The room is worked out afresh from base_room each time, so it shrinks back when
// a drawing that reached past it gets smaller.
void CanvasView::take_in_part() {
    QRectF room = base_room();
    if (const std::optional<QRectF> framed = framed_box()) room = room.united(*framed);
    if (room != sceneRect()) setSceneRect(room);
    respace_labels();
}

void CanvasView::set_room(const QRectF& r) {
    preview_.forget();
    standing_.set_items({});
    if (!r.isEmpty() && finite_rect(r)) setSceneRect(r);
}

void CanvasView::zoom_by(double factor) {
    preview_.settle();
    scale(factor, factor);
    keeps_fit_ = false;
    respace_labels();
}

// One entry is enough because the view is scaled equally both ways and not rotated: scale gets the
// same factor twice and fitInView keeps the aspect ratio.
double CanvasView::zoom_factor() const { return transform().m11(); }

void CanvasView::set_standing(const std::vector<QGraphicsItem*>& items) { standing_.set_items(items); }

// ---- mouse ------------------------------------------------------------------

bool CanvasView::in_ruler(QPointF p) const {
    return elev_ruler_.has_value() && (p.x() < drawing::common::RULER_LEFT || p.y() < drawing::common::RULER_TOP);
}

void CanvasView::wheelEvent(QWheelEvent* ev) {
    if (lock_fit_) {
        ev->ignore();
        return;
    }
    preview_.step_begins();
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    const QPoint at = ev->position().toPoint();
    const QPointF old_pos = mapToScene(at);
    const double factor = ev->angleDelta().y() > 0 ? WHEEL_IN : WHEEL_OUT;
    scale(factor, factor);
    // The scene point that was under the pointer is brought back under it.
    // The view places its content by its scroll bars (a translation in its
    // transform would be taken back by them), so the shift goes there.
    const QPointF shift = (mapToScene(at) - old_pos) * zoom_factor();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - static_cast<int>(std::lround(shift.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() - static_cast<int>(std::lround(shift.y())));
    keeps_fit_ = false;
    respace_labels();
    preview_.step_done();
    ev->accept();
}

void CanvasView::mousePressEvent(QMouseEvent* ev) {
    preview_.hold();
    if (lock_fit_) {
        QGraphicsView::mousePressEvent(ev);
        return;
    }
    // A press on a ruler band starts no drag and does not reach items lying beneath the band.
    if (in_ruler(ev->position())) return;
    if (ev->button() == Qt::MiddleButton && on_rotate) {
        rotating_ = true;
        rot_start_ = ev->position();
        viewport()->setCursor(Qt::SizeAllCursor);
        ev->accept();
        return;
    }
    if (ev->button() == Qt::LeftButton) {
        panning_ = true;
        pan_start_ = ev->position();
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
    // A left press goes to the items as well as starting the pan, so they can still be clicked.
    QGraphicsView::mousePressEvent(ev);
}

void CanvasView::mouseMoveEvent(QMouseEvent* ev) {
    preview_.pointer_at(ev->position().toPoint());
    // A drag's moves keep the picture until the button is released.
    if (panning_ || rotating_) {
        preview_.hold();
    } else {
        preview_.rest();
    }
    if (rotating_) {
        const QPointF d = ev->position() - rot_start_;
        // on_rotate gets the movement since the last event, not since the press, so the start
        // moves along each time.
        rot_start_ = ev->position();
        if (on_rotate) on_rotate(d.x(), d.y());
        return;
    }
    if (!lock_fit_ && panning_) {
        const QPointF d = ev->position() - pan_start_;
        pan_start_ = ev->position();
        const int dx = static_cast<int>(std::trunc(d.x()));
        const int dy = static_cast<int>(std::trunc(d.y()));
        // A tremble of less than a pixel, such as 0.6, truncates to 0 and does not cost the view
        // its fit.
        if (dx != 0 || dy != 0) keeps_fit_ = false;
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - dx);
        verticalScrollBar()->setValue(verticalScrollBar()->value() - dy);
        return;
    }
    if (on_cursor) {
        try {
            on_cursor(mapToScene(ev->position().toPoint()));
        } catch (const std::exception&) {
            // The read-out is the owner's; a failing one must not stop the
            // pointer reaching the items.
        }
    }
    QGraphicsView::mouseMoveEvent(ev);
}

void CanvasView::mouseReleaseEvent(QMouseEvent* ev) {
    preview_.rest();
    // The press that began a rotation was kept from the base view, so its release is kept from it
    // too. A pan's press was passed on, and its release must follow, or the scene would go on
    // sending the mouse to the item pressed.
    if (rotating_ && ev->button() == Qt::MiddleButton) {
        rotating_ = false;
        viewport()->setCursor(Qt::ArrowCursor);
        ev->accept();
        return;
    }
    if (panning_) {
        panning_ = false;
        viewport()->setCursor(Qt::ArrowCursor);
    }
    QGraphicsView::mouseReleaseEvent(ev);
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* ev) {
    preview_.rest();
    if (in_ruler(ev->position())) return;
    if (on_double_click && ev->button() == Qt::LeftButton) {
        // Mapped now, because the view may have scrolled or zoomed by the time the timer fires.
        const QPointF at = mapToScene(ev->position().toPoint());
        // A modal dialog the owner opens must not run inside this handler.
        QTimer::singleShot(0, this, [this, at] {
            // Tested again since the owner may have cleared the callback meanwhile. With this as
            // the timer's context, nothing is called if the view is destroyed first.
            if (on_double_click) on_double_click(at);
        });
    }
    QGraphicsView::mouseDoubleClickEvent(ev);
}

void CanvasView::leaveEvent(QEvent* ev) {
    preview_.pointer_at(std::nullopt);
    preview_.rest();
    hide_readout();
    QGraphicsView::leaveEvent(ev);
}

void CanvasView::resizeEvent(QResizeEvent* ev) {
    preview_.forget();
    slide_.reset();
    QGraphicsView::resizeEvent(ev);
    // The owner is called before the fit, so a rectangle it sets through fit_to here is the one
    // used below.
    if (on_resize) on_resize();
    if (lock_fit_) {
        // The locked fit takes the items' box itself, without the margin framed_box adds.
        if (scene() != nullptr) fit_rect(scene()->itemsBoundingRect());
    } else if (keeps_fit_) {
        if (fit_rect_) {
            fit_and_keep(*fit_rect_);
        } else {
            fit_now();
        }
    }
}

void CanvasView::scrollContentsBy(int dx, int dy) {
    QGraphicsView::scrollContentsBy(dx, dy);
    preview_.scrolled(dx, dy);
    standing_.scrolled(dx, dy);
    // The base view scrolls the viewport's pixels and repaints only what
    // came into view; the overlay stays where it is and reads anew, so its
    // bands are painted again.
    if (!drawing_note_.isEmpty()) {
        viewport()->update();
    } else if (elev_ruler_) {
        // The two strips are the bands in_ruler tests, each a pixel wider. A note repaints the
        // whole viewport above, which covers them as well.
        viewport()->update(QRect(0, 0, viewport()->width(), drawing::common::RULER_TOP + 1));
        viewport()->update(QRect(0, 0, drawing::common::RULER_LEFT + 1, viewport()->height()));
    }
}

// ---- hover read-out -----------------------------------------------------------

void CanvasView::show_readout(const QString& text, QPointF view_pos) {
    readout_->setText(text);
    // The size must follow the new text before it is read, or the placing below would use the old
    // one.
    readout_->adjustSize();
    const double w = readout_->width();
    const double h = readout_->height();
    const double vw = viewport()->width();
    const double vh = viewport()->height();
    double x = view_pos.x() + 14;
    double y = view_pos.y() - h - 8;
    // The label sits right of and above the pointer and changes side where it would not fit. In a
    // viewport 800 wide, a label of 100 by 20 for the pointer at (750, 10) would end at 864, so x
    // becomes 636; y would be -18, so it becomes 26.
    if (x + w > vw) x = view_pos.x() - w - 14;
    if (x < 0) x = 2;
    if (y < 0) y = view_pos.y() + 16;
    if (y + h > vh) y = std::max(2.0, vh - h - 2);
    readout_->move(static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y)));
    readout_->show();
    readout_->raise();
}

void CanvasView::hide_readout() { readout_->hide(); }

void mark_section_item(QGraphicsItem& item, int section_index) { item.setData(SECTION_INDEX_KEY, section_index); }

std::optional<int> section_index_of(const QGraphicsItem& item) {
    const QVariant v = item.data(SECTION_INDEX_KEY);
    // An item never marked has no data under this key, which keeps it apart from one marked with
    // index 0.
    if (!v.isValid()) return std::nullopt;
    return v.toInt();
}

}  // namespace kelvara::ui::canvas
