// The built-in LRFD services of the batch run: the special analyses' LRFD
// run on a copy of the project (it re-derives the load-scope flags in
// place) and the capacity verdicts of the model check.
#include "core/batch/batch_run.h"
#include "core/model_check/special_findings.h"
#include "core/special/lrfd_run.h"

namespace kelvara::core::batch {

namespace {

class LrfdBawaan final : public LayananLrfd {
public:
    std::vector<BarisLrfd> run_lrfd(const Project& proj, bool include_profiles) const override {
        Project salinan = proj;
        std::vector<BarisLrfd> out;
        for (const special::RekamanKombinasi& r : special::run_lrfd(salinan, include_profiles)) {
            BarisLrfd b;
            b.baris = special::rekaman_map(r);
            if (r._result) b._result = *r._result;
            out.push_back(std::move(b));
        }
        return out;
    }
    std::vector<model_check::Temuan> periksa_lrfd(const std::vector<Map>& results) const override {
        return model_check::periksa_lrfd(results);
    }
};

}  // namespace

const LayananLrfd& layanan_lrfd() {
    static const LrfdBawaan bawaan;
    return bawaan;
}

}  // namespace kelvara::core::batch
