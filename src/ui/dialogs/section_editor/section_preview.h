// What the section editor asks of the cross-section picture beside its
// tabs: draw the section being edited, or say why there is nothing to draw.
// The editor chooses the drawing shape itself and hands it over with the
// section, so that the picture needs no rules of the editor.
//
// The editor is built with a factory for its picture; without one it gets
// DrawingPreview, the to-scale drawing that the rebar calculator and the
// report figures draw with too.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include <QPointer>
#include <QString>

#include "core/project/records.h"
#include "drawing/canvas/section_drawing/section_drawing.h"
#include "ui/canvas/section_preview.h"

class QWidget;

namespace kelvara::ui::dialogs::section_editor {

class SectionPreview {
public:
    virtual ~SectionPreview() = default;
    // The widget that shows the picture; the editor places it and Qt owns it.
    virtual QWidget* widget() = 0;
    // Draws the section in the given drawing shape ("round", "rect", "pipe",
    // "h", "c", "t", "box", "l", "2l", ...) in the project's unit system.
    virtual void show_section(const core::Section& section, std::string_view units, std::string_view shape) = 0;
    // Clears the picture and shows a one-line reason instead.
    virtual void show_empty(const QString& message = QString::fromUtf8(
                                drawing::canvas::section_drawing::EMPTY_PREVIEW_MESSAGE.data(),
                                static_cast<qsizetype>(drawing::canvas::section_drawing::EMPTY_PREVIEW_MESSAGE.size()))) = 0;
};

using SectionPreviewFactory = std::function<std::unique_ptr<SectionPreview>()>;

// The editor's picture drawn by the section drawing's preview view. A value
// the drawing cannot use shows the drawing's own message in the box.
class DrawingPreview : public SectionPreview {
public:
    DrawingPreview();
    // The view goes with the widget that holds it; one never placed goes here.
    ~DrawingPreview() override;
    DrawingPreview(const DrawingPreview&) = delete;
    DrawingPreview& operator=(const DrawingPreview&) = delete;

    QWidget* widget() override;
    void show_section(const core::Section& section, std::string_view units, std::string_view shape) override;
    void show_empty(const QString& message) override;

    canvas::section_drawing::SectionPreview& view() const { return *view_; }
    // What the box shows now: the drawing, or the message that stands in
    // for it (the empty message before anything was asked of it).
    const drawing::canvas::section_drawing::DrawOutcome& outcome() const { return outcome_; }

private:
    QPointer<canvas::section_drawing::SectionPreview> view_;
    drawing::canvas::section_drawing::DrawOutcome outcome_;
};

std::unique_ptr<SectionPreview> make_drawing_preview();

}  // namespace kelvara::ui::dialogs::section_editor
