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
inline constexpr double MM2_TO_M2 = 1e-06;
inline constexpr double MM4_TO_M4 = 1e-12;
inline constexpr double IN4_TO_M4 = 4.162314255999999e-07;  // 0.0254⁴ in double precision
inline constexpr double IN2_TO_M2 = 0.00064516;
inline constexpr double PSI_KPA = 6.894757;

// --- Section-type groups ------------------------------------------------------
using Keys = std::vector<std::string_view>;

template <class Seq>
bool contains(const Seq& seq, std::string_view key) {
    return std::find(seq.begin(), seq.end(), key) != seq.end();
}

// Type key -> the parameter keys that must be positive, in order; an empty
// list for a type without an entry (the elastic and AISC types).
const Keys& REQUIRED_DIMENSIONS(std::string_view type_key);
// Voided prestressed type -> the key of the outer dimension its void must
// stay below; nullopt for any other type.
std::optional<std::string_view> VOID_OUTER_DIMENSION(std::string_view type_key);

inline constexpr std::array<std::string_view, 4> REINFORCED_CONCRETE_TYPES = {
    "rect_concrete", "round_concrete", "round_casing", "round_casing_core"};
inline constexpr std::array<std::string_view, 6> PS_TYPES = {
    "round_ps", "round_ps_void", "square_ps", "square_ps_void", "oct_ps", "oct_ps_void"};
inline constexpr std::array<std::string_view, 4> NONLINEAR_TYPES = {
    "rect_concrete", "round_concrete", "round_casing", "round_casing_core"};
inline constexpr std::array<std::string_view, 8> STEEL_TYPES = {
    "steel_pipe", "steel_h_strong", "steel_h_weak", "steel_c",
    "steel_t",    "steel_box",      "aisc_strong",  "aisc_weak"};

// The most longitudinal bar positions and prestressing strands of a section.
inline constexpr long long REBAR_MAX = 300;
inline constexpr long long STRAND_MAX = 150;

// --- Elastic shapes ---------------------------------------------------------------
inline constexpr std::array<std::string_view, 3> WEAK_AXIS_SHAPES = {"h_weak", "aisc_weak", "t_weak"};
inline constexpr std::array<std::string_view, 7> PRISMATIC_ELASTIC_SHAPES = {
    "t_weak", "h_weak", "aisc_weak", "box", "h_strong", "c_strong", "aisc_strong"};
// Shape code of an imported elastic section (1 to 9) -> its shape name.
std::optional<std::string_view> ELASTIC_CODE_SHAPE(long long code);

// Shapes whose p-y width may be an equivalent diameter: the 2022 set and the
// 2026 set; the shapes whose equivalent diameter tapers (none).
inline constexpr std::array<std::string_view, 3> ELASTIC_EQD_SHAPES = {"rectangular", "aisc_weak",
                                                                         "aisc_strong"};
inline constexpr std::array<std::string_view, 6> ELASTIC_EQD_SHAPES_2026 = {
    "t_weak", "aisc_weak", "box", "rectangular", "c_strong", "aisc_strong"};
inline constexpr std::array<std::string_view, 0> TAPERED_ELASTIC_EQD_SHAPES_2026 = {};

// --- Steel profile types and cores (shared by both generations) ------------
inline constexpr std::array<std::string_view, 5> CORE_PROFILE_TYPES_2026 = {"c_strong", "c_weak", "t_strong",
                                                               "t_weak", "box"};
inline constexpr std::array<std::string_view, 3> STEEL_PROFILE_TYPES_2026 = {"steel_c", "steel_t", "steel_box"};

// --- Materials -------------------------------------------------------------------
// Pairs indexed by whether the unit system is SI: [0] US, [1] SI.
inline constexpr std::array<double, 2> FC_PS_DEFAULT = {6000.0, 41368.0};
inline constexpr std::array<double, 2> STEEL_ES_DEFAULT = {29000000.0, 199950000.0};

struct StrandMat {
    std::string_view kind;  // "strand", "bar" or "cfcc"
    double fpu_ksi;
};
// Strand type key -> (material kind, ultimate strength); nullopt for others.
std::optional<StrandMat> STRAND_MATERIAL(std::string_view strand_type);
// Catalogue size number of a deformed bar -> strength in ksi.
inline constexpr std::array<std::pair<int, double>, 5> FY_DEFORMED_BY_SIZE_2026 = {
    {{1, 157.0}, {2, 150.0}, {3, 160.0}, {4, 150.0}, {5, 160.0}}};

// --- Settings of the depth queries and of other services ----------------------
inline constexpr double CONCRETE_E_FOR_STRESS = 1.0;
// 2·√145.03773773020922·4.4482216152605/645.16, left to right.
double VC_COEF_SI();
inline constexpr int AXIAL_CAP_SUBSLICES = 64;
inline constexpr bool AISC_PIPE_ZERO_CAP = true;
inline constexpr bool AISC_PIPE_WALL_THICKNESS = true;
inline constexpr double MPHI_EPS_SPAN = 1.7;
inline constexpr int MPHI_NSTEP = 80;
inline constexpr std::array<std::pair<int, int>, 5> MPHI_SEG = {
    {{39, 1}, {40, 2}, {40, 8}, {40, 48}, {40, 384}}};
inline constexpr double MPHI_EPS_STOP = 5.0;
inline constexpr bool STEEL_TERM_AXIAL = true;
inline constexpr bool STEEL_CALTRANS = true;
inline constexpr int STEEL_MPHI_SLICES = 100;
inline constexpr bool SIZE_PER_ROW = true;
inline constexpr bool SECTION_CUSTOM_BAR_ROWS = true;
inline constexpr bool BUNDLE3_TRIANGLE = true;
inline constexpr bool OFFSET_SLICING = true;
inline constexpr bool EPS_SU_FROM_ESU = true;
inline constexpr bool HARDENING_ONLY_CONFINED = true;
inline constexpr bool ROUND_OFFSET_SLICING = true;
inline constexpr bool CASING_REBAR_SLICING = true;
inline constexpr bool CASING_UNBUNDLE = true;
inline constexpr bool SHARED_FIBER_CACHE = true;
inline constexpr int FIBER_CACHE_MAX = 256;
inline constexpr std::array<std::string_view, 3> FIBER_CACHE_ATTRIBUTES = {
    "_cache_luas", "_cache_manual_bar_areas", "_cache_rect_confined"};
inline constexpr std::array<int, 2> FACTOR_MODES = {0, 1};
inline constexpr double EPS_TC = 0.005;
inline constexpr double EPS_CC = 0.002;
inline constexpr double PHI_TC = 0.9;
// "spiral" 0.85, "hoop" 0.8.
inline constexpr std::array<std::pair<std::string_view, double>, 2> ESTIMATE_LIMIT_FRACTIONS = {
    {{"spiral", 0.85}, {"hoop", 0.8}}};
// ((0.65, 0.8), (0.75, 0.85), (0.9, absent)).
inline constexpr std::array<std::pair<double, std::optional<double>>, 3> PRINTED_PHI_FACTORS = {
    {{0.65, 0.8}, {0.75, 0.85}, {0.9, std::nullopt}}};
inline constexpr int RESULT_CACHE_MAX = 256;
inline constexpr double MSG_EPS_T_ACI = 0.005;
inline constexpr double MSG_EPS_C_ACI = 0.003;
inline constexpr bool Z_US_ONLY = true;
inline constexpr bool Y_FROM_TUBE = true;
inline constexpr bool T_BAR_CENTRE = true;
inline constexpr bool T_WITHOUT_CORE = true;
inline constexpr bool MSG_LATCH = true;
inline constexpr bool Z_LAST_ROW = true;
inline constexpr std::array<std::string_view, 2> CASING_MN_MAX_TYPES = {"round_casing", "round_casing_core"};
inline constexpr int CONCRETE_NSLICES = 100;
inline constexpr int STEEL_NSLICES = 120;
inline constexpr bool CALTRANS_CUT_AT_ETERM = true;
inline constexpr int MPHI_CACHE_MAX = 256;
inline constexpr bool MPHI_CACHE_ACTIVE = true;
inline constexpr int MPHI_CURVE_CACHE_MAX = 64;

// The five sample sections with which the kernel warm-up runs.
std::vector<Section> warmup_sections();

}  // namespace kelvara::core::section_props
