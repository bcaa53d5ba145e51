#include "core/model_check/special_services.h"

#include "core/lrfd/lrfd_combinations.h"
#include "core/model_check/special_findings.h"

namespace kelvara::core::model_check {

namespace {

class LayananProgram final : public LayananKhusus {
public:
    std::vector<Map> lrfd_combinations(const Project& proj) const override {
        std::vector<Map> hasil;
        for (const auto& kb : special::lrfd_combinations(proj)) hasil.push_back(special::kombinasi_map(kb));
        return hasil;
    }
    std::vector<Temuan> _periksa_pushover_lc1(const Project& proj) const override {
        return model_check::_periksa_pushover_lc1(proj);
    }
    std::vector<Temuan> periksa_shear_demand(const Project& proj) const override {
        return model_check::periksa_shear_demand(proj);
    }
};

}  // namespace

const LayananKhusus& layanan_khusus() {
    static const LayananProgram layanan;
    return layanan;
}

}  // namespace kelvara::core::model_check
