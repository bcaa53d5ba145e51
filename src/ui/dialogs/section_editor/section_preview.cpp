/*
 * Passes the editor's drawing requests on to the canvas view and keeps the outcome of the latest
 * one for outcome().
 */
#include "ui/dialogs/section_editor/section_preview.h"

namespace kelvara::ui::dialogs::section_editor {

DrawingPreview::DrawingPreview() : view_(new canvas::section_drawing::SectionPreview) {}

DrawingPreview::~DrawingPreview() {
    // The QPointer turns null once a parent widget has deleted the view, so this deletes only a
    // view that still exists and has no parent.
    if (view_ && view_->parent() == nullptr) delete view_.data();
}

QWidget* DrawingPreview::widget() { return view_; }

void DrawingPreview::show_section(const core::Section& section, std::string_view units, std::string_view shape) {
    outcome_ = view_->draw(shape, section.params, section.type_key, units);
}

void DrawingPreview::show_empty(const QString& message) {
    view_->show_empty(message);
    outcome_ = {.drawn = false, .message = message};
}

std::unique_ptr<SectionPreview> make_drawing_preview() { return std::make_unique<DrawingPreview>(); }

}  // namespace kelvara::ui::dialogs::section_editor
