// The kernel route of the moment-curvature engine: flat-array copies of the
// material laws, the slice loops, the bar loop, the neutral-axis root loop
// and the printed stress columns.
//
// The kernels are ordinary C++ built with the engine. "Loading" them is the
// choice of the kernel route at the first call of nb_kernels(): the master switch
// NB_ACTIVE turns the route off at any time, and the environment variable
// FENMARK_NB set to exactly "0" turns it off for the life of the process
// (read once, at the first nb_kernels() with the master switch on).
//
// Two routes, one result: every kernel repeats the plain loop's operations
// in the plain loop's order (no reassociation, no fused multiply-add, the
// power operation kept as a call with a run-time exponent), so that every
// force, moment, root and printed column is the same to the bit whichever
// route ran. A builder or packer that cannot serve a section answers none
// and the caller runs its plain loop for that call; a loop never mixes the
// routes. The kernels allocate nothing inside their loops; the arrays they
// read are built once per section and slice count and kept on the section.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/moment_curvature/forces.h"
#include "core/moment_curvature/neutral_axis.h"
#include "core/moment_curvature/records.h"
#include "core/moment_curvature/util.h"

namespace kelvara::core::moment_curvature {

// --- Loader -----------------------------------------------------------------------

// The kernel module: its one constant, the exponent 2 held as a run-time
// value, passed to the steel law wherever a quantity is squared.
struct NbModule {
    std::array<double, 1> X{2.0};
};

// The kernel module, or nullptr when the route is off.
const NbModule* nb_kernels();
// The reading of FENMARK_NB: false (route off) only for the exact text "0";
// nullptr (unset) means "1".
bool nb_from_environment(const char* text);

// --- Parameter rows -----------------------------------------------------------

using ConcreteParams = std::array<double, 10>;  // fc eps0 eps_term fcc eps_cc r_man spall eps_r eps_cu remaining
using SteelParams = std::array<double, 7>;    // fy Es eps_y harden fu_fy esh esu
using BarParams = std::array<double, 8>;  // 0.0 + steel row, or 1.0 code_id E_law_ksi grade knee A B conv

namespace detail {
ConcreteParams concrete_params(const Concrete& conc);
// The steel row of a Steel; none for any other bar material.
std::optional<SteelParams> steel_params(const BarMaterial& mat);
// One steel row per material, in order; none when any is not a Steel (or is
// missing). Zero materials give an empty array.
std::optional<std::vector<SteelParams>> steel_params_list(std::span<const BarMaterial* const> mats);
// The bar row of a bar material: a Steel, a "strand" or "bar" Strand, or a
// "cfcc" Strand integrated slice by slice (bar_slices). None otherwise: a cable
// read as a point fibre keeps its rupture rule on the plain path.
std::optional<BarParams> bar_params(const BarMaterial& mat, bool bar_slices = false);
}  // namespace detail

// --- Material laws ----------------------------------------------------------------

namespace detail {
// x to the power r: the engine's power operation (OverflowError for an
// infinite result from finite operands).
inline double kernel_power(double x, double r) { return power(x, r); }
}  // namespace detail

inline double concrete_part(double eps, bool nt, const ConcreteParams& B) {
    if (eps >= 0.0) {
        const double fcc = B[3];
        const double r_man = B[5];
        if (fcc > 0 && r_man > 0) {
            if (B[8] > 0.0 && eps > B[8]) return B[9];
            const double x = eps / B[4];
            return ((fcc * x) * r_man) / ((r_man - 1.0) + detail::kernel_power(x, r_man));
        }
        const double fc = B[0];
        const double eps0 = B[1];
        const double r = eps / eps0;
        if (eps <= eps0) return fc * ((2.0 * r) - (r * r));
        if (eps <= B[2]) return fc - (((0.15 * fc) * (eps - eps0)) / (B[2] - eps0));
        return B[6] != 0.0 ? B[9] : 0.85 * fc;
    }
    if (nt) return 0.0;
    if (eps >= B[7]) {
        const double s = (-eps) / B[1];
        return (-B[0]) * ((2.0 * s) - (s * s));
    }
    return 0.0;
}

// The concrete law of a row without the confined branch (fcc or r_man not
// positive): the same operations as concrete_part for such a row, with no call that
// would make the loops keep their running sums in memory.
inline double plain_concrete_law(double eps, bool nt, const ConcreteParams& B) {
    if (eps >= 0.0) {
        const double fc = B[0];
        const double eps0 = B[1];
        const double r = eps / eps0;
        if (eps <= eps0) return fc * ((2.0 * r) - (r * r));
        if (eps <= B[2]) return fc - (((0.15 * fc) * (eps - eps0)) / (B[2] - eps0));
        return B[6] != 0.0 ? B[9] : 0.85 * fc;
    }
    if (nt) return 0.0;
    if (eps >= B[7]) {
        const double s = (-eps) / B[1];
        return (-B[0]) * ((2.0 * s) - (s * s));
    }
    return 0.0;
}
inline bool is_confined(const ConcreteParams& B) { return B[3] > 0 && B[5] > 0; }

inline double steel_law(double eps, double fy, double Es, double eps_y, double harden, double fu_fy, double esh,
                   double esu, double exponent_two) {
    const double a = std::fabs(eps);
    if (a <= eps_y) return Es * eps;
    if (harden == 0.0 || a <= esh) return std::copysign(fy, eps);
    const double q = esu - esh;
    if (q <= 0) return std::copysign(fy, eps);
    const double k2 = detail::kernel_power((30 * q) + 1, exponent_two);
    const double m = ((fu_fy * k2 - 60 * q) - 1) / (15 * detail::kernel_power(q, exponent_two));
    const double e = a - esh;
    const double f = fy * ((((m * e) + 2) / ((60 * e) + 2)) + ((e * (60 - m)) / (2 * k2)));
    const double cap = fu_fy * fy;
    return std::copysign(cap < f ? cap : f, eps);
}

inline double steel_law(double eps, const double* S, double exponent_two) {
    return steel_law(eps, S[0], S[1], S[2], S[3], S[4], S[5], S[6], exponent_two);
}

inline double strand(double eps, double code_id, double E_law_ksi, double grade, double knee, double A, double Bp,
                     double conv) {
    const double a = std::fabs(eps);
    const double sg = eps >= 0 ? 1.0 : -1.0;
    double f_ksi;
    if (code_id == 1.0) {
        const double ea = E_law_ksi * a;
        f_ksi = grade < ea ? grade : ea;
    } else if (code_id == 2.0) {
        f_ksi = a <= knee ? E_law_ksi * a : 0.0;
    } else {
        f_ksi = a <= knee ? E_law_ksi * a : grade - (A / (a - Bp));
    }
    double f = f_ksi * conv;
    if (code_id == 2.0) return sg * f;
    const double cap = grade * conv;
    if (f > cap) f = cap;
    return sg * f;
}

// The steel law of a row without strain hardening (harden 0.0): the same
// operations as steel_law for such a row, with no call.
inline double plain_steel_law(double eps, const double* S) {
    const double a = std::fabs(eps);
    if (a <= S[2]) return S[1] * eps;
    return std::copysign(S[0], eps);
}

// The stress of a bar row whose steel does not harden (strands never call).
inline double plain_bar_law(double eps, const BarParams& P) {
    if (P[0] == 0.0) return plain_steel_law(eps, P.data() + 1);
    return strand(eps, P[1], P[2], P[3], P[4], P[5], P[6], P[7]);
}

// The stress of a bar row (family in column 0).
inline double bar_law(double eps, const BarParams& P, double exponent_two) {
    if (P[0] == 0.0) return steel_law(eps, P[1], P[2], P[3], P[4], P[5], P[6], P[7], exponent_two);
    return strand(eps, P[1], P[2], P[3], P[4], P[5], P[6], P[7]);
}

// --- Section arrays -------------------------------------------------------------

// Everything of one fibre section at one slice count that the force kernels
// read, except the concrete rows (packed per call from the concrete given).
struct SetNb {
    // 0 general without bars, 1 bars spread in groups, 2 confined rows,
    // 3 general with bars.
    int mode = 0;
    int n = 0;
    double t = 0.0;
    // The confined concrete the set was built with (none: no core) and its
    // row.
    std::shared_ptr<const Concrete> cconf;
    ConcreteParams Bc{};
    bool has_core = false;
    // General set (of the bar-free copy in mode 1).
    std::shared_ptr<const AreaTriple> section_areas;
    const double* A_c = nullptr;
    const double* A_core = nullptr;
    std::vector<const double*> A_tub;
    std::vector<SteelParams> S_tub;
    bool plain_tube_law = true;  // no tube steel hardens
    // Bar groups (mode 1).
    std::shared_ptr<const ManualBars> mb;
    std::vector<const double*> G;
    std::vector<SteelParams> S_grp;
    // Confined rows (mode 2): per row its bar entries ROW_START[r] ...
    // ROW_START[r+1]-1 as (area, group row).
    std::shared_ptr<const ConfinedTable> tab;
    std::vector<double> D, ARM, COV, CORE;
    std::vector<std::size_t> ROW_START;
    std::vector<double> RA;
    std::vector<std::size_t> RG;
    // Bars (mode 3).
    std::shared_ptr<const PsBarSlices> bar_slices;
    std::vector<std::int64_t> KIND;
    std::vector<double> AREA, DEFF;
    std::vector<BarParams> P_bt;
    std::vector<std::int64_t> START, NSLICES;
    std::vector<double> SLICE_D, SLICE_A;
    // No bar row can reach the power operation (no hardening steel).
    bool plain_bar_law = false;
};

namespace detail {
// The arrays of a section at a slice count, built once and cached on the
// section object (never shared with its copies); none when a material or a
// piece of the section is one the kernels do not serve, or the kernel
// route is off.
std::shared_ptr<const SetNb> nb_set(const FiberSection& sec, int nslices);
}  // namespace detail

// The values of one call: B of the concrete given, Bk of the core concrete
// (B when no core areas), Bm of the concrete the bars displace, and the
// section's scalars as they are now (read on every call, as the plain
// loops read them).
struct RowsNb {
    ConcreteParams B;
    ConcreteParams Bk;
    ConcreteParams Bm;
    double cen = 0.0;       // centroid for the concrete and tube moments
    double cen_b = 0.0;     // centroid for the bar-group moments (mode 1)
    double conc_pre = 0.0;  // concrete prestrain
    double pre = 0.0;       // steel prestrain
};

namespace detail {
// None when the section's confined concrete is no longer the one its set
// was built for.
std::optional<RowsNb> nb_rows(const SetNb& s, const FiberSection& sec, const Concrete& conc);
// Fills the bar arrays of s for the section's bars; false when a bar is one
// the kernels do not serve (no material, a cable read as a point fibre, a
// point bar beyond a non-empty strand_quant).
bool nb_point_bar_arrays(const FiberSection& sec, int nslices, SetNb& s);
}  // namespace detail

// --- Force kernels --------------------------------------------------------------

ForceMoment general_slice_kernel(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, double exponent_two);
ForceMoment bar_slice_kernel(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, double F, double M, double exponent_two);
ForceMoment confined_slice_kernel(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, double exponent_two);
ForceMoment point_bar_kernel(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, double exponent_two);

namespace detail {
// The section force and moment at depth c in the set's mode.
ForceMoment kernel_forces(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, double exponent_two);

// The kernel route of section_forces: none when it cannot serve the call.
std::optional<ForceMoment> nb_section_forces(const FiberSection& sec, const Concrete& conc, double c, double phi,
                                       int nslices, bool neglect_tension);

// The same for the spread-bar (mode 1) and confined-row (mode 2) routines
// called directly: none unless the section's set is of that mode.
std::optional<ForceMoment> nb_forces_in_mode(const FiberSection& sec, const Concrete& conc, double c, double phi, int nslices,
                                  bool neglect_tension, int mode);
}  // namespace detail

// --- Root kernel ----------------------------------------------------------------

namespace detail {
// The point solver's bracket and bisection (the bracket from P and h), run
// wholly on the kernel route; none when the route cannot serve the section.
std::optional<BracketResult> nb_bracket_root(const FiberSection& sec, const Concrete& conc, double P, double phi,
                                    int nslices, double tol, int max_iter, bool neglect_tension);
}  // namespace detail

// --- Printed columns ------------------------------------------------------------

namespace detail {
// The three printed columns on n slices of thickness t; none when the
// section is not fully served.
std::optional<StressColumns> nb_stress_columns(const FiberSection& sec, const Concrete& conc, double c, double phi, int n,
                                       double t, bool neglect_tension);
// The most tensile steel strain on the kernel route; none when not served.
std::optional<double> nb_critical_steel_strain(const FiberSection& sec, double c, double phi, int nslices);

// One step of the steel-column extremum.
inline double extreme_step(double best, double v, double R) {
    if (std::fabs(v) > std::fabs(best) * (1.0 + R)) return v;
    if (std::fabs(v) >= std::fabs(best) * (1.0 - R) && v > best) return v;
    return best;
}
}  // namespace detail

// --- Per-section cache --------------------------------------------------------------

struct BarColumnData {
    std::vector<BarParams> P_bt;
    std::vector<double> D0, D1, DBAR;
};
struct TubeColumnData {
    std::vector<std::vector<double>> TW;
    std::vector<SteelParams> S_tub;
};

struct NbCache {
    // A null value records that the kernels do not serve the section.
    CacheMap<std::shared_ptr<const SetNb>> set;
    CacheMap<std::shared_ptr<const BarColumnData>> bar_columns;
    CacheMap<std::shared_ptr<const TubeColumnData>> tube_columns;
};

}  // namespace kelvara::core::moment_curvature
