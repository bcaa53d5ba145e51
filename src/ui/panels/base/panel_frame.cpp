/*
 * Stacks a section header and an inset body in a new widget without a parent, which the caller
 * must place or own.
 */
#include "ui/panels/base/panel_frame.h"

#include <QVBoxLayout>
#include <QWidget>

#include "ui/form_kit/field_form.h"

namespace kelvara::ui::panels {

std::pair<QWidget*, QVBoxLayout*> panel_frame(const QString& title, const QString& subtitle, int spacing) {
    auto* panel = new QWidget;
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    outer->addWidget(form_kit::section_header(title, subtitle));
    auto* body = new QWidget(panel);
    auto* lay = new QVBoxLayout(body);
    lay->setContentsMargins(12, 4, 12, 8);
    lay->setSpacing(spacing);
    // The stretch of 1 gives spare height to the body, so the header keeps its own.
    outer->addWidget(body, 1);
    return {panel, lay};
}

}  // namespace kelvara::ui::panels
