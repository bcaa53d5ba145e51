#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "core/base/errors.h"
#include "core/evaluators/ei_functions.h"
#include "core/model/mphi_build_cache.h"
#include "core/model/mphi_service.h"
#include "core/runs/ei_user.h"
#include "core/runs/runs_ei.h"
#include "core/section_props/depth_queries.h"

namespace kelvara::core::runs {
namespace {

using soil_profile::EiFunctionPtr;

Section pile_section(std::string type, double top, double bottom, std::string name = "S") {
    Section s;
    s.name = std::move(name);
    s.type_key = std::move(type);
    s.top = top;
    s.bottom = bottom;
    return s;
}

// Nodes every metre from the head; EI 1e5; each node holds a copy of the
// section that covers it, as the model builder leaves them.
model::PileModel model_from(const Project& p, int n) {
    model::PileModel m;
    m.n_nodes = n;
    m.h = 1.0;
    for (int i = 0; i < n; ++i) {
        m.depth_below_head.push_back(i);
        m.EI.push_back(1e5);
        const Section* s = section_props::section_at_depth(p, i);
        m.node_section.push_back(s ? std::make_shared<const Section>(*s) : nullptr);
    }
    m.context = model::ModelContext{.units = "SI"};
    return m;
}

// A hand-made moment-curvature builder: EI = base_ei + thrust at small
// curvature, or as set per section name; it records every call.
struct HandMadeBuilder {
    struct RecordedCall {
        std::string section_name;
        double P;
    };
    std::vector<RecordedCall> call_log;
    double base_ei = 2e5;
    std::string no_curve_section;  // a section name that builds to nothing
    double axial_limit = 1e300;

    // The builder the runs are given; it lives no longer than this object.
    model::MphiBuilder construct() {
        return [this](const Section& s, std::string_view, double P) -> std::optional<model::MphiResult> {
            call_log.push_back({s.name, P});
            if (std::fabs(P) > axial_limit) throw AxialCapacityError("thrust beyond the axial capacity");
            if (s.name == no_curve_section) return model::MphiResult{nullptr, 0.0, 0.0};
            const double ei = base_ei + P;
            auto f = std::make_shared<const evaluators::TableEIFunction>(std::vector<double>{0.001, 0.01},
                                                                   std::vector<double>{ei * 0.001, ei * 0.002}, ei);
            return model::MphiResult{f, 0.0, ei};
        };
    }
};

TEST(BuildEiOfM, ElasticPileHasNoFunctionsAndNoCache) {
    HandMadeBuilder b;
    Project p;
    p.sections = {pile_section("elastic", 0, 10)};
    auto m = model_from(p, 5);
    const auto [ei, adaptive] = build_ei_of_M(p, m, 0.0, b.construct());
    EXPECT_FALSE(ei);
    EXPECT_FALSE(adaptive);
    EXPECT_FALSE(m.mphi_build_cache);
    EXPECT_TRUE(b.call_log.empty());
}

TEST(BuildEiOfM, SteelMakesItAdaptiveAndNullCurvesAreCached) {
    HandMadeBuilder b;
    b.no_curve_section = "S";
    Project p;
    p.sections = {pile_section("steel_pipe", 0, 10)};
    auto m = model_from(p, 4);
    auto [ei, adaptive] = build_ei_of_M(p, m, 0.0, b.construct());
    ASSERT_TRUE(ei);
    EXPECT_EQ(ei->size(), 4u);
    for (const auto& f : *ei) EXPECT_EQ(f, nullptr);
    EXPECT_TRUE(adaptive);
    EXPECT_EQ(m.EI, std::vector<double>(4, 1e5));
    build_ei_of_M(p, m, 0.0, b.construct());
    EXPECT_EQ(b.call_log.size(), 1u) << "the null result was cached";
}

TEST(BuildEiOfM, CapWithoutCapacityIsNotNonlinearButStillAdaptive) {
    HandMadeBuilder b;
    for (const Value& cap : {Value(0.0), Value(-5.0), Value("abc")}) {
        Project p;
        p.sections = {pile_section("elastic_mcap", 0, 10)};
        p.sections[0].params.set("plas_mom_cap", cap);
        auto m = model_from(p, 3);
        const auto [ei, adaptive] = build_ei_of_M(p, m, 0.0, b.construct());
        EXPECT_FALSE(ei);
        EXPECT_TRUE(adaptive);
    }
}

TEST(BuildEiOfM, NodesOfOneSectionShareOneCurveAcrossNearlyEqualThrusts) {
    HandMadeBuilder b;
    Project p;
    p.sections = {pile_section("round_concrete", 0, 2, "A"), pile_section("round_concrete", 2, 4, "A")};
    auto m = model_from(p, 5);  // nodes 0,1,2 in the first record, 3,4 in the second
    const auto [ei1, ad1] = build_ei_of_M(p, m, 100.0, b.construct());
    ASSERT_TRUE(ei1);
    EXPECT_FALSE(ad1);
    const auto& v = *ei1;
    EXPECT_EQ(v[0], v[1]);
    EXPECT_EQ(v[1], v[2]);
    EXPECT_EQ(v[3], v[4]);
    EXPECT_NE(v[2], v[3]) << "an equal section with its own record has its own entry";
    ASSERT_EQ(b.call_log.size(), 2u);
    const auto [ei2, ad2] = build_ei_of_M(p, m, 100.0000000001, b.construct());
    EXPECT_EQ(b.call_log.size(), 2u) << "thrusts equal to 9 decimals share the curve";
    EXPECT_EQ((*ei2)[0], v[0]);
    EXPECT_EQ(b.call_log[0].P, 100.0);
    EXPECT_EQ(m.EI[0], 2e5 + 100.0) << "seeded from the curve";
    build_ei_of_M(p, m, 100.000001, b.construct());
    EXPECT_EQ(b.call_log.size(), 4u);
    // Section data changed under the same model: never the old data's curve.
    for (int i = 0; i < 3; ++i) {
        Section edited = *m.node_section[i];
        edited.params.set("diameter", 900);
        m.node_section[i] = std::make_shared<const Section>(std::move(edited));
    }
    p.sections[0].params.set("diameter", 900);
    const auto [ei3, ad3] = build_ei_of_M(p, m, 100.0, b.construct());
    EXPECT_EQ(b.call_log.size(), 5u);
    EXPECT_NE((*ei3)[0], v[0]);
    EXPECT_EQ((*ei3)[3], v[3]);
}

Value user_table(std::initializer_list<double> thrusts) {
    List l;
    for (double t : thrusts) l.push_back(Value(List{Value(t), Value(List{Value(List{Value(0.001), Value(1.0)})})}));
    return Value(std::move(l));
}

// As the model builder leaves them: the nodes of one record share one
// section object.
model::PileModel model_sharing_sections(const Project& p, int n) {
    model::PileModel m = model_from(p, n);
    std::map<const Section*, std::shared_ptr<const Section>> shared;
    for (int i = 0; i < n; ++i) {
        const Section* s = section_props::section_at_depth(p, i);
        if (!s) continue;
        auto& copy = shared[s];
        if (!copy) copy = m.node_section[i];
        m.node_section[i] = copy;
    }
    return m;
}

// Sections are worked out once per call for all the nodes that share them;
// each node must still get what its own section and depth gave it node by
// node (every node holding an object of its own): the same cache entries,
// the same builds, the same seeds.
TEST(BuildEiOfM, NodesSharingASectionGetTheFunctionsOfTheirOwnRecord) {
    struct Case {
        const char* what;
        std::vector<Section> sections;
        int nodes;
        bool one_object;  // every node holds one object (else one per record)
    };
    // Two records equal in every field that follow each other by length.
    Section by_length = pile_section("round_concrete", 0, 0, "L");
    by_length.params.set("length", 2.0);
    const Case cases[] = {
        {"one record", {pile_section("round_concrete", 0, 10, "A")}, 6, false},
        {"two records", {pile_section("round_concrete", 0, 2, "A"), pile_section("steel_pipe", 2, 4, "B")}, 5, false},
        {"equal records, one object each", {by_length, by_length}, 5, false},
        {"equal records, one object for both", {by_length, by_length}, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (double P : {0.0, 100.0}) {
            Project p;
            p.sections = c.sections;
            if (P != 0.0) {  // the global series path: a user section below the pile's nodes
                Section u = pile_section("user_nonlinear", 20, 30, "U");
                u.params.set("mphi_thrusts", user_table({0.0, 200.0}));
                p.sections.push_back(u);
                p.pile_head_loads.resize(1);
                p.pile_head_loads[0].axial = P;
            }
            HandMadeBuilder by_node, shared;
            auto m_shared = model_sharing_sections(p, c.nodes);
            if (c.one_object)
                for (auto& s : m_shared.node_section) s = m_shared.node_section[0];
            auto m_by_node = m_shared;
            for (auto& s : m_by_node.node_section) s = std::make_shared<const Section>(*s);
            const auto [f_by_node, ad1] = build_ei_of_M(p, m_by_node, P, by_node.construct());
            const auto [f_shared, ad2] = build_ei_of_M(p, m_shared, P, shared.construct());
            ASSERT_TRUE(f_by_node && f_shared);
            EXPECT_EQ(ad1, ad2);
            EXPECT_EQ(m_shared.EI, m_by_node.EI);
            ASSERT_EQ(shared.call_log.size(), by_node.call_log.size());
            for (std::size_t k = 0; k < shared.call_log.size(); ++k) {
                EXPECT_EQ(shared.call_log[k].section_name, by_node.call_log[k].section_name);
                EXPECT_EQ(shared.call_log[k].P, by_node.call_log[k].P);
            }
            // Same entries: the shared run's functions sit under the keys
            // the node-by-node run would use, so it builds nothing more.
            m_by_node.mphi_build_cache = m_shared.mphi_build_cache;
            const std::size_t built = shared.call_log.size();
            const auto [again, ad3] = build_ei_of_M(p, m_by_node, P, shared.construct());
            EXPECT_EQ(shared.call_log.size(), built);
            EXPECT_EQ(*again, *f_shared);
            for (std::size_t i = 0; i < f_shared->size(); ++i)
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_EQ((*f_shared)[i] == (*f_shared)[j], (*f_by_node)[i] == (*f_by_node)[j]) << i << "," << j;
        }
    }
}

// A section object the project does not hold (here shared by every node)
// gives each node a key of its own; and the same model run with a project
// whose section changed gets the new section's curves, not the last call's.
TEST(BuildEiOfM, SharedSectionsOutsideTheProjectOrEditedAreNeverMixedUp) {
    HandMadeBuilder b;
    Project p;
    p.sections = {pile_section("round_concrete", 0, 10, "A")};
    auto m = model_sharing_sections(p, 4);
    Section stray = p.sections[0];
    stray.name = "stray";
    const auto stray_object = std::make_shared<const Section>(stray);
    for (auto& s : m.node_section) s = stray_object;
    const auto [ei, ad] = build_ei_of_M(p, m, 0.0, b.construct());
    EXPECT_EQ(b.call_log.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_NE((*ei)[i], (*ei)[0]);

    b.call_log.clear();
    auto m2 = model_sharing_sections(p, 4);
    const auto [first, ad1] = build_ei_of_M(p, m2, 0.0, b.construct());
    b.base_ei = 7e5;  // the edited section's curve differs
    Section edited = p.sections[0];
    edited.params.set("diameter", 900);
    p.sections[0] = edited;
    const auto edited_object = std::make_shared<const Section>(edited);
    for (auto& s : m2.node_section) s = edited_object;
    const auto [second, ad2] = build_ei_of_M(p, m2, 0.0, b.construct());
    EXPECT_EQ(b.call_log.size(), 2u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NE((*second)[i], (*first)[i]);
        EXPECT_EQ((*second)[i], (*second)[0]);
        EXPECT_EQ(m2.EI[i], 7e5);
    }
}

TEST(BuildEiOfM, NegativeSeedOnlyForBuiltCurves) {
    HandMadeBuilder b;
    b.base_ei = -3e4;
    Project p;
    Section u = pile_section("user_nonlinear", 2, 4, "U");
    // EI at zero curvature -1000 (negative moment at the first point)
    u.params.set("mphi_thrusts", Value(List{Value(List{Value(0.0), Value(List{Value(List{Value(0.001), Value(-1.0)})})})}));
    p.sections = {pile_section("round_concrete", 0, 2, "A"), u};
    auto m = model_from(p, 5);
    build_ei_of_M(p, m, 0.0, b.construct());
    // The global series is on (a user section exists): A's curve sits at
    // thrust 0 of the run's own series and is interpolated on U's series.
    EXPECT_EQ(m.EI[0], -3e4);
    EXPECT_EQ(m.EI[3], 1e5) << "a user section's negative EI leaves the node";
}

TEST(BuildEiOfM, UserSectionsSeedPositiveValuesAndAreNotCached) {
    HandMadeBuilder b;
    Project p;
    Section u = pile_section("user_nonlinear", 0, 10, "U");
    u.params.set("mphi_thrusts", Value(List{Value(List{Value(0.0), Value(List{Value(List{Value(0.002), Value(60.0)})})})}));
    p.sections = {u};
    auto m = model_from(p, 3);
    const auto [ei, adaptive] = build_ei_of_M(p, m, 0.0, b.construct());
    ASSERT_TRUE(ei);
    EXPECT_NE((*ei)[0], (*ei)[1]) << "a new function per node";
    EXPECT_DOUBLE_EQ(m.EI[0], 30000.0);
    EXPECT_TRUE(b.call_log.empty());
}

TEST(BuildEiOfM, GlobalModeTiesEachSectionToTheUserSeriesAboveIt) {
    HandMadeBuilder b;
    Project p;
    p.pile_head_loads.resize(2);
    p.pile_head_loads[0].axial = 0.0;
    p.pile_head_loads[1].axial = 50.0;
    Section u1 = pile_section("user_nonlinear", 2, 4, "U1"), u2 = pile_section("user_nonlinear", 6, 8, "U2");
    u1.params.set("mphi_thrusts", user_table({10.0, 20.0}));
    u2.params.set("mphi_thrusts", user_table({30.0, 40.0}));
    p.sections = {pile_section("round_concrete", 0, 2, "A"), u1, pile_section("round_concrete", 4, 6, "B"), u2,
                  pile_section("round_concrete", 8, 10, "C")};
    auto m = model_from(p, 11);
    // Px on the first global position (30): curve 0 of each section's own series.
    build_ei_of_M(p, m, 30.0, b.construct());
    std::map<std::string, std::vector<double>> built_model;
    for (const auto& c : b.call_log) built_model[c.section_name].push_back(c.P);
    EXPECT_EQ(built_model["A"], std::vector<double>{0.0}) << "above every user section: the run's series";
    EXPECT_EQ(built_model["B"], std::vector<double>{10.0});
    EXPECT_EQ(built_model["C"], std::vector<double>{30.0});
    // Halfway between the positions: the section's curves 0 and 1, mixed.
    b.call_log.clear();
    const auto [ei, ad] = build_ei_of_M(p, m, 35.0, b.construct());
    built_model.clear();
    for (const auto& c : b.call_log) built_model[c.section_name].push_back(c.P);
    EXPECT_EQ(built_model["A"], std::vector<double>{50.0});
    EXPECT_EQ(built_model["B"], std::vector<double>{20.0});
    EXPECT_EQ(built_model["C"], std::vector<double>{40.0});
    EXPECT_DOUBLE_EQ((*(*ei)[5])(0.0), 0.5 * (2e5 + 10.0) + 0.5 * (2e5 + 20.0));
    // Same model, same thrust, but the run's load cases changed the
    // initial series: A is built at the new series, not taken from before.
    b.call_log.clear();
    p.pile_head_loads[1].axial = 80.0;
    const auto [ei2, ad2] = build_ei_of_M(p, m, 35.0, b.construct());
    built_model.clear();
    for (const auto& c : b.call_log) built_model[c.section_name].push_back(c.P);
    EXPECT_EQ(built_model["A"], std::vector<double>{80.0});
    EXPECT_EQ((*ei2)[5], (*ei)[5]) << "B's series did not change";
}

TEST(BuildEiOfM, AxialCapacityDirectRaisesGlobalGivesTheZeroMarker) {
    HandMadeBuilder b;
    b.axial_limit = 500.0;
    Project p;
    p.sections = {pile_section("round_concrete", 0, 10, "A")};
    auto m = model_from(p, 3);
    EXPECT_THROW(build_ei_of_M(p, m, 600.0, b.construct()), AxialCapacityError);
    Section u = pile_section("user_nonlinear", 10, 20, "U");
    u.params.set("mphi_thrusts", user_table({0.0}));
    p.sections.push_back(u);
    p.pile_head_loads.resize(1);
    p.pile_head_loads[0].axial = 600.0;
    auto m2 = model_from(p, 3);
    const auto [ei, ad] = build_ei_of_M(p, m2, 600.0, b.construct());
    ASSERT_TRUE(ei);
    EXPECT_TRUE((*ei)[0]->zero_ei());
    EXPECT_EQ(m2.EI[0], 1e5);
}

TEST(EffectiveMphiThrusts, ReplacesThrustsOnlyWhenTheCountsAgree) {
    const List three = user_table({1.0, 2.0, 3.0}).as_list();
    const std::vector<double> four{10, 20, 30, 40}, three_global{10, 20, 30};
    EXPECT_EQ(detail::effective_mphi_thrusts(three, &four), three);
    EXPECT_EQ(detail::effective_mphi_thrusts(three, nullptr), three);
    const List r = detail::effective_mphi_thrusts(three, &three_global);
    ASSERT_EQ(r.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(r[k].as_list()[0].as_real(), three_global[k]);
        EXPECT_EQ(r[k].as_list()[1], three[k].as_list()[1]);
    }
}

TEST(CacheMphiModel, ConcurrentStoresKeepTheFirstEntry) {
    model::CacheMphiModel cache;
    const model::CacheMphiModel::LookupKey k{0, "S", false, 1.0};
    std::vector<EiFunctionPtr> seen(8);
    std::vector<std::thread> th;
    for (int t = 0; t < 8; ++t)
        th.emplace_back([&, t] { seen[t] = cache.store_entry(k, detail::mcap_ei_of_curv(t, 1.0)); });
    for (auto& x : th) x.join();
    for (const auto& f : seen) EXPECT_EQ(f, seen[0]);
    EXPECT_EQ(cache.search(k).first, seen[0]);
    EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
}  // namespace kelvara::core::runs
