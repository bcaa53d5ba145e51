#include "ui/dialogs/section_editor/section_preview.h"

#include <QLabel>

#include "core/sections/registry.h"

namespace kelvara::ui::dialogs::section_editor {

LabelPreview::LabelPreview() : label_(new QLabel) {
    label_->setObjectName(QStringLiteral("PlotSurface"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setMinimumSize(220, 240);
    label_->setFocusPolicy(Qt::NoFocus);
}

QWidget* LabelPreview::widget() { return label_; }

void LabelPreview::show_section(const core::Section& section, std::string_view units, std::string_view shape) {
    last_shape_ = std::string(shape);
    ++draws_;
    label_->setText(QString::fromStdString(core::sections::get(section.type_key).label) + QStringLiteral("\n(") +
                    QString::fromUtf8(shape.data(), static_cast<qsizetype>(shape.size())) + QStringLiteral(", ") +
                    QString::fromUtf8(units.data(), static_cast<qsizetype>(units.size())) +
                    QStringLiteral(")\n\nThe cross-section drawing is not available in this build yet."));
}

void LabelPreview::show_empty(const QString& message) {
    last_shape_.clear();
    ++draws_;
    label_->setText(message);
}

QString LabelPreview::text() const { return label_->text(); }

std::unique_ptr<SectionPreview> make_label_preview() { return std::make_unique<LabelPreview>(); }

}  // namespace kelvara::ui::dialogs::section_editor
