/*
 * Turns field descriptions and a params map into the label and cell rows, and the tables, of a
 * report. spec_rows and spec_tables walk the registry's fields in order, look up each stored value
 * and pass it to field_value, which formats it by kind and says whether it is worth listing. A
 * missing value travels through the same path as a none value, so the formatting code needs no
 * separate case for it.
 */
#include "reports/content/field_rows.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/units/units.h"

namespace kelvara::reports {

namespace {

using core::Map;
using core::Value;
using core::fieldspec::FieldKind;
using core::fieldspec::FieldSpec;
using core::fieldspec::TableSpec;
using core::fieldspec::TypeSpec;

// One shared none value lets the lookups below return a reference even when the key is absent.
const Value NONE;

const Value& param_value(const Map& params, std::string_view key) {
    const Value* v = params.get(key);
    return v ? *v : NONE;
}

// A sub-table row is a map of column key to value; anything else has no
// columns.
const Value& row_get(const Value& row, std::string_view key) {
    const Value* v = row.get(key);
    return v ? *v : NONE;
}

// None becomes the empty text here, so that missing values count as blank in the comparisons and
// show tests that use this form.
std::string text_form(const Value& v) { return v.is_none() ? std::string() : core::str(v); }

// Blanks are stripped just for the show test; the cell keeps the text as it was stored.
FieldCell text_cell(const Value& v) {
    std::string text = text_form(v);
    const bool show = !core::strip(text).empty();
    return {std::move(text), show};
}

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 may have.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

std::string unit_suffix(std::string_view units, std::string_view unit_key) {
    if (unit_key.empty()) return {};
    const std::string s = core::units::u(units, unit_key);
    return " (" + (s.empty() ? std::string(unit_key) : s) + ")";
}

// A missing value has the empty text form, so it takes the label of a choice whose own value is
// none or empty, if there is one.
std::string choice_label(const FieldSpec& field, const Value& value) {
    const std::string wanted = text_form(value);
    for (const core::fieldspec::Choice& c : field.choices)
        if (text_form(c.value) == wanted) return c.label;
    return wanted;
}

// Flags, choices and texts return from inside the switch; Float and Int break out to the numeric
// reading below it.
FieldCell field_value(const FieldSpec& field, const Value& value, const ReportUnits& units) {
    switch (field.kind) {
        case FieldKind::Bool: {
            const bool on = core::truthy(value);
            return {std::string(on ? "yes" : "no"), on};
        }
        case FieldKind::Choice: {
            std::string label = choice_label(field, value);
            const bool show = !label.empty();
            return {std::move(label), show};
        }
        case FieldKind::Text: return text_cell(value);
        case FieldKind::Float:
        case FieldKind::Int:
            break;
    }
    const std::optional<double> x = core::as_double(value);
    if (!x) return text_cell(value);
    // The zero test uses the stored number, before conversion and formatting, so a very small
    // value is listed however it prints.
    return {units.number(core::units::to_display(units.system(), field.unit, *x)), *x != 0.0};
}

// The shape rules come first and the registry's label is the fallback. For type "elastic" with
// structural_shape "general", the diameter field reads "Equivalent Diameter". Shape words must
// match exactly, while aisc_family is compared in lower case.
std::string shape_label(const TypeSpec& spec, const FieldSpec& field, const Map& params) {
    const std::string& type = spec.key;
    if (type == "elastic" || type == "elastic_mcap") {
        const std::string shape = text_form(param_value(params, "structural_shape"));
        if (field.key == "width" &&
            (shape == "h_strong" || shape == "h_weak" || shape == "aisc_strong" || shape == "aisc_weak"))
            return "Flange Width";
        if (field.key == "diameter" && shape == "general") return "Equivalent Diameter";
    }
    if ((type == "aisc_strong" || type == "aisc_weak") && field.key == "depth" &&
        lower(text_form(param_value(params, "aisc_family"))) == "pipe")
        return "Outside Diameter";
    return field.label;
}

std::vector<PropertyRow> spec_rows(const TypeSpec& spec, const Map& params, const ReportUnits& units) {
    std::vector<PropertyRow> rows;
    for (const FieldSpec& field : spec.fields) {
        FieldCell top = field_value(field, param_value(params, field.key), units);
        std::string label = shape_label(spec, field, params) + unit_suffix(units.system(), field.unit);
        // The lower end is stored under the field's key plus "_bottom". Texts of 10 and 12 give
        // one row, "10 → 12". The comparison is made on the printed texts, so two ends that differ
        // by less than the display shows give a single plain row. A bottom that is missing or zero
        // leaves just the top value.
        if (field.top_bottom) {
            const FieldCell bottom = field_value(field, param_value(params, field.key + "_bottom"), units);
            const std::string top_text = cell_text(top.cell);
            const std::string bottom_text = cell_text(bottom.cell);
            // A zero top beside a real bottom is still a taper.
            if (bottom.show && bottom_text != top_text) {
                rows.emplace_back(label + " \u2014 top \u2192 bottom", top_text + " \u2192 " + bottom_text);
                continue;
            }
        }
        if (top.show) rows.emplace_back(std::move(label), std::move(top.cell));
    }
    return rows;
}

std::vector<Table> spec_tables(const TypeSpec& spec, const Map& params, const ReportUnits& units,
                               std::string_view prefix) {
    std::vector<Table> tables;
    for (const TableSpec& sub : spec.tables) {
        // The project file stores sub-tables as lists of rows; any other
        // entry holds no rows.
        const Value& stored = param_value(params, sub.key);
        // as_list() is called after is_list() has passed, and an empty list gives no table rather
        // than one with headers alone.
        if (!stored.is_list() || stored.as_list().empty()) continue;
        Table table;
        table.title = std::string(prefix) + " \u2014 " + sub.title;
        for (const FieldSpec& col : sub.columns) {
            // Strand areas are kept in square inches in both systems.
            const bool strand_area = sub.key == "strand_layout" && col.key == "area";
            table.headers.push_back(col.label + (strand_area ? std::string(" (in\u00B2)")
                                                             : unit_suffix(units.system(), col.unit)));
        }
        for (const Value& r : stored.as_list()) {
            Row row;
            // The show flag is ignored here: leaving out a cell would shift the later ones under
            // the wrong headers.
            for (const FieldSpec& col : sub.columns) row.push_back(field_value(col, row_get(r, col.key), units).cell);
            table.rows.push_back(std::move(row));
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

}  // namespace kelvara::reports
