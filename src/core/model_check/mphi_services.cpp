/*
 * Connects the model check's service interface to the section engine. Each call is passed on to
 * the engine, and results are repackaged as the interface's own types, so callers such as
 * mphi_diagnostics need not know the engine's. A fibre model travels as an opaque wrapper:
 * section_to_fiber makes it, and the capacity and curve calls unwrap it again. The service holds
 * no data of its own; cancellation is read from the shared event.
 */
#include "core/model_check/mphi_services.h"

#include <string>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/fiber_builders/builder.h"
#include "core/section_services/axial_capacity.h"
#include "core/section_services/capacity.h"
#include "core/section_services/gate.h"
#include "core/section_services/mphi_points.h"

namespace kelvara::core::model_check {

namespace {

namespace ss = section_services;

// The engine's fibre model, handed back to the engine untouched.
class EngineFiberModel final : public MphiFiberModel {
public:
    explicit EngineFiberModel(fiber_builders::FiberModel m) : model(std::move(m)) {}
    fiber_builders::FiberModel model;
};

// The returned reference points into fib, so fib must outlive its use. A model made by another
// MphiService implementation raises TypeError.
const fiber_builders::FiberModel& model_from(const MphiFiberModel& fib) {
    const auto* m = dynamic_cast<const EngineFiberModel*>(&fib);
    if (!m) throw TypeError("The fibre model was not built by the moment-curvature engine.");
    return m->model;
}

MphiThrustRefusal::Kind kind_of(ss::ThrustRefusalKind k) {
    using Kind = MphiThrustRefusal::Kind;
    switch (k) {
        case ss::ThrustRefusalKind::no_compressive_capacity: return Kind::no_compressive_capacity;
        case ss::ThrustRefusalKind::compression: return Kind::compression;
        case ss::ThrustRefusalKind::tension: return Kind::tension;
        case ss::ThrustRefusalKind::no_axial_capacity: return Kind::no_axial_capacity;
        case ss::ThrustRefusalKind::squash_load: return Kind::squash_load;
    }
    // Reached only by a value outside the listed kinds. A kind added to the engine's enum needs
    // its own case above, or it would be reported as compression.
    return Kind::compression;
}

class EngineMphiService final : public MphiService {
public:
    bool is_nonlinear_section(const Section& sec) const override { return ss::is_nonlinear_section(sec); }

    std::shared_ptr<const MphiFiberModel> section_to_fiber(const Section& sec, std::string_view units) const override {
        auto m = fiber_builders::section_to_fiber(sec, units);
        // Null tells the caller there is no fibre model; mphi_diagnostics then skips the section.
        if (!m) return nullptr;
        return std::make_shared<const EngineFiberModel>(std::move(*m));
    }

    bool ps_without_capacity(const MphiFiberModel& fib) const override {
        return ss::ps_without_capacity(model_from(fib));
    }

    // The last argument is passed on as text. mphi_diagnose_one gives a word of its own there when
    // it builds its cache key.
    std::string mphi_key(const Section& sec, std::string_view units, double P,
                            std::string_view nslices) const override {
        return fiber_builders::mphi_key(sec, units, P, nslices);
    }

    std::vector<MphiCurvePoint> concrete_mphi_points(const Section& sec, std::string_view units, double P,
                                             const MphiFiberModel& fib) const override {
        const auto curve = ss::concrete_mphi_points(sec, units, P, std::nullopt, &model_from(fib));
        std::vector<MphiCurvePoint> out;
        out.reserve(curve.pts.size());
        // Keeps only the moment and the compression strain of each point, in the engine's order.
        for (const auto& pt : curve.pts) out.push_back({pt.M, pt.eps_comp});
        return out;
    }

    std::optional<double> nominal_compression_capacity(const Project& proj) const override {
        return ss::nominal_compression_capacity(proj);
    }

    MphiThrustTest thrust_test(const Section& sec, std::string_view units) const override {
        const ss::ThrustLimits limits = ss::thrust_limits(sec, units);
        // With neither steel nor bounds there is nothing to test against, so the returned test is
        // empty.
        if (!limits.steel && !limits.bounds) return {};
        // The limits are worked out once and captured by value, so the test can be called for many
        // thrusts after this function has returned.
        return [limits](double P) -> std::optional<MphiThrustRefusal> {
            const auto r = ss::thrust_refusal(P, limits);
            if (!r) return std::nullopt;
            return MphiThrustRefusal{kind_of(r->kind), r->capacity};
        };
    }

    // Reads the event afresh at each call, which lets a long pass over sections stop between
    // curves.
    bool cancel() const override { return CANCEL_EVENT.is_set(); }
};

}  // namespace

// Built on first use, once even when several threads arrive together, and alive until the program
// ends, so callers may keep the reference.
const MphiService& mphi_service() {
    static const EngineMphiService service;
    return service;
}

}  // namespace kelvara::core::model_check
