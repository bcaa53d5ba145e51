// The pan-and-zoom view of a result chart drawn into a graphics scene (the
// chart area of the Results step): a white background, panning by a
// left-button drag and zooming by the vertical wheel, after which (and
// after a pan by key or at a drag's release) the owner redraws the chart
// for the part in view (its axis numbering follows the zoom). The
// view draws nothing itself; the owner's redraw callback does, fitting the
// whole chart when fit_once() is set (and clearing it) and keeping the
// zoom and pan otherwise.
//
// The keyboard does what the wheel and the drag do: the view takes the
// focus by Tab and marks it, + (or =) and - zoom about the middle, the
// arrows pan by a tenth of the view, and Home fits the whole chart again.
//
// The view fits again once it is really on screen, and after every resize
// until the user zooms or pans. The zoom stays between MIN_SCALE and
// MAX_SCALE; a purely horizontal wheel turn does nothing. While the wheel
// turns, the view shows its last picture of the chart scaled to the new
// zoom and paints the chart again once the wheel rests (zoom_preview.h);
// the owner's redraw at each step is part of that step.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <QGraphicsView>
#include <QPointF>
#include <QSize>

#include "ui/canvas/zoom_preview.h"

namespace kelvara::ui::canvas {

class PlotView : public QGraphicsView {
    Q_OBJECT

public:
    using Callback = std::function<void()>;

    // Scale of one wheel step in (out: its reciprocal).
    static constexpr double ZOOM_STEP = 1.18;
    // Bounds of the view's scale (the drawers fit a chart at about 1).
    static constexpr double MIN_SCALE = 0.05;
    static constexpr double MAX_SCALE = 20.0;

    explicit PlotView(QGraphicsScene* scene, Callback on_zoom = {}, QWidget* parent = nullptr);

    // The owner's double-click action (none: the base view's).
    void set_on_double(Callback on_double) { on_double_ = std::move(on_double); }
    // The size hint reported (none: the base view's).
    void set_preferred_size(std::optional<QSize> size) { preferred_size_ = size; }

    // The next redraw is to fit the whole chart; the drawer clears it.
    bool fit_once() const { return fit_once_; }
    void set_fit_once(bool on) { fit_once_ = on; }
    // The user has zoomed or panned since the owner last cleared it; while
    // set, a resize does not refit.
    bool user_adjusted() const { return user_adjusted_; }
    void set_user_adjusted(bool on) { user_adjusted_ = on; }
    bool panning() const { return panning_; }
    // A wheel burst shows the scaled picture of the chart.
    bool zoom_previewing() const { return preview_.bursting(); }
    // The owner's build of the chart shown, run off the window's thread to
    // render the crisp picture when the wheel rests (zoom_preview.h).
    void set_scene_source(ZoomPreview::SceneSource source) { preview_.set_scene_source(std::move(source)); }
    bool zoom_rendering() const { return preview_.rendering(); }
    bool wait_zoom_render(int ms) const { return preview_.wait_render(ms); }

    // The deferred refit: while visible, sets fit_once and redraws.
    void fit_again();

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void schedule_fit();
    // One zoom step in (`in`) or out about the view's middle, as a wheel
    // step about the pointer.
    void zoom_step(bool in);
    void pan_by(int dx, int dy);

    Callback on_zoom_;
    Callback on_double_;
    std::optional<QSize> preferred_size_;
    bool fit_once_ = true;
    bool panning_ = false;
    bool user_adjusted_ = false;
    QPointF pan0_;
    ZoomPreview preview_{*this};
};

// The factor a wheel step with this vertical angle delta scales a view of
// the current scale by: ZOOM_STEP in, its reciprocal out, held so that the
// scale does not leave [MIN_SCALE, MAX_SCALE] in the step's direction; 1 for
// no vertical turn or a step that the bounds stop.
double wheel_zoom_factor(int vertical_delta, double current_scale);

}  // namespace kelvara::ui::canvas
