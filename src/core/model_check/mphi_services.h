// What the model check needs of the moment-curvature engine, behind one
// small interface: which sections need a moment-curvature relation, their
// fibre models, the content key and the points of a section's curve, the
// smallest nominal compression capacity, the thrusts a section's curve
// refuses, and the process-wide cancel event.
// mphi_service() gives the engine's own services; tests supply their own
// MphiService.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/records.h"

namespace kelvara::core::model_check {

// A section's fibre model as the engine builds it; the model check only
// hands it back to the engine.
class MphiFiberModel {
public:
    virtual ~MphiFiberModel() = default;
};

// One point of a moment-curvature curve as the diagnostics read it.
struct MphiCurvePoint {
    double M;                         // moment
    std::optional<double> eps_comp;   // concrete strain at the extreme compression fibre
};

// Why the analysis's moment-curvature build refuses a section's thrust
// (AxialCapacityError), and the capacity passed, in the base force unit.
struct MphiThrustRefusal {
    enum class Kind {
        no_compressive_capacity,  // prestressed, its prestress takes the whole capacity: capacity Pn (<= 0)
        compression,              // beyond 1.02 Pn: capacity Pn
        tension,                  // beyond 1.02 Pn_t: capacity Pn_t (negative)
        no_axial_capacity,        // rolled AISC Pipe shape, any thrust but zero: capacity 0
        squash_load,              // steel, |P| beyond 1.02 A fy: capacity A fy
    };
    Kind kind;
    double capacity;
};

// The refusal of thrust P of one section, nullopt when the build takes it.
using MphiThrustTest = std::function<std::optional<MphiThrustRefusal>(double P)>;

class MphiService {
public:
    virtual ~MphiService() = default;
    // The section needs a moment-curvature relation.
    virtual bool is_nonlinear_section(const Section& sec) const = 0;
    // The concrete fibre model; nullptr for a type without one. Raises
    // SectionError for invalid section data.
    virtual std::shared_ptr<const MphiFiberModel> section_to_fiber(const Section& sec, std::string_view units) const = 0;
    // A prestressed section whose prestress takes its whole compression capacity.
    virtual bool ps_without_capacity(const MphiFiberModel& fib) const = 0;
    // The content key of the curve of sec at thrust P with `nslices` in the
    // place of the slice count; raises when it cannot be built.
    virtual std::string mphi_key(const Section& sec, std::string_view units, double P,
                                    std::string_view nslices) const = 0;
    // The curve points exactly as the analysis builds them, from the given
    // fibre model. Raises Cancelled when the cancel event is set.
    virtual std::vector<MphiCurvePoint> concrete_mphi_points(const Section& sec, std::string_view units, double P,
                                                     const MphiFiberModel& fib) const = 0;
    // The smallest nominal axial compression capacity of the sections, or
    // nullopt when none contributes. Raises on invalid section data.
    virtual std::optional<double> nominal_compression_capacity(const Project& proj) const = 0;
    // The test that building the section's curve at a thrust applies before
    // it builds anything, its limits worked out here once (the fibre model,
    // no curve); an empty function when the build tests no thrust. Raises
    // what building the fibre model raises (SectionError for invalid data).
    virtual MphiThrustTest thrust_test(const Section& sec, std::string_view units) const = 0;
    // The process-wide cancel event is set.
    virtual bool cancel() const = 0;
};

// The engine's services.
const MphiService& mphi_service();

}  // namespace kelvara::core::model_check
