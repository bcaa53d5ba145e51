/*
 * Starts a word-wrapped label hidden, then changes its text, visibility and screen-reader alert
 * together in one call.
 */
#include "ui/form_kit/refusal_line.h"

#include <QAccessible>
#include <QAccessibleEvent>

#include "drawing/common/palette.h"

namespace kelvara::ui::form_kit {

RefusalLine::RefusalLine(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("RefusalLine"));
    // A message holding "<" shows it literally.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setStyleSheet(QStringLiteral("color: %1;").arg(QString::fromStdString(drawing::common::light_palette().at("error"))));
    hide();
}

void RefusalLine::say(const QString& text) {
    if (text.isEmpty()) {
        clear();
        hide();
        return;
    }
    // isHidden() reads the line's own flag, so a repeated text stays silent even while the parent
    // window is not yet shown.
    if (text == this->text() && !isHidden()) return;
    setText(text);
    show();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

}  // namespace kelvara::ui::form_kit
