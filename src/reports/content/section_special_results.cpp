#include "reports/content/section_special_results.h"

#include <string>

#include "core/base/errors.h"

namespace kelvara::reports::detail {

using core::Value;
using core::special::SpecialResult;
using core::special::SpecialResultRow;

const core::special::SpecialOutcome* special_outcome(const BuildContext& ctx, std::string_view kind) {
    if (ctx.special_results == nullptr) return nullptr;
    for (const auto& [word, outcome] : *ctx.special_results)
        if (word == kind) return &outcome;
    return nullptr;
}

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
    return map_ != nullptr && map_->get(name) != nullptr;
}

bool BranchResult::has_true(std::string_view name) const {
    const Value* v = value(name);
    return v != nullptr && core::truthy(*v);
}

const std::vector<SpecialResultRow>& BranchResult::rows(std::string_view name) const {
    static const std::vector<SpecialResultRow> none;
    if (result_ == nullptr) return none;
    const std::vector<SpecialResultRow>* t = result_->table(name);
    return t != nullptr ? *t : none;
}

Value extra_value(const SpecialResultRow& row, std::string_view name) {
    const core::special::ExtraValue* e = row.get_extra(name);
    if (e == nullptr) return Value();
    if (const Value* v = std::get_if<Value>(e)) return *v;
    return Value();
}

void expect_row_size(std::size_t size, std::size_t expected) {
    if (size > expected)
        throw core::ValueError("too many values to unpack (expected " + std::to_string(expected) + ")");
    if (size < expected)
        throw core::ValueError("not enough values to unpack (expected " + std::to_string(expected) + ", got " +
                               std::to_string(size) + ")");
}

Cell code_label(std::int64_t code, const std::vector<std::string_view>& labels) {
    if (code >= 0 && code < static_cast<std::int64_t>(labels.size()))
        return std::string(labels[static_cast<std::size_t>(code)]);
    return code;
}

const std::vector<std::string_view>& distribution_labels() {
    static const std::vector<std::string_view> labels = {"logarithmic / enter number", "arithmetic",
                                                         "user-specified"};
    return labels;
}

}  // namespace kelvara::reports::detail
