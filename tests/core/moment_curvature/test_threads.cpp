// Sections evaluated on several threads at once: the caches fill with no
// ordering between the threads, and every thread gets the results a lone
// thread gets.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "core/moment_curvature/forces.h"
#include "core/moment_curvature/outlines.h"
#include "core/moment_curvature/roots.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/steel_candidates.h"
#include "helpers.h"

namespace kelvara::core::moment_curvature {
namespace {

// Holds one set of materials and builds the sections from it. Each call to sections() returns new
// section objects that point to the same steel and strand, so the results of two calls have equal
// content.
struct Fixture {
    std::shared_ptr<const Steel> st = test::steel(60000.0);
    std::shared_ptr<const Strand> strand = test::strand(270.0);
    Concrete conc = test::concrete(5000.0);

    // Spread bars, a prestressed section with sliced strands, a confined one.
    std::vector<FiberSection> sections() const {
        std::vector<BarEntry> bars;
        // Eight bars on a circle of radius 9 about depth 12: i = 0 lies at 3, i = 4 at 21, and the
        // bars i and 8 - i share a depth up to rounding.
        for (int i = 0; i < 8; ++i) bars.push_back({0.79, 12.0 - 9.0 * std::cos(2 * std::numbers::pi * i / 8), st});
        FiberSection spread = circ_section(24.0, bars);
        spread.bar_single_areas = std::vector<double>(8, 0.79);
        spread.rebar_sliced = true;
        FiberSection ps = rect_section(14.0, 14.0, {{0.153, 3.0, strand}, {0.153, 11.0, strand}});
        ps.prestressed = true;
        ps.prestrain = -0.006;
        ps.conc_prestrain = 0.0003;
        FiberSection conf = rect_section(18.0, 25.0, {{2.0, 3.0, st}, {2.0, 22.0, st}});
        conf.bar_single_areas = {1.0, 1.0};
        conf.rect_confined_slicing = std::pair{18.0, 2.5};
        conf.confined_conc = std::make_shared<const Concrete>(
            Concrete(ConcreteFields{.fc = 5000.0, .units = "US", .confined = true, .fl = 500.0}));
        // The order matters: the cache checks at the end of the test expect the spread bars at 0,
        // the prestressed section at 1 and the confined one at 2.
        return {spread, ps, conf};
    }
};

struct Result {
    std::vector<ForceMoment> forces;
    double depth;
    double critical_strain;
    // Compares the doubles exactly, without a tolerance, so a result that depends on thread order
    // in its last bit counts as wrong.
    bool operator==(const Result&) const = default;
};

Result evaluate(const FiberSection& s, const Concrete& conc) {
    Result r;
    // The two slice counts are what gives each checked cache its two entries; the calls below
    // reuse 100 and add no third. The values of c run from below zero to beyond the deepest
    // section.
    for (int n : {60, 100})
        for (double c : {-2.0, 3.0, 7.5, 12.0, 30.0}) r.forces.push_back(section_forces(s, conc, c, 1.5e-4, n));
    r.depth = concrete_tension_fiber_depth(s, 100);
    r.critical_strain = moment_curvature::detail::critical_steel_strain(s, 6.0, 2e-4, 100);
    return r;
}

TEST(SharedCaches, ManyThreadsOnSectionsThatShareMaps) {
    const Fixture fx;
    // What a lone thread gets on sections with caches of their own.
    std::vector<Result> expected;
    for (const FiberSection& s : fx.sections()) expected.push_back(evaluate(s, fx.conc));

    // Races depend on timing, so the run is repeated, each time with newly built sections.
    for (int round = 0; round < 5; ++round) {
        // Pairs of sections of identical content sharing every map, all empty.
        const std::vector<FiberSection> a = fx.sections();
        std::vector<FiberSection> b = fx.sections();
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Sections are paired by index because the entries are told apart by slice count;
            // sharing a map between sections of different content would hand one the other's
            // slices.
            b[i].attach(a[i].area_cache());
            b[i].attach(a[i].ps_bar_slice_cache());
            b[i].attach(a[i].rect_confined_cache());
            b[i].attach(a[i].manual_bar_area_cache());
        }
        Concrete spalling = fx.conc;
        spalling.spall = true;
        std::atomic<int> go{0};
        std::atomic<int> wrong{0};
        std::vector<std::shared_ptr<const Concrete>> intact(8);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                // Each thread counts itself in and spins until all eight have arrived, so that
                // they reach the empty caches together. The 8 must match the number of threads
                // started, or the loop never ends.
                go.fetch_add(1);
                while (go.load() < 8) {
                }
                const auto& mine = (t % 2 == 0) ? a : b;
                for (std::size_t i = 0; i < mine.size(); ++i) {
                    // Shifts the starting section by thread: threads 0 and 3 both begin with
                    // section 0, one from a and one from b, and so meet on the same shared maps.
                    const std::size_t k = (i + static_cast<std::size_t>(t)) % mine.size();
                    // Mismatches are only counted here; the check is made after the join, in the
                    // test's own thread.
                    if (!(evaluate(mine[k], fx.conc) == expected[k])) wrong.fetch_add(1);
                }
                // Each thread writes its own element of a vector sized beforehand, so no lock is
                // needed.
                intact[static_cast<std::size_t>(t)] = moment_curvature::detail::unspalled(spalling);
            });
        }
        for (auto& th : threads) th.join();
        EXPECT_EQ(wrong.load(), 0) << "round " << round;
        // Comparing shared pointers compares addresses: all threads must receive the same object,
        // not equal copies.
        for (const auto& u : intact) EXPECT_EQ(u, intact[0]);
        EXPECT_FALSE(intact[0]->spall);
        // One entry per slice count, whichever thread stored it.
        EXPECT_EQ(a[0].manual_bar_area_cache(false)->size(), 2u);
        EXPECT_EQ(a[1].ps_bar_slice_cache(false)->size(), 2u);
        EXPECT_EQ(a[2].rect_confined_cache(false)->size(), 2u);
    }
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
