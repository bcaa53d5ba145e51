// The Timoshenko element solve of a shear-flexible pile: two degrees of
// freedom per node, secant soil springs on the deflections, iterated until
// the deflection of the two top nodes stops changing. The deflection it
// returns is the total one, bending and shear together.
#include "core/solver/timoshenko.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/base/errors.h"
#include "core/solver/curve_check.h"
#include "core/solver/evaluation.h"
#include "core/solver/info_values.h"
#include "core/solver/timoshenko_band.h"
#include "core/solver/timoshenko_state.h"

namespace kelvara::core::solver {

// Share of one element length h that the head node carries, for distributed load and soil spring
// alike. At 0.5, a load of 10 with h = 2 puts 10 at the head and 20 at an inner node.
settings::Switch<double> FEM_HEAD_TRIB{"_FEM_TRIB_KEPALA", 0.5};

using detail::Evaluation;
using detail::FemSetup;
using detail::FemState;
using detail::HistoryRow;

namespace {

// The first n values of a per-node option, n zeros when it is not given.
std::vector<double> initial(const std::optional<std::vector<double>>& v, std::size_t n, const char* field_name) {
    if (!v) return std::vector<double>(n, 0.0);
    // A short list throws instead of being padded, so missing entries cannot pass for zeros;
    // surplus entries are dropped without notice.
    if (v->size() < n)
        throw ValueError(std::string("solve_pile: ") + field_name + " has " + std::to_string(v->size()) +
                         " entries; the pile has " + std::to_string(n) + " nodes");
    return std::vector<double>(v->begin(), v->begin() + static_cast<std::ptrdiff_t>(n));
}

// True sends the caller away before anything is set up. It dereferences shear_flex, so the caller
// must have checked that option first. The test for three nodes also keeps h finite and the N - 1
// and R_matrix[1] accesses further down in range.
bool fem_not_applicable(const SolveArgs& a) {
    const std::size_t n = a.EI.size();
    if (n < 3) return true;
    if (a.ei_of_M) return true;
    if (a.relax != 1.0) return true;
    if (a.tip_shear_spring) return true;
    if (a.V0 != 0.0) return true;
    const std::vector<double>& beta = *a.shear_flex;
    if (beta.size() != n) return true;
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values.
    for (double b : beta)
        if (!(b > 0.0)) return true;
    if (a.shear_flex_elem) {
        if (a.shear_flex_elem->size() != n - 1) return true;
        for (double b : *a.shear_flex_elem)
            if (!(b > 0.0)) return true;
    }
    return false;
}

// Shear parameter: per element when given, else the tip node's for all.
std::vector<double> shear_parameters(const SolveArgs& a, double h, std::size_t N) {
    // The length of the result carries meaning: one entry stands for a uniform parameter, N
    // entries for one per element. N is at least 2 here, so the two cannot be confused. For b = 3
    // and h = 2, Phi is 12 * 3 / 4 = 9.
    std::vector<double> Phi;
    if (a.shear_flex_elem)
        for (double b : *a.shear_flex_elem) Phi.push_back((12.0 * b) / (h * h));
    else
        Phi.push_back((12.0 * (*a.shear_flex)[N]) / (h * h));
    return Phi;
}

// The element stiffness blocks less the geometric stiffness of the thrust.
std::vector<detail::Block4> beam_stiffness(const std::vector<double>& EI, double h, const std::vector<double>& Phi, double Pa,
                                           std::size_t N) {
    std::vector<detail::Block4> K = detail::timoshenko_element_k(EI, h, Phi);
    // The blocks are linear in the thrust: a positive Pa softens them and a negative one stiffens
    // them. Without thrust the geometric blocks are not even built.
    if (Pa == 0.0) return K;
    const std::vector<detail::Block4> Kg = detail::element_kg(h, N);
    for (std::size_t m = 0; m < N; ++m)
        for (std::size_t q = 0; q < 16; ++q) K[m][q] = K[m][q] - Pa * Kg[m][q];
    return K;
}

// The element geometric stiffness in band form, with the freedoms a
// prescribed head deflection or slope fixes left out, as the passes fix them.
DenseMatrix geometric_band(const SolveArgs& a, double h, std::size_t N) {
    DenseMatrix kg = detail::assemble_fem_band(detail::element_kg(h, N));
    const int kind = a.head_bc.kind;
    std::vector<std::size_t> fixed;
    if (kind == BC_DEFL_MOMENT || kind == BC_DEFL_SLOPE) fixed.push_back(0);
    if (kind == BC_SHEAR_SLOPE || kind == BC_DEFL_SLOPE) fixed.push_back(1);
    // fix_band_dof also works on a right-hand side; only the matrix matters here, so it gets a
    // scratch vector that is thrown away.
    std::vector<double> unused(kg.cols, 0.0);
    // fem_stability adds (Px - t) times this band to the system. If the diagonal kept its 1, a
    // fixed freedom at Px = 100 and t = 200 would show a pivot of 1 - 100 = -99 and be counted as
    // buckling.
    for (std::size_t d : fixed) {
        detail::fix_band_dof(kg, unused, d, 0.0);
        // The unit pivot that holds a fixed freedom in the system carries
        // no axial load.
        kg(3, d) = 0.0;
    }
    return kg;
}

// The distributed load on each node's tributary length, then the
// concentrated forces and the couples spread over their boxes.
void add_nodal_loads(const SolveArgs& a, FemSetup& s) {
    const std::size_t n = s.n;
    const std::int64_t Ni = s.Ni;
    const double h = s.h;
    std::vector<double>& Xb = s.Xb;
    Xb.resize(n);
    for (std::size_t k = 0; k < n; ++k) Xb[k] = (s.wd[k] * s.trib[k]) * h;
    // This copy must be taken after the distributed loads and before the concentrated ones,
    // because the difference at the end is what isolates the concentrated part in Xc.
    const std::vector<double> Xd = Xb;
    if (a.conc_loads)
        for (const ConcLoad& c : *a.conc_loads) {
            const std::int64_t mi = c.node_index;
            // An index outside the pile drops the lateral force only; the couple below is still
            // processed. A force on an end node enters at half its value.
            if (0 <= mi && mi <= Ni) Xb[mi] += c.lateral * ((mi == 0 || mi == Ni) ? 0.5 : 1.0);
            if (c.moment == 0.0) continue;
            const double tc = c.t ? *c.t : static_cast<double>(mi);
            // A couple becomes two opposite forces of moment / h, centred one node spacing apart.
            // With moment 20, h = 0.5 and tc = 4, that is +40 around position 3.5 and -40 around
            // 4.5, whose arm of 0.5 gives back 20. Each is shared among nodes by its box weights.
            const std::pair<double, double> endpoint[2] = {{tc - 0.5, 1.0}, {tc + 0.5, -1.0}};
            for (const auto& [pos, sg] : endpoint)
                for (const auto& [j, w] : conc_box_weights(pos, Ni, true))
                    Xb[static_cast<std::size_t>(j)] += ((sg * w) * c.moment) / h;
        }
    s.Xc.resize(n);
    for (std::size_t k = 0; k < n; ++k) s.Xc[k] = Xb[k] - Xd[k];
}

FemSetup set_up(const SolveArgs& a) {
    FemSetup s;
    s.n = a.EI.size();
    s.N = s.n - 1;
    s.Ni = static_cast<std::int64_t>(s.N);
    s.h = a.length / static_cast<double>(s.N);
    s.Phi = shear_parameters(a, s.h, s.N);
    s.wd = initial(a.w_dist, s.n, "w_dist");
    s.sm = initial(a.soil_move, s.n, "soil_move");
    // Two soil movements are kept: smg multiplies the springs to form nodal forces, while sm is
    // subtracted from the deflection to get the relative one. They coincide unless a separate
    // force movement is given.
    s.smg = a.soil_move_force ? initial(a.soil_move_force, s.n, "soil_move_gaya") : s.sm;
    s.trib.assign(s.n, 1.0);
    s.trib[0] = FEM_HEAD_TRIB.get();
    s.trib[s.N] = 0.5;
    // The order matters from here: the blocks need Phi, the band needs the blocks, and the nodal
    // loads need wd and trib. The thrust is already inside element_k and ab0, so it must not be
    // subtracted again from either.
    s.element_k = beam_stiffness(a.EI, s.h, s.Phi, a.Px, s.N);
    s.ab0 = detail::assemble_fem_band(s.element_k);
    if (a.Px != 0.0) s.kg0 = geometric_band(a, s.h, s.N);
    add_nodal_loads(a, s);
    return s;
}

// The starting deflections and their soil moduli; the first pass may take
// its moduli from es_start instead.
FemState start(const SolveArgs& a, const FemSetup& s, Evaluation& ev) {
    const std::size_t n = s.n;
    FemState st;
    st.y.assign(n, 0.0);
    // A starting deflection of the wrong length is ignored and the pile starts straight, unlike
    // the options read through initial(), where a short list throws.
    if (a.y_init && a.y_init->size() == n) st.y = *a.y_init;
    st.yrel.resize(n);
    st.Es.resize(n);
    for (std::size_t k = 0; k < n; ++k) st.yrel[k] = st.y[k] - s.sm[k];
    ev.es_all(st.yrel, st.Es);
    // Saved before es_start can replace Es, so that the moduli the curves gave at the starting
    // deflections stay available.
    st.Es_curve0 = st.Es;
    if (a.es_start)
        st.Es = detail::apply_es_start(*a.es_start, a.curve_list().first(n));
    st.Es_matrix = st.Es;
    st.u.assign(2 * n, 0.0);
    // side_f stays empty when no side resistance is given, and write_info uses that to choose
    // between a list and an empty value.
    if (a.side_resist) st.side_f = initial(a.side_resist, n, "side_resist");
    st.bn.assign(a.b.begin(), a.b.begin() + static_cast<std::ptrdiff_t>(n));
    st.Xs.assign(n, 0.0);
    st.y_new.resize(n);
    st.dy_abs.resize(n);
    st.ks.resize(n);
    return st;
}

// Nodal results on their way from recover_forces to fem_result, which takes them by value and
// moves the vectors into the result.
struct FemForces {
    std::vector<double> v, th, moment, shear, soil_p;
};

// Each element's end forces K d, in the order of its degrees of freedom.
std::vector<std::array<double, 4>> element_end_forces(const std::vector<detail::Block4>& Kc, const std::vector<double>& v,
                                                      const std::vector<double>& th) {
    std::vector<std::array<double, 4>> f(Kc.size());
    for (std::size_t m = 0; m < Kc.size(); ++m) {
        // The freedoms alternate deflection and rotation, upper node first, so in each row of f
        // entries 0 and 1 belong to the upper node and 2 and 3 to the lower one.
        const double d[4] = {v[m], th[m], v[m + 1], th[m + 1]};
        for (std::size_t i = 0; i < 4; ++i) {
            double s = 0.0;
            for (std::size_t j = 0; j < 4; ++j) s += Kc[m][i * 4 + j] * d[j];
            f[m][i] = s;
        }
    }
    return f;
}

// Deflection, rotation, moment, shear and soil reaction from the last
// solution. The forces come from elements with the tip node's shear
// parameter throughout.
FemForces recover_forces(const SolveArgs& a, const FemSetup& s, const FemState& st) {
    const std::size_t n = s.n, N = s.N;
    const double h = s.h;
    FemForces r;
    r.v.resize(n);
    r.th.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        // The solution interleaves the two freedoms of a node: node 3 has its deflection at u[6]
        // and its rotation at u[7].
        r.v[k] = st.u[2 * k];
        r.th[k] = st.u[2 * k + 1];
    }
    const std::vector<double>& v = r.v;
    // With a single parameter the solve's own blocks are reused. With per-element values they are
    // rebuilt, thrust included, so the recovered forces then come from other blocks than those
    // that gave the displacements.
    const std::vector<detail::Block4> Kc =
        s.Phi.size() == 1 ? s.element_k : beam_stiffness(a.EI, h, {(12.0 * (*a.shear_flex)[N]) / (h * h)}, a.Px, N);
    const std::vector<std::array<double, 4>> f = element_end_forces(Kc, v, r.th);
    std::vector<double> ks_m(n);
    // Uses Es_matrix, the moduli kept for the matrix, rather than Es, so that springs and
    // displacements belong to the same pass.
    for (std::size_t k = 0; k < n; ++k) ks_m[k] = (st.Es_matrix[k] * s.trib[k]) * h;
    std::vector<double> X(n);
    for (std::size_t k = 0; k < n; ++k) X[k] = (s.Xb[k] + st.Xs[k]) + ks_m[k] * s.smg[k];
    std::vector<double>& moment = r.moment;
    std::vector<double>& shear = r.shear;
    std::vector<double>& soil_p = r.soil_p;
    moment.resize(n);
    shear.resize(n);
    soil_p.resize(n);
    // Each node takes its moment from the upper end of the element below it, with the sign turned.
    // The tip has no element below and takes the lower end of the last one, where the end force
    // already has the wanted sign.
    for (std::size_t m = 0; m < N; ++m) moment[m] = -f[m][1];
    moment[N] = f[N - 1][3];
    shear[0] = (f[0][0] + X[0]) + ks_m[0] * v[0];
    for (std::size_t k = 1; k < N; ++k) shear[k] = f[k][0] + 0.5 * (X[k] + ks_m[k] * v[k]);
    shear[N] = 0.0;
    for (std::size_t k = 0; k < n; ++k) soil_p[k] = (-st.Es_matrix[k]) * (v[k] - s.sm[k]);
    // These two assignments replace what the loops stored for node N - 1, so they must stay after
    // them; the shear also needs soil_p complete.
    moment[N - 1] = 0.0;
    shear[N - 1] = ((0.5 * h) * (soil_p[N] - soil_p[N - 1]) + s.Xc[N]) + 0.5 * s.Xc[N - 1];
    return r;
}

SolveDiagnostics diagnostics_of(const SolveArgs& a, const FemState& st) {
    SolveDiagnostics d;
    d.convergence_tol = a.tol;
    d.deflection_limit = a.max_deflection;
    d.max_iter = a.max_iter;
    d.R_matrix = a.EI;
    // Safe to index because fewer than three nodes never get this far. Only the diagnostic copy
    // changes; a.EI keeps its own second value.
    d.R_matrix[1] = d.R_matrix[0];
    d.max_dy_previous = st.previous_max_dy;
    // A minimum that is not finite holds no recorded pass, so the last change is reported in its
    // place.
    d.max_dy_min = std::isfinite(st.best_dy) ? st.best_dy : st.max_dy;
    d.max_dy_min_all = std::isfinite(st.dy_min_all) ? st.dy_min_all : st.max_dy;
    d.past_critical = st.stability.past_critical;
    d.critical_axial = st.stability.critical_axial;
    d.stability_judged = st.stability.judged;
    d.off_curve = st.off_curve;
    d.history.reserve(st.history.size());
    for (const HistoryRow& e : st.history) d.history.push_back({e.it, e.y0, e.max_dy, 2, e.c});
    return d;
}

void write_info(const SolveArgs& a, const FemSetup& s, const FemState& st, const SolveDiagnostics& d, Map& info) {
    info.set("N", Value(s.Ni));
    info.set("length", Value(a.length));
    info.set("R", value_list(a.EI));
    info.set("R_matriks", value_list(d.R_matrix));
    info.set("accel_n", Value(std::int64_t{0}));
    info.set("accel_last_it", Value());
    info.set("max_dy_previous", detail::optional_value(d.max_dy_previous));
    info.set("max_dy_min", detail::optional_value(d.max_dy_min));
    info.set("convergence_tol", Value(d.convergence_tol));
    info.set("deflection_limit", detail::optional_value(d.deflection_limit));
    info.set("max_iter", Value(d.max_iter));
    info.set("iter_akhir", detail::history_value(d.history));
    info.set("max_dy_min_semua", detail::optional_value(d.max_dy_min_all));
    info.set("singular_node", Value());
    info.set("singular_pivot", Value());
    // These two keys are left out when there is no value, whereas other optional entries are
    // written as empty ones. A reader must test for their presence.
    if (d.critical_axial) info.set("critical_axial", Value(*d.critical_axial));
    if (d.off_curve) info.set("off_curve", Value(d.off_curve->to_map()));
    info.set("geser_jalur", Value("fem_timoshenko"));
    // A single number for a uniform parameter, a list with one entry per element otherwise;
    // readers must accept both.
    info.set("Phi", s.Phi.size() == 1 ? Value(s.Phi[0]) : value_list(s.Phi));
    if (st.side_f) {
        std::vector<double> ws(s.n);
        // Turns the nodal side force back into a load per unit length: 3 on a node with trib 0.5
        // and h = 2 gives 3 / 1 = 3.
        for (std::size_t k = 0; k < s.n; ++k) ws[k] = st.Xs[k] / (s.trib[k] * s.h);
        info.set("w_sisi", value_list(ws));
    } else {
        info.set("w_sisi", Value());
    }
}

SolveResult fem_result(const SolveArgs& a, const FemSetup& s, const FemState& st, FemForces f) {
    SolveResult r;
    r.converged = st.converged;
    r.iterations = st.last_it;
    r.h = s.h;
    r.depth.resize(s.n);
    for (std::size_t k = 0; k < s.n; ++k) r.depth[k] = static_cast<double>(k) * s.h;
    r.y = std::move(f.v);
    r.slope = std::move(f.th);
    r.moment = std::move(f.moment);
    r.shear = std::move(f.shear);
    r.soil_p = std::move(f.soil_p);
    r.es = st.Es_matrix;
    r.max_dy = st.max_dy;
    r.abort_reason = st.abort_reason;
    r.w_dist = s.wd;
    r.diagnostics = diagnostics_of(a, st);
    // Must follow the diagnostics, which it reads back from r to fill the map.
    write_info(a, s, st, r.diagnostics, r.info.edit());
    return r;
}

}  // namespace

std::optional<SolveResult> detail::solve_fem_timoshenko(const SolveArgs& a) {
    // The order of the two tests protects the dereference of shear_flex inside fem_not_applicable.
    // An empty return means this solve does not apply, not that it failed to converge.
    if (!a.shear_flex || fem_not_applicable(a)) return std::nullopt;
    const FemSetup s = set_up(a);
    const std::unique_ptr<Evaluation> ev = detail::make_evaluation(a, s.Ni, false);
    FemState st = start(a, s, *ev);
    detail::iterate_passes(a, s, st, *ev);
    // Without a completed pass, u still holds its initial zeros and there is nothing to judge. The
    // check is handed converged, abort_reason and off_curve, so it has to run before fem_result
    // copies them.
    if (st.last_it >= 1 && st.matrix_not_from_curves) {
        // The deflections the result shows, relative to the soil, against
        // those its moduli were taken at.
        detail::CurveCheckBuffers b;
        b.shown.resize(s.n);
        for (std::size_t k = 0; k < s.n; ++k) b.shown[k] = st.u[2 * k] - s.sm[k];
        detail::judge_on_curves(*ev, {b.shown, st.yrel_matrix, st.Es_matrix, s.h, a.tol}, b, st.converged,
                                st.abort_reason, st.off_curve);
    }
    return fem_result(a, s, st, recover_forces(a, s, st));
}

}  // namespace kelvara::core::solver
