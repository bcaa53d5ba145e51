/*
 * Gives a data table access to the list inside the section's params. Reading goes through a plain
 * lookup and leaves the params untouched, while the editing methods go through `list()`, which
 * creates the list if need be.
 */
#include "ui/dialogs/section_editor/params_rows.h"

#include <algorithm>

namespace kelvara::ui::dialogs::section_editor {

using core::List;
using core::Value;

List& ParamsRows::list() {
    // The index operator adds a missing key, so even calling this just to look changes the params.
    Value& v = params_[key_];
    if (!v.is_list()) v = Value(List{});
    return v.as_list();
}

std::size_t ParamsRows::size() const {
    const Value* v = params_.get(key_);
    return v != nullptr && v->is_list() ? v->as_list().size() : 0;
}

std::optional<Value> ParamsRows::field(std::size_t i, std::string_view attr) const {
    const Value* v = params_.get(key_);
    if (v == nullptr || !v->is_list() || i >= v->as_list().size()) return std::nullopt;
    const Value& row = v->as_list()[i];
    if (!row.is_map()) return std::nullopt;
    return form_kit::read_field(row.as_map(), attr);
}

void ParamsRows::set_field(std::size_t i, std::string_view attr, const Value& v) {
    List& rows = list();
    // An index past the end, or a row that is not a map, makes the edit a no-op.
    if (i >= rows.size() || !rows[i].is_map()) return;
    rows[i].as_map().set(std::string(attr), v);
}

void ParamsRows::insert_new(std::size_t i) {
    List& rows = list();
    // The position is clamped: inserting at 7 in a list of 3 appends.
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(std::min(i, rows.size())), Value(factory_()));
}

void ParamsRows::erase(std::size_t i) {
    List& rows = list();
    if (i < rows.size()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
}

std::function<core::Map()> row_factory(const core::fieldspec::TableSpec& table) {
    // The function keeps a pointer, so the table spec must outlive it.
    const core::fieldspec::TableSpec* spec = &table;
    return [spec] {
        core::Map row;
        for (const auto& col : spec->columns) row.set(col.key, col.default_value);
        return row;
    };
}

}  // namespace kelvara::ui::dialogs::section_editor
