#include "core/model_check/mphi_diagnostics.h"

#include <cmath>
#include <exception>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/lru_cache.h"
#include "core/model_check/readers.h"
#include "core/model_check/tables.h"
#include "core/section_props/dimension_checks.h"

namespace kelvara::core::model_check {

namespace {

// A curve of this many points is one the sweep stopped at its limit.
constexpr std::int64_t SWEEP_POINT_LIMIT = 150;

// The diagnostic cache, shared by every thread that runs a model check;
// computations run outside its lock.
LruCache<std::string, DiagnosticsPair>& MPHI_DIAG_CACHE() {
    static LruCache<std::string, DiagnosticsPair> cache(MPHI_DIAG_MAX);
    return cache;
}

// The thrusts of the load cases in order of first appearance, equal
// numbers once (0 and -0.0 are one), at most four; 0.0 when there are none.
std::vector<double> thrust_list(const Project& proj) {
    std::vector<double> out;
    for (const PileHeadLoad& lc : proj.pile_head_loads) {
        const double P = lc.axial.value();
        bool is_present = false;
        for (double q : out) is_present = is_present || q == P;
        if (!is_present) out.push_back(P);
    }
    if (out.empty()) out.push_back(0.0);
    if (out.size() > static_cast<std::size_t>(MAX_CHECKED_THRUSTS)) out.resize(MAX_CHECKED_THRUSTS);
    return out;
}

}  // namespace

std::vector<const Section*> detail::nonlinear_concrete_sections(const Project& proj, const MphiService& service) {
    std::vector<const Section*> out;
    for (const Section& sec : proj.sections)
        if (service.is_nonlinear_section(sec)) out.push_back(&sec);
    return out;
}

DiagnosticsPair detail::mphi_diagnose_one(const Section& sec, std::string_view units, const MphiFiberModel& fib, double P,
                                   const MphiService& service) {
    std::optional<std::string> key;
    try {
        key = service.mphi_key(sec, units, P, "diagnostik");
    } catch (const std::exception&) {
        // Computed but not kept.
    }
    if (key)
        if (auto hit = MPHI_DIAG_CACHE().get(*key)) return *hit;

    const std::vector<MphiCurvePoint> points = service.concrete_mphi_points(sec, units, P, fib);
    DiagnosticsPair pair;
    if (!points.empty()) {
        std::size_t k = 0;
        for (std::size_t i = 1; i < points.size(); ++i)
            if (std::fabs(points[i].M) > std::fabs(points[k].M)) k = i;
        pair = {static_cast<std::int64_t>(points.size()), points[k].eps_comp};
    }
    if (key) MPHI_DIAG_CACHE().put(*key, pair);
    return pair;
}

DiagnosticsResult mphi_diagnostics(const Project& proj, const MphiService& service) {
    DiagnosticsResult out;
    const std::vector<const Section*> pile_section = detail::nonlinear_concrete_sections(proj, service);
    if (pile_section.empty()) return out;
    const std::string units = unit_system(proj);
    const std::vector<double> thrust = thrust_list(proj);

    for (const Section* sec : pile_section) {
        const std::string sec_name = section_props::section_name(*sec);
        try {
            const auto fib = service.section_to_fiber(*sec, units);
            if (!fib) continue;
            // A prestress that takes the whole compression capacity leaves
            // no physical curve; searching for one would take millions of steps.
            if (service.ps_without_capacity(*fib)) continue;
            std::optional<double> lowest;
            for (double P : thrust) {
                if (service.cancel()) throw Cancelled("Model check cancelled by the user.");
                const DiagnosticsPair d = detail::mphi_diagnose_one(*sec, units, *fib, P, service);
                if (d.n == 0) continue;
                if (d.n >= SWEEP_POINT_LIMIT && !truthy_at(sec->params, "confined"))
                    out.point_limits.push_back({sec_name, P, d.n});
                if (d.e && *d.e > 0.0 && *d.e < EPS_ACI && (!lowest || *d.e < *lowest)) lowest = d.e;
            }
            if (lowest) out.early_peaks.push_back({sec_name, *lowest});
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception&) {
            // The section cannot be examined; its point-limit entries so
            // far stay, and it gets no early-peak entry.
        }
    }
    return out;
}

std::vector<EarlyPeak> detail::mphi_early_peaks(const Project& proj, const MphiService& service) {
    return mphi_diagnostics(proj, service).early_peaks;
}

std::optional<double> detail::compression_capacity(const Project& proj, const MphiService& service) {
    try {
        return service.nominal_compression_capacity(proj);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace kelvara::core::model_check
