// What an editable table knows about its columns and its rows: one typed
// column description, read by the data table and by table copy and paste,
// and the rows reached by field name, whether they are maps or the
// project's own record types.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/errors.h"
#include "core/base/value.h"
#include "core/fieldspec/fieldspec.h"

namespace kelvara::ui::form_kit {

// How a column's cells are shown and edited: numbers in display units
// (Float, Int), free text, a combo box of choices, or a push button.
enum class ColumnKind { Float, Int, Text, Choice, Button };

constexpr bool is_numeric(ColumnKind k) { return k == ColumnKind::Float || k == ColumnKind::Int; }

class RowList;

struct Column {
    // The title; the shown header adds the unit suffix.
    std::string header;
    // The row field the column shows and edits.
    std::string attr;
    ColumnKind kind = ColumnKind::Float;
    // A quantity key of the unit tables; empty for no unit.
    std::string unit;
    // (stored value, label) pairs of a choice column.
    std::vector<core::fieldspec::Choice> choices;
    // Rebuilds choices when the table's unit system changes (labels that
    // name units); never called for the initial system.
    std::function<std::vector<core::fieldspec::Choice>(const std::string& system)> choices_fn;
    // Limits of the number as typed, in display units; hi is inclusive, lo
    // too unless lo_open.
    std::optional<double> lo;
    std::optional<double> hi;
    bool lo_open = false;
    // Starting width in pixels of a user-resizable column; 0 stretches.
    int width = 0;
    // Tooltip of the header.
    std::string tooltip;
    // Button columns: the label (text_fn, given the row index, wins over
    // text), its tooltip, and what a click does with the row at that moment.
    std::string text = "\u2026";
    std::function<std::string(std::size_t row)> text_fn;
    std::string tip;
    std::function<void(RowList& rows, std::size_t row)> on_click;
    // Button columns: turns the parsed JSON of a pasted cell into the value
    // to store; without it the column refuses pasted data.
    std::function<core::Value(const core::Value&)> clipboard_decode;
};

// Fields of a map row by name. A missing key reads as None; writing adds
// it. Record types provide overloads of their own next to their type (found
// by argument-dependent lookup): read_field gives nullopt for a field the
// record does not have, write_field throws KeyError for one.
inline std::optional<core::Value> read_field(const core::Map& row, std::string_view attr) {
    const core::Value* v = row.get(attr);
    return v != nullptr ? *v : core::Value();
}
inline void write_field(core::Map& row, std::string_view attr, const core::Value& v) {
    row.set(std::string(attr), v);
}

// The caller's list of row records as a table edits it in place.
class RowList {
public:
    virtual ~RowList() = default;
    virtual std::size_t size() const = 0;
    // Field attr of row i; nullopt when the record has no such field.
    virtual std::optional<core::Value> field(std::size_t i, std::string_view attr) const = 0;
    virtual void set_field(std::size_t i, std::string_view attr, const core::Value& v) = 0;
    // Puts a new record from the owner's factory at index i (i == size()
    // appends).
    virtual void insert_new(std::size_t i) = 0;
    virtual void erase(std::size_t i) = 0;
};

// A RowList over the owner's own vector, which must outlive it.
template <class Record>
class VectorRows : public RowList {
public:
    VectorRows(std::vector<Record>& rows, std::function<Record()> factory)
        : rows_(&rows), factory_(std::move(factory)) {}

    std::size_t size() const override { return rows_->size(); }
    std::optional<core::Value> field(std::size_t i, std::string_view attr) const override {
        return read_field(rows_->at(i), attr);
    }
    void set_field(std::size_t i, std::string_view attr, const core::Value& v) override {
        write_field(rows_->at(i), attr, v);
    }
    void insert_new(std::size_t i) override {
        Record r = factory_();
        rows_->insert(rows_->begin() + static_cast<std::ptrdiff_t>(std::min(i, rows_->size())), std::move(r));
    }
    void erase(std::size_t i) override { rows_->erase(rows_->begin() + static_cast<std::ptrdiff_t>(i)); }

    std::vector<Record>& records() { return *rows_; }

private:
    std::vector<Record>* rows_;
    std::function<Record()> factory_;
};

}  // namespace kelvara::ui::form_kit
