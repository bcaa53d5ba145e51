// What an edit may type into a section. A field whose value is a name of a
// catalogue (bar and tie sizes, strand sizes, rolled-shape names) takes a
// name of that catalogue, in any letter case, and holds it as the catalogue
// spells it; any other name is refused, with the nearest names. A value
// that follows another field (the area and diameter of a catalogue bar, the
// dimensions of a rolled shape, the strand rows of a strand type, the area
// and inertia computed from an outline) is refused when typed otherwise
// than it follows, with the field it follows and how to enter it instead.
//
// Messages give values in the section's stored units.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/custom_rebar.h"
#include "core/project/records.h"

namespace kelvara::core::sections {

// The names of `names` nearest the typed text, at most `count`, nearest
// first: names of the same letters (letter case aside) before the others,
// then by the numbers the names hold, the first (the nominal size) weighing
// most; ties keep the order of `names`.
std::vector<std::string> nearest_names(std::string_view typed, const std::vector<std::string>& names,
                                       std::size_t count = 3);

// Holds the typed parameter `key` of `section` to its catalogue: a name the
// catalogue holds but for letter case and surrounding blanks is written as
// the catalogue spells it; nullopt then, and for a key that names no
// catalogue field of the section. Otherwise the refusal, naming the
// catalogue (for a rolled shape its family) and the nearest names. For the
// manual bar rows, the rows whose bar size differs from the same row of
// `before` (the params before the edit) are held so.
std::optional<std::string> settle_catalogue_name(Section& section, std::string_view key, const Map& before,
                                                 const catalog::CustomBarCatalog& custom);

// The refusal of a typed value of `key` that the section's derivation
// replaced: which field the value follows, the value it follows to in
// `derived` (the section as derived), and how to enter one instead.
std::string follows_refusal(const Section& derived, std::string_view key, std::string_view units);

}  // namespace kelvara::core::sections
