/*
 * Serves the moment-curvature curve of a fibre section from a content-keyed cache. A request first
 * builds its key, then looks it up, and on a miss runs the sweep and stores the curve. Callers
 * receive copies, so the shared entry stays unchanged.
 */
#include "core/section_services/mphi_points.h"

#include <exception>
#include <memory>
#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/lru_cache.h"
#include "core/fiber_builders/builder.h"
#include "core/section_props/constants.h"
#include "core/section_props/dimension_checks.h"

namespace kelvara::core::section_services {

namespace {

namespace mc = moment_curvature;
namespace sp = section_props;

// The curve is computed outside the cache's lock.
using CurveCache = LruCache<std::string, std::shared_ptr<const mc::MPhiCurve>>;

// Built on first call, with its capacity fixed from then on.
CurveCache& MPHI_CURVE_CACHE() {
    static CurveCache cache(static_cast<std::size_t>(sp::MPHI_CURVE_CACHE_MAX));
    return cache;
}

// The cache's discriminator: the curve kind, the slice count as asked and
// the EI-only flag.
std::string cache_discriminator(std::optional<int> nslices, bool ei_only) {
    return std::string("('titik', ") + (nslices ? std::to_string(*nslices) : std::string("None")) + ", " +
           (ei_only ? "True" : "False") + ")";
}

mc::MPhiCurve compute(const Section& section, std::string_view units, double P, std::optional<int> nslices,
                     const fiber_builders::FiberModel* fib, bool ei_only) {
    std::optional<fiber_builders::FiberModel> built_model;
    // The built model is held in a local of the whole function because fib points into it until
    // the sweep ends.
    if (!fib) {
        built_model = fiber_builders::section_to_fiber(section, units);
        if (!built_model)
            throw ValueError("Section '" + sp::section_name(section) + "' (" + section.type_key +
                             ") has no concrete fibre model.");
        fib = &*built_model;
    }
    mc::CurveOptions o;
    o.P = P;
    o.nslices = (nslices && *nslices != 0) ? *nslices : sp::CONCRETE_NSLICES;
    o.n_points = 60;
    const Value* softening = section.params.get("adjust_softening");
    o.adjust_softening = softening ? truthy(*softening) : true;
    // EI-only mode stops the sweep as at zero thrust, while the thrust P itself still acts.
    if (ei_only) o.p_stop = 0.0;
    return mc::mphi_curve(*fib->sec, *fib->conc, o);
}

}  // namespace

// The key covers the section, not fib, so a model of another section would store a wrong curve
// under this one's key.
mc::MPhiCurve concrete_mphi_points(const Section& section, std::string_view units, double P,
                               std::optional<int> nslices, const fiber_builders::FiberModel* fib, bool ei_only) {
    std::optional<std::string> key;
    if (sp::MPHI_CACHE_ACTIVE) {
        try {
            key = fiber_builders::mphi_key(section, units, P, cache_discriminator(nslices, ei_only));
        } catch (const std::exception&) {
            // Computed, not kept.
        }
        if (key)
            if (auto hit = MPHI_CURVE_CACHE().get(*key)) return **hit;
    }
    // If compute throws, the store below is not reached. Two threads that miss the same key may
    // both compute the curve.
    auto curve = std::make_shared<const mc::MPhiCurve>(compute(section, units, P, nslices, fib, ei_only));
    if (key) MPHI_CURVE_CACHE().put(*key, curve);
    return *curve;
}

std::size_t detail::mphi_curve_cache_size() { return MPHI_CURVE_CACHE().size(); }

}  // namespace kelvara::core::section_services
