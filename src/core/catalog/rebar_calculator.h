// Rebar calculator (kalkulator_tulangan): proposes bar size and bar count
// combinations for one ring of bars in a circular concrete section, keeping
// those whose clear spacing meets the requirement and whose steel ratio lies
// in the given range. Bar data come from the built-in catalogue only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvara::core::catalog {

// One bar family: its code, its word, and the prefix of its catalogue keys.
struct BarFamily {
    std::string code_id;
    std::string word;
    std::string name_prefix;
};

// The seven families: US, CAN, EURO, JD, AS, NZ, METRIK.
const std::vector<BarFamily>& BAR_FAMILIES();
// Bar diameters in mm offered for the family METRIK.
const std::vector<int>& ISO_METRIC_DIAMETERS();
// Absolute minimum clear spacings on offer, in inches.
const std::vector<double>& ABSOLUTE_SPACINGS_IN();
// Clear spacing as a multiple of the bar diameter.
const std::vector<double>& DIAMETER_MULTIPLES();
// Clear spacing as a multiple of the maximum aggregate size.
const std::vector<double>& AGGREGATE_MULTIPLES();

// One passing combination.
struct RebarOption {
    int n;            // bundles around the ring
    std::string key;  // full catalogue key
    double rho;       // steel ratio in percent
    double bar_gap;     // clear spacing between bundles in mm
    bool operator==(const RebarOption&) const = default;
};

// "US" for a "US" project, "CAN" otherwise.
std::string default_family(std::string_view units);

// The catalogue keys of a family, in catalogue order (METRIK: in the order
// of ISO_METRIC_DIAMETERS). Throws KeyError for an unknown family code.
std::vector<std::string> size_keys(std::string_view family_code);

// The short label of a catalogue key ("Can.Std. 10M" -> "10M", "JD 6" -> "D6").
std::string short_label(std::string_view lookup_key);

// The passing combinations, size by size in the order of size_keys, the count
// rising within a size. A section without area gives no rows before the
// family is looked up; otherwise an unknown family throws KeyError. Throws
// ValueError for n_min below 1.
std::vector<RebarOption> compute(double D_mm, double cover_mm, double aggregate_mm,
                                  std::string_view family_code = "US", int bundle_count = 1, double k_bar = 2.0,
                                  double k_agg = 5.0, double absolute_spacing_in = 5.0, double rho_min = 0.5,
                                  double rho_max = 4.0, int n_min = 8);

}  // namespace kelvara::core::catalog
