// Constants and tables of section property evaluation: unit factors, the
// section-type groups, the elastic shape tables, material defaults, and the
// numeric settings that the fibre, moment-curvature and capacity services
// read by name. None of them changes while the program runs; the switches
// that can change are in switches.h.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/project/records.h"

namespace kelvara::core::section_props {

// --- Unit factors ---------------------------------------------------------------
inline constexpr double _MM2_TO_M2 = 1e-06;
inline constexpr double _MM4_TO_M4 = 1e-12;
inline constexpr double _IN4_TO_M4 = 4.162314255999999e-07;  // 0.0254⁴ in double precision
inline constexpr double _IN2_TO_M2 = 0.00064516;
inline constexpr double _PSI_KPA = 6.894757;

// --- Section-type groups ------------------------------------------------------
using Keys = std::vector<std::string_view>;

template <class Seq>
bool contains(const Seq& seq, std::string_view key) {
    return std::find(seq.begin(), seq.end(), key) != seq.end();
}

// Type key -> the parameter keys that must be positive, in order; an empty
// list for a type without an entry (the elastic and AISC types).
const Keys& DIMENSI_WAJIB(std::string_view type_key);
// Voided prestressed type -> the key of the outer dimension its void must
// stay below; nullopt for any other type.
std::optional<std::string_view> _VOID_LUAR(std::string_view type_key);

inline constexpr std::array<std::string_view, 4> _BETON_BERTULANG = {
    "rect_concrete", "round_concrete", "round_casing", "round_casing_core"};
inline constexpr std::array<std::string_view, 6> _PS_TYPES = {
    "round_ps", "round_ps_void", "square_ps", "square_ps_void", "oct_ps", "oct_ps_void"};
inline constexpr std::array<std::string_view, 4> _NONLINEAR_TYPES = {
    "rect_concrete", "round_concrete", "round_casing", "round_casing_core"};
inline constexpr std::array<std::string_view, 8> _STEEL_TYPES = {
    "steel_pipe", "steel_h_strong", "steel_h_weak", "steel_c",
    "steel_t",    "steel_box",      "aisc_strong",  "aisc_weak"};

// The most longitudinal bar positions and prestressing strands of a section.
inline constexpr long long REBAR_MAKS = 300;
inline constexpr long long STRAND_MAKS = 150;

// --- Elastic shapes ---------------------------------------------------------------
inline constexpr std::array<std::string_view, 3> _BENTUK_LEMAH = {"h_weak", "aisc_weak", "t_weak"};
inline constexpr std::array<std::string_view, 7> _ELASTIS_PRISMATIS = {
    "t_weak", "h_weak", "aisc_weak", "box", "h_strong", "c_strong", "aisc_strong"};
// Shape code of an imported elastic section (1 to 9) -> its shape name.
std::optional<std::string_view> _PETA_KODE_ELASTIS(long long code);

// Shapes whose p-y width may be an equivalent diameter: the 2022 set and the
// 2026 set; the shapes whose equivalent diameter tapers (none).
inline constexpr std::array<std::string_view, 3> _EQD_ELASTIS_DIPAKAI = {"rectangular", "aisc_weak",
                                                                         "aisc_strong"};
inline constexpr std::array<std::string_view, 6> _EQD_ELASTIS_DIPAKAI_2026 = {
    "t_weak", "aisc_weak", "box", "rectangular", "c_strong", "aisc_strong"};
inline constexpr std::array<std::string_view, 0> _EQD_ELASTIS_MERUNCING_2026 = {};

// --- Steel profile types and cores (shared by both generations) ------------
inline constexpr std::array<std::string_view, 5> _INTI_2026 = {"c_strong", "c_weak", "t_strong",
                                                               "t_weak", "box"};
inline constexpr std::array<std::string_view, 3> _BAJA_2026 = {"steel_c", "steel_t", "steel_box"};

// --- Materials -------------------------------------------------------------------
// Pairs indexed by whether the unit system is SI: [0] US, [1] SI.
inline constexpr std::array<double, 2> _FC_PS_DEFAULT = {6000.0, 41368.0};
inline constexpr std::array<double, 2> _ES_BAJA_DEFAULT = {29000000.0, 199950000.0};

struct StrandMat {
    std::string_view kind;  // "strand", "bar" or "cfcc"
    double fpu_ksi;
};
// Strand type key -> (material kind, ultimate strength); nullopt for others.
std::optional<StrandMat> _STRAND_MAT(std::string_view strand_type);
// Catalogue size number of a deformed bar -> strength in ksi.
inline constexpr std::array<std::pair<int, double>, 5> _FY_DEFORMED_2026 = {
    {{1, 157.0}, {2, 150.0}, {3, 160.0}, {4, 150.0}, {5, 160.0}}};

// --- Settings of the depth queries and of other services ----------------------
inline constexpr double E_BETON_TEG = 1.0;
// 2·√145.03773773020922·4.4482216152605/645.16, left to right.
double _KOEF_VC_SI();
inline constexpr int _KAP_AKSIAL_SUBIRIS = 64;
inline constexpr bool _PIPA_AISC_KAP_NOL = true;
inline constexpr bool _PIPA_AISC_TEBAL_DINDING = true;
inline constexpr double _MPHI_EPS_SPAN = 1.7;
inline constexpr int _MPHI_NSTEP = 80;
inline constexpr std::array<std::pair<int, int>, 5> _MPHI_SEG = {
    {{39, 1}, {40, 2}, {40, 8}, {40, 48}, {40, 384}}};
inline constexpr double _MPHI_EPS_STOP = 5.0;
inline constexpr bool _STEEL_TERM_AXIAL = true;
inline constexpr bool _CALTRANS_BAJA = true;
inline constexpr int _IRIS_BAJA_MPHI = 100;
inline constexpr bool _UKURAN_PER_BARIS = true;
inline constexpr bool _BARIS_CUSTOM_BATANG_SEKSI = true;
inline constexpr bool _BUNDLE3_SEGITIGA = true;
inline constexpr bool _OFFSET_IRIS = true;
inline constexpr bool _EPS_SU_DARI_ESU = true;
inline constexpr bool _PENGERASAN_HANYA_TERKEKANG = true;
inline constexpr bool _IRIS_BULAT_OFFSET = true;
inline constexpr bool _CASING_REBAR_IRIS = true;
inline constexpr bool _CASING_BUNDEL_URAI = true;
inline constexpr bool _SERAT_CACHE_BERSAMA = true;
inline constexpr int _SERAT_CACHE_MAKS = 256;
inline constexpr std::array<std::string_view, 3> _SERAT_CACHE_ATRIBUT = {
    "_cache_luas", "_cache_manual_bar_areas", "_cache_rect_confined"};
inline constexpr std::array<int, 2> _MODE_FAKTOR = {0, 1};
inline constexpr double _EPS_TC = 0.005;
inline constexpr double _EPS_CC = 0.002;
inline constexpr double _PHI_TC = 0.9;
// "spiral" 0.85, "hoop" 0.8.
inline constexpr std::array<std::pair<std::string_view, double>, 2> _FRAK_BATAS_ESTIMASI = {
    {{"spiral", 0.85}, {"hoop", 0.8}}};
// ((0.65, 0.8), (0.75, 0.85), (0.9, absent)).
inline constexpr std::array<std::pair<double, std::optional<double>>, 3> _FAKTOR_CETAK = {
    {{0.65, 0.8}, {0.75, 0.85}, {0.9, std::nullopt}}};
inline constexpr int _HASIL_CACHE_MAKS = 256;
inline constexpr double _MSG_EPS_T_ACI = 0.005;
inline constexpr double _MSG_EPS_C_ACI = 0.003;
inline constexpr bool _Z_HANYA_US = true;
inline constexpr bool _Y_DARI_TABUNG = true;
inline constexpr bool _T_PUSAT_BATANG = true;
inline constexpr bool _T_TANPA_INTI = true;
inline constexpr bool _MSG_LATCH = true;
inline constexpr bool _Z_BARIS_AKHIR = true;
inline constexpr std::array<std::string_view, 2> _MN_MAKS_CASING = {"round_casing", "round_casing_core"};
inline constexpr int _NSLICE_BETON = 100;
inline constexpr int _NSLICE_BAJA = 120;
inline constexpr bool _CALTRANS_POTONG_ETERM = true;
inline constexpr int _MPHI_CACHE_MAKS = 256;
inline constexpr bool _MPHI_CACHE_AKTIF = true;
inline constexpr int _MPHI_TITIK_MAKS = 64;

// The five sample sections with which the kernel warm-up runs.
std::vector<Section> _panaskan_penampang();

}  // namespace kelvara::core::section_props
