// The printed stress columns and the most tensile steel strain on the
// kernel route.
#include <exception>

#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/switches.h"

namespace kelvara::core::moment_curvature {

namespace {

// Bars read at the extreme slices of their circles (steel column) and at
// their centres (strain); none when a bar is not served (a cable keeps its
// rupture rule on the plain path).
std::shared_ptr<const BarColumnData> nb_bar_column_data(const FiberSection& sec) {
    // The data does not depend on the slice count, so it is cached under the fixed key 0. A find
    // that succeeds may still yield a null value, which means the bars were already found
    // unservable and is returned without another try.
    const auto cache = sec.nb_cache();
    const SliceKey key = slice_key(0);
    if (const auto v = cache->bar_columns.find(key)) return *v;
    std::shared_ptr<BarColumnData> kb = std::make_shared<BarColumnData>();
    try {
        const std::size_t nb = sec.bars.size();
        // Single-bar areas are used only when there is one for each bar; a zero or negative entry
        // falls back to the area of the bar entry.
        const bool areas_per_bar = sec.bar_single_areas.size() == nb;
        for (std::size_t i = 0; i < nb; ++i) {
            const BarEntry& b = sec.bars[i];
            const auto row = b.mat ? detail::bar_params(*b.mat) : std::nullopt;
            if (!row) {
                kb.reset();
                break;
            }
            const double a1 = (areas_per_bar && !sec.bar_single_areas.empty() && sec.bar_single_areas[i] > 0.0)
                                  ? sec.bar_single_areas[i]
                                  : b.area;
            // D0 and D1 serve the steel column, DBAR the bar-centre readings. DBAR is b.d as
            // given, unlike DEFF in the force arrays, which has the strand shift and strand_quant
            // taken off.
            const auto [d0, d1] = detail::strand_slice_extreme_depths(sec, a1, b.d);
            kb->P_bt.push_back(*row);
            kb->D0.push_back(d0);
            kb->D1.push_back(d1);
            kb->DBAR.push_back(b.d);
        }
    } catch (const std::exception&) {
        // An exception counts as "not served": the null is cached below, and the caller goes to
        // its plain loop instead of seeing the error.
        kb.reset();
    }
    std::shared_ptr<const BarColumnData> v = std::move(kb);
    return *cache->bar_columns.insert(key, std::make_shared<const std::shared_ptr<const BarColumnData>>(std::move(v)));
}

std::shared_ptr<const TubeColumnData> nb_tube_column_data(const FiberSection& sec, int n) {
    const auto cache = sec.nb_cache();
    // The widths are sampled per slice, so each slice count has its own entry.
    const SliceKey key = slice_key(n);
    if (const auto v = cache->tube_columns.find(key)) return *v;
    std::shared_ptr<TubeColumnData> kt = std::make_shared<TubeColumnData>();
    try {
        std::vector<const BarMaterial*> mats;
        for (const SteelTube& tb : sec.steel_tubes) mats.push_back(tb.steel.get());
        auto S = detail::steel_params_list(mats);
        if (!S) {
            kt.reset();
        } else {
            kt->S_tub = std::move(*S);
            const double t_ = sec.h / n;
            for (const SteelTube& tb : sec.steel_tubes) {
                std::vector<double> w(static_cast<std::size_t>(n));
                // Width at mid-depth of the slice: with sec.h 24 and n 4 the samples lie at 3, 9,
                // 15 and 21.
                for (int j = 0; j < n; ++j) w[static_cast<std::size_t>(j)] = tb.width((j + 0.5) * t_);
                kt->TW.push_back(std::move(w));
            }
        }
    } catch (const std::exception&) {
        kt.reset();
    }
    std::shared_ptr<const TubeColumnData> v = std::move(kt);
    return *cache->tube_columns.insert(key, std::make_shared<const std::shared_ptr<const TubeColumnData>>(std::move(v)));
}

// Gives the largest stress over the slices if it is positive, and otherwise the stress of the
// first slice, not the largest one: stresses -0.2, -0.1 and 0 give -0.2. With no slices the answer
// is 0.
double max_concrete_compression(const ConcreteParams& B, double phi, double c, double t, double conc_pre, bool nt, int n) {
    if (n <= 0) return 0.0;
    double first = 0.0;
    double m = 0.0;
    for (int i = 0; i < n; ++i) {
        const double s = concrete_part(phi * (c - (i + 0.5) * t) + conc_pre, nt, B);
        if (i == 0) {
            first = s;
            m = s;
        } else if (s > m) {
            m = s;
        }
    }
    return m > 0.0 ? m : first;
}

// Carries on from the extremum found so far instead of starting at zero. Because of the tie rule
// in extreme_step the result can depend on the order of candidates, so the bar centres must stay
// after the slices.
double bar_centre_extreme(const BarColumnData& kb, double best, double pre, double c, double phi, double R, double exponent_two) {
    for (std::size_t i = 0; i < kb.DBAR.size(); ++i)
        best = detail::extreme_step(best, bar_law(phi * (c - kb.DBAR[i]) + pre, kb.P_bt[i], exponent_two), R);
    return best;
}

double bar_steel_column(const BarColumnData& kb, double pre, double c, double phi, double R, double exponent_two) {
    double best = 0.0;
    for (std::size_t i = 0; i < kb.D0.size(); ++i) {
        // The larger magnitude wins, and within the relative tie R the algebraically larger value
        // does: -60 followed by 60 gives 60, and a further -60 leaves it there.
        best = detail::extreme_step(best, bar_law(phi * (c - kb.D0[i]) + pre, kb.P_bt[i], exponent_two), R);
        best = detail::extreme_step(best, bar_law(phi * (c - kb.D1[i]) + pre, kb.P_bt[i], exponent_two), R);
    }
    return best;
}

double tube_steel_column(const TubeColumnData& kt, double t, double c, double phi, int n, double R, double exponent_two) {
    double best = 0.0;
    for (std::size_t k = 0; k < kt.TW.size(); ++k)
        for (int j = 0; j < n; ++j) {
            // A slice where the tube has no width holds no steel and must not offer a stress. The
            // negated test skips a NaN width too.
            if (!(kt.TW[k][static_cast<std::size_t>(j)] > 0.0)) continue;
            // The widths were sampled with thickness sec.h / n, so t must be that same value for
            // width and depth to belong to one slice. No prestrain is added for tubes.
            const double d = (j + 0.5) * t;
            best = detail::extreme_step(best, steel_law(phi * (c - d), kt.S_tub[k].data(), exponent_two), R);
        }
    return best;
}

double sliced_bar_steel_column(const SetNb& s, const BarColumnData& kb, double pitch, double pre, double c, double phi,
                         double R, double exponent_two) {
    double best = 0.0;
    // Only slices where the group has area count, each read at its mid-depth; pitch must therefore
    // match the slice count s was built with.
    for (std::size_t k = 0; k < s.G.size(); ++k)
        for (int j = 0; j < s.n; ++j)
            if (s.G[k][j] > 0.0)
                best = detail::extreme_step(best, steel_law(phi * (c - (static_cast<double>(j) + 0.5) * pitch) + pre,
                                                s.S_grp[k].data(), exponent_two),
                                     R);
    return bar_centre_extreme(kb, best, pre, c, phi, R, exponent_two);
}

double confined_steel_column(const SetNb& s, const BarColumnData& kb, double pre, double c, double phi, double R,
                       double exponent_two) {
    double best = 0.0;
    for (std::size_t j = 0; j < s.D.size(); ++j) {
        // All bar entries of a row share one depth, so the strain is computed once per row.
        // ROW_START needs one element more than D: 0, 2, 2, 5 gives row 0 entries 0 and 1, row 1
        // none, and row 2 entries 2 to 4.
        const double e = phi * (c - s.D[j]) + pre;
        for (std::size_t k = s.ROW_START[j]; k < s.ROW_START[j + 1]; ++k)
            if (s.RA[k] > 0.0) best = detail::extreme_step(best, steel_law(e, s.S_grp[s.RG[k]].data(), exponent_two), R);
    }
    return bar_centre_extreme(kb, best, pre, c, phi, R, exponent_two);
}

}  // namespace

std::optional<StressColumns> detail::nb_stress_columns(const FiberSection& sec, const Concrete& conc, double c, double phi, int n,
                                       double t, bool neglect_tension) {
    if (!NB_COLUMNS.get() || !STEEL_COLUMN_SLICES.get()) return std::nullopt;
    const NbModule* m = nb_kernels();
    if (!m) return std::nullopt;
    const ConcreteParams B = detail::concrete_params(conc);
    const bool rows_on = detail::confined_slicing_active(sec);
    std::optional<ConcreteParams> Bk;
    if (sec.confined_conc) {
        // A confined core is served only together with row slicing; otherwise the whole call goes
        // back to the plain loop.
        if (!rows_on) return std::nullopt;
        Bk = detail::concrete_params(*sec.confined_conc);
    }
    // Tubes supply the steel column only in a section without bars.
    const bool tube_areas = STEEL_COLUMN_TUBES.get() && !sec.steel_tubes.empty() && sec.bars.empty();
    std::shared_ptr<const SetNb> s;
    std::shared_ptr<const BarColumnData> kb;
    std::shared_ptr<const TubeColumnData> kt;
    // Everything that can refuse the call is settled before any column is computed, so the three
    // columns come from one route. The branches go from rows to sliced groups, point bars, tubes
    // and no steel.
    int steel_column_kind;
    if (rows_on) {
        // The plain column adds tube candidates after the rows' ones.
        if (tube_areas) return std::nullopt;
        s = detail::nb_set(sec, n);
        kb = nb_bar_column_data(sec);
        // The mode decides which arrays of the set are filled, so a set of another mode cannot be
        // read here. The bar data is needed as well, for the centres.
        if (!s || s->mode != 2 || !kb) return std::nullopt;
        steel_column_kind = 1;
    } else if (detail::bar_slicing_active(sec)) {
        s = detail::nb_set(sec, n);
        kb = nb_bar_column_data(sec);
        if (!s || s->mode != 1 || !kb) return std::nullopt;
        steel_column_kind = 2;
    } else if (!sec.bars.empty()) {
        kb = nb_bar_column_data(sec);
        if (!kb) return std::nullopt;
        steel_column_kind = 3;
    } else if (tube_areas) {
        kt = nb_tube_column_data(sec, n);
        if (!kt) return std::nullopt;
        steel_column_kind = 4;
    } else {
        steel_column_kind = 5;
    }
    const double conc_pre = sec.conc_prestrain;
    const double sig_conc = max_concrete_compression(B, phi, c, t, conc_pre, neglect_tension, n);
    // The core concrete is evaluated over all n slices of the full depth, not just those inside
    // the core.
    const double sig_conf = Bk ? max_concrete_compression(*Bk, phi, c, t, conc_pre, neglect_tension, n) : 0.0;
    const double pre = sec.prestrain;
    const double R = COLUMN_TIE_REL;
    const double exponent_two = m->X[0];
    double sig_steel = 0.0;
    switch (steel_column_kind) {
    case 1: sig_steel = confined_steel_column(*s, *kb, pre, c, phi, R, exponent_two); break;
    case 2: sig_steel = sliced_bar_steel_column(*s, *kb, t, pre, c, phi, R, exponent_two); break;
    case 3: sig_steel = bar_steel_column(*kb, pre, c, phi, R, exponent_two); break;
    case 4: sig_steel = tube_steel_column(*kt, t, c, phi, n, R, exponent_two); break;
    default: break;
    }
    return StressColumns{sig_conc, sig_conf, sig_steel};
}

std::optional<double> detail::nb_critical_steel_strain(const FiberSection& sec, double c, double phi, int nslices) {
    if (!NB_COLUMNS.get() || sec.bars.empty() || !nb_kernels()) return std::nullopt;
    const auto kb = nb_bar_column_data(sec);
    if (!kb) return std::nullopt;
    const double pre = sec.prestrain;
    // Tension is negative, so the most tensile strain is the smallest one. Starting at 0 means a
    // section with all its steel in compression answers 0. With phi 0.001, c 10, no prestrain and
    // bars at 4 and 22, the strains are 0.006 and -0.012, and -0.012 is returned.
    double eps = 0.0;
    auto add_entry = [&eps](double e) {
        if (e < eps) eps = e;
    };
    if (detail::confined_slicing_active(sec)) {
        const auto s = detail::nb_set(sec, nslices);
        if (!s || s->mode != 2) return std::nullopt;
        for (std::size_t j = 0; j < s->D.size(); ++j)
            for (std::size_t k = s->ROW_START[j]; k < s->ROW_START[j + 1]; ++k)
                if (s->RA[k] > 0.0) add_entry(phi * (c - s->D[j]) + pre);
    } else if (detail::bar_slicing_active(sec)) {
        const auto s = detail::nb_set(sec, nslices);
        if (!s || s->mode != 1) return std::nullopt;
        const double pitch = sec.h / nslices;
        for (std::size_t k = 0; k < s->G.size(); ++k)
            for (int j = 0; j < s->n; ++j)
                if (s->G[k][j] > 0.0) add_entry(phi * (c - (static_cast<double>(j) + 0.5) * pitch) + pre);
    }
    // Bar centres count in every mode; for point bars they are the only candidates.
    for (double d : kb->DBAR) add_entry(phi * (c - d) + pre);
    return eps;
}

}  // namespace kelvara::core::moment_curvature
