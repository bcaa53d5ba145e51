/*
 * Checks that the grouped evaluator returns exactly the secant stiffness of the scalar rule,
 * however its nodes are routed, and that the evaluator cache tells curves apart by what the
 * evaluator reads. Curves go from the fixture table into an evaluator, which sorts node indices
 * into plain groups, two-branch groups and a scalar list when it is constructed; es_all then fills
 * one stiffness per node. The switches therefore matter while an evaluator is constructed or
 * looked up, and the tests scope their overrides around that moment. The cache tests share one
 * process-wide store, so they compare evaluator pointers and tolerate entries left by earlier
 * tests.
 */
#include "core/evaluators/vec_reaction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

#include "core/base/cache_registry.h"
#include "core/base/errors.h"
#include "core/evaluators/switches.h"
#include "core/pycurves/sand_reese.h"
#include "curve_fixtures.h"

namespace kelvara::core::evaluators {
namespace {

using settings::ScopedOverride;
using testkit::linear;
using testkit::same_bits;

// One combination of the two switches; force_scalar is applied to FORCE_SCALAR and nb to
// SNB_MODULE.
struct EvalPath {
    const char* label;
    bool force_scalar;
    bool nb;
};
// The order matters: tests below pick rows by position, 0 for grouping with packed kernels, 1 for
// grouping without them and 2 for forced scalar.
constexpr EvalPath EVAL_PATHS[] = {{"compiled kernels", false, true}, {"grouped arrays", false, false},
                           {"VORDA_SCALAR", true, true},      {"VORDA_SCALAR without kernels", true, false}};

// The returned evaluator is built before the two overrides go out of scope, so it is constructed
// under the path's switches, while later es_all calls run under whatever is then in force.
SoilModulusEvaluator construct(std::span<const pycurves::PyCurve> curves, const EvalPath& j) {
    ScopedOverride a(FORCE_SCALAR, j.force_scalar);
    ScopedOverride b(SNB_MODULE, j.nb);
    return SoilModulusEvaluator(curves);
}

// Keeps the order of the table, so that node m of an evaluator is row m of the named table and a
// label can be turned into a node index.
std::vector<pycurves::PyCurve> curves_only(const std::vector<testkit::NamedCurve>& t) {
    std::vector<pycurves::PyCurve> out;
    for (const auto& k : t) out.push_back(k.curve);
    return out;
}

// An unknown label gives -1, which is no node's index, so a renamed fixture makes the caller's
// expectation fail instead of matching some other node.
std::int64_t index_of(const std::vector<testkit::NamedCurve>& t, std::string_view label) {
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].label == label) return static_cast<std::int64_t>(i);
    return -1;
}

bool is_present(const std::vector<std::int64_t>& v, std::int64_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Every path gives every node the bits of the scalar rule, at every
// deflection of the table: all nodes at one deflection, and the nodes at
// different deflections in one call.
TEST(VecReaction, EveryPathGivesTheScalarRuleBits) {
    const auto named = testkit::curve_table();
    const auto curves = curves_only(named);
    const auto ys = testkit::test_deflections(named);
    std::vector<SoilModulusEvaluator> evs;
    for (const EvalPath& j : EVAL_PATHS) evs.push_back(construct(curves, j));
    // Built outside any override, so this fifth evaluator takes the switches as the process has
    // them.
    evs.emplace_back(curves);  // whatever the environment says

    const std::size_t n = curves.size();
    std::vector<std::vector<double>> yrels;
    for (double y : ys) yrels.emplace_back(n, y);
    // The mixed rows step the offset by 7 and the node by 13. At offset 7, nodes 0, 1 and 2 get
    // entries 7, 20 and 33 of the deflection list, wrapped at its length, so neighbours in a group
    // can fall in different regions of their laws.
    for (std::size_t offset = 0; offset < ys.size(); offset += 7) {
        std::vector<double> yrel(n);
        for (std::size_t m = 0; m < n; ++m) yrel[m] = ys[(m * 13 + offset) % ys.size()];
        yrels.push_back(std::move(yrel));
    }
    // One workspace serves all five evaluators in turn although their groupings differ, so results
    // must not depend on what an earlier call left in it.
    VecWorkspace ws;
    std::vector<double> Es(n);
    for (const auto& yrel : yrels) {
        for (std::size_t j = 0; j < evs.size(); ++j) {
            // The filler makes a slot that es_all does not write show up as a mismatch; without it
            // the slot would still hold the preceding evaluator's correct value and pass.
            std::fill(Es.begin(), Es.end(), -12345.0);
            evs[j].es_all(yrel, Es, ws);
            for (std::size_t m = 0; m < n; ++m) {
                const double ref = secant_es(curves[m], yrel[m]);
                // The evaluator after the listed paths has no row in EVAL_PATHS, so the label is
                // taken from the table only while j is inside it.
                EXPECT_TRUE(same_bits(Es[m], ref)) << (j < std::size(EVAL_PATHS) ? EVAL_PATHS[j].label : "environment") << ": "
                                                  << named[m].label << " at y = " << yrel[m] << ": " << Es[m]
                                                  << " against " << ref;
            }
        }
    }
}

// Pins the routing itself, which the bit comparison cannot see: a node that fell back to the
// scalar rule by mistake would still give the right numbers.
TEST(VecReaction, GroupsOfTheCurveTable) {
    const auto named = testkit::curve_table();
    const auto curves = curves_only(named);
    const SoilModulusEvaluator ev = construct(curves, EVAL_PATHS[0]);
    auto idx = [&](std::string_view label) { return index_of(named, label); };
    for (const char* label : {"soft cyclic", "elastic", "soft hand cap up", "soft static pm", "soft static slope pm"})
        EXPECT_TRUE(is_present(ev.scalar_nodes, idx(label))) << label;
    // Fatal on purpose, since the next checks read the first group and its first index.
    ASSERT_FALSE(ev.plain_groups.empty());
    // Groups come in the order of their first node, from the head down.
    EXPECT_EQ(ev.plain_groups[0].model, VecModel::soft_clay_static);
    EXPECT_EQ(ev.plain_groups[0].idx.front(), 0);
    bool sand_zero = false;
    for (const auto& g : ev.asym_groups)
        sand_zero = sand_zero || (g.model == VecModel::sand_reese && g.model_up == VecModel::zero);
    EXPECT_TRUE(sand_zero) << "a sloping sand node without resistance on one side";
    // Each node is in exactly one place.
    std::vector<int> multiply(curves.size(), 0);
    // Counts how often each node index occurs over the three lists. A vector of ones rules out
    // both a node left out (0) and one listed twice (2); tagged_nodes is not counted, so a table
    // node routed only there would show as 0.
    for (const auto& g : ev.plain_groups)
        for (auto m : g.idx) ++multiply[static_cast<std::size_t>(m)];
    for (const auto& g : ev.asym_groups)
        for (auto m : g.idx) ++multiply[static_cast<std::size_t>(m)];
    for (auto m : ev.scalar_nodes) ++multiply[static_cast<std::size_t>(m)];
    EXPECT_EQ(multiply, std::vector<int>(curves.size(), 1));
}

TEST(VecReaction, NodesWithoutAUsableDescriptionAreScalar) {
    // Gives the curve a second branch and, only when set is true, a _vec_up entry, so that a
    // missing key and an empty map are separate cases. The curve is taken by value and the
    // caller's copy stays as it was.
    auto up = [](pycurves::PyCurve c, Value vec_up, bool set) {
        c.p_up_of_y = testkit::fn([](double y) { return 2.0 * y; });
        if (set) c.info.set("_vec_up", std::move(vec_up));
        return c;
    };
    const Map zero{{"model", "zero"}};
    const std::vector<pycurves::PyCurve> curves{
        linear(1.0),                                                     // no info
        linear(1.0, Map{{"pu", 3.0}}),                                   // no _vec
        linear(1.0, Map{{"_vec", Map{}}}),                               // empty _vec
        linear(1.0, Map{{"_vec", Map{{"model", "soft_clay_cyclic"}}}}),  // unknown law
        linear(1.0, Map{{"_vec", 5.0}}),                                 // no map
        up(linear(1.0, Map{{"_vec", zero}}), nullptr, false),            // two branches, no _vec_up
        up(linear(1.0, Map{{"_vec", zero}}), Map{}, true),               // empty _vec_up
        up(linear(1.0, Map{{"_vec", zero}}), Map{{"model", "x"}}, true),
        up(linear(1.0, Map{{"_vec", zero}}), zero, true),                  // grouped, two branches
        linear(1.0, Map{{"_vec", zero}, {"_vec_up", Map{{"model", "x"}}}}),  // one branch: _vec_up ignored
    };
    const SoilModulusEvaluator ev = construct(curves, EVAL_PATHS[0]);
    // Nodes 5 to 7 have a usable _vec, yet an absent, empty or unknown _vec_up sends the whole
    // node to the scalar list: a node is not split between a group and the scalar rule.
    EXPECT_EQ(ev.scalar_nodes, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(ev.asym_groups.size(), 1u);
    EXPECT_EQ(ev.asym_groups[0].idx, std::vector<std::int64_t>{8});
    ASSERT_EQ(ev.plain_groups.size(), 1u);
    // Whether _vec_up is looked at depends on the curve having a second branch function, not on
    // the key being there, so the unknown model named in node 9 does no harm.
    EXPECT_EQ(ev.plain_groups[0].idx, std::vector<std::int64_t>{9});
}

// This path asks for the kernels too, and forced scalar wins: nothing is grouped, so nothing is
// packed either.
TEST(VecReaction, ForcedScalarGroupsNothing) {
    const auto curves = curves_only(testkit::curve_table());
    const SoilModulusEvaluator ev = construct(curves, EVAL_PATHS[2]);
    EXPECT_TRUE(ev.plain_groups.empty());
    EXPECT_TRUE(ev.asym_groups.empty());
    EXPECT_EQ(ev.scalar_nodes.size(), curves.size());
    EXPECT_TRUE(ev.packed_idx.empty());
}

TEST(VecReaction, PackedNodesPlainGroupsFirst) {
    const Map soft{{"model", "soft_clay_static"}, {"ymul", 1.0}, {"y50", 0.02}, {"pu", 90.0}, {"pmul", 1.0}};
    pycurves::PyCurve two_branch = linear(1.0, Map{{"_vec", soft}, {"_vec_up", Map{{"model", "zero"}}}});
    // The second branch function is what makes node 0 a two-branch node; with the _vec_up entry
    // alone it would join the plain group.
    two_branch.p_up_of_y = pycurves::zero_fn();
    const std::vector<pycurves::PyCurve> curves{two_branch, linear(1.0, Map{{"_vec", soft}}), linear(1.0)};
    const SoilModulusEvaluator ev = construct(curves, EVAL_PATHS[0]);
    EXPECT_TRUE(ev.nb_kernels);
    // Node 1 is packed before node 0 because plain groups come first, so a packed row must be led
    // back to its node through packed_idx. Node 2 has no description and gets no row.
    EXPECT_EQ(ev.packed_idx, (std::vector<std::int64_t>{1, 0}));
    EXPECT_EQ(ev.packed_asym, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(ev.packed_code, (std::vector<std::int64_t>{2, 2}));
    // An upward code of 0 stands both for the zero model (node 0) and for a node without a second
    // branch (node 1); packed_asym is what separates them.
    EXPECT_EQ(ev.packed_code_up, (std::vector<std::int64_t>{0, 0}));
    // Each row is ten wide: the four parameters 1.0, 0.02, 90.0 and 1.0, then six zeros of
    // padding. Two rows make the 20 entries also expected of the upward table.
    EXPECT_EQ(ev.packed_P, (std::vector<double>{1.0, 0.02, 90.0, 1.0, 0, 0, 0, 0, 0, 0,  //
                                            1.0, 0.02, 90.0, 1.0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ev.packed_P_up, std::vector<double>(20, 0.0));
    // Turning the kernels off leaves the packed arrays empty.
    const SoilModulusEvaluator without_kernels = construct(curves, EVAL_PATHS[1]);
    EXPECT_FALSE(without_kernels.nb_kernels);
    EXPECT_TRUE(without_kernels.packed_idx.empty() && without_kernels.packed_P.empty());
}

// Each packed row holds the parameters of its own node's descriptions, for
// every node of the curve table (groups with nodes of different values).
TEST(VecReaction, PackedRowsAreTheNodesOwnParameters) {
    const auto curves = curves_only(testkit::curve_table());
    const SoilModulusEvaluator ev = construct(curves, EVAL_PATHS[0]);
    ASSERT_TRUE(ev.nb_kernels);
    ASSERT_GT(ev.packed_idx.size(), 2u);
    for (std::size_t j = 0; j < ev.packed_idx.size(); ++j) {
        const Map& info = curves[static_cast<std::size_t>(ev.packed_idx[j])].info;
        // Cuts row j out of the flat array: it starts at j times VEC_ROW_LEN, so row 2 starts at
        // entry 20 for rows of ten.
        const auto row = [](const std::vector<double>& P, std::size_t j) {
            detail::VecRow r{};
            std::copy_n(P.begin() + static_cast<std::ptrdiff_t>(j * VEC_ROW_LEN), VEC_ROW_LEN, r.begin());
            return r;
        };
        // The stored integer is cast back to the model, and the expected row is computed afresh
        // from the node's own info. A row swapped with another node of the same group would differ
        // wherever their parameters do.
        const auto model = static_cast<VecModel>(ev.packed_code[j]);
        EXPECT_EQ(row(ev.packed_P, j), detail::vec_param_row(model, info.at("_vec").as_map())) << j;
        // The _vec_up entry is looked up only for two-branch rows, since a plain node need not
        // have one; its upward row must be all zeros.
        const detail::VecRow up = ev.packed_asym[j] ? detail::vec_param_row(static_cast<VecModel>(ev.packed_code_up[j]),
                                                                            info.at("_vec_up").as_map())
                                            : detail::VecRow{};
        EXPECT_EQ(row(ev.packed_P_up, j), up) << j;
    }
}

TEST(VecReaction, NodeTables) {
    // There is a hold band but no es_hold_val, so the held value expected below, 250.0, comes from
    // es_max. The distinct numbers 300, 280, 310 and 250 show which source feeds which table.
    pycurves::PyCurve line_slope = linear(300.0, Map{{"es_hold_y", 0.001}, {"es_max", 250.0}});
    line_slope.es_line_scaled = 280.0;
    line_slope.es_initial = 310.0;
    pycurves::PyCurve two_branch = linear(300.0);
    two_branch.p_up_of_y = testkit::fn([](double y) { return 700.0 * y; });
    const std::vector<pycurves::PyCurve> curves{line_slope, two_branch, linear(5.0)};
    const SoilModulusEvaluator ev(curves);
    EXPECT_EQ(ev.es_line_scaled, (std::vector<double>{280.0, 0.0, 0.0}));
    // Despite the similar names, es_line takes es_initial (310) and es_line_scaled takes the
    // curve's field of that name (280); a curve that sets neither gets 0.
    EXPECT_EQ(ev.es_line, (std::vector<double>{310.0, 0.0, 0.0}));
    EXPECT_EQ(ev.es_hold_val, (std::vector<double>{250.0, 0.0, 0.0}));
    // The tiny-band values are the curve's secants at 1e-13 on either side of zero. The slopes 300
    // and 700 keep the two branches apart, so reading the wrong one would show.
    EXPECT_EQ(ev.es_tiny[1], two_branch.es(1e-13));
    EXPECT_EQ(ev.es_tiny_up[1], two_branch.es(-1e-13));
    EXPECT_NE(ev.es_tiny[1], ev.es_tiny_up[1]);
    // The value that es_all gives at zero deflection, as the hold test below confirms with the
    // same init_es call.
    EXPECT_EQ(ev.es_small[2], detail::init_es(curves[2], 0.0001));
    EXPECT_TRUE(ev.has_hold);
    EXPECT_FALSE(SoilModulusEvaluator(std::vector<pycurves::PyCurve>{linear(1.0)}).has_hold);
}

// A grouped node inside its hold band gets the held value over the law's
// secant; at zero deflection, and with nothing to hold, it does not.
TEST(VecReaction, HoldOverGroupedNodes) {
    const pycurves::PyGeom g{.b = 0.6, .x_act = 2.0, .x_eq = 2.0, .gamma_eff_avg = 8.0};
    pycurves::PyCurve c = pycurves::sand_reese(g, 34.0, 16000.0);
    c.info.set("es_hold_y", 0.001);
    c.info.set("es_hold_val", 77.0);
    c.info.set("es_hold_val_up", 55.0);
    pycurves::PyCurve without_value = pycurves::sand_reese(g, 34.0, 16000.0);
    without_value.info.set("es_hold_y", 0.001);
    const std::vector<pycurves::PyCurve> curves{c, without_value};
    // The next double above the band's edge: 0.001 itself is still held at 77, while this one
    // already follows the curve.
    const double exceeds_limit = std::nextafter(0.001, 1.0);
    for (const EvalPath& j : EVAL_PATHS) {
        const SoilModulusEvaluator ev = construct(curves, j);
        // Makes sure that the non-scalar paths really test grouped nodes; if sand fell back to the
        // scalar list, the hold over groups would go unchecked.
        EXPECT_EQ(ev.scalar_nodes.empty(), !j.force_scalar);
        struct Case {
            double y, node0;
        };
        // Negative deflections take the upward value 55. Negative zero counts as zero in spite of
        // its sign bit and gets the initial stiffness, neither 77 nor 55.
        for (const Case k : {Case{0.001, 77.0}, Case{-0.001, 55.0}, Case{0.0005, 77.0},
                             Case{-0.0, detail::init_es(c, 0.0001)}, Case{exceeds_limit, c.es(exceeds_limit)}}) {
            const auto Es = ev.es_all(std::vector<double>{k.y, k.y});
            EXPECT_EQ(Es[0], k.node0) << j.label << " y " << k.y;
            EXPECT_EQ(Es[1], secant_es(without_value, k.y)) << "nothing to hold: " << j.label;
        }
    }
}

// Runs the hold kernel alone. Node 0 sits on the edge and becomes 7, node 1 is at zero and keeps
// 1, node 2 is negative and becomes 5, node 3 has a band of zero width, and node 4 has a held
// value of 0, which means nothing to hold.
TEST(EsHold, HoldStep) {
    const std::vector<double> hold{0.01, 0.01, 0.01, 0.0, 0.01};
    const std::vector<double> val{7.0, 7.0, 7.0, 7.0, 0.0};
    const std::vector<double> val_up{5.0, 5.0, 5.0, 5.0, 0.0};
    const std::vector<double> y{0.01, -0.0, -0.005, 0.005, 0.005};
    std::vector<double> Es{1.0, 1.0, 1.0, 1.0, 1.0};
    const std::vector<std::int64_t> every_node{0, 1, 2, 3, 4};  // node 3 has no band
    kernels::apply_es_hold(every_node, y, Es, hold, val, val_up, ES_SEED_Y, HOLD_BAND_CAP);
    EXPECT_EQ(Es, (std::vector<double>{7.0, 1.0, 5.0, 1.0, 1.0}));
    std::vector<double> exceeds_limit{std::nextafter(0.01, 1.0)};
    std::vector<double> es1{1.0};
    // The index list and the tables are cut to the first node to match the one-element deflection
    // and result vectors.
    kernels::apply_es_hold(std::span(every_node).first(1), exceeds_limit, es1, std::span(hold).first(1), std::span(val).first(1), std::span(val_up).first(1),
                       ES_SEED_Y, false);
    EXPECT_EQ(es1[0], 1.0);
}

// No curves is a valid input: construction succeeds, and an empty deflection list matches zero
// nodes and gives an empty result.
TEST(VecReaction, EmptyCurveList) {
    const SoilModulusEvaluator ev(std::vector<pycurves::PyCurve>{});
    EXPECT_EQ(ev.Nn, 0);
    EXPECT_TRUE(ev.packed_idx.empty());
    EXPECT_TRUE(ev.es_all(std::vector<double>{}).empty());
}

TEST(VecReaction, ResultsAreFreshArrays) {
    const auto curves = curves_only(testkit::curve_table());
    const SoilModulusEvaluator ev(curves);
    const std::vector<double> y(curves.size(), 0.004);
    auto a = ev.es_all(y);
    // Copied before the result is overwritten, so the second call is compared with the untouched
    // values.
    const auto duplicate = a;
    std::fill(a.begin(), a.end(), -1.0);
    EXPECT_EQ(ev.es_all(y), duplicate);
}

TEST(VecReaction, OneDeflectionPerNode) {
    const SoilModulusEvaluator ev(std::vector<pycurves::PyCurve>{linear(1.0), linear(2.0)});
    EXPECT_THROW(ev.es_all(std::vector<double>{0.1}), ValueError);
    // Three slots for two nodes are refused as well: the output must have exactly one entry per
    // node, and a larger buffer is not enough.
    std::vector<double> Es(3);
    VecWorkspace ws;
    EXPECT_THROW(ev.es_all(std::vector<double>{0.1, 0.2}, Es, ws), ValueError);
}

// An unknown model name quietly makes a node scalar, but a known model with a missing parameter
// throws.
TEST(VecReaction, BrokenDescriptionFailsConstruction) {
    Map vec{{"model", "soft_clay_static"}, {"ymul", 1.0}, {"y50", 0.02}, {"pmul", 1.0}};  // no "pu"
    const std::vector<pycurves::PyCurve> curves{linear(1.0, Map{{"_vec", vec}})};
    // Other tests may have left entries in the store, so the size is compared with this one and
    // not with zero. It must not grow, since a failed construction may leave no entry behind.
    const std::size_t prior = detail::vrx_store_size();
    {
        ScopedOverride a(FORCE_SCALAR, false);
        EXPECT_THROW(vrx_cache(curves), KeyError);
    }
    EXPECT_EQ(detail::vrx_store_size(), prior);
}

TEST(VrxCache, SameCurvesSameEvaluator) {
    ScopedOverride a(FORCE_SCALAR, false);
    const auto curves = curves_only(testkit::curve_table());
    const auto ev = vrx_cache(curves);
    EXPECT_EQ(vrx_cache(curves), ev);
    const std::vector<pycurves::PyCurve> duplicate = curves;  // copies share the branch functions
    EXPECT_EQ(vrx_cache(duplicate), ev);
    // The same table built again has equal numbers but new branch function objects, and that alone
    // is a miss.
    const auto rebuilt = curves_only(testkit::curve_table());
    EXPECT_NE(vrx_cache(rebuilt), ev);
    auto modified_curves = curves;
    modified_curves[3].info.set("es_max", 1.0);
    EXPECT_NE(vrx_cache(modified_curves), ev);
    {
        ScopedOverride b(FORCE_SCALAR, true);
        EXPECT_NE(vrx_cache(curves), ev);
    }
    {
        // Flips whichever kernel setting the first evaluator got, so the check also holds in a run
        // where the environment turned the kernels off.
        ScopedOverride b(SNB_MODULE, !ev->nb_kernels);
        EXPECT_NE(vrx_cache(curves), ev);
    }
}

// A hit needs the same branch functions and the same values the evaluator
// reads; an edit of anything read gives a new evaluator.
TEST(VrxCache, EditedCopiesAreNewCurves) {
    ScopedOverride a(FORCE_SCALAR, false);
    const auto curves = curves_only(testkit::curve_table());
    const auto ev = vrx_cache(curves);
    const std::size_t m = 0;  // soft clay: hold entries, a print grid, a description
    // The edits below are meant to change entries that exist; if the fixture lost them, the test
    // would add keys instead and prove something else.
    ASSERT_TRUE(curves[m].info.contains("grid_cetak") && curves[m].info.contains("es_hold_val"));
    auto print_form = curves;
    print_form[m].info.set("grid_cetak", List{Value(1.0)});
    EXPECT_EQ(vrx_cache(print_form), ev) << "the print grid is not read";
    auto hold = curves;
    hold[m].info.set("es_hold_val", 1.0);
    EXPECT_NE(vrx_cache(hold), ev);
    auto without_vec = curves;
    without_vec[m].info.erase("_vec");
    const auto ev_without = vrx_cache(without_vec);
    EXPECT_NE(ev_without, ev);
    EXPECT_TRUE(is_present(ev_without->scalar_nodes, 0));
    auto line_slope = curves;
    // This is a field of the curve and not an entry of its info, so comparing the info maps alone
    // would miss the edit.
    line_slope[m].es_line_scaled = 5.0;
    EXPECT_NE(vrx_cache(line_slope), ev);
}

// The stored evaluator shares the curves' info maps instead of copying them,
// and a later change to a caller's curve reaches neither the stored
// evaluator nor its identity check.
TEST(VrxCache, StoredCurvesShareInfoUntilTheCallerChangesOne) {
    ScopedOverride a(FORCE_SCALAR, false);
    auto curves = curves_only(testkit::curve_table());
    const auto ev = vrx_cache(curves);
    for (std::size_t m = 0; m < curves.size(); ++m) {
        if (curves[m].info.empty()) continue;
        EXPECT_TRUE(ev->curves[m].info.shares_with(curves[m].info)) << m;
    }
    const std::size_t m = 0;
    // Taken before the edit, as the reference for what the stored copy must still hold.
    const Map before = curves[m].info;
    const double es_hold_val = ev->es_hold_val[m];
    // Writing to the shared map detaches the caller's curve from it. If the write went through,
    // the stored evaluator's curves would no longer match the tables computed from them.
    curves[m].info.set("es_hold_val", 1.0);
    EXPECT_FALSE(ev->curves[m].info.shares_with(curves[m].info));
    EXPECT_EQ(ev->curves[m].info.map().entries(), before.entries()) << "the stored copy keeps what it was built from";
    const auto after = vrx_cache(curves);
    EXPECT_NE(after, ev);
    EXPECT_EQ(after->es_hold_val[m], 1.0);
    EXPECT_EQ(ev->es_hold_val[m], es_hold_val);
}

// A curve whose info holds a NaN is never the same as another curve, not
// even a copy sharing its map: its values compare unequal to themselves.
TEST(VrxCache, NaNInfoNeverHits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* label;
        Map info;
        bool hits;
    };
    const Row rows[] = {
        {"plain numbers", Map{{"pu", Value(5.0)}, {"y50", Value(0.01)}}, true},
        {"NaN read by the rule", Map{{"pu", Value(nan)}, {"y50", Value(0.01)}}, false},
        // The evaluator cannot read it, so it cannot tell the curves apart.
        {"NaN in a key no rule reads", Map{{"note", Value(nan)}}, true},
        {"NaN inside the print grid", Map{{"grid_cetak", List{Value(nan)}}}, true},
    };
    for (const Row& r : rows) {
        const std::vector<pycurves::PyCurve> curves{linear(3.0, r.info)};
        const std::vector<pycurves::PyCurve> copy = curves;
        // The copy must share its map for the test to mean anything: a lookup that took the same
        // map for equal values would wrongly hit on the NaN row.
        ASSERT_TRUE(copy[0].info.shares_with(curves[0].info)) << r.label;
        const auto ev = vrx_cache(curves);
        EXPECT_EQ(vrx_cache(copy) == ev, r.hits) << r.label;
        EXPECT_EQ(vrx_cache(curves) == ev, r.hits) << r.label;
    }
}

// Whether a stored map equals itself is settled on the solver's view: no
// deferred map is built for a match (building those of a whole model, and
// freeing them with the stored evaluator, cost a run's second load case as
// much as a third of its solve), and a NaN among the read entries still
// keeps a later call from a hit.
TEST(VrxCache, ADeferredMapIsNeverBuiltForAMatch) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* label;
        Value pu, note;
        bool hits;
    };
    const Row rows[] = {{"plain numbers", Value(5.0), Value(1.0), true},
                        {"NaN in a key no rule reads", Value(5.0), Value(nan), true},
                        {"NaN read by the rule", Value(nan), Value(1.0), false}};
    for (const Row& r : rows) {
        // The counter is held by shared pointer because the builder is copied along with the map,
        // and a build through any copy must be counted.
        auto builds = std::make_shared<int>(0);
        std::vector<pycurves::PyCurve> curves{linear(3.0)};
        // The first map is the view available at once, the function builds the full one on demand.
        // The note is only in the full map, so a NaN there stays out of the comparison.
        curves[0].info = SharedMap::deferred(Map{{"pu", r.pu}}, [builds, r] {
            ++*builds;
            return Map{{"pu", r.pu}, {"note", r.note}};
        });
        const std::vector<pycurves::PyCurve> copy = curves;
        const auto ev = vrx_cache(curves);
        EXPECT_EQ(vrx_cache(copy) == ev, r.hits) << r.label;
        EXPECT_EQ(vrx_cache(curves) == ev, r.hits) << r.label;
        // Holds for the misses too: even finding the NaN in pu must not build the full map.
        EXPECT_EQ(*builds, 0) << r.label;
    }
}

// The store keeps 64 entries and drops the oldest. The first list plus 63 others fill it, and the
// 64th other list pushes the first out, although it was hit just before. Entries from earlier
// tests are older still and leave sooner.
TEST(VrxCache, OldestEntryLeavesFirst) {
    auto value_list = [](int i) { return std::vector<pycurves::PyCurve>{linear(static_cast<double>(i))}; };
    const auto first_list = value_list(0);
    const auto ev0 = vrx_cache(first_list);
    std::vector<std::vector<pycurves::PyCurve>> other;
    for (int i = 1; i <= 64; ++i) other.push_back(value_list(i));
    for (int i = 0; i < 63; ++i) vrx_cache(other[static_cast<std::size_t>(i)]);
    EXPECT_EQ(vrx_cache(first_list), ev0) << "a hit does not move the entry";
    vrx_cache(other[63]);
    EXPECT_LE(detail::vrx_store_size(), 64u);
    const auto newer = vrx_cache(first_list);
    // The test still holds ev0, so its address cannot be reused and a different pointer really
    // means a new evaluator.
    EXPECT_NE(newer, ev0);
    EXPECT_EQ(newer->es_all(std::vector<double>{0.5}), ev0->es_all(std::vector<double>{0.5}));
}

TEST(VrxCache, ClearCachesEmptiesTheStoreAndTheNextCallRebuilds) {
    ScopedOverride a(FORCE_SCALAR, false);
    const auto curves = curves_only(testkit::curve_table());
    const auto ev = vrx_cache(curves);
    clear_caches();
    EXPECT_EQ(detail::vrx_store_size(), 0u);
    const auto rebuilt = vrx_cache(curves);
    EXPECT_NE(rebuilt, ev);
    EXPECT_EQ(detail::vrx_store_size(), 1u);
    const std::vector<double> y(curves.size(), 0.003);
    // The old evaluator outlives the clearing because the caller shares its ownership, and both
    // must still give equal results.
    EXPECT_EQ(rebuilt->es_all(y), ev->es_all(y));
}

// Solves on several threads share the store and one evaluator each.
TEST(VrxCache, SharedAcrossThreads) {
    const auto curves = curves_only(testkit::curve_table());
    const std::vector<double> y(curves.size(), 0.003);
    const auto ev = vrx_cache(curves);
    const auto expected_value = ev->es_all(y);
    std::vector<std::thread> threads;
    // One counter per thread, sized before the threads start, so no two threads write the same
    // element. With bool elements the vector would pack them into shared words and the writes
    // would race.
    std::vector<int> identical(8, 0);
    for (std::size_t t = 0; t < identical.size(); ++t)
        threads.emplace_back([&, t] {
            // Workspace and result buffer belong to the thread; only the curves, the deflections
            // and the evaluator are shared.
            VecWorkspace ws;
            std::vector<double> Es(curves.size());
            for (int i = 0; i < 50; ++i) {
                const auto e = vrx_cache(curves);
                e->es_all(y, Es, ws);
                identical[t] += (e == ev && Es == expected_value) ? 1 : 0;
            }
        });
    for (auto& th : threads) th.join();
    // Read after the joins. Each of the 50 rounds must return both the same evaluator and the same
    // numbers to count.
    EXPECT_EQ(identical, std::vector<int>(8, 50));
}

// The two defaults are opposite. Scalar is forced only by the exact text 1, while the kernels stay
// on unless the variable is exactly 0; with neither set, the values are false and true.
TEST(Switches, FollowTheEnvironment) {
    const char* scalar = std::getenv("VORDA_SCALAR");
    const char* nb = std::getenv("VORDA_NB");
    EXPECT_EQ(FORCE_SCALAR.peek(), scalar && std::strcmp(scalar, "1") == 0);
    EXPECT_EQ(SNB_MODULE.peek(), !(nb && std::strcmp(nb, "0") == 0));
}

}  // namespace
}  // namespace kelvara::core::evaluators
