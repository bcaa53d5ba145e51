/*
 * Turns a stored curve into table rows and edited rows back into a curve, and lines curves up with
 * governing thrusts. Both directions compute the displayed pair with the same helper, so an
 * untouched row compares exactly equal to what its stored point shows and that point is returned
 * as it was. Only changed or newly added rows are converted.
 */
#include "ui/dialogs/section_editor/nonlinear_rows.h"

#include "ui/dialogs/section_editor/editor_rules.h"

namespace kelvara::ui::dialogs::section_editor {

using core::List;
using core::Map;
using core::Value;

namespace {

double number(const Value& v) { return rule_number(v).value_or(0.0); }

// The (x, y) a stored point shows in the view.
std::pair<double, double> shown(const Value& point, bool ei_view) {
    const List& pk = point.as_list();
    const double k = number(pk[0]);
    const double m = number(pk[1]);
    if (!ei_view) return {k, m};
    // A zero curvature has no finite EI, so it shows 0. Otherwise [0.002, 100] shows as (100,
    // 50000).
    return {m, k == 0.0 ? 0.0 : m / k};
}

bool is_point(const Value& v) { return v.is_list() && v.as_list().size() >= 2; }

}  // namespace

std::vector<Map> curve_rows(const Value& curve, bool ei_view) {
    std::vector<Map> rows;
    if (!curve.is_list()) return rows;
    for (const Value& point : curve.as_list()) {
        Map row;
        if (is_point(point)) {
            const auto [x, y] = shown(point, ei_view);
            row.set("x", x);
            row.set("y", y);
            row.set(STORED_POINT_KEY, point);
        } else {
            // A malformed point still gets a row, but with no stored point, so it is written back
            // as [0, 0].
            row.set("x", 0.0);
            row.set("y", 0.0);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

List rows_curve(const std::vector<Map>& rows, bool ei_view) {
    List curve;
    for (const Map& row : rows) {
        const double x = number_or_zero(row, "x");
        const double y = number_or_zero(row, "y");
        if (const Value* stored = row.get(STORED_POINT_KEY); stored && is_point(*stored)) {
            const auto [x0, y0] = shown(*stored, ei_view);
            if (x == x0 && y == y0) {
                curve.push_back(*stored);
                continue;
            }
        }
        // The curvature is recovered as moment / EI: moment 100 with EI 40000 gives [0.0025, 100].
        // An EI of 0 gives curvature 0 instead of a division by zero.
        if (ei_view) {
            curve.push_back(Value(List{Value(y == 0.0 ? 0.0 : x / y), Value(x)}));
        } else {
            curve.push_back(Value(List{Value(x), Value(y)}));
        }
    }
    return curve;
}

List paired_with_reference(const List& entries, const std::vector<double>& reference) {
    if (reference.empty()) return entries;
    List out;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        Value curve = Value(List{});
        // Matching is by position, not by value: the entry's own thrust is replaced by the
        // reference one.
        if (i < entries.size() && entries[i].is_list() && entries[i].as_list().size() > 1)
            curve = entries[i].as_list()[1];
        out.push_back(Value(List{Value(reference[i]), curve}));
    }
    return out;
}

}  // namespace kelvara::ui::dialogs::section_editor
