// What the section editor asks of the cross-section picture beside its
// tabs: draw the section being edited, or say why there is nothing to draw.
// The editor chooses the drawing shape itself and hands it over with the
// section, so that the picture needs no rules of the editor.
//
// The editor is built with a factory for its picture. LabelPreview draws
// nothing; it names what would be drawn, so the editor works and can be
// tested before the scene-building preview is plugged in.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include <QString>

#include "core/project/records.h"

class QLabel;
class QWidget;

namespace kelvara::ui::dialogs::section_editor {

// The note of a section without a dimension to draw from.
inline constexpr const char* EMPTY_PREVIEW_TEXT = "Enter the section dimensions to see the preview.";

class SectionPreview {
public:
    virtual ~SectionPreview() = default;
    // The widget that shows the picture; the editor places it and Qt owns it.
    virtual QWidget* widget() = 0;
    // Draws the section in the given drawing shape ("round", "rect", "pipe",
    // "h", "c", "t", "box", "l", "2l", ...) in the project's unit system.
    virtual void show_section(const core::Section& section, std::string_view units, std::string_view shape) = 0;
    // Clears the picture and shows a one-line reason instead.
    virtual void show_empty(const QString& message = QString::fromUtf8(EMPTY_PREVIEW_TEXT)) = 0;
};

using SectionPreviewFactory = std::function<std::unique_ptr<SectionPreview>()>;

// The stand-in picture: a label in a box of the preview's size.
class LabelPreview : public SectionPreview {
public:
    LabelPreview();
    QWidget* widget() override;
    void show_section(const core::Section& section, std::string_view units, std::string_view shape) override;
    void show_empty(const QString& message) override;

    // What the label says now, and what was last asked of it.
    QString text() const;
    const std::string& last_shape() const { return last_shape_; }
    int draw_count() const { return draws_; }

private:
    QLabel* label_;
    std::string last_shape_;
    int draws_ = 0;
};

std::unique_ptr<SectionPreview> make_label_preview();

}  // namespace kelvara::ui::dialogs::section_editor
