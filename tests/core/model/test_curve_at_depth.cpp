// The p-y curve at any depth for printing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/base/errors.h"
#include "core/model/build_model.h"
#include "core/model/curve_at_depth.h"
#include "core/section_props/depth_queries.h"
#include "helpers.h"

namespace kelvara::core::model {
namespace {

using model::PileModel;

// The boundary at 2.0 falls on node 2, since ten increments over 10.0 put the nodes 1.0 apart. The
// two eps50 values differ, so that a mean of both layers can be told from either one.
Project two_clay_layers() {
    return test::make_pile(10.0, 10, {{2.0, test::ground("soft_clay", {{"cu", 20.0}, {"eps50", 0.01}})},
                                  {20.0, test::ground("stiff_clay_nfw", {{"cu", 40.0}, {"eps50", 0.02}})}});
}

// A printed curve is built afresh by curve_at_depth, not taken from the model, yet at a node depth
// it has to equal the node's curve to the last bit. Hence EXPECT_EQ on doubles and on the whole
// info map, with no tolerance.
TEST(CurveAtDepth, NodeDepthGivesTheNodeCurve) {
    const Project p = test::read_input("soft_clay.json");
    PileModel m = build_model(p);
    const OptionalCurve c = curve_at_depth(p, m, 3.0);
    // The optional is empty where no layer supplies a curve, so it is checked before the first
    // dereference.
    ASSERT_TRUE(c);
    for (double y : {1e-4, 0.01, 0.2}) EXPECT_EQ(c->p(y), m.curves[3]->p(y));
    EXPECT_EQ(c->info, m.curves[3]->info);
    // Above the ground: the surface curve.
    EXPECT_EQ(curve_at_depth(p, m, -0.5)->info, curve_at_depth(p, m, 0.0)->info);
    EXPECT_TRUE(m.massive_rock.initial_ei.empty()) << "no massive rock: nothing remembered";
}

// The key es_max serves as the mark of the stiff clay below: when a printed curve's info has it,
// the lower layer was chosen.
TEST(CurveAtDepth, LayerChoiceAtAndBelowBoundaries) {
    const Project p = two_clay_layers();
    PileModel m = build_model(p, BuildOptions{std::nullopt, false, std::nullopt});
    // A depth of 50.0 is past the last bottom at 20.0; the lookup falls back to the last layer
    // instead of returning an empty curve.
    EXPECT_TRUE(curve_at_depth(p, m, 50.0)->info.contains("es_max"));  // last layer's model
    // On the boundary the lower layer's model, as at the node there, also
    // when no deeper depth is printed.
    const auto top_end = curve_at_depth(p, m, 2.0, std::nullopt, std::vector<double>{1.0, 2.0});
    EXPECT_TRUE(top_end->info.contains("es_max"));
    for (double y : {1e-4, 0.01, 0.2}) EXPECT_EQ(top_end->p(y), m.curves[2]->p(y));
    // Here a deeper depth follows 2.0 in the list, and in the next call there is no list; the
    // choice of layer must not depend on either.
    const auto lower1 = curve_at_depth(p, m, 2.0, std::nullopt, std::vector<double>{1.0, 2.0, 3.0});
    const auto lower2 = curve_at_depth(p, m, 2.0);
    EXPECT_TRUE(lower1->info.contains("es_max"));
    EXPECT_TRUE(lower2->info.contains("es_max"));
    // Within the tolerance of a boundary the print path averages every shared
    // parameter (eps50 here) where a node would not.
    const auto near = curve_at_depth(p, m, 2.0 + 5e-10);
    // The mean eps50 is (0.01 + 0.02) / 2 = 0.015, which gives y50 = 2.5 · 0.015 · 0.6 = 0.0225
    // for a width of 0.6. The lower layer's own 0.02 would give 0.03.
    EXPECT_EQ(near->info.at("y50").to_double(), 2.5 * 0.015 * 0.6);
}

// The list of printed depths is an input to the result, not just a list of places to print: the
// depth before the requested one can change the cohesion of the wedge and with it pu.
TEST(CurveAtDepth, PreviousPrintedDepthFeedsTheWedgeCohesion) {
    const Project p = test::make_pile(10.0, 10, {{0.3, test::ground("soft_clay", {{"cu", 15.0}, {"eps50", 0.01}})},
                                             {20.0, test::ground("stiff_clay_fw", {{"cu", 40.0}, {"eps50", 0.007},
                                                                                  {"k", 135000.0}})}});
    PileModel m = build_model(p, BuildOptions{std::nullopt, false, std::nullopt});
    const auto without_previous = curve_at_depth(p, m, 0.5);
    // The depth before 0.5 is 0.3, exactly on the layer boundary, so the soft layer's cu of 15
    // enters: 30 + 3.75 = 33.75 in place of 40, and pu falls.
    const auto with_previous = curve_at_depth(p, m, 0.5, std::nullopt, std::vector<double>{0.1, 0.3, 0.5, 3.0});
    // With 0.4 as the previous depth, already below the boundary at 0.3, the upper cu has no
    // share. The list also shows that the requested depth need not be in it.
    const auto far = curve_at_depth(p, m, 0.5, std::nullopt, std::vector<double>{0.1, 0.4, 3.0});
    EXPECT_LT(with_previous->pu, without_previous->pu);  // 0.75·40 + 0.25·15 in the wedge instead of 40
    EXPECT_EQ(far->pu, without_previous->pu);
}

TEST(CurveAtDepth, LoadingAndMissingContext) {
    const Project p = test::read_input("soft_clay.json");
    PileModel m = build_model(p);
    try {
        // The loading argument is matched exactly. Falling through to ADD_FAILURE means that no
        // exception came, which would let a misspelt regime print a curve unnoticed.
        curve_at_depth(p, m, 1.0, std::string("CYCLIC"));
        ADD_FAILURE();
    } catch (const ValueError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unknown loading type 'CYCLIC' (from curve_at_depth): use PY.STATIC or PY.CYCLIC (lower case).");
    }
    // The loading argument overrides the regime the model was built with, so the printed cyclic
    // curve may differ from the node's at the same depth.
    EXPECT_NE(curve_at_depth(p, m, 3.0, std::string("cyclic"))->p(0.1), m.curves[3]->p(0.1));
    // Resetting the context on a copy leaves m as build_model returned it.
    PileModel handmade = m;
    handmade.context.reset();  // as a model made by hand
    try {
        curve_at_depth(p, handmade, 1.0);
        ADD_FAILURE();
    } catch (const KeyError& e) {
        // The text of a KeyError is the missing key in quotes; eq_top is the first value the
        // lookup misses when there is no context.
        EXPECT_EQ(std::string(e.what()), "'eq_top'");
    }
    // A project without layers still builds, and the lookup answers with an empty curve rather
    // than an exception.
    Project vacant = p;
    vacant.layers.clear();
    PileModel mk = build_model(vacant);
    EXPECT_FALSE(curve_at_depth(vacant, mk, 1.0));
}

// The right angle is 25.0 and the left 10.0. The last argument of curve_at_depth forces one angle
// for both signs of y, which gives a one-sided curve to compare the -y branch with.
TEST(CurveAtDepth, TwoSidedSlopeAtOneDepth) {
    Project p = test::make_pile(6.0, 6, {{20.0, test::ground("soft_clay", {{"cu", 20.0}, {"eps50", 0.01}})}});
    p.options.incl_batter_slope = true;
    p.ground_slope_angle = 25.0;
    p.ground_slope_angle_left = 10.0;
    p.slope_left_enabled = true;
    PileModel m = build_model(p);
    // The depth 2.5 lies between nodes 2 and 3, so the pairing of both sides is done by the print
    // path itself and cannot come from a node curve.
    const auto c = curve_at_depth(p, m, 2.5);
    const auto left_side = curve_at_depth(p, m, 2.5, std::nullopt, std::nullopt, 10.0);
    ASSERT_TRUE(c && left_side);
    EXPECT_FALSE(left_side->info.contains("cabang_neg_dari_kiri"));  // no pairing with slope_deg
    EXPECT_EQ(c->info.at("cabang_neg_dari_kiri").to_double(), 10.0);
    EXPECT_FALSE(c->info.contains("_vec"));
    for (double y : {1e-3, 0.05}) EXPECT_EQ(c->p(-y), left_side->p(-y));
    // At a node depth the two-sided curve matches the node's.
    const auto n3 = curve_at_depth(p, m, 3.0);
    for (double y : {-0.05, 0.05}) EXPECT_EQ(n3->p(y), m.curves[3]->p(y));
}

TEST(CurveAtDepth, MassiveRockInATaperedElasticSectionUsesTheTopEi) {
    const Map rock_params = {{"sci", 50000.0}, {"mi", 10.0}, {"nu", 0.25}, {"gsi", 50.0}, {"Erm", 5e6}};
    Project p = test::make_pile(10.0, 10, {{20.0, test::ground("massive_rock", rock_params, 25.0, 26.0)}});
    // A bottom diameter unlike the top one makes EI vary along the section, which is what
    // separates the two rules for EI.
    p.sections[0].params.set("diameter_bottom", 900.0);
    PileModel m = build_model(p);
    const auto c = curve_at_depth(p, m, 5.0);
    const double top = section_props::ei_b_at_depth_section(p.sections[0], "SI");
    // With equal EI values the expected ratio would be 1 and the test could not tell the two rules
    // apart.
    ASSERT_NE(top, m.EI[5]);
    // The node uses its own EI; the printed curve the section's top EI.
    const double ki_node = m.curves[5]->info.at("Ki").to_double();
    const double printed_ki = c->info.at("Ki").to_double();
    // Ki goes with EI to the power 0.284, so twice the EI raises Ki by about 1.22 and the ratio of
    // both Ki values shows which EI each curve used.
    EXPECT_NEAR(printed_ki / ki_node, std::pow(top / m.EI[5], 0.284), 1e-12);
}

TEST(CurveAtDepth, PrintedSandBoundaryIsTheNodesCurveWhateverElseIsPrinted) {
    // The lower k of 0.0 asks for the default, and k_upper is either 0.0 or an entered number, so
    // a share of the upper layer's k in the boundary curve would show up as a difference.
    auto two_layer_pile = [](double k_upper, double gamma_lower) {
        return test::make_pile(6.0, 6, {{2.0, test::ground("api_sand", {{"phi", 30.0}, {"k", k_upper}}, 16.0, 18.0)},
                                    {20.0, test::ground("api_sand", {{"phi", 36.0}, {"k", 0.0}}, gamma_lower, 21.0)}});
    };
    // The lower layer's default k reads its own unit weight against 12.225
    // (12 and 20 pick different charts); the printed curve follows the node
    // at 2 m in each, whether 2 m is the deepest printed depth or not.
    for (const double k_upper : {0.0, 20000.0})
        for (const double gamma_lower : {12.0, 20.0})
            for (const std::vector<double>& printed : {std::vector<double>{1.0, 2.0}, std::vector<double>{2.0, 4.0}}) {
                const Project p = two_layer_pile(k_upper, gamma_lower);
                PileModel m = build_model(p, BuildOptions{std::nullopt, false, std::nullopt});
                const OptionalCurve c = curve_at_depth(p, m, 2.0, std::nullopt, printed);
                // Both sides are checked, as the model's curves are optionals too.
                ASSERT_TRUE(c && m.curves[2]);
                for (double y : {0.002, 0.02}) EXPECT_EQ(c->p(y), m.curves[2]->p(y)) << k_upper << " " << gamma_lower;
            }
}

TEST(PrintDepthLimit, TipBelowTheHead) {
    Project p;
    p.pile_total_length = 20.0;
    EXPECT_EQ(printed_tip_depth(p), 20.0);
    p.pile_batter_angle = 30.0;
    EXPECT_EQ(printed_tip_depth(p), 20.0);
    p.options.incl_batter_slope = true;
    // The batter counts once the switch is on: 20.0 · cos 30° is about 17.32. The angle alone, set
    // above, leaves the depth at 20.0.
    EXPECT_EQ(printed_tip_depth(p), 20.0 * std::cos(30.0 * (std::numbers::pi / 180.0)));
    p.pile_total_length = 0.0;
    // A zero length stays zero here, whereas build_model replaces it by its default length.
    EXPECT_EQ(printed_tip_depth(p), 0.0);
}

}  // namespace
}  // namespace kelvara::core::model
