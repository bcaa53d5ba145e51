// Moment-curvature diagnostics and compression capacity for the model
// check: which sections need a moment-curvature relation, whose curves peak
// before the concrete reaches a strain of 0.003, whose curves stop at the
// sweep's limit of 150 points, and the smallest nominal compression
// capacity of the pile. The findings made from them belong to the callers.
//
// Every function takes the engine's services as its last argument (the
// real ones by default; see mphi_services.h for their availability).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model_check/mphi_services.h"
#include "core/project/records.h"

namespace kelvara::core::model_check {

// The point count of a curve and the concrete strain at its largest
// absolute moment (the first such point); (0, nullopt) for an empty curve.
struct DiagnosticsPair {
    std::int64_t n = 0;
    std::optional<double> e;
    bool operator==(const DiagnosticsPair&) const = default;
};

// A section whose curve peaks early: the smallest early-peak strain over
// the thrusts examined.
struct EarlyPeak {
    std::string section;
    double e;
    bool operator==(const EarlyPeak&) const = default;
};

// A curve of an unconfined section that reached the 150-point limit.
struct PointLimit {
    std::string section;
    double P;
    std::int64_t n;
    bool operator==(const PointLimit&) const = default;
};

struct DiagnosticsResult {
    std::vector<EarlyPeak> early_peaks;  // section order
    std::vector<PointLimit> point_limits;  // section order, then thrust order
    bool operator==(const DiagnosticsResult&) const = default;
};

namespace detail {
// The sections, in order, that need a moment-curvature relation.
std::vector<const Section*> nonlinear_concrete_sections(const Project& proj,
                                                      const MphiService& service = mphi_service());

// The diagnostic pair of sec's curve at thrust P, through a process-wide
// cache of the 512 most recently used curves (keyed by content). A curve
// whose key cannot be built is computed but not kept; a cancelled
// computation keeps nothing.
DiagnosticsPair mphi_diagnose_one(const Section& sec, std::string_view units, const MphiFiberModel& fib, double P,
                                   const MphiService& service = mphi_service());
}  // namespace detail

// One pass over the nonlinear sections at up to four thrusts of the load
// cases (0.0 when there are none). Raises Cancelled ("Model check
// cancelled by the user.") when the cancel event is set before a curve; a
// section that otherwise fails is skipped.
DiagnosticsResult mphi_diagnostics(const Project& proj, const MphiService& service = mphi_service());

namespace detail {
// The early peaks of mphi_diagnostics.
std::vector<EarlyPeak> mphi_early_peaks(const Project& proj, const MphiService& service = mphi_service());

// The smallest nominal compression capacity of the sections in the stored
// force unit; nullopt when no section has one or the computation fails.
std::optional<double> compression_capacity(const Project& proj, const MphiService& service = mphi_service());
}  // namespace detail

}  // namespace kelvara::core::model_check
