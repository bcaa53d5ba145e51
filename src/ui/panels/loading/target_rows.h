// The row lists of the Loading tables: the project's own vectors, found
// anew through a function at every access, so that a table never holds on
// to a list that a reallocated load-case vector or a replaced project has
// moved: one function for reading, one for a change, as taking the
// project for a change counts as a change. The pile-head list also reports
// its inserted and deleted rows, which the scope choices follow.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"
#include "ui/dialogs/input_data/table_rows.h"
#include "ui/form_kit/table_columns.h"

namespace kelvara::ui::panels::loading {

template <class Record>
class TargetRows final : public form_kit::RowList {
public:
    using Shown = std::function<const std::vector<Record>&()>;
    using Target = std::function<std::vector<Record>&()>;
    // Told the row of an insertion or a deletion before it happens.
    using RowHook = std::function<void(std::size_t row)>;

    TargetRows(Shown shown, Target target, std::function<Record()> factory, RowHook inserted = {},
               RowHook erased = {})
        : shown_(std::move(shown)), target_(std::move(target)), factory_(std::move(factory)),
          inserted_(std::move(inserted)), erased_(std::move(erased)) {}

    std::size_t size() const override { return shown_().size(); }
    std::optional<core::Value> field(std::size_t i, std::string_view attr) const override {
        return dialogs::input_data::record_field(shown_().at(i), attr);
    }
    void set_field(std::size_t i, std::string_view attr, const core::Value& v) override {
        dialogs::input_data::set_record_field(target_().at(i), attr, v);
    }
    void insert_new(std::size_t i) override {
        std::vector<Record>& rows = target_();
        const std::size_t at = std::min(i, rows.size());
        if (inserted_) inserted_(at);
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), factory_());
    }
    void erase(std::size_t i) override {
        std::vector<Record>& rows = target_();
        if (erased_) erased_(i);
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
    }

private:
    Shown shown_;
    Target target_;
    std::function<Record()> factory_;
    RowHook inserted_;
    RowHook erased_;
};

// The four tables' lists are compiled once, in target_rows.cpp: each one's
// insertions and field access cost the panel's source seconds of compile.
extern template class TargetRows<core::PileHeadLoad>;
extern template class TargetRows<core::DistLoadPoint>;
extern template class TargetRows<core::SoilMovementPoint>;
extern template class TargetRows<core::ConcentratedLoad>;

}  // namespace kelvara::ui::panels::loading
