// The model canvas: a graphics view with its own zoom, fit, grid and four
// callbacks the main window wires to its members. What it shows is drawn by
// the canvas folder's scene builders; the view only hosts and fits it.
#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QGraphicsView>
#include <QPointF>
#include <QString>

class QGraphicsItem;

namespace kelvara::ui::main_window {

class CanvasView : public QGraphicsView {
    Q_OBJECT

public:
    // Scene units per metre of the drawings.
    static constexpr double PX_PER_M = 12.0;

    explicit CanvasView(QGraphicsScene* scene, QWidget* parent = nullptr);

    // Pointer position in scene coordinates while it moves over the view.
    std::function<void(QPointF)> on_cursor;
    // A left double-click outside the rulers, in scene coordinates, called
    // from a zero-delay timer so that a modal dialog does not run inside the
    // mouse handler.
    std::function<void(QPointF)> on_double_click;
    // Middle-button drag: the pointer's movement in viewport pixels.
    std::function<void(double, double)> on_rotate;
    // After every resize.
    std::function<void()> on_resize;

    // Fits everything in the scene, with a margin of 8 % of the larger side
    // plus 20 scene units; an empty or non-finite box changes nothing. The
    // scene's rect becomes that framed box, so that the scroll range is the
    // drawing's and not what an earlier, larger drawing left behind. The
    // view then keeps its fit as it is resized, until the user zooms or
    // scrolls.
    void fit_now();
    // Fits the given box (a drawing's own fit, with its margins) the same
    // way; a resize fits that box again.
    void fit_to(const QRectF& rect);
    // After a drawing that was not fitted: the scene's rect takes in the
    // new drawing with its margin, so that all of it can be scrolled to.
    void take_in_drawing();
    // The user's zoom by factor: the view no longer follows its fit.
    void zoom_by(double factor);
    // Whether the view shows its last fit, unzoomed and unscrolled since.
    bool keeps_fit() const { return keeps_fit_; }
    void set_grid_colors(const QColor& minor, const QColor& major);
    // The horizontal scale of the view's transform.
    double zoom_factor() const;

    bool model_3d = false;
    bool rulers_shown = false;
    QString ruler_unit = QStringLiteral("m");
    QColor grid_minor;
    QColor grid_major;

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void mouseMoveEvent(QMouseEvent* ev) override;
    void mousePressEvent(QMouseEvent* ev) override;
    void mouseReleaseEvent(QMouseEvent* ev) override;
    void mouseDoubleClickEvent(QMouseEvent* ev) override;
    void resizeEvent(QResizeEvent* ev) override;

private:
    bool in_ruler(QPointF viewport_pos) const;
    // The box fit_now fits: the items' box with its margin, or none.
    std::optional<QRectF> framed_box() const;
    void fit_in_view(const QRectF& rect);
    std::optional<QPointF> rotate_from_;
    // The box of the last fit_to, refitted on resize; none after fit_now.
    std::optional<QRectF> fit_rect_;
    bool keeps_fit_ = false;
};

// Canvas items that draw a pile section carry its index in the project's
// sections under this data key.
inline constexpr int SECTION_INDEX_KEY = 0x5EC7;
void mark_section_item(QGraphicsItem& item, int section_index);
// The section index an item carries, or nothing for any other item.
std::optional<int> section_index_of(const QGraphicsItem& item);

}  // namespace kelvara::ui::main_window
