#include "core/model_check/section_rules.h"

#include <cctype>
#include <cmath>
#include <string>

#include "core/base/lenient.h"
#include "core/catalog/bars.h"
#include "core/model_check/readers.h"
#include "core/model_check/tables.h"
#include "core/section_props/constants.h"
#include "core/section_props/dimension_checks.h"
#include "core/section_props/elastic_shape.h"

namespace kelvara::core::model_check {

namespace {

using section_props::DimensiSalah;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string awal(std::size_t n) { return "Section " + std::to_string(n) + ": "; }

Temuan temuan_dimensi(std::size_t n, const std::string& t, const DimensiSalah& d) {
    const std::string nilai = d.value ? teks_g(*d.value) : std::string();
    if (d.kind == "rongga") {
        const std::string luar = lower(section_props::label_field(t, *section_props::_VOID_LUAR(t)));
        return Temuan::error("SECTION-VOID",
                             awal(n) + "the core void diameter (" + nilai + ") is not smaller than the " + luar +
                                 ", so the section has no area.",
                             "Reduce the void diameter or enlarge the section.");
    }
    if (d.kind == "chamfer")
        return Temuan::error("SECTION-CHAMFER",
                             awal(n) + "the corner chamfer (" + nilai +
                                 ") is larger than half of the section width, so the four corner cuts overlap "
                                 "and the section has no valid shape.",
                             "Enter the length cut off each corner; it must not exceed half of the width.");
    if (d.kind == "casing")
        return Temuan::error("SECTION-CASING-WALL",
                             awal(n) + "the casing wall (" + nilai +
                                 ") is not smaller than half of the casing diameter, so there is no concrete "
                                 "inside the casing.",
                             "Enter the casing wall thickness, or a larger casing diameter.");
    return Temuan::error("SECTION-DIMENSION",
                         awal(n) + section_props::label_field(t, d.key) + " must be greater than zero (" +
                             (d.value ? nilai : std::string("not entered")) +
                             "). A zero diameter, width, area or moment of inertia gives the pile no bending "
                             "stiffness.",
                         "Enter the actual dimension in the Pile Sections step.");
}

// A plate dimension: blank or unreadable reads as 0.
double plat(const Map& p, std::string_view key) { return num_nonzero_or(p, key, 0.0); }

}  // namespace

std::vector<std::string> _material_wajib(const Section& sec) {
    const std::string& t = sec.type_key;
    const Map& p = sec.params;
    std::vector<std::string> out;
    if (anggota(_MATERIAL_BETON, t)) out.emplace_back("fc");
    if (anggota(_MATERIAL_BERTULANG, t) && !truthy_at(p, "plain_no_rebars")) {
        out.emplace_back("fy");
        out.emplace_back("Es");
    }
    if (anggota(_MATERIAL_BAJA, t)) {
        out.emplace_back("fy");
        out.emplace_back("Es");
    }
    if (t == "round_casing" || t == "round_casing_core") {
        // A wall that cannot be read at all counts as present, so that its
        // material is still required.
        const auto wall = blank_zero_number(p, "casing_wall", TooLarge::unreadable);
        if (!wall || *wall > 0.0) {
            out.emplace_back("casing_fy");
            out.emplace_back("casing_Es");
        }
    }
    return out;
}

std::optional<std::string> _profil_2026_salah(std::string_view t, const Map& p) {
    std::string_view jenis = t;
    std::string_view kunci_lebar = "flange_width";
    if (t == "elastic") {
        const Value* s = p.get("structural_shape");
        const std::string bentuk = s ? kunci_teks(*s) : std::string();
        jenis = bentuk == "c_strong" ? "steel_c" : bentuk == "t_weak" ? "steel_t" : bentuk == "box" ? "steel_box" : "";
        kunci_lebar = "width";
    }
    const bool kanal = jenis == "steel_c", tee = jenis == "steel_t", kotak = jenis == "steel_box";
    if (!kanal && !tee && !kotak) return std::nullopt;

    const double d = plat(p, "depth"), bf = plat(p, kunci_lebar), tf = plat(p, "flange_thickness"),
                 tw = plat(p, "web_thickness");
    if (min_py(min_py(min_py(d, bf), tf), tw) <= 0.0) return std::nullopt;

    if (tee) {
        if (tf >= d) return "the flange thickness is not smaller than the section depth";
        if (tw >= bf) return "the web thickness is not smaller than the flange width";
        return std::nullopt;
    }
    if (2.0 * tf >= d) return "the two flange thicknesses fill the whole section depth";
    if (kotak && 2.0 * tw >= bf) return "the two web thicknesses fill the whole flange width";
    if (kanal && tw >= bf) return "the web thickness is not smaller than the flange width";

    const double ls = kanal ? plat(p, "stiffener_length") : 0.0;
    const double ts = kanal ? plat(p, "stiffener_thickness") : 0.0;
    if (ls > 0.0 && ts <= 0.0) return "the stiffener has a length but no thickness";
    if (ls > 0.0 && ls >= 0.5 * d) return "the stiffener length reaches half of the section depth";

    const double r = plat(p, "corner_radius");
    if (r > 0.0) {
        if (r < tf) return "the corner radius is smaller than the plate thickness";
        if (2.0 * r > min_py(d, bf)) return "the corner radius is larger than half of the section depth or width";
        if (std::fabs(tw - tf) > 1e-9 * tf || (ls > 0.0 && std::fabs(ts - tf) > 1e-9 * tf))
            return kanal ? "with a corner radius the flange, web and stiffener thicknesses must be equal"
                         : "with a corner radius the flange and web thicknesses must be equal";
    }
    return std::nullopt;
}

std::vector<Temuan> _periksa_penampang(const Project& proj) {
    std::vector<Temuan> out;
    std::size_t n = 0;
    for (const Section& sec : proj.sections) {
        ++n;
        const std::string& t = sec.type_key;
        const Map& p = sec.params;

        for (const DimensiSalah& d : section_props::dimensi_tak_sah(sec)) out.push_back(temuan_dimensi(n, t, d));

        if (const auto alasan = _profil_2026_salah(t, p))
            out.push_back(Temuan::error("SECTION-GEOMETRY", awal(n) + *alasan + ".",
                                        "Check the plate dimensions of the steel profile in the Pile Sections step."));

        if (truthy_at(p, "use_eq_diameter_py") && section_props::_eq_diameter_berlaku(sec)) {
            const double eqd = angka_atau_nan(p.get("eq_diameter_py"));
            if (!(std::isfinite(eqd) && eqd > 0.0))
                out.push_back(Temuan::error(
                    "EQ-DIAMETER",
                    awal(n) +
                        "Use Equivalent Diameter for p-y Calculations is selected, but the equivalent diameter "
                        "is not greater than zero (" +
                        teks_g(eqd) + ").",
                    "Enter the equivalent diameter in the Options tab of the section, or clear the option."));
        }

        for (const std::string& key : _material_wajib(sec)) {
            const Value* v = p.get(key);
            if (!v || v->is_none() || (v->is_text() && v->as_text().empty())) continue;
            const double x = angka_atau_nan(v);
            if (!(x > 0.0))
                out.push_back(Temuan::error("SECTION-MATERIAL",
                                            awal(n) + section_props::label_field(t, key) +
                                                " must be greater than zero (" + teks_g(x) + ").",
                                            "Enter the actual material property in the Pile Sections step."));
        }
    }
    return out;
}

}  // namespace kelvara::core::model_check
