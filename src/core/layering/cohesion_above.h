// The cohesion of the rows above a depth, as the wedge of a stiff clay row
// with free water reads it in the layering correction.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>

#include "core/base/lenient.h"
#include "core/soil_profile/layer_table.h"

namespace kelvara::core::layering::detail {

using soil_profile::MatRef;
using soil_profile::SoilLayers;

// Σ cu·(the part of row j above depth z) over the rows j < i, in their
// order, as the wedge of a row asks it of the rows above: the rows wholly
// above z add what they add at every deeper z, so asked of rows and depths
// in order, their running sum is carried from one request to the next
// instead of made again; asked out of order, it is made whole.
class CohesionAbove {
public:
    explicit CohesionAbove(const SoilLayers& layers) : layers_(layers) {}

    // The sum for row i at depth z.
    double sum(std::size_t i, double z) {
        if (!(i >= asked_row_ && z >= asked_depth_)) carry_ = false;
        asked_row_ = i;
        asked_depth_ = z;
        if (!carry_) return add_rows(0.0, 0, i, z);
        while (whole_ < i && layers_[whole_].z_bot <= z) {
            carried_ = add_rows(carried_, whole_, whole_ + 1, z);
            ++whole_;
        }
        return add_rows(carried_, whole_, i, z);
    }

private:
    double add_rows(double cu_a, std::size_t from, std::size_t to, double z) const {
        for (std::size_t j = from; j < to; ++j) {
            const MatRef& mj = layers_[j].material;
            if (!mj) continue;
            const double s = std::max(std::min(layers_[j].z_bot, z) - layers_[j].z_top, 0.0);
            if (s > 0) cu_a = cu_a + float_blank_zero_or(mj->params, "cu", 0.0) * s;
        }
        return cu_a;
    }

    const SoilLayers& layers_;
    bool carry_ = true;
    std::size_t asked_row_ = 0;
    double asked_depth_ = -std::numeric_limits<double>::infinity();
    std::size_t whole_ = 0;  // the rows before it are wholly above every depth asked
    double carried_ = 0.0;
};

}  // namespace kelvara::core::layering::detail
