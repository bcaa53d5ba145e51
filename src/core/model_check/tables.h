// The constant tables of the model check: limits of the pre-run check, the
// moment-curvature diagnostic limits, section-type sets, the dialog texts,
// the code sets that decide where a finding is shown, the convergence
// diagnosis settings and the usual ranges of soil parameters.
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
#include "core/file_safety/counted_nouns.h"  // kata_jumlah, the counted-noun text of the rules

namespace kelvara::core::model_check {

// The rules read the analysis modes through this name.
namespace K = ::kelvara::config;

// A table keyed by unit system ("SI", "US"), in its insertion order.
template <class T>
struct PerSistem {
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
struct Rentang {
    double lo;
    double hi;
    constexpr bool operator==(const Rentang&) const = default;
};

// --- Limits and switches of the pre-run check -------------------------------------
// Head-condition kinds whose first head value is a shear.
inline constexpr std::array<int, 3> _BC_GESER = {1, 2, 3};
// Off: the elastic-geometry interoperation warning is never given.
inline constexpr bool _TAMPILKAN_PERINGATAN_INTEROP = false;
// Most rows of the load-case, LRFD load and LRFD combination tables.
inline constexpr int MAKS_BARIS_BEBAN = 100;

// --- Moment-curvature diagnostics ---------------------------------------------------
inline constexpr double _EPS_ACI = 0.003;
inline constexpr int _MAKS_THRUST_DIPERIKSA = 4;
inline constexpr std::size_t _MPHI_DIAG_MAKS = 512;

// --- Section-type sets --------------------------------------------------------------
inline constexpr std::array<std::string_view, 10> _MATERIAL_BETON = {
    "rect_concrete", "round_concrete", "round_casing", "round_casing_core", "round_ps",
    "round_ps_void", "square_ps",      "square_ps_void", "oct_ps",          "oct_ps_void"};
inline constexpr std::array<std::string_view, 4> _MATERIAL_BERTULANG = {"rect_concrete", "round_concrete",
                                                                        "round_casing", "round_casing_core"};
inline constexpr std::array<std::string_view, 8> _MATERIAL_BAJA = {
    "steel_pipe", "steel_h_strong", "steel_h_weak", "aisc_strong",
    "aisc_weak",  "steel_c",        "steel_t",      "steel_box"};

// --- Dialog texts (paragraphs joined by one empty line) -----------------------------
inline constexpr std::string_view VORDA_DIALOG_TANPA_SOLUSI =
    "One or more load cases have no solution.\n\n"
    "See the Processor Run Notes and the report for details.";
inline constexpr std::string_view VORDA_DIALOG_PANJANG_TANPA_SOLUSI =
    "One or more pile lengths have no solution.\n\n"
    "See the Processor Run Notes and the report for details.";
inline constexpr std::string_view VORDA_DIALOG_R11 =
    "The solution failed: the system of equations has a near-zero pivot.\n\n"
    "Check the input for zero values where positive values are required.";
inline constexpr std::string_view VORDA_DIALOG_PLOT_OUTPUT =
    "The analysis did not complete all of its steps, so some results are missing.\n\n"
    "Check the report to see how far the analysis progressed. Common causes are overloading of the "
    "pile, a convergence tolerance that is too tight, or an iteration limit that is too low.";
inline constexpr std::string_view VORDA_DIALOG_LRFD_LULUS =
    "LRFD check complete: every load combination has a solution and meets the factored load "
    "requirements.\n\n"
    "Pile-head deflection and rotation still need to be checked against serviceability limits.";
// Ends with an empty line: its reader appends a finding after it.
inline constexpr std::string_view VORDA_DIALOG_KONDISI_DATA =
    "The analysis finished with a warning.\n\n"
    "The following input condition is probably an input error; the analysis used the data as "
    "entered.\n\n";
inline constexpr std::string_view VORDA_DIALOG_BANYAK_WARNING =
    "Warning\n\n"
    "Several warnings were generated.\n\n"
    "See the report for details.";
inline constexpr std::string_view VORDA_DIALOG_KURVATUR =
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
inline constexpr std::string_view VORDA_SARAN_LAPORAN = "See the report for details.";
// Deferred whatever their hint; matched exactly.
inline constexpr std::array<std::string_view, 3> _KODE_PASCA_POLOS = {
    "ROCK-MODULUS-RATIO", "ROCK-MASS-MODULUS-RATIO", "BUCK-PMAX-LIMITED"};
// Code prefixes of the "probably an input error" dialog form.
inline constexpr std::array<std::string_view, 5> _KODE_KONDISI_DATA = {
    "STIFF-FW-CU", "STIFF-NFW-CU", "MODSTIFF-CU", "WEAKROCK-QU", "SOFT-CU-HIGH"};
// Findings that go to the report and run notes but never into a dialog.
inline constexpr std::array<std::string_view, 9> KODE_TANPA_DIALOG = {
    "LIQ-DEPTH",   "LIQ-LAYER-DEPTH",  "LIQ-HYBRID-SPT-SU",      "LIQ-PY-NORMALIZED", "GAMMA-ROCK",
    "MPHI-EPS003", "MPHI-POINT-LIMIT", "CONF-MANUAL-DEGENERATE", "CONF-NO-REBAR"};

// Whether a code is one of _KODE_PASCA_POLOS (exact match).
bool kode_pasca_polos(std::string_view kode);
// Whether a code begins with one of _KODE_KONDISI_DATA.
bool kode_kondisi_data(std::string_view kode);
// Whether a code is one of KODE_TANPA_DIALOG (exact match).
bool kode_tanpa_dialog(std::string_view kode);

// --- Convergence diagnosis ------------------------------------------------------------
inline constexpr bool _R10_B_SYARAT_TOL = true;
// The same length tolerance per unit of length: "in" first, then "m".
inline constexpr std::array<std::pair<std::string_view, double>, 2> _R10_BATAS_TOL = {
    {{"in", 0.0001}, {"m", 2.54e-06}}};
inline constexpr std::int64_t _INT64_MIN = std::numeric_limits<std::int64_t>::min();

// --- Soil-profile rule tables (stored base units of each unit system) ----------------
inline constexpr std::array<std::string_view, 3> _MODEL_BATU = {"weak_rock", "strong_rock", "massive_rock"};
inline constexpr double _PCF = 1728.0;
inline constexpr PerSistem<Rentang> _GAMMA_TANAH = {
    {{{"US", {20.0 / _PCF, 140.0 / _PCF}}, {"SI", {3.15, 22.0}}}}};
inline constexpr PerSistem<Rentang> _GAMMA_BATU = {
    {{{"US", {50.0 / _PCF, 150.0 / _PCF}}, {"SI", {7.9, 23.6}}}}};

// The stored value of one display unit of unit weight and its label.
struct SatuanTampil {
    double nilai;
    std::string_view label;
};
inline constexpr PerSistem<SatuanTampil> _GAMMA_TAMPIL = {
    {{{"US", {1.0 / _PCF, "pcf"}}, {"SI", {1.0, "kN/m3"}}}}};

inline constexpr PerSistem<double> _LIQ_MAKS = {{{{"US", 6 * 39.37}, {"SI", 6.0}}}};
inline constexpr double _PSI_KE_KPA = 6.894757293168361;
inline constexpr PerSistem<double> _SOFT_CU_MAKS = {{{{"US", 8.680555555555555}, {"SI", 59.850323725}}}};
inline constexpr double _PSF_KE_KPA = _PSI_KE_KPA / 144.0;

// One usual range of a soil parameter: the model, the parameter, its range
// per unit system ("US" first) and the code stem of its findings.
struct RentangTanah {
    std::string_view model;
    std::string_view param;
    PerSistem<Rentang> rentang;
    std::string_view kode;
};
inline constexpr Rentang RENTANG_CU_US = {500.0 / 144.0, 8000.0 / 144.0};
inline constexpr std::array<RentangTanah, 6> _RENTANG_TANAH = {{
    {"stiff_clay_fw", "cu",
     {{{{"US", RENTANG_CU_US}, {"SI", {500.0 * _PSF_KE_KPA, 8000.0 * _PSF_KE_KPA}}}}},
     "STIFF-FW-CU"},
    {"stiff_clay_nfw", "cu", {{{{"US", RENTANG_CU_US}, {"SI", {23.94, 383.04}}}}}, "STIFF-NFW-CU"},
    {"mod_stiff_clay_nfw", "cu", {{{{"US", RENTANG_CU_US}, {"SI", {23.94, 383.04}}}}}, "MODSTIFF-CU"},
    {"weak_rock", "qu", {{{{"US", {100.0, 500.0}}, {"SI", {689.5, 3447.5}}}}}, "WEAKROCK-QU"},
    {"sand_reese", "phi", {{{{"US", {20.0, 48.0}}, {"SI", {20.0, 48.0}}}}}, "SAND-PHI"},
    {"api_sand", "phi", {{{{"US", {20.0, 48.0}}, {"SI", {20.0, 48.0}}}}}, "API-PHI"},
}};
// The entry of a model, or nullptr.
const RentangTanah* rentang_tanah(std::string_view model);

// The range ends as messages print them.
using BatasTeks = std::pair<std::string_view, std::string_view>;
inline constexpr PerSistem<BatasTeks> _BATAS_CU = {
    {{{"SI", {"23.94 kPa", "383.04 kPa"}}, {"US", {"500 psf", "8,000 psf"}}}}};
inline constexpr PerSistem<BatasTeks> _BATAS_QU = {
    {{{"SI", {"689.5 kPa", "3447.5 kPa"}}, {"US", {"100 psi", "500 psi"}}}}};

// The messages of a value outside a usual range, keyed by (unit system,
// side), in the order ("SI", "LOW"), ("SI", "HIGH"), ("US", "LOW"), ("US", "HIGH").
struct TeksRentang {
    struct Entry {
        std::string sistem;
        std::string sisi;
        std::string pesan;
    };
    std::vector<Entry> entries;
    // The message of (sistem, sisi); KeyError for any other pair.
    const std::string& at(std::string_view sistem, std::string_view sisi) const;
};

// "The <besaran> of a <nama> layer is below|above the usual range (<end>)."
// for every unit system and side.
TeksRentang _teks_rentang(std::string_view nama, std::string_view besaran, const PerSistem<BatasTeks>& batas);

// Model key -> its messages, in the order of _RENTANG_TANAH.
const std::vector<std::pair<std::string, TeksRentang>>& _TEKS_RENTANG();
// The messages of a model, or nullptr.
const TeksRentang* teks_rentang(std::string_view model);

inline constexpr Rentang _MASSIVE_RASIO_EI = {75.0, 350.0};
inline constexpr Rentang _MASSIVE_RASIO_EM = {10.0, 350.0};
inline constexpr PerSistem<Rentang> _VUGGY_QU = {
    {{{"US", {1000.0, 5000.0}}, {"SI", {6895.0, 5000.0 * _PSI_KE_KPA}}}}};
inline constexpr PerSistem<Rentang> _CALCAREOUS_QU = {{{{"US", {72.0, 726.0}}, {"SI", {500.0, 5000.0}}}}};
inline constexpr std::array<std::string_view, 4> _SUDUT_VS_PHI = {"sand_reese", "api_sand", "small_strain_sand",
                                                                  "silt_cemented"};
inline constexpr std::array<std::string_view, 4> _LAPIS_PEMUTUS = {"weak_rock", "strong_rock", "massive_rock",
                                                                   "piedmont"};

// Whether key is one of the members of a set table.
template <class Set>
constexpr bool anggota(const Set& set, std::string_view key) {
    for (std::string_view m : set)
        if (m == key) return true;
    return false;
}

}  // namespace kelvara::core::model_check
