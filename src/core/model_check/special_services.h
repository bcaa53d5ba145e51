// What the pre-run check needs of the special analyses and of the run
// gate's rule sets, behind one small interface: the factored LRFD load
// combinations, and the input findings of the pushover based on load case 1
// and of the shear-demand analysis.
//
// lrfd_combinations is the analysis' own (core/lrfd). The two rule sets
// belong to the special-analysis findings, which stand above this module:
// they install themselves with pasang_layanan_khusus (at load of the engine
// library, and whenever their module is first used); until then both give
// no findings. Tests supply their own LayananKhusus.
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

// The program's own services: the installed ones, else the built-in.
const LayananKhusus& layanan_khusus();
// Installs the program's services (an object that lives for the process);
// nullptr puts back the built-in ones.
void pasang_layanan_khusus(const LayananKhusus* layanan);

}  // namespace kelvara::core::model_check
