#include "core/runs/runs.h"

namespace kelvara::core::runs {

analysis::LoadCaseResult run_load_case(Project&, analysis::PileModel&, const PileHeadLoad&, std::int64_t, bool,
                                       const TandaKasus&) {
    return {};
}

HasilRunAll run_all(Project&) { return {}; }

}  // namespace kelvara::core::runs
