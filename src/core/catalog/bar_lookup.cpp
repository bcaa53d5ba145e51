/*
 * Answers area, diameter and custom-bar queries from memory, trying built-in keys exactly as given
 * and custom names and sentinels trimmed. The custom catalogue is held by reference, so it must
 * outlive the object and any pointer custom_bar returns. An unknown name throws for area and
 * diameter but gives nullptr from custom_bar.
 */
#include "core/catalog/bar_lookup.h"

#include <cmath>
#include <numbers>
#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"

namespace kelvara::core::catalog {

namespace {

[[noreturn]] void unlisted_bar(std::string_view size_key) {
    throw ValueError("Custom rebar " + repr_text(size_key) +
                     " was not found in the custom rebar catalogue (the catalogue is missing or damaged, "
                     "or the bar name was deleted).");
}

}  // namespace

const CustomBar* BarLookup::custom_bar(std::string_view size_key) const {
    const std::string_view name = strip(size_key);
    if (name.empty() || is_catalog_bar(size_key)) return nullptr;
    // Tested before the snapshot, so a sentinel word gives nullptr here even if a custom bar bears
    // that name; area_in2 and dia_in search the snapshot first.
    if (is_non_catalog_bar(name)) return nullptr;
    return custom_.find(name);
}

double BarLookup::area_in2(std::string_view size_key, double default_) const {
    for (const auto& [k, a] : BAR_AREA_IN2())
        if (k == size_key) return a;
    if (const BarInfo* b = vorda_bar_info(size_key)) return b->area_mm2 / MM2_PER_IN2;
    const std::string_view name = strip(size_key);
    if (const CustomBar* c = custom_.find(name)) return c->area_in2;
    if (is_non_catalog_bar(name)) return default_;
    unlisted_bar(size_key);
}

std::optional<double> BarLookup::dia_in(std::string_view size_key) const {
    if (const BarInfo* b = vorda_bar_info(size_key)) return b->diameter_mm / MM_PER_IN;
    const std::string_view name = strip(size_key);
    if (const CustomBar* c = custom_.find(name)) {
        // An outer diameter of 0 means none was listed, so the solid circle of equal area stands
        // in: 0.79 in² gives about 1.003 in.
        if (c->od_in > 0.0) return c->od_in;
        return std::sqrt(4.0 * c->area_in2 / std::numbers::pi);
    }
    if (is_non_catalog_bar(name)) return std::nullopt;
    unlisted_bar(size_key);
}

}  // namespace kelvara::core::catalog
