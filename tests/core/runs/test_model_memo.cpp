// The model a run builds is kept for the next build of the same project:
// a repeated build gives the same node curves (so that its solves find
// their evaluator built), and never a model that a fresh build would not
// give, whatever changed between the two builds.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/base/cache_registry.h"
#include "core/base/settings.h"
#include "core/runs/runs.h"
#include "core/section_props/switches.h"
#include "soft_clay_pipe.h"

namespace kelvara::core::runs {
namespace {

// Every number of the model a solve or a report reads, as bits, and the
// curves' reactions at a few deflections.
std::vector<std::uint64_t> model_bits(const model::PileModel& m) {
    std::vector<std::uint64_t> out;
    auto put = [&out](double v) { out.push_back(std::bit_cast<std::uint64_t>(v)); };
    for (const auto* v : {&m.EI, &m.b, &m.x_soil, &m.depth_below_head})
        for (const double x : *v) put(x);
    for (const auto& o : {m.c_fiber, m.area_sec, m.e_mod, m.i_sec})
        if (o)
            for (const double x : *o) put(x);
    for (const auto& c : m.curves) {
        if (!c) continue;
        for (const double y : {-0.02, 1e-4, 0.003, 0.05}) put(c->p(y));
        put(c->pu);
    }
    return out;
}

// A 20 m pile of soft clay, its upper half a round concrete section.
Project concrete_over_pipe() {
    Project p = test::soft_clay_pipe(610.0, 20.0, 40, 17.0, 18.0);
    p.sections[0].top = 10.0;
    Section rc;
    rc.name = "RC";
    rc.type_key = "round_concrete";
    rc.top = 0.0;
    rc.bottom = 10.0;
    rc.params = Map{{"diameter", 900}, {"cover", 75}, {"bar_size", "US Std. #8"}, {"n_trans", 0}, {"num_bars", 12},
                    {"fc", 30000.0}};
    p.sections.insert(p.sections.begin(), rc);
    return p;
}

TEST(ModelMemo, RepeatedBuildSharesTheNodeCurves) {
    clear_caches();
    const Project p = test::soft_clay_pipe(610.0, 20.0, 100, 17.0, 18.0);
    const model::PileModel first = pile_model(p);
    const model::PileModel second = pile_model(p);
    ASSERT_EQ(first.curves.size(), second.curves.size());
    for (std::size_t i = 0; i < first.curves.size(); ++i) {
        ASSERT_EQ(first.curves[i].has_value(), second.curves[i].has_value()) << i;
        if (first.curves[i]) {
            EXPECT_EQ(first.curves[i]->p_of_y, second.curves[i]->p_of_y) << i;
        }
    }
    EXPECT_EQ(model_bits(first), model_bits(second));
}

// Each change between two builds: the second build must equal a fresh
// build after the change, and (so that the case shows something) differ
// from the first.
TEST(ModelMemo, AChangeBetweenBuildsGivesTheFreshModel) {
    using Override = std::unique_ptr<settings::ScopedOverride<bool>>;
    struct Case {
        const char* name;
        std::function<Override(Project&)> change;
    };
    const std::vector<Case> cases = {
        {"a soil parameter", [](Project& p) { p.soils[0].params.set("cu", 25.0); return Override(); }},
        {"a thinner layer over a new one",
         [](Project& p) {
             p.soils.push_back(p.soils[0]);
             p.soils[1].params.set("cu", 60.0);
             p.layers.push_back(p.layers[0]);
             p.layers[1].soil_idx = 1;
             p.layers[0].thickness = 8.0;
             return Override();
         }},
        {"a section's diameter", [](Project& p) { p.sections[0].params.set("diameter", 800.0); return Override(); }},
        {"the increments", [](Project& p) { p.options.n_increments = 41; return Override(); }},
        {"a switch",
         [](Project&) {
             return std::make_unique<settings::ScopedOverride<bool>>(section_props::EC_SI_57000,
                                                                    !section_props::EC_SI_57000.peek());
         }},
    };
    for (const Case& c : cases) {
        clear_caches();
        Project p = concrete_over_pipe();
        const std::vector<std::uint64_t> before = model_bits(pile_model(p));
        const Override held = c.change(p);
        const std::vector<std::uint64_t> after = model_bits(pile_model(p));
        clear_caches();
        const std::vector<std::uint64_t> fresh = model_bits(pile_model(p));
        EXPECT_EQ(after, fresh) << c.name;
        EXPECT_NE(before, fresh) << c.name << ": the change should change the model";
    }
}

// A run of the kept model solves as a run of a fresh one, bit for bit.
TEST(ModelMemo, RunsOfAKeptModelAreBitIdentical) {
    Project p = test::soft_clay_pipe(610.0, 20.0, 100, 17.0, 18.0);
    PileHeadLoad lc;
    lc.load_type = 1;
    lc.v1 = 150.0;
    lc.axial = 300.0;
    p.pile_head_loads = {lc};
    auto bits = [](const RunAllResult& r) {
        std::vector<std::uint64_t> out;
        for (const auto& c : r.results)
            for (const auto* v : {&c.solve.y, &c.solve.moment, &c.solve.shear, &c.solve.soil_p, &c.solve.es})
                for (const double x : *v) out.push_back(std::bit_cast<std::uint64_t>(x));
        return out;
    };
    clear_caches();
    const RunAllResult fresh = run_all(p);
    ASSERT_TRUE(fresh.results.at(0).solve.converged);
    const RunAllResult kept = run_all(p);
    EXPECT_EQ(fresh.results.at(0).solve.iterations, kept.results.at(0).solve.iterations);
    EXPECT_EQ(bits(fresh), bits(kept));
}

// Runs on several threads at once, sharing the kept model, its evaluator
// and its moduli at rest, give the bits of a run alone.
TEST(ModelMemoThreads, ConcurrentRunsAreBitIdentical) {
    Project p = test::soft_clay_pipe(610.0, 20.0, 100, 17.0, 18.0);
    for (int k = 0; k < 4; ++k) {
        PileHeadLoad lc;
        lc.load_type = 1;
        lc.v1 = 60.0 + 40.0 * k;
        lc.axial = 100.0 * k;
        p.pile_head_loads.push_back(lc);
    }
    auto bits = [](const RunAllResult& r) {
        std::vector<std::uint64_t> out;
        for (const auto& c : r.results)
            for (const auto* v : {&c.solve.y, &c.solve.moment, &c.solve.es})
                for (const double x : *v) out.push_back(std::bit_cast<std::uint64_t>(x));
        return out;
    };
    clear_caches();
    Project alone_copy = p;
    const std::vector<std::uint64_t> alone = bits(run_all(alone_copy));
    clear_caches();
    std::vector<std::vector<std::uint64_t>> got(6);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < got.size(); ++t)
        threads.emplace_back([&p, &got, &bits, t] {
            Project own = p;
            got[t] = bits(run_all(own));
        });
    for (std::thread& t : threads) t.join();
    for (std::size_t t = 0; t < got.size(); ++t) EXPECT_EQ(got[t], alone) << "thread " << t;
}

}  // namespace
}  // namespace kelvara::core::runs
