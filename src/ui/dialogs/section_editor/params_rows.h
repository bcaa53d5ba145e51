// The rows of a sub-table as a data table edits them: the very list that the
// section's params hold under the table's key, reached afresh at every use,
// so that an edit in the table is an edit of the section.
#pragma once

#include <functional>
#include <string>

#include "core/base/value.h"
#include "core/fieldspec/fieldspec.h"
#include "core/project/records.h"
#include "ui/form_kit/table_columns.h"

namespace kelvara::ui::dialogs::section_editor {

class ParamsRows : public form_kit::RowList {
public:
    ParamsRows(core::Map& params, std::string key, std::function<core::Map()> factory)
        : params_(params), key_(std::move(key)), factory_(std::move(factory)) {}

    // The list under the key; a missing or non-list value becomes an empty list.
    core::List& list();

    std::size_t size() const override;
    std::optional<core::Value> field(std::size_t i, std::string_view attr) const override;
    void set_field(std::size_t i, std::string_view attr, const core::Value& v) override;
    void insert_new(std::size_t i) override;
    void erase(std::size_t i) override;

private:
    core::Map& params_;
    std::string key_;
    std::function<core::Map()> factory_;
};

// Makes new rows of a sub-table: each column's key with its default, the
// columns read as they stand at the call.
std::function<core::Map()> row_factory(const core::fieldspec::TableSpec& table);

// The columns of a sub-table's data table. The strand sizes offered are the
// active strand type's; the bar sizes of the position table gain the
// section's own custom bar when the section or one of its rows uses it; the
// strand area is shown and typed in in² in every unit system.
std::vector<form_kit::Column> table_columns(const core::fieldspec::TableSpec& table, const core::Section& section,
                                            const std::vector<core::fieldspec::Choice>& strand_sizes);

}  // namespace kelvara::ui::dialogs::section_editor
