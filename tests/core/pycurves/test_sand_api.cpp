/*
 * Pins the sand coefficients and the resistance curves built from them to exact doubles, so even a
 * change in the order of floating-point operations can fail a test. Each row of curve_cases
 * carries the inputs together with the expected info map, tag parameters and resistances at the
 * shared deflections in kYs. CurvesMatchTheirFormulas builds a curve from each row with api_sand,
 * and expect_tag evaluates the formula again from the recorded parameters to show that a curve and
 * its record agree. The other tests cover the coefficients alone, a worked node at quoted
 * precision and the depth factor A.
 */
#include "core/pycurves/sand_api.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/base/numtext.h"

namespace kelvara::core::pycurves {
namespace {

// These are positive and non-zero because the curve test divides by them to get the expected
// secant stiffness, and negates them for the other direction. p_pos and p_neg hold one entry per
// element in this order, so a new deflection needs a new value in both vectors of every row. In
// worked_static they run from the nearly straight start, 0.39999935 against 40000 * 1e-05 = 0.4,
// up to the plateau.
const double kYs[] = {1e-05, 0.0005, 0.001, 0.003, 0.01, 0.04, 0.3};

// Keeps the map's own iteration order, so comparing two results checks the order of the entries as
// well as their names.
std::vector<std::string> keys(const Map& m) {
    std::vector<std::string> out;
    for (const auto& [k, v] : m) out.push_back(k);
    return out;
}

// The expected values follow beta = 45 + alpha and Kp = tan(beta)^2. C2 is Kp - 1/Kp, and C3 is
// (Kp^4 - 1)/Kp + K0 * tan(phi) * Kp^2. For phi = 30 beta is 60 and Kp is 3, so C2 = 3 - 1/3 =
// 2.6667 and C3 = 80/3 + 0.4 * 0.57735 * 9 = 28.745.
TEST(ApiSandCoefficients, ClassicAndEnhancedAngles) {
    struct Case {
        double phi, K0;
        // Without a value alpha is phi / 2, which is 17.5 for phi = 35. The third row passes 20
        // for the same phi, which moves beta from 62.5 to 65 and C3 from 53.8 to 103.0.
        std::optional<double> alpha;
        double C1, C2, C3;
    };
    const Case cases[] = {
        {35.0, 0.4, std::nullopt, 2.9704475178903165, 3.4191822780225216, 53.793453315153435},
        {30.0, 0.4, std::nullopt, 1.9117045497391576, 2.6666666666666647, 28.74512763574925},
        {35.0, 0.4, 20.0, 3.5992545553061737, 4.381467100059391, 102.97312414384115},
        // Kp = tan(beta)^2 by the power function; a product of the tangents
        // rounds differently at this angle.
        {50.0, 0.4, 13.5485, 7.575375157271587, 2.2989832242917285, 22.132285910055508},
    };
    for (const Case& c : cases) {
        const ApiC r = api_C(c.phi, c.K0, c.alpha);
        // EXPECT_EQ on doubles allows no tolerance, so regrouping a product or swapping a power
        // for a multiplication inside api_C can fail here through the last bit alone.
        EXPECT_EQ(r.C1, c.C1) << c.phi;
        EXPECT_EQ(r.C2, c.C2) << c.phi;
        EXPECT_EQ(r.C3, c.C3) << c.phi;
    }
    // Leaves out K0 and alpha, so the defaults have to reproduce the first row: 0.4 and half of
    // phi.
    EXPECT_EQ(api_C(35.0).C1, 2.9704475178903165);
}

TEST(ApiSandCoefficients, BetaEqualToPhiStaysFinite) {
    // alpha = phi - 45 gives beta = phi; tan(beta - phi) is floored at +1e-09.
    const ApiC r = api_C(60.0, 0.4, 15.0);
    EXPECT_TRUE(std::isfinite(r.C1));
    // C1 has tan(beta - phi) as a divisor. With the floor of 1e-09 in its place the quotient grows
    // to the order of 1e9, so the bound shows both that the floor was reached and that it kept its
    // positive sign.
    EXPECT_GT(r.C1, 1e8);
}

// Whole curves, expected values from the formulas evaluated in the stated
// order. tag_neg: nullopt for no negative branch, an empty vector for the
// zero branch.
struct CurveCase {
    const char* name;
    // x_act and x_eq do different jobs, and the rows deep_a_floor and multipliers tell them apart:
    // the default es0 and pud follow x_act, while pus and A follow x_eq. In multipliers es0 =
    // 20000 * 2.0 = 40000, but pus = (1.9117 * 1.4 + 2.6667 * 1.0) * 10 * 1.4 = 74.80.
    PyGeom g;
    double phi, k, K0;
    // With es0 empty the initial modulus is k * x_act. A given value replaces it, and 0.0 counts
    // as given: explicit_zero_es0 does not fall back to 40000 but keeps pu at 181.72 with zero
    // resistance at each checked deflection and None for grid_cetak.
    std::optional<double> es0, alpha;
    // Both include the multipliers, unlike the es0 and pu entries of info. es_initial is es0 *
    // p_mult / y_mult, so multipliers gives 40000 * 0.7 / 1.3 = 21538.46. The pu here is p_mult *
    // A * info pu, in the same row 0.7 * 1.88 * 74.80 = 98.44.
    double es_initial, pu;
    // The pu entry is the value after any slope adjustment but before A and p_mult. Where
    // grid_cetak is a list it holds 17 evenly spaced deflections from zero, with a step of about
    // 0.3927 * y_mult * A * pu / es0; worked_static gives 0.3927 * 181.72 / 40000 = 0.001784. The
    // last point lies near 6.28 times A * pu / es0, where tanh is within 1e-5 of 1, so the grid
    // ends on the plateau. p_mult does not move the grid.
    Map info;
    // Positional, in the order y_mult, es0, A, pu, p_mult. They describe p = p_mult * A * pu *
    // tanh(es0 * (y / y_mult) / (A * pu)). For worked_static at y = 0.001 that is 181.72 * tanh(40
    // / 181.72) = 39.366. The surface row is empty because a node at zero depth has no resistance
    // to describe.
    std::vector<double> tag_pos;
    // Set in the sloping rows, where each direction has its own pu. With theta = 10 the level
    // value of 129.80 becomes 90.08 for positive y and 203.23 for negative y; changing the sign of
    // theta or flipping slope_in_load_dir swaps the two, and doing both restores them. At theta =
    // 35, steeper than phi = 30, the negative side takes pud, 574.90. A theta of -5e-10 is treated
    // as level and gives no second branch.
    std::optional<std::vector<double>> tag_neg;
    // Both vectors hold magnitudes: the curve returns a positive resistance for negative y too.
    // Rows without a negative tag repeat the same numbers in both, since a level node is
    // symmetric.
    std::vector<double> p_pos, p_neg;
};

// Checks that the record attached to a curve function is enough to rebuild it. Evaluating
// ApiSandFn from the recorded numbers has to match the function itself bit for bit, so code that
// works from the tag and code that calls the curve get the same resistance.
void expect_tag(const CurveFnPtr& fn, const std::vector<double>& prm) {
    // Guards the dereferences that follow. Inside a helper ASSERT_TRUE returns from the helper
    // alone, so the calling test carries on with its remaining checks.
    ASSERT_TRUE(fn && fn->tag());
    EXPECT_EQ(fn->tag()->family, prm.empty() ? TagFamily::zero_case : TagFamily::api);
    EXPECT_EQ(fn->tag()->prm.to_vector(), prm);
    // A zero branch has no parameters, so it has to stop before prm[0] to prm[4] are read.
    if (prm.empty()) return;
    const detail::ApiSandFn::Prm q{prm[0], prm[1], prm[2], prm[3], prm[4]};
    for (double y : kYs) EXPECT_EQ(detail::ApiSandFn::eval(q, y), (*fn)(y));
}

// clang-format off
const std::vector<CurveCase>& curve_cases() {
    // Each row lists geometry, phi, k, K0, es0 and alpha first, then es_initial, pu and info, then
    // the two tags and the two resistance vectors. The table is built on the first call and lives
    // until the program ends, so the returned reference stays valid and no Map or Value is built
    // during static initialisation. The designated initialisers have to follow the order in which
    // PyGeom declares its fields.
    static const std::vector<CurveCase> cases = {
{"worked_static", {.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = 0.0, .slope_in_load_dir = true}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt,
 40000.0, 181.72212145205944, Map{{"C1", Value(1.9117045497391576)}, {"C2", Value(2.6666666666666647)}, {"C3", Value(28.74512763574925)}, {"pus", Value(129.8015153228996)}, {"pud", Value(574.902552714985)}, {"pu", Value(129.8015153228996)}, {"A", Value(1.4)}, {"es0", Value(40000.0)}, {"grid_cetak", Value(List{Value(0.0), Value(0.0017840527554641942), Value(0.0035681055109283884), Value(0.0053521582663925826), Value(0.007136211021856777), Value(0.008920263777320971), Value(0.010704316532785165), Value(0.01248836928824936), Value(0.014272422043713553), Value(0.016056474799177746), Value(0.017840527554641942), Value(0.019624580310106138), Value(0.02140863306557033), Value(0.023192685821034523), Value(0.02497673857649872), Value(0.026760791331962915), Value(0.028544844087427107)})}},
  std::vector<double>{1.0, 40000.0, 1.4, 129.8015153228996, 1.0}, std::nullopt,
  {0.39999935398547737, 19.919637372163233, 39.366263510791505, 105.14361020103199, 177.32422829467646, 181.72211327090827, 181.72212145205944},
  {0.39999935398547737, 19.919637372163233, 39.366263510791505, 105.14361020103199, 177.32422829467646, 181.72211327090827, 181.72212145205944}},
{"worked_cyclic", {.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Cyclic, .p_mult = 1.0, .y_mult = 1.0, .theta = 0.0, .slope_in_load_dir = true}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt,
 40000.0, 116.82136379060965, Map{{"C1", Value(1.9117045497391576)}, {"C2", Value(2.6666666666666647)}, {"C3", Value(28.74512763574925)}, {"pus", Value(129.8015153228996)}, {"pud", Value(574.902552714985)}, {"pu", Value(129.8015153228996)}, {"A", Value(0.9)}, {"es0", Value(40000.0)}, {"grid_cetak", Value(List{Value(0.0), Value(0.0011468910570841247), Value(0.0022937821141682494), Value(0.0034406731712523743), Value(0.004587564228336499), Value(0.005734455285420623), Value(0.0068813463425047485), Value(0.008028237399588873), Value(0.009175128456672997), Value(0.010322019513757122), Value(0.011468910570841246), Value(0.01261580162792537), Value(0.013762692685009497), Value(0.014909583742093621), Value(0.016056474799177746), Value(0.01720336585626187), Value(0.018350256913345995)})}},
  std::vector<double>{1.0, 40000.0, 0.9, 129.8015153228996, 1.0}, std::nullopt,
  {0.39999843680866615, 19.806864173799077, 38.506788051462244, 90.27799569857814, 116.5736125997482, 116.821363790313, 116.82136379060965},
  {0.39999843680866615, 19.806864173799077, 38.506788051462244, 90.27799569857814, 116.5736125997482, 116.821363790313, 116.82136379060965}},
{"deep_a_floor", {.b = 0.8, .x_act = 9.0, .x_eq = 7.5, .sigma_v_eff = 0.0, .gamma_eff_avg = 9.0, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = 0.0, .slope_in_load_dir = true}, 36.0, 24000.0, 0.4, std::nullopt, std::nullopt,
 216000.0, 1652.5216137301757, Map{{"C1", Value(3.2437630429323083)}, {"C2", Value(3.592223812636682)}, {"C3", Value(61.20065704842448)}, {"pus", Value(1836.1351263668619)}, {"pud", Value(3965.8025767379067)}, {"pu", Value(1836.1351263668619)}, {"A", Value(0.9)}, {"es0", Value(216000.0)}, {"grid_cetak", Value(List{Value(0.0), Value(0.0030043690749959897), Value(0.006008738149991979), Value(0.009013107224987969), Value(0.012017476299983959), Value(0.015021845374979949), Value(0.018026214449975937), Value(0.02103058352497193), Value(0.024034952599967917), Value(0.027039321674963906), Value(0.030043690749959898), Value(0.033048059824955886), Value(0.036052428899951874), Value(0.03905679797494786), Value(0.04206116704994386), Value(0.045065536124939846), Value(0.048069905199935835)})}},
  std::vector<double>{1.0, 216000.0, 0.9, 1836.1351263668619, 1.0}, std::nullopt,
  {2.1599987698858762, 107.84649788137169, 214.77823387203554, 616.7100105727459, 1427.0153695089793, 1652.4265844918914, 1652.5216137301757},
  {2.1599987698858762, 107.84649788137169, 214.77823387203554, 616.7100105727459, 1427.0153695089793, 1652.4265844918914, 1652.5216137301757}},
{"enhanced", {.b = 1.22, .x_act = 5.0, .x_eq = 5.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = 0.0, .slope_in_load_dir = true}, 35.0, 20000.0, 0.5, 107177.35, 20.0,
 107177.35, 1089.7516769392053, Map{{"C1", Value(3.7742628139819767)}, {"C2", Value(4.381467100059391)}, {"C3", Value(104.45406116604366)}, {"pus", Value(1210.835196599117)}, {"pud", Value(6371.697731128663)}, {"pu", Value(1210.835196599117)}, {"A", Value(0.9)}, {"es0", Value(107177.35)}, {"grid_cetak", Value(List{Value(0.0), Value(0.003992863070543082), Value(0.007985726141086164), Value(0.011978589211629247), Value(0.015971452282172328), Value(0.01996431535271541), Value(0.023957178423258493), Value(0.027950041493801574), Value(0.031942904564344655), Value(0.03593576763488774), Value(0.03992863070543082), Value(0.0439214937759739), Value(0.04791435684651699), Value(0.051907219917060064), Value(0.05590008298760315), Value(0.059892946058146226), Value(0.06388580912868931)})}},
  std::vector<double>{1.0, 107177.35, 0.9, 1210.835196599117, 1.0}, std::nullopt,
  {1.071773154432788, 53.54552082332336, 106.83311447735987, 312.5155735499427, 822.3027650346464, 1088.917700742125, 1089.7516769392053},
  {1.071773154432788, 53.54552082332336, 106.83311447735987, 312.5155735499427, 822.3027650346464, 1088.917700742125, 1089.7516769392053}},
{"multipliers", {.b = 1.0, .x_act = 2.0, .x_eq = 1.4, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 0.7, .y_mult = 1.3, .theta = 0.0, .slope_in_load_dir = true}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt,
 21538.46153846154, 98.44040914081856, Map{{"C1", Value(1.9117045497391576)}, {"C2", Value(2.6666666666666647)}, {"C3", Value(28.74512763574925)}, {"pus", Value(74.80274250822079)}, {"pud", Value(574.902552714985)}, {"pu", Value(74.80274250822079)}, {"A", Value(1.8800000000000001)}, {"es0", Value(40000.0)}, {"grid_cetak", Value(List{Value(0.0), Value(0.0017948105626121422), Value(0.0035896211252242844), Value(0.005384431687836427), Value(0.007179242250448569), Value(0.00897405281306071), Value(0.010768863375672854), Value(0.012563673938284996), Value(0.014358484500897137), Value(0.01615329506350928), Value(0.01794810562612142), Value(0.019742916188733563), Value(0.021537726751345708), Value(0.02333253731395785), Value(0.02512734787656999), Value(0.026922158439182133), Value(0.028716969001794275)})}},
  std::vector<double>{1.3, 40000.0, 1.8800000000000001, 74.80274250822079, 0.7}, std::nullopt,
  {0.21538427168809865, 10.726473299732584, 21.201220667003188, 56.69739652506905, 95.99512431958479, 98.44040421567766, 98.44040914081856},
  {0.21538427168809865, 10.726473299732584, 21.201220667003188, 56.69739652506905, 95.99512431958479, 98.44040421567766, 98.44040914081856}},
{"explicit_zero_es0", {.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = 0.0, .slope_in_load_dir = true}, 30.0, 20000.0, 0.4, 0.0, std::nullopt,
 0.0, 181.72212145205944, Map{{"C1", Value(1.9117045497391576)}, {"C2", Value(2.6666666666666647)}, {"C3", Value(28.74512763574925)}, {"pus", Value(129.8015153228996)}, {"pud", Value(574.902552714985)}, {"pu", Value(129.8015153228996)}, {"A", Value(1.4)}, {"es0", Value(0.0)}, {"grid_cetak", Value()}},
  std::vector<double>{1.0, 0.0, 1.4, 129.8015153228996, 1.0}, std::nullopt,
  {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
  {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
{"surface", {.b = 1.0, .x_act = 0.0, .x_eq = 0.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = 0.0, .slope_in_load_dir = true}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt,
 0.0, 0.0, Map{},
  std::vector<double>{}, std::nullopt,
  {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
  {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
{"slope_down_positive", {.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = 10.0, .slope_in_load_dir = true}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt,
 40000.0, 126.11541822032021, Map{{"C1", Value(1.9117045497391576)}, {"C2", Value(2.6666666666666647)}, {"C3", Value(28.74512763574925)}, {"pus", Value(129.8015153228996)}, {"pud", Value(574.902552714985)}, {"pu", Value(90.08244158594302)}, {"A", Value(1.4)}, {"es0", Value(40000.0)}, {"grid_cetak", Value(List{Value(0.0), Value(0.0012381352230792573), Value(0.0024762704461585147), Value(0.003714405669237772), Value(0.004952540892317029), Value(0.006190676115396287), Value(0.007428811338475544), Value(0.008666946561554801), Value(0.009905081784634059), Value(0.011143217007713316), Value(0.012381352230792574), Value(0.01361948745387183), Value(0.014857622676951088), Value(0.016095757900030344), Value(0.017333893123109602), Value(0.01857202834618886), Value(0.019810163569268117)})}},
  std::vector<double>{1.0, 40000.0, 1.4, 90.08244158594302, 1.0}, std::vector<double>{1.0, 40000.0, 1.4, 203.23445966558862, 1.0},
  {0.39999865871643575, 19.834008499332473, 38.71057119343138, 93.38412938895799, 125.67269379997342, 126.11541821790924, 126.11541822032021},
  {0.3999997364836235, 19.967125397879897, 39.73855011218917, 113.35728101099035, 252.2646127633298, 284.5208171759648, 284.52824353182405}},
{"slope_negative_theta", {.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = -10.0, .slope_in_load_dir = true}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt,
 40000.0, 284.52824353182405, Map{{"C1", Value(1.9117045497391576)}, {"C2", Value(2.6666666666666647)}, {"C3", Value(28.74512763574925)}, {"pus", Value(129.8015153228996)}, {"pud", Value(574.902552714985)}, {"pu", Value(203.23445966558862)}, {"A", Value(1.4)}, {"es0", Value(40000.0)}, {"grid_cetak", Value(List{Value(0.0), Value(0.0027933494988074564), Value(0.005586698997614913), Value(0.00838004849642237), Value(0.011173397995229825), Value(0.013966747494037281), Value(0.01676009699284474), Value(0.019553446491652193), Value(0.02234679599045965), Value(0.02514014548926711), Value(0.027933494988074563), Value(0.03072684448688202), Value(0.03352019398568948), Value(0.03631354348449693), Value(0.03910689298330439), Value(0.04190024248211185), Value(0.0446935919809193)})}},
  std::vector<double>{1.0, 40000.0, 1.4, 203.23445966558862, 1.0}, std::vector<double>{1.0, 40000.0, 1.4, 90.08244158594302, 1.0},
  {0.3999997364836235, 19.967125397879897, 39.73855011218917, 113.35728101099035, 252.2646127633298, 284.5208171759648, 284.52824353182405},
  {0.39999865871643575, 19.834008499332473, 38.71057119343138, 93.38412938895799, 125.67269379997342, 126.11541821790924, 126.11541822032021}},
{"slope_against_load", {.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Cyclic, .p_mult = 1.0, .y_mult = 1.0, .theta = -10.0, .slope_in_load_dir = false}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt,
 40000.0, 81.07419742734872, Map{{"C1", Value(1.9117045497391576)}, {"C2", Value(2.6666666666666647)}, {"C3", Value(28.74512763574925)}, {"pus", Value(129.8015153228996)}, {"pud", Value(574.902552714985)}, {"pu", Value(90.08244158594302)}, {"A", Value(0.9)}, {"es0", Value(40000.0)}, {"grid_cetak", Value(List{Value(0.0), Value(0.0007959440719795226), Value(0.0015918881439590453), Value(0.0023878322159385677), Value(0.0031837762879180906), Value(0.003979720359897613), Value(0.004775664431877135), Value(0.005571608503856658), Value(0.006367552575836181), Value(0.007163496647815704), Value(0.007959440719795227), Value(0.00875538479177475), Value(0.00955132886375427), Value(0.010347272935733794), Value(0.011143217007713316), Value(0.01193916107969284), Value(0.012735105151672362)})}},
  std::vector<double>{1.0, 40000.0, 0.9, 90.08244158594302, 1.0}, std::vector<double>{1.0, 40000.0, 0.9, 203.23445966558862, 1.0},
  {0.39999675444349725, 19.60393956843606, 37.04208667688911, 73.08770214515215, 81.06579340048087, 81.07419742734872, 81.07419742734872},
  {0.39999936235615013, 19.920673709840443, 39.37432104351562, 105.30794195830883, 178.35745128554933, 182.91100446577536, 182.91101369902975}},
{"slope_no_uphill_wedge", {.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = 35.0, .slope_in_load_dir = true}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt,
 40000.0, 52.97779675583152, Map{{"C1", Value(1.9117045497391576)}, {"C2", Value(2.6666666666666647)}, {"C3", Value(28.74512763574925)}, {"pus", Value(129.8015153228996)}, {"pud", Value(574.902552714985)}, {"pu", Value(37.841283397022515)}, {"A", Value(1.4)}, {"es0", Value(40000.0)}, {"grid_cetak", Value(List{Value(0.0), Value(0.0005201083034109171), Value(0.0010402166068218342), Value(0.0015603249102327512), Value(0.0020804332136436683), Value(0.0026005415170545854), Value(0.0031206498204655025), Value(0.0036407581238764196), Value(0.004160866427287337), Value(0.004680974730698254), Value(0.005201083034109171), Value(0.005721191337520088), Value(0.006241299640931005), Value(0.006761407944341922), Value(0.007281516247752839), Value(0.007801624551163756), Value(0.008321732854574673)})}},
  std::vector<double>{1.0, 40000.0, 1.4, 37.841283397022515, 1.0}, std::vector<double>{1.0, 40000.0, 1.4, 574.902552714985, 1.0},
  {0.39999239916980395, 19.101084925934764, 33.807364888301834, 51.84793022797885, 52.97776744771104, 52.97779675583152, 52.97779675583152},
  {0.3999999670683016, 19.995884553739973, 39.96710080064116, 119.11867953671752, 370.0261252717524, 775.2153854725733, 804.8635738007982}},
{"tiny_theta_is_level", {.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .loading = Loading::Static, .p_mult = 1.0, .y_mult = 1.0, .theta = -5e-10, .slope_in_load_dir = false}, 30.0, 20000.0, 0.4, std::nullopt, std::nullopt,
 40000.0, 181.72212145205944, Map{{"C1", Value(1.9117045497391576)}, {"C2", Value(2.6666666666666647)}, {"C3", Value(28.74512763574925)}, {"pus", Value(129.8015153228996)}, {"pud", Value(574.902552714985)}, {"pu", Value(129.8015153228996)}, {"A", Value(1.4)}, {"es0", Value(40000.0)}, {"grid_cetak", Value(List{Value(0.0), Value(0.0017840527554641942), Value(0.0035681055109283884), Value(0.0053521582663925826), Value(0.007136211021856777), Value(0.008920263777320971), Value(0.010704316532785165), Value(0.01248836928824936), Value(0.014272422043713553), Value(0.016056474799177746), Value(0.017840527554641942), Value(0.019624580310106138), Value(0.02140863306557033), Value(0.023192685821034523), Value(0.02497673857649872), Value(0.026760791331962915), Value(0.028544844087427107)})}},
  std::vector<double>{1.0, 40000.0, 1.4, 129.8015153228996, 1.0}, std::nullopt,
  {0.39999935398547737, 19.919637372163233, 39.366263510791505, 105.14361020103199, 177.32422829467646, 181.72211327090827, 181.72212145205944},
  {0.39999935398547737, 19.919637372163233, 39.366263510791505, 105.14361020103199, 177.32422829467646, 181.72211327090827, 181.72212145205944}},
    };
    return cases;
}
// clang-format on

TEST(ApiSand, CurvesMatchTheirFormulas) {
    for (const CurveCase& c : curve_cases()) {
        // Adds the row name to each failure raised in this iteration, including those from
        // expect_tag, whose own messages do not say which row they belong to.
        SCOPED_TRACE(c.name);
        const PyCurve curve = api_sand(c.g, c.phi, c.k, c.K0, c.es0, c.alpha);
        EXPECT_EQ(curve.es_initial, c.es_initial);
        EXPECT_EQ(curve.pu, c.pu);
        // Compared apart from the values so that a missing, extra or reordered key is reported as
        // a short list of names instead of two complete maps.
        EXPECT_EQ(keys(curve.info), keys(c.info));
        EXPECT_TRUE(curve.info == c.info) << repr(Value(curve.info)) << "\n" << repr(Value(c.info));
        expect_tag(curve.p_of_y, c.tag_pos);
        // The second function must be null exactly when the row has no negative tag. A level node
        // that carried a copy of its positive branch would fail here, even though its resistances
        // were right.
        EXPECT_EQ(curve.p_up_of_y != nullptr, c.tag_neg.has_value());
        if (c.tag_neg) expect_tag(curve.p_up_of_y, *c.tag_neg);
        for (std::size_t i = 0; i < std::size(kYs); ++i) {
            EXPECT_EQ(curve.p(kYs[i]), c.p_pos[i]) << kYs[i];
            EXPECT_EQ(curve.p(-kYs[i]), c.p_neg[i]) << -kYs[i];
            // es is the secant p / |y|, not the tangent at y: worked_static at 0.01 gives 177.32 /
            // 0.01 = 17732 against an initial 40000. The next line also divides by the positive
            // deflection, so the stiffness stays positive on the negative side.
            EXPECT_EQ(curve.es(kYs[i]), c.p_pos[i] / kYs[i]);
            EXPECT_EQ(curve.es(-kYs[i]), c.p_neg[i] / kYs[i]);
        }
    }
}

// Repeats the node of worked_static at rounded precision. Each tolerance is half a unit of the
// last quoted digit, such as 5e-4 for 181.722 and 5e-9 for 0.00178405. Loading, multipliers and
// slope are left out, so their defaults must give a level, static curve without scaling. The
// vertical stress is 20 here and 0 in the table, yet the figures agree, so these results come from
// the unit weight and depth.
TEST(ApiSand, WorkedNodeToTheQuotedFigures) {
    const PyGeom g{.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 20.0, .gamma_eff_avg = 10.0};
    const PyCurve s = api_sand(g, 30.0, 20000.0);
    EXPECT_NEAR(s.info.at("pus").as_real(), 129.802, 5e-4);
    EXPECT_NEAR(s.info.at("pud").as_real(), 574.903, 5e-4);
    EXPECT_EQ(s.info.at("A").as_real(), 1.4);
    EXPECT_NEAR(s.pu, 181.722, 5e-4);
    EXPECT_NEAR(s.info.at("grid_cetak")[1].as_real(), 0.00178405, 5e-9);
    EXPECT_NEAR(s.info.at("grid_cetak")[16].as_real(), 0.0285448, 5e-8);
    EXPECT_NEAR(s.p(0.001), 39.3663, 5e-5);
    EXPECT_NEAR(s.p(0.01), 177.324, 5e-4);
    PyGeom gc = g;
    // Cyclic loading replaces the depth-dependent A, 1.4 at this node, with 0.9 and leaves pus
    // unchanged, so the plateau drops to 0.9 * 129.80 = 116.82. Changing a copy keeps the static
    // geometry intact.
    gc.loading = Loading::Cyclic;
    const PyCurve c = api_sand(gc, 30.0, 20000.0);
    EXPECT_EQ(c.info.at("A").as_real(), 0.9);
    EXPECT_NEAR(c.pu, 116.821, 5e-4);
    EXPECT_NEAR(c.p(0.01), 116.574, 5e-4);
}

TEST(ApiSand, StaticFactorFallsWithDepthToItsFloor) {
    struct Case {
        double x_eq, A;
    };
    // A is the larger of 0.9 and 3 - 0.8 * x_eq / b, with b = 1 here. The line meets the floor at
    // 2.625, where 3 - 2.1 = 0.9, and at 4.0 it would give -0.2. The first two expectations are
    // written as expressions so that they round in the same way as the computed factor.
    const Case cases[] = {{0.5, 3.0 - (0.8 * 0.5)}, {2.0, 3.0 - (0.8 * 2.0)}, {2.625, 0.9}, {4.0, 0.9}};
    for (const Case& c : cases) {
        const PyGeom g{.b = 1.0, .x_act = c.x_eq, .x_eq = c.x_eq, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0};
        EXPECT_EQ(api_sand(g, 33.0, 20000.0).info.at("A").as_real(), c.A) << c.x_eq;
    }
}

}  // namespace
}  // namespace kelvara::core::pycurves
