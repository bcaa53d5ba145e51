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
struct Teks {
    static constexpr std::size_t MAX = 31;
    char s[MAX + 1]{};
    Teks() = default;
    // Texts longer than MAX characters are cut (no rule name is that long).
    constexpr Teks(std::string_view t) {
        std::size_t n = t.size() < MAX ? t.size() : MAX;
        for (std::size_t i = 0; i < n; ++i) s[i] = t[i];
    }
    // A view into this object: a view of a temporary (a switch's get() returns
    // by value) would dangle, so only named values give one.
    constexpr std::string_view view() const& { return std::string_view(s); }
    std::string_view view() const&& = delete;
    constexpr bool is(std::string_view t) const { return std::string_view(s) == t; }
    bool operator==(const Teks& o) const { return view() == o.view(); }
};

// --- Band storage ---------------------------------------------------------
inline constexpr int _KL = 4;  // sub-diagonals of the system matrix
inline constexpr int _KU = 4;  // super-diagonals
inline constexpr int LDAB = 2 * _KL + _KU + 1;  // rows of the LAPACK band array
inline constexpr int KD = _KL + _KU;            // band row of the main diagonal

// --- Head codes -----------------------------------------------------------
inline constexpr int BC_SHEAR_MOMENT = 1;
inline constexpr int BC_SHEAR_SLOPE = 2;
inline constexpr int BC_SHEAR_ROTSTIFF = 3;
inline constexpr int BC_DEFL_MOMENT = 4;
inline constexpr int BC_DEFL_SLOPE = 5;

// --- Compiled path --------------------------------------------------------
// The kernel path and its switches are shared with the evaluators
// (core/evaluators/switches.h): _SOLVER_NB, _SOLVER_NB_LOOP, _snb() with the
// kernel switch variable VORDA_NB, and _FORCE_SCALAR from VORDA_SCALAR. The
// EI constants _EI_KEPALA_KEMBAR, _EI_RELAX, _R_SETTLE, _R_SETTLE_MCAP and
// _MCAP_MOMEN_AKTIF live there too.

// --- Set-up, head, tip and loads -----------------------------------------
extern settings::Switch<double> _TRIB_KEPALA;
extern settings::Switch<double> _TRIB_UJUNG;
// "matriks", "rhs_pusat" (default) or any other text.
extern settings::Switch<Teks> _UJUNG_PEGAS;
extern settings::Switch<bool> _GESER_UJUNG_RN;
extern settings::Switch<bool> _SISI_DIPOL;
extern settings::Switch<bool> _R11_TANAH_NOL;
extern settings::Switch<bool> _CONC_KOTAK;

// --- Iteration control ----------------------------------------------------
// "vorda11_kepala" (default), "grace20_maks3" or any other text.
extern settings::Switch<Teks> _R9_ATURAN;
extern settings::Switch<std::int64_t> _R9_ITERASI_MIN;
extern settings::Switch<std::int64_t> _OVERLOAD_GRACE;
extern settings::Switch<bool> _R9_TERIMA_KONVERGEN;
extern settings::Switch<std::int64_t> _STAGNASI_JENDELA;
extern settings::Switch<std::int64_t> _STAGNASI_JENDELA_DEKAT;
extern settings::Switch<double> _STAGNASI_RASIO_TOL;
extern settings::Switch<bool> _EI_REDAM_ADAPTIF;
extern settings::Switch<bool> _KONV_LEWATI_KEPALA;
extern settings::Switch<bool> _RIWAYAT_PENUH;
extern settings::Switch<bool> _AKSEL_AKTIF;
extern settings::Switch<bool> _HANTU_LOMPAT;
// Passes without progress after which the nodes that cycle across the edge
// of their hold band are pinned to its held side (core/evaluators/hold_edge.h).
// Twice the longest such stretch of any solve of the test suite that
// converges (26 passes), and well short of the stagnation windows.
inline constexpr std::int64_t HOLD_PIN_WINDOW = 50;

// The tip internal-force rule of result recovery (on: 2026, off: 2022) is
// held by section_props::ujung_gaya_dalam_2026(), which the 2022 generation
// call turns off together with the section rules.
bool ujung_gaya_dalam_2026();

// The deflection of the excessive-deflection rules other than
// "grace20_maks3": |head deflection| under "vorda11_kepala", else ymax_abs.
double _r9_nilai(double y0, double ymax_abs);
// Whether a converged state above the deflection limit may be accepted.
bool _r9_terima_konvergen();

}  // namespace kelvara::core::solver
