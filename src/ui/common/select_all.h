// Select-all on entry: one application-wide event filter that selects the
// whole text of a line edit, spin box or editable combo box when the user
// enters it (first click, Tab, Backtab, shortcut, returning to the window),
// so that typing replaces the old value at once.
#pragma once

#include <QObject>

class QLineEdit;
class QWidget;

namespace kelvara::ui::common {

// The dynamic property that marks a line edit just entered by a click (or
// by its window becoming active): the release of that click selects all.
inline constexpr const char* SELECT_AFTER_CLICK_PROPERTY = "_pilih_stlh_klik";

class SelectAllFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* ev) override;

    // The line edit that typing into obj goes to: a line edit itself, the
    // inner line edit of a spin box or of an editable combo box, or null.
    static QLineEdit* text_box(QObject* obj);
    // Selects all of box on the next turn of the event loop, unless box is
    // destroyed or its text changed by then.
    static void select_all_later(QLineEdit* box);

private:
    void apply_rules(QObject* obj, QEvent* ev);
};

// Installs the filter on the application once; later calls do nothing.
void install_select_all_on_entry(QObject* app);

// Runs field's own commit by leaving it, and gives it the keyboard back at
// once with the cursor where it was, where the person goes on typing. No
// entry of the field is told, whose text the rules above would select for
// the next key to type over. A field that went with its commit (a table's
// cell editor) takes nothing back.
void commit_in_place(QWidget* field);

}  // namespace kelvara::ui::common
