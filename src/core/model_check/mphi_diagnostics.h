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
struct PasanganDiagnostik {
    std::int64_t n = 0;
    std::optional<double> e;
    bool operator==(const PasanganDiagnostik&) const = default;
};

// A section whose curve peaks early: the smallest early-peak strain over
// the thrusts examined.
struct PuncakDini {
    std::string nama;
    double e;
    bool operator==(const PuncakDini&) const = default;
};

// A curve of an unconfined section that reached the 150-point limit.
struct BatasTitik {
    std::string nama;
    double P;
    std::int64_t n;
    bool operator==(const BatasTitik&) const = default;
};

struct HasilDiagnostik {
    std::vector<PuncakDini> puncak_dini;  // section order
    std::vector<BatasTitik> batas_titik;  // section order, then thrust order
    bool operator==(const HasilDiagnostik&) const = default;
};

// The sections, in order, that need a moment-curvature relation.
std::vector<const Section*> _sections_beton_nonlinear(const Project& proj,
                                                      const LayananMphi& layanan = layanan_mphi());

// The diagnostic pair of sec's curve at thrust P, through a process-wide
// cache of the 512 most recently used curves (keyed by content). A curve
// whose key cannot be built is computed but not kept; a cancelled
// computation keeps nothing.
PasanganDiagnostik _mphi_diag_satu(const Section& sec, std::string_view units, const ModelSerat& fib, double P,
                                   const LayananMphi& layanan = layanan_mphi());

// One pass over the nonlinear sections at up to four thrusts of the load
// cases (0.0 when there are none). Raises Dibatalkan ("Model check
// cancelled by the user.") when the cancel event is set before a curve; a
// section that otherwise fails is skipped.
HasilDiagnostik _mphi_diagnostik(const Project& proj, const LayananMphi& layanan = layanan_mphi());

// The early peaks of _mphi_diagnostik.
std::vector<PuncakDini> _mphi_puncak_dini(const Project& proj, const LayananMphi& layanan = layanan_mphi());

// The smallest nominal compression capacity of the sections in the stored
// force unit; nullopt when no section has one or the computation fails.
std::optional<double> _kapasitas_tekan(const Project& proj, const LayananMphi& layanan = layanan_mphi());

}  // namespace kelvara::core::model_check
