// What a key kept while the window was busy does once the work is over
// (run_end_keys.h): its action, carried out on the widgets themselves (the
// focus moved on, a button pressed, a dialog closed, a value stepped, the
// text typed put in the field), never the key sent again.
#pragma once

#include <QPointer>
#include <QString>
#include <Qt>

class QAbstractItemView;
class QWidget;

namespace kelvara::ui::runs {

struct KeptKey {
    // The widget it was typed at.
    QPointer<QWidget> widget;
    int key = 0;
    // Shift held (Shift+Tab goes back).
    bool backwards = false;
    // What it typed, when it was typing held behind a key that acts.
    QString text;
    bool typing = false;
};

// Carries out kept at the widget the keyboard is at in its window now.
// False when the key was typing whose field is gone, or no longer takes
// text: it was not taken.
bool carry_out(const KeptKey& kept);

namespace detail {
// The table whose cell widget edits, or none: a cell editor's Return and
// Tab are its table's.
QAbstractItemView* cell_editor_of(const QWidget* widget);
bool is_button(const QWidget* widget);
// A spin box or an editable list whose value an arrow key steps.
bool steps_value(const QWidget* widget);
}  // namespace detail

}  // namespace kelvara::ui::runs
