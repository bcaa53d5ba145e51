#include "core/model/mphi_service.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/section_props/constants.h"

namespace kelvara::core::model {

namespace {

std::mutex& mu() {
    static std::mutex m;
    return m;
}
std::shared_ptr<const PembangunMphi>& slot() {
    static std::shared_ptr<const PembangunMphi> s;
    return s;
}

template <class A>
bool di(const A& set, std::string_view k) {
    return std::find(set.begin(), set.end(), k) != set.end();
}

}  // namespace

PembangunMphi pasang_pembangun_mphi(PembangunMphi pembangun) {
    std::shared_ptr<const PembangunMphi> lama;
    {
        std::lock_guard lk(mu());
        lama = std::exchange(slot(), pembangun ? std::make_shared<const PembangunMphi>(std::move(pembangun)) : nullptr);
    }
    return lama ? *lama : PembangunMphi{};
}

std::optional<HasilMphi> build_section_mphi(const Section& section, std::string_view units, double P) {
    std::shared_ptr<const PembangunMphi> b;
    {
        std::lock_guard lk(mu());
        b = slot();
    }
    if (!b || !is_nonlinear_section(section)) return std::nullopt;
    return (*b)(section, units, P);
}


}  // namespace kelvara::core::model
