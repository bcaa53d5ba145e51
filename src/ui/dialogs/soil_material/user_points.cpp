/*
 * Converts the stored point list to rows and back, and reads the edited table cells strictly. The
 * two directions treat bad data differently: loading drops an entry that gives no pair and clears
 * a flag, while reading or checking rows throws at the first bad value and names its row, counted
 * from 1. Pairs read from the cells can then be compared with the rows by exact equality, which
 * works because an unedited cell gives back the very double held for it and not its rounded text.
 */
#include "ui/dialogs/soil_material/user_points.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/units/units.h"
#include "drawing/common/number_text.h"

namespace kelvara::ui::dialogs::soil_material {

using core::List;
using core::Map;
using core::Value;

namespace {

// A stored number of a point, converted as float() converts it (numbers,
// truth values, numeric texts); anything else is no number.
std::optional<double> number(const Value* v) {
    if (v == nullptr) return std::nullopt;
    return core::as_double(*v);
}

std::optional<CurvePoint> read_point(const Value& entry) {
    std::optional<double> x;
    std::optional<double> y;
    if (entry.is_map()) {
        const Map& m = entry.as_map();
        x = number(m.get("x"));
        y = number(m.get("y"));
    } else if (entry.is_list() && entry.as_list().size() >= 2) {
        x = number(&entry.as_list()[0]);
        y = number(&entry.as_list()[1]);
    }
    // Half a pair is dropped whole: a map with x but no y gives nothing. Sign and finiteness are
    // not tested here, so a stored -1 still becomes a row and is left to check_points.
    if (!x || !y) return std::nullopt;
    return CurvePoint{*x, *y};
}

[[noreturn]] void throw_invalid_row(std::size_t r) {
    throw core::ValueError("Row " + std::to_string(r + 1) + " contains an invalid value.");
}

bool valid_number(double v) { return std::isfinite(v) && v >= 0.0; }

}  // namespace

StoredPoints points_from_stored(const Value* points) {
    StoredPoints out;
    if (points == nullptr || !points->is_list()) {
        // An absent or none value is a complete, empty list. A value of another type, such as a
        // text, also gives no rows but counts as incomplete.
        out.complete = points == nullptr || points->is_none();
        return out;
    }
    for (const Value& entry : points->as_list()) {
        if (const auto p = read_point(entry)) {
            out.rows.push_back(*p);
        } else {
            out.complete = false;
        }
    }
    return out;
}

Value points_value(const std::vector<CurvePoint>& rows) {
    List out;
    out.reserve(rows.size());
    for (const CurvePoint& p : rows) out.push_back(Value(List{Value(p.x.value()), Value(p.y.value())}));
    return Value(std::move(out));
}

bool same_points(const std::vector<std::array<double, 2>>& read, const std::vector<CurvePoint>& stored) {
    if (read.size() != stored.size()) return false;
    for (std::size_t i = 0; i < read.size(); ++i) {
        // Compared without tolerance. NaN differs from itself, so a row holding one never counts
        // as the same.
        if (read[i][0] != stored[i].x.value() || read[i][1] != stored[i].y.value()) return false;
    }
    return true;
}

CurvePoint next_point(const std::vector<CurvePoint>& rows, std::string_view units) {
    if (rows.empty()) return CurvePoint{0.0, 0.0};
    const CurvePoint& last = rows.back();
    // A NaN deflection counts as none: max would otherwise pass it on.
    const double x = std::isnan(last.x.value()) ? 0.0 : last.x.value();
    const double from = std::max(0.0, x);
    // In SI a last deflection of 0.02 steps by 0.005 to 0.025, but 0.002 takes the least step of
    // 0.001 and goes to 0.003. A units text other than SI gets the 0.1 step.
    const double step = std::max(from * 0.25, units == core::units::SI ? 0.001 : 0.1);
    return CurvePoint{from + step, last.y.value()};
}

std::vector<std::array<double, 2>> read_point_cells(const std::vector<std::array<PointCell, 2>>& cells) {
    std::vector<std::array<double, 2>> out;
    out.reserve(cells.size());
    for (std::size_t r = 0; r < cells.size(); ++r) {
        std::array<double, 2> pair{};
        for (std::size_t c = 0; c < 2; ++c) {
            const PointCell& cell = cells[r][c];
            std::optional<double> v;
            if (cell.text && cell.held && *cell.text == drawing::common::fmt_num(*cell.held)) {
                v = *cell.held;
            } else if (cell.text) {
                v = drawing::common::to_float(cell.text->trimmed());
            }
            // Held values pass this test too, not only typed ones. A cell without text leaves v
            // empty and is refused here.
            if (!v || !std::isfinite(*v) || *v < 0.0) throw_invalid_row(r);
            pair[c] = *v;
        }
        out.push_back(pair);
    }
    return out;
}

void check_points(const std::vector<CurvePoint>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!valid_number(rows[r].x.value()) || !valid_number(rows[r].y.value())) throw_invalid_row(r);
    }
}

}  // namespace kelvara::ui::dialogs::soil_material
