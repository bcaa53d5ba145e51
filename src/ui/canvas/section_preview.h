// The small, display-only picture of one pile cross-section: a graphics view
// that owns its scene, fits the whole drawing into its box with a margin of
// 3 % of the drawing's longer side, and ignores wheel, mouse and keyboard.
// Its size hint is fixed, so a large drawing never enlarges the window that
// holds it.
#pragma once

#include <string_view>

#include <QGraphicsView>
#include <QSize>

#include "core/base/value.h"
#include "core/project/records.h"
#include "drawing/canvas/section_drawing/section_drawing.h"

class QGraphicsScene;

namespace kelvara::ui::canvas::section_drawing {
using drawing::canvas::section_drawing::DrawOutcome;
using drawing::canvas::section_drawing::EMPTY_PREVIEW_MESSAGE;

class SectionPreview : public QGraphicsView {
    Q_OBJECT

public:
    static constexpr QSize HINT{250, 300};

    explicit SectionPreview(QWidget* parent = nullptr);

    // The scene that holds exactly the current picture; its rectangle is
    // the picture's bounds (what a report figure renders).
    QGraphicsScene& picture() { return *scene_; }

    // Draws a section (see section_drawing.h) and fits it into the box.
    DrawOutcome draw(std::string_view shape, const core::Map& params, std::string_view type_key = "",
                     std::string_view units = "SI");
    DrawOutcome draw(const core::Section& section, std::string_view units);
    // Clears the box and says why it is empty; the message is scaled like a
    // drawing. An empty message leaves the box blank.
    void show_empty(const QString& message = QString::fromUtf8(EMPTY_PREVIEW_MESSAGE.data(),
                                                               static_cast<qsizetype>(EMPTY_PREVIEW_MESSAGE.size())));

    QSize sizeHint() const override { return HINT; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Fits the items' bounds, grown by 3 % of their longer side, keeping the
    // aspect ratio; an empty picture keeps the current transform.
    void fit();

    QGraphicsScene* scene_;
};

}  // namespace kelvara::ui::canvas::section_drawing
