/*
 * Checks the p-y curve for sand, which rises on an initial line, follows a parabola to (ym, pm),
 * runs straight to (yu, pu) and then stays flat. reese_sand_pofy builds one such branch from a
 * resistance ps and the chart factors A and B. sand_reese works out those inputs from a PyGeom
 * and, on sloping ground, adds a second branch for negative deflections. Expected numbers are
 * compared exactly, so reordering floating-point operations in the tested code can fail a test.
 * Each branch is also rebuilt from its tag and checked against its "_vec" map.
 */
#include "core/pycurves/sand_reese.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/base/numtext.h"
#include "core/pycurves/sand_wedge.h"

namespace kelvara::core::pycurves {
namespace {

// Expected pst_up in the slope_no_uphill_wedge row, where the 35 degree slope is steeper than the
// friction angle of 30. An infinite wedge resistance loses the comparison with psd, so ps_up
// becomes 574.90.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Deflections at which every case's branches are sampled.
const double kSandReeseYs[] = {1e-05, 0.0005, 0.003, 0.012, 0.025, 0.04, 0.1};

std::vector<std::string> sand_reese_keys(const Map& m) {
    // Keys come out in the map's own iteration order, which is not alphabetical: a zero branch is
    // expected to list "ps", "pu", "_vec". Comparing these vectors therefore checks the order as
    // well as the names.
    std::vector<std::string> out;
    for (const auto& [k, v] : m) out.push_back(k);
    return out;
}

// Both grouped descriptions of a branch, the tag and the "_vec" map, must
// rebuild the branch's own values.
void expect_branch_described(const CurveFnPtr& fn, const Value& vec) {
    // Reading an empty optional below would be undefined, so this has to be an ASSERT. In a helper
    // it returns from the helper alone, and the calling test carries on.
    ASSERT_TRUE(fn->tag().has_value());
    const VecTag& tag = *fn->tag();
    // A branch without resistance has no parameters, so the ten-value comparison below would not
    // apply to it.
    if (vec["model"].as_text() == "zero") {
        EXPECT_EQ(tag.family, TagFamily::zero_case);
        EXPECT_TRUE(tag.prm.empty());
        return;
    }
    ASSERT_EQ(vec["model"].as_text(), "sand_reese");
    EXPECT_EQ(tag.family, TagFamily::sand);
    // The order of these names is a contract: entry i names tag.prm[i], and the same positions
    // fill SandReeseFn::Prm below. The map holds "model" in front of them, which makes eleven keys
    // for ten parameters.
    const char* names[] = {"ymul", "ym", "yu", "C", "n", "pm", "m_slope", "pu", "es0", "pmul"};
    ASSERT_EQ(tag.prm.size(), 10u);
    EXPECT_EQ(sand_reese_keys(vec.as_map()), (std::vector<std::string>{"model", "ymul", "ym", "yu", "C", "n", "pm", "m_slope",
                                                              "pu", "es0", "pmul"}));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(tag.prm[i], vec[names[i]].as_real()) << names[i];
    // eval gets nothing but the ten numbers, so matching values show that the tag is complete. pu,
    // pm, C and es0 are held without multipliers, and ymul and pmul are applied during evaluation.
    // In the multipliers row, y = 0.003 gives 0.5 * 40000 * (0.003 / 2) = 30.
    const detail::SandReeseFn::Prm q{tag.prm[0], tag.prm[1], tag.prm[2], tag.prm[3], tag.prm[4],
                                     tag.prm[5], tag.prm[6], tag.prm[7], tag.prm[8], tag.prm[9]};
    for (double y : kSandReeseYs) EXPECT_EQ(detail::SandReeseFn::eval(q, y), (*fn)(y));
}

TEST(ReeseSandPofy, WorkedCurveSegmentsAndGridCaseOne) {
    // With b = 1 the corner deflections are ym = b / 60 = 0.016667 and yu = 3b / 80 = 0.0375. The
    // resistances are pu = A * ps = 0.88 * 100 = 88 and pm = B * ps = 0.5 * 100 = 50.
    const detail::ReeseSandPofy r = detail::reese_sand_pofy(100.0, 0.88, 0.5, 1.0, 10000.0, 1.0, 1.0);
    const Map& i = r.info;
    EXPECT_EQ(sand_reese_keys(i), (std::vector<std::string>{"ps", "A", "B", "yu", "ym", "pu", "pm", "grid_cetak", "n", "C", "yk",
                                                 "m_slope", "es0", "_vec"}));
    EXPECT_EQ(i.at("yu").as_real(), 0.0375);
    EXPECT_EQ(i.at("ym").as_real(), 0.016666666666666666);
    EXPECT_EQ(i.at("pu").as_real(), 88.0);
    EXPECT_EQ(i.at("pm").as_real(), 50.0);
    // Slope of the straight segment: (88 - 50) / (0.0375 - 0.016667) = 1824.
    EXPECT_EQ(i.at("m_slope").as_real(), 1824.0);
    // n = pm / (m_slope * ym) = 50 / 30.4 = 1.6447. This exponent gives the parabola the same
    // slope as the straight segment at ym, so the two join without a kink.
    EXPECT_EQ(i.at("n").as_real(), 1.6447368421052633);
    // C = pm / ym^(1/n) makes the parabola pass through (ym, pm).
    EXPECT_EQ(i.at("C").as_real(), 602.6788689672326);
    // The line es0 * y and the parabola C * y^(1/n) are equal at yk = (C / es0)^(n / (n - 1)),
    // here 0.060268^2.551 = 0.00077264. Below yk the line is the lower of the two and governs.
    EXPECT_EQ(i.at("yk").as_real(), 0.0007726350388233455);
    const CurveFn& p = *r.fn;
    EXPECT_EQ(p(0.0005), 5.0);  // on the initial line
    // This point lies between yk and ym, so it is on the parabola. The next two are on the
    // straight segment, for example 50 + 1824 * (0.03 - 0.016667) = 74.32, and the last is beyond
    // yu on the plateau.
    EXPECT_EQ(p(0.005), 24.046934874839955);
    EXPECT_EQ(p(0.02), 56.08);
    EXPECT_EQ(p(0.03), 74.32);
    EXPECT_EQ(p(0.05), 88.0);
    const List& g = i.at("grid_cetak").as_list();
    ASSERT_EQ(g.size(), 17u);
    // Layout when yk lies below ym: zero, then yk, then eleven equal steps to ym at index 12.
    // Index 13 is midway between ym and yu, index 14 is yu, and the last two are 1.2 * yu = 0.045
    // and 1.4 * yu = 0.0525.
    EXPECT_EQ(g[0].as_real(), 0.0);
    EXPECT_EQ(g[1].as_real(), 0.0007726350388233455);
    EXPECT_EQ(g[12].as_real(), 0.016666666666666666);
    EXPECT_EQ(g[13].as_real(), 0.027083333333333334);
    EXPECT_EQ(g[16].as_real(), 0.0525);
    expect_branch_described(r.fn, i.at("_vec"));
}

TEST(ReeseSandPofy, GridCasesFollowWhereTheInitialLineMeetsTheCurve) {
    struct Case {
        double es0, yk;
        std::vector<double> grid;  // empty: no grid
    };
    // The other layouts, chosen by yk. For es0 = 2800, yk = 0.019874 falls between ym and yu, so
    // thirteen equal steps run from yk to yu. For es0 = 2000, yk = 0.046888 is beyond yu, so the
    // grid takes fourteen equal steps to 88 / 2000 = 0.044, where the line reaches pu. Both end at
    // 1.2 and 1.4 times that last corner. With es0 = 0 there is no grid.
    const Case cases[] = {
        {2800.0, 0.019874011827654185,
         {0.0, 0.019874011827654185, 0.021229857071680788, 0.022585702315707386, 0.02394154755973399,
          0.025297392803760588, 0.02665323804778719, 0.028009083291813792, 0.02936492853584039, 0.030720773779866994,
          0.032076619023893596, 0.033432464267920195, 0.034788309511946794, 0.03614415475597339, 0.0375, 0.045,
          0.0525}},
        {2000.0, 0.046887939194178774,
         {0.0, 0.0031428571428571426, 0.006285714285714285, 0.009428571428571429, 0.01257142857142857,
          0.015714285714285712, 0.018857142857142857, 0.022, 0.02514285714285714, 0.028285714285714282,
          0.031428571428571424, 0.03457142857142857, 0.037714285714285714, 0.040857142857142856, 0.044,
          0.05279999999999999, 0.061599999999999995}},
        {0.0, 0.0, {}},
    };
    for (const Case& c : cases) {
        // Names the failing row by its es0, since the rows share all other inputs.
        SCOPED_TRACE(c.es0);
        const detail::ReeseSandPofy r = detail::reese_sand_pofy(100.0, 0.88, 0.5, 1.0, c.es0, 1.0, 1.0);
        EXPECT_EQ(r.info.at("yk").as_real(), c.yk);
        const Value& g = r.info.at("grid_cetak");
        if (c.grid.empty()) {
            EXPECT_TRUE(g.is_none());
            continue;
        }
        ASSERT_EQ(g.as_list().size(), c.grid.size());
        for (std::size_t k = 0; k < c.grid.size(); ++k) EXPECT_EQ(g[k].as_real(), c.grid[k]) << k;
    }
}

TEST(ReeseSandPofy, WithoutInitialLineTheEnvelopeStartsAtZero) {
    // At y = 0.0005 the parabola gives about 5.93, whereas the same branch with es0 = 10000 is
    // held to 5.0 by its line. A zero es0 thus means that there is no line, not that the
    // resistance is zero.
    const detail::ReeseSandPofy r = detail::reese_sand_pofy(100.0, 0.88, 0.5, 1.0, 0.0, 1.0, 1.0);
    // C * y^(1/n) alone: no cap by a line.
    EXPECT_EQ((*r.fn)(0.0005), 602.6788689672326 * std::pow(0.0005, 1.0 / 1.6447368421052633));
}

TEST(ReeseSandPofy, ZeroScaleLeavesLineCappedPlateau) {
    // The last argument scales ym and yu. At zero both corners fall on the origin, where the slope
    // (pu - pm) / (yu - ym) and pm / ym^(1/n) would divide by zero. The values expected below are
    // the fixed ones for that case: slope 0, n = 1 and C = pm = 50.
    const detail::ReeseSandPofy r = detail::reese_sand_pofy(100.0, 0.88, 0.5, 1.0, 10000.0, 1.0, 1.0, 0.0);
    EXPECT_EQ(r.info.at("ym").as_real(), 0.0);
    EXPECT_EQ(r.info.at("yu").as_real(), 0.0);
    EXPECT_EQ(r.info.at("m_slope").as_real(), 0.0);
    EXPECT_EQ(r.info.at("n").as_real(), 1.0);
    EXPECT_EQ(r.info.at("C").as_real(), 50.0);
    EXPECT_TRUE(r.info.at("grid_cetak").is_none());
    // What remains is the line capped at pu: 10000 * 0.001 = 10 here, while at 0.5 the line would
    // give 5000 and the cap of 88 applies.
    EXPECT_EQ((*r.fn)(0.001), 10.0);
    EXPECT_EQ((*r.fn)(0.5), 88.0);
}

TEST(ReeseSandPofy, NoResistanceGivesTheZeroBranch) {
    // Zero and negative ps both lead to the zero branch. The entered ps is reported unchanged, so
    // -5 stays visible in the info map, while pu is 0.
    for (double ps : {0.0, -5.0}) {
        const detail::ReeseSandPofy r = detail::reese_sand_pofy(ps, 0.88, 0.5, 1.0, 10000.0, 1.0, 1.0);
        EXPECT_EQ(r.info, (Map{{"ps", ps}, {"pu", 0.0}, {"_vec", Map{{"model", "zero"}}}}));
        EXPECT_EQ(sand_reese_keys(r.info), (std::vector<std::string>{"ps", "pu", "_vec"}));
        EXPECT_EQ((*r.fn)(0.01), 0.0);
        EXPECT_EQ(r.fn->tag()->family, TagFamily::zero_case);
    }
    // A chart coefficient of zero is no resistance either.
    EXPECT_EQ(detail::reese_sand_pofy(100.0, 0.0, 0.5, 1.0, 10000.0, 1.0, 1.0).info.at("pu").as_real(), 0.0);
}

// Whole curves, expected values from the formulas evaluated in the stated
// order: es_initial, pu, the info map (keys, order, values) and both
// branches at kYs.
struct SandReeseCurveCase {
    // Rows are filled by position, so moving or inserting a field shifts the values after it. The
    // name appears in the failure trace.
    const char* name;
    // x_act and x_eq differ in the level_cyclic_layered row, which shows where each is used. The
    // initial stiffness takes x_act, 16300 * 4.0 = 65200, and so does psd. The wedge resistance
    // pst and the chart ratio x_eq / b take 3.1.
    PyGeom g;
    double phi, k, K0;
    // Without a value, es0 is k * x_act and alpha is half of phi. The enhanced_options row sets
    // both: its stiffness is 95263.8 where k * x_act would give 100000.
    std::optional<double> es0, alpha;
    // Stretches ym and yu but not the resistances. For b = 1.22 and a scale of 1.0497, yu =
    // 0.04575 * 1.0497 = 0.048024.
    double yscale;
    // These two include the multipliers, while "es0" and "pu" inside info do not. In the
    // multipliers row es_initial = 40000 * 0.5 / 2 = 10000 and pu = 96.05, against 40000 and
    // 192.11 in the map.
    double es_initial, pu;
    // Of the values in the map, grid_cetak has y_mult applied but yk, ym and yu do not. With
    // y_mult = 2 the grid's second entry is 0.0031442, twice the yk of 0.0015721 stored beside it.
    Map info;
    // Both lists hold magnitudes: p_neg is the resistance at the mirrored, negative deflections,
    // and its entries are positive too. On level ground the two lists are equal.
    std::vector<double> p_pos, p_neg;
};

// clang-format off
const std::vector<SandReeseCurveCase>& sand_reese_curve_cases() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. ps is the lower of pst and psd: 129.80 against 574.90 in level_static. As n reduces
    // to 1.25 * B / (A - B), ps cancels out, and rows with the same A and B differ just in its
    // last digits. Those digits come from rounding and must not be tidied. In us_units_deep all
    // sampled deflections are below yk = 0.12215, so its two lists test the initial line alone.
    static const std::vector<SandReeseCurveCase> cases = {
{"level_static", {.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = 0.0, .slope_in_load_dir = true}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt, 1.0,
 40000.0, 192.10624267789146, Map{{"ps", Value(129.80151532289963)}, {"A", Value(1.48)}, {"B", Value(1.05)}, {"yu", Value(0.0375)}, {"ym", Value(0.016666666666666666)}, {"pu", Value(192.10624267789146)}, {"pm", Value(136.29159108904463)}, {"grid_cetak", Value(List{Value(0.0), Value(0.0015720925936176385), Value(0.002944326600258459), Value(0.00431656060689928), Value(0.005688794613540101), Value(0.007061028620180921), Value(0.008433262626821742), Value(0.009805496633462564), Value(0.011177730640103384), Value(0.012549964646744204), Value(0.013922198653385025), Value(0.015294432660025845), Value(0.016666666666666666), Value(0.027083333333333334), Value(0.0375), Value(0.045), Value(0.0525)})}, {"n", Value(3.05232558139535)}, {"C", Value(521.2250513036751)}, {"yk", Value(0.0015720925936176385)}, {"m_slope", Value(2679.103276264648)}, {"es0", Value(40000.0)}, {"_vec", Value(Map{{"model", Value("sand_reese")}, {"ymul", Value(1.0)}, {"ym", Value(0.016666666666666666)}, {"yu", Value(0.0375)}, {"C", Value(521.2250513036751)}, {"n", Value(3.05232558139535)}, {"pm", Value(136.29159108904463)}, {"m_slope", Value(2679.103276264648)}, {"pu", Value(192.10624267789146)}, {"es0", Value(40000.0)}, {"pmul", Value(1.0)}})}, {"pst", Value(129.80151532289963)}, {"psd", Value(574.9025527149851)}},
  {0.4, 20.0, 77.71093762113647, 122.38507827165607, 158.61745172458336, 192.10624267789146, 192.10624267789146},
  {0.4, 20.0, 77.71093762113647, 122.38507827165607, 158.61745172458336, 192.10624267789146, 192.10624267789146}},
{"level_cyclic_layered", {.b = 0.9, .x_act = 4.0, .x_eq = 3.1, .sigma_v_eff = 0.0, .gamma_eff_avg = 9.5, .loading = Loading::Cyclic, .p_mult = 1.0, .y_mult = 1.0, .theta = 0.0, .slope_in_load_dir = true}, 34.0, 16300.0, 0.4, std::nullopt, std::nullopt, 1.0,
 65200.0, 308.5890050884161, Map{{"ps", Value(334.6145838308127)}, {"A", Value(0.9222222222222222)}, {"B", Value(0.6333333333333333)}, {"yu", Value(0.03375)}, {"ym", Value(0.015000000000000001)}, {"pu", Value(308.5890050884161)}, {"pm", Value(211.92256975951472)}, {"grid_cetak", Value(List{Value(0.0), Value(0.0013499319492852255), Value(0.0025908472266229325), Value(0.003831762503960639), Value(0.005072677781298347), Value(0.006313593058636053), Value(0.00755450833597376), Value(0.008795423613311468), Value(0.010036338890649173), Value(0.01127725416798688), Value(0.012518169445324587), Value(0.013759084722662294), Value(0.015000000000000001), Value(0.024375), Value(0.03375), Value(0.0405), Value(0.04725)})}, {"n", Value(2.7403846153846168)}, {"C", Value(981.1692073196175)}, {"yk", Value(0.0013499319492852255)}, {"m_slope", Value(5155.543217541407)}, {"es0", Value(65200.0)}, {"_vec", Value(Map{{"model", Value("sand_reese")}, {"ymul", Value(1.0)}, {"ym", Value(0.015000000000000001)}, {"yu", Value(0.03375)}, {"C", Value(981.1692073196175)}, {"n", Value(2.7403846153846168)}, {"pm", Value(211.92256975951472)}, {"m_slope", Value(5155.543217541407)}, {"pu", Value(308.5890050884161)}, {"es0", Value(65200.0)}, {"pmul", Value(1.0)}})}, {"pst", Value(334.6145838308127)}, {"psd", Value(1619.2676775605635)}},
  {0.652, 32.6, 117.79164126530603, 195.35006392600891, 263.4780019349288, 308.5890050884161, 308.5890050884161},
  {0.652, 32.6, 117.79164126530603, 195.35006392600891, 263.4780019349288, 308.5890050884161, 308.5890050884161}},
{"enhanced_options", {.b = 1.22, .x_act = 5.0, .x_eq = 5.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = 0.0, .slope_in_load_dir = true}, 36.0, 20000.0, 0.5, 95263.8, 20.0, 1.0497,
 95263.8, 1090.7774175476495, Map{{"ps", Value(1214.6298369917236)}, {"A", Value(0.8980327868852459)}, {"B", Value(0.5270491803278688)}, {"yu", Value(0.048023775000000005)}, {"ym", Value(0.0213439)}, {"pu", Value(1090.7774175476495)}, {"pm", Value(640.1696599882608)}, {"grid_cetak", Value(List{Value(0.0), Value(0.001515150692923787), Value(0.0033177642662943515), Value(0.005120377839664916), Value(0.006922991413035481), Value(0.008725604986406045), Value(0.010528218559776611), Value(0.012330832133147175), Value(0.014133445706517742), Value(0.015936059279888302), Value(0.01773867285325887), Value(0.019541286426629435), Value(0.0213439), Value(0.0346838375), Value(0.048023775000000005), Value(0.057628530000000004), Value(0.067233285)})}, {"n", Value(1.7758506407423775)}, {"C", Value(5585.967854924746)}, {"yk", Value(0.001515150692923787)}, {"m_slope", Value(16889.42536497598)}, {"es0", Value(95263.8)}, {"_vec", Value(Map{{"model", Value("sand_reese")}, {"ymul", Value(1.0)}, {"ym", Value(0.0213439)}, {"yu", Value(0.048023775000000005)}, {"C", Value(5585.967854924746)}, {"n", Value(1.7758506407423775)}, {"pm", Value(640.1696599882608)}, {"m_slope", Value(16889.42536497598)}, {"pu", Value(1090.7774175476495)}, {"es0", Value(95263.8)}, {"pmul", Value(1.0)}})}, {"pst", Value(1214.6298369917236)}, {"psd", Value(6388.685752633778)}},
  {0.9526380000000001, 47.6319, 212.05041294991986, 462.87676073685014, 701.9190880651496, 955.2604685397893, 1090.7774175476495},
  {0.9526380000000001, 47.6319, 212.05041294991986, 462.87676073685014, 701.9190880651496, 955.2604685397893, 1090.7774175476495}},
{"multipliers", {.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 0.5, .y_mult = 2.0, .theta = 0.0, .slope_in_load_dir = true}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt, 1.0,
 10000.0, 96.05312133894573, Map{{"ps", Value(129.80151532289963)}, {"A", Value(1.48)}, {"B", Value(1.05)}, {"yu", Value(0.0375)}, {"ym", Value(0.016666666666666666)}, {"pu", Value(192.10624267789146)}, {"pm", Value(136.29159108904463)}, {"grid_cetak", Value(List{Value(0.0), Value(0.003144185187235277), Value(0.005888653200516918), Value(0.00863312121379856), Value(0.011377589227080202), Value(0.014122057240361842), Value(0.016866525253643485), Value(0.019610993266925128), Value(0.022355461280206768), Value(0.025099929293488407), Value(0.02784439730677005), Value(0.03058886532005169), Value(0.03333333333333333), Value(0.05416666666666667), Value(0.075), Value(0.09), Value(0.105)})}, {"n", Value(3.05232558139535)}, {"C", Value(521.2250513036751)}, {"yk", Value(0.0015720925936176385)}, {"m_slope", Value(2679.103276264648)}, {"es0", Value(40000.0)}, {"_vec", Value(Map{{"model", Value("sand_reese")}, {"ymul", Value(2.0)}, {"ym", Value(0.016666666666666666)}, {"yu", Value(0.0375)}, {"C", Value(521.2250513036751)}, {"n", Value(3.05232558139535)}, {"pm", Value(136.29159108904463)}, {"m_slope", Value(2679.103276264648)}, {"pu", Value(192.10624267789146)}, {"es0", Value(40000.0)}, {"pmul", Value(0.5)}})}, {"pst", Value(129.80151532289963)}, {"psd", Value(574.9025527149851)}},
  {0.1, 5.0, 30.0, 48.76130428763819, 62.01642910505683, 72.61096767163006, 96.05312133894573},
  {0.1, 5.0, 30.0, 48.76130428763819, 62.01642910505683, 72.61096767163006, 96.05312133894573}},
{"us_units_deep", {.b = 24.0, .x_act = 300.0, .x_eq = 300.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 0.036, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = 0.0, .slope_in_load_dir = true}, 38.0, 90.0, 0.4, std::nullopt, std::nullopt, 1.0,
 27000.0, 11939.713858125284, Map{{"ps", Value(13567.85665696055)}, {"A", Value(0.88)}, {"B", Value(0.5)}, {"yu", Value(0.9)}, {"ym", Value(0.4)}, {"pu", Value(11939.713858125284)}, {"pm", Value(6783.928328480275)}, {"grid_cetak", Value(List{Value(0.0), Value(0.12215198846935635), Value(0.14741089860850576), Value(0.1726698087476552), Value(0.19792871888680463), Value(0.22318762902595404), Value(0.24844653916510345), Value(0.2737054493042529), Value(0.29896435944340227), Value(0.32422326958255177), Value(0.34948217972170115), Value(0.37474108986085053), Value(0.4), Value(0.65), Value(0.9), Value(1.08), Value(1.26)})}, {"n", Value(1.6447368421052633)}, {"C", Value(11842.101421432792)}, {"yk", Value(0.12215198846935635)}, {"m_slope", Value(10311.571059290018)}, {"es0", Value(27000.0)}, {"_vec", Value(Map{{"model", Value("sand_reese")}, {"ymul", Value(1.0)}, {"ym", Value(0.4)}, {"yu", Value(0.9)}, {"C", Value(11842.101421432792)}, {"n", Value(1.6447368421052633)}, {"pm", Value(6783.928328480275)}, {"m_slope", Value(10311.571059290018)}, {"pu", Value(11939.713858125284)}, {"es0", Value(27000.0)}, {"pmul", Value(1.0)}})}, {"pst", Value(13567.85665696055)}, {"psd", Value(20624.832443340838)}},
  {0.27, 13.5, 81.0, 324.0, 675.0, 1080.0, 2700.0},
  {0.27, 13.5, 81.0, 324.0, 675.0, 1080.0, 2700.0}},
{"slope_down_positive", {.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = 10.0, .slope_in_load_dir = true}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt, 1.0,
 40000.0, 133.3220135471957, Map{{"theta", Value(10.0)}, {"slope_in_load_dir", Value(true)}, {"psd", Value(574.9025527149851)}, {"y_is_downhill", Value(true)}, {"pst_down", Value(90.08244158594303)}, {"pst_up", Value(344.2520446786358)}, {"ps_down", Value(90.08244158594303)}, {"ps_up", Value(344.2520446786358)}, {"pu_down", Value(133.3220135471957)}, {"pu_up", Value(509.49302612438095)}, {"grid_cetak", Value(List{Value(0.0), Value(0.0009131476778607873), Value(0.0023452857677522306), Value(0.003777423857643674), Value(0.005209561947535118), Value(0.006641700037426561), Value(0.008073838127318005), Value(0.00950597621720945), Value(0.010938114307100892), Value(0.012370252396992337), Value(0.013802390486883781), Value(0.015234528576775224), Value(0.016666666666666666), Value(0.027083333333333334), Value(0.0375), Value(0.045), Value(0.0525)})}, {"_vec", Value(Map{{"model", Value("sand_reese")}, {"ymul", Value(1.0)}, {"ym", Value(0.016666666666666666)}, {"yu", Value(0.0375)}, {"C", Value(361.7309483667481)}, {"n", Value(3.0523255813953494)}, {"pm", Value(94.58656366524019)}, {"m_slope", Value(1859.3015943338642)}, {"pu", Value(133.3220135471957)}, {"es0", Value(40000.0)}, {"pmul", Value(1.0)}})}, {"_vec_up", Value(Map{{"model", Value("sand_reese")}, {"ymul", Value(1.0)}, {"ym", Value(0.016666666666666666)}, {"yu", Value(0.0375)}, {"C", Value(1382.362826833357)}, {"n", Value(3.0523255813953507)}, {"pm", Value(361.4646469125676)}, {"m_slope", Value(7105.36220216704)}, {"pu", Value(509.49302612438095)}, {"es0", Value(40000.0)}, {"pmul", Value(1.0)}})}},
  {0.4, 20.0, 53.93150443144229, 84.93542341914812, 110.0807436180224, 133.3220135471957, 133.3220135471957},
  {0.4, 20.0, 120.0, 324.5826008145196, 420.67599859729296, 509.49302612438095, 509.49302612438095}},
{"slope_negative_theta", {.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = -10.0, .slope_in_load_dir = true}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt, 1.0,
 40000.0, 509.49302612438095, Map{{"theta", Value(-10.0)}, {"slope_in_load_dir", Value(true)}, {"psd", Value(574.9025527149851)}, {"y_is_downhill", Value(false)}, {"pst_down", Value(344.2520446786358)}, {"pst_up", Value(90.08244158594303)}, {"ps_down", Value(344.2520446786358)}, {"ps_up", Value(90.08244158594303)}, {"pu_down", Value(509.49302612438095)}, {"pu_up", Value(133.3220135471957)}, {"grid_cetak", Value(List{Value(0.0), Value(0.006706150748366305), Value(0.007611652195484519), Value(0.008517153642602734), Value(0.00942265508972095), Value(0.010328156536839165), Value(0.011233657983957378), Value(0.012139159431075594), Value(0.013044660878193809), Value(0.013950162325312022), Value(0.014855663772430236), Value(0.015761165219548453), Value(0.016666666666666666), Value(0.027083333333333334), Value(0.0375), Value(0.045), Value(0.0525)})}, {"_vec", Value(Map{{"model", Value("sand_reese")}, {"ymul", Value(1.0)}, {"ym", Value(0.016666666666666666)}, {"yu", Value(0.0375)}, {"C", Value(1382.362826833357)}, {"n", Value(3.0523255813953507)}, {"pm", Value(361.4646469125676)}, {"m_slope", Value(7105.36220216704)}, {"pu", Value(509.49302612438095)}, {"es0", Value(40000.0)}, {"pmul", Value(1.0)}})}, {"_vec_up", Value(Map{{"model", Value("sand_reese")}, {"ymul", Value(1.0)}, {"ym", Value(0.016666666666666666)}, {"yu", Value(0.0375)}, {"C", Value(361.7309483667481)}, {"n", Value(3.0523255813953494)}, {"pm", Value(94.58656366524019)}, {"m_slope", Value(1859.3015943338642)}, {"pu", Value(133.3220135471957)}, {"es0", Value(40000.0)}, {"pmul", Value(1.0)}})}},
  {0.4, 20.0, 120.0, 324.5826008145196, 420.67599859729296, 509.49302612438095, 509.49302612438095},
  {0.4, 20.0, 53.93150443144229, 84.93542341914812, 110.0807436180224, 133.3220135471957, 133.3220135471957}},
{"slope_against_load", {.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Cyclic, .p_mult = 0.8, .y_mult = 1.5, .theta = 10.0, .slope_in_load_dir = false}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt, 1.0,
 21333.333333333332, 283.6636848151959, Map{{"theta", Value(10.0)}, {"slope_in_load_dir", Value(false)}, {"psd", Value(574.9025527149851)}, {"y_is_downhill", Value(false)}, {"pst_down", Value(344.2520446786358)}, {"pst_up", Value(90.08244158594303)}, {"ps_down", Value(344.2520446786358)}, {"ps_up", Value(90.08244158594303)}, {"pu_down", Value(354.57960601899487)}, {"pu_up", Value(92.78491483352133)}, {"grid_cetak", Value(List{Value(0.0), Value(0.008483107187207557), Value(0.009984642897461414), Value(0.011486178607715274), Value(0.012987714317969133), Value(0.014489250028222992), Value(0.01599078573847685), Value(0.017492321448730704), Value(0.018993857158984565), Value(0.020495392869238425), Value(0.021996928579492283), Value(0.023498464289746144), Value(0.025), Value(0.040625), Value(0.056249999999999994), Value(0.06749999999999999), Value(0.07874999999999999)})}, {"_vec", Value(Map{{"model", Value("sand_reese")}, {"ymul", Value(1.5)}, {"ym", Value(0.016666666666666666)}, {"yu", Value(0.0375)}, {"C", Value(653.1223405939994)}, {"n", Value(4.88095238095238)}, {"pm", Value(282.28667663648133)}, {"m_slope", Value(3470.0606103606497)}, {"pu", Value(354.57960601899487)}, {"es0", Value(40000.0)}, {"pmul", Value(0.8)}})}, {"_vec_up", Value(Map{{"model", Value("sand_reese")}, {"ymul", Value(1.5)}, {"ym", Value(0.016666666666666666)}, {"yu", Value(0.0375)}, {"C", Value(170.9063344851199)}, {"n", Value(4.880952380952377)}, {"pm", Value(73.86760210047328)}, {"m_slope", Value(908.0310111863064)}, {"pu", Value(92.78491483352133)}, {"es0", Value(40000.0)}, {"pmul", Value(0.8)}})}},
  {0.21333333333333337, 10.666666666666666, 64.0, 194.30039991468738, 225.82934130918508, 253.5898261920703, 283.6636848151959},
  {0.21333333333333337, 10.666666666666666, 38.27264160102983, 50.84371958278285, 59.09408168037862, 66.35832976986909, 74.22793186681706}},
{"slope_no_uphill_wedge", {.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = 35.0, .slope_in_load_dir = true}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt, 1.0,
 40000.0, 56.00509942759333, Map{{"theta", Value(35.0)}, {"slope_in_load_dir", Value(true)}, {"psd", Value(574.9025527149851)}, {"y_is_downhill", Value(true)}, {"pst_down", Value(37.84128339702252)}, {"pst_up", Value(kInf)}, {"ps_down", Value(37.84128339702252)}, {"ps_up", Value(574.9025527149851)}, {"pu_down", Value(56.00509942759333)}, {"pu_up", Value(850.8557780181778)}, {"grid_cetak", Value(List{Value(0.0), Value(0.00025138038013131547), Value(0.0017436791334527113), Value(0.003235977886774107), Value(0.004728276640095502), Value(0.006220575393416898), Value(0.007712874146738293), Value(0.00920517290005969), Value(0.010697471653381085), Value(0.012189770406702482), Value(0.013682069160023878), Value(0.015174367913345272), Value(0.016666666666666666), Value(0.027083333333333334), Value(0.0375), Value(0.045), Value(0.0525)})}, {"_vec", Value(Map{{"model", Value("sand_reese")}, {"ymul", Value(1.0)}, {"ym", Value(0.016666666666666666)}, {"yu", Value(0.0375)}, {"C", Value(151.9537335981338)}, {"n", Value(3.0523255813953494)}, {"pm", Value(39.73334756687365)}, {"m_slope", Value(781.0440893145447)}, {"pu", Value(56.00509942759333)}, {"es0", Value(40000.0)}, {"pmul", Value(1.0)}})}, {"_vec_up", Value(Map{{"model", Value("sand_reese")}, {"ymul", Value(1.0)}, {"ym", Value(0.016666666666666666)}, {"yu", Value(0.0375)}, {"C", Value(2308.5524986981154)}, {"n", Value(3.0523255813953507)}, {"pm", Value(603.6476803507344)}, {"m_slope", Value(11865.988688037285)}, {"pu", Value(850.8557780181778)}, {"es0", Value(40000.0)}, {"pmul", Value(1.0)}})}},
  {0.4, 12.59595417848001, 22.65521790138121, 35.67915535441735, 46.24204831116152, 56.00509942759333, 56.00509942759333},
  {0.4, 20.0, 120.0, 480.0, 702.5309194177117, 850.8557780181778, 850.8557780181778}},
{"surface_zero", {.b = 1.0, .x_act = 0.0, .x_eq = 0.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = 0.0, .slope_in_load_dir = true}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt, 1.0,
 0.0, 0.0, Map{{"ps", Value(0.0)}, {"pu", Value(0.0)}, {"_vec", Value(Map{{"model", Value("zero")}})}, {"pst", Value(0.0)}, {"psd", Value(0.0)}},
  {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
  {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
{"surface_zero_slope", {.b = 1.0, .x_act = 0.0, .x_eq = 0.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = 12.0, .slope_in_load_dir = true}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt, 1.0,
 0.0, 0.0, Map{{"theta", Value(12.0)}, {"slope_in_load_dir", Value(true)}, {"psd", Value(0.0)}, {"y_is_downhill", Value(true)}, {"pst_down", Value(0.0)}, {"pst_up", Value(0.0)}, {"ps_down", Value(0.0)}, {"ps_up", Value(0.0)}, {"pu_down", Value(0.0)}, {"pu_up", Value(0.0)}, {"_vec", Value(Map{{"model", Value("zero")}})}, {"_vec_up", Value(Map{{"model", Value("zero")}})}},
  {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
  {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
{"tiny_theta_is_level", {.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = 5e-10, .slope_in_load_dir = false}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt, 1.0,
 40000.0, 192.10624267789146, Map{{"ps", Value(129.80151532289963)}, {"A", Value(1.48)}, {"B", Value(1.05)}, {"yu", Value(0.0375)}, {"ym", Value(0.016666666666666666)}, {"pu", Value(192.10624267789146)}, {"pm", Value(136.29159108904463)}, {"grid_cetak", Value(List{Value(0.0), Value(0.0015720925936176385), Value(0.002944326600258459), Value(0.00431656060689928), Value(0.005688794613540101), Value(0.007061028620180921), Value(0.008433262626821742), Value(0.009805496633462564), Value(0.011177730640103384), Value(0.012549964646744204), Value(0.013922198653385025), Value(0.015294432660025845), Value(0.016666666666666666), Value(0.027083333333333334), Value(0.0375), Value(0.045), Value(0.0525)})}, {"n", Value(3.05232558139535)}, {"C", Value(521.2250513036751)}, {"yk", Value(0.0015720925936176385)}, {"m_slope", Value(2679.103276264648)}, {"es0", Value(40000.0)}, {"_vec", Value(Map{{"model", Value("sand_reese")}, {"ymul", Value(1.0)}, {"ym", Value(0.016666666666666666)}, {"yu", Value(0.0375)}, {"C", Value(521.2250513036751)}, {"n", Value(3.05232558139535)}, {"pm", Value(136.29159108904463)}, {"m_slope", Value(2679.103276264648)}, {"pu", Value(192.10624267789146)}, {"es0", Value(40000.0)}, {"pmul", Value(1.0)}})}, {"pst", Value(129.80151532289963)}, {"psd", Value(574.9025527149851)}},
  {0.4, 20.0, 77.71093762113647, 122.38507827165607, 158.61745172458336, 192.10624267789146, 192.10624267789146},
  {0.4, 20.0, 77.71093762113647, 122.38507827165607, 158.61745172458336, 192.10624267789146, 192.10624267789146}},
    };
    return cases;
}
// clang-format on

TEST(SandReese, CurvesMatchTheirFormulas) {
    for (const SandReeseCurveCase& c : sand_reese_curve_cases()) {
        SCOPED_TRACE(c.name);
        const PyCurve curve = sand_reese(c.g, c.phi, c.k, c.K0, c.es0, c.alpha, c.yscale);
        EXPECT_EQ(curve.es_initial, c.es_initial);
        EXPECT_EQ(curve.pu, c.pu);
        // Names and order are compared first as short lists, which makes a missing or misplaced
        // key easier to spot than in the full dump of the next check.
        EXPECT_EQ(sand_reese_keys(curve.info), sand_reese_keys(c.info));
        EXPECT_TRUE(curve.info == c.info) << repr(Value(curve.info)) << "\n" << repr(Value(c.info));
        // Slopes under 1e-9 degrees count as level. The tiny_theta_is_level row, at 5e-10, must
        // give the level info map, and its slope_in_load_dir = false has no effect.
        const bool sloped = std::fabs(c.g.theta) >= 1e-09;
        // Level curves have no second branch, so this pointer is null for them and negative
        // deflections use the first branch.
        EXPECT_EQ(curve.p_up_of_y != nullptr, sloped);
        for (std::size_t i = 0; i < std::size(kSandReeseYs); ++i) {
            EXPECT_EQ(curve.p(kSandReeseYs[i]), c.p_pos[i]) << kSandReeseYs[i];
            EXPECT_EQ(curve.p(-kSandReeseYs[i]), c.p_neg[i]) << -kSandReeseYs[i];
            EXPECT_EQ(curve.es(kSandReeseYs[i]), c.p_pos[i] / kSandReeseYs[i]);
            // The secant stiffness divides by the size of the deflection, so it is positive on
            // both sides, like p itself.
            EXPECT_EQ(curve.es(-kSandReeseYs[i]), c.p_neg[i] / kSandReeseYs[i]);
        }
        // p / y is undefined at zero, so es must return the initial tangent there. The surface
        // rows, with no stiffness at all, are left out of this check.
        if (curve.es_initial > 0) {
            EXPECT_EQ(curve.es(0.0), curve.es_initial);
        }
        if (const Value* v = curve.info.get("_vec")) expect_branch_described(curve.p_of_y, *v);
        // "_vec_up" is present in the sloped rows alone, and those are the ones where p_up_of_y is
        // not null, so the helper gets a valid function.
        if (const Value* v = curve.info.get("_vec_up")) expect_branch_described(curve.p_up_of_y, *v);
    }
}

TEST(SandReese, PlainCallIsTheClassicModel) {
    const PyGeom g{.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 20.0, .gamma_eff_avg = 10.0};
    const PyCurve plain = sand_reese(g, 30.0, 20000.0);
    // Spells out the defaults for this node: K0 = 0.4, es0 = 20000 * 2 = 40000, alpha = 30 / 2 =
    // 15 and a deflection scale of 1.
    const PyCurve explicit_ = sand_reese(g, 30.0, 20000.0, 0.4, 40000.0, 15.0, 1.0);
    EXPECT_TRUE(plain.info == explicit_.info);
    // Same ps as in the level_static row, although sigma_v_eff is 20 here and 0 there. The entered
    // stress equals 10 * 2, the unit weight times depth.
    EXPECT_EQ(plain.info.at("ps").as_real(), 129.80151532289963);
}

TEST(SandReese, MultipliersScaleTheUnmultipliedCurve) {
    PyGeom g{.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 20.0, .gamma_eff_avg = 10.0};
    const PyCurve base = sand_reese(g, 30.0, 20000.0);
    // 0.5 and 2.0 are powers of two, so scaling by them is exact in binary floating point. Other
    // multipliers could round differently on the two sides and break the exact comparisons below.
    g.p_mult = 0.5;
    g.y_mult = 2.0;
    const PyCurve scaled = sand_reese(g, 30.0, 20000.0);
    // The deflection is divided by y_mult before the curve is read, and the result is multiplied
    // by p_mult. The curve is thus stretched along y and lowered in p.
    for (double y : kSandReeseYs) EXPECT_EQ(scaled.p(y), 0.5 * base.p(y / 2.0)) << y;
    EXPECT_EQ(scaled.es_initial, 40000.0 * 0.5 / 2.0);
    EXPECT_EQ(scaled.pu, 0.5 * base.pu);
    const List& gb = base.info.at("grid_cetak").as_list();
    const List& gs = scaled.info.at("grid_cetak").as_list();
    // Grid points grow with y_mult so that they still fall on the corners of the stretched curve.
    // p_mult moves no corner along y and leaves them alone.
    for (std::size_t i = 0; i < gb.size(); ++i) EXPECT_EQ(gs[i].as_real(), 2.0 * gb[i].as_real());
}

TEST(SandReese, ChartUsesEquivalentDepthAndLoading) {
    // The two depths are far apart on purpose of the check: x_eq / b = 0.25, while x_act / b = 3
    // would read a different part of the chart.
    const PyGeom g{.b = 2.0, .x_act = 6.0, .x_eq = 0.5, .sigma_v_eff = 60.0, .gamma_eff_avg = 10.0};
    const PyCurve s = sand_reese(g, 32.0, 20000.0);
    EXPECT_EQ(s.info.at("A").as_real(), 2.6550000000000002);  // x_eq/b = 0.25
    // Ties the fixed number to the chart function, so a change in the chart table shows up in the
    // line above and a wrong depth ratio in both.
    EXPECT_EQ(s.info.at("A").as_real(), reese_AB(0.25, STATIC).first);
    PyGeom gc = g;
    // Cyclic loading must switch both factors to the cyclic chart at the same ratio. A sets the
    // plateau and B the resistance at ym, so a mix of charts would distort the segment between
    // them.
    gc.loading = Loading::Cyclic;
    const PyCurve c = sand_reese(gc, 32.0, 20000.0);
    EXPECT_EQ(c.info.at("A").as_real(), reese_AB(0.25, CYCLIC).first);
    EXPECT_EQ(c.info.at("B").as_real(), reese_AB(0.25, CYCLIC).second);
}

}  // namespace
}  // namespace kelvara::core::pycurves
