#include "core/model_check/mphi_services.h"

#include <string>

namespace kelvara::core::model_check {

namespace {

[[noreturn]] void belum_tersedia(const char* layanan) {
    throw MphiBelumTersedia(std::string(layanan) +
                            " is not available: the moment-curvature engine is not part of this build yet");
}

class LayananMesin final : public LayananMphi {
public:
    bool is_nonlinear_section(const Section&) const override { belum_tersedia("is_nonlinear_section"); }
    std::shared_ptr<const ModelSerat> section_to_fiber(const Section&, std::string_view) const override {
        belum_tersedia("section_to_fiber");
    }
    bool _ps_tanpa_kapasitas(const ModelSerat&) const override { belum_tersedia("_ps_tanpa_kapasitas"); }
    std::string _kunci_mphi(const Section&, std::string_view, double, std::string_view) const override {
        belum_tersedia("_kunci_mphi");
    }
    std::vector<TitikKurva> mphi_titik_beton(const Section&, std::string_view, double,
                                             const ModelSerat&) const override {
        belum_tersedia("mphi_titik_beton");
    }
    std::optional<double> kapasitas_tekan_nominal(const Project&) const override {
        belum_tersedia("kapasitas_tekan_nominal");
    }
    bool batal() const override { belum_tersedia("the cancel event"); }
};

}  // namespace

const LayananMphi& layanan_mphi() {
    static const LayananMesin layanan;
    return layanan;
}

}  // namespace kelvara::core::model_check
