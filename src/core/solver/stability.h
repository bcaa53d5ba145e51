// Whether the stiffness of a solved state can carry its axial load.
//
// The finite-difference system of a pass, with its fictitious nodes
// eliminated through the boundary rows, is the stiffness of the pile on its
// secant springs at the state the pass was assembled for. The axial load
// enters it linearly, as K0 - P G, so the loads at which it turns singular
// are that state's critical loads. An equilibrium at or past the lowest of
// them is the buckled branch: the secant iteration can converge there, and
// the work of the head loads can even stay positive, yet no stable pile
// stands in that shape.
//
// The reduced system is symmetric but for the tip shear row, which takes
// the tip's own EI for the node below it; its leading blocks, all but the
// last, are symmetric. The test is therefore the one on the signs of its
// leading principal minors, the pivots of its elimination in order: for a
// symmetric system all positive exactly below the lowest critical load, for
// this one the same of its symmetric leading block, and the last the sign
// of the system's own determinant.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/solver/dense.h"

namespace kelvara::core::solver {

// Three answers: stable (judged, not past), past its critical load, or not
// judged, where the stiffness is not definite even without the axial load
// (or could not be reduced), so that whether the axial load buckled the pile
// cannot be told from it.
struct AxialStability {
    // The stiffness is definite without the axial load, and the axial load
    // is at or past its lowest critical load.
    bool past_critical = false;
    // That lowest critical load, where it was sought and exists.
    std::optional<double> critical_axial;
    // False where the test could not be applied.
    bool judged = true;
};

namespace detail {

// A band matrix of half width `width`: entry (i, j), |i - j| <= width, at
// a[i * (2 width + 1) + j - i + width].
struct BandMatrix {
    std::int64_t n = 0;
    int width = 0;
    std::vector<double> a;
    BandMatrix(std::int64_t size, int half_width)
        : n(size), width(half_width), a(static_cast<std::size_t>(size * (2 * half_width + 1)), 0.0) {}
    double& at(std::int64_t i, std::int64_t j) { return a[static_cast<std::size_t>(i * (2 * width + 1) + j - i + width)]; }
    double at(std::int64_t i, std::int64_t j) const {
        return a[static_cast<std::size_t>(i * (2 * width + 1) + j - i + width)];
    }
};

// The reduced stiffness of a finite-difference band (layout of band.h) of
// N + 1 nodes under head code `kind`: the real nodes' unknowns (node 0 left
// out under a prescribed head deflection), half width 2. None where a
// boundary block has no inverse (a head spring that cancels the pile's own
// bending stiffness) or the pile is too short for its head and tip blocks
// to stand apart.
std::optional<BandMatrix> reduce_fd_band(const double* ab, std::int64_t N, int kind);

// The pivots of the elimination without row exchanges that are not
// positive; for a symmetric matrix, its eigenvalues that are not positive
// (Sylvester's law of inertia).
std::int64_t nonpositive_pivots(BandMatrix K);

// The axial terms of a finite-difference band moved by dP: what the
// assembly adds for an axial load of Px + dP instead of Px.
void shift_fd_axial(double* ab, std::int64_t N, double h, int kind, double dP);

// Verdict on the band a pass assembled for the axial load Px. The lowest
// critical load is sought where the state is past it, and for every state
// when `seek_critical` is set. A band with a NaN or an infinity is not
// judged; `known_finite` says the caller has already found it free of them.
AxialStability fd_stability(const std::vector<double>& ab, std::int64_t N, double h, int kind, double Px,
                            bool seek_critical, bool known_finite = false);

// Verdict on a symmetric Timoshenko element band (kl = ku = 3, entry
// (i, j) in row 3 + i - j) assembled for the axial load Px, whose
// geometric stiffness per unit axial load, assembled the same way, is kg.
AxialStability fem_stability(const DenseMatrix& ab, const DenseMatrix& kg, double Px, bool seek_critical);

}  // namespace detail

}  // namespace kelvara::core::solver
