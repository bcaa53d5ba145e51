// The vocabulary of the LRFD step, without widgets: the load-type choices,
// the columns of its three table editors (unfactored loads, one load's
// distributed segments, combinations with their factors), the decoder of a
// pasted "Distributed Forces" cell, the rows of the factored-load summary,
// and the ACI 318-08 base combinations with the 32 presets made from them.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/base/value.h"
#include "core/fieldspec/fieldspec.h"
#include "core/project/records.h"
#include "ui/form_kit/table_columns.h"

namespace kelvara::ui::panels::lrfd {

// Codes 1 to 13, "1 — Dead (DL)" ... "13 — Special (Sp)".
const std::vector<core::fieldspec::Choice>& lrfd_type_choices();

// The new rows of the three editors.
core::LRFDLoad new_load();
core::DistLoadSegment new_segment();
core::LRFDCase new_combination();

// The columns of the unfactored-loads editor; the "Distributed Forces"
// button has no click action (its opener gives it one) but pastes through
// decode_segments.
std::vector<form_kit::Column> load_columns();
std::vector<form_kit::Column> segment_columns();
std::vector<form_kit::Column> combination_columns();

// The distributed segments of one pasted cell (its parsed JSON) as the
// field value to store: a list of segment maps in stored units. Anything
// but a list of objects with exactly x_top, w_top, x_bottom and w_bottom,
// each a finite number, throws the invalid-value error to show (the field
// check of the segment record refuses NaN and infinities).
core::Value decode_segments(const core::Value& data);

// The title of one load's distributed-load editor: "3: LRFD Distributed
// Load" for row index 2.
QString segment_editor_title(std::size_t row);

// The factored-load summary, one row per combination in project order:
// name, formula, then V, M and axial with one decimal.
inline constexpr std::array<const char*, 5> SUMMARY_HEADERS = {"Combination", "Factored Load", "Factored Shear",
                                                               "Factored Moment", "Factored Axial"};
std::vector<QStringList> summary_rows(const core::Project& project);

// One ACI 318-08 base combination: its label and one factor per category
// of LRFD_LOAD_TYPES.
struct AciBaseRow {
    std::string_view label;
    std::array<double, 13> factors;
};
extern const std::array<AciBaseRow, 16> ACI318_BASE;

// The 32 presets of "Load ACI318-2008 Combinations (32)": each base row for
// ties (phi_flexure 0.65), then for spirals (0.70), phi_shear 0.85.
std::vector<core::LRFDCase> aci318_2008_cases();

}  // namespace kelvara::ui::panels::lrfd
