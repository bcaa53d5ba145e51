// The built-in LRFD services of the batch run: the LRFD analysis is not part
// of this build yet, so both say so with LayananBelumTersedia.
#include "core/batch/batch_run.h"

namespace kelvara::core::batch {

namespace {

class LrfdBawaan final : public LayananLrfd {
public:
    std::vector<BarisLrfd> run_lrfd(const Project&, bool) const override {
        throw model_check::LayananBelumTersedia("The LRFD analysis is not available in this build.");
    }
    std::vector<model_check::Temuan> periksa_lrfd(const std::vector<Map>&) const override {
        throw model_check::LayananBelumTersedia("The LRFD capacity check is not available in this build.");
    }
};

}  // namespace

const LayananLrfd& layanan_lrfd() {
    static const LrfdBawaan bawaan;
    return bawaan;
}

}  // namespace kelvara::core::batch
