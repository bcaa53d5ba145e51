// The switches and constants of the moment-curvature engine.
//
// Flags and the values the environment or the 2022 generation can change are
// behaviour switches of the settings registry (core/base/settings.h): set
// before the first computation, frozen afterwards, held at other values by
// tests with settings::ScopedOverride. Numeric constants and tables that
// nothing changes are constexpr.
//
// Environment: the FENMARK_* variables are read once, when their switches are
// constructed at program load. A flag is on unless its text is exactly "0".
// FENMARK_CASING_LANJUT_EY is a real number and FENMARK_PS_GMAX a whole
// number (blanks around either are accepted); a text that does not read as
// one keeps the default and leaves one warning in the log naming the variable
// and its text, so that a typo in one variable never stops every
// moment-curvature computation of the process. The warning is written at the
// first section force evaluation or read through casing_continue_ey(),
// ps_g_newton_max() or report_environment(), since at load the log has no
// destination yet.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "core/base/settings.h"

namespace kelvara::core::moment_curvature {

// --- Switches set from the environment --------------------------------------
extern settings::Switch<bool> GENERAL_VORDA_ROOT;        // FENMARK_AKAR_UMUM, on
extern settings::Switch<bool> GENERAL_ROOT_PS;           // FENMARK_AKAR_UMUM_PS, on
extern settings::Switch<bool> DISCARD_FAILED_ROOT;       // FENMARK_AKAR_GAGAL_BUANG, on
extern settings::Switch<bool> RC_LADDER;              // FENMARK_TANGGA_RC, on
extern settings::Switch<bool> RC_PHI_CR_OVERSHOOT_CRACK;  // FENMARK_RC_PHI_CR_OVERSHOOT_RETAK, on
extern settings::Switch<bool> PLATEAU_CORNER;          // FENMARK_SUDUT_PLATEAU, off
extern settings::Switch<bool> PS_UNIFORM_FILL;         // FENMARK_PS_ISI_SERAGAM, off
extern settings::Switch<bool> PS_TERM_EPSPC;          // FENMARK_PS_TERM_EPSPC, on
extern settings::Switch<bool> PS_MN_EPSPC;            // FENMARK_PS_MN_EPSPC, on
extern settings::Switch<bool> PS_PLATEAU_NEWTON;      // FENMARK_PS_PLATEAU_NEWTON, on
extern settings::Switch<bool> RC_LONG_SWEEP;             // FENMARK_RC_PANJANG, on
extern settings::Switch<bool> DELAYED_LADDER;           // FENMARK_TANGGA_TUNDA, on
// FENMARK_CASING_LANJUT_EY, 5.0; the 2022 generation sets 0.0.
extern settings::Switch<double> CASING_CONTINUE_EY;
// FENMARK_PS_GMAX, 1000.
extern settings::Switch<long long> PS_G_NEWTON_MAX;

// _AKAR_UMUM_MODE: the raw text of FENMARK_AKAR_UMUM, "atau" when unset.
// Only "pure_mode" selects a rule of its own.
const std::string& general_root_mode();

// --- Material laws ----------------------------------------------------------
inline constexpr double EPS_CO_MANDER = 0.002;
extern settings::Switch<bool> VORDA_RESIDUAL_STRESS;
struct PciRow {
    double grade;
    double knee;
    double A;
    double B;
};
// In this order: the first of two equally near grades wins.
inline constexpr std::array<PciRow, 3> PCI_ROWS{{{250.0, 0.0076, 0.04, 0.0064},
                                              {270.0, 0.0086, 0.04, 0.007},
                                              {300.0, 0.0088846, 0.0835, 0.0071}}};
extern settings::Switch<bool> CFCC_BREAKING_TABLE;
inline constexpr double EPS_SU_TRANS = 0.09;

// --- Slice areas, bars and strands -----------------------------------------
extern settings::Switch<bool> EXACT_AREAS;
inline constexpr int AREA_SUBSLICES = 256;
inline constexpr int STEEL_AREA_SUBSLICES = 4096;
extern settings::Switch<bool> EXACT_CIRCLE_AREAS;
extern settings::Switch<bool> BREAK_DEPTH_AREAS;
extern settings::Switch<bool> MANUAL_BAR_SLICING;
extern settings::Switch<bool> REBAR_SLICING;
extern settings::Switch<bool> PS_BAR_SLICING;
extern settings::Switch<bool> PS_STRAND_SLICING;
extern settings::Switch<bool> PS_CFCC_SLICING;
// The slice pieces of spread bars always come from the exact circle bands
// (PS_ANALYTIC_SLICES, MANUAL_ANALYTIC_SLICES), and every call of the
// spread-bar routine answers for the entry asked (Y08_FIX).
inline constexpr bool PS_ANALYTIC_SLICES = true;
inline constexpr bool Y08_FIX = true;
inline constexpr int STRAND_SLICE_COUNT = 100;
extern settings::Switch<bool> CFCC_TENSION_STORED_DEPTH;
inline constexpr bool MANUAL_ANALYTIC_SLICES = true;
extern settings::Switch<bool> BAR_OVERHANG_CUT;
extern settings::Switch<bool> NOMINAL_BAR_SHIFT;

// --- Confined core ----------------------------------------------------------
extern settings::Switch<bool> RECT_CONFINED_SLICING;
extern settings::Switch<bool> ROUND_CONFINED_SLICING;
// The residual-strip rules of the rectangular core have no other form.
inline constexpr bool CORE_RESIDUAL_CENTROID = true;
inline constexpr bool CORE_RESIDUAL_EXACT_FLOAT = true;
inline constexpr bool CORE_RESIDUAL_SLICE_CENTROID = true;
extern settings::Switch<bool> CONFINED_BAR_SHIFT;

// --- Root searches of a point -----------------------------------------------
extern settings::Switch<bool> SPALL_RISING_ROOT;
inline constexpr int SPALL_MAX_TEETH = 12;
extern settings::Switch<bool> PLAIN_SPALL_NEWTON;
extern settings::Switch<bool> RECT_CONFINED_NEWTON;
extern settings::Switch<bool> ROUND_CONFINED_NEWTON;
extern settings::Switch<bool> CFCC_SPALL_NEWTON;
inline constexpr double C0_NEWTON = 0.5;
inline constexpr double DC_NEWTON = 1e-05;
extern settings::Switch<bool> CFCC_TENSION_CRACK_PARTITION;
extern settings::Switch<bool> FIRST_SLICE_FLOOR;
extern settings::Switch<bool> VORDA_ROOT;
extern settings::Switch<bool> RC_EDGE_ROOT;
extern settings::Switch<bool> RC_TENSION_UNCRACKED_ROOT;
extern settings::Switch<bool> RC_TENSION_UNCRACKED_ROOT_CONFINED;
extern settings::Switch<bool> RC_TENSION_UNCRACKED_ROOT_TUBE;
extern settings::Switch<bool> PS_DEEP_TENSION;
extern settings::Switch<bool> PS_DEEP_TENSION_CFCC;

// --- Printed stress columns -------------------------------------------------
extern settings::Switch<bool> STEEL_COLUMN_SLICES;
extern settings::Switch<bool> STEEL_COLUMN_TUBES;
inline constexpr int PRINT_NSLICES = 100;
inline constexpr double COLUMN_TIE_REL = 0.0001;
extern settings::Switch<bool> NB_COLUMNS;

// --- Curvature sweep and grids ------------------------------------------------
inline constexpr int MPHI_MAX_TABLE_POINTS = 150;
extern settings::Switch<bool> GRID_NINT_H24;
extern settings::Switch<bool> PS_LADDER;
inline constexpr std::array<std::pair<int, int>, 3> LADDER_STEPS{{{1, 39}, {2, 40}, {8, 40}}};
inline constexpr int LADDER_TAIL_STEP = 48;
inline constexpr std::array<std::pair<int, int>, 5> CONFINED_LADDER_STEPS{{{1, 14}, {2, 15}, {4, 10}, {8, 40}, {32, 40}}};
inline constexpr int CONFINED_LADDER_TAIL_STEP = 192;
inline constexpr double RC_LONG_SWEEP_FACTOR = 8.0;
inline constexpr double PS_C_MIN_PER_H = 0.1;
extern settings::Switch<bool> PS_MMAX_SEED_ROW1;
extern settings::Switch<bool> PS_MN_WITHOUT_Z;
extern settings::Switch<bool> MN_Z_CONDITION;
extern settings::Switch<bool> CFCC_STOP_NONCONV_TAIL;
extern settings::Switch<bool> UNC_RUNNING_MAX;
extern settings::Switch<bool> RC_TENSION_UNCRACKED_EI0;
extern settings::Switch<bool> COMPOSITE_KNEE_NEWTON_TABLE;
// Generation switches: on (off) at load; the 2022 generation turns
// RC_TENSION_FULLY_CRACKED off and MPHI_M_NEG_STOP on.
extern settings::Switch<bool> RC_TENSION_FULLY_CRACKED;
extern settings::Switch<bool> MPHI_M_NEG_STOP;
extern settings::Switch<bool> PS_PLATEAU_MAX_GRID;
extern settings::Switch<bool> PS_CLAMP_MCR;
extern settings::Switch<bool> PS_CRUSH_GUARD;
extern settings::Switch<bool> PLAIN_EXACT_PHI_CR;
extern settings::Switch<bool> CALTRANS_BISECTION;

// --- Accelerated kernels ------------------------------------------------------
// Master switch of the kernel route (kernels.h), on; FENMARK_NB=0 also
// turns the route off for the whole process.
extern settings::Switch<bool> NB_ACTIVE;

// --- Readers of the environment values --------------------------------------
// The value a computation uses; the first call also writes the warning of an
// unreadable variable, if any.
double casing_continue_ey();
long long ps_g_newton_max();
// Writes the pending warnings of unreadable variables, once per process.
void report_environment();

// The parse rules, given a variable's text (nullptr = unset). On an
// unreadable text the default comes back and `is_invalid` (when given) receives
// true.
bool flag_from_environment(const char* text, bool dflt);
double casing_continue_from_environment(const char* text, bool* is_invalid = nullptr);
long long ps_gmax_from_environment(const char* text, bool* is_invalid = nullptr);

// --- Cancellation -----------------------------------------------------------

namespace detail {
// Raises Cancelled ("Cancelled by the user.") when the cancel event CANCEL_EVENT
// (core/base/cancel.h) is set; returns otherwise.
void check_cancelled();
}  // namespace detail

}  // namespace kelvara::core::moment_curvature
