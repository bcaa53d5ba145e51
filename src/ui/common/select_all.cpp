#include "ui/common/select_all.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "ui/common/long_line_edit.h"

namespace kelvara::ui::common {
namespace {

// Kept for the life of the process: a filter that nothing holds would be
// destroyed and stop filtering without a word.
SelectAllFilter* installed_filter = nullptr;

void set_mark(QObject* box, bool on) { box->setProperty(SELECT_AFTER_CLICK_PROPERTY, on); }

// The box is the call's context: a box that goes first takes the call
// with it. What was typed meanwhile (a key that opened a table cell's
// editor arrives in the same turn) is never selected to be typed over.
// The text is selected from its end back to its start, leaving the
// cursor at the start: a text longer than its box shows its beginning.
template <class Box>
void select_later(Box* box) {
    QTimer::singleShot(0, box, [box, text = box->text()] {
        if (box->text() == text) box->setSelection(static_cast<int>(text.size()), -static_cast<int>(text.size()));
    });
}

// The rules of entering a box, for a line edit and a long-text field alike.
template <class Box>
void on_entry(Box* box, QEvent* ev) {
    switch (ev->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(ev)->reason();
        if (reason == Qt::MouseFocusReason) {
            set_mark(box, true);
        } else if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                   reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason) {
            select_later(box);
        } else if (reason == Qt::ActiveWindowFocusReason && !box->isModified()) {
            select_later(box);
            set_mark(box, true);
        }
        return;
    }
    case QEvent::KeyPress:
    case QEvent::FocusOut:
        set_mark(box, false);
        return;
    case QEvent::MouseButtonRelease:
        if (!box->property(SELECT_AFTER_CLICK_PROPERTY).toBool()) return;
        set_mark(box, false);
        if (!box->hasSelectedText()) select_later(box);
        return;
    default:
        return;
    }
}

}  // namespace

QLineEdit* SelectAllFilter::text_box(QObject* obj) {
    if (auto* edit = qobject_cast<QLineEdit*>(obj)) return edit;
    // The inner line edit of a spin box is not public; it is the box's only
    // QLineEdit child.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(obj)) {
        return spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    }
    if (auto* combo = qobject_cast<QComboBox*>(obj); combo != nullptr && combo->isEditable()) {
        return combo->lineEdit();
    }
    return nullptr;
}

void SelectAllFilter::select_all_later(QLineEdit* box) { select_later(box); }

bool SelectAllFilter::eventFilter(QObject* obj, QEvent* ev) {
    if (obj != nullptr && ev != nullptr) apply_rules(obj, ev);
    return false;
}

void SelectAllFilter::apply_rules(QObject* obj, QEvent* ev) {
    if (auto* field = qobject_cast<LongLineEdit*>(obj)) return on_entry(field, ev);
    // A spin box's or a combo box's inner line edit is entered with it;
    // the release of a click reaches the line edit itself.
    if (ev->type() == QEvent::MouseButtonRelease) {
        if (auto* edit = qobject_cast<QLineEdit*>(obj)) on_entry(edit, ev);
        return;
    }
    QLineEdit* box = text_box(obj);
    if (box == nullptr || (ev->type() == QEvent::FocusIn && box->isReadOnly())) return;
    on_entry(box, ev);
}

void commit_in_place(QWidget* field) {
    const QPointer<QWidget> kept(field);
    const QPointer<QLineEdit> line(qobject_cast<QLineEdit*>(field));
    const int cursor = line ? line->cursorPosition() : 0;
    field->clearFocus();
    if (!kept || !kept->isVisible() || !kept->isEnabled()) return;
    kept->setFocus(Qt::NoFocusReason);
    if (line) line->setCursorPosition(cursor);
}

void install_select_all_on_entry(QObject* app) {
    if (installed_filter != nullptr || app == nullptr) return;
    installed_filter = new SelectAllFilter();
    app->installEventFilter(installed_filter);
}

}  // namespace kelvara::ui::common
