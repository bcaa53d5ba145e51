// Rows of the special-analysis tables. A row is the plain sequence of its
// values (what every consumer unpacks by position) with a map of named extra
// columns beside it; the row type itself is in special_result_row.h.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <variant>

#include "core/base/value.h"
#include "core/special/special_result_row.h"

namespace kelvara::core::special {


// An entry of a special-analysis table: a row, or a plain value sequence
// (as a sweep adds for a length that failed).
using TableEntry = std::variant<SpecialResultRow, List>;

namespace detail {
// The extra column of that name, or null when the entry is a plain
// sequence or has no such column. Never fails.
const ExtraValue* read_extra(const TableEntry& entry_list, std::string_view name);

// The values of an entry in order, whatever its kind.
const List& entry_values(const TableEntry& entry_list);
}  // namespace detail

}  // namespace kelvara::core::special

namespace kelvara::core::special {

// The result of a special analysis: entries in the order they were set, each
// a table of rows (one per series or branch) or a plain value (stop records,
// warnings, context, notes).
class SpecialResult {
public:
    using Content = std::variant<std::vector<SpecialResultRow>, Value>;

    // Out of line, as the rows' are (special_result_row.h).
    SpecialResult();
    SpecialResult(const SpecialResult&);
    SpecialResult(SpecialResult&&) noexcept;
    SpecialResult& operator=(const SpecialResult&);
    SpecialResult& operator=(SpecialResult&&) noexcept;
    ~SpecialResult();

    // Sets an entry: replaces one of that name in place, else appends.
    void set(std::string name, Content contents);
    const Content* get(std::string_view name) const;
    const std::vector<SpecialResultRow>* table(std::string_view name) const;
    const Value* value(std::string_view name) const;
    bool contains(std::string_view name) const { return get(name) != nullptr; }
    std::vector<std::string> keys() const;
    const std::vector<std::pair<std::string, Content>>& entry_list() const { return named_entries_; }

private:
    std::vector<std::pair<std::string, Content>> named_entries_;
};

}  // namespace kelvara::core::special
