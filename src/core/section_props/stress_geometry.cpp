/*
 * Supplies the inertia, area, fibre distance and modulus behind the printed total stress. The
 * inertia query tries the gross concrete section first and then the rolled shape table, and
 * answers nullopt when neither applies, so that the caller recovers inertia from EI/E. Nullopt is
 * therefore a normal answer here, not a failure. Results are in base units, with the table's
 * metric values scaled from mm.
 */
#include "core/section_props/stress_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "core/base/lenient.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/shape_table.h"
#include "core/section_props/steel_geometry.h"
#include "core/section_props/switches.h"

namespace kelvara::core::section_props {

namespace {


bool starts_with(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }
bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::optional<GrossConcrete> detail::gross_concrete_2026(const Section& section, std::string_view units) {
    const std::string& t = section.type_key;
    const Map& p = section.params;
    auto g = [&p](std::string_view k) { return num_nonzero_or(p, k, 0.0); };
    // The void is read for types ending in "_void" alone, so a void diameter left in the
    // parameters of a solid section changes nothing.
    const double dv = ends_with(t, "_void") ? len_to_base(g("void_diameter"), units) : 0.0;
    const double Av = std::numbers::pi / 4.0 * dv * dv;
    const double Iv = std::numbers::pi / 64.0 * std::pow(dv, 4);
    if (t == "rect_concrete") {
        const double b = len_to_base(g("width"), units);
        const double h = len_to_base(g("depth"), units);
        if (b <= 0 || h <= 0) return std::nullopt;
        return GrossConcrete{h / 2.0, b * h, (b * std::pow(h, 3)) / 12.0};
    }
    if (t != "square_ps" && t != "square_ps_void" && t != "oct_ps" && t != "oct_ps_void") return std::nullopt;
    const double w = len_to_base(g("width") != 0.0 ? g("width") : g("diameter"), units);
    if (w <= 0) return std::nullopt;
    double A, I;
    if (starts_with(t, "square")) {
        // The chamfer stops at half the width, where the cut corners meet and the square has
        // become a diamond.
        const double ch = std::min(len_to_base(g("chamfer"), units), w / 2.0);
        A = (w * w) - ((2.0 * ch) * ch);
        // Takes off four corner triangles, each with its own inertia plus its area times the
        // squared distance to its centroid, which lies ch/3 in from the face. With w = 10 and ch =
        // 1 this is 833.33 - 43.67 = 789.67, and the area above is 98.
        I = std::pow(w, 4) / 12.0 -
            4.0 * (((ch * ch) / 2.0) * std::pow(w / 2.0 - ch / 3.0, 2) + std::pow(ch, 4) / 36.0);
    } else {
        const double r = w / 2.0;
        // The width is measured across the flats, so r is the inscribed radius and a the side
        // length: w = 10 gives a side of 4.14 and an area of 82.84.
        const double a = (2.0 * r) * std::tan(std::numbers::pi / 8.0);
        A = ((8.0 * r) * r) * std::tan(std::numbers::pi / 8.0);
        I = (A * ((12.0 * r) * r + a * a)) / 48.0;
    }
    // A void at least as large as the concrete would leave zero or negative area, which a stress
    // cannot be divided by.
    if (Av >= A) return std::nullopt;
    return GrossConcrete{w / 2.0, A - Av, I - Iv};
}

std::optional<double> detail::aisc_table_area(const Map& p, std::string_view units) {
    const auto r = aisc_get(aisc_name(p.get("aisc_size")));
    if (!r) return std::nullopt;
    return is_si(units) ? r->si.A * 1e-06 : r->us.A;
}

std::optional<double> stress_inertia(const Section& section, std::string_view units) {
    if (!stress_rules_2026()) return std::nullopt;
    if (const auto cai = detail::gross_concrete_2026(section, units)) return cai->I;
    const std::string& t = section.type_key;
    if (t != "aisc_strong" && t != "aisc_weak") return std::nullopt;
    const Map& p = section.params;
    // Pipes leave before the table is asked, so their stress inertia comes from EI/E.
    if (aisc_pipe_ids(p, units)) return std::nullopt;
    const auto r = aisc_get(aisc_name(p.get("aisc_size")));
    if (!r) return std::nullopt;
    const bool strong = t == "aisc_strong";
    // The table's metric inertia is in mm⁴, and 1e-12 brings it to m⁴.
    if (is_si(units)) return (strong ? r->si.Ix : r->si.Iy) * 1e-12;
    return strong ? r->us.Ix : r->us.Iy;
}

double detail::E_ref(const Section& section, std::string_view units) {
    const std::string& t = section.type_key;
    const Map& p = section.params;
    if (t == "elastic" || t == "elastic_mcap") return num_nonzero_or(p, "elastic_mod", 0.0);
    if (t == "steel_pipe" || t == "steel_h_strong" || t == "steel_h_weak" || contains(STEEL_PROFILE_TYPES_2026, t))
        return num_nonzero_or(p, "Es", 0.0);
    if (t == "aisc_strong" || t == "aisc_weak")
    {
        const double e = num_nonzero_or(p, "Es", 0.0);
        // Rolled shapes fall back to a default modulus for the unit system, while the other steel
        // types above return 0 when none is entered.
        return e != 0.0 ? e : (is_si(units) ? STEEL_ES_DEFAULT[1] : STEEL_ES_DEFAULT[0]);
    }
    return 0.0;
}

}  // namespace kelvara::core::section_props
