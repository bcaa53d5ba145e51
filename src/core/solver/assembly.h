// One assembly of the finite-difference system, straight into band storage.
//
// Unknowns: the deflections of nodes -2 ... N + 2, node m at index m + 2.
// Rows: 0 and 1 the head conditions, m + 2 the beam-column equation of node
// m (EI y'''' + Px y'' + Es y = w, multiplied through by h^4), N + 3 the tip
// moment and N + 4 the tip shear condition. Every coefficient is formed with
// its operands in one fixed order and the boundary rows are accumulated in
// one fixed order, so a system always has the same bits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvara::core::solver {

// Tip spring modes. Both tip springs are in the matrix in every mode, the
// moment spring on the central slope; the one-sided mode (SPRING_ONE_SIDED) moves
// its moment spring onto the one-sided tip slope through a right-hand-side
// correction taken from the previous iterate.
enum TipSpringMode : int { SPRING_MATRIX = 0, SPRING_RHS_CENTRAL = 1, SPRING_ONE_SIDED = 2 };

struct AssemblyArgs {
    std::int64_t N = 0;
    double h = 0.0;
    double Px = 0.0;
    const double* R = nullptr;       // EI per node (N + 1)
    const double* Es = nullptr;      // secant soil modulus per node
    const double* trib = nullptr;    // spring factor per node
    const double* w_eff = nullptr;   // distributed load per node
    const double* km_sm = nullptr;   // spring of the soil-movement force, read when use_km_sm
    bool use_km_sm = false;
    const double* sm_force = nullptr; // soil displacement of the soil-movement force
    int kind = 1;                    // head code
    double v1 = 0.0;
    double v2 = 0.0;
    bool rn_twin = true;           // tip shear row with the tip node's EI
    double V0 = 0.0;                 // prescribed tip shear
    bool has_ktip = false;           // a tip shear spring exists (also of stiffness 0.0)
    double k_tip = 0.0;
    int spring_mode = SPRING_RHS_CENTRAL;
    bool has_kth = false;            // a tip moment curve with a non-zero secant
    double k_th = 0.0;
    double th_tip = 0.0;             // one-sided tip rotation of the previous iterate
    const double* u_prev = nullptr;  // unknowns of the previous iteration (N + 5)
    const std::int64_t* conc_i = nullptr;
    const double* conc_v = nullptr;
    std::size_t n_conc = 0;
};

// Fills ab ((N + 5) columns of LDAB doubles) and rhs (N + 5 doubles). ab is
// zero-filled by its owner once: every call rewrites the entries of the
// node rows and clears and refills the four boundary rows, and no other
// entry is ever written. rhs is cleared first. Returns km_all_zero: true when
// every node spring Es * trib is exactly 0.0 (a NaN spring counts as
// non-zero).
bool assemble(const AssemblyArgs& r, double* ab, double* rhs);

}  // namespace kelvara::core::solver
