/*
 * Judges one open parameter map against its type description and hands each problem to the
 * caller's sink as a path and a message. params_errors is the entry: it first checks the
 * user-curve shapes that the field specs do not cover, then the declared fields, then the rows of
 * each sub-table through row_errors. Paths grow on the way down, so a bad column c in the third
 * row of table t under "params" is told as "params.t[2].c". Nothing is kept between calls, and the
 * order of the calls is the order of the reports.
 */
#include "core/input_validation/param_checks.h"

#include <cmath>

#include "core/base/numtext.h"
#include "core/input_validation/rules.h"
#include "core/input_validation/tables.h"
#include "core/input_validation/value_tests.h"
#include "core/soil_models/traits.h"

namespace kelvara::core::input_validation {

using detail::is_real_number;
using detail::read_double;
using fieldspec::TableSpec;

namespace {

std::string param_checks_at(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

bool is_pair(const Value& v) { return v.is_list() && v.as_list().size() == 2; }

bool absent_or_none(const Map& row, const std::string& key) {
    const Value* v = row.get(key);
    return !v || v->is_none();
}

// Unlike absent_or_none, an empty text also counts as missing here; a text holding only blanks
// does not.
bool size_column_empty(const Map& row, const std::string& key) {
    const Value* v = row.get(key);
    return !v || v->is_none() || (v->is_text() && v->as_text().empty());
}

std::string spaced(std::string name) {
    for (char& c : name)
        if (c == '_') c = ' ';
    return name;
}

// w is the path of this row. A row that is not a map gets one error and ends there, since the
// later steps all look up columns by name.
void row_errors(const Value& row_value, const TableSpec& table, const std::string& owner, const std::string& w,
                const ErrorSink& error, bool raw) {
    const auto& required_all = REQUIRED_COLUMNS();
    const auto req_it = required_all.find(table.key);
    const std::vector<std::string> required =
        req_it == required_all.end() ? std::vector<std::string>{} : req_it->second;

    if (!row_value.is_map()) {
        std::string cols;
        // Joins the names with " and ": columns a and b give "a and b".
        for (std::size_t i = 0; i < required.size(); ++i) cols += (i ? " and " : "") + required[i];
        error(w, "a table row with " + (required.empty() ? std::string("values") : cols) + " columns is required");
        return;
    }
    const Map& row = row_value.as_map();

    // Only presence is judged here. The kind of a present value is left to the column specs below,
    // which skip absent columns, so a missing one is not told twice.
    for (const std::string& c : required)
        if (absent_or_none(row, c)) error(w + "." + c, "a finite number is required");

    const auto& sizes = SIZE_COLUMNS();
    if (auto it = sizes.find(table.key); it != sizes.end()) {
        const auto& [first, second] = it->second;
        // One filled size column of the two is enough; the error goes to the row itself because
        // neither column alone is at fault.
        if (size_column_empty(row, first) && size_column_empty(row, second))
            error(w, "a " + spaced(first) + " or an " + second + " is required");
    }

    for (const FieldSpec& col : table.columns)
        if (const Value* v = row.get(col.key))
            if (auto msg = spec_value_error(*v, col, owner, raw)) error(w + "." + col.key, *msg);

    const auto& imports = IMPORT_COLUMNS();
    if (auto it = imports.find(table.key); it != imports.end()) {
        for (const std::string& c : it->second) {
            const Value* v = row.get(c);
            if (!v || v->is_none()) continue;
            // The kind test must come first, as to_double is reached only for a value that passed
            // it. Zero passes, -0.5 does not.
            if (!is_real_number(*v) || v->to_double() < 0.0)
                error(w + "." + c, "a finite number of zero or more is required");
        }
    }
}

}  // namespace

bool detail::is_finite_number(const Value& value) {
    if (!value.is_text() && !value.is_number()) return false;
    const auto d = read_double(value);
    return d && std::isfinite(*d);
}

void detail::py_points_errors(const Value& points, const std::string& path, const ErrorSink& error) {
    if (points.is_none()) return;
    if (!points.is_list()) {
        error(path, "a list of [y, p] points is required");
        return;
    }
    const List& items = points.as_list();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Value& p = items[i];
        // is_pair guards the two index reads, so a point of one or three items is reported without
        // being indexed.
        if (!is_pair(p) || !is_real_number(p.as_list()[0]) || !is_real_number(p.as_list()[1]))
            error(param_checks_at(path, i), "a [y, p] pair of finite numbers is required");
    }
}

// An absent key never gets here, but a none value does and is reported as not a list, whereas
// py_points_errors accepts none.
void detail::mphi_thrusts_errors(const Value& rows, const std::string& path, const ErrorSink& error) {
    if (!rows.is_list()) {
        error(path, "a list of [axial thrust, [[curvature, moment], ...]] rows is required");
        return;
    }
    const List& items = rows.as_list();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string row_path = param_checks_at(path, i);
        if (!is_pair(items[i])) {
            error(row_path, "an [axial thrust, curve points] pair is required");
            continue;
        }
        const Value& thrust = items[i].as_list()[0];
        const Value& curve = items[i].as_list()[1];
        // A bad thrust does not end the row: its curve is still checked, so one row can give
        // several errors. A none curve or an empty list passes.
        if (!detail::is_finite_number(thrust)) error(row_path + "[0]", "a finite number is required");
        if (curve.is_none()) continue;
        const std::string curve_path = row_path + "[1]";
        if (!curve.is_list()) {
            error(curve_path, "a list of [curvature, moment] points is required");
            continue;
        }
        const List& points = curve.as_list();
        for (std::size_t j = 0; j < points.size(); ++j) {
            const Value& p = points[j];
            if (!is_pair(p) || !detail::is_finite_number(p.as_list()[0]) || !detail::is_finite_number(p.as_list()[1]))
                error(param_checks_at(curve_path, j), "a [curvature, moment] pair of finite numbers is required");
        }
    }
}

void detail::params_errors(const Map& params, const TypeSpec& spec, const std::string& path, const ErrorSink& error,
                    bool raw) {
    if (spec.key == "user_nonlinear")
        if (const Value* rows = params.get("mphi_thrusts")) detail::mphi_thrusts_errors(*rows, path + ".mphi_thrusts", error);
    if (soil_models::traits(spec.key).is_user_curve)
        if (const Value* points = params.get("points")) detail::py_points_errors(*points, path + ".points", error);

    for (const FieldSpec& field : spec.fields) {
        std::vector<std::string> keys{field.key};
        // The bottom twin is judged by the same spec as its top value: key d also checks d_bottom.
        // An absent key of either kind is no error.
        if (field.top_bottom) keys.push_back(field.key + "_bottom");
        for (const std::string& k : keys)
            if (const Value* v = params.get(k))
                if (auto msg = spec_value_error(*v, field, spec.key, raw)) error(path + "." + k, *msg);
    }

    for (const TableSpec& table : spec.tables) {
        const Value* rows = params.get(table.key);
        if (!rows || rows->is_none()) continue;
        const std::string table_path = path + "." + table.key;
        if (!rows->is_list()) {
            error(table_path, "a list of table rows is required");
            continue;
        }
        const List& items = rows->as_list();
        for (std::size_t i = 0; i < items.size(); ++i) row_errors(items[i], table, spec.key, param_checks_at(table_path, i), error, raw);
    }
}

}  // namespace kelvara::core::input_validation
