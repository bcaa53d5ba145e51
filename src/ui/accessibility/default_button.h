// Enter in a dialog's input field presses the dialog's primary button, never
// a side button that Qt happened to make the default; and the one
// application filter that, whenever a window is shown, names its unnamed
// controls and aligns its default button on a later turn of the event loop.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QDialog;
class QPushButton;
class QWidget;

namespace kelvara::ui::accessibility {

// The application's dynamic property that holds the installed filter.
inline constexpr const char* FILTER_MARKER_PROPERTY = "_kelvara_akses";

// A scroll area's dynamic property: its child widgets outside the viewport
// (a box floating over it) belong in its accessible children too.
inline constexpr const char* OVERLAY_CHILDREN_PROPERTY = "_kelvara_overlay_children";

// A button's text without any "&" and without white space around it.
QString button_text(const QPushButton* b);
// Whether d has an enabled, visible input field that takes typing.
bool has_input_field(QDialog* d);
// The visible push buttons of d's own window, in findChildren order.
QList<QPushButton*> candidate_buttons(QDialog* d);
// The button that Enter in an input field of d ought to press, or null.
QPushButton* primary_button(QDialog* d);
QPushButton* primary_button(QDialog* d, const QList<QPushButton*>& candidates);
// Makes d's primary button its default (returning its text), or leaves d
// without a default (returning the empty text). Any widget is accepted;
// message, file, input and progress dialogs are left alone.
QString align_default_button(QWidget* d);

class ShowAligner : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* ev) override;
    // Names w's controls, then aligns its default button.
    static void align(QWidget* w);
};

// Installs the filter on app once; a null app, or one that has it, is left.
void install(QObject* app);

}  // namespace kelvara::ui::accessibility
