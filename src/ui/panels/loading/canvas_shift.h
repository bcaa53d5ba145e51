// The pan of the model canvas that brings the drawn loads out from under
// the Loading step's pop-up: the view moves (never zooms) just far enough
// that the box around the loads falls into the free strip beside the
// pop-up, over 250 ms; when the pop-up hides, the view glides back to
// where it was, unless the user panned or zoomed meanwhile.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>

class QGraphicsView;
class QObject;
class QVariantAnimation;
class QWidget;

namespace kelvara::ui::panels::loading {

// The top band of the viewport that counts as hidden, the bottom margin.
inline constexpr int REVEAL_TOP_MARGIN = 72;
inline constexpr int REVEAL_BOTTOM_MARGIN = 24;
inline constexpr int REVEAL_MS = 250;

// The offset (dx right, dy down, viewport pixels) that moves the load box
// `loads` into view beside `covered` (the part of the viewport the pop-up
// covers, empty when none), or none when the loads are in sight already or
// the move is below a pixel.
std::optional<QPointF> reveal_offset(const QRect& viewport, const QRect& covered, const QRect& loads);

class CanvasShift {
public:
    struct Sources {
        std::function<QGraphicsView*()> view;
        std::function<QWidget*()> popup;
        // The zone of the pile-head glyphs of the last drawing.
        std::function<std::optional<QRectF>()> load_zone;
        // Whether the panel's step is on show on the 2D canvas.
        std::function<bool()> active;
    };
    CanvasShift(QObject* owner, Sources sources);
    ~CanvasShift();

    // Runs reveal() once control is back in the event loop.
    void schedule();
    void reveal();
    // Schedules the way back; the pan record goes either way.
    void schedule_restore();
    void restore();
    bool pan_outstanding() const { return record_.has_value(); }
    // Whether a pan (there or back) is still moving the view.
    bool gliding() const;

private:
    void glide_to(QPointF target);
    struct Record {
        QPointF origin;
        double zoom = 1.0;
        QPointF target;
    };
    static bool at_target(const QGraphicsView& view, const Record& rec);
    QPointer<QObject> owner_;
    Sources sources_;
    std::optional<Record> record_;
    QPointer<QVariantAnimation> animation_;
    // The context of the scheduled reveal and restore: pending ones go
    // with the shift.
    std::unique_ptr<QObject> timers_;
};

}  // namespace kelvara::ui::panels::loading
