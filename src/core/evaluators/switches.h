// Constants and process-wide switches of the soil-modulus and EI evaluators
// that the pile solver's iteration loop uses.
//
// The constants are fixed for the program; two switches come from the
// environment at start-up:
//   VORDA_SCALAR = "1"  every node is evaluated by the scalar secant rule
//                       (no grouping); results are the same bits.
//   VORDA_NB = "0"      the compiled per-node kernels (namespace kernels) are not
//                       used; the grouped array path runs instead, with the
//                       same bits.
#pragma once

#include <array>
#include <limits>

#include "core/base/settings.h"

namespace kelvara::core::evaluators {

// A node is "small" (takes its seed modulus) when |y| <= 0 or |y| < ES_SEED_Y.
inline constexpr double ES_SEED_Y = 0.0;
// Upper bound (exclusive) of the tiny-deflection band of the grouped forms;
// the same bound as inside PyCurve::es.
inline constexpr double TINY_Y = 1e-12;
// Hold mode: false holds the modulus inside the hold band only.
inline constexpr bool HOLD_BAND_CAP = false;
// Loess and liquefied-sand curves seed with 0.
inline constexpr bool SEED_LOESS_ZERO = true;
inline constexpr bool SEED_LIQ_ZERO = true;
// The compiled kernels may be used; the solver may run its whole loop there.
inline constexpr bool SOLVER_NB = true;
inline constexpr bool SOLVER_NB_LOOP = true;
// The evaluator store of vrx_cache is in use.
inline constexpr bool VRX_CACHE = true;
// Node 1 carries node 0's EI (the updater never touches node 1).
inline constexpr bool EI_HEAD_TWIN = true;
// A fibre table whose moments are all negative may give negative EI.
inline constexpr bool EI_NEGATIVE_VORDA = true;
// The moment-capacity rule tests the current secant EI times |curvature|.
inline constexpr bool MCAP_CURRENT_MOMENT = true;
// Relaxation of every EI update, and the settle thresholds of max_dR.
inline constexpr double EI_RELAX = 1.0;
inline constexpr double R_SETTLE = std::numeric_limits<double>::infinity();
inline constexpr double R_SETTLE_MCAP = 0.002;

// True when VORDA_SCALAR was "1" at start-up: no node is grouped.
extern settings::Switch<bool> FORCE_SCALAR;
// False when VORDA_NB was "0" at start-up: the compiled kernels are off.
extern settings::Switch<bool> SNB_MODULE;

// Whether the compiled kernel set (namespace kernels) is in use. Never
// throws; no result depends on the answer.
bool snb_enabled();

}  // namespace kelvara::core::evaluators

namespace kelvara::core::evaluators::kernels {
// The exponent pair of the kernels: soft clay (the double nearest 1/3),
// then stiff clay and weak rock.
inline constexpr std::array<double, 2> E_PY{0.3333333333333333, 0.25};
}  // namespace kelvara::core::evaluators::kernels
