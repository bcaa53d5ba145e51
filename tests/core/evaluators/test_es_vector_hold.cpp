// The compiled kernel given the hold tables leaves a node inside its hold
// band to its held modulus without evaluating its law: after the hold, the
// moduli are those of the kernel without the tables, bit for bit, and a
// node in its band already has its held value before the hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/evaluators/kernels.h"
#include "core/evaluators/switches.h"
#include "core/evaluators/vec_reaction.h"
#include "curve_fixtures.h"

namespace kelvara::core::evaluators {
namespace {

using settings::ScopedOverride;
using testkit::same_bits;

TEST(EsVectorHold, GivesTheBitsOfTheKernelAndTheHold) {
    ScopedOverride grouped(FORCE_SCALAR, false);
    ScopedOverride compiled(SNB_MODULE, true);
    std::vector<pycurves::PyCurve> curves;
    for (const auto& k : testkit::curve_table()) curves.push_back(k.curve);
    const SoilModulusEvaluator v(curves);
    ASSERT_TRUE(v.nb_kernels && v.has_hold);
    ASSERT_LT(v.hold_nodes.size(), curves.size()) << "the table has nodes without a band";
    ASSERT_LT(v.hold_nodes_unpacked.size(), v.hold_nodes.size()) << "the kernel evaluates nodes with a band";
    const kernels::HoldTables hold{v.es_hold, v.es_hold_val, v.es_hold_val_up, HOLD_BAND_CAP};
    const std::vector<double> ys = testkit::test_deflections(testkit::curve_table());
    const std::size_t n = curves.size();
    std::vector<double> yrel(n), plain(n), held(n);
    std::vector<std::int64_t> every_node(n);
    for (std::size_t m = 0; m < n; ++m) every_node[m] = static_cast<std::int64_t>(m);
    std::size_t in_band = 0;
    for (std::size_t offset = 0; offset < ys.size(); ++offset) {
        for (std::size_t m = 0; m < n; ++m) yrel[m] = ys[(m * 5 + offset) % ys.size()];
        auto run = [&](std::vector<double>& Es, const kernels::HoldTables* h) {
            std::fill(Es.begin(), Es.end(), -1.0);
            kernels::es_vector(yrel, Es, v.packed_idx, v.packed_asym, v.packed_code, v.packed_P, v.packed_code_up,
                               v.packed_P_up, v.es_small, v.es_max, v.es_max_up, v.es_line, v.es_line_scaled, v.es_tiny,
                               v.es_tiny_up, ES_SEED_Y, TINY_Y, SoilModulusEvaluator::nfwk(), kernels::E_PY, h);
        };
        run(plain, nullptr);
        run(held, &hold);
        std::vector<double> before_hold = held;
        kernels::apply_es_hold(every_node, yrel, plain, v.es_hold, v.es_hold_val, v.es_hold_val_up, ES_SEED_Y, HOLD_BAND_CAP);
        // The hold over the band nodes alone, as the solver applies it.
        std::vector<double> band_only = before_hold;
        kernels::apply_es_hold(every_node, yrel, held, v.es_hold, v.es_hold_val, v.es_hold_val_up, ES_SEED_Y, HOLD_BAND_CAP);
        kernels::apply_es_hold(v.hold_nodes, yrel, band_only, v.es_hold, v.es_hold_val, v.es_hold_val_up, ES_SEED_Y,
                               HOLD_BAND_CAP);
        // After the kernel given the tables, the hold of the nodes it does
        // not evaluate, as the solver's passes apply it.
        std::vector<double> unpacked_only = before_hold;
        kernels::apply_es_hold(v.hold_nodes_unpacked, yrel, unpacked_only, v.es_hold, v.es_hold_val, v.es_hold_val_up,
                               ES_SEED_Y, HOLD_BAND_CAP);
        for (std::size_t m = 0; m < n; ++m) {
            EXPECT_TRUE(same_bits(held[m], plain[m])) << "node " << m << " at y = " << yrel[m];
            EXPECT_TRUE(same_bits(band_only[m], held[m])) << "node " << m << " at y = " << yrel[m];
            EXPECT_TRUE(same_bits(unpacked_only[m], held[m])) << "node " << m << " at y = " << yrel[m];
        }
        for (const std::int64_t mi : v.packed_idx) {
            const auto m = static_cast<std::size_t>(mi);
            const double a = std::fabs(yrel[m]);
            if (v.es_hold[m] > 0.0 && a > 0.0 && a <= v.es_hold[m] && (yrel[m] < 0.0 ? v.es_hold_val_up[m] : v.es_hold_val[m]) > 0.0) {
                ++in_band;
                EXPECT_TRUE(same_bits(before_hold[m], held[m])) << "node " << m << " in its band at y = " << yrel[m];
            }
        }
    }
    EXPECT_GT(in_band, 0u) << "the table has packed nodes inside their hold bands";
}

}  // namespace
}  // namespace kelvara::core::evaluators
