#include "core/layering/equiv_search.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "core/layering/sand_search.h"
#include "core/layering/stress_profile.h"
#include "core/layering/ultimate.h"
#include "core/soil_models/traits.h"
#include "core/soil_profile/memo_stores.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::layering {

using soil_profile::EQ_ELASTIC_ZERO;
using soil_profile::EQ_N_MIN;
using soil_profile::LayerRow;
using soil_profile::MIN_DEPTH_Z0;
using soil_profile::eq_depth_key;
using soil_profile::eq_memo;
using soil_profile::eq_memo_compute;

namespace {

constexpr double FIRST_STEP = 0.01;
constexpr double FIRST_LIMIT = 2000.0;
constexpr double US_STEP = 0.3937007874015748;
constexpr double US_LIMIT = 78740.15748031497;

}  // namespace

std::optional<double> detail::find_equiv_depth(const SoilMaterial* mat, double b, double target, double gamma_w,
                                        std::optional<double> wt, std::string_view loading,
                                        const SoilLayers* layers, std::string_view units) {
    auto search = [&] { return find_equiv_depth_2pass(mat, b, target, gamma_w, wt, loading, layers, units); };
    if (!eq_memo().mapping) return search();
    return eq_memo_compute(eq_depth_key(mat, b, target, gamma_w, wt, loading, layers, units), search);
}

std::optional<double> find_equiv_depth_2pass(const SoilMaterial* mat, double b, double target, double gamma_w,
                                              std::optional<double> wt, std::string_view loading,
                                              const SoilLayers* layers, std::string_view units) {
    std::optional<double> h =
        detail::find_equiv_depth_1pass(mat, b, target, gamma_w, wt, loading, layers, units, FIRST_STEP, FIRST_LIMIT);
    if (!h && units != "SI")
        h = detail::find_equiv_depth_1pass(mat, b, target, gamma_w, wt, loading, layers, units, US_STEP, US_LIMIT);
    if (!h) return std::nullopt;
    const double n_min = static_cast<double>(EQ_N_MIN.get());
    if (*h <= 0.0 || *h >= FIRST_STEP * n_min) return h;
    const double step = std::max(*h / n_min, 1e-12);
    const double lim = std::max(4.0 * *h, 1e-09);
    return detail::find_equiv_depth_1pass(mat, b, target, gamma_w, wt, loading, layers, units, step, lim);
}

namespace {

// The barriers of the jump: layer boundaries and the water table, each once
// and rising. A long table keeps them: they are asked for once per layer.
class Barriers {
public:
    Barriers(const SoilLayers* layers, std::optional<double> wt)
        : depths_(layers ? layers->distinct_depths(wt) : nullptr), ordered_(depths_ != nullptr) {
        if (ordered_) return;
        std::set<double> s;
        if (layers)
            for (const LayerRow& r : *layers) {
                s.insert(r.z_top);
                s.insert(r.z_bot);
            }
        if (wt) s.insert(*wt);
        depths_ = std::make_shared<const std::vector<double>>(s.begin(), s.end());
    }

    // The first boundary below z2 when it lies above h2: in rising order,
    // the one after z2; depths that are not numbers are looked through.
    std::optional<double> between(double z2, double h2) const {
        const std::vector<double>& all = *depths_;
        if (ordered_) {
            const auto next = std::upper_bound(all.begin(), all.end(), z2);
            if (next != all.end() && *next < h2) return *next;
            return std::nullopt;
        }
        for (double bb : all)
            if (z2 < bb && bb < h2) return bb;
        return std::nullopt;
    }

private:
    std::shared_ptr<const std::vector<double>> depths_;
    bool ordered_;
};

// Where a pass stands: the integral F1 from the surface to z, pu there
// (prev) and the slope of the plain step that reached z, when one did.
struct PassState {
    double F1 = 0.0, z = 0.0, prev = 0.0;
    bool has_slope = false;  // prev_slope is not none
    double prev_slope = 0.0;
};

// The step from z to z2 = z + step, whose pu is pu2, trapezoid seg and
// slope slope.
struct GridStep {
    double z2, pu2, seg, slope;
};

// The distance beyond z2 at which the integral of the linear continuation
// pu2 + slope·t reaches rem; negative when it never does.
double linear_reach(double pu2, double slope, double rem) {
    if (std::fabs(slope) < 1e-30) return rem / pu2;
    const double disc = (pu2 * pu2) + ((2.0 * slope) * rem);
    return disc >= 0 ? (-pu2 + std::sqrt(disc)) / slope : -1.0;
}

// The last depth between z2 and end at which pu still lies on its linear
// continuation, by 60 halvings; none when that is z2 itself.
template <class Pu>
std::optional<double> last_linear_depth(const Pu& pu, const GridStep& s, double end) {
    double lo = s.z2, hi = end;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        const double pm = pu(mid);
        if (std::fabs(pm - (s.pu2 + s.slope * (mid - s.z2))) > 1e-09 * (std::fabs(pm) + 1.0))
            hi = mid;
        else
            lo = mid;
    }
    return lo > s.z2 ? std::optional<double>(lo) : std::nullopt;
}

// What the jump over a linear stretch came to.
enum class Jump {
    not_taken,  // take the plain step
    moved,      // the pass goes on from the state the jump left
    found,      // the result is in `root` (none included)
};

// The jump from the end of step s over the stretch where pu is linear in
// depth: to the root of the linear continuation when nothing stops it there,
// else to the barrier (a layer boundary, the water table, or the depth where
// pu stops being linear), from which stepping resumes off the former grid.
template <class Pu>
Jump jump_linear_stretch(const Pu& pu, const Barriers& barriers, double target, double max_search,
                         const GridStep& s, PassState& st, std::optional<double>& root) {
    const double rem = target - (st.F1 + s.seg);
    if (!(rem > 0)) return Jump::not_taken;
    const double dz = linear_reach(s.pu2, s.slope, rem);
    if (!(dz >= 0)) return Jump::not_taken;
    const double h2 = s.z2 + dz;
    std::optional<double> barrier = barriers.between(s.z2, h2);
    const double end = barrier ? *barrier : std::min(h2, max_search);
    if (end > s.z2) {
        const double pu_lin = s.pu2 + s.slope * (end - s.z2);
        const double pu_act = pu(end);
        if (std::fabs(pu_act - pu_lin) > 1e-09 * (std::fabs(pu_lin) + 1.0)) {
            barrier = last_linear_depth(pu, s, end);
            if (!barrier) {
                st.F1 = st.F1 + s.seg;
                st.prev = s.pu2;
                st.z = s.z2;
                st.has_slope = false;
                return Jump::moved;
            }
        }
    }
    if (!barrier) {
        root = h2 < max_search ? std::optional<double>(h2) : std::nullopt;
        return Jump::found;
    }
    const double dzb = *barrier - s.z2;
    st.F1 = st.F1 + ((s.seg + s.pu2 * dzb) + ((0.5 * s.slope) * dzb) * dzb);
    st.prev = s.pu2 + s.slope * dzb;
    st.z = *barrier;
    st.has_slope = false;
    return Jump::moved;
}

// The plain pass: the trapezoid rule on a grid made by repeated addition,
// jumping over the stretches where pu is linear in depth.
template <class Pu>
std::optional<double> step_to_target(const Pu& pu, const Barriers& barriers, double target, double step,
                                     double max_search, bool zero_is_no_root) {
    PassState st;
    st.prev = pu(MIN_DEPTH_Z0.get());
    if (zero_is_no_root && st.prev == 0.0) return std::nullopt;
    while (st.z < max_search) {
        GridStep s{};
        s.z2 = st.z + step;
        s.pu2 = pu(s.z2);
        s.seg = (0.5 * (st.prev + s.pu2)) * step;
        if (s.seg > 0 && st.F1 + s.seg >= target) {
            const double frac = (target - st.F1) / s.seg;
            return st.z + frac * step;
        }
        s.slope = (s.pu2 - st.prev) / step;
        if (s.z2 > 2.0 * step && s.pu2 > 0 && st.has_slope &&
            std::fabs(s.slope - st.prev_slope) <= 1e-09 * (std::fabs(s.slope) + 1e-30)) {
            std::optional<double> root;
            const Jump j = jump_linear_stretch(pu, barriers, target, max_search, s, st, root);
            if (j == Jump::found) return root;
            if (j == Jump::moved) continue;
        }
        st.F1 = st.F1 + s.seg;
        st.prev = s.pu2;
        st.z = s.z2;
        st.prev_slope = s.slope;
        st.has_slope = true;
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> detail::find_equiv_depth_1pass(const SoilMaterial* mat, double b, double target, double gamma_w,
                                              std::optional<double> wt, std::string_view loading,
                                              const SoilLayers* layers, std::string_view units, double step,
                                              double max_search) {
    const soil_models::LawTraits& law = soil_models::traits(mat ? std::string_view(mat->model_key) : std::string_view());
    if (law.equivalent_depth_vectorised)
        return detail::find_equiv_depth_sand_vec(*mat, b, target, gamma_w, wt, loading, layers, step, max_search);

    const Barriers barriers(layers, wt);
    std::optional<SvFn> sv_obj;
    if (layers) sv_obj.emplace(sv_fn_of(*layers, wt, gamma_w));
    auto sv_call = [&](double z) { return (*sv_obj)(z); };
    FnRef sv_fn;
    if (sv_obj) sv_fn = FnRef(sv_call);
    // The first passes walk one grid for every layer; a finer pass walks a
    // grid of its own root, which no other search asks again.
    const bool shared_grid = step == FIRST_STEP || step == US_STEP;
    const PuHomAt pu_at(mat, gamma_w, wt, loading, layers, sv_fn, units, true, shared_grid);
    auto pu = [&](double z) { return pu_at(b, z); };
    // An elastic subgrade without resistance at the top has none below.
    const bool zero_is_no_root = EQ_ELASTIC_ZERO.get() && law.is_linear_elastic;
    return step_to_target(pu, barriers, target, step, max_search, zero_is_no_root);
}

}  // namespace kelvara::core::layering
