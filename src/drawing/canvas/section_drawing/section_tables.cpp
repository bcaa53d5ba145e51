/*
 * Picks the drawing shape of a section, tells whether it has a dimension to draw or a steel
 * outline turned to its weak axis, and matches types that pair up. The functions keep no state, so
 * they may be called in any order. Parameters are read as text or as a number, and a missing key
 * gets a fallback or is skipped.
 */
#include "drawing/canvas/section_drawing/section_tables.h"

#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/catalog/strands.h"
#include "core/sections/registry.h"

namespace kelvara::drawing::canvas::section_drawing {

namespace {

// Changes A to Z only, so the result does not depend on the locale.
std::string ascii_lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The plain text form of params[key], or dflt when the key is missing.
std::string text_or(const core::Map& p, std::string_view key, std::string_view dflt) {
    const core::Value* v = p.get(key);
    return v ? core::str(*v) : std::string(dflt);
}

}  // namespace

std::string_view preview_shape(const core::Section& section) {
    const std::string_view type_key = section.type_key;
    const core::Map& p = section.params;
    if (type_key == "elastic" || type_key == "elastic_mcap")
        return look_up(STRUCTURAL_DRAWING_SHAPES, text_or(p, "structural_shape", "circular")).value_or("round");
    if (is_one_of(AISC_SHAPES, type_key)) {
        const std::string family = text_or(p, "aisc_family", "");
        const std::string lower = ascii_lower(family);
        if (lower == "pipe" || lower == "hss round") return "pipe";
        // The view refers to a literal in the table, not to the local family text, so it outlives
        // this call. A family without an entry, such as "W", goes on to the registry's shape.
        if (auto shape = look_up(AISC_DRAWING_SHAPES, family)) return *shape;
    }
    if (type_key == "steel_c") return "c";
    if (type_key == "steel_t") return "t";
    if (type_key == "steel_box") return "box";
    return core::sections::get(type_key).shape;
}

bool has_section_geometry(const core::Map& params) {
    for (std::string_view key : {"diameter", "width", "depth"}) {
        const core::Value* v = params.get(key);
        // A missing key gives a null pointer, so this test must come before v is dereferenced.
        if (core::is_blank(v)) continue;
        if (const auto x = core::as_double(*v); x && *x > 0.0) return true;
    }
    return false;
}

bool has_section_geometry(const core::Section& section) { return has_section_geometry(section.params); }

bool bends_about_weak_axis(std::string_view type_key, const core::Map& params) {
    if (type_key == "steel_h_weak" || type_key == "aisc_weak" || type_key == "steel_t") return true;
    if (type_key != "elastic" && type_key != "elastic_mcap") return false;
    const std::string shape = ascii_lower(text_or(params, "structural_shape", ""));
    return shape == "h_weak" || shape == "aisc_weak" || shape == "t_weak";
}

bool are_paired_types(std::string_view a, std::string_view b) {
    // The order of a and b does not matter, and a type is not paired with itself, since no entry
    // names one type twice.
    for (const auto& [x, y] : PAIRED_TYPES)
        if ((a == x && b == y) || (a == y && b == x)) return true;
    return false;
}

}  // namespace kelvara::drawing::canvas::section_drawing
