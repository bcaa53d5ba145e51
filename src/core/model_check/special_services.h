// What the pre-run check needs of the special analyses and of the run
// gate's rule sets, behind one small interface: the factored LRFD load
// combinations, and the input findings of the pushover based on load case 1
// and of the shear-demand analysis.
//
// lrfd_combinations is the analysis' own (core/special). The two rule sets
// are not yet built; until they are, the services of layanan_khusus()
// behave as follows:
//   _periksa_pushover_lc1   no findings
//   periksa_shear_demand    no findings
// Wiring them in means implementing the methods of the built-in service in
// special_services.cpp with the functions of the same names. Tests supply
// their own LayananKhusus.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/base/value.h"
#include "core/model_check/temuan.h"
#include "core/project/records.h"

namespace kelvara::core::model_check {

// A service that is not part of this build.
class LayananBelumTersedia : public NotImplementedError {
public:
    using NotImplementedError::NotImplementedError;
};

class LayananKhusus {
public:
    virtual ~LayananKhusus() = default;
    // One map per LRFD load combination, in the order of lrfd_cases; the
    // combination's factored axial load is under "axial".
    virtual std::vector<Map> lrfd_combinations(const Project& proj) const = 0;
    // The error findings on the pushover based on load case 1
    // (PUSH-LC1-NOLC, PUSH-LC1-FACTORS, PUSH-LC1-STEPS).
    virtual std::vector<Temuan> _periksa_pushover_lc1(const Project& proj) const = 0;
    // The findings on the input of the shear-demand analysis (SD-LENGTHS,
    // SD-COUNT-MAX, SD-INC, SD-MOVE-EMPTY, SD-MOVE-ZERO).
    virtual std::vector<Temuan> periksa_shear_demand(const Project& proj) const = 0;
};

// The program's own services (see above for what is not available yet).
const LayananKhusus& layanan_khusus();

}  // namespace kelvara::core::model_check
