// The numeric rules of the pile solve: limits, windows, factors, rule names
// and on/off choices. Each is a process-wide switch of the settings registry
// (core/base/settings.h), read by name at the moment of use, so a value set
// before the first computation holds for the whole process.
//
// The band widths are fixed by the stencil and stay constants.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/base/settings.h"
#include "core/evaluators/switches.h"

namespace kelvara::core::solver {

// A short rule name held by value, so that a text switch stays a plain value
// of the registry.
struct ShortText {
    static constexpr std::size_t MAX = 31;
    char s[MAX + 1]{};
    ShortText() = default;
    // Texts longer than MAX characters are cut (no rule name is that long).
    constexpr ShortText(std::string_view t) {
        std::size_t n = t.size() < MAX ? t.size() : MAX;
        for (std::size_t i = 0; i < n; ++i) s[i] = t[i];
    }
    // A view into this object: a view of a temporary (a switch's get() returns
    // by value) would dangle, so only named values give one.
    constexpr std::string_view view() const& { return std::string_view(s); }
    std::string_view view() const&& = delete;
    constexpr bool is(std::string_view t) const { return std::string_view(s) == t; }
    bool operator==(const ShortText& o) const { return view() == o.view(); }
};

// --- Band storage ---------------------------------------------------------
inline constexpr int KL = 4;  // sub-diagonals of the system matrix
inline constexpr int KU = 4;  // super-diagonals
inline constexpr int LDAB = 2 * KL + KU + 1;  // rows of the LAPACK band array
inline constexpr int KD = KL + KU;            // band row of the main diagonal

// --- Head codes -----------------------------------------------------------
inline constexpr int BC_SHEAR_MOMENT = 1;
inline constexpr int BC_SHEAR_SLOPE = 2;
inline constexpr int BC_SHEAR_ROTSTIFF = 3;
inline constexpr int BC_DEFL_MOMENT = 4;
inline constexpr int BC_DEFL_SLOPE = 5;

// --- Compiled path --------------------------------------------------------
// The kernel path and its switches are shared with the evaluators
// (core/evaluators/switches.h): SOLVER_NB, SOLVER_NB_LOOP, snb_enabled() with the
// kernel switch variable VORDA_NB, and FORCE_SCALAR from VORDA_SCALAR. The
// EI constants EI_HEAD_TWIN, EI_RELAX, R_SETTLE, R_SETTLE_MCAP and
// MCAP_CURRENT_MOMENT live there too.

// --- Set-up, head, tip and loads -----------------------------------------
extern settings::Switch<double> HEAD_TRIB;
extern settings::Switch<double> TIP_TRIB;
// "matrix_mode", "rhs_pusat" (default) or any other text.
extern settings::Switch<ShortText> TIP_SPRING_MODE;
extern settings::Switch<bool> TIP_SHEAR_RN;
extern settings::Switch<bool> SIDE_DIPOLE;
extern settings::Switch<bool> R11_ZERO_SOIL;
extern settings::Switch<bool> CONC_BOX;

// --- Iteration control ----------------------------------------------------
// "vorda11_kepala" (default), "grace20_maks3" or any other text.
extern settings::Switch<ShortText> R9_RULE;
extern settings::Switch<std::int64_t> R9_MIN_ITERATIONS;
extern settings::Switch<std::int64_t> OVERLOAD_GRACE;
extern settings::Switch<bool> R9_ACCEPT_CONVERGED;
extern settings::Switch<std::int64_t> STAGNATION_WINDOW;
extern settings::Switch<std::int64_t> STAGNATION_WINDOW_NEAR;
extern settings::Switch<double> STAGNATION_TOL_RATIO;
extern settings::Switch<bool> EI_ADAPTIVE_DAMPING;
extern settings::Switch<bool> CONV_SKIP_HEAD;
extern settings::Switch<bool> FULL_HISTORY;
extern settings::Switch<bool> ACCEL_ACTIVE;
extern settings::Switch<bool> GHOST_NODE_JUMP;
// Passes without progress after which the nodes that cycle across the edge
// of their hold band are pinned to its held side (core/evaluators/hold_edge.h).
// Twice the longest such stretch of any solve of the test suite that
// converges (26 passes), and well short of the stagnation windows.
inline constexpr std::int64_t HOLD_PIN_WINDOW = 50;

// The tip internal-force rule of result recovery (on: 2026, off: 2022) is
// held by section_props::tip_internal_force_2026(), which the 2022 generation
// call turns off together with the section rules.
bool tip_internal_force_2026();

namespace detail {
// The deflection of the excessive-deflection rules other than
// "grace20_maks3": |head deflection| under "vorda11_kepala", else ymax_abs.
double r9_value(double y0, double ymax_abs);
// Whether a converged state above the deflection limit may be accepted.
bool r9_accept_converged();
}  // namespace detail

}  // namespace kelvara::core::solver
