// The material that governs a depth. A depth on a layer boundary belongs to
// the layer below, whose model is used; only the cohesive strength is shared
// between the two layers, and rock strengths get their own boundary rule.
#pragma once

#include "core/soil_profile/layer_table.h"

namespace kelvara::core::soil_profile {

struct MaterialAtDepth {
    MatRef material;
    double z_top = 0.0;
    double z_bot = 0.0;
};

// The governing row of depth z: the first with z_top <= z < z_bot, else the
// last row; (none, 0, 0) for an empty table. On a boundary below the ground
// surface the lower material comes back as a copy with the averaged
// cohesive strength.
MaterialAtDepth material_at(const SoilLayers& layers, double z);

// mat, or a copy with the lower layer's rock strength halved (or averaged
// with the soil above massive rock) at a boundary within tol of z.
MatRef zero_strength_rock_boundary(const SoilLayers& layers, double z, const MatRef& mat, double tol = 1e-09);

}  // namespace kelvara::core::soil_profile
