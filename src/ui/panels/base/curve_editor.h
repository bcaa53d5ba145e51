// The one way the advanced steps open the curve table pop-up on a list of
// curve points of the project (tip shear, tip moment, side resistance,
// output depths).
#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "core/project/records.h"
#include "ui/form_kit/table_columns.h"

class QWidget;

namespace kelvara::ui::panels {

// A column of a curve table; an empty unit for a plain number.
form_kit::Column curve_column(const char* header, const char* attr, const char* unit);

// Runs the pop-up over a copy of points in the unit system; new rows are
// (0, 0). The edited list when the user changed anything, else none.
std::optional<std::vector<core::CurvePoint>> edit_curve(const QString& title, std::vector<form_kit::Column> columns,
                                                        const std::vector<core::CurvePoint>& points,
                                                        const std::string& system, QWidget* parent);

// "1 pt", "0 pts", "2 pts".
QString point_count(std::size_t n);

}  // namespace kelvara::ui::panels
