// The two unit systems, the quantity keys that tag every dimensioned
// number, their display suffixes and factors, and the SI-to-US factors.
//
// A project stores its numbers in the base units of its own system. Seven US
// quantities are shown in a larger unit than they are stored in (depth in
// feet but stored in inches, ...); to_display/from_display apply those display
// factors and nothing else. Conversion between systems uses the exact
// factors of si_to_us() and the snap snap_ulp().
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/settings.h"
#include "core/base/value.h"

namespace kelvara::core::units {

inline constexpr std::string_view SI = "SI";
inline constexpr std::string_view US = "US";

// The unit system of a node's numbers; system_name gives SI or US.
enum class System : std::uint8_t { SI, US };
constexpr std::string_view system_name(System s) { return s == System::US ? US : SI; }
// The system a project's units text names: "US" exactly is the US system,
// every other text the SI one (the rules that depend on the system test
// for "US" alone).
constexpr System system_from(std::string_view text) { return text == US ? System::US : System::SI; }
std::ostream& operator<<(std::ostream& os, System s);

// The 23 quantity keys, in table order.
const std::vector<std::string>& quantity_keys();

// One system's table: the 23 suffixes in order, then "label" and "gamma_w".
struct SystemTable {
    std::string key;
    std::vector<std::pair<std::string, std::string>> suffixes;
    std::string label;
    double gamma_w;
};
// "SI" first, then "US".
const std::vector<SystemTable>& UNITS();

// The suffix of a quantity; SI table for an unknown system, "" for an
// unknown quantity; "label" answers the system's label.
std::string u(std::string_view system, std::string_view quantity);

// The factor that turns a stored value into the displayed number; 1.0 for
// every pair but the seven US display quantities.
double unit_display_factor(std::string_view system, std::string_view quantity);

// Stored value -> displayed number. None, truth values and non-numbers come
// back unchanged; with a factor of 1 the value itself (an integer stays an
// integer); otherwise the value as a real times the factor.
Value to_display(std::string_view system, std::string_view quantity, const Value& value);
// Displayed or typed number -> stored value; the inverse of to_display.
Value from_display(std::string_view system, std::string_view quantity, const Value& value);
double to_display(std::string_view system, std::string_view quantity, double value);
double from_display(std::string_view system, std::string_view quantity, double value);

double gamma_w(std::string_view system);
std::string units_label(std::string_view system);

// Soil-movement values are entered as small lengths: millimetres in SI
// (0.001 to metres), inches in US (1.0). Empty, None and false count as SI.
double movement_conversion_factor(const Value& units);

// --- Conversion between systems -------------------------------------------

// Defining constants and the derived ones, in the order they are formed.
inline constexpr double IN_M = 0.0254;
inline constexpr double LBF_N = 4.4482216152605;
extern const double LEN;     // inches per metre
extern const double LEN_S;   // inches per millimetre
extern const double FORCE;   // pounds per kilonewton

// SI base unit -> US base unit of each quantity key, in table order.
const std::vector<std::pair<std::string, double>>& SI_TO_US();
// The factor of a quantity, or nullopt when it has none.
std::optional<double> si_to_us(std::string_view quantity);

// Quantity texts that mark a dimensionless value: "", "°", "%".
bool no_convert(std::string_view quantity);

// Switch of the snap (on). Process-wide; set before any conversion runs
// (see core/base/settings.h).
extern settings::Switch<bool> ROUND_CONVERSION;

// The double of the shortest decimal with at most 12 significant digits that
// lies within max_ulp units in the last place of x, or x itself.
double snap_ulp(double x, int max_ulp = 4);

}  // namespace kelvara::core::units
