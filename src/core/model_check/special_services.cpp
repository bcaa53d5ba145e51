#include "core/model_check/special_services.h"

#include <atomic>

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
    // Until the special-analysis findings install their rule sets, these
    // contribute nothing.
    std::vector<Temuan> _periksa_pushover_lc1(const Project&) const override { return {}; }
    std::vector<Temuan> periksa_shear_demand(const Project&) const override { return {}; }
};

const LayananBawaan& bawaan() {
    static const LayananBawaan layanan;
    return layanan;
}

std::atomic<const LayananKhusus*> terpasang{nullptr};

}  // namespace

const LayananKhusus& layanan_khusus() {
    const LayananKhusus* l = terpasang.load(std::memory_order_acquire);
    return l != nullptr ? *l : bawaan();
}

void pasang_layanan_khusus(const LayananKhusus* layanan) { terpasang.store(layanan, std::memory_order_release); }

}  // namespace kelvara::core::model_check
