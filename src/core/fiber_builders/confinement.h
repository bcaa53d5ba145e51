// Mander confinement of the core of reinforced round and rectangular
// sections: the lateral confining stress from the transverse steel, the
// confined law, its ultimate strain and the width of the confined core.
#pragma once

#include <string_view>

#include "core/base/value.h"
#include "core/moment_curvature/records.h"

namespace kelvara::core::fiber_builders {

struct ConfinedFl {
    double fl = 0.0;
    double d_s = 0.0;
    double rho_s = 0.0;
};

namespace detail {
// Confining stress, core diameter and volumetric ratio for a core of
// width B; all zero when the transverse data gives no confinement.
ConfinedFl confined_fl(const Map& p, std::string_view units, double B, double ast_total);

// Ultimate strain of the confined core, or 0.0.
double eps_cu_mander(const Map& p, std::string_view units, double rho_s, double fcc);

// Attaches the confined law and core width to a round section when asked for.
void apply_confinement(moment_curvature::FiberSection& sec, const Map& p, std::string_view units, double fc,
                        double D, double ast_total);
}  // namespace detail

struct ConfinedFlRect {
    double fl = 0.0;
    double bc = 0.0;
    double edge_y = 0.0;
    double rho_s = 0.0;
};

namespace detail {
ConfinedFlRect confined_fl_rect(const Map& p, std::string_view units, double w, double h, double ast);

void apply_confinement_rect(moment_curvature::FiberSection& sec, const Map& p, std::string_view units, double fc,
                             double w, double h, double ast);
}  // namespace detail

}  // namespace kelvara::core::fiber_builders
