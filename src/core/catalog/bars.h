// The built-in bar-size catalogue: 148 reinforcing bar sizes in seven
// families, the choice lists of the section editor, and the look-ups that
// turn a stored bar-size key into a diameter and an area in inches.
//
// The catalogue order is the bar-size order of the Vorda input format; the
// 1-based position of a row is that format's bar index. A key outside the
// catalogue is either a sentinel (the user enters the diameter) or the name
// of a bar of the user's custom rebar catalogue (custom_rebar.h).
//
// Catalogue keys match exactly (no trimming, case-sensitive); only custom
// names and sentinels are trimmed and compared in lower case.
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

// Millimetres per inch and square millimetres per square inch.
inline constexpr double MM_PER_IN = 25.4;
inline constexpr double MM2_PER_IN2 = 645.16;

// One row of the catalogue; diameters in mm, areas in mm².
struct BarRow {
    std::string key;
    std::string label;
    double diameter_mm;
    double area_mm2;
    // The size refuses 3-bar bundles while BUNDLE3_LIMIT_2022 is on.
    bool refuses_bundle3;
};

// A catalogue key's data, as the per-key table holds it.
struct BarInfo {
    int position;  // 1-based catalogue position (the Vorda bar index)
    double diameter_mm;
    double area_mm2;
    bool refuses_bundle3;
};

// The 148 rows in catalogue order.
const std::vector<BarRow>& VORDA_BAR_CATALOG();

// Key -> row data, in catalogue order.
const std::vector<std::pair<std::string, BarInfo>>& VORDA_BAR_TABLE();
// The row data of a catalogue key, or nullptr for any other text.
const BarInfo* vorda_bar_info(std::string_view key);

// Each "Metric D" key with its diameter in mm, in catalogue order.
const std::vector<std::pair<std::string, double>>& METRIC_BAR_DIAMETERS();

// Choice lists, all in catalogue order.
const std::vector<Choice>& BAR_SIZES_STD();      // 11 "US Std." sizes
const std::vector<Choice>& BAR_SIZES_NAMED();    // 46 Can./Euro/JD/AS/NZ sizes
const std::vector<Choice>& BAR_SIZES_METRIC();   // 91 "Metric D" sizes
const std::vector<Choice>& BAR_SIZES_CATALOG();  // the three above: 148 (transverse bars)
const std::vector<Choice>& BAR_SIZES();          // catalogue + "custom": 149 (longitudinal bars)

// Area in in² of the 11 "US Std." sizes, keyed "US Std. #3" and so on.
const std::vector<std::pair<std::string, double>>& BAR_AREA_IN2();

// The sentinel texts that mean "no catalogue bar": "", "custom", "none".
const std::vector<std::string>& NON_CATALOG_BAR();
// True when the key, trimmed and in lower case, is a sentinel.
bool is_non_catalog_bar(std::string_view key);

// While false, no bar size refuses 3-bar bundles.
inline constexpr bool BUNDLE3_LIMIT_2022 = false;

// A key held in a params map as text: none, false, 0 and other empty values
// read as the empty text, a text as itself, anything else in its plain text
// form (so that it matches no key).
std::string key_text(const Value& v);

bool is_catalog_bar(std::string_view size_key);
// The 1-based catalogue position, or nullopt outside the catalogue.
std::optional<int> vorda_bar_index(std::string_view size_key);
bool bar_refuses_bundle3(std::string_view size_key);

// The label to show for a choice: catalogue labels in inches in a "US"
// project, the given label otherwise.
std::string bar_size_label(std::string_view key, std::string_view label,
                           std::string_view units = "SI");

// Bar area in in². Throws ValueError for a name that is neither a catalogue
// key, a custom bar nor a sentinel.
double bar_area_in2(std::string_view size_key, double default_ = 0.79);

// Bar diameter in in, nullopt for a sentinel. Throws as bar_area_in2.
std::optional<double> bar_dia_in(std::string_view size_key);

// The catalogue key of a bar known only by its printed diameter and area
// (Vorda input files), or default_. dia and area are numbers or numeric
// texts; anything else gives default_. row_position picks among rows of identical
// size by catalogue position.
std::string bar_key_from_size(const Value& dia, const Value& area, std::string_view units,
                                    std::string_view default_ = "custom",
                                    std::optional<long long> row_position = std::nullopt);

}  // namespace kelvara::core::catalog
