// The built-in LRFD services of the batch run: the special analyses' LRFD
// run on a copy of the project (it re-derives the load-scope flags in
// place) and the capacity verdicts of the model check.
#include "core/batch/batch_run.h"
#include "core/model_check/special_findings.h"
#include "core/special/lrfd_run.h"

namespace kelvara::core::batch {

namespace {

class DefaultLrfdService final : public LrfdService {
public:
    std::vector<LrfdRow> run_lrfd(const Project& proj, bool include_profiles) const override {
        Project duplicate = proj;
        std::vector<LrfdRow> out;
        for (const special::CombinationRecord& r : special::run_lrfd(duplicate, include_profiles)) {
            LrfdRow b;
            b.result = special::record_map(r);
            if (r.case_result) b.case_result = *r.case_result;
            out.push_back(std::move(b));
        }
        return out;
    }
    std::vector<model_check::CheckFinding> check_lrfd(const std::vector<Map>& results) const override {
        return model_check::check_lrfd(results);
    }
};

}  // namespace

const LrfdService& lrfd_service() {
    static const DefaultLrfdService fallback;
    return fallback;
}

}  // namespace kelvara::core::batch
