// The pre-run check reaches these rule sets through its services, because
// this module stands above the model check. They install themselves when
// the engine library loads and whenever pasang_layanan_prarun is called.
#include <mutex>

#include "core/lrfd/lrfd_combinations.h"
#include "core/model_check/special_services.h"
#include "core/special_findings/special_findings.h"

namespace kelvara::core::special_findings {

namespace {

class LayananPrarun final : public model_check::LayananKhusus {
public:
    std::vector<Map> lrfd_combinations(const Project& proj) const override {
        std::vector<Map> hasil;
        for (const auto& kb : special::lrfd_combinations(proj)) hasil.push_back(special::kombinasi_map(kb));
        return hasil;
    }
    std::vector<Temuan> _periksa_pushover_lc1(const Project& proj) const override {
        return special_findings::_periksa_pushover_lc1(proj);
    }
    std::vector<Temuan> periksa_shear_demand(const Project& proj) const override {
        return special_findings::periksa_shear_demand(proj);
    }
};

const bool dipasang_saat_muat = (pasang_layanan_prarun(), true);

}  // namespace

void pasang_layanan_prarun() {
    static std::once_flag sekali;
    std::call_once(sekali, [] {
        static const LayananPrarun layanan;
        model_check::pasang_layanan_khusus(&layanan);
    });
}

}  // namespace kelvara::core::special_findings
