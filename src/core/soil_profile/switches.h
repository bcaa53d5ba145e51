// The calibration switches and constants of the analysis. Each keeps the
// name under which documents and code point at the rule it selects.
//
// Nothing in the program changes them. They are behaviour switches of the
// settings registry (core/base/settings.h), like every other process-wide
// switch: atomic, fixed once the first computation has read one, and held
// at another value by tests through settings::ScopedOverride. Readers call
// get() each time they run, never caching a value.
//
// Key sets and lookup tables that nothing ever changes stay constexpr.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/settings.h"

namespace kelvara::core::soil_profile {

// identifier, registry name, value at load
#define KELVARA_ANALYSIS_SWITCHES(X)          \
    X(US_FILE_BOTTOMS, "_ZB_BERKAS_US", true)                  \
    X(NODE_FILE_BOUNDARY, "_NODE_BATAS_BERKAS", true)             \
    X(SPLIT_LAYER_AT_MATERIAL, "_PECAH_LAPIS_DI_MAT", true)            \
    X(NODE_CONTINUOUS_PROPERTIES, "_NODE_PROPERTI_KONTINU", true)         \
    X(USER_PY_CONTINUOUS_NODE, "_USER_PY_NODE_KONTINU", true)          \
    X(BATTER_CONTINUOUS_PROPERTIES, "_BATTER_PROPERTI_KONTINU", true)       \
    X(BOUNDARY_ROCK_ABOVE_QU, "_BATAS_BATU_ATAS_QU", true)            \
    X(ROCK_BOUNDARY_ZERO_STRENGTH, "_BATAS_BATUAN_KEKUATAN_NOL", true)     \
    X(BOUNDARY_STRONG_OVER_MASSIVE, "_BATAS_STRONG_DI_ATAS_MASSIVE", true)  \
    X(BOUNDARY_EXACT_AVERAGE, "_BATAS_RATA_PERSIS", true)             \
    X(BOUNDARY_EPS50_ZERO_DEFAULT, "_BATAS_EPS50_NOL_DEFAULT", true)       \
    X(BOUNDARY_ZERO_MARKER, "_BATAS_PENANDA_NOL", true)             \
    X(SECTION_WIDTH_MEMO, "_B_SEKSI_MEMO", true)                  \
    X(PRINTED_BOUNDARY_LOWER_K_GAMMA, "_CETAK_BATAS_K_GAMMA_BAWAH", true)     \
    X(LIQ_BURIAL_PER_LAYER, "_LIQ_KUBUR_PER_LAPIS", true)           \
    X(ISO_ALPHA_BOUNDARY_AVERAGE, "_ISO_ALPHA_BATAS_RATA", true)          \
    X(ISO_LAYERING_CONTEXT, "_ISO_KONTEKS_PELAPISAN", true)         \
    X(ISO_INVERSION_CONTEXT, "_ISO_KONTEKS_INVERSI", true)           \
    X(F1_ACTUAL_B, "_F1_B_AKTUAL", true)                   \
    X(F1_ACTUAL_GRID, "_F1_GRID_AKTUAL", true)                \
    X(D8_PER_ORIGINAL_LAYER, "_D8_PER_LAPISAN_ASLI", true)           \
    X(EQ_ELASTIC_ZERO, "_EQ_ELASTIS_NOL", true)                \
    X(CALC_LAYERING_2026, "_CALC_PELAPISAN_2026", true)           \
    X(EQ_STATIC_FOR_CYCLIC, "_EQ_STATIS_UNTUK_SIKLIK", false)       \
    X(CYCLIC_NOT_ABOVE_STATIC, "_SIKLIK_TAK_MELEBIHI_STATIS", false)   \
    X(LOESS_HEAD_AXIS, "_LOESS_KEPALA_SUMBU", true)            \
    X(SLOPE_DIRECTION_AS_SIGN, "_ARAH_LERENG_SBG_TANDA", true)         \
    X(LEFT_BRANCH_HOLD, "_CABANG_KIRI_TAHAN", true)             \
    X(MASSIVE_EI_SECTION_TOP, "_MASSIVE_EI_PUNCAK_SEKSI", false)      \
    X(MASSIVE_EI_THRUST, "_MASSIVE_EI_THRUST", true)             \
    X(DIRECT_INERTIA, "_INERT_LANGSUNG", true)                \
    X(USERMPHI_POSITIVE_EI0, "_USERMPHI_EI0_POSITIF", true)          \
    X(USERMPHI_TANGENT_SEED, "_USERMPHI_SEED_TANGEN", true)          \
    X(USERMPHI_GLOBAL_THRUST, "_USERMPHI_THRUST_GLOBAL", true)        \
    X(GLOBAL_THRUST_ALL_SECTIONS, "_THRUST_GLOBAL_SEMUA_SEKSI", true)     \
    X(ZERO_EI_RUNTIME28, "_EI_NOL_RUNTIME28", true)              \
    X(NEGATIVE_EI_SEED_VORDA, "_EI_SEED_NEGATIF_VORDA", true)         \
    X(R11_STOP_RUN, "_R11_HENTI_RUN", true)                 \
    X(W_PRINT_CENTRED, "_W_CETAK_TERPUSAT", true)              \
    X(TOPY_MODEL_MEMO, "_MODEL_MEMO_TOPY", true)               \
    X(SPECIAL_DIST_LAST_LC, "_DIST_KHUSUS_LC_TERAKHIR", true)       \
    X(YVSL_RESIDUAL_LOAD, "_BEBAN_SISA_YVSL", true)               \
    X(SPECIAL_FEATURE_LIMITS, "_KHUSUS_FITUR_BATAS", true)            \
    X(SPECIAL_DEFL_LIMIT, "_BATAS_DEFL_KHUSUS", true)             \
    X(KMAT_COLD_START, "_KMAT_MULAI_DINGIN", false)            \
    X(KMAT_INITIAL_VORDA, "_KMAT_AWAL_VORDA", true)               \
    X(KMAT_R45, "_KMAT_R45", true)                      \
    X(PUSHOVER_COLD_START, "_PUSHOVER_MULAI_DINGIN", false)        \
    X(PUSHOVER_ZERO_START, "_PUSHOVER_AWAL_NOL", true)             \
    X(SIGNED_PUSHOVER, "_PUSHOVER_BERTANDA", true)             \
    X(TOPY_DEFL_LIMIT, "_BATAS_DEFL_TOPY", true)               \
    X(LRFD_USERMPHI_ZERO, "_LRFD_USERMPHI_NOL", true)             \
    X(EQ_MEMO_GLOBAL, "_EQ_MEMO_GLOBAL", true)                \
    X(EQ_MEMO_VARLEN, "_EQ_MEMO_VARLEN", true)

// identifier, registry name, value at load
#define KELVARA_ANALYSIS_REALS(X)               \
    X(MIDPOINT_SHIFT, "MIDPOINT_GESER", 0.5)                      \
    X(MIN_DEPTH_Z0, "_Z0", 1e-09)                               \
    X(PHI_SEED, "_PHI_SEED", 1e-12)                         \
    X(LIMIT_CYCLE_FACTOR, "SIKLUS_BATAS_FAKTOR", 2.0)                 \
    X(MIN_FRAC_PER_LC, "_FRAK_MIN_PER_LC", 0.1)                    \
    X(KMAT_BAND_THRESHOLD, "KMAT_PITA_AMBANG", 0.005)                  \
    X(PUSHOVER_INITIAL_ES, "_ES_AWAL_PUSHOVER", 50000.0)               \
    X(BUCKLING_SIGN_THRESHOLD, "_BUCKLING_TANDA_AMBANG", 0.1)              \
    X(ACI_SHEAR_PHI, "_PHI_GESER_ACI", 0.75)

// identifier, registry name, value at load
#define KELVARA_ANALYSIS_INTEGERS(X) \
    X(D8_QUADRATURE_N, "_D8_KUADRATUR_N", 100)          \
    X(EQ_N_MIN, "_EQ_N_MIN", 1000)               \
    X(NSTEP_MPHI, "_NSTEP_MPHI", 1)                \
    X(NSTEP_MPHI_SOILMOVE, "_NSTEP_MPHI_SOILMOVE", 1)       \
    X(NSTEP_MCAP, "_NSTEP_MCAP", 1)                \
    X(NSTEP_MPHI_SMOOTH, "_NSTEP_MPHI_MULUS", 1)          \
    X(NSTEP_MPHI_SOFT, "_NSTEP_MPHI_LUNAK", 1)

#define KELVARA_ANALYSIS_DECLARATION(name, text, value) extern settings::Switch<bool> name;
KELVARA_ANALYSIS_SWITCHES(KELVARA_ANALYSIS_DECLARATION)
#undef KELVARA_ANALYSIS_DECLARATION
#define KELVARA_ANALYSIS_DECLARATION(name, text, value) extern settings::Switch<double> name;
KELVARA_ANALYSIS_REALS(KELVARA_ANALYSIS_DECLARATION)
#undef KELVARA_ANALYSIS_DECLARATION
#define KELVARA_ANALYSIS_DECLARATION(name, text, value) extern settings::Switch<std::int64_t> name;
KELVARA_ANALYSIS_INTEGERS(KELVARA_ANALYSIS_DECLARATION)
#undef KELVARA_ANALYSIS_DECLARATION

// The values in force of every switch above, of the laws' ultimate-resistance
// switches (soil_physics/pu_switches.h) and of the p-y rule generation,
// as text: equal states give equal texts, any change gives another. The
// shared equivalent-depth memo keys its maps by it, so that a map filled
// under one state is never read under another. It is part of a computation
// and reads through get(), so it freezes the registry like any other read;
// a thread asking again under the same generation of the switches
// (settings::generation) gets the text it made, valid until its next call.
const std::string& switches_fingerprint();

// --- Fixed texts, key sets and tables ---------------------------------------

inline constexpr std::string_view LC_NOT_RUN = "not_run";
inline constexpr std::string_view ELEMENT_SHEAR_BOUNDARY = "harmonik";
inline constexpr std::string_view ELEMENT_SHEAR_2026 = "rata";
inline constexpr std::string_view SPECIAL_TIP_SPRING = "matriks";

template <std::size_t N>
using LookupKey = std::array<std::string_view, N>;

template <std::size_t N>
constexpr bool contains_key(const LookupKey<N>& set, std::string_view k) {
    for (auto s : set)
        if (s == k) return true;
    return false;
}

inline constexpr LookupKey<2> SHEAR_ESTIMATE_TYPES = {"round_concrete", "rect_concrete"};
inline constexpr LookupKey<4> AISC_PIPE_SHEAR = {"HSS Round", "PIPE", "HSS", "Pipe"};
inline constexpr LookupKey<4> AISC_SINGLE_FLANGE = {"L", "MT", "WT", "ST"};
inline constexpr std::array<int, 3> TOPY_LOAD_TYPES = {1, 2, 3};

// The strength field of a rock model that the rock-boundary rule halves;
// none for any other model.
std::optional<std::string_view> rock_strength_key(std::string_view model_key);

// Top-value candidates of a bottom-end section field, by base name.
inline constexpr std::array<std::pair<std::string_view, std::array<std::string_view, 2>>, 2> TOP_FIELD_ALIASES = {
    {{"wall", {"wall_top", "wall_thickness"}}, {"wall_thickness", {"wall_top", "wall_thickness"}}}};

// Head condition of the variable-length control load by condition code:
// (kind, first value field, second value field).
struct VarlenCondition {
    int code_id;
    int kind_code;
    std::string_view first_field;
    std::string_view second_field;
};
inline constexpr std::array<VarlenCondition, 5> VARLEN_CONDITIONS = {{
    {0, 1, "var_len_shear", "var_len_moment"},
    {1, 2, "var_len_shear", "var_len_slope"},
    {2, 3, "var_len_shear", "var_len_rot_stiffness"},
    {3, 4, "var_len_deflection", "var_len_moment"},
    {4, 5, "var_len_deflection", "var_len_slope"},
}};

// Shape code of each structural_shape of the "elastic" section type.
inline constexpr std::array<std::pair<std::string_view, int>, 12> ELASTIC_SHAPE_CODES = {{
    {"rectangular", 1}, {"circular", 2}, {"pipe", 3}, {"h_strong", 4}, {"h_weak", 5}, {"embedded_pole", 6},
    {"aisc_strong", 7}, {"aisc_weak", 8}, {"general", 9}, {"c_strong", 10}, {"t_weak", 11}, {"box", 12},
}};
// Shear correction factor by shape code.
inline constexpr std::array<std::pair<int, double>, 6> SHEAR_KAPPA = {{
    {1, 0.8333333333333334}, {2, 0.9}, {3, 0.5}, {6, 0.9}, {9, 0.8333333333333334}, {12, 0.5},
}};
// Shape codes whose factor comes from the profile, about the strong ("strong_axis")
// or the weak ("weak_axis") axis.
inline constexpr std::array<std::pair<int, std::string_view>, 6> PROFILE_KAPPA_AXES = {{
    {4, "kuat"}, {7, "kuat"}, {5, "lemah"}, {8, "lemah"}, {10, "kuat"}, {11, "lemah"},
}};

}  // namespace kelvara::core::soil_profile
