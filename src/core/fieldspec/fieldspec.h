// Descriptions of everything a user can enter for a pile section or a soil
// material: one input field, one sub-table of rows, one section type or soil
// model. The registries build these once at start-up and never replace them,
// so code may tell two fields apart by address (the owner lookup of the
// validation does), while operator== compares contents.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"

namespace kelvara::core::fieldspec {

// One allowed value of a choice field: what the params map stores, and the
// label shown for it.
struct Choice {
    Value value;
    std::string label;
    bool operator==(const Choice&) const = default;
};

// What a field holds; field_kind_name gives "float", "int", "bool" or
// "choice".
enum class FieldKind : std::uint8_t { Float, Int, Bool, Choice, Text };
std::string_view field_kind_name(FieldKind k);
// The kind a spelling names, or nullopt.
std::optional<FieldKind> field_kind_from(std::string_view name);
std::ostream& operator<<(std::ostream& os, FieldKind k);

struct FieldSpec {
    std::string key;
    std::string label;
    // A quantity key of the unit tables, or a literal suffix ("°", "%") that
    // is shown as it stands and never converted; empty for no unit.
    std::string unit;
    Value default_value = 0.0;
    FieldKind kind = FieldKind::Float;
    std::vector<Choice> choices;
    std::optional<double> lo;
    std::optional<double> hi;
    std::string hint;
    // Empty means the group "Parameters".
    std::string group;
    // A second value for the bottom end of a tapered member, under key + "_bottom".
    bool top_bottom = false;
    // An alternative way of giving the data of its group (left out of the
    // field count when forms choose a group's layout).
    bool alt = false;

    bool operator==(const FieldSpec&) const = default;
};

struct TableSpec {
    std::string key;
    std::string title;
    std::vector<FieldSpec> columns;
    int min_rows = 1;

    bool operator==(const TableSpec&) const = default;
};

struct TypeSpec {
    std::string key;
    std::string label;
    std::string category;
    std::string shape;
    std::vector<FieldSpec> fields;
    std::vector<TableSpec> tables;
    std::string note;

    bool operator==(const TypeSpec&) const = default;
};

// The initial params map of a section or material of the given type: every
// field's default in field order, then every sub-table as a new empty list.
// A later entry with the same key replaces an earlier one; no "_bottom"
// entries are made (a missing bottom value means a uniform member).
Map default_params_for(const TypeSpec& spec);

}  // namespace kelvara::core::fieldspec
