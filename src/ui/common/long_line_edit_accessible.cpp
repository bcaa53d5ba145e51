// What a screen reader is told of the long-text field: an editable text
// whose value is the whole text, with its caret and selection, and whose
// edits through the reader are the person's own, undone as typing is.
#include <QAccessibleWidget>

#include "ui/common/long_line_edit.h"

namespace kelvara::ui::common {

namespace {

// Keeps no state of its own: each answer is read from the field when asked, and each change goes
// through the field's public methods.
class LongLineEditAccessible : public QAccessibleWidget,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface {
public:
    explicit LongLineEditAccessible(LongLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    // The casts matter: each interface is a separate base with its own address in the object, and
    // the caller turns the void pointer straight back into that interface.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return edit()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.selectableText = true;
        return s;
    }

    // There is at most one selection, at index 0; any other index gets the empty range 0 to 0.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index == 0 && edit()->hasSelectedText()) {
            *start = edit()->selectionStart();
            *end = edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    // The field holds a single selection, so adding one replaces the one there.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) edit()->deselect();
    }
    void setSelection(int index, int start, int end) override {
        // The reader gives an end and the field takes a length: 3 to 8 becomes start 3, length 5.
        if (index == 0) edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int start, int end) const override { return edit()->text().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(edit()->text().size()); }
    QRect characterRect(int offset) const override {
        if (offset != edit()->cursorPosition()) return {};
        // cursorRect() is in the field's coordinates, while a reader expects the screen's.
        return QRect(edit()->mapToGlobal(edit()->cursorRect().topLeft()), edit()->cursorRect().size());
    }
    int offsetAtPoint(const QPoint&) const override { return edit()->cursorPosition(); }
    void scrollToSubstring(int, int end) override { edit()->setCursorPosition(end); }
    // The text has no formatting, so one run without attributes covers all of it.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    // Selecting and then inserting makes this an ordinary edit: it keeps to the maximum length,
    // adds an undo step and sends textEdited. Deleting is the case of an empty text, inserting
    // that of an empty range.
    void replaceText(int start, int end, const QString& text) override {
        edit()->setSelection(start, end - start);
        edit()->insert(text);
    }

private:
    // The cast holds because the constructor accepts nothing but a LongLineEdit.
    LongLineEdit* edit() const { return static_cast<LongLineEdit*>(widget()); }
};

}  // namespace

// Null comes in when the factory's qobject_cast fails, and goes back as null. Otherwise the caller
// takes over the new object.
QAccessibleInterface* long_line_edit_accessible(LongLineEdit* edit) {
    return edit == nullptr ? nullptr : new LongLineEditAccessible(edit);
}

}  // namespace kelvara::ui::common
