// The section-type registry: every kind of pile section the program can
// model, with its fields, tabs, sub-tables and defaults, the choice lists the
// fields name, the global section options and the US-to-SI factors of the
// defaults, and the queries the rest of the program puts to it.
//
// Everything is built once, on first use, and never replaced: each type owns
// its own FieldSpec records, so code may tell fields apart by address.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/fieldspec/fieldspec.h"

namespace kelvara::core::sections {

using fieldspec::Choice;
using fieldspec::FieldSpec;
using fieldspec::TableSpec;
using fieldspec::TypeSpec;

// The most sections one pile may have.
inline constexpr int MAX_SECTIONS = 20;

// Tab titles of the section editor.
inline constexpr const char* GD = "Dimensions";
inline constexpr const char* GC = "Concrete";
inline constexpr const char* GR = "Rebars";
inline constexpr const char* GT = "Trans. Reinf.";
inline constexpr const char* GP = "Properties";
inline constexpr const char* GM = "Material";
inline constexpr const char* GPR = "Prestressing";

// The 21 section types in dropdown order.
const std::vector<TypeSpec>& SECTION_TYPES();
// Type key -> its record in SECTION_TYPES (21 entries).
const std::map<std::string, const TypeSpec*, std::less<>>& BY_KEY();

// Outline choices of the two elastic types (12).
const std::vector<Choice>& STRUCTURAL_SHAPES();
// Rolled steel shape families (14), and the same without "Pipe" (13) for the
// elastic types.
const std::vector<Choice>& AISC_FAMILIES();
const std::vector<Choice>& AISC_FAMILIES_ELASTIC();

// The two sub-tables: manual bar rows of the concrete types and strand rows
// of the prestressed types. Each type listing one holds its own copy.
const TableSpec& REBAR_TABLE();
const TableSpec& STRAND_TABLE();

// The six options stored in the params of every section, whatever its type.
const std::vector<FieldSpec>& OPTION_FIELDS();
// Their defaults, in order, used unconverted in both unit systems.
const Map& GLOBAL_OPTION_DEFAULTS();
// Option key -> quantity key, for the options that carry a unit.
const Map& GLOBAL_OPTION_UNITS();

// Quantity key -> factor turning a registry default (US base units) into SI
// base units, in table order (13 entries).
const std::vector<std::pair<std::string, double>>& US_TO_SI();
std::optional<double> us_to_si_factor(std::string_view quantity);

// --- Queries ---------------------------------------------------------------

// The type of that key; the first type (elastic) for a key that is not registered.
const TypeSpec& get(std::string_view key);
// (type key, type label) for every type, in dropdown order.
std::vector<std::pair<std::string, std::string>> labels();
// The params of a new section of that type: field defaults (converted to SI
// when units is exactly "SI"), an empty list per sub-table, then the global
// options. A new map and new lists on every call.
Map default_params(std::string_view key, std::string_view units = "US");
// Tab titles of a type in tab order; a field without group counts as "Dimensions".
std::vector<std::string> groups_for(std::string_view key);
// The record of a global option, or nullptr.
const FieldSpec* option_field(std::string_view key);

}  // namespace kelvara::core::sections
