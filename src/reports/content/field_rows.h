// Registry-described input as report content: a section type's or soil
// model's field descriptions and the values the user stored in a params map
// become property rows (label, cell) and the tables of the filled
// sub-tables. Only fields that carry information are listed; a numeric zero
// is a field the chosen shape does not use.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/fieldspec/fieldspec.h"
#include "reports/content/report_model.h"
#include "reports/content/value_helpers.h"

namespace kelvara::reports {

using PropertyRow = std::pair<std::string, Cell>;

// " (kPa)" for a quantity key of the unit table, " (°)" for a literal unit
// that is no quantity key, the empty text for no unit.
std::string unit_suffix(std::string_view units, std::string_view unit_key);

// The label of a stored choice value: the first choice whose value has the
// same text form as the stored one (so 1 matches 1 and "1", not 1.0); else
// the stored value's own text, or the empty text for none.
std::string choice_label(const core::fieldspec::FieldSpec& field, const core::Value& value);

// The printed cell of one stored value, and whether it is worth listing:
// flags as "yes"/"no" (listed when true), choices by label (listed when
// there is one), numbers in their display unit (listed when not zero),
// anything unreadable as its own text (listed when not blank).
struct FieldCell {
    Cell cell;
    bool show = false;
};
FieldCell field_value(const core::fieldspec::FieldSpec& field, const core::Value& value, const ReportUnits& units);

// The row label of a field for the shape chosen in params: the section
// editor relabels some fields by shape.
std::string shape_label(const core::fieldspec::TypeSpec& spec, const core::fieldspec::FieldSpec& field,
                        const core::Map& params);

// The property rows of one section or material, in field order.
std::vector<PropertyRow> spec_rows(const core::fieldspec::TypeSpec& spec, const core::Map& params,
                                   const ReportUnits& units);

// One table per sub-table holding rows, titled "<prefix> — <title>", in
// registry order; every row has one cell per column, shown or not.
std::vector<Table> spec_tables(const core::fieldspec::TypeSpec& spec, const core::Map& params,
                               const ReportUnits& units, std::string_view prefix);

}  // namespace kelvara::reports
