/*
 * Checks that mphi_titik_beton returns exactly the curve that mphi_curve gives for the same fibre
 * model and options, and that its cache does not alter that answer. seksi builds a round concrete
 * shaft in SI and sama compares two curves value by value. The tests share the cache and the BATAL
 * flag, so they work on separate diameters, 901 to 904, and compare cache sizes with a count read
 * beforehand instead of with zero.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/fiber_builders/builder.h"
#include "core/section_services/mphi_titik.h"
#include "core/sections/registry.h"

namespace kelvara::core::section_services {
namespace {

namespace mc = moment_curvature;

Section seksi(double diameter, Map extra = {}) {
    Section s;
    s.name = "Shaft";
    s.type_key = "round_concrete";
    s.params = sections::default_params("round_concrete", "SI");
    s.params.set("num_bars", 12);
    s.params.set("diameter", diameter);
    // Extras go in last, so a test can override the bar count or the diameter as well as add a key
    // such as adjust_softening.
    for (const auto& [k, v] : extra) s.params.set(k, v);
    return s;
}

void sama(const mc::KurvaMPhi& a, const mc::KurvaMPhi& b) {
    // A size mismatch stops here, before the loop could index past the end of b. The values are
    // then compared without tolerance.
    ASSERT_EQ(a.pts.size(), b.pts.size());
    EXPECT_EQ(a.nominal_M, b.nominal_M);
    for (std::size_t i = 0; i < a.pts.size(); ++i) {
        EXPECT_EQ(a.pts[i].phi, b.pts[i].phi) << i;
        EXPECT_EQ(a.pts[i].M, b.pts[i].M) << i;
        EXPECT_EQ(a.pts[i].eps_comp, b.pts[i].eps_comp) << i;
    }
}

TEST(MphiTitikBeton, TheCurveIsTheSweepOfTheAnalysis) {
    const Section s = seksi(901.0);
    const auto fib = fiber_builders::section_to_fiber(s, "SI");
    ASSERT_TRUE(fib);
    mc::OpsiKurva o;
    o.P = 500.0;
    o.nslices = 100;
    o.n_points = 60;
    const auto sweep = mc::mphi_curve(*fib->sec, *fib->conc, o);
    ASSERT_FALSE(sweep.pts.empty());
    sama(mphi_titik_beton(s, "SI", 500.0), sweep);
    // A fibre model handed in gives the same curve.
    sama(mphi_titik_beton(s, "SI", 500.0, std::nullopt, &*fib), sweep);
    const auto fib2 = fiber_builders::section_to_fiber(seksi(902.0), "SI");
    sama(mphi_titik_beton(seksi(902.0), "SI", 500.0, std::nullopt, &*fib2), mphi_titik_beton(seksi(902.0), "SI", 500.0));
    // The section's softening option and the EI-only stop reach the sweep.
    const Section keras = seksi(901.0, Map{{"adjust_softening", false}});
    o.adjust_softening = false;
    sama(mphi_titik_beton(keras, "SI", 500.0), mc::mphi_curve(*fib->sec, *fib->conc, o));
    // o is reused, so softening goes back to true first; the last comparison then differs from the
    // first sweep in p_henti alone.
    o.adjust_softening = true;
    o.p_henti = 0.0;
    sama(mphi_titik_beton(s, "SI", 500.0, std::nullopt, nullptr, true), mc::mphi_curve(*fib->sec, *fib->conc, o));
}

TEST(MphiTitikBeton, TheCacheKeepsOneCurvePerContentAndHandsOutCopies) {
    const Section s = seksi(903.0);
    const std::size_t awal = _mphi_titik_cache_size();
    auto a = mphi_titik_beton(s, "SI", 0.0);
    const std::size_t satu = _mphi_titik_cache_size();
    // At 64 entries a new curve need not raise the count, so that size passes too.
    EXPECT_TRUE(satu == awal + 1 || satu == 64u);
    // The list belongs to the caller.
    const auto asli = a;
    a.pts.clear();
    a.pts.push_back(mc::MPhiPoint{});
    sama(mphi_titik_beton(s, "SI", 0.0), asli);
    // Another name or length is the same content.
    Section lain = s;
    lain.name = "Other";
    lain.params.set("length", 99.0);
    sama(mphi_titik_beton(lain, "SI", 0.0), asli);
    EXPECT_EQ(_mphi_titik_cache_size(), satu);
}

TEST(MphiTitikBeton, ASectionWithoutAFibreModelIsAnError) {
    Section s;
    s.type_key = "elastic";
    s.params = sections::default_params("elastic", "SI");
    EXPECT_THROW(mphi_titik_beton(s, "SI", 0.0), ValueError);
}

TEST(MphiTitikBeton, CancellationPassesThroughAndNothingIsKept) {
    const Section s = seksi(904.0);
    const std::size_t awal = _mphi_titik_cache_size();
    BATAL.store(true);
    try {
        (void)mphi_titik_beton(s, "SI", 0.0);
        ADD_FAILURE() << "not cancelled";
    } catch (const Dibatalkan&) {
    }
    // The flag outlives the call, so it is cleared before the last line asks for the same content
    // again and expects a curve with points.
    BATAL.store(false);
    EXPECT_EQ(_mphi_titik_cache_size(), awal);
    EXPECT_FALSE(mphi_titik_beton(s, "SI", 0.0).pts.empty());
}

}  // namespace
}  // namespace kelvara::core::section_services
