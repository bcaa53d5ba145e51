// Refused input made visible: the error mark of a table cell (its message
// under CELL_ERROR_ROLE, error colours, tooltip), set without letting the
// table announce a change; and live validation of a line edit that holds a
// number.
#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "drawing/common/palette.h"

class QLineEdit;
class QTableWidgetItem;

namespace kelvara::ui::common {
using drawing::common::Palette;

// Stores msg under CELL_ERROR_ROLE and paints the cell in the palette's
// error_bg and error colours with msg as tooltip. A palette without those
// keys throws std::out_of_range; the table's signal state is restored
// either way.
void mark_cell_error(QTableWidgetItem* item, const QString& msg, const Palette& pal);
// Takes the mark away: no message, the view's own colours, no tooltip.
void clear_cell_error(QTableWidgetItem* item);

// Ties le to a check of its text against optional inclusive limits (in the
// units shown in the field) and returns that check. A finished edit always
// runs it; a text change runs it only while the field is marked invalid,
// then calls on_change. Nothing is checked here.
std::function<bool()> attach_float_validation(QLineEdit* le, std::optional<double> lo = std::nullopt,
                                              std::optional<double> hi = std::nullopt, bool allow_blank = false,
                                              std::function<void()> on_change = {});

}  // namespace kelvara::ui::common
