// A box that blocks the windows under it is told to assistive tools as
// modal: Qt's own modal dialogs, which Qt's accessible interfaces never
// mark so, and a box that came up under the typing, whose modality is put
// off to Qt while it waits (ui/runs/arriving_windows.h) but which blocks
// the person's input all the same.
#pragma once

class QAccessibleInterface;
class QObject;
class QWidget;

namespace kelvara::ui::accessibility {

// A window's dynamic property: true while it blocks the windows under it
// with its modality put off to Qt.
inline constexpr const char* BLOCKS_AS_MODAL_PROPERTY = "_kelvara_blocks_as_modal";

// Whether window is told as modal.
bool told_modal(const QWidget* window);

// The accessible interface of a dialog window (a message box as Qt's own
// tells one: an alert with its text and informative text), with the modal
// state added; none for any other object.
QAccessibleInterface* dialog_interface(QObject* object);

}  // namespace kelvara::ui::accessibility
