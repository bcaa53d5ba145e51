#include "ui/accessibility/modal_boxes.h"

#include <QAccessibleWidget>
#include <QDialog>
#include <QMessageBox>
#include <QVariant>

namespace kelvara::ui::accessibility {

namespace {

class DialogAccessible : public QAccessibleWidget {
public:
    explicit DialogAccessible(QDialog* dialog)
        : QAccessibleWidget(dialog, qobject_cast<QMessageBox*>(dialog) != nullptr ? QAccessible::AlertMessage
                                                                                  : QAccessible::Dialog) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (told_modal(widget())) s.modal = true;
        // A box kept off the screen until the typing pauses (where the
        // compositor gives every window it maps the keyboard) is up but
        // not yet on the screen: told so, as the person sees it.
        if (widget()->testAttribute(Qt::WA_DontShowOnScreen)) s.offscreen = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        const auto* box = qobject_cast<const QMessageBox*>(widget());
        if (box == nullptr) return QAccessibleWidget::text(t);
        // A message box is read by its text: its title may be empty.
        switch (t) {
            case QAccessible::Name: {
                const QString name = QAccessibleWidget::text(t);
                return name.isEmpty() ? box->text() : name;
            }
            case QAccessible::Value:
                return box->text();
            case QAccessible::Help:
                return box->informativeText();
            default:
                return QAccessibleWidget::text(t);
        }
    }
};

}  // namespace

bool told_modal(const QWidget* window) {
    if (window == nullptr || !window->isWindow()) return false;
    return window->isModal() || window->property(BLOCKS_AS_MODAL_PROPERTY).toBool();
}

QAccessibleInterface* dialog_interface(QObject* object) {
    auto* dialog = qobject_cast<QDialog*>(object);
    if (dialog == nullptr || !dialog->isWindow()) return nullptr;
    return new DialogAccessible(dialog);
}

}  // namespace kelvara::ui::accessibility
