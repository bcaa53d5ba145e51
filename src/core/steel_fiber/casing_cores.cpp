#include "core/steel_fiber/casing_cores.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "core/base/numtext.h"
#include "core/profil_baja/builders.h"
#include "core/profil_baja/rolled_families.h"
#include "core/section_props/constants.h"
#include "core/section_props/shape_table.h"

namespace kelvara::core::steel_fiber {

using section_props::_len_to_base;
using section_props::is_si;

namespace {

const Map& kosong() {
    static const Map m;
    return m;
}

std::string text_of(const Map& p, std::string_view key, std::string_view dflt = {}) {
    const Value* v = p.get(key);
    return v ? str(*v) : std::string(dflt);
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool inti_aisc_pipa(const Map* p) {
    const Map& m = p ? *p : kosong();
    const std::string ct = text_of(m, "core_type");
    if (ct != "aisc_strong" && ct != "aisc_weak") return false;
    const std::string fam = lower(text_of(m, "core_aisc_family"));
    return fam == "pipe" || fam == "hss round";
}

std::optional<std::pair<double, double>> _inti_hss_bulat(const Map* p, std::string_view units) {
    const Map& m = p ? *p : kosong();
    if (lower(text_of(m, "core_aisc_family")) != "hss round" || !inti_aisc_pipa(&m)) return std::nullopt;
    const auto rec = section_props::aisc_get(section_props::aisc_name(m.get("core_aisc_size")));
    if (!rec) return std::nullopt;
    const section_props::AiscDims& src = is_si(units) ? rec->si : rec->us;
    if (src.d <= 0 || src.t <= 0) return std::nullopt;
    return std::pair{_len_to_base(src.d, units), _len_to_base(src.t, units)};
}

std::optional<profil_baja::Profil> _profil_inti(const Map& p, std::string_view units,
                                                const section_props::ParamReader& g) {
    using namespace profil_baja;
    const std::string ct = text_of(p, "core_type", "steel_pipe");
    double d = _len_to_base(g("core_depth"), units);
    double bf = _len_to_base(g("core_bf"), units);
    double tf = _len_to_base(g("core_tf"), units);
    double tw = _len_to_base(g("core_tw"), units);
    auto terkecil = [&] { return std::min({d, bf, tf, tw}); };
    if (section_props::contains(section_props::_INTI_2026, ct)) {
        if (terkecil() <= 0) return std::nullopt;
        if (ct == "c_strong") return profil_c(bf, d, tf, tw);
        if (ct == "c_weak") return profil_aisc("C", false, d, bf, tf, tw, 0.0);
        if (ct == "t_strong") return profil_t_kuat(bf, d, tf, tw);
        if (ct == "t_weak") return profil_t_lemah(bf, d, tf, tw);
        return profil_box(bf, d, tf, tw);
    }
    const std::string family = text_of(p, "core_aisc_family");
    const std::string name = section_props::aisc_name(p.get("core_aisc_size"));
    if (const auto rec = section_props::aisc_get(name); rec && terkecil() <= 0) {
        const section_props::AiscDims& src = is_si(units) ? rec->si : rec->us;
        if (d == 0) d = _len_to_base(src.d, units);
        if (bf == 0) bf = _len_to_base(src.bf, units);
        if (tf == 0) tf = _len_to_base(src.tf, units);
        if (tw == 0) tw = _len_to_base(src.tw, units);
    }
    if (terkecil() <= 0) return std::nullopt;
    const double s_in = family == "2L" ? spasi_2l(name) : 0.0;
    const double spasi = _len_to_base(s_in * (is_si(units) ? 25.4 : 1.0), units);
    return profil_aisc(family, ct == "aisc_strong", d, bf, tf, tw, 0.0, spasi, name);
}

moment_curvature::WidthFn _annulus_wof(double D, double Di) {
    const double R = D / 2.0;
    const double Ri = Di / 2.0;
    return moment_curvature::WidthFn([R, Ri](double d) {
        const double y = R - d;
        const double luar = 2.0 * std::sqrt(std::max(R * R - y * y, 0.0));
        const double dalam = std::fabs(y) < Ri ? 2.0 * std::sqrt(std::max(Ri * Ri - y * y, 0.0)) : 0.0;
        return luar - dalam;
    });
}

}  // namespace kelvara::core::steel_fiber
