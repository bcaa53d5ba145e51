// The fixed vocabulary the whole program shares: names, extensions, physical
// constants, analysis modes, loading types, analysis defaults and the
// features each analysis mode switches off.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <utility>

namespace kelvara::config {

inline constexpr std::string_view ORG = "Dravent";
inline constexpr std::string_view APP = "Kelvara";
inline constexpr std::string_view APP_DISPLAY = "Kelvara";
inline constexpr std::string_view EXT = ".kelv";
inline constexpr std::array<std::string_view, 3> OPEN_EXTENSIONS = {EXT, ".vdx", ".json"};
inline constexpr std::string_view OPEN_FILTER = "Kelvara project (*.kelv *.vdx *.json)";

// True when path ends in one of OPEN_EXTENSIONS, in any case of ASCII letters.
bool is_project_file_name(std::string_view path);

inline constexpr double G = 9.80665;
inline constexpr double GAMMA_W_SI = 9.81;
// The product 0.03613 * 1728 as the machine forms it: one unit in the last
// place above the double that prints as 62.43264.
inline constexpr double GAMMA_W_US = 62.432640000000006;

inline constexpr std::string_view MODE_CONVENTIONAL = "conventional";
inline constexpr std::string_view MODE_LRFD = "lrfd";
inline constexpr std::string_view MODE_NONLINEAR_EI = "nonlinear_ei";

using KeyLabel = std::pair<std::string_view, std::string_view>;

inline constexpr std::array<KeyLabel, 3> ANALYSIS_MODES = {{
    {"conventional", "Conventional Analysis"},
    {"lrfd", "LRFD Analysis"},
    {"nonlinear_ei", "Nonlinear EI Only"},
}};

inline constexpr std::string_view LOADING_STATIC = "static";
inline constexpr std::string_view LOADING_CYCLIC = "cyclic";
inline constexpr std::array<KeyLabel, 2> LOADING_TYPES = {{
    {"static", "Static loading"},
    {"cyclic", "Cyclic loading"},
}};

inline constexpr int DEFAULT_N_INCREMENTS = 100;
inline constexpr int DEFAULT_MAX_ITER = 500;
// Record defaults. They are not a matched pair: the tolerance is the US one,
// the limit the SI one; new projects ask default_analysis_limits instead.
inline constexpr double DEFAULT_CONV_TOL = 1e-05;
inline constexpr double DEFAULT_CONV_TOL_SI = 2.54e-07;
inline constexpr double DEFAULT_DEFLECT_LIMIT = 2.54;
inline constexpr double DEFAULT_CONV_TOL_US = 1e-05;
inline constexpr double DEFAULT_DEFLECT_LIMIT_US = 100.0;

// Feature keys switched off by each analysis mode, in this order.
inline constexpr std::array<std::string_view, 8> LRFD_DISABLED_FEATURES = {
    "dist_load", "soil_move", "conc_load", "varlen", "kmatrix", "pushover", "buckling", "sheardemand"};
inline constexpr std::array<std::string_view, 19> NONLINEAR_EI_DISABLED_FEATURES = {
    "dist_load",   "soil_move", "conc_load", "varlen",           "kmatrix", "pushover", "buckling",
    "sheardemand", "batter",    "pymod",     "tip_shear",        "tip_moment", "side_res", "shear_def",
    "layering",    "loading_type", "kendali_analisis", "load_test", "py_cetak"};

// The feature keys that mode switches off; empty for a mode not in the table.
std::span<const std::string_view> DISABLED_FEATURES_PER_MODE(std::string_view mode);

// True when the control whose feature key is feature_key may be used in mode. Exact
// comparisons: an unknown mode or key switches nothing off.
bool feature_enabled(std::string_view mode, std::string_view feature_key);

// (convergence tolerance, deflection limit) of a new project, in the base
// length unit of the system: the US pair for exactly "US", else the SI pair.
std::pair<double, double> default_analysis_limits(std::string_view units);

}  // namespace kelvara::config
