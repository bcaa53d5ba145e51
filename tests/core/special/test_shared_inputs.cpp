// Shared inputs of the special analyses and the rows of their tables.
#include <gtest/gtest.h>

#include <optional>

#include "core/base/errors.h"
#include "core/model/build_model.h"
#include "core/special/length_sweep.h"
#include "core/special/shared_inputs.h"
#include "core/special/helpers.h"

namespace kelvara::core::special {
namespace {

TEST(PushoverInitialEs, GeometricAtTheGroundSurface) {
    model::PileModel m;
    // The node at -5e-10 counts as lying at the ground surface and gets the full value, while
    // -1e-6 is above ground and gets zero. The tolerance between them keeps rounding in a node
    // depth from removing its soil.
    m.x_soil = {-1e-6, -5e-10, 0.0, 1.0};
    EXPECT_EQ(detail::pushover_initial_es(m), (std::vector<double>{0.0, 50000.0, 50000.0, 50000.0}));
}

TEST(SpecialDistLoad, LastRunLoadCaseOnlyWithPerCaseLoads) {
    Project p;
    p.pile_head_loads.resize(3);
    p.pile_head_loads[0].dist_segments = {{0.0, 1.0, 1.0, 1.0}};
    p.pile_head_loads[1].dist_segments = {{0.0, 2.0, 1.0, 2.0}};
    p.pile_head_loads[2].dist_segments = {{0.0, 3.0, 1.0, 3.0}};
    // The last case is switched off, so the second one has to be picked; each case carries a
    // different load to show which was taken.
    p.pile_head_loads[2].run_analysis = false;
    // Per-case loads are ignored until the option that separates them is on.
    EXPECT_FALSE(special_dist_load(p));
    p.options.use_dist_load_separate = true;
    const auto c = special_dist_load(p);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->dist_segments, p.pile_head_loads[1].dist_segments);
    p.options.mode = "lrfd";
    EXPECT_FALSE(special_dist_load(p));
    p.options.mode = "conventional";
    // With no case left to run there is no load to take, even in conventional mode.
    for (auto& l : p.pile_head_loads) l.run_analysis = false;
    EXPECT_FALSE(special_dist_load(p));
}

// A load table without entries comes back as an absent optional, not as an empty vector, so
// callers can test each one directly.
TEST(LoadsAlongPile, EmptyTablesGiveFourAbsences) {
    Project p = test::read_input("soft_clay.json");
    const auto model = model::build_model(p);
    const detail::LoadsAlongPile bs = detail::loads_along_pile(p, model, nullptr);
    EXPECT_FALSE(bs.w_dist);
    EXPECT_FALSE(bs.conc);
    EXPECT_FALSE(bs.soil_move);
    EXPECT_FALSE(bs.soil_move_force);
}

TEST(LimitFeatures, TipCurveNeedsBothFlagAndPoints) {
    Project p = test::read_input("soft_clay.json");
    const auto model = model::build_model(p);
    p.options.incl_tip_shear = true;
    EXPECT_FALSE(limit_features(p, model).tip_shear_curve);
    // The points are added while the flag is still on, and the flag is then cleared with the
    // points in place, so each condition is seen to fail alone.
    p.tip_shear_curve = {{0.0, 0.0}, {0.01, 5.0}};
    EXPECT_TRUE(limit_features(p, model).tip_shear_curve);
    p.options.incl_tip_shear = false;
    EXPECT_FALSE(limit_features(p, model).tip_shear_curve);
}

// A length sweep that reports a fixed last length and checks that it never
// runs on the caller's project.
struct FakeSweep {
    double L;
    // Holds the address of the caller's own project, used only to compare addresses inside the
    // sweep.
    const Project* original_copy;
    int call_count = 0;
};

TEST(YvslResidualLoad, LoadsOfTheLastTriedLengthCarriedToTheFullMesh) {
    Project p = test::read_input("soft_clay.json");
    p.pile_head_loads.resize(1);
    p.pile_head_loads[0].compute_top_y_vs_l = true;
    p.concentrated_loads = {{3.0, 10.0, 2.0}};
    p.options.use_conc_load_single = true;
    const auto model = model::build_model(p);
    const detail::LoadsAlongPile bs = detail::loads_along_pile(p, model, nullptr);
    ASSERT_TRUE(bs.conc);

    FakeSweep fake{p.pile_total_length / 2.0, &p};
    LengthService is_sweep;
    // The replacement sweep returns an empty table, so the length can reach the caller only
    // through the recorder entry "L". The address check shows that the sweep was handed another
    // Project object.
    is_sweep.critical_length = [&](Project& pr, const ArgsSweep& a) {
        EXPECT_NE(&pr, fake.original_copy);
        EXPECT_EQ(a.frac_min, 0.1);
        ++fake.call_count;
        a.recorder->set("L", Value(fake.L));
        return std::vector<TableEntry>{};
    };
    const double L0 = p.pile_total_length;
    bool used = false;
    const detail::LoadsAlongPile remaining = detail::yvsl_residual_load(p, model, bs, &used, is_sweep);
    EXPECT_EQ(fake.call_count, 1);
    EXPECT_TRUE(used);
    // The shorter length must not leak into the caller's project.
    EXPECT_EQ(p.pile_total_length, L0);
    ASSERT_TRUE(remaining.conc);
    // Same node count at half the length: forces twice, moments four times.
    Project shorter = p;
    // Builds the expected loads independently, from a project that really has the shorter length.
    // The ratio L0 / (L0/2) = 2 then gives the factor 2 on forces and its square, 4, on moments.
    shorter.pile_total_length = L0 / 2.0;
    const auto m2 = model::build_model(shorter);
    const detail::LoadsAlongPile bs2 = detail::loads_along_pile(shorter, m2, nullptr);
    ASSERT_EQ(remaining.conc->size(), bs2.conc->size());
    for (std::size_t i = 0; i < remaining.conc->size(); ++i) {
        EXPECT_EQ((*remaining.conc)[i].node_index, (*bs2.conc)[i].node_index);
        EXPECT_DOUBLE_EQ((*remaining.conc)[i].lateral, (*bs2.conc)[i].lateral * 2.0);
        EXPECT_DOUBLE_EQ((*remaining.conc)[i].moment, (*bs2.conc)[i].moment * 4.0);
    }

    // Unchanged when the last run case does not sweep, or is deflection-type.
    p.pile_head_loads[0].compute_top_y_vs_l = false;
    EXPECT_EQ(detail::yvsl_residual_load(p, model, bs, &used, is_sweep).conc->size(), bs.conc->size());
    // The flag was true after the first call, so reading false here shows that it is written on
    // each path and not left as it was.
    EXPECT_FALSE(used);
    p.pile_head_loads[0].compute_top_y_vs_l = true;
    p.pile_head_loads[0].load_type = 4;
    detail::yvsl_residual_load(p, model, bs, &used, is_sweep);
    EXPECT_FALSE(used);
    // The count is still that of the first call: neither of the two later calls started a sweep.
    EXPECT_EQ(fake.call_count, 1);
}

TEST(AfterLengthVariation, NoneUnlessAnEnabledConventionalSweep) {
    Project p = test::read_input("soft_clay.json");
    EXPECT_FALSE(detail::after_length_variation(p));
    p.special.var_len_enabled = true;
    EXPECT_FALSE(detail::after_length_variation(p));  // top length 0 with a computed distribution
    // A top length is now set, so the mode alone decides the two results that follow.
    p.special.var_len_top = 20.0;
    p.options.mode = "lrfd";
    EXPECT_FALSE(detail::after_length_variation(p));
    p.options.mode = "nonlinear_ei";
    EXPECT_FALSE(detail::after_length_variation(p));
}

TEST(AfterLengthVariation, CopyAtTheLastUsableLengthWithTheControlLoad) {
    Project p = test::read_input("soft_clay.json");
    p.special.var_len_enabled = true;
    p.special.var_len_distribution = 2;
    LengthService block;
    block.var_len_lengths = [](auto, auto, auto, double, double, double, auto, std::int64_t mode, const List*) {
        EXPECT_EQ(mode, 2);
        // The negative length ends the usable part of the list, so 5.0 is taken and the 2.0 after
        // it is not reached.
        return std::vector<double>{5.0, -3.0, 2.0};
    };
    block.varlen_control_load = [](const SpecialAnalyses&) {
        // The control load's type 4 is not carried over: the single load case of the copy has type
        // 1, while the moment 7.0 and the axial load 3.0 are kept.
        return std::optional<ControlLoad>(ControlLoad{4, 0.01, 7.0, 3.0});
    };
    const auto n0 = p.pile_head_loads.size();
    const auto ctx = detail::after_length_variation(p, block);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->pile_total_length, 5.0);
    // The sweep is switched off in the copy; left on, the copy would itself qualify for another
    // length variation.
    EXPECT_FALSE(ctx->special.var_len_enabled);
    ASSERT_EQ(ctx->pile_head_loads.size(), 1u);
    EXPECT_EQ(ctx->pile_head_loads[0].load_type, 1);
    EXPECT_EQ(ctx->pile_head_loads[0].v2, 7.0);
    EXPECT_EQ(ctx->pile_head_loads[0].axial, 3.0);
    // The input keeps its length, its sweep setting and its load cases, since the changes are made
    // on the copy only.
    EXPECT_EQ(p.pile_total_length, 30.0);
    EXPECT_TRUE(p.special.var_len_enabled);
    EXPECT_EQ(p.pile_head_loads.size(), n0);
}

// The analyses after a sweep take its last length the pile has: a range
// partly past a shortened pile ends where it ends, one wholly past it gives
// no length, and the pile itself is analysed.
TEST(AfterLengthVariation, ARangePastThePileGivesOnlyLengthsThePileHas) {
    const struct {
        double top, bottom;
        // An empty value means that no copy is returned at all.
        std::optional<double> length;
    } cases[] = {{40.0, 20.0, 20.0}, {50.0, 40.0, std::nullopt}, {30.0, 10.0, 10.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        Project p = test::read_input("soft_clay.json");
        // The cases rest on a 30 long pile: 40 to 20 is partly past it and ends at 20, 50 to 40
        // lies wholly past it, and 30 to 10 fits.
        ASSERT_EQ(static_cast<double>(p.pile_total_length), 30.0);
        p.special.var_len_enabled = true;
        p.special.var_len_top = c.top;
        p.special.var_len_bottom = c.bottom;
        p.special.var_len_increment = 5.0;
        p.special.var_len_count = 3;
        // No LengthService is passed, so the default length generation runs here instead of a
        // replacement.
        const auto ctx = detail::after_length_variation(p);
        EXPECT_EQ(ctx ? std::optional<double>(static_cast<double>(ctx->pile_total_length)) : std::nullopt, c.length);
    }
}

TEST(Rows, PlainSequenceReadsNoExtraAndCopiesAreSeparate) {
    const TableEntry ordinary = List{Value(1.0), Value(2.0)};
    // A plain list has no extra columns, so a lookup gives a null pointer, the same answer as for
    // an unknown key on a special row.
    EXPECT_EQ(detail::read_extra(ordinary, "hasil"), nullptr);
    SpecialResultRow a(List{Value(1.0), Value(2.0), Value(3.0), Value(4.0)}, {{"vmax", Value(5.0)}});
    const SpecialResultRow b(List{Value(1.0), Value(2.0), Value(3.0), Value(4.0)});
    // Equality looks at the values only; the extra column of the first row does not count.
    EXPECT_EQ(a, b);
    EXPECT_TRUE(b.extras().empty());
    const TableEntry e = a;
    // The extras survive the copy of a row into a TableEntry.
    EXPECT_EQ(std::get<Value>(*detail::read_extra(e, "vmax")), Value(5.0));
    EXPECT_EQ(detail::read_extra(e, "faktor"), nullptr);
    EXPECT_EQ(detail::entry_values(ordinary).size(), 2u);
}

}  // namespace
}  // namespace kelvara::core::special
