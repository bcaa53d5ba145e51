// The display-result cache and the points of the moment-curvature charts.
#include <atomic>

#include "core/base/errors.h"
#include "core/fiber_builders/builder.h"
#include "core/section_props/constants.h"
#include "core/section_services/capacity.h"
#include "core/section_services/internal.h"
#include "core/section_services/section_mphi.h"
#include "core/section_services/tables.h"
#include "core/steel_fiber/steel_mphi.h"

namespace kelvara::core::section_services {

namespace {
// Declared ahead because mphi_points calls it from its lambda before the definition below; the
// default arguments may stand here only, not be repeated there.
std::optional<DisplayPointList> compute_mphi_points(const Section& section, std::string_view units, double P = 0.0,
                                               std::optional<int> nslices = std::nullopt, bool ei_only = false);

namespace sp = section_props;

// Lets the size query answer 0 without building the cache.
std::atomic<bool> result_cache_created{false};

// A count of 0 is treated like a missing one, so both give the default.
int nslices_or(std::optional<int> n, int dflt) { return (n && *n != 0) ? *n : dflt; }

mc::MPhiCurve sweep_curve(const Section& section, const fiber_builders::FiberModel& fib, double P,
                   std::optional<int> nslices, bool ei_only) {
    // Shared by the chart points and the profile, so that both come from the same sweep settings.
    mc::CurveOptions o;
    o.P = P;
    o.nslices = nslices_or(nslices, sp::CONCRETE_NSLICES);
    o.n_points = 60;
    o.adjust_softening = detail::adjust_softening(section);
    if (ei_only) o.p_stop = 0.0;
    return mc::mphi_curve(*fib.sec, *fib.conc, o);
}

// Built on first use; the flag is raised once construction has succeeded.
CacheLru<DisplayResult>& display_result_cache() {
    static CacheLru<DisplayResult> c(sp::RESULT_CACHE_MAX);
    result_cache_created = true;
    return c;
}

}  // namespace

std::size_t display_result_cache_size() { return result_cache_created ? display_result_cache().size() : 0; }

// Gives "(None, False)" for the defaults and "(40, True)" for 40 slices in EI-only mode.
std::string display_discriminator(std::optional<int> nslices, bool ei_only) {
    return "(" + nslices_text(nslices) + ", " + (ei_only ? "True" : "False") + ")";
}

// The kind code, set off by a separator character, keeps results of different kinds apart under
// one section key. A kind code must stay tied to one T, since a hit is read with std::get<T>,
// which throws if another type was stored. An empty optional is a result like any other and is
// cached too. An exception from compute reaches the caller and stores nothing.
template <class T>
T detail::cached_by_content(std::string_view kind_code, const Section& section, std::string_view units, double P,
                 std::string_view extra_chars, const std::function<T()>& compute) {
    if (!sp::MPHI_CACHE_ACTIVE) return compute();
    std::string lookup_key;
    try {
        lookup_key = std::string(kind_code) + '\x1c' + fiber_builders::mphi_key(section, units, P, extra_chars);
    } catch (const std::exception&) {
        // A section whose key cannot be built still gets its result, computed anew at each call.
        return compute();
    }
    if (auto hit = display_result_cache().search(lookup_key)) return std::get<T>(**hit);
    T r = compute();
    // Tested after the computation, since a cancel may arrive while it runs and the result may
    // then be incomplete.
    if (!is_cancelled()) display_result_cache().store_entry(lookup_key, std::make_shared<const DisplayResult>(r));
    return r;
}

// The template body lives in this source file, so a further result type needs its own
// instantiation here or its callers will not link.
template std::optional<DisplayPointList> detail::cached_by_content(std::string_view, const Section&, std::string_view, double,
                                                   std::string_view,
                                                   const std::function<std::optional<DisplayPointList>()>&);
template std::optional<MphiTable> detail::cached_by_content(std::string_view, const Section&, std::string_view, double,
                                                 std::string_view, const std::function<std::optional<MphiTable>()>&);

std::optional<DisplayPointList> mphi_points(const Section& section, std::string_view units, double P,
                                       std::optional<int> nslices, bool ei_only) {
    return detail::cached_by_content<std::optional<DisplayPointList>>(
        "titik", section, units, P, display_discriminator(nslices, ei_only),
        [&] { return compute_mphi_points(section, units, P, nslices, ei_only); });
}

namespace {

// Nullopt means that the section has no curve at this thrust, and the caller caches that answer.
std::optional<DisplayPointList> compute_mphi_points(const Section& section, std::string_view units, double P,
                                               std::optional<int> nslices, bool ei_only) {
    if (detail::is_steel(section)) {
        std::optional<steel_fiber::SteelCurvePoints> res;
        try {
            res = steel_fiber::steel_mphi_pts(section, units, P, nslices_or(nslices, sp::STEEL_NSLICES), ei_only);
        } catch (const ValueError&) {
            // A ValueError from the steel curve ends the search here; an empty result instead
            // falls through to the fibre model below.
            return std::nullopt;
        }
        if (res) {
            DisplayPointList out;
            for (const mc::MPhiPoint& p : res->pts) out.push_back({p.phi, p.M, p.EI});
            return out;
        }
    }
    const auto fib = fiber_builders::section_to_fiber(section, units);
    if (!fib) return std::nullopt;
    if (ps_without_capacity(*fib->sec, *fib->conc, fib->fpu_nt)) return std::nullopt;
    mc::MPhiCurve k;
    try {
        k = sweep_curve(section, *fib, P, nslices, ei_only);
    } catch (const Cancelled&) {
        // A cancelled sweep is no answer about the section: it must not be
        // stored as "no curve".
        throw;
    } catch (const Error&) {
        return std::nullopt;
    }
    DisplayPointList out;
    // Slices of the sweep that did not converge are left out, so the list may be shorter than the
    // sweep, or empty.
    for (const mc::MPhiPoint& p : k.pts)
        if (p.converged) out.push_back({p.phi, p.M, p.EI});
    return out;
}

}  // namespace

// Takes the same two routes as compute_mphi_points but is not cached and catches nothing: errors
// of the steel curve and of the sweep reach the caller. Each point also carries c and the
// compressive strain.
std::optional<MphiProfileData> mphi_profile(const Section& section, std::string_view units, double P,
                                       std::optional<int> nslices, bool ei_only) {
    if (detail::is_steel(section)) {
        if (const auto res =
                steel_fiber::steel_mphi_pts(section, units, P, nslices_or(nslices, sp::STEEL_NSLICES), ei_only)) {
            MphiProfileData out{{}, res->eps_stop};
            for (const mc::MPhiPoint& p : res->pts) out.pts.push_back({p.phi, p.M, p.EI, p.c, p.eps_comp});
            return out;
        }
    }
    const auto fib = fiber_builders::section_to_fiber(section, units);
    if (!fib) return std::nullopt;
    if (ps_without_capacity(*fib->sec, *fib->conc, fib->fpu_nt)) return std::nullopt;
    const mc::MPhiCurve k = sweep_curve(section, *fib, P, nslices, ei_only);
    const double Ec = fib->conc->Ec;
    // Strain from the prestress f_pc, added to each point's compressive strain below. With f_pc =
    // 6000 and Ec = 30,000,000 it is 0.0002, so 0.0010 becomes 0.0012. A zero Ec or a negative
    // f_pc adds nothing.
    const double eps_pc = Ec == 0.0 ? 0.0 : std::max(0.0, fib->sec->f_pc / Ec);
    MphiProfileData out{{}, mc::effective_eps_term(*fib->sec, *fib->conc)};
    for (const mc::MPhiPoint& p : k.pts)
        if (p.converged) out.pts.push_back({p.phi, p.M, p.EI, p.c, p.eps_comp + eps_pc});
    return out;
}

}  // namespace kelvara::core::section_services
