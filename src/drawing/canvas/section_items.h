// Pile-section items of the model canvas: each lights up blue under the
// cursor and carries the index of its section, so that a double click
// edits exactly that section also on a pile of many sections. The
// double click itself is taken by the view, which asks the items at the
// point for their index.
#pragma once

#include <optional>

#include <QBrush>
#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QPen>

namespace kelvara::drawing::canvas {

// What every section item holds: its section's position in the project's
// sections and its look at rest.
class SectionHover {
public:
    virtual ~SectionHover() = default;
    int section_index() const { return index_; }
    const QBrush& rest_brush() const { return brush0_; }
    const QPen& rest_pen() const { return pen0_; }

protected:
    // Takes the index and the look at rest (already set on the item),
    // accepts hover events and shows the pointing hand over the item.
    void attach_to(QGraphicsItem& self, int index, const QBrush& brush, const QPen& pen);

private:
    int index_ = -1;
    QBrush brush0_;
    QPen pen0_;
};

// A section of constant width in the 2D schematic.
class SectionRect : public QGraphicsRectItem, public SectionHover {
public:
    using QGraphicsRectItem::QGraphicsRectItem;
    // Takes the item's index and its look at rest (already set on the
    // item), accepts hover events and shows the pointing hand.
    SectionRect* attach(int index, const QBrush& brush, const QPen& pen);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* ev) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* ev) override;
};

// A tapered section (a trapezoid) in the 2D schematic.
class SectionPoly : public QGraphicsPolygonItem, public SectionHover {
public:
    using QGraphicsPolygonItem::QGraphicsPolygonItem;
    SectionPoly* attach(int index, const QBrush& brush, const QPen& pen);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* ev) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* ev) override;
};

// The outline of a section's volume in the 3D view: at rest a thin edge
// without fill, tinted half-transparently under the cursor.
class SectionSilhouette : public QGraphicsPathItem, public SectionHover {
public:
    using QGraphicsPathItem::QGraphicsPathItem;
    SectionSilhouette* attach(int index, const QBrush& brush, const QPen& pen);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* ev) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* ev) override;
};

// The section index of a section item; nothing for any other item.
std::optional<int> section_item_index(const QGraphicsItem* item);

}  // namespace kelvara::drawing::canvas
