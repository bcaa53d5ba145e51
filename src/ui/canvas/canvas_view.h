// The model canvas: the graphics view through which the window shows the
// model and the results. The scene builders of this folder fill its scene;
// the view adds what belongs to looking at a drawing rather than to the
// drawing itself: a hairline grid behind the items that follows the zoom,
// wheel zoom about the pointer, left-button pan, the hand-off of middle
// drags, double-clicks and pointer moves to its owner, a hover read-out,
// rulers along the top and left edges with an origin marker, and a note
// when the drawing shown is incomplete. While the wheel turns it shows its
// last picture of the scene scaled to the new zoom (zoom_preview.h) and
// paints the scene again once the wheel rests. Everything it paints on its
// own is in viewport pixels and never part of the scene, so a picture
// rendered from the scene holds none of it.
//
// The owner (the main window, or a short-lived figure view) talks to it
// through plain callback fields, each empty or set. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>
#include <QTransform>
#include <QLineF>
#include <QGraphicsView>
#include <QPointF>
#include <QString>

#include "drawing/canvas/draw_input.h"
#include "ui/canvas/standing_picture.h"
#include "ui/canvas/zoom_preview.h"

class QGraphicsItem;
class QLabel;

namespace kelvara::ui::canvas {
using drawing::canvas::ElevationRuler;
using drawing::canvas::PX_PER_M;

class CanvasView : public QGraphicsView {
    Q_OBJECT

public:
    // Scene units per metre of the drawings at zoom 1.
    static constexpr double PX_PER_M = drawing::canvas::PX_PER_M;
    // The zoom of one wheel step, and its inverse as stored (not computed).
    static constexpr double WHEEL_IN = 1.18;
    static constexpr double WHEEL_OUT = 0.8474576271186441;
    // The scroll room of the view around the scene origin.
    static constexpr double ROOM = 8000.0;
    // The grid's lines per repaint, at most, in each direction.
    static constexpr double GRID_MAX_STEPS = 400.0;

    explicit CanvasView(QGraphicsScene* scene, QWidget* parent = nullptr);

    // Pointer position in scene coordinates while it moves over the view
    // (not during a pan or a rotation). An exception it throws is dropped.
    std::function<void(QPointF)> on_cursor;
    // A left double-click outside the rulers, in scene coordinates, called
    // from a zero-delay timer so that a modal dialog does not run inside the
    // mouse handler.
    std::function<void(QPointF)> on_double_click;
    // Middle-button drag: the pointer's movement in viewport pixels. Only
    // while it is set does the middle button drag at all.
    std::function<void(double, double)> on_rotate;
    // After every resize.
    std::function<void()> on_resize;

    // ---- colours and settings --------------------------------------------
    void set_grid_colors(const QColor& minor, const QColor& major);
    void set_ruler_colors(const QColor& bg, const QColor& text, const QColor& line);
    // The elevation ruler: scene y 0 reads elev0, and the elevation falls by
    // one ruler unit every ppm scene units downwards (PX_PER_M when ppm is
    // none). No elev0 switches the rulers and the origin marker off.
    void set_elev_ruler(std::optional<double> elev0 = 0.0, std::optional<double> ppm = std::nullopt);
    // The ruler a drawing asked for (none: off).
    void set_ruler(const std::optional<ElevationRuler>& ruler);
    const std::optional<ElevationRuler>& elev_ruler() const { return elev_ruler_; }
    // Locked to fit: fits at once and at every resize (the bare item
    // bounds); no zoom, pan, rotation or overlay meanwhile.
    void set_lock_fit(bool lock);
    bool lock_fit() const { return lock_fit_; }
    // What the canvas says over the drawing when it is incomplete; empty
    // when the drawing is whole.
    void set_drawing_note(const QString& note);
    const QString& drawing_note() const { return drawing_note_; }

    // ---- fitting ------------------------------------------------------------
    // Zoom 1:1, centred on the items (the origin when there are none).
    void home_view();
    // Whether the six numbers of the view transform are all finite.
    bool finite_view() const;
    static bool finite_rect(const QRectF& r);
    // Fits r, uniformly scaled and centred, repairing a non-finite transform
    // before and after; an empty or non-finite r fits nothing.
    void fit_rect(const QRectF& r);
    // Fits everything in the scene with a margin of 8 % of the larger side
    // plus 20 scene units; an empty or non-finite box changes nothing but a
    // non-finite transform. The view then keeps its fit as it is resized,
    // until the user zooms or scrolls.
    void fit_now();
    // Fits the given box (a drawing's own fit, with its margins) the same
    // way; a resize fits that box again.
    void fit_to(const QRectF& rect);
    // After every drawing: the scroll room holds the drawing as it is now
    // (the room around the origin, widened for a drawing beyond it), and
    // nothing that an earlier drawing needed.
    void take_in_drawing();
    // After part of the drawing was drawn again in place, the rest kept:
    // as take_in_drawing, but only what the scene tells its views changed
    // (the part's old and new places, the labels it moved) is painted
    // again, and the picture kept of the view stays for the rest.
    void take_in_part();
    // The scroll room is exactly r (a drawing that frames itself).
    void set_room(const QRectF& r);
    // The user's zoom by factor: the view no longer follows its fit.
    void zoom_by(double factor);
    // Moves the drawing's labels clear of each other at the present zoom
    // (label_spacing.h), as after a picture of the scene at another; held
    // (see SpacingHold), once as the hold ends.
    void respace_labels();
    // How many times the labels were spaced.
    std::uint64_t spacings() const { return spacings_; }
    // While one lives, the view's label spacing waits for it to end: a
    // drawing applied to the view sets its ruler, its scroll room and its
    // fit, each of which spaces the labels again (on thousands of layers a
    // good part of the drawing), where only the last one stands.
    class SpacingHold {
    public:
        explicit SpacingHold(CanvasView& view) : view_(view) { ++view_.spacing_holds_; }
        ~SpacingHold();
        SpacingHold(const SpacingHold&) = delete;
        SpacingHold& operator=(const SpacingHold&) = delete;

    private:
        CanvasView& view_;
    };
    // What the view draws over the scene that labels keep clear of, in the
    // scene's pixels at the present zoom.
    std::vector<QRectF> label_marks() const;
    // The part of the scene the viewport shows, in those pixels: the labels
    // stay whole inside it.
    QRectF label_room() const;
    // Whether the view shows its last fit, unzoomed and unscrolled since.
    bool keeps_fit() const { return keeps_fit_; }
    // The horizontal scale of the view's transform.
    double zoom_factor() const;

    QSize sizeHint() const override { return {640, 480}; }
    QSize minimumSizeHint() const override { return {200, 200}; }

    // ---- slides ------------------------------------------------------------
    // A pan of the view that glides to a known place (the Loading step's
    // reveal of the loads) repaints the scene for every frame of its glide,
    // on thousands of layers many frames' worth each. While a slide is
    // held, the view shows one picture of the scene over everything the
    // glide passes (what it showed when the slide began and the scene
    // rendered once beside it, up to where the view's centre is to be
    // `centre`), moved with the view; the scene itself is painted again as
    // the slide ends. A zoom, a new drawing or a resize meanwhile ends it.
    void begin_slide(QPointF centre);
    void end_slide();
    bool sliding() const { return slide_.has_value(); }
    // How many times the view painted its scene (rather than a picture).
    std::uint64_t scene_paints() const { return scene_paints_; }

    // ---- the standing part -------------------------------------------------
    // The items of the drawing shown that stand under all its other items,
    // now and as items are added, while the owner draws other parts again
    // in place (take_in_part): the view keeps their picture as it paints
    // them (standing_picture.h) and puts it back under what it paints over
    // them again. A new drawing (take_in_drawing, set_ruler, set_room)
    // ends them; the owner names them after it.
    void set_standing(const std::vector<QGraphicsItem*>& items);
    // How many paints of the scene painted the standing items, and how
    // many put their picture back instead.
    std::uint64_t standing_paints() const { return standing_paints_; }
    std::uint64_t standing_puts() const { return standing_puts_; }

    // ---- hover read-out -------------------------------------------------------
    // Shows text in a small label beside view_pos (viewport coordinates),
    // flipped to stay inside the viewport.
    void show_readout(const QString& text, QPointF view_pos);
    void hide_readout();
    const QLabel* readout() const { return readout_; }

    bool panning() const { return panning_; }
    bool rotating() const { return rotating_; }
    // A wheel burst shows the scaled picture of the scene.
    bool zoom_previewing() const { return preview_.bursting(); }
    // The owner's build of the drawing shown, run off the window's thread
    // to render the crisp picture when the wheel rests (zoom_preview.h).
    // The build handed to the rest's render spaces its labels as the view
    // spaces them at the zoom of the request.
    void set_scene_source(ZoomPreview::SceneSource source);
    // The crisp picture is being rendered off the window's thread; waiting
    // for it (tests and measurements) returns once it is on its way.
    bool zoom_rendering() const { return preview_.rendering(); }
    bool wait_zoom_render(int ms) const { return preview_.wait_render(ms); }

    // ---- grid ------------------------------------------------------------------
    // The grid lines that cover the repainted scene rectangle rect, one
    // every step scene units from the origin, every fifth one major; none
    // for a step of zero or less, a non-finite rect, or one more than
    // GRID_MAX_STEPS steps wide or high.
    struct GridLines {
        std::vector<QLineF> minor;
        std::vector<QLineF> major;
    };
    static GridLines grid_lines(const QRectF& rect, double step);
    // Paints the grid for rect as the view's background does; any thread.
    static void paint_grid(QPainter& painter, const QRectF& rect, double step, const QColor& minor,
                           const QColor& major);

    // ---- rulers ----------------------------------------------------------------
    // The tick step: the smallest 1, 2 or 5 times a power of ten that is not
    // less than rng / target; 1 for a span of zero or less.
    static double nice_step(double rng, double target = 8.0);
    // A ruler label: whole-number steps of 1 or more in the short form,
    // anything else with two decimals.
    static QString fmt_ruler(double v, double step);

    // The scene holds the 3D model: no grid. Set by the owner before it draws.
    bool model_3d = false;
    QString ruler_unit = QStringLiteral("m");
    QColor ruler_bg;
    QColor ruler_text;
    QColor ruler_line;
    QColor grid_minor = QColor(40, 60, 80, 15);
    QColor grid_major = QColor(40, 60, 80, 42);
    // Grid spacing in scene units; nothing changes it after construction.
    double grid_step = PX_PER_M;

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    // Called only while the standing part is painted apart from the rest.
    void drawItems(QPainter* painter, int count, QGraphicsItem* items[],
                   const QStyleOptionGraphicsItem options[]) override;
    void paintEvent(QPaintEvent* ev) override;
    void wheelEvent(QWheelEvent* ev) override;
    void mousePressEvent(QMouseEvent* ev) override;
    void mouseMoveEvent(QMouseEvent* ev) override;
    void mouseReleaseEvent(QMouseEvent* ev) override;
    void mouseDoubleClickEvent(QMouseEvent* ev) override;
    void leaveEvent(QEvent* ev) override;
    void resizeEvent(QResizeEvent* ev) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool in_ruler(QPointF viewport_pos) const;
    // The box fit_now fits: the items' box with its margin, or none.
    std::optional<QRectF> framed_box() const;
    void draw_origin_marker(QPainter& p, double elev0, double ppm) const;
    // Where the origin marker covers the view about the scene's origin, in
    // the scene's pixels at the present zoom; none where it is not drawn.
    std::optional<QRectF> origin_marker_area() const;
    void draw_rulers(QPainter& p, double elev0, double ppm) const;
    void draw_note(QPainter& p) const;
    // Rulers, origin marker and note over what the paint event painted.
    void draw_overlay(QPainter& p) const;
    // fit_rect, and the view follows that fit through resizes.
    void fit_and_keep(const QRectF& r);
    // The background as it is now, for a picture rendered off the thread.
    BackgroundPaint background_paint() const;

    QLabel* readout_ = nullptr;
    bool rotating_ = false;
    bool panning_ = false;
    bool lock_fit_ = false;
    std::optional<ElevationRuler> elev_ruler_ = ElevationRuler{0.0, PX_PER_M};
    QPointF rot_start_;
    QPointF pan_start_;
    QString drawing_note_;
    // The box of the last fit_to, refitted on resize; none after fit_now.
    std::optional<QRectF> fit_rect_;
    bool keeps_fit_ = false;
    int spacing_holds_ = 0;
    bool spacing_wanted_ = false;
    std::uint64_t spacings_ = 0;
    // The picture of a slide: the viewport's place of its top-left corner
    // at the scroll the slide began at, that scroll and the transform.
    struct Slide {
        QImage picture;
        QPoint corner;
        QPoint scroll;
        QTransform transform;
    };
    std::optional<Slide> slide_;
    // Paints the slide's picture; false where the view has been zoomed
    // since (the slide has then ended).
    bool paint_slide();
    QPoint scroll_now() const;
    std::uint64_t scene_paints_ = 0;
    // The scene painted as QGraphicsView paints it, with the standing part
    // painted or put back apart from the rest where there is one.
    void paint_scene(QPaintEvent* ev);
    // Where the paint event's painter would paint into the window's own
    // device (a grab of the widget paints elsewhere), or none.
    std::optional<DeviceSpot> window_spot();
    // The standing items were found stacked over others: they stand no
    // more, and the view is painted whole.
    void standing_broke();
    BackgroundLook background_look() const;
    // Which of the scene's items a paint of the scene paints.
    enum class Pass { whole, standing, rest };
    Pass pass_ = Pass::whole;
    bool painted_whole_ = false;
    StandingPicture standing_{*this};
    std::uint64_t standing_paints_ = 0;
    std::uint64_t standing_puts_ = 0;
    ZoomPreview preview_{*this, [this] { return background_paint(); }};
};

// Canvas items that draw a pile section carry its index in the project's
// sections under this data key.
inline constexpr int SECTION_INDEX_KEY = 0x5EC7;
void mark_section_item(QGraphicsItem& item, int section_index);
// The section index an item carries, or nothing for any other item.
std::optional<int> section_index_of(const QGraphicsItem& item);

}  // namespace kelvara::ui::canvas
