// The user p-y points of the user-curve model as the soil material dialog
// keeps them: rows read from the stored "points" list, the rule of a new
// row, the rows written back, and the strict reading of the table's cells
// at OK. No widget here.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include <QString>

#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::ui::dialogs::soil_material {

using core::project::CurvePoint;

inline constexpr const char* TOO_FEW_POINTS = "Enter at least two p-y points.";

// The rows of a stored "points" value (a list of [y, p] pairs, or of maps
// with x and y), in stored order. An entry that cannot be read (too short,
// not numbers, missing) is skipped; complete tells whether any was.
struct StoredPoints {
    std::vector<CurvePoint> rows;
    bool complete = true;
};
StoredPoints points_from_stored(const core::Value* points);

// The rows as the stored "points" list: [x, y] pairs of reals, in row order.
core::Value points_value(const std::vector<CurvePoint>& rows);

// Whether the pairs read from the table are, number for number, the stored
// rows they were built from.
bool same_points(const std::vector<std::array<double, 2>>& read, const std::vector<CurvePoint>& stored);

// The row "Add Row" and "Insert Row" make: (0, 0) for an empty table, else
// a step on from the last row's deflection (a quarter of it, at least 1 mm
// in SI and 0.1 in in US) at the last row's resistance.
CurvePoint next_point(const std::vector<CurvePoint>& rows, std::string_view units);

// One cell of the table at OK: its text (nullopt for a cell without an
// item), and the row value the table holds for it (nullopt when the row is
// gone).
struct PointCell {
    std::optional<QString> text;
    std::optional<double> held;
};

// The [deflection, resistance] pairs of the table's cells. A cell whose
// text is still the shown form of the value the row holds gives that value
// itself, not the six digits on screen; an edited cell is read as typed
// (comma or point). Throws ValueError "Row N contains an invalid value." at
// the first cell that is unreadable, not finite or negative.
std::vector<std::array<double, 2>> read_point_cells(const std::vector<std::array<PointCell, 2>>& cells);

// Throws the ValueError of read_point_cells for the first row (counted from
// 1) with a value that is not finite or negative.
void check_points(const std::vector<CurvePoint>& rows);

}  // namespace kelvara::ui::dialogs::soil_material
