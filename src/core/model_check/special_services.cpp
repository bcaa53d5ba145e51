/*
 * Connects the pre-run check's interface to the engine's LRFD combinations and rule functions
 * through one stateless object that forwards each call.
 */
#include "core/model_check/special_services.h"

#include "core/lrfd/lrfd_combinations.h"
#include "core/model_check/special_findings.h"

namespace kelvara::core::model_check {

namespace {

class EngineSpecialService final : public SpecialService {
public:
    std::vector<Map> lrfd_combinations(const Project& proj) const override {
        std::vector<Map> outcome;
        for (const auto& kb : lrfd::lrfd_combinations(proj)) outcome.push_back(lrfd::combination_map(kb));
        return outcome;
    }
    std::vector<CheckFinding> check_pushover_lc1(const Project& proj) const override {
        return model_check::detail::check_pushover_lc1(proj);
    }
    std::vector<CheckFinding> check_shear_demand(const Project& proj) const override {
        // The qualification is needed: a plain check_shear_demand(proj) would find this member and
        // call itself without end.
        return model_check::check_shear_demand(proj);
    }
};

}  // namespace

const SpecialService& special_service() {
    // Built on the first call and shared by all later callers.
    static const EngineSpecialService service;
    return service;
}

}  // namespace kelvara::core::model_check
