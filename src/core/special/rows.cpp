/*
 * Keeps the outcome of a special analysis as an ordered list of named entries, and reads table
 * entries that may be a row or a plain list. Setting an entry searches the list by name before
 * appending, so names stay unique. The typed lookups go through the same linear search and then
 * check which kind of content was found. They hand out pointers into the stored list.
 */
#include "core/special/rows.h"

namespace kelvara::core::special {

const ExtraValue* detail::read_extra(const TableEntry& entry_list, std::string_view name) {
    if (const auto* row = std::get_if<SpecialResultRow>(&entry_list)) return row->get_extra(name);
    return nullptr;
}

const List& detail::entry_values(const TableEntry& entry_list) {
    if (const auto* row = std::get_if<SpecialResultRow>(&entry_list)) return row->values();
    return std::get<List>(entry_list);
}

}  // namespace kelvara::core::special

namespace kelvara::core::special {

SpecialResult::SpecialResult() = default;
SpecialResult::SpecialResult(const SpecialResult&) = default;
SpecialResult::SpecialResult(SpecialResult&&) noexcept = default;
SpecialResult& SpecialResult::operator=(const SpecialResult&) = default;
SpecialResult& SpecialResult::operator=(SpecialResult&&) noexcept = default;
SpecialResult::~SpecialResult() = default;

void SpecialResult::set(std::string name, Content contents) {
    for (auto& [k, v] : named_entries_)
        if (k == name) {
            v = std::move(contents);
            return;
        }
    // Appending can move the stored entries, so a pointer from an earlier get, table or value must
    // not be used afterwards.
    named_entries_.emplace_back(std::move(name), std::move(contents));
}

const SpecialResult::Content* SpecialResult::get(std::string_view name) const {
    for (const auto& [k, v] : named_entries_)
        if (k == name) return &v;
    return nullptr;
}

const std::vector<SpecialResultRow>* SpecialResult::table(std::string_view name) const {
    const Content* i = get(name);
    // Null means either that the name is absent or that its entry is a plain value; contains tells
    // the two apart.
    return i ? std::get_if<std::vector<SpecialResultRow>>(i) : nullptr;
}

const Value* SpecialResult::value(std::string_view name) const {
    const Content* i = get(name);
    return i ? std::get_if<Value>(i) : nullptr;
}

std::vector<std::string> SpecialResult::keys() const {
    std::vector<std::string> k;
    for (const auto& e : named_entries_) k.push_back(e.first);
    return k;
}

}  // namespace kelvara::core::special
