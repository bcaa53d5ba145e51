#include "core/layering/stress_profile.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "core/layering/plain_path.h"
#include "core/soil_profile/stress.h"

namespace kelvara::core::layering {

using soil_profile::LayerRow;
using soil_profile::gamma_eff_at;

namespace {

// sigma_v_eff_at of each of the rising depths zs, told in their order, with
// the very operations it makes: the sum runs over the rows in their order,
// and the rows that end above a depth add what they add at every deeper
// one, so their running sum is carried from depth to depth instead of made
// again. Rows whose tops do not rise in order are summed whole each time.
template <class Tell>
void for_each_sigma_v_eff(const SoilLayers& layers, const std::vector<double>& zs, std::optional<double> wt,
                          double gamma_w, const Tell& tell) {
    const auto rising = [&layers] {
        for (std::size_t i = 1; i < layers.size(); ++i)
            if (!(layers[i - 1].z_top <= layers[i].z_top)) return false;
        return true;
    };
    if (!rising()) {
        for (double z : zs) tell(soil_profile::sigma_v_eff_at(layers, z, wt, gamma_w));
        return;
    }
    // One row's share of the sum at depth z, as sigma_v_eff_at adds it.
    const auto add_row = [&](double s, const LayerRow& r, double z) {
        return soil_profile::detail::add_row_share(s, r, std::min(r.z_bot, z), wt, gamma_w);
    };
    double carried = 0.0;  // the rows before `whole`, each wholly above the depth reached
    std::size_t whole = 0;
    for (double z : zs) {
        if (z <= 0) {
            tell(0.0);
            continue;
        }
        while (whole < layers.size() && layers[whole].z_bot <= z) carried = add_row(carried, layers[whole++], z);
        double s = carried;
        // The rows from `whole` on: those reaching z or beyond; past the
        // first whose top lies at or below z, none adds anything.
        for (std::size_t i = whole; i < layers.size() && std::max(layers[i].z_top, 0.0) < z; ++i)
            s = add_row(s, layers[i], z);
        tell(s);
    }
}

}  // namespace

SvBreakpoints detail::compute_sv_breakpoints(const SoilLayers& layers, std::optional<double> wt, double gamma_w,
                                             double max_search) {
    // Numerically equal candidates count once (0.0 and -0.0 included).
    std::set<double> candidates{0.0};
    for (const LayerRow& r : layers) {
        candidates.insert(r.z_top);
        candidates.insert(r.z_bot);
    }
    if (wt) candidates.insert(*wt);
    SvBreakpoints out;
    for (double z : candidates)
        if (z >= 0.0) out.z_bs.push_back(z);
    out.sv_bs.reserve(out.z_bs.size() + 1);
    for_each_sigma_v_eff(layers, out.z_bs, wt, gamma_w, [&out](double sv) { out.sv_bs.push_back(sv); });
    const double z_end = out.z_bs.back();
    const double g_last = layers.empty() ? 0.0 : gamma_eff_at(layers.back().material, z_end + 1e-9, wt, gamma_w);
    const double a = max_search * 2.0, b = z_end * 2.0 + 1.0;
    const double z_far = b > a ? b : a;
    const double last = out.sv_bs.back();
    out.z_bs.push_back(z_far);
    out.sv_bs.push_back(last + g_last * (z_far - z_end));
    const auto falls = [](const std::vector<double>& v, auto not_after) {
        return std::adjacent_find(v.begin(), v.end(), not_after) != v.end();
    };
    out.rising = !falls(out.z_bs, [](double a, double b) { return !(a < b); });
    out.stress_rising = !falls(out.sv_bs, [](double a, double b) { return !(a <= b); }) &&
                        out.sv_bs.front() >= 0.0 && out.sv_bs.back() <= 1e18;
    return out;
}

SvProfile detail::sv_breakpoints(const SoilLayers& layers, std::optional<double> wt, double gamma_w, double max_search) {
    if (SvProfile kept = layers.kept_sv_profile(wt, gamma_w, max_search)) return kept;
    SvProfile made = sv_memo(sv_key(layers, wt, gamma_w, max_search),
                             [&] { return detail::compute_sv_breakpoints(layers, wt, gamma_w, max_search); });
    layers.keep_sv_profile(wt, gamma_w, max_search, made);
    return made;
}

SvFn::SvFn(SvProfile p) : p_(std::move(p)), walks_(p_->rising && !detail::plain_path()) {}

std::size_t SvFn::interval_of(double z) const {
    // Where the breakpoints rise strictly, one interval holds z: the last
    // one found, the next, or the one the binary search finds.
    const std::vector<double>& zl = p_->z_bs;
    if (!walks_) return static_cast<std::size_t>(std::upper_bound(zl.begin(), zl.end(), z) - zl.begin()) - 1;
    std::size_t i = last_;
    if (i + 1 < zl.size() && zl[i] <= z && z < zl[i + 1]) return i;
    if (i + 2 < zl.size() && zl[i + 1] <= z && z < zl[i + 2]) return last_ = i + 1;
    if (i + 1 < zl.size() && zl[i + 1] <= z) {
        // Further down: a search's step crosses many thin layers, so the
        // span that holds z is found by doubling from the last interval, and
        // searched; with the breakpoints rising strictly it is the same
        // interval the search of the whole finds.
        std::size_t lo = i + 1, span = 2, hi = lo + span;
        while (hi < zl.size() && zl[hi] <= z) {
            lo = hi;
            span *= 2;
            hi = lo + span;
        }
        const auto end = zl.begin() + static_cast<std::ptrdiff_t>(std::min(hi, zl.size()));
        return last_ = static_cast<std::size_t>(std::upper_bound(zl.begin() + static_cast<std::ptrdiff_t>(lo), end, z) -
                                                zl.begin()) - 1;
    }
    return last_ = static_cast<std::size_t>(std::upper_bound(zl.begin(), zl.end(), z) - zl.begin()) - 1;
}

double SvFn::operator()(double z) const {
    const std::vector<double>& zl = p_->z_bs;
    const std::vector<double>& sl = p_->sv_bs;
    const std::size_t n = zl.size();
    // No interval holds a NaN depth; searched for, it fell past the last
    // breakpoint and read beyond the arrays.
    if (std::isnan(z)) return z;
    if (z <= zl[0]) return sl[0];
    if (z >= zl[n - 1]) return sl[n - 1];
    const std::size_t i = interval_of(z);
    const double t = (z - zl[i]) / (zl[i + 1] - zl[i]);
    return sl[i] + t * (sl[i + 1] - sl[i]);
}

SvFn sv_fn_of(const SoilLayers& layers, std::optional<double> wt, double gamma_w) {
    return SvFn(detail::sv_breakpoints(layers, wt, gamma_w, 2000.0));
}

}  // namespace kelvara::core::layering
