// The rows a curve table dialog edits: its own copy of the caller's list,
// of project records (curve points, load segments, LRFD loads and
// combinations) or of plain maps, reached by field name as the table kit
// reads and writes rows. The caller gets the edited list back as the
// records it gave.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/errors.h"
#include "core/base/value.h"
#include "core/project/records.h"
#include "core/project/reflect.h"
#include "ui/form_kit/table_columns.h"

namespace kelvara::ui::dialogs::input_data {

// A field of a project record by name: the declared fields, and for a
// combination also "f_" followed by a load category. Reading a field the
// record does not have gives nullopt; writing one throws KeyError.
namespace detail {
std::optional<core::Value> lrfd_factor_field(const core::LRFDCase& c, std::string_view attr);
bool set_lrfd_factor_field(core::LRFDCase& c, std::string_view attr, const core::Value& v);
}  // namespace detail

template <class Record>
std::optional<core::Value> record_field(const Record& rec, std::string_view attr) {
    if constexpr (std::is_same_v<Record, core::Map>) {
        return form_kit::read_field(rec, attr);
    } else {
        if constexpr (std::is_same_v<Record, core::LRFDCase>)
            if (auto v = detail::lrfd_factor_field(rec, attr)) return v;
        const core::project::FieldInfo* f = core::project::Reflect<Record>::info().field(attr);
        if (f == nullptr) return std::nullopt;
        return f->get(core::project::ConstRecordRef(rec));
    }
}

template <class Record>
void set_record_field(Record& rec, std::string_view attr, const core::Value& v) {
    if constexpr (std::is_same_v<Record, core::Map>) {
        form_kit::write_field(rec, attr, v);
    } else {
        if constexpr (std::is_same_v<Record, core::LRFDCase>)
            if (detail::set_lrfd_factor_field(rec, attr, v)) return;
        const core::project::FieldInfo* f = core::project::Reflect<Record>::info().field(attr);
        if (f == nullptr) throw core::KeyError(std::string(attr));
        f->set(core::project::RecordRef(rec), v);
    }
}

// The list a dialog owns, with the factory of its new rows.
class TableRows : public form_kit::RowList {
public:
    // An empty list of the same kind and factory.
    virtual std::unique_ptr<TableRows> make_empty() const = 0;
    // Takes every row of other (a list made by make_empty) in place of its own.
    virtual void take_rows(TableRows& other) = 0;
};

template <class Record>
class RecordRows final : public TableRows {
public:
    RecordRows(std::vector<Record> rows, std::function<Record()> factory)
        : rows_(std::move(rows)), factory_(std::move(factory)) {}

    std::size_t size() const override { return rows_.size(); }
    std::optional<core::Value> field(std::size_t i, std::string_view attr) const override {
        return record_field(rows_.at(i), attr);
    }
    void set_field(std::size_t i, std::string_view attr, const core::Value& v) override {
        set_record_field(rows_.at(i), attr, v);
    }
    void insert_new(std::size_t i) override {
        Record r = factory_();
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(std::min(i, rows_.size())), std::move(r));
    }
    void erase(std::size_t i) override { rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i)); }

    std::unique_ptr<TableRows> make_empty() const override {
        return std::make_unique<RecordRows>(std::vector<Record>{}, factory_);
    }
    void take_rows(TableRows& other) override { rows_ = std::move(dynamic_cast<RecordRows&>(other).rows_); }

    const std::vector<Record>& records() const { return rows_; }

private:
    std::vector<Record> rows_;
    std::function<Record()> factory_;
};

// The lists of the window's record tables are compiled once, in
// table_rows.cpp: each one's insertions and field access cost every source
// that makes such a table seconds of compile.
extern template class RecordRows<core::CurvePoint>;
extern template class RecordRows<core::DistLoadSegment>;
extern template class RecordRows<core::LRFDLoad>;
extern template class RecordRows<core::LRFDCase>;

template <class Record>
std::unique_ptr<TableRows> table_rows(std::vector<Record> rows, std::function<Record()> factory) {
    return std::make_unique<RecordRows<Record>>(std::move(rows), std::move(factory));
}

// The records of rows made by table_rows<Record>; std::bad_cast for rows
// of another record type.
template <class Record>
const std::vector<Record>& records_of(const TableRows& rows) {
    return dynamic_cast<const RecordRows<Record>&>(rows).records();
}

// A view on a list that another object owns (the table kit owns its row
// list; the dialog keeps the data).
class BorrowedRows final : public form_kit::RowList {
public:
    explicit BorrowedRows(form_kit::RowList& rows) : rows_(&rows) {}
    std::size_t size() const override { return rows_->size(); }
    std::optional<core::Value> field(std::size_t i, std::string_view attr) const override {
        return rows_->field(i, attr);
    }
    void set_field(std::size_t i, std::string_view attr, const core::Value& v) override {
        rows_->set_field(i, attr, v);
    }
    void insert_new(std::size_t i) override { rows_->insert_new(i); }
    void erase(std::size_t i) override { rows_->erase(i); }

private:
    form_kit::RowList* rows_;
};

}  // namespace kelvara::ui::dialogs::input_data
