// Bar sizes looked up against one snapshot of the user's custom rebar
// catalogue: the built-in catalogue first, then the snapshot, then the
// sentinels. A pass that asks about several bars reads the catalogue file
// once and sees one state of it throughout.
#pragma once

#include <optional>
#include <string_view>

#include "core/catalog/custom_rebar.h"

namespace kelvara::core::catalog {

class BarLookup {
public:
    explicit BarLookup(const CustomBarCatalog& custom) : custom_(custom) {}
    // Area in in²; a sentinel gives `default_`. A name in neither catalogue
    // throws ValueError, as bar_area_in2 does.
    double area_in2(std::string_view size_key, double default_ = 0.79) const;
    // Diameter in in, nullopt for a sentinel; throws as area_in2.
    std::optional<double> dia_in(std::string_view size_key) const;
    // The custom catalogue's bar of that name; nullptr for a built-in size,
    // a sentinel or a name the snapshot lacks.
    const CustomBar* custom_bar(std::string_view size_key) const;
    const CustomBarCatalog& custom() const { return custom_; }

private:
    const CustomBarCatalog& custom_;
};

}  // namespace kelvara::core::catalog
