#include "core/lrfd/lrfd_combinations.h"

#include <array>
#include <cmath>

#include "core/base/numtext.h"
#include "core/lrfd/compensated_sum.h"
#include "core/soil_physics/loading.h"

namespace kelvara::core::lrfd {

using project::LRFD_LOAD_TYPES;

namespace {

constexpr std::size_t N_CATEGORIES = LRFD_LOAD_TYPES.size();
constexpr double DEGREES_TO_RADIANS = 3.14159265358979323846 / 180.0;

struct Total {
    double shear = 0.0, moment = 0.0, axial = 0.0;
};

double factored_sum(const std::array<double, N_CATEGORIES>& g, const std::array<Total, N_CATEGORIES>& tot,
                        double Total::*component) {
    std::array<double, N_CATEGORIES> terms{};
    for (std::size_t c = 0; c < N_CATEGORIES; ++c) terms[c] = g[c] * (tot[c].*component);
    return compensated_sum(terms);
}

}  // namespace

std::vector<FactoredCombination> lrfd_combinations(const Project& proj) {
    std::array<Total, N_CATEGORIES> tot{};
    std::array<std::vector<const DistLoadSegment*>, N_CATEGORIES> seg{};
    for (const LRFDLoad& ld : proj.lrfd_loads) {
        const std::int64_t ti = ld.type_index == 0 ? 1 : ld.type_index;
        const std::int64_t t = ti - 1;
        if (t < 0 || t >= static_cast<std::int64_t>(N_CATEGORIES)) continue;
        Total& tt = tot[static_cast<std::size_t>(t)];
        tt.shear = tt.shear + ld.shear;
        tt.moment = tt.moment + ld.moment;
        tt.axial = tt.axial + ld.axial;
        if (ld.use_dist_load) {
            for (const DistLoadSegment& s : ld.dist_segments) seg[static_cast<std::size_t>(t)].push_back(&s);
        }
    }

    const bool batter = proj.options.incl_batter_slope && std::fabs(proj.pile_batter_angle) > 1e-12;
    std::vector<FactoredCombination> combinations;
    combinations.reserve(proj.lrfd_cases.size());
    for (const LRFDCase& lrfd_case : proj.lrfd_cases) {
        std::array<double, N_CATEGORIES> g{};
        for (std::size_t c = 0; c < N_CATEGORIES; ++c) g[c] = lrfd_case.factor_at(c);

        FactoredCombination kb;
        kb.name = lrfd_case.name;
        kb.phi_flexure = lrfd_case.phi_flexure == 0.0 ? 0.9 : static_cast<double>(lrfd_case.phi_flexure);
        kb.phi_shear = lrfd_case.phi_shear == 0.0 ? 0.85 : static_cast<double>(lrfd_case.phi_shear);
        const double H = factored_sum(g, tot, &Total::shear);
        const double M = factored_sum(g, tot, &Total::moment);
        const double P = factored_sum(g, tot, &Total::axial);
        double V = H;
        double axial = P;
        if (batter) {
            const double beta = static_cast<double>(proj.pile_batter_angle) * DEGREES_TO_RADIANS;
            const double a = H * std::cos(beta);
            const double b = P * std::sin(beta);
            V = a + b;
            axial = soil_physics::py_2026() ? P : P * std::cos(beta);
        }
        kb.V = V;
        kb.horizontal = H;
        kb.vertical = P;
        kb.M = M;
        kb.axial = axial;

        std::string formula;
        for (std::size_t c = 0; c < N_CATEGORIES; ++c) {
            if (!(std::fabs(g[c]) > 1e-12)) continue;
            for (const DistLoadSegment* s : seg[c]) {
                kb.dist.push_back(DistLoadSegment{s->x_top, g[c] * s->w_top, s->x_bottom, g[c] * s->w_bottom});
            }
            if (!formula.empty()) formula += " + ";
            formula += format_float(g[c], ".2f");
            formula += "*";
            formula += LRFD_LOAD_TYPES[c];
        }
        kb.formula = std::move(formula);
        combinations.push_back(std::move(kb));
    }
    return combinations;
}

Map combination_map(const FactoredCombination& kb) {
    List dist;
    dist.reserve(kb.dist.size());
    for (const DistLoadSegment& s : kb.dist) {
        Map seg;
        seg.set("x_top", static_cast<double>(s.x_top));
        seg.set("w_top", static_cast<double>(s.w_top));
        seg.set("x_bottom", static_cast<double>(s.x_bottom));
        seg.set("w_bottom", static_cast<double>(s.w_bottom));
        dist.emplace_back(std::move(seg));
    }
    Map m;
    m.set("name", kb.name);
    m.set("phi_flexure", kb.phi_flexure);
    m.set("phi_shear", kb.phi_shear);
    m.set("V", kb.V);
    m.set("horizontal", kb.horizontal);
    m.set("vertical", kb.vertical);
    m.set("M", kb.M);
    m.set("axial", kb.axial);
    m.set("dist", std::move(dist));
    m.set("formula", kb.formula);
    return m;
}

}  // namespace kelvara::core::lrfd
