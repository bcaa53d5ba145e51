/*
 * Evaluates the curve laws at single deflections and compares the results with hand-written
 * formulas and with the builders' own branch functions. Most checks go through via_both, which
 * feeds one description to the array kernel and to the per-node kernel and expects the same bits,
 * so a law changed in one of them alone fails here. The description helpers hold small parameter
 * sets, and a test copies one and alters a key to reach a particular case. Expected values are
 * compared exactly, so they are written with the operations in the order the law uses.
 */
#include "core/evaluators/kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "curve_fixtures.h"

namespace kelvara::core::evaluators {
namespace {

using kernels::npmin;
using kernels::pofy;
using kernels::E_PY;
using testkit::same_bits;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// NaN never equals itself and its bits may vary with how it arose, so two NaNs count as agreement
// whatever their bits. A NaN against a number still fails.
bool same_bits_or_nan(double a, double b) { return (std::isnan(a) && std::isnan(b)) || same_bits(a, b); }

// The reaction of one description at ay through the array kernel (a group
// of one node) and through the per-node kernel; both must agree.
double via_both(const Map& vec, double ay) {
    // The lookup result is dereferenced unchecked, so the description must name a known model.
    const VecModel model = *detail::VEC_MODELS(vec.at("model").as_text());
    const Map info{{"_vec", vec}};
    const std::pair<std::int64_t, const Map*> item{0, &info};
    const detail::VecColumns params = detail::pack_params(model, std::span(&item, 1), "_vec");
    // A disagreement is reported without stopping, and the caller then goes on with the array
    // kernel's value.
    double arr = 0.0;
    detail::VEC_POFY(model)(std::span(&ay, 1), params, std::span(&arr, 1));
    const detail::VecRow row = detail::vec_param_row(model, vec);
    const double fused = pofy(detail::VEC_CODE(model), ay, row.data(), 1, E_PY);
    EXPECT_TRUE(same_bits_or_nan(arr, fused)) << vec.at("model").as_text() << " at " << ay;
    return arr;
}

// The pieces join with these numbers: 300 * sqrt(0.01) = 30 = pm at ym, and 30 + 2000 * 0.0125 =
// 55 = pu at yu. An es0 of 0 means no initial line; read as a line it would hold the reaction at
// 0.
Map sand(double es0, double pmul = 1.0) {
    return Map{{"model", "sand_reese"}, {"ymul", 1.0}, {"ym", 0.01}, {"yu", 0.0225}, {"C", 300.0}, {"n", 2.0},
               {"pm", 30.0},           {"m_slope", 2000.0}, {"pu", 55.0}, {"es0", es0}, {"pmul", pmul}};
}
// The power law meets pu at 8 y50: 45 * (0.16 / 0.02)^(1/3) = 90.
Map soft(double pmul = 1.0) {
    return Map{{"model", "soft_clay_static"}, {"ymul", 1.0}, {"y50", 0.02}, {"pu", 90.0}, {"pmul", pmul}};
}
// The static backbone reaches pu at 16 y50: 100 * 16^0.25 = 200. The line of slope esi gives only
// 160 there, so the modified static law jumps from 160 to 200 where the plateau begins.
Map nfw(bool cyclic, bool modified, double esi = 1000.0) {
    return Map{{"model", "stiff_clay_nfw"}, {"ymul", 1.0},  {"y50", 0.01},          {"pu", 200.0},
               {"pmul", 1.0},               {"cyclic", cyclic}, {"span", 0.3},     {"modified", modified},
               {"esi", esi}};
}
// At yA the line gives 50000 * 0.002 = 100, while the power law just beyond starts near 283, so
// the side on which yA itself falls shows in the result.
Map weak() {
    return Map{{"model", "weak_rock"}, {"ymul", 1.0}, {"Mir", 50000.0}, {"pur", 400.0}, {"yrm", 0.0005},
               {"yA", 0.002},         {"pmul", 1.0}};
}
// A deflection of 0.05 enters the power as 50: 3.0e-7 * (2.80 * 50)^3.62 is about 17.6, which the
// limit of 15 cuts, leaving 1.5 * 15 = 22.5.
Map liq() {
    return Map{{"model", "liq_rollins"}, {"ymul", 1.0}, {"y_to_mm", 1000.0}, {"A", 3.0e-7}, {"B", 2.80}, {"C", 3.62},
               {"Pd", 1.5},             {"p_conv", 1.0}, {"pmul", 1.0}};
}

// Both argument orders are needed: std::min returns its first argument when either is NaN, so it
// would lose the NaN in one of them.
TEST(Npmin, UndefinedValuesWin) {
    EXPECT_TRUE(std::isnan(npmin(NaN, 1.0)));
    EXPECT_TRUE(std::isnan(npmin(1.0, NaN)));
    EXPECT_EQ(npmin(1.0, 2.0), 1.0);
    EXPECT_EQ(npmin(2.0, 1.0), 1.0);
}

TEST(CurveLaws, BoundariesOfEachLaw) {
    struct Case {
        const char* label;
        Map vec;
        double ay;
        double expected;
    };
    // The plateau bound cases step from this rounded product with nextafter, so it has to be
    // computed as the law computes it; a literal 0.16 could be a neighbouring double.
    const double y16 = 16.0 * 0.01;
    const std::vector<Case> cases{
        {"sand below ym: parabola", sand(0.0), 0.0049, 300.0 * std::pow(0.0049, 1.0 / 2.0)},
        {"sand at ym: the straight line", sand(0.0), 0.01, 30.0 + 2000.0 * (0.01 - 0.01)},
        {"sand between m and u", sand(0.0), 0.02, 30.0 + 2000.0 * (0.02 - 0.01)},
        {"sand at yu: the plateau", sand(0.0), 0.0225, 55.0},
        {"sand initial line caps the envelope", sand(9000.0), 0.001, 9000.0 * 0.001},
        {"sand envelope below the initial line", sand(9000.0), 0.02, 30.0 + 2000.0 * (0.02 - 0.01)},
        {"sand p-multiplier applied last", sand(0.0, 0.5), 0.02, 0.5 * (30.0 + 2000.0 * (0.02 - 0.01))},
        {"soft clay at 8 y50: still the power law", soft(), 0.16, (0.5 * 90.0) * std::pow(8.0, 0.3333333333333333)},
        {"soft clay above 8 y50", soft(), std::nextafter(0.16, 1.0), 90.0},
        {"soft clay p-multiplier on the finished value", soft(0.7), 0.05,
         0.7 * ((0.5 * 90.0) * std::pow(0.05 / 0.02, 0.3333333333333333))},
        {"stiff clay below 16 y50", nfw(false, false), 0.05, (0.5 * 200.0) * std::pow(0.05 / 0.01, 0.25)},
        {"modified: initial line below the backbone", nfw(false, true), 0.001, 1000.0 * 0.001},
        {"modified static just above 16 y50: still the line", nfw(false, true), std::nextafter(y16, 1.0),
         1000.0 * std::nextafter(y16, 1.0)},
        {"modified static at the plateau bound: still the line", nfw(false, true), y16 * 1.000000001,
         1000.0 * (y16 * 1.000000001)},
        {"modified static beyond it: pu", nfw(false, true), std::nextafter(y16 * 1.000000001, 1.0), 200.0},
        {"cyclic: pu from span on", nfw(true, false), 0.3, 200.0},
        {"cyclic: below span", nfw(true, false), 0.1, 200.0 * std::pow(0.1 / 0.3, 0.25)},
        {"modified cyclic is never forced to the plateau", nfw(true, true, 100.0), 1.0, 100.0 * 1.0},
        {"weak rock at yA: the initial line", weak(), 0.002, 400.0 * 0 + 50000.0 * 0.002},
        {"weak rock beyond yA", weak(), 0.003, std::min((400.0 / 2.0) * std::pow(0.003 / 0.0005, 0.25), 400.0)},
        {"weak rock at 16 yrm beyond yA", weak(), 0.008, 400.0},
        {"liquefied sand at zero", liq(), 0.0, 0.0},
        {"liquefied sand in mm", liq(), 0.05,
         ((1.0 * 1.5) * std::min(3.0e-7 * std::pow(2.80 * 50.0, 3.62), 15.0)) * 1.0},
        {"liquefied sand beyond 150 mm", liq(), 0.4, via_both(liq(), 0.15)},
    };
    for (const auto& c : cases) EXPECT_EQ(via_both(c.vec, c.ay), c.expected) << c.label;
}

TEST(CurveLaws, WeakRockInitialLineWinsBeyondSixteenYrm) {
    Map w = weak();
    w.set("yA", 0.02);  // the line ends beyond 16 yrm = 0.008
    EXPECT_EQ(via_both(w, 0.01), std::min(50000.0 * 0.01, 400.0));
}

// With A at 1 the power is far above the limit, so the result is Pd times 15, that is 22.5.
TEST(CurveLaws, LiquefiedSandNeverExceedsFifteen) {
    Map l = liq();
    l.set("A", 1.0);
    EXPECT_EQ(via_both(l, 0.1), (1.0 * 1.5) * 15.0);
}

TEST(CurveLaws, ZeroModel) {
    // The model name alone is a complete description here: no other key is asked for, and the row
    // stays all zeros.
    const Map z{{"model", "zero"}};
    EXPECT_EQ(via_both(z, 0.3), 0.0);
    EXPECT_EQ(detail::vec_param_row(VecModel::zero, z), detail::VecRow{});
    EXPECT_EQ(pofy(0, 0.3, nullptr, 1, E_PY), 0.0);  // the row is not read
}

TEST(CurveLaws, ArrayAndPerNodeKernelsAgreeOnOddInputs) {
    // Undefined and infinite parameters and deflections: both forms give
    // the same value, undefined ones included.
    const std::vector<Map> vecs{sand(9000.0), sand(0.0), soft(0.7), nfw(false, true), nfw(true, true, 0.0),
                                weak(), liq()};
    // The results are dropped on purpose, since the comparison happens inside via_both.
    for (Map v : vecs) {
        for (const char* key : {"ymul", "pu", "pmul"}) {
            for (double bad : {0.0, NaN, std::numeric_limits<double>::infinity(), -1.0}) {
                Map w = v;
                // Not every description has each key (weak rock has pur, liquefied sand Pd), and
                // set must not add one the law does not know; such a description is evaluated as
                // it was.
                if (w.contains(key)) w.set(key, bad);
                for (double ay : {0.0, 1e-300, 1e-9, 0.01, 0.2, 1e300}) via_both(w, ay);
            }
        }
    }
}

TEST(CurveLaws, ParameterRowAndColumns) {
    const detail::VecRow row = detail::vec_param_row(VecModel::stiff_clay_nfw, nfw(true, false, 5.0));
    // The row follows the key order of nfw() with flags as 1 or 0, and its unused tail is zero.
    // The packed columns below share that order but have no tail: eight of them, against ten slots
    // in the row.
    EXPECT_EQ(row, (detail::VecRow{1.0, 0.01, 200.0, 1.0, 1.0, 0.3, 0.0, 5.0, 0.0, 0.0}));
    Map a{{"_vec", nfw(true, false)}}, b{{"_vec", nfw(false, true)}};
    // The items point at a and b, which must outlive the packing. Entries follow the order of the
    // items and not their node numbers 3 and 7.
    const std::vector<std::pair<std::int64_t, const Map*>> items{{3, &a}, {7, &b}};
    const detail::VecColumns k = detail::pack_params(VecModel::stiff_clay_nfw, items, "_vec");
    ASSERT_EQ(k.columns.size(), 8u);
    EXPECT_EQ(k[4], (std::vector<double>{1.0, 0.0}));  // cyclic
    EXPECT_EQ(k[6], (std::vector<double>{0.0, 1.0}));  // modified
    EXPECT_EQ(k[2], (std::vector<double>{200.0, 200.0}));
}

TEST(CurveLaws, IncompleteDescriptionsAreErrors) {
    Map subtract = sand(0.0);
    subtract.erase("m_slope");
    EXPECT_THROW(detail::vec_param_row(VecModel::sand_reese, subtract), KeyError);
    const Map info{{"_vec", subtract}};
    const std::pair<std::int64_t, const Map*> item{0, &info};
    EXPECT_THROW(detail::pack_params(VecModel::sand_reese, std::span(&item, 1), "_vec"), KeyError);
    Map item_text = soft();
    // Text that looks like a number is refused and not parsed.
    item_text.set("pu", "90");
    EXPECT_THROW(detail::vec_param_row(VecModel::soft_clay_static, item_text), TypeError);
}

// The laws reproduce the branch functions that the builders wrote the
// descriptions for, bit for bit, including deflections scaled past the
// largest double by a tiny y-multiplier.
TEST(CurveLaws, ReproduceTheBuildersCurveFunctions) {
    const auto named = testkit::curve_table();
    const auto ys = testkit::test_deflections(named);
    int checked_count = 0;
    for (const auto& [label, c] : named) {
        // Each direction has its own description and its own branch; a pair lacking either one is
        // skipped.
        for (const auto& [key, branch] : {std::pair{"_vec", c.p_of_y}, std::pair{"_vec_up", c.p_up_of_y}}) {
            const Value* vec = c.info.get(key);
            if (!vec || !branch) continue;
            // The soft-clay law applies its p-multiplier last (see the
            // grouping, which leaves such nodes to the scalar rule).
            if (label.starts_with("soft static") && label.ends_with(" pm")) continue;
            const VecModel model = *detail::VEC_MODELS(vec->as_map().at("model").as_text());
            const detail::VecRow row = detail::vec_param_row(model, vec->as_map());
            for (double y : ys) {
                // Only positive deflections are compared; written this way, the test also drops a
                // NaN.
                if (!(y > 0.0)) continue;
                const double p = pofy(detail::VEC_CODE(model), y, row.data(), 1, E_PY);
                EXPECT_TRUE(same_bits(p, (*branch)(y))) << label << " " << key << " at " << y;
                ++checked_count;
            }
        }
    }
    // The skips above could otherwise leave nothing compared and the test still passing.
    EXPECT_GT(checked_count, 1000);
}

}  // namespace
}  // namespace kelvara::core::evaluators
