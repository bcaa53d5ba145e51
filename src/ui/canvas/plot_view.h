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
// arrows pan by a tenth of the view, and Home (or 0) fits the whole chart
// again.
//
// Once the owner has handed the panels' frames (set_plot_frames), the
// zoom and the pan leave the view's transform as fitted and change the
// parts of the panels' ranges the owner draws (chart_zoom.h): every panel
// keeps its frame and its title's row, its values and the depth zoom
// about the pointer, and both axes are numbered for what shows. The wheel
// zooms the depth of every panel about the pointer's depth, the values of
// the panel under the pointer about the pointer, and those of the others
// about their middles, by the same step: what lies under the pointer stays
// under it, and every panel shows the same depths. Without frames the
// view zooms its picture.
//
// The view fits again once it is really on screen, and after every resize
// until the user zooms or pans its picture (zoomed by the ranges, it fits
// again, keeping them). The zoom stays between MIN_SCALE and
// MAX_SCALE; a purely horizontal wheel turn does nothing. While the wheel
// turns, the view shows its last picture of the chart scaled to the new
// zoom and paints the chart again once the wheel rests (zoom_preview.h);
// the owner's redraw at each step is part of that step.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QGraphicsView>
#include <QPointF>
#include <QSize>

#include "ui/canvas/chart_zoom.h"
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
    ~PlotView() override;

    // The owner's double-click action (none: the base view's).
    void set_on_double(Callback on_double) { on_double_ = std::move(on_double); }
    // The size hint reported (none: the base view's).
    void set_preferred_size(std::optional<QSize> size) { preferred_size_ = size; }

    // The next redraw is to fit the whole chart; the drawer clears it.
    bool fit_once() const { return fit_once_; }
    void set_fit_once(bool on) { fit_once_ = on; }
    // The user has zoomed or panned since the owner last cleared it.
    bool user_adjusted() const { return user_adjusted_ || ranges_.has_value(); }
    // Cleared, the ranges are the whole ones again.
    void set_user_adjusted(bool on);
    // The view's transform or scroll bars moved by the user (the chart
    // without frames zoomed or panned); while set, a resize does not refit.
    bool moved_by_user() const { return user_adjusted_; }
    // The parts of the panels' ranges the user zoomed or panned to (none:
    // the whole ranges), and the panels' frames in the scene that the zoom
    // finds the panel under the pointer by.
    const std::optional<ChartRanges>& ranges() const { return ranges_; }
    void set_plot_frames(std::vector<QRectF> frames) { frames_ = std::move(frames); }
    bool panning() const { return panning_; }
    // A wheel burst shows the scaled picture of the chart.
    bool zoom_previewing() const { return preview_.bursting(); }
    // The owner's build of the chart shown, run off the window's thread to
    // render the crisp picture when the wheel rests (zoom_preview.h).
    void set_scene_source(ZoomPreview::SceneSource source) { preview_.set_scene_source(std::move(source)); }
    bool zoom_rendering() const { return preview_.rendering(); }
    bool wait_zoom_render(int ms) const { return preview_.wait_render(ms); }

    // Whether the chart's pictures are made off the window's thread: the
    // owner's drawing (drawn_anew) is built again on a private scene and
    // painted whole on one of the raster engine's drawing threads
    // (drawing/common/drawing_threads.h), for a chart of many smoothed
    // curves, whose fills the engine would split among those threads from
    // the window's at several times the cost. The live scene is painted on
    // the window's thread only, where the view has no drawing of the
    // owner's to build. Every change of the scene then repaints the whole
    // viewport, the view having no record of where it painted each item.
    void set_pictures_off_thread(bool on);

    // Makes the build of the chart the owner drew last, from the inputs it
    // drew it from, or none where it cannot be built off the window's thread.
    using DrawingAgain = std::function<SceneBuild()>;
    // The owner has drawn the chart anew into the scene; again makes the same
    // drawing (none: an empty chart, or one the view is to paint itself).
    // With pictures off the thread, the view then keeps showing its picture
    // of the chart before (its ground where it has none) until the new one,
    // built and painted off the window's thread, arrives: a choice of
    // hundreds of smoothed curves does not hold the window's thread for
    // their paint. A picture that fails (no room for it) is not waited for:
    // the view paints the scene itself at once, and the log says why. A
    // change of the scene the owner did not tell here (outside the event
    // loop's turn after it told one) makes the view paint the scene itself
    // again.
    void drawn_anew(DrawingAgain again);
    // The picture of the chart drawn last is being painted off the thread;
    // wait_picture waits until it is on its way to the event loop (false if
    // ms passed first).
    bool picture_pending() const { return pending_.has_value(); }
    bool wait_picture(int ms) const { return pictures_->wait_idle(ms); }
    // How the pictures asked for have ended so far: each one started ends
    // once, as done, cancelled or failed.
    struct PictureTally {
        int started = 0;
        int done = 0;
        int cancelled = 0;
        int failed = 0;
    };
    const PictureTally& picture_tally() const { return tally_; }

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
    // Where the zoom stands for a point of the viewport.
    ZoomAnchor anchor_at(QPointF at) const;
    // The ranges zoomed by factor about at, or moved by pixels of the
    // viewport, and the chart redrawn when they changed.
    void zoom_ranges_by(double factor, const ZoomAnchor& at);
    void pan_ranges_by(QPointF pixels);
    void take_ranges(const ChartRanges& next);
    // The facts of a paint of the whole viewport into the window's backing
    // store in whole device pixels; none for another paint (a part of what
    // shows, a grab, a device that is no image in whole pixels).
    std::optional<RenderSpec> whole_paint(QPainter& painter, QPaintEvent* event) const;
    // Paints the viewport from the pictures of the owner's drawing: the
    // current one, or the one before (or the ground) while the current one
    // is painted off the thread; false where the view is to paint the
    // scene itself.
    bool paint_from_pictures(QPainter& painter, const RenderSpec& spec, const QRegion& exposed);
    // Paints the viewport from a picture of the live scene made here, on
    // the window's thread; false where there is no room for it.
    bool paint_own_picture(QPainter& painter, const RenderSpec& spec, const QRegion& exposed);
    void scene_changed();
    void picture_arrived(unsigned generation, PictureOutcome outcome);

    Callback on_zoom_;
    Callback on_double_;
    std::optional<QSize> preferred_size_;
    bool fit_once_ = true;
    bool panning_ = false;
    bool user_adjusted_ = false;
    bool pictures_off_thread_ = false;
    QMetaObject::Connection scene_changes_;
    std::optional<ChartRanges> ranges_;
    std::vector<QRectF> frames_;
    QPointF pan0_;
    // The view paints itself with render_picture: so are its crisp
    // pictures painted.
    ZoomPreview preview_{*this, {}, ZoomPreview::Placement::viewport_alone};

    // A picture of the chart as the scene was at a revision of it.
    struct Picture {
        QImage image;
        RenderSpec spec;
        unsigned revision = 0;
    };
    // The scene's revision: told changes and untold ones count it up.
    unsigned revision_ = 0;
    // Turns of the event loop still to come in which a change the scene
    // signals is the one the owner told.
    int told_turns_ = 0;
    DrawingAgain again_;
    std::optional<Picture> shown_;
    // The picture under way off the thread, by its generation.
    struct Pending {
        unsigned generation = 0;
        RenderSpec spec;
        unsigned revision = 0;
    };
    std::optional<Pending> pending_;
    // The revision whose picture failed: the view paints it itself.
    std::optional<unsigned> failed_revision_;
    PictureTally tally_;
    std::unique_ptr<SettleRenderer> pictures_;
};

// The factor a wheel step with this vertical angle delta scales a view of
// the current scale by: ZOOM_STEP in, its reciprocal out, held so that the
// scale does not leave [MIN_SCALE, MAX_SCALE] in the step's direction; 1 for
// no vertical turn or a step that the bounds stop.
double wheel_zoom_factor(int vertical_delta, double current_scale);

}  // namespace kelvara::ui::canvas
