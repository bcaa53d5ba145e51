// One row of a special-analysis table: a plain sequence of values with named
// extra columns beside it, one of which may hold a whole load-case result.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/value.h"
#include "core/runs/load_case_result.h"

namespace kelvara::core::special {

// One extra column: a plain value, or a whole load-case result ("outcome").
using ExtraValue = std::variant<Value, std::shared_ptr<const runs::LoadCaseResult>>;
using Extras = std::vector<std::pair<std::string, ExtraValue>>;

// A row of values that behaves as the plain sequence of its values (length,
// indexing, iteration, equality, ordering, hashing), with a map of named
// extra columns beside it that takes no part in any of these.
class SpecialResultRow {
public:
    SpecialResultRow() = default;
    explicit SpecialResultRow(List values, Extras extras = {}) : values_(std::move(values)), extras_(std::move(extras)) {}
    // Copied, moved and destroyed in special_result_row.cpp: every table of
    // the special results is a vector of rows, and the copy of a row's
    // values and extras inlined into each source that copies a table cost
    // it seconds of compile.
    SpecialResultRow(const SpecialResultRow&);
    SpecialResultRow(SpecialResultRow&&) noexcept;
    SpecialResultRow& operator=(const SpecialResultRow&);
    SpecialResultRow& operator=(SpecialResultRow&&) noexcept;
    ~SpecialResultRow();

    std::size_t size() const { return values_.size(); }
    const Value& operator[](std::size_t i) const { return values_.at(i); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }
    const List& values() const { return values_; }

    const Extras& extras() const { return extras_; }
    // The extra column of that name, or null.
    const ExtraValue* get_extra(std::string_view column) const;

    bool operator==(const SpecialResultRow& o) const { return values_ == o.values_; }
    bool operator==(const List& o) const { return values_ == o; }
    // Ordering of the values, element by element; numbers and truth values
    // compare as numbers, texts as texts; other pairs are a TypeError.
    bool operator<(const SpecialResultRow& o) const;
    std::size_t hash() const;

    // The two parts a copy or a stored form is rebuilt from.
    std::pair<List, Extras> to_parts() const { return {values_, extras_}; }

private:
    List values_;
    Extras extras_;
};

namespace detail {
SpecialResultRow make_special_row(List values, Extras extras);
}  // namespace detail

}  // namespace kelvara::core::special

template <>
struct std::hash<kelvara::core::special::SpecialResultRow> {
    std::size_t operator()(const kelvara::core::special::SpecialResultRow& r) const { return r.hash(); }
};
