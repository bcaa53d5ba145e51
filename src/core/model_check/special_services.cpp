#include "core/model_check/special_services.h"

#include "core/lrfd/lrfd_combinations.h"

namespace kelvara::core::model_check {

namespace {

class LayananBawaan final : public LayananKhusus {
public:
    std::vector<Map> lrfd_combinations(const Project& proj) const override {
        std::vector<Map> hasil;
        for (const auto& kb : special::lrfd_combinations(proj)) hasil.push_back(special::kombinasi_map(kb));
        return hasil;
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
