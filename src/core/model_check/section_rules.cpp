/*
 * Builds the error findings for pile sections that have no area, an impossible plate shape or a
 * material value that is not positive. check_sections walks the project's sections once and
 * appends findings rule by rule, so the push order is the order the caller sees. The plate rules
 * live in plate_fault, which returns a structured fault; profile_2026_error reduces it to its
 * reason text for the finding. The helpers at the top turn an invalid dimension into wording with
 * a value and unit. Nothing is kept between calls, and the project is only read.
 */
#include "core/model_check/section_rules.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include "core/base/lenient.h"
#include "core/catalog/bars.h"
#include "core/model_check/readers.h"
#include "core/model_check/tables.h"
#include "core/section_props/constants.h"
#include "core/section_props/dimension_checks.h"
#include "core/section_props/elastic_shape.h"
#include "core/sections/registry.h"
#include "core/units/units.h"

namespace kelvara::core::model_check {

using catalog::key_text;

namespace {

using section_props::InvalidDimension;

std::string lower(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for a negative char, which a
    // non-ASCII byte can be where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string initial(std::size_t n) { return "Section " + std::to_string(n) + ": "; }

// " mm", " in", " mm²": the unit a field of section type t is entered in,
// in the project's unit system; empty for a field without one.
std::string unit_suffix(const std::string& t, const std::string& key, const std::string& system) {
    // A matching key with an empty unit is skipped like a non-matching one, so the search can end
    // with no suffix. The leading space is part of the result, which lets callers append it
    // straight to a number.
    for (const fieldspec::FieldSpec& f : sections::get(t).fields) {
        if (f.key != key || f.unit.empty()) continue;
        const std::string shown = units::u(system, f.unit);
        return shown.empty() ? std::string() : " " + shown;
    }
    return {};
}

// Picks code and wording by the kind of the invalid dimension; a kind not named here falls through
// to the general SECTION-DIMENSION text. n is the section number shown to the user and starts at
// 1. The value may be absent, and then the text is empty and only the general case replaces it
// with "not entered".
CheckFinding dimension_finding(std::size_t n, const std::string& t, const InvalidDimension& d,
                               const std::string& system) {
    // A value that is no number ("nan") has no unit to show.
    const std::string value_text =
        d.value ? format_g_text(*d.value) + (std::isfinite(*d.value) ? unit_suffix(t, d.key, system) : std::string())
                : std::string();
    // The kind is matched as an exact string, so it must stay in step with the code that sets it.
    // The outer dimension is dereferenced without a test, so each section type that reports this
    // kind needs an entry for it.
    if (d.kind == "rongga") {
        const std::string outer = lower(section_props::label_field(t, *section_props::VOID_OUTER_DIMENSION(t)));
        return CheckFinding::error("SECTION-VOID",
                             initial(n) + "the core void diameter (" + value_text + ") is not smaller than the " + outer +
                                 ", so the section has no area.",
                             "Reduce the void diameter or enlarge the section.");
    }
    if (d.kind == "chamfer")
        return CheckFinding::error("SECTION-CHAMFER",
                             initial(n) + "the corner chamfer (" + value_text +
                                 ") is larger than half of the section width, so the four corner cuts overlap "
                                 "and the section has no valid shape.",
                             "Enter the length cut off each corner; it must not exceed half of the width.");
    if (d.kind == "casing")
        return CheckFinding::error("SECTION-CASING-WALL",
                             initial(n) + "the casing wall (" + value_text +
                                 ") is not smaller than half of the casing diameter, so there is no concrete "
                                 "inside the casing.",
                             "Enter the casing wall thickness, or a larger casing diameter.");
    return CheckFinding::error("SECTION-DIMENSION",
                         initial(n) + section_props::label_field(t, d.key) + " must be greater than zero (" +
                             (d.value ? value_text : std::string("not entered")) +
                             "). A zero diameter, width, area or moment of inertia gives the pile no bending "
                             "stiffness.",
                         "Enter the actual dimension in the Pile Sections step.");
}

// A pipe whose wall reaches its centre has no bore: the section properties
// would be those of a solid bar, which is not the pile that was described.
std::optional<CheckFinding> pipe_wall_finding(std::size_t n, const Section& sec, const std::string& system) {
    if (sec.type_key != "steel_pipe") return std::nullopt;
    const double D = number_or_nan(sec.params.get("diameter"));
    const double wall = number_or_nan(sec.params.get("wall_thickness"));
    // Unreadable numbers arrive as NaN and fail these comparisons, so this rule stays silent for
    // them, as it does for zero or negative values. Equality counts as a fault: a diameter of 600
    // with a wall of 300 leaves a bore of zero.
    if (!(D > 0.0 && wall > 0.0 && wall >= 0.5 * D)) return std::nullopt;
    const std::string mm = " " + units::u(system, "length_small");
    return CheckFinding::error("SECTION-PIPE-WALL",
                               initial(n) + "the pipe wall (" + format_g_text(wall) + mm +
                                   ") is not smaller than half of the outer diameter (" + format_g_text(D) + mm +
                                   "), so the pipe has no bore and would be analysed as a solid bar.",
                               "Enter the wall thickness of the pipe, or a larger outer diameter.");
}

// A plate dimension: blank or unreadable reads as 0.
double plate_value(const Map& p, std::string_view key) { return num_nonzero_or(p, key, 0.0); }

}  // namespace

// Collects keys in the order their findings will appear. Reinforcement keys drop out when
// plain_no_rebars is set, and casing keys depend on the casing wall as well as on the type.
std::vector<std::string> detail::required_materials(const Section& sec) {
    const std::string& t = sec.type_key;
    const Map& p = sec.params;
    std::vector<std::string> out;
    if (is_member(CONCRETE_MATERIALS, t)) out.emplace_back("fc");
    if (is_member(REINFORCED_MATERIALS, t) && !truthy_at(p, "plain_no_rebars")) {
        out.emplace_back("fy");
        out.emplace_back("Es");
    }
    if (is_member(STEEL_MATERIALS, t)) {
        out.emplace_back("fy");
        out.emplace_back("Es");
    }
    if (t == "round_casing" || t == "round_casing_core") {
        // A wall that cannot be read at all counts as present, so that its
        // material is still required.
        const auto wall = blank_zero_number(p, "casing_wall", TooLarge::unreadable);
        // A wall that reads as exactly 0 means there is no casing steel, so casing_fy and
        // casing_Es are not asked for.
        if (!wall || *wall > 0.0) {
            out.emplace_back("casing_fy");
            out.emplace_back("casing_Es");
        }
    }
    return out;
}

// Tests run from the main plates to the stiffener and then the corner radius, and the first fault
// found is returned, so one section yields at most one. Later tests rely on earlier ones having
// passed.
std::optional<detail::PlateFault> detail::plate_fault(std::string_view t, const Map& p) {
    std::string_view kind_code = t;
    std::string_view width_key = "flange_width";
    if (t == "elastic") {
        const Value* s = p.get("structural_shape");
        const std::string shape_text = s ? key_text(*s) : std::string();
        // An elastic section states its shape in a parameter and is mapped to the matching steel
        // kind, so both go through the same tests. A shape not listed gives an empty code and
        // leaves at the profile test below.
        kind_code = shape_text == "c_strong"  ? "steel_c"
                    : shape_text == "t_weak"  ? "steel_t"
                    : shape_text == "box"     ? "steel_box"
                    : shape_text == "h_strong" || shape_text == "h_weak" ? "steel_h"
                                                                          : "";
        // Elastic sections keep the flange width under another key. The name also goes into the
        // limit text, so the message refers to the parameter that section really has.
        width_key = "width";
    }
    if (kind_code == "steel_h_strong" || kind_code == "steel_h_weak") kind_code = "steel_h";
    const bool channel = kind_code == "steel_c", tee = kind_code == "steel_t", box = kind_code == "steel_box",
               h = kind_code == "steel_h";
    if (!channel && !tee && !box && !h) return std::nullopt;
    const std::string width(width_key);
    // Bound is left out where the limit is not a single number, as for a stiffener thickness that
    // merely has to be above 0.
    const auto fault = [](std::string reason, std::string field, std::string limit,
                          std::optional<double> bound = std::nullopt) {
        return PlateFault{std::move(reason), std::move(field), std::move(limit), bound};
    };

    const double d = plate_value(p, "depth"), bf = plate_value(p, width_key), tf = plate_value(p, "flange_thickness"),
                 tw = plate_value(p, "web_thickness");
    // A zero, negative or blank main dimension ends the geometry check without a fault, because
    // the comparisons below mean something only for positive sizes.
    if (min_py(min_py(min_py(d, bf), tf), tw) <= 0.0) return std::nullopt;

    // A tee has a single flange, so its thickness is held against the full depth. With depth 200
    // and flange 150 a tee passes, while the doubled test used for the other shapes (300 >= 200)
    // would refuse it.
    if (tee) {
        if (tf >= d)
            return fault("the flange thickness is not smaller than the section depth", "flange_thickness",
                         "less than depth", d);
        if (tw >= bf)
            return fault("the web thickness is not smaller than the flange width", "web_thickness",
                         "less than " + width, bf);
        return std::nullopt;
    }
    // Two flanges share the depth, and equality is refused since no web height would be left:
    // depth 300 with flanges of 150 gives 300 >= 300, and the bound reported is 150.
    if (2.0 * tf >= d)
        return fault("the two flange thicknesses fill the whole section depth", "flange_thickness",
                     "less than half of depth", 0.5 * d);
    // Only the box has two webs. At a width of 200, webs of 100 fill a box, whereas a channel or H
    // with a web of 100 still passes the single-web test that follows.
    if (box && 2.0 * tw >= bf)
        return fault("the two web thicknesses fill the whole flange width", "web_thickness",
                     "less than half of " + width, 0.5 * bf);
    // An H's web, as a channel's, is one plate across the flanges' width.
    if ((channel || h) && tw >= bf)
        return fault("the web thickness is not smaller than the flange width", "web_thickness", "less than " + width,
                     bf);
    // Stiffeners and corner radius are examined for channels and boxes only; the tee has already
    // returned above.
    if (h) return std::nullopt;

    // For a box both values are forced to 0, so the stiffener tests cannot fire even if such keys
    // are stored.
    const double ls = channel ? plate_value(p, "stiffener_length") : 0.0;
    const double ts = channel ? plate_value(p, "stiffener_thickness") : 0.0;
    // Length decides whether there is a stiffener: a thickness stored with zero length is ignored.
    if (ls > 0.0 && ts <= 0.0)
        return fault("the stiffener has a length but no thickness", "stiffener_thickness",
                     "greater than 0 with a stiffener_length");
    if (ls > 0.0 && ls >= 0.5 * d)
        return fault("the stiffener length reaches half of the section depth", "stiffener_length",
                     "less than half of depth", 0.5 * d);

    const double r = plate_value(p, "corner_radius");
    // A radius of 0 or blank means square corners and lifts the equal-thickness rule. Otherwise
    // the radius may run from the flange thickness to half of the smaller outer size, both ends
    // allowed: depth 200, width 80 and flange 6 accept 6 to 40.
    if (r > 0.0) {
        if (r < tf)
            return fault("the corner radius is smaller than the plate thickness", "corner_radius",
                         "at least flange_thickness", tf);
        if (2.0 * r > min_py(d, bf))
            return fault("the corner radius is larger than half of the section depth or width", "corner_radius",
                         "at most half of the smaller of depth and " + width, 0.5 * min_py(d, bf));
        // Thicknesses are compared with a tolerance relative to the flange, 6e-9 for a flange of
        // 6, so rounding in stored values raises no fault. The stiffener counts only when it has a
        // length, and if web and stiffener both differ the web is the field named.
        if (std::fabs(tw - tf) > 1e-9 * tf || (ls > 0.0 && std::fabs(ts - tf) > 1e-9 * tf))
            return channel ? fault("with a corner radius the flange, web and stiffener thicknesses must be equal",
                                   std::fabs(tw - tf) > 1e-9 * tf ? "web_thickness" : "stiffener_thickness",
                                   "equal to flange_thickness with a corner_radius", tf)
                           : fault("with a corner radius the flange and web thicknesses must be equal",
                                   "web_thickness", "equal to flange_thickness with a corner_radius", tf);
    }
    return std::nullopt;
}

std::optional<std::string> detail::profile_2026_error(std::string_view t, const Map& p) {
    if (std::optional<PlateFault> f = plate_fault(t, p)) return std::move(f->reason);
    return std::nullopt;
}

std::vector<CheckFinding> detail::check_sections(const Project& proj) {
    std::vector<CheckFinding> out;
    std::size_t n = 0;
    for (const Section& sec : proj.sections) {
        // Counted before any rule runs, so the first section is number 1 and sections without
        // findings still use up a number.
        ++n;
        const std::string& t = sec.type_key;
        const Map& p = sec.params;

        for (const InvalidDimension& d : section_props::invalid_dimensions(sec)) out.push_back(dimension_finding(n, t, d, proj.options.units));
        if (auto wall = pipe_wall_finding(n, sec, proj.options.units)) out.push_back(std::move(*wall));

        if (const auto reason_text = detail::profile_2026_error(t, p))
            out.push_back(CheckFinding::error("SECTION-GEOMETRY", initial(n) + *reason_text + ".",
                                        "Check the plate dimensions of the steel profile in the Pile Sections step."));

        if (truthy_at(p, "use_eq_diameter_py") && section_props::eq_diameter_applies(sec)) {
            const double eqd = number_or_nan(p.get("eq_diameter_py"));
            // Written as a negation so that NaN from a missing or unreadable value is reported
            // too. The isfinite test is needed for infinity, which would pass the comparison with
            // zero.
            if (!(std::isfinite(eqd) && eqd > 0.0))
                out.push_back(CheckFinding::error(
                    "EQ-DIAMETER",
                    initial(n) +
                        "Use Equivalent Diameter for p-y Calculations is selected, but the equivalent diameter "
                        "is not greater than zero (" +
                        format_g_text(eqd) + ").",
                    "Enter the equivalent diameter in the Options tab of the section, or clear the option."));
        }

        for (const std::string& key : detail::required_materials(sec)) {
            const Value* v = p.get(key);
            // An absent, None or empty entry produces no finding from this rule; only a value that
            // was entered is judged.
            if (!v || v->is_none() || (v->is_text() && v->as_text().empty())) continue;
            const double x = number_or_nan(v);
            // Text that is no number reads as NaN, and the negated comparison catches it together
            // with zero and negative values.
            if (!(x > 0.0))
                out.push_back(CheckFinding::error("SECTION-MATERIAL",
                                            initial(n) + section_props::label_field(t, key) +
                                                " must be greater than zero (" + format_g_text(x) + ").",
                                            "Enter the actual material property in the Pile Sections step."));
        }
    }
    return out;
}

}  // namespace kelvara::core::model_check
