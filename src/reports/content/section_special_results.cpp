/*
 * Gives the report parts one way to read a stored analysis outcome, whether it is a full result or
 * an error record. special_outcome finds the entry by its kind word, and BranchResult and
 * add_basis_rows then test which form it has. Absent data comes back as null, none or an empty row
 * list, so callers can skip a block without handling errors; only expect_row_size throws. The
 * pointers and references handed out refer to the build's own results, which must outlive them.
 */
#include "reports/content/section_special_results.h"

#include <string>

#include "core/base/errors.h"
#include "core/special/analysis_basis.h"

namespace kelvara::reports::detail {

using core::Value;
using core::special::SpecialResult;
using core::special::SpecialResultRow;

// The first entry of the kind wins. Null means either that no results were stored or that none has
// this kind.
const core::special::SpecialOutcome* special_outcome(const BuildContext& ctx, std::string_view kind) {
    if (ctx.special_results == nullptr) return nullptr;
    for (const auto& [word, outcome] : *ctx.special_results)
        if (word == kind) return &outcome;
    return nullptr;
}

void add_basis_rows(const BuildContext& ctx, std::string_view kind, Table& configuration) {
    const core::special::SpecialOutcome* outcome = special_outcome(ctx, kind);
    const auto* result = outcome != nullptr ? std::get_if<SpecialResult>(outcome) : nullptr;
    // An error record is no SpecialResult, so it adds no rows.
    if (result == nullptr) return;
    const bool pushover = kind == "pushover";
    // Every kind other than "pushover" is read as a stiffness result.
    const core::special::AnalysisBasis basis =
        pushover ? core::special::pushover_basis(*result) : core::special::stiffness_basis(*result);
    if (!basis.sweep_length) return;
    std::string load;
    switch (basis.head_load) {
    case core::special::HeadLoad::variable_length_control:
        load = "variable-length control load (in place of load case 1)";
        break;
    case core::special::HeadLoad::head_deflections: load = "prescribed pile-head deflections"; break;
    case core::special::HeadLoad::load_case_1: load = pushover ? "load case 1, factored" : "load case 1"; break;
    }
    configuration.rows.push_back(
        {"Pile length analysed, last of the variable-length analysis" + ctx.uu("depth"), ctx.fd(Value(*basis.sweep_length))});
    configuration.rows.push_back({std::string("Head load"), std::move(load)});
}

// At most one of the two pointers is set. Both stay null when the outcome is absent or of a third
// form, and every accessor then reports nothing.
BranchResult::BranchResult(const BuildContext& ctx, std::string_view kind) {
    const core::special::SpecialOutcome* outcome = special_outcome(ctx, kind);
    if (outcome == nullptr) return;
    result_ = std::get_if<SpecialResult>(outcome);
    map_ = std::get_if<core::Map>(outcome);
}

const Value* BranchResult::value(std::string_view name) const {
    if (result_ != nullptr) return result_->value(name);
    if (map_ != nullptr) return map_->get(name);
    return nullptr;
}

bool BranchResult::contains(std::string_view name) const {
    if (result_ != nullptr) return result_->contains(name);
    // For an error record, presence alone counts, even with a false value; has_true also tests the
    // value.
    return map_ != nullptr && map_->get(name) != nullptr;
}

bool BranchResult::has_true(std::string_view name) const {
    const Value* v = value(name);
    return v != nullptr && core::truthy(*v);
}

const std::vector<SpecialResultRow>& BranchResult::rows(std::string_view name) const {
    // A static empty list lets the function return a reference even when there is no table.
    static const std::vector<SpecialResultRow> none;
    if (result_ == nullptr) return none;
    const std::vector<SpecialResultRow>* t = result_->table(name);
    return t != nullptr ? *t : none;
}

Value extra_value(const SpecialResultRow& row, std::string_view name) {
    const core::special::ExtraValue* e = row.get_extra(name);
    if (e == nullptr) return Value();
    if (const Value* v = std::get_if<Value>(e)) return *v;
    // An extra that exists but is not a plain value also reads as none.
    return Value();
}

// With 4 expected, a row of 5 says "too many values to unpack (expected 4)" and a row of 3 says
// "not enough values to unpack (expected 4, got 3)".
void expect_row_size(std::size_t size, std::size_t expected) {
    if (size > expected)
        throw core::ValueError("too many values to unpack (expected " + std::to_string(expected) + ")");
    if (size < expected)
        throw core::ValueError("not enough values to unpack (expected " + std::to_string(expected) + ", got " +
                               std::to_string(size) + ")");
}

Cell code_label(std::int64_t code, const std::vector<std::string_view>& labels) {
    // The sign is tested before the cast, which would turn a negative code into a huge index. With
    // three labels, code 1 gives the second label and code 5 stays the number 5.
    if (code >= 0 && code < static_cast<std::int64_t>(labels.size()))
        return std::string(labels[static_cast<std::size_t>(code)]);
    return code;
}

const std::vector<std::string_view>& distribution_labels() {
    // The position is the stored code, and the pushover configuration relies on "user-specified"
    // being 2.
    static const std::vector<std::string_view> labels = {"logarithmic / enter number", "arithmetic",
                                                         "user-specified"};
    return labels;
}

}  // namespace kelvara::reports::detail
