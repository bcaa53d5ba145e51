#include "core/special/lrfd_checks.h"

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/model/mphi_service.h"
#include "core/soil_profile/switches.h"
#include "core/section_services/capacities.h"
#include "core/section_services/capacity.h"
#include "core/section_services/section_mphi.h"
#include "core/special/lrfd_ranges.h"

namespace kelvara::core::special {

namespace {

Value opsional(const std::optional<double>& x) { return x ? Value(*x) : Value(); }

std::optional<double> utilisasi(double dev, const std::optional<double>& cap) {
    if (!cap) return std::nullopt;
    if (*cap != 0.0) return dev / *cap;
    if (std::fabs(dev) > 0.0) return std::numeric_limits<double>::infinity();
    return std::nullopt;
}

}  // namespace

std::optional<std::tuple<double, double, double>> shear_capacity(const Section& s, std::string_view units) {
    const auto cap = section_services::shear_capacity(s, units);
    if (!cap) return std::nullopt;
    return std::make_tuple(cap->Vc, cap->Vs, cap->Vn);
}

std::optional<std::pair<double, std::string>> resistance_factor_aci(const Section& s, std::string_view units,
                                                                    double P) {
    const auto f = section_services::resistance_factor_aci(s, units, P);
    if (!f) return std::nullopt;
    return std::make_pair(f->phi, f->kelas);
}

std::pair<std::optional<double>, double> _kapasitas_geser_lrfd(const Section& s, std::string_view units,
                                                               double phi_user, const KapasitasGeser& shear) {
    if (s.type_key == "elastic") return {std::nullopt, phi_user};
    if (truthy_at(s.params, "estimate_resistance") && analysis::berisi(analysis::_TIPE_ESTIMASI_GESER, s.type_key)) {
        const double phi = analysis::_PHI_GESER_ACI.get();
        const auto cap = shear(s, units);
        if (cap && std::get<2>(*cap) != 0.0) return {std::get<2>(*cap), phi};
        return {0.0, phi};
    }
    const double vn = num_or(s.params, "shear_cap", 0.0);
    if (vn > 0.0) return {vn, phi_user};
    return {std::nullopt, phi_user};
}

std::vector<BarisSeksiLrfd> _lrfd_per_section(const Project& proj, const analysis::LoadCaseResult& res,
                                              std::string_view units, const KombinasiTerfaktor& cb, double phi_fl) {
    const auto rentang = _lrfd_rentang_penampang(proj, units);
    std::vector<BarisSeksiLrfd> rows;
    const std::size_t n = std::min(rentang.size(), proj.sections.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Section& s = proj.sections[i];
        const auto [za, zb] = rentang[i];
        BarisSeksiLrfd b;
        b.section = static_cast<std::int64_t>(i + 1);
        b.z_top = za;
        b.z_bot = zb;
        std::tie(b.dev_moment, b.dev_shear) = _lrfd_maks_di_rentang(res, za, zb, i == 0);
        const auto [Vn, phiv] = _kapasitas_geser_lrfd(s, units, cb.phi_shear);
        if (Vn) b.phiVn = phiv * *Vn;

        std::optional<double> Mn;
        if (s.type_key == "elastic_mcap") {
            const double m = num_or(s.params, "plas_mom_cap", 0.0);
            if (m != 0.0) Mn = m;
        } else if (s.type_key == "user_nonlinear" && analysis::_LRFD_USERMPHI_NOL.get()) {
            Mn = 0.0;
        } else if (model::is_nonlinear_section(s)) {
            const double P = phi_fl != 0.0 ? cb.axial / phi_fl : cb.axial;
            const auto h = section_services::build_section_mphi(s, units, P);
            if (h && h->Mn != 0.0) Mn = h->Mn;
        }
        if (Mn) b.phiMn = phi_fl * *Mn;
        b.phi_moment = phi_fl;
        b.phi_shear = phiv;
        b.moment_pass = !b.phiMn || b.dev_moment <= *b.phiMn;
        b.shear_pass = !b.phiVn || b.dev_shear <= *b.phiVn;
        b.util_moment = utilisasi(b.dev_moment, b.phiMn);
        b.util_shear = utilisasi(b.dev_shear, b.phiVn);
        rows.push_back(b);
    }
    return rows;
}

std::optional<RingkasGoverning> _lrfd_governing(const std::vector<BarisSeksiLrfd>& per_sec, std::string_view apa) {
    const bool geser = apa == "shear";
    const BarisSeksiLrfd* terpilih = nullptr;
    for (const BarisSeksiLrfd& b : per_sec) {
        const auto& u = geser ? b.util_shear : b.util_moment;
        if (!u) continue;
        if (!terpilih || *u > *(geser ? terpilih->util_shear : terpilih->util_moment)) terpilih = &b;
    }
    if (!terpilih) return std::nullopt;
    return RingkasGoverning{geser ? terpilih->phiVn : terpilih->phiMn,
                            geser ? terpilih->dev_shear : terpilih->dev_moment, terpilih->section};
}

Map baris_seksi_map(const BarisSeksiLrfd& b) {
    Map m;
    m.set("section", Value(static_cast<long long>(b.section)));
    m.set("z_top", b.z_top);
    m.set("z_bot", b.z_bot);
    m.set("dev_moment", b.dev_moment);
    m.set("dev_shear", b.dev_shear);
    m.set("phiMn", opsional(b.phiMn));
    m.set("phiVn", opsional(b.phiVn));
    m.set("phi_moment", b.phi_moment);
    m.set("phi_shear", b.phi_shear);
    m.set("moment_pass", b.moment_pass);
    m.set("shear_pass", b.shear_pass);
    m.set("util_moment", opsional(b.util_moment));
    m.set("util_shear", opsional(b.util_shear));
    return m;
}

Map governing_map(const RingkasGoverning& g) {
    Map m;
    m.set("cap", opsional(g.cap));
    m.set("dev", g.dev);
    m.set("section", Value(static_cast<long long>(g.section)));
    return m;
}

}  // namespace kelvara::core::special
