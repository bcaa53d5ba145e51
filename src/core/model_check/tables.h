// The constant tables of the model check: limits of the pre-run check, the
// moment-curvature diagnostic limits, section-type sets, the dialog texts,
// the code sets that decide where a finding is shown, the convergence
// diagnosis settings and the limits of the soil rules. The usual ranges and
// limits of a law's own parameters are the law's (soil_models::SoilLaw::
// usual_ranges, soil_models::LawTraits).
//
// Everything here is fixed when the program starts and never changes; any
// thread may read it. Tables that are iterated keep the order in which they
// are written here.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/constants.h"
#include "core/base/errors.h"
#include "core/file_safety/counted_nouns.h"  // counted_noun, the counted-noun text of the rules

namespace kelvara::core::model_check {

// The rules read the analysis modes through this name.
namespace K = ::kelvara::config;

// A table keyed by unit system ("SI", "US"), in its insertion order.
template <class T>
struct PerUnitSystem {
    std::array<std::pair<std::string_view, T>, 2> entries;

    constexpr const T* get(std::string_view units) const {
        for (const auto& [k, v] : entries)
            if (k == units) return &v;
        return nullptr;
    }
    // The entry of a unit system; KeyError for any other text.
    const T& at(std::string_view units) const {
        if (const T* v = get(units)) return *v;
        throw KeyError("'" + std::string(units) + "'");
    }
    constexpr auto begin() const { return entries.begin(); }
    constexpr auto end() const { return entries.end(); }
};

// An ordered pair (low end, high end).
struct ValueRange {
    double lo;
    double hi;
    constexpr bool operator==(const ValueRange&) const = default;
};

// --- Limits and switches of the pre-run check -------------------------------------
// Head-condition kinds whose first head value is a shear.
inline constexpr std::array<int, 3> SHEAR_BC = {1, 2, 3};
// Off: the elastic-geometry interoperation warning is never given.
inline constexpr bool SHOW_INTEROP_WARNING = false;
// Most rows of the load-case, LRFD load and LRFD combination tables.
inline constexpr int MAX_LOAD_ROWS = 100;

// --- Moment-curvature diagnostics ---------------------------------------------------
inline constexpr double EPS_ACI = 0.003;
inline constexpr int MAX_CHECKED_THRUSTS = 4;
inline constexpr std::size_t MPHI_DIAG_MAX = 512;

// --- Section-type sets --------------------------------------------------------------
inline constexpr std::array<std::string_view, 10> CONCRETE_MATERIALS = {
    "rect_concrete", "round_concrete", "round_casing", "round_casing_core", "round_ps",
    "round_ps_void", "square_ps",      "square_ps_void", "oct_ps",          "oct_ps_void"};
inline constexpr std::array<std::string_view, 4> REINFORCED_MATERIALS = {"rect_concrete", "round_concrete",
                                                                        "round_casing", "round_casing_core"};
inline constexpr std::array<std::string_view, 8> STEEL_MATERIALS = {
    "steel_pipe", "steel_h_strong", "steel_h_weak", "aisc_strong",
    "aisc_weak",  "steel_c",        "steel_t",      "steel_box"};

// --- Dialog texts (paragraphs joined by one empty line) -----------------------------
inline constexpr std::string_view VORDA_DIALOG_NO_SOLUTION =
    "One or more load cases have no solution.\n\n"
    "See the Processor Run Notes and the report for details.";
inline constexpr std::string_view VORDA_DIALOG_LENGTH_NO_SOLUTION =
    "One or more pile lengths have no solution.\n\n"
    "See the Processor Run Notes and the report for details.";
inline constexpr std::string_view VORDA_DIALOG_R11 =
    "The solution failed: the system of equations has a near-zero pivot.\n\n"
    "Check the input for zero values where positive values are required.";
inline constexpr std::string_view VORDA_DIALOG_PLOT_OUTPUT =
    "The analysis did not complete all of its steps, so some results are missing.\n\n"
    "Check the report to see how far the analysis progressed. Common causes are overloading of the "
    "pile, a convergence tolerance that is too tight, or an iteration limit that is too low.";
inline constexpr std::string_view VORDA_DIALOG_LRFD_PASSED =
    "LRFD check complete: every load combination has a solution and meets the factored load "
    "requirements.\n\n"
    "Pile-head deflection and rotation still need to be checked against serviceability limits.";
// Ends with an empty line: its reader appends a finding after it.
inline constexpr std::string_view VORDA_DIALOG_DATA_CONDITION =
    "The analysis finished with a warning.\n\n"
    "The following input condition is probably an input error; the analysis used the data as "
    "entered.\n\n";
inline constexpr std::string_view VORDA_DIALOG_MANY_WARNINGS =
    "Warning\n\n"
    "Several warnings were generated.\n\n"
    "See the report for details.";
inline constexpr std::string_view VORDA_DIALOG_CURVATURE =
    "In one or more load cases the computed curvature exceeded the largest curvature of the "
    "moment-curvature curve.\n\n"
    "See the Processor Run Notes and the report for details.";
inline constexpr std::string_view VORDA_DIALOG_R45 =
    "The pile-head stiffness computation stopped: the iteration limit was reached.\n\n"
    "Increase the maximum number of iterations in the analysis options and run again.\n\n"
    "See the report for details.";
inline constexpr std::string_view VORDA_DIALOG_R48 =
    "The pushover analysis stopped before all loading steps were completed: the iteration limit "
    "was reached.\n\n"
    "Raising the iteration limit to 1000 may complete more steps. If it is already 1000, increase "
    "the convergence tolerance.";

// --- Code sets that decide where a finding is shown ---------------------------------
// The hint that defers a warning to after the run.
inline constexpr std::string_view VORDA_REPORT_ADVICE = "See the report for details.";
// Deferred whatever their hint; matched exactly.
inline constexpr std::array<std::string_view, 3> PLAIN_POSTRUN_CODES = {
    "ROCK-MODULUS-RATIO", "ROCK-MASS-MODULUS-RATIO", "BUCK-PMAX-LIMITED"};
// Code prefixes of the "probably an input error" dialog form.
inline constexpr std::array<std::string_view, 5> DATA_CONDITION_CODES = {
    "STIFF-FW-CU", "STIFF-NFW-CU", "MODSTIFF-CU", "WEAKROCK-QU", "SOFT-CU-HIGH"};
// Findings that go to the report and run notes but never into a dialog.
inline constexpr std::array<std::string_view, 9> CODES_WITHOUT_DIALOG = {
    "LIQ-DEPTH",   "LIQ-LAYER-DEPTH",  "LIQ-HYBRID-SPT-SU",      "LIQ-PY-NORMALIZED", "GAMMA-ROCK",
    "MPHI-EPS003", "MPHI-POINT-LIMIT", "CONF-MANUAL-DEGENERATE", "CONF-NO-REBAR"};

// Whether a code is one of PLAIN_POSTRUN_CODES (exact match).
bool is_plain_postrun_code(std::string_view code);
// Whether a code begins with one of DATA_CONDITION_CODES.
bool is_data_condition_code(std::string_view code);
// Whether a code is one of CODES_WITHOUT_DIALOG (exact match).
bool is_code_without_dialog(std::string_view code);

// --- Convergence diagnosis ------------------------------------------------------------
inline constexpr bool R10_B_TOL_CONDITION = true;
// The same length tolerance per unit of length: "in" first, then "m".
inline constexpr std::array<std::pair<std::string_view, double>, 2> R10_TOL_LIMITS = {
    {{"in", 0.0001}, {"m", 2.54e-06}}};
inline constexpr std::int64_t MIN_INT64 = std::numeric_limits<std::int64_t>::min();

// --- Soil-profile rule tables (stored base units of each unit system) ----------------
inline constexpr double PCF = 1728.0;
inline constexpr PerUnitSystem<ValueRange> SOIL_GAMMA = {
    {{{"US", {20.0 / PCF, 140.0 / PCF}}, {"SI", {3.15, 22.0}}}}};
inline constexpr PerUnitSystem<ValueRange> ROCK_GAMMA = {
    {{{"US", {50.0 / PCF, 150.0 / PCF}}, {"SI", {7.9, 23.6}}}}};

// The stored value of one display unit of unit weight and its label.
struct DisplayUnit {
    double factor;
    std::string_view label;
};
inline constexpr PerUnitSystem<DisplayUnit> GAMMA_DISPLAY = {
    {{{"US", {1.0 / PCF, "pcf"}}, {"SI", {1.0, "kN/m3"}}}}};

inline constexpr PerUnitSystem<double> LIQ_MAX = {{{{"US", 6 * 39.37}, {"SI", 6.0}}}};

inline constexpr ValueRange MASSIVE_EI_RATIO = {75.0, 350.0};
inline constexpr ValueRange MASSIVE_EM_RATIO = {10.0, 350.0};

// Whether key is one of the members of a set table.
template <class Set>
constexpr bool is_member(const Set& set, std::string_view key) {
    for (std::string_view m : set)
        if (m == key) return true;
    return false;
}

}  // namespace kelvara::core::model_check
