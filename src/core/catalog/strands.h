// Prestressing strands and bars: the catalogue of steel strand and bar
// types with their sizes, and the CFCC (carbon fibre) strand tables.
//
// Everything is in inches, square inches and ksi whatever the project's unit
// system; only cfcc_dia_in and cfcc_area_in2 adjust two CFCC sizes by unit
// system.
//
// Types and size keys are texts (key_text of bars.h reads them from a
// params map). A size index is converted to a whole number: a number
// truncated toward zero, true/false as 1/0, a text holding a whole decimal
// number (blanks around it allowed); anything else counts as no index.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/fieldspec/fieldspec.h"

namespace kelvara::core::catalog {

using fieldspec::Choice;

// One size of a strand or bar type.
struct StrandRow {
    int index;        // size index within its type
    std::string key;  // size key, also its label
    double dia_in;
    double area_in2;
    double fpu_ksi;
    bool operator==(const StrandRow&) const = default;
};

// One CFCC size.
struct CfccRow {
    double dia_in;
    double area_in2;
    double fpu_ksi;
    bool operator==(const CfccRow&) const = default;
};

// The seven strand types (key, label): g250, g270, g300, smooth145,
// smooth160, deformed, cfcc.
const std::vector<Choice>& STRAND_TYPES();

// Type key -> its rows, for g250, g270, g300, smooth145, deformed and
// smooth160 in this order; cfcc has no entry.
const std::vector<std::pair<std::string, std::vector<StrandRow>>>& STRAND_CATALOG();
// The rows of a type, or nullptr when the type has no entry.
const std::vector<StrandRow>* strand_catalog_rows(std::string_view strand_type);

// The 25 size choices of the field strand_size.
const std::vector<Choice>& STRAND_SIZES();

// The three CFCC sizes the section editor offers (0.4 in, 12.5 mm, 0.6 in).
const std::vector<CfccRow>& CFCC_TABLE();
// CFCC size index (0..7) -> its row.
const std::vector<std::pair<int, CfccRow>>& CFCC_FILE_INDEX();
// Breaking stress by CFCC diameter: 0.4 in -> 354.5 ksi.
const std::vector<std::pair<double, double>>& CFCC_BREAKING_FPU_KSI();
// Elastic modulus by CFCC size index: 0 -> 24221, 6 and 7 -> 19870 ksi.
const std::vector<std::pair<int, double>>& CFCC_ES_INDEX();
// The modulus of every other CFCC size, in ksi.
inline constexpr double CFCC_ES_KSI = 22481.0;

// The stored size key of a CFCC size: diameter, `" CFCC A=`, area, both in
// shortest round-trip form ("0.6\" CFCC A=0.1792").
std::string cfcc_key(double dia_in, double area_in2);

// A size index as a whole number, nullopt when it does not convert.
std::optional<long long> strand_index_value(const Value& index);

// (size key, display label) of the sizes of a type; types without an entry
// give the g270 list. Only "deformed" adds the fpu to its labels.
std::vector<Choice> strand_choices(std::string_view strand_type);

// The row of a type and size: by index first (when given and present),
// then by exact size key, then by the size key's first word; nullptr when
// the type has no entry or nothing matches.
const StrandRow* strand_entry(std::string_view strand_type, std::string_view strand_size,
                              const Value& index = Value());

// fpu of the row strand_entry finds, else default_.
std::optional<double> strand_fpu_ksi(std::string_view strand_type, std::string_view strand_size,
                                     const Value& index = Value(),
                                     std::optional<double> default_ = std::nullopt);

// Area of one strand or bar: the row's area, else the number after the
// capital A of the key, else default_. Throws ValueError when that number
// does not read (a lone point).
double strand_area_in2(std::string_view strand_type, std::string_view strand_size, double default_ = 0.153);

struct ManualStrandRow {
    std::string key;
    double dia_in;
    double area_in2;
    bool operator==(const ManualStrandRow&) const = default;
};

// The strand of a type given by its size index ("", 0, 0 when none).
ManualStrandRow manual_strand_row(std::string_view strand_type, const Value& size_index,
                                  std::string_view units = "US");

// The CFCC_TABLE row nearest by area (when area_in2 > 0), else by diameter
// (when dia_in > 0), else the last row; ties go to the earlier row.
CfccRow cfcc_row(double area_in2 = 0.0, double dia_in = 0.0);

// (diameter, area, fpu) of a CFCC size index, adjusted for the unit system;
// an unknown or unreadable index gives the 0.4 in size.
CfccRow cfcc_row_for_file_index(const Value& index, std::string_view units = "SI");

double cfcc_dia_in(double dia_in, std::string_view units);
double cfcc_area_in2(double area_in2, double dia_in, std::string_view units);
double cfcc_es_ksi(const Value& index = Value());
double cfcc_breaking_fpu_ksi(double area_in2, double fpu_ksi);

}  // namespace kelvara::core::catalog
