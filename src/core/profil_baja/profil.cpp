#include "core/profil_baja/profil.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "core/profil_baja/sifat_memo.h"

namespace kelvara::core::profil_baja {

Profil::Profil(std::vector<Primitif> prims, double h, double b_py, std::shared_ptr<const Profil> pejal)
    : prims_(std::move(prims)), h_(h), b_py_(b_py), pejal_(std::move(pejal)) {}

// The cached properties are written under the memo lock, so a copy reads
// them under it too.
Profil::Profil(const Profil& other)
    : prims_(other.prims_), h_(other.h_), b_py_(other.b_py_), pejal_(other.pejal_) {
    const std::lock_guard<std::mutex> kunci(detail::kunci_memo());
    sifat_ = other.sifat_;
}

Profil& Profil::operator=(const Profil& other) {
    if (this != &other) {
        prims_ = other.prims_;
        h_ = other.h_;
        b_py_ = other.b_py_;
        pejal_ = other.pejal_;
        const std::lock_guard<std::mutex> kunci(detail::kunci_memo());
        sifat_ = other.sifat_;
    }
    return *this;
}

Profil::Profil(Profil&&) noexcept = default;
Profil& Profil::operator=(Profil&&) noexcept = default;
Profil::~Profil() = default;

namespace {

// The chord of a ring of radii ri..ro at distance dd from its centre; the
// inner root vanishes once dd reaches ri.
double tali(double ri, double ro, double dd) {
    return std::sqrt(ro * ro - dd * dd) - std::sqrt(std::max(ri * ri - dd * dd, 0.0));
}

}  // namespace

double Profil::lebar(double z) const {
    double w = 0.0;
    for (const Primitif& p : prims_) {
        if (const auto* s = std::get_if<Persegi>(&p)) {
            if (s->z0 <= z && z < s->z1) {
                w = w + s->b;
            } else if (z == s->z1 && s->z1 == h_ && s->z0 < s->z1) {
                w = w + s->b;
            }
        } else if (const auto* s = std::get_if<Busur>(&p)) {
            const double dd = (z - s->zc) * static_cast<double>(s->sisi);
            if (0.0 <= dd && dd < s->ro) w = w + tali(s->ri, s->ro, dd);
        } else if (const auto* s = std::get_if<Cincin>(&p)) {
            const double dd = std::fabs(z - s->zc);
            if (dd < s->ro) w = w + 2.0 * tali(s->ri, s->ro, dd);
        }
    }
    return w;
}

}  // namespace kelvara::core::profil_baja
