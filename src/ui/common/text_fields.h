// What the window's checks of a dialog (its names, its keys, its default
// button) ask of a control: whether a person types a line of text in it,
// in a line edit or in the field for long texts alike, without knowing
// either class.
#pragma once

class QWidget;

namespace kelvara::ui::common {

bool is_line_field(const QWidget* w);

}  // namespace kelvara::ui::common
