/*
 * Checks the band assembly of the finite-difference pile equations entry by entry, with exact
 * comparisons instead of tolerances. A TestSystem owns the input vectors; a test edits them and
 * the scalar arguments, then calls assemble_dense, which hooks up the pointers, assembles into
 * zeroed buffers and returns the matrix in dense form. Row and column m + 2 belong to node m, rows
 * 0 and 1 to the head conditions and the last two rows to the tip. The early tests compare with
 * values worked out in place, the last Stencil test with a second, dense assembly built by
 * ordinary.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/solver/assembly.h"
#include "core/solver/band.h"

namespace kelvara::core::solver {
namespace {

// The inputs of one assembly, owned, with a dense view of the result.
struct TestSystem {
    // N counts elements, so there are N + 1 nodes and N + 5 unknowns: two extra columns at either
    // end let the five-point stencil run up to the end nodes.
    std::int64_t N;
    // One value per node, except u, which is indexed like the matrix columns: u[m + 2] belongs to
    // node m.
    std::vector<double> R, Es, trib, w, km_sm, sm, u;
    AssemblyArgs r;
    std::vector<double> ab, rhs;
    bool km_all_zero = false;

    // trib starts at 1, so the nodal spring Es * trib equals Es until a test changes it.
    TestSystem(std::int64_t n, double h, double EI, double es)
        : N(n), R(n + 1, EI), Es(n + 1, es), trib(n + 1, 1.0), w(n + 1, 0.0), km_sm(n + 1, 0.0), sm(n + 1, 0.0),
          u(n + 5, 0.0) {
        r.N = n;
        r.h = h;
    }
    // The pointers are taken anew on each call, so a test may reassign a vector between calls. The
    // buffers are zeroed here as well; a test of buffer reuse therefore has to call assemble
    // directly.
    DenseMatrix assemble_dense() {
        r.R = R.data();
        r.Es = Es.data();
        r.trib = trib.data();
        r.w_eff = w.data();
        r.km_sm = km_sm.data();
        r.sm_force = sm.data();
        r.u_prev = u.data();
        ab.assign((N + 5) * LDAB, 0.0);
        rhs.assign(N + 5, 0.0);
        km_all_zero = assemble(r, ab.data(), rhs.data());
        return band_to_dense(ab);
    }
};

TEST(Stencil, InteriorRowsOfAUniformPile) {
    TestSystem s(6, 0.5, 3.0, 0.0);
    const DenseMatrix A = s.assemble_dense();
    // With R = 3 at each node: -2 * (3 + 3) = -12 beside the diagonal and 3 + 4 * 3 + 3 = 18 on
    // it.
    const double stencil[5] = {3.0, -12.0, 18.0, -12.0, 3.0};
    // Node m fills columns m to m + 4 of its row. For nodes 2 to 4 of this pile those columns are
    // all real nodes.
    for (std::int64_t m = 2; m <= 4; ++m)
        for (int k = 0; k < 5; ++k) EXPECT_EQ(A(m + 2, m + k), stencil[k]) << m << " " << k;
    EXPECT_TRUE(s.km_all_zero);
}

TEST(Stencil, SpringThrustAndLoadTerms) {
    const double h = 0.5, h2 = h * h, h4 = ((h * h) * h) * h;
    TestSystem s(4, h, 2.0, 40.0);
    s.r.Px = 7.0;
    s.w.assign(5, 3.0);
    s.sm[2] = 0.01;
    const DenseMatrix A = s.assemble_dense();
    // The end nodes 0 and 4 use their own R for the neighbour they lack, so with a uniform R they
    // match node 2. The diagonal is 12 - 3.5 + 2.5 = 11 and the entry left of it -8 + 1.75 =
    // -6.25.
    for (std::int64_t m : {std::int64_t{0}, std::int64_t{2}, std::int64_t{4}}) {
        const std::int64_t i = m + 2;
        EXPECT_EQ(A(i, i), (((2.0 + 4.0 * 2.0) + 2.0) - (2.0 * 7.0) * h2) + 40.0 * h4) << m;
        EXPECT_EQ(A(i, i - 1), -2.0 * (2.0 + 2.0) + 7.0 * h2) << m;
    }
    // Row 4 is node 2, the one with soil movement: 0.1875 + 2.5 * 0.01 = 0.2125. Row 3 has the
    // distributed load alone.
    EXPECT_EQ(s.rhs[4], (3.0 * h4) + ((40.0 * h4) * 0.01));
    EXPECT_EQ(s.rhs[3], 3.0 * h4 + 0.0);
    EXPECT_FALSE(s.km_all_zero);
    // The forced first-iteration spring of the soil-movement force.
    s.r.use_km_sm = true;
    // km_sm now stands in for Es * trib in the soil-movement term, so the same row becomes 0.1875
    // + 0.625 * 0.01 = 0.19375.
    s.km_sm.assign(5, 10.0);
    s.assemble_dense();
    EXPECT_EQ(s.rhs[4], (3.0 * h4) + ((10.0 * h4) * 0.01));
}

TEST(Stencil, ZeroSpringFlag) {
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    TestSystem s(3, 1.0, 1.0, 0.0);
    s.assemble_dense();
    EXPECT_TRUE(s.km_all_zero);
    // The flag is an exact test against zero with no tolerance, so even this spring clears it.
    s.Es[2] = 1e-300;
    s.assemble_dense();
    EXPECT_FALSE(s.km_all_zero);
    // The tiny spring has to go first, or it would clear the flag by itself and hide the effect of
    // the NaN.
    s.Es[2] = 0.0;
    s.trib[1] = 0.0;
    s.Es[1] = NaN;
    s.assemble_dense();
    EXPECT_FALSE(s.km_all_zero);  // NaN * 0 is NaN: a NaN spring is not zero
}

// The kind picks the two head rows separately. Row 0 is a shear row for 1 to 3, a deflection row
// for 4 and 5 and empty for 6. Row 1 is a moment row for 1 and 4, a slope row for 2 and 5 and a
// rotational-stiffness row for 3 and 6.
TEST(HeadRows, EveryKind) {
    const double h = 0.5, h2 = h * h, h3 = h2 * h;
    const double R0 = 4.0;
    for (int kind = 1; kind <= 6; ++kind) {
        TestSystem s(5, h, R0, 1.0);
        s.r.kind = kind;
        s.r.v1 = 11.0;
        s.r.v2 = 0.0;
        s.r.Px = 2.0;
        const DenseMatrix A = s.assemble_dense();
        SCOPED_TRACE(kind);
        if (kind <= 3) {
            EXPECT_EQ(A(0, 0), (-R0) / (2.0 * h3));
            // Here 2 * h3 = 0.25 and the thrust takes off 2 / 1, which gives 32 - 2 = 30.
            EXPECT_EQ(A(0, 1), (2.0 * R0) / (2.0 * h3) - 2.0 / (2.0 * h));
            EXPECT_EQ(A(0, 2), 0.0);  // R1 = R0
            EXPECT_EQ(A(0, 4), R0 / (2.0 * h3));
            EXPECT_EQ(s.rhs[0], 11.0);
        } else if (kind <= 5) {
            // Column 2 is node 0, so this row sets the head deflection itself to v1.
            for (int j = 0; j < 10; ++j) EXPECT_EQ(A(0, j), j == 2 ? 1.0 : 0.0);
            EXPECT_EQ(s.rhs[0], 11.0);
        } else {
            for (int j = 0; j < 10; ++j) EXPECT_EQ(A(0, j), 0.0);  // an unknown kind has no first row
            EXPECT_EQ(s.rhs[0], 0.0);
        }
        if (kind == 1 || kind == 4 || kind == 3 || kind == 6) {
            // With v2 = 0 the rotational-stiffness row is the zero-moment row.
            EXPECT_EQ(A(1, 1), R0 / h2);
            EXPECT_EQ(A(1, 2), (-2.0 * R0) / h2);
            EXPECT_EQ(A(1, 3), R0 / h2);
        } else {
            EXPECT_EQ(A(1, 1), (-1.0) / (2.0 * h));
            EXPECT_EQ(A(1, 2), 0.0);
            EXPECT_EQ(A(1, 3), 1.0 / (2.0 * h));
        }
    }
}

TEST(HeadRows, RotationalStiffness) {
    const double h = 0.25, h2 = h * h;
    TestSystem s(4, h, 5.0, 0.0);
    s.r.kind = 3;
    s.r.v2 = 300.0;
    const DenseMatrix A = s.assemble_dense();
    // v2 is a stiffness here and goes into the matrix, which leaves the right-hand side zero: 80 +
    // 600 = 680 on one side of the head node and 80 - 600 = -520 on the other.
    EXPECT_EQ(A(1, 1), 5.0 / h2 + 300.0 / (2.0 * h));
    EXPECT_EQ(A(1, 3), 5.0 / h2 - 300.0 / (2.0 * h));
    EXPECT_EQ(s.rhs[1], 0.0);
}

TEST(HeadRows, OneElement) {
    const double h = 2.0, h3 = (h * h) * h;
    TestSystem s(1, h, 1.0, 0.0);
    // Unequal values show which R each neighbour slot takes when both nodes are end nodes.
    s.R = {3.0, 5.0};
    const DenseMatrix A = s.assemble_dense();
    // Node 0 with its neighbours (R0, R1), node 1 with (R0, R1) too.
    EXPECT_EQ(A(2, 0), 3.0);
    EXPECT_EQ(A(2, 4), 5.0);
    EXPECT_EQ(A(3, 1), 3.0);
    EXPECT_EQ(A(3, 5), 5.0);
    EXPECT_EQ(A(0, 2), (5.0 - 3.0) / (2.0 * h3));
}

TEST(TipRows, MomentAndShearRows) {
    const double h = 0.5, h2 = h * h, h3 = h2 * h;
    TestSystem s(4, h, 2.0, 0.0);
    // Only node 3 differs, so the shear row tells whether rn_twin put the R of node N in place of
    // that of node N - 1: A(8, 4) is -8 with it and -4 without, A(8, 6) is 0 and 4.
    s.R[3] = 1.0;
    s.r.V0 = 9.0;
    for (bool rn : {true, false}) {
        s.r.rn_twin = rn;
        const DenseMatrix A = s.assemble_dense();
        const double RN = 2.0, RNm1 = rn ? RN : 1.0;
        EXPECT_EQ(A(7, 5), RN / h2);
        EXPECT_EQ(A(7, 6), (-2.0 * RN) / h2);
        EXPECT_EQ(A(8, 4), (-RNm1) / (2.0 * h3));
        EXPECT_EQ(A(8, 6), (RN - RNm1) / (2.0 * h3));
        EXPECT_EQ(A(8, 8), RN / (2.0 * h3));
        EXPECT_EQ(s.rhs[8], 9.0);
    }
}

TEST(TipRows, SpringsByMode) {
    const double h = 0.5;
    // Without tip springs this matrix is the reference to which the spring terms are added below.
    TestSystem base(4, h, 2.0, 1.0);
    const DenseMatrix A0 = base.assemble_dense();
    for (int spring_mode : {SPRING_MATRIX, SPRING_RHS_CENTRAL, SPRING_ONE_SIDED}) {
        TestSystem s(4, h, 2.0, 1.0);
        s.r.V0 = 9.0;
        s.r.spring_mode = spring_mode;
        s.r.has_ktip = true;
        s.r.k_tip = 30.0;
        s.r.has_kth = true;
        s.r.k_th = 500.0;
        s.r.th_tip = 0.004;
        // Columns 7 and 5 are the neighbours of the tip node 4, which has column 6.
        s.u[7] = 0.3;
        s.u[5] = 0.1;
        const DenseMatrix A = s.assemble_dense();
        SCOPED_TRACE(spring_mode);
        const double kk = 500.0 / ((2.0 * h) * h);
        // Both springs are in the matrix in every mode; the one-sided mode
        // adds what its slope of the previous iterate exceeds the central
        // slope of the previous solution by.
        DenseMatrix expected_value = A0;
        expected_value(8, 6) = A0(8, 6) - 30.0;
        expected_value(8, 7) = A0(8, 7) - kk;
        expected_value(8, 5) = A0(8, 5) + kk;
        EXPECT_EQ(A, expected_value);
        // V0 = 9 shows up in no mode, because the shear spring takes its place. The one-sided
        // value is about 4 - 1000 * 0.2 = -196.
        EXPECT_EQ(s.rhs[8], spring_mode == SPRING_ONE_SIDED ? ((500.0 * 0.004) / h) - (kk * (0.3 - 0.1)) : 0.0);
    }
    // A tip shear spring of stiffness 0.0 still replaces V0.
    TestSystem s(4, h, 2.0, 1.0);
    s.r.V0 = 9.0;
    s.r.has_ktip = true;
    s.r.k_tip = 0.0;
    s.assemble_dense();
    EXPECT_EQ(s.rhs[8], 0.0);
}

TEST(ConcLoads, AddedAfterTheBoundaryRows) {
    TestSystem s(4, 0.5, 2.0, 1.0);
    s.w.assign(5, 1.0);
    // conc_i holds rows of the right-hand side, not node numbers: 4 is node 2. It is named twice
    // because repeated loads must add up, here to 0.0625 + 0.5 + 0.25 = 0.8125.
    const std::vector<std::int64_t> ii{4, 4, 3};
    const std::vector<double> vv{0.5, 0.25, -1.0};
    s.r.conc_i = ii.data();
    s.r.conc_v = vv.data();
    s.r.n_conc = 3;
    const double h4 = 0.0625;
    s.assemble_dense();
    EXPECT_EQ(s.rhs[4], ((1.0 * h4 + 0.0) + 0.5) + 0.25);
    EXPECT_EQ(s.rhs[3], (1.0 * h4 + 0.0) - 1.0);
}

}  // namespace
}  // namespace kelvara::core::solver

namespace kelvara::core::solver {
namespace {

// The system written the plain way, as a dense matrix built entry by entry
// from the stencil table, the head rows and the tip rows, for comparison
// with the band assembly.
struct PlainSystem {
    DenseMatrix A;
    std::vector<double> rhs;
};

// Reads the vectors of s directly, and through s.r only the scalars and the concentrated loads.
// The expressions fix the grouping of their operations, since the results are compared bit for bit
// and another order could round differently.
PlainSystem ordinary(const TestSystem& s) {
    const AssemblyArgs& r = s.r;
    const std::int64_t N = r.N, M = N + 5;
    const double h = r.h, h2 = h * h, h3 = h2 * h, h4 = h3 * h, Px = r.Px;
    PlainSystem p{DenseMatrix(M, M), std::vector<double>(M, 0.0)};
    DenseMatrix& A = p.A;
    auto col = [](std::int64_t m) { return m + 2; };
    for (std::int64_t m = 0; m <= N; ++m) {
        const double Rm = s.R[m], Rml = m >= 1 ? s.R[m - 1] : s.R[0], Rmr = m <= N - 1 ? s.R[m + 1] : s.R[N];
        const double km = s.Es[m] * s.trib[m];
        const std::int64_t i = m + 2;
        A(i, m) = Rml;
        A(i, m + 1) = -2.0 * (Rml + Rm) + Px * h2;
        A(i, m + 2) = ((((Rml + 4.0 * Rm) + Rmr) - (2.0 * Px) * h2) + km * h4);
        A(i, m + 3) = -2.0 * (Rm + Rmr) + Px * h2;
        A(i, m + 4) = Rmr;
        // Only the right-hand side uses km_sm; the diagonal above keeps km.
        const double kms = r.use_km_sm ? s.km_sm[m] : km;
        p.rhs[i] = (s.w[m] * h4) + ((kms * h4) * s.sm[m]);
    }
    const double R0 = s.R[0], R1 = N >= 1 ? s.R[1] : R0;
    // A kind outside 1 to 5 matches neither branch and leaves row 0 and its right-hand side zero.
    if (r.kind >= 1 && r.kind <= 3) {
        A(0, 0) += (-R0) / (2.0 * h3);
        A(0, 1) += (2.0 * R0) / (2.0 * h3) - Px / (2.0 * h);
        A(0, 2) += (R1 - R0) / (2.0 * h3);
        A(0, 3) += (-2.0 * R1) / (2.0 * h3) + Px / (2.0 * h);
        A(0, 4) += R1 / (2.0 * h3);
        p.rhs[0] = r.v1;
    } else if (r.kind == 4 || r.kind == 5) {
        A(0, 2) += 1.0;
        p.rhs[0] = r.v1;
    }
    if (r.kind == 1 || r.kind == 4) {
        A(1, 1) += R0 / h2, A(1, 2) += (-2.0 * R0) / h2, A(1, 3) += R0 / h2;
        p.rhs[1] = r.v2;
    } else if (r.kind == 2 || r.kind == 5) {
        A(1, 3) += 1.0 / (2.0 * h), A(1, 1) += (-1.0) / (2.0 * h);
        p.rhs[1] = r.v2;
    } else {
        A(1, 1) += R0 / h2 + r.v2 / (2.0 * h), A(1, 2) += (-2.0 * R0) / h2, A(1, 3) += R0 / h2 - r.v2 / (2.0 * h);
        p.rhs[1] = 0.0;
    }
    const std::int64_t rk1 = M - 2, rk2 = M - 1;
    const double RN = s.R[N], RNm1 = (r.rn_twin || N < 1) ? RN : s.R[N - 1];
    A(rk1, col(N - 1)) += RN / h2, A(rk1, col(N)) += (-2.0 * RN) / h2, A(rk1, col(N + 1)) += RN / h2;
    p.rhs[rk1] = 0.0;
    A(rk2, col(N - 2)) += (-RNm1) / (2.0 * h3);
    A(rk2, col(N - 1)) += ((2.0 * RNm1) / (2.0 * h3)) - (Px / (2.0 * h));
    A(rk2, col(N)) += (RN - RNm1) / (2.0 * h3);
    A(rk2, col(N + 1)) += ((-2.0 * RN) / (2.0 * h3)) + (Px / (2.0 * h));
    A(rk2, col(N + 2)) += RN / (2.0 * h3);
    // V0 has to be written before the springs: the shear spring resets the entry to zero, and the
    // one-sided rotation term is then added to what is left.
    p.rhs[rk2] = r.V0;
    if (r.has_ktip) A(rk2, col(N)) -= r.k_tip, p.rhs[rk2] = 0.0;
    if (r.has_kth) {
        // The factor is k_th / h times the 1 / (2h) of the central slope, hence opposite signs on
        // the two neighbours of the tip node.
        A(rk2, col(N + 1)) -= r.k_th / ((2.0 * h) * h);
        A(rk2, col(N - 1)) += r.k_th / ((2.0 * h) * h);
        if (r.spring_mode == SPRING_ONE_SIDED)
            p.rhs[rk2] += ((r.k_th * r.th_tip) / h) -
                          ((r.k_th / ((2.0 * h) * h)) * (s.u[col(N + 1)] - s.u[col(N - 1)]));
    }
    for (std::size_t k = 0; k < r.n_conc; ++k) p.rhs[r.conc_i[k]] += r.conc_v[k];
    return p;
}

// Comparing bytes tells 0.0 from -0.0 and accepts equal NaN patterns, neither of which == does.
// The sizes are compared first so that memcmp stays within both vectors.
bool assembly_same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// For every head kind, tip spring mode and an uneven pile with thrust,
// loads, soil movement and concentrated loads, the band assembly is the
// plain dense system bit for bit, also when assembled over another system
// in the same buffer.
TEST(Stencil, BandAssemblyIsThePlainSystem) {
    const std::vector<std::int64_t> ii{3, 5, 5, 2};
    const std::vector<double> vv{0.125, -0.5, 0.75, 3.0};
    // One element makes both nodes end nodes, two leave a single inner node, and six give rows
    // whose whole stencil lies inside the pile.
    for (std::int64_t N : {1, 2, 6}) {
        for (int kind = 1; kind <= 6; ++kind) {
            for (int spring_mode : {SPRING_MATRIX, SPRING_RHS_CENTRAL, SPRING_ONE_SIDED}) {
                TestSystem s(N, 0.37, 1.0, 0.0);
                for (std::int64_t m = 0; m <= N; ++m) {
                    s.R[m] = 1000.0 + 37.0 * m;
                    s.Es[m] = 50.0 + 3.0 * m * m;
                    s.w[m] = 0.1 * m - 0.2;
                    s.sm[m] = 0.001 * m;
                    s.km_sm[m] = 7.0 + m;
                }
                // Halves the head spring, 50 * 0.5 = 25, so that leaving out trib would show.
                s.trib[0] = 0.5;
                // Squares make the differences of u depend on the columns read. With N = 6 the
                // one-sided term uses u[9] - u[7] = 0.81 - 0.49 = 0.32.
                for (std::size_t k = 0; k < s.u.size(); ++k) s.u[k] = 0.01 * static_cast<double>(k * k);
                s.r.Px = 123.0;
                s.r.kind = kind;
                s.r.v1 = 3.5;
                // Kinds 3 and 6 read v2 as a stiffness, the others as a prescribed moment or
                // slope.
                s.r.v2 = kind == 3 || kind == 6 ? 800.0 : -1.25;
                s.r.rn_twin = N % 2 == 0;
                s.r.V0 = 4.0;
                s.r.spring_mode = spring_mode;
                s.r.has_ktip = true;
                s.r.k_tip = 60.0;
                s.r.has_kth = true;
                s.r.k_th = 900.0;
                s.r.th_tip = -0.003;
                s.r.use_km_sm = kind % 2 == 0;
                s.r.conc_i = ii.data();
                s.r.conc_v = vv.data();
                // With N = 6 the rows 2 to 5 are node rows. With N = 1 or 2 row 5 would be a tip
                // row, so the short piles go without these loads.
                s.r.n_conc = N >= 6 ? ii.size() : 0;
                SCOPED_TRACE(testing::Message() << "N " << N << " kind " << kind << " pegas " << spring_mode);
                const DenseMatrix A = s.assemble_dense();
                const PlainSystem p = ordinary(s);
                EXPECT_TRUE(assembly_same_bits(A.a, p.A.a));
                EXPECT_TRUE(assembly_same_bits(s.rhs, p.rhs));
                // Over another system in the same buffer, then this one again:
                // nothing of the other is left.
                AssemblyArgs other = s.r;
                // Always a different kind, such as 3 to 4 and 6 to 1, so the head rows change
                // between the two systems.
                other.kind = kind % 6 + 1;
                other.spring_mode = SPRING_MATRIX;
                other.v2 = 5000.0;
                // These calls bypass the zeroing in assemble_dense, so the comparison holds only
                // if assemble clears old entries itself. Row 0 of kind 6 is empty, for example,
                // and would otherwise keep the shear row of kind 1.
                assemble(other, s.ab.data(), s.rhs.data());
                assemble(s.r, s.ab.data(), s.rhs.data());
                EXPECT_TRUE(assembly_same_bits(band_to_dense(s.ab).a, p.A.a));
                EXPECT_TRUE(assembly_same_bits(s.rhs, p.rhs));
            }
        }
    }
}

}  // namespace
}  // namespace kelvara::core::solver
