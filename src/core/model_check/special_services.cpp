#include "core/model_check/special_services.h"

namespace kelvara::core::model_check {

namespace {

class LayananBawaan final : public LayananKhusus {
public:
    std::vector<Map> lrfd_combinations(const Project&) const override {
        throw LayananBelumTersedia("lrfd_combinations is not available: the LRFD combinations are not part of "
                                   "this build yet");
    }
    // Rule sets that are not built contribute nothing.
    std::vector<Temuan> _periksa_pushover_lc1(const Project&) const override { return {}; }
    std::vector<Temuan> periksa_shear_demand(const Project&) const override { return {}; }
};

}  // namespace

const LayananKhusus& layanan_khusus() {
    static const LayananBawaan layanan;
    return layanan;
}

}  // namespace kelvara::core::model_check
