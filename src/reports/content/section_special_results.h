// Reading the special-analysis outcomes of a build: the outcome of one kind,
// and the entries of a branch result (pushover, stiffness) whether the
// analysis left its result or only an error record.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/base/value.h"
#include "core/special/special_result_row.h"
#include "reports/content/build_report.h"

namespace kelvara::reports::detail {

// The outcome stored under that kind word, or null.
const core::special::SpecialOutcome* special_outcome(const BuildContext& ctx, std::string_view kind);

// A branch result as the report reads it; an absent outcome, or an error
// record, reads as a result without tables.
class BranchResult {
public:
    BranchResult(const BuildContext& ctx, std::string_view kind);

    // A plain entry, or null when there is none (or the name holds a table).
    const core::Value* value(std::string_view name) const;
    bool contains(std::string_view name) const;
    // A plain entry that is present and true by the usual truth rule.
    bool has_true(std::string_view name) const;
    // The rows of a table entry; empty when there is none.
    const std::vector<core::special::SpecialResultRow>& rows(std::string_view name) const;

private:
    const core::special::SpecialResult* result_ = nullptr;
    const core::Map* map_ = nullptr;
};

// The rows "Pile length analysed" and "Head load" of a stiffness or
// pushover result (kind) computed after the variable-length sweep, added
// to its configuration table so that every document, the workbook of
// tables too, tells the pile and the load that are not the project's own;
// nothing for a result on the project's own pile.
void add_basis_rows(const BuildContext& ctx, std::string_view kind, Table& configuration);

// The named extra column of a row as a plain value; none when the row has
// no such column.
core::Value extra_value(const core::special::SpecialResultRow& row, std::string_view name);

// A row unpacked into a fixed count of values: ValueError, worded as an
// unpacking of the wrong length, when it holds another count.
void expect_row_size(std::size_t size, std::size_t expected);

// The label of a code in a small label table, or the code itself as a
// whole-number cell when the table has none for it.
Cell code_label(std::int64_t code, const std::vector<std::string_view>& labels);

// The labels of the step distributions the special analyses share, by code.
const std::vector<std::string_view>& distribution_labels();

}  // namespace kelvara::reports::detail
