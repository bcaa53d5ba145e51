// The section arrays of the kernel route and the slice-force kernels.
#include <exception>

#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/switches.h"

namespace kelvara::core::moment_curvature {

namespace {

// The general set of `sec` (concrete, core, tubes); false when a tube has
// no steel or an array is not of the slice count.
bool fill_general_set(SetNb& s, const FiberSection& sec, int n) {
    const auto nn = static_cast<std::size_t>(n);
    // A_c, A_core and A_tub are bare pointers into these arrays, so the set has to keep
    // section_areas for as long as a kernel may read it.
    s.section_areas = slice_areas(sec, n);
    if (s.section_areas->concrete_part.size() != nn) return false;
    s.A_c = s.section_areas->concrete_part.data();
    s.cconf = sec.confined_conc;
    s.has_core = sec.confined_conc && s.section_areas->core_part;
    if (s.has_core) {
        if (s.section_areas->core_part->size() != nn) return false;
        s.A_core = s.section_areas->core_part->data();
    }
    // Tubes and tube area lists are paired by index up to the shorter list; entries beyond it are
    // not looked at.
    const std::size_t ntub = std::min(sec.steel_tubes.size(), s.section_areas->tube_areas.size());
    for (std::size_t k = 0; k < ntub; ++k) {
        const auto& tb = sec.steel_tubes[k];
        if (!tb.steel || s.section_areas->tube_areas[k].size() != nn) return false;
        const auto row = detail::steel_params(*tb.steel);
        if (!row) return false;
        s.S_tub.push_back(*row);
        // One tube with a nonzero fourth parameter turns the plain steel law off for the whole
        // set, because general_slice_kernel picks a single tube law for the loop.
        if ((*row)[3] != 0.0) s.plain_tube_law = false;
        s.A_tub.push_back(s.section_areas->tube_areas[k].data());
    }
    return true;
}

// Builds mode 1: concrete and tubes come from the bar-free copy, and the bars become one
// area-per-slice array for each material. The copy is refused if it still has bars, confined
// slicing or confined concrete, since bar_slice_kernel adds the steel afterwards and swaps it for
// row B concrete only. G[g] and S_grp[g] belong to the same group, and the G pointers reach into
// s.mb, which the set keeps.
bool fill_group_set(SetNb& s, const FiberSection& sec, int n) {
    s.mb = detail::manual_bar_areas(sec, n);
    const FiberSection& pl = *s.mb->duplicate;
    if (!pl.bars.empty() || detail::confined_slicing_active(pl) || pl.confined_conc) return false;
    if (!fill_general_set(s, pl, n)) return false;
    std::vector<const BarMaterial*> mats;
    for (const BarGroup& g : s.mb->groups) {
        if (g.total.size() != static_cast<std::size_t>(n)) return false;
        mats.push_back(g.mat.get());
        s.G.push_back(g.total.data());
    }
    auto S = detail::steel_params_list(mats);
    if (!S) return false;
    s.S_grp = std::move(*S);
    return true;
}

// Builds mode 2 by flattening the confined table into parallel arrays, one entry per row in D,
// ARM, COV and CORE. The bars of row j sit in RA and RG from ROW_START[j] up to, but not
// including, ROW_START[j + 1]. Rows with 2, 0 and 3 bars give ROW_START 0, 2, 2, 5.
bool fill_confined_set(SetNb& s, const FiberSection& sec, int n) {
    if (!sec.confined_conc) return false;
    s.tab = detail::confined_table(sec, n);
    s.cconf = sec.confined_conc;
    std::vector<const BarMaterial*> mats;
    for (const BarGroup& g : s.tab->groups) mats.push_back(g.mat.get());
    auto S = detail::steel_params_list(mats);
    if (!S) return false;
    s.S_grp = std::move(*S);
    for (const ConfinedRow& row : s.tab->rows) {
        s.D.push_back(row.d);
        s.ARM.push_back(row.arm);
        s.COV.push_back(row.cover);
        s.CORE.push_back(row.core);
        s.ROW_START.push_back(s.RA.size());
        for (const auto& [area, mat] : row.bars) {
            // Materials are matched by address, not by equal properties, so RG holds the index of
            // the row in S_grp made from that same object. A bar whose material is in no group
            // makes the section unsuitable for the kernel.
            std::size_t g = 0;
            while (g < mats.size() && mats[g] != mat) ++g;
            if (g == mats.size()) return false;
            s.RA.push_back(area);
            s.RG.push_back(g);
        }
    }
    // Closing entry: the kernel reads ROW_START[j + 1] for the last row too.
    s.ROW_START.push_back(s.RA.size());
    return true;
}

// Picks the mode and fills only the arrays that mode reads; a null result means the kernel route
// does not take this section.
std::shared_ptr<const SetNb> construct(const FiberSection& sec, int n) {
    auto s = std::make_shared<SetNb>();
    s->n = n;
    s->t = sec.h / n;
    // Mode 1 needs zero prestrain and no confined concrete: bar_slice_kernel gives the bars the
    // bare section strain and takes away concrete of row B only. A section that fails this test
    // falls through to the confined table or to point bars.
    if (detail::bar_slicing_active(sec) && !sec.confined_conc && sec.prestrain == 0.0) {
        s->mode = 1;
        if (!fill_group_set(*s, sec, n)) return nullptr;
    } else if (detail::confined_slicing_active(sec)) {
        s->mode = 2;
        if (!fill_confined_set(*s, sec, n)) return nullptr;
    } else {
        if (!fill_general_set(*s, sec, n)) return nullptr;
        if (!sec.bars.empty()) {
            s->mode = 3;
            if (!detail::nb_point_bar_arrays(sec, n, *s)) return nullptr;
        }
    }
    // Done after the fill, which is what sets cconf. In mode 1 it comes from the bar-free copy and
    // is null.
    if (s->cconf) s->Bc = detail::concrete_params(*s->cconf);
    return s;
}

}  // namespace

// Looks the set up by slice key and builds it on a miss. A refusal is stored too, as a null set,
// so construct does not run again for that key; a build that throws is not stored and is tried
// again on the next call. The nslices test must come first because construct divides the depth by
// it.
std::shared_ptr<const SetNb> detail::nb_set(const FiberSection& sec, int nslices) {
    if (!nb_kernels() || !EXACT_AREAS.get() || nslices < 1) return nullptr;
    const auto cache = sec.nb_cache();
    const SliceKey key = slice_key(nslices);
    if (const auto v = cache->set.find(key)) return *v;
    std::shared_ptr<const SetNb> s;
    try {
        s = construct(sec, nslices);
    } catch (const std::exception&) {
        // The plain loop meets the same fault and reports it itself.
        return nullptr;
    }
    return *cache->set.insert(key, std::make_shared<const std::shared_ptr<const SetNb>>(std::move(s)));
}

// Adds what depends on the call's concrete to the cached set. The pointer test turns away a set
// built with another confined concrete object, whose Bc would not match the section.
std::optional<RowsNb> detail::nb_rows(const SetNb& s, const FiberSection& sec, const Concrete& conc) {
    if (s.cconf != sec.confined_conc) return std::nullopt;
    RowsNb r;
    r.B = detail::concrete_params(conc);
    // Bk is the law of the core area. It differs from B only when there is a confined table or a
    // core array to apply it to, so without one general_slice_kernel can still take the plain
    // laws.
    r.Bk = ((s.mode == 2 || s.has_core) && s.cconf) ? s.Bc : r.B;
    r.Bm = (s.mode == 3 && s.cconf) ? s.Bc : r.B;
    // Spread bars: the concrete of the bar-free copy, the bar groups about
    // the section's own centroid.
    const FiberSection& concrete_source = s.mode == 1 ? *s.mb->duplicate : sec;
    r.cen = concrete_source.centroid;
    r.conc_pre = concrete_source.conc_prestrain;
    r.cen_b = sec.centroid;
    r.pre = sec.prestrain;
    return r;
}

namespace {

// The general slice loop with the concrete laws `lb` (row B) and `lk` (row
// Bk) given as types, so that the common unconfined loop holds no call.
template <class LB, class LK, class LT>
ForceMoment general_slice_loop(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, LB lb, LK lk, LT lt) {
    const ConcreteParams& B = r.B;
    const ConcreteParams& Bk = r.Bk;
    double Fc = +0.0;
    double Mc = +0.0;
    const double t = s.t;
    const double cen = r.cen;
    const double conc_pre = r.conc_pre;
    const double* A_c = s.A_c;
    const double* A_core = s.A_core;
    const std::size_t ntub = s.A_tub.size();
    for (int j = 0; j < s.n; ++j) {
        // Strain is taken at mid-depth of the slice and is positive in compression above the
        // neutral axis depth c. With t = 2, c = 10 and phi = 0.001, slice 0 has d = 1 and eps =
        // 0.009.
        const double d = (j + 0.5) * t;
        const double eta = c - d;
        const double eps = phi * eta;
        const double A = A_c[j];
        if (A > 0.0) {
            const double ec = eps + conc_pre;
            double F;
            if (A_core) {
                const double a = A_core[j];
                // Holds the core share between 0 and the slice's concrete area, so the cover share
                // A - acr cannot go negative. With A = 12, a core area of 5 leaves 7 of cover, 15
                // is cut to 12, and a negative one counts as 0.
                const double acr = (0.0 < a && a < A) ? a : (a >= A ? A : 0.0);
                F = lb(ec, nt, B) * (A - acr) + lk(ec, nt, Bk) * acr;
            } else {
                F = lb(ec, nt, B) * A;
            }
            Fc += F;
            Mc += F * (cen - d);
        }
        for (std::size_t k = 0; k < ntub; ++k) {
            const double ai = s.A_tub[k][j];
            if (ai > 0.0) {
                // The tubes take the bare section strain; conc_pre applies to the concrete alone.
                // They are also outside the A > 0 test, so a slice with steel but no concrete
                // still counts.
                const double Ft = lt(eps, s.S_tub[k].data()) * ai;
                Fc += Ft;
                Mc += Ft * (cen - d);
            }
        }
    }
    return {Fc, Mc};
}

// The law types carry no concrete state; the parameter row arrives with each call, which lets one
// type serve both cover and core.
struct FullConcreteLaw {
    double operator()(double e, bool nt, const ConcreteParams& B) const { return concrete_part(e, nt, B); }
};
struct PlainConcreteLaw {
    double operator()(double e, bool nt, const ConcreteParams& B) const { return plain_concrete_law(e, nt, B); }
};
// exponent_two travels as a run-time value from kernel_forces down to steel_law.
struct FullSteelLaw {
    double exponent_two;
    double operator()(double e, const double* S) const { return steel_law(e, S, exponent_two); }
};
struct PlainSteelLaw {
    double operator()(double e, const double* S) const { return plain_steel_law(e, S); }
};

}  // namespace

// Chooses the laws once per call instead of once per slice. Without a core array the loop never
// reads Bk, so a confined Bk matters only when A_core is set. If either row in use is confined,
// the full laws serve concrete and tubes alike, even where plain_tube_law holds.
ForceMoment general_slice_kernel(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, double exponent_two) {
    if (!is_confined(r.B) && (!s.A_core || !is_confined(r.Bk))) {
        if (s.plain_tube_law) return general_slice_loop(s, r, c, phi, nt, PlainConcreteLaw{}, PlainConcreteLaw{}, PlainSteelLaw{});
        return general_slice_loop(s, r, c, phi, nt, PlainConcreteLaw{}, PlainConcreteLaw{}, FullSteelLaw{exponent_two});
    }
    return general_slice_loop(s, r, c, phi, nt, FullConcreteLaw{}, FullConcreteLaw{}, FullSteelLaw{exponent_two});
}

// Adds the spread bars to F and M, the sums general_slice_kernel made for the bar-free copy.
// Starting from those sums, rather than adding a separate bar total at the end, fixes the order of
// the floating-point additions.
ForceMoment bar_slice_kernel(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, double F, double M, double exponent_two) {
    const ConcreteParams& B = r.B;
    const double t = s.t;
    const double cen = r.cen_b;
    const std::size_t ng = s.G.size();
    for (int j = 0; j < s.n; ++j) {
        const double d = (j + 0.5) * t;
        const double eps = phi * (c - d);
        const double fc = concrete_part(eps, nt, B);
        for (std::size_t g = 0; g < ng; ++g) {
            const double a = s.G[g][j];
            if (a > 0.0) {
                // The copy's concrete also fills the space of the bars, so each steel area brings
                // its own stress less the concrete stress there. An area of 2 with steel at 60 and
                // concrete at 4 adds 2 * 56 = 112.
                const double dF = a * (steel_law(eps, s.S_grp[g].data(), exponent_two) - fc);
                F = F + dF;
                M = M + dF * (cen - d);
            }
        }
    }
    return {F, M};
}

// Sums cover, core and bars of a table row into one force f before taking the moment, with the arm
// from the table rather than from a centroid.
ForceMoment confined_slice_kernel(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, double exponent_two) {
    const ConcreteParams& B = r.B;
    const ConcreteParams& Bk = r.Bk;
    double F = 0.0;
    double M = 0.0;
    const double conc_pre = r.conc_pre;
    const double pre = r.pre;
    const std::size_t rows = s.D.size();
    for (std::size_t j = 0; j < rows; ++j) {
        const double eps = phi * (c - s.D[j]);
        const double ec = eps + conc_pre;
        double f = s.COV[j] != 0.0 ? concrete_part(ec, nt, B) * s.COV[j] : 0.0;
        if (s.CORE[j] != 0.0) f += concrete_part(ec, nt, Bk) * s.CORE[j];
        // Bar strain carries the section's prestrain while the concrete above carries conc_pre;
        // the two must not be swapped. A row without bars has equal bounds and skips the loop.
        for (std::size_t k = s.ROW_START[j]; k < s.ROW_START[j + 1]; ++k)
            f += s.RA[k] * steel_law(eps + pre, s.S_grp[s.RG[k]].data(), exponent_two);
        F += f;
        M += f * s.ARM[j];
    }
    return {F, M};
}

// The single entry to the kernels for a prepared set. Mode 2 is complete in itself; the other
// modes start from the general loop, and modes 1 and 3 add their bars to it.
ForceMoment detail::kernel_forces(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, double exponent_two) {
    if (s.mode == 2) return confined_slice_kernel(s, r, c, phi, nt, exponent_two);
    auto [F, M] = general_slice_kernel(s, r, c, phi, nt, exponent_two);
    if (s.mode == 3) {
        const auto [Fs, Ms] = point_bar_kernel(s, r, c, phi, nt, exponent_two);
        return {F + Fs, M + Ms};
    }
    // The plain routine adds its empty bar sums: -0.0 becomes +0.0.
    F = F + 0.0;
    M = M + 0.0;
    if (s.mode == 1) return bar_slice_kernel(s, r, c, phi, nt, F, M, exponent_two);
    return {F, M};
}

// An empty result means the kernel route has no answer and the caller has to use another one. The
// refusals all come before the counter, so a refused call adds nothing to the evaluation count
// here.
std::optional<ForceMoment> detail::nb_section_forces(const FiberSection& sec, const Concrete& conc, double c, double phi,
                                       int nslices, bool neglect_tension) {
    const NbModule* m = nb_kernels();
    if (!m) return std::nullopt;
    const auto s = detail::nb_set(sec, nslices);
    if (!s) return std::nullopt;
    const auto r = detail::nb_rows(*s, sec, conc);
    if (!r) return std::nullopt;
    // The plain route counts the bar-free copy's evaluation as well.
    if (s->mode == 1) detail::record_force_evaluations(1);
    return detail::kernel_forces(*s, *r, c, phi, neglect_tension, m->X[0]);
}

// As nb_section_forces, but answers only if the set was built in the mode asked for. The mode is
// tested before the rows are made and before the count.
std::optional<ForceMoment> detail::nb_forces_in_mode(const FiberSection& sec, const Concrete& conc, double c, double phi, int nslices,
                                  bool neglect_tension, int mode) {
    const NbModule* m = nb_kernels();
    if (!m) return std::nullopt;
    const auto s = detail::nb_set(sec, nslices);
    if (!s || s->mode != mode) return std::nullopt;
    const auto r = detail::nb_rows(*s, sec, conc);
    if (!r) return std::nullopt;
    // The plain route counts the bar-free copy's evaluation as well.
    if (s->mode == 1) detail::record_force_evaluations(1);
    return detail::kernel_forces(*s, *r, c, phi, neglect_tension, m->X[0]);
}

}  // namespace kelvara::core::moment_curvature
