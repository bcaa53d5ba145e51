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

namespace kelvara::core::analysis {

// name, value at load
#define KELVARA_ANALISIS_SAKLAR(X)          \
    X(_ZB_BERKAS_US, true)                  \
    X(_NODE_BATAS_BERKAS, true)             \
    X(_PECAH_LAPIS_DI_MAT, true)            \
    X(_NODE_PROPERTI_KONTINU, true)         \
    X(_USER_PY_NODE_KONTINU, true)          \
    X(_BATTER_PROPERTI_KONTINU, true)       \
    X(_BATAS_BATU_ATAS_QU, true)            \
    X(_BATAS_BATUAN_KEKUATAN_NOL, true)     \
    X(_BATAS_STRONG_DI_ATAS_MASSIVE, true)  \
    X(_BATAS_RATA_PERSIS, true)             \
    X(_BATAS_EPS50_NOL_DEFAULT, true)       \
    X(_BATAS_PENANDA_NOL, true)             \
    X(_B_SEKSI_MEMO, true)                  \
    X(_CETAK_BATAS_K_GAMMA_BAWAH, true)     \
    X(_LIQ_KUBUR_PER_LAPIS, true)           \
    X(_ISO_ALPHA_BATAS_RATA, true)          \
    X(_ISO_KONTEKS_PELAPISAN, true)         \
    X(_ISO_KONTEKS_INVERSI, true)           \
    X(_API_PU_CEPAT, true)                  \
    X(_F1_B_AKTUAL, true)                   \
    X(_F1_GRID_AKTUAL, true)                \
    X(_D8_PER_LAPISAN_ASLI, true)           \
    X(_EQ_ELASTIS_NOL, true)                \
    X(_CALC_PELAPISAN_2026, true)           \
    X(_EQ_STATIS_UNTUK_SIKLIK, false)       \
    X(_SIKLIK_TAK_MELEBIHI_STATIS, false)   \
    X(_LOESS_KEPALA_SUMBU, true)            \
    X(_ARAH_LERENG_SBG_TANDA, true)         \
    X(_CABANG_KIRI_TAHAN, true)             \
    X(_MASSIVE_EI_PUNCAK_SEKSI, false)      \
    X(_MASSIVE_EI_THRUST, true)             \
    X(_INERT_LANGSUNG, true)                \
    X(_USERMPHI_EI0_POSITIF, true)          \
    X(_USERMPHI_SEED_TANGEN, true)          \
    X(_USERMPHI_THRUST_GLOBAL, true)        \
    X(_THRUST_GLOBAL_SEMUA_SEKSI, true)     \
    X(_EI_NOL_RUNTIME28, true)              \
    X(_EI_SEED_NEGATIF_VORDA, true)         \
    X(_R11_HENTI_RUN, true)                 \
    X(_W_CETAK_TERPUSAT, true)              \
    X(_MODEL_MEMO_TOPY, true)               \
    X(_DIST_KHUSUS_LC_TERAKHIR, true)       \
    X(_BEBAN_SISA_YVSL, true)               \
    X(_KHUSUS_FITUR_BATAS, true)            \
    X(_BATAS_DEFL_KHUSUS, true)             \
    X(_KMAT_MULAI_DINGIN, false)            \
    X(_KMAT_AWAL_VORDA, true)               \
    X(_KMAT_R45, true)                      \
    X(_PUSHOVER_MULAI_DINGIN, false)        \
    X(_PUSHOVER_AWAL_NOL, true)             \
    X(_PUSHOVER_BERTANDA, true)             \
    X(_BATAS_DEFL_TOPY, true)               \
    X(_LRFD_USERMPHI_NOL, true)             \
    X(_EQ_MEMO_GLOBAL, true)                \
    X(_EQ_MEMO_VARLEN, true)

// name, value at load
#define KELVARA_ANALISIS_ANGKA(X)               \
    X(MIDPOINT_GESER, 0.5)                      \
    X(_Z0, 1e-09)                               \
    X(_PSF_KPA, 0.0478802589803)                \
    X(_PSF_PSI, 0.006944444444444444)           \
    X(_PHI_SEED, 1e-12)                         \
    X(SIKLUS_BATAS_FAKTOR, 2.0)                 \
    X(_FRAK_MIN_PER_LC, 0.1)                    \
    X(KMAT_PITA_AMBANG, 0.005)                  \
    X(_ES_AWAL_PUSHOVER, 50000.0)               \
    X(_BUCKLING_TANDA_AMBANG, 0.1)              \
    X(_PHI_GESER_ACI, 0.75)

// name, value at load
#define KELVARA_ANALISIS_BILANGAN(X) \
    X(_D8_KUADRATUR_N, 100)          \
    X(_EQ_N_MIN, 1000)               \
    X(_NSTEP_MPHI, 1)                \
    X(_NSTEP_MPHI_SOILMOVE, 1)       \
    X(_NSTEP_MCAP, 1)                \
    X(_NSTEP_MPHI_MULUS, 1)          \
    X(_NSTEP_MPHI_LUNAK, 1)

#define KELVARA_ANALISIS_DEKLARASI(name, value) extern settings::Switch<bool> name;
KELVARA_ANALISIS_SAKLAR(KELVARA_ANALISIS_DEKLARASI)
#undef KELVARA_ANALISIS_DEKLARASI
#define KELVARA_ANALISIS_DEKLARASI(name, value) extern settings::Switch<double> name;
KELVARA_ANALISIS_ANGKA(KELVARA_ANALISIS_DEKLARASI)
#undef KELVARA_ANALISIS_DEKLARASI
#define KELVARA_ANALISIS_DEKLARASI(name, value) extern settings::Switch<std::int64_t> name;
KELVARA_ANALISIS_BILANGAN(KELVARA_ANALISIS_DEKLARASI)
#undef KELVARA_ANALISIS_DEKLARASI

// The values in force of every switch above and of the p-y rule generation,
// as text: equal states give equal texts, any change gives another. The
// shared equivalent-depth memo keys its maps by it, so that a map filled
// under one state is never read under another. It is part of a computation
// and reads through get(), so it freezes the registry like any other read.
std::string sidik_saklar();

// --- Fixed texts, key sets and tables ---------------------------------------

inline constexpr std::string_view LC_TAK_DIJALANKAN = "not_run";
inline constexpr std::string_view _GESER_ELEMEN_BATAS = "harmonik";
inline constexpr std::string_view _GESER_ELEMEN_2026 = "rata";
inline constexpr std::string_view _UJUNG_PEGAS_KHUSUS = "matriks";

template <std::size_t N>
using Kunci = std::array<std::string_view, N>;

template <std::size_t N>
constexpr bool berisi(const Kunci<N>& set, std::string_view k) {
    for (auto s : set)
        if (s == k) return true;
    return false;
}

inline constexpr Kunci<3> _ROCK_MODELS = {"weak_rock", "strong_rock", "massive_rock"};
inline constexpr Kunci<3> _XR_TUMPUKAN_BATUAN = {"weak_rock", "strong_rock", "massive_rock"};
inline constexpr Kunci<2> _ISO_PASIR = {"sand_reese", "api_sand"};
inline constexpr Kunci<4> _D8_ATAS = {"soft_clay", "api_soft_clay_j", "stiff_clay_nfw", "mod_stiff_clay_nfw"};
inline constexpr Kunci<3> _D8_PASIR = {"sand_reese", "api_sand", "small_strain_sand"};
inline constexpr Kunci<4> _MODEL_BER_PHI = {"silt_cemented", "sand_reese", "api_sand", "small_strain_sand"};
inline constexpr Kunci<9> _EQ_GAVG_BEKU_MODEL = {"sand_reese",     "api_sand",        "small_strain_sand",
                                                 "silt_cemented",  "soft_clay",       "api_soft_clay_j",
                                                 "stiff_clay_fw",  "stiff_clay_nfw",  "mod_stiff_clay_nfw"};
inline constexpr Kunci<3> _PMYM_GERAK = {"liquefied_sand", "liquefied_sand_hybrid", "weak_rock"};
inline constexpr Kunci<2> _TIPE_ESTIMASI_GESER = {"round_concrete", "rect_concrete"};
inline constexpr Kunci<4> _AISC_PIPA_GESER = {"HSS Round", "PIPE", "HSS", "Pipe"};
inline constexpr Kunci<4> _AISC_SATU_SAYAP = {"L", "MT", "WT", "ST"};
inline constexpr Kunci<3> _GERAK_TANPA_GAYA = {"massive_rock", "piedmont", "loess"};
inline constexpr std::array<int, 3> TIPE_BEBAN_TOPY = {1, 2, 3};

// The strength field of each rock model that the rock-boundary rule halves.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 2> _KEKUATAN_BATUAN = {
    {{"weak_rock", "qu"}, {"massive_rock", "sci"}}};
std::optional<std::string_view> kekuatan_batuan(std::string_view model_key);

// Top-value candidates of a bottom-end section field, by base name.
inline constexpr std::array<std::pair<std::string_view, std::array<std::string_view, 2>>, 2> _ISIAN_ATAS_ALIAS = {
    {{"wall", {"wall_top", "wall_thickness"}}, {"wall_thickness", {"wall_top", "wall_thickness"}}}};

// Head condition of the variable-length control load by condition code:
// (kind, first value field, second value field).
struct KondisiVarlen {
    int kode;
    int jenis;
    std::string_view nilai1;
    std::string_view nilai2;
};
inline constexpr std::array<KondisiVarlen, 5> VARLEN_KONDISI = {{
    {0, 1, "var_len_shear", "var_len_moment"},
    {1, 2, "var_len_shear", "var_len_slope"},
    {2, 3, "var_len_shear", "var_len_rot_stiffness"},
    {3, 4, "var_len_deflection", "var_len_moment"},
    {4, 5, "var_len_deflection", "var_len_slope"},
}};

// Shape code of each structural_shape of the "elastic" section type.
inline constexpr std::array<std::pair<std::string_view, int>, 12> _KODE_BENTUK_ELASTIS = {{
    {"rectangular", 1}, {"circular", 2}, {"pipe", 3}, {"h_strong", 4}, {"h_weak", 5}, {"embedded_pole", 6},
    {"aisc_strong", 7}, {"aisc_weak", 8}, {"general", 9}, {"c_strong", 10}, {"t_weak", 11}, {"box", 12},
}};
// Shear correction factor by shape code.
inline constexpr std::array<std::pair<int, double>, 6> _KAPPA_GESER = {{
    {1, 0.8333333333333334}, {2, 0.9}, {3, 0.5}, {6, 0.9}, {9, 0.8333333333333334}, {12, 0.5},
}};
// Shape codes whose factor comes from the profile, about the strong ("kuat")
// or the weak ("lemah") axis.
inline constexpr std::array<std::pair<int, std::string_view>, 6> _KAPPA_PROFIL = {{
    {4, "kuat"}, {7, "kuat"}, {5, "lemah"}, {8, "lemah"}, {10, "kuat"}, {11, "lemah"},
}};

}  // namespace kelvara::core::analysis
