// The layer context of ISO clay: facts of the whole soil column that the ISO
// clay curve needs at any depth of a layer (strength at the top of the file
// layer and its gradient, the averaged adhesion factor, the gap estimate,
// the TE/DSS ratio, a thick sand on top), handed to the curve builder in the
// material's parameters under "_iso".
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/value.h"
#include "core/pycurves/iso_clay.h"
#include "core/soil_profile/layer_table.h"

namespace kelvara::core::soil_profile {

// The test-type factors of the ISO clay curve serve the context too.
using pycurves::ISO_TEST;
using pycurves::iso_test_factor;

// The contexts computed on one layer table, keyed by the row, the width, the
// water and unit data, the tip and the material's parameters. Entries are
// only added.
class IsoMemo {
public:
    std::optional<Map> search(const std::string& key) const;
    void store_entry(const std::string& key, const Map& context);
    std::size_t size() const;

private:
    mutable std::mutex mu_;
    std::map<std::string, Map> contents_;
};

struct IsoArgs {
    std::size_t li = 0;          // row of the node
    double z = 0.0;              // node depth (not used by the context)
    double b = 0.0;              // p-y width at the node
    std::optional<double> wt;    // water table
    double gamma_w = 9.81;
    std::string units = "SI";
    std::optional<double> z_tip;  // none, zero or negative: no limit
};

// mat itself unless it is ISO clay; else a copy whose params carry "_iso".
MatRef iso_mat(const MatRef& mat, const SoilLayers& layers, const IsoArgs& a);

// The context of the file layer of row a.li for the ISO clay material mat.
Map iso_context(const SoilLayers& layers, const IsoArgs& a, const SoilMaterial& mat);

// The same with the arguments one by one, in the order the callers pass them.
inline MatRef iso_mat(const MatRef& mat, const SoilLayers& layers, std::size_t li, double z, double b,
                       std::optional<double> wt, double gamma_w, std::string_view units,
                       std::optional<double> z_tip) {
    return iso_mat(mat, layers, IsoArgs{li, z, b, wt, gamma_w, std::string(units), z_tip});
}
inline Map iso_context(const SoilLayers& layers, std::size_t li, double z, double b, std::optional<double> wt,
                        double gamma_w, std::string_view units, std::optional<double> z_tip,
                        const SoilMaterial& mat) {
    return iso_context(layers, IsoArgs{li, z, b, wt, gamma_w, std::string(units), z_tip}, mat);
}

namespace detail {
// The gap estimate of the whole profile.
bool iso_estimated_gap(const SoilLayers& layers, std::string_view units, std::optional<double> z_tip);
}  // namespace detail

}  // namespace kelvara::core::soil_profile
