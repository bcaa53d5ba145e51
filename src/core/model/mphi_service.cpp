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

bool is_nonlinear_section(const Section& s) {
    namespace sp = section_props;
    const std::string_view t = s.type_key;
    if (di(sp::_NONLINEAR_TYPES, t) || di(sp::_PS_TYPES, t) || di(sp::_STEEL_TYPES, t)) return true;
    if (t == "elastic_mcap") {
        try {
            return float_blank_zero_or(s.params, "plas_mom_cap", 0.0) > 0.0;
        } catch (const Error&) {
            return false;
        }
    }
    if (t == "user_nonlinear") {
        const Value* v = s.params.get("mphi_thrusts");
        return v && v->is_list() && !v->as_list().empty();
    }
    return false;
}

}  // namespace kelvara::core::model
