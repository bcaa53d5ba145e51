// The linear algebra of the Timoshenko element solve: element stiffness and
// geometric matrices, their assembly into one banded matrix, the fixing of a
// prescribed degree of freedom and the banded solve.
//
// Two degrees of freedom per node, ordered [v_0, th_0, v_1, th_1, ...]. The
// global M x M matrix lives in a compact band of 7 rows and M columns: A[i, j]
// in row 3 + i - j, so row 3 is the main diagonal.
#pragma once

#include <array>
#include <vector>

#include "core/base/settings.h"
#include "core/solver/dense.h"
#include "core/solver/switches.h"

namespace kelvara::core::solver {

// Timoshenko factors applied entry by entry to an element whose EI varies
// linearly. On is the only form there is: off is refused (NotImplementedError).
extern settings::Switch<bool> FEM_FACTOR_PER_ENTRY;
// Sign of the th_1-th_2 entries of the geometric matrix: "kelvara" positive,
// any other text the textbook negative sign.
extern settings::Switch<ShortText> FEM_AXIAL;

inline constexpr int FEM_KL = 3;
inline constexpr int FEM_KU = 3;
inline constexpr int FEM_ROWS = FEM_KL + FEM_KU + 1;

namespace detail {
// A 4 x 4 element block, row-major, in the order v_1, th_1, v_2, th_2.
using Block4 = std::array<double, 16>;

// Stiffness blocks of the N elements between the N + 1 nodes of EI; Phi holds
// one shear parameter for all elements or one per element (else ValueError).
std::vector<Block4> timoshenko_element_k(const std::vector<double>& EI, double h, const std::vector<double>& Phi);
// Geometric blocks per unit axial thrust, the same block m times.
std::vector<Block4> element_kg(double h, std::size_t m);
// The 7 x M band of the assembled blocks, M = 2 (N + 1).
DenseMatrix assemble_fem_band(const std::vector<Block4>& element_k);
// Makes the solution have DOF d equal to val (in place).
void fix_band_dof(DenseMatrix& ab, std::vector<double>& F, std::size_t d, double val);
// Solves the band system; ab and F unchanged. ValueError for a non-finite
// entry, LinAlgError "singular matrix" for an exact zero pivot.
std::vector<double> solve_fem_band(const DenseMatrix& ab, const std::vector<double>& F);
}  // namespace detail

}  // namespace kelvara::core::solver
