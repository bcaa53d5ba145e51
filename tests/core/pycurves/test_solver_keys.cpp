// The solver's typed view of a curve's info map.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/base/numtext.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {
namespace {

// Only the first n entries of prm count, so the copy stops there and the comparison also checks n.
std::vector<double> solver_keys_prm_of(const VecParams& v) { return {v.prm.begin(), v.prm.begin() + v.n}; }

// Ten numbers follow the model name, in the order in which the tests expect them in prm. A test
// that needs a bad map changes a copy of this one.
Map reese_vec() {
    return Map{{"model", "sand_reese"}, {"ymul", 1.0}, {"ym", 0.016}, {"yu", 0.0375}, {"C", 361.7},
               {"n", 3.05},             {"pm", 94.5},  {"m_slope", 1859.3}, {"pu", 133.3}, {"es0", 40000.0},
               {"pmul", 1.0}};
}

TEST(SolverKeys, CopiesWhatItReadsSoTheInfoMapMayChange) {
    PyCurve c;
    // The integer y50 must come out as the real 2.0, and the up branch mixes booleans with
    // numbers.
    c.info = Map{{"pu", 133.3},
                 {"y50", 2},
                 {"_vec", reese_vec()},
                 {"_vec_up",
                  Map{{"model", "stiff_clay_nfw"}, {"ymul", 1.0}, {"y50", 0.01}, {"pu", 50.0}, {"pmul", 1.0},
                      {"cyclic", true}, {"span", 0.3}, {"modified", false}, {"esi", 0.0}}}};
    // The keys are taken before info is replaced, and every check on k comes after. A view that
    // still pointed into the old map would fail here.
    const SolverKeys k = c.solver_keys();
    // The model builder replaces a curve's info when it pairs slope branches.
    c.info = Map{{"_vec", Map{{"model", "zero"}}}};
    EXPECT_EQ(k.pu, 133.3);
    EXPECT_EQ(k.y50, 2.0);
    EXPECT_FALSE(k.es_seed);
    ASSERT_TRUE(k.vec);
    EXPECT_EQ(k.vec->model, VecModel::sand_reese);
    EXPECT_EQ(solver_keys_prm_of(*k.vec),
              (std::vector<double>{1.0, 0.016, 0.0375, 361.7, 3.05, 94.5, 1859.3, 133.3, 40000.0, 1.0}));
    ASSERT_TRUE(k.vec_up);
    EXPECT_EQ(k.vec_up->model, VecModel::stiff_clay_nfw);
    // Booleans become numbers in their place in the list: cyclic true is the fifth entry, 1.0, and
    // modified false the seventh, 0.0.
    EXPECT_EQ(solver_keys_prm_of(*k.vec_up), (std::vector<double>{1.0, 0.01, 50.0, 1.0, 1.0, 0.3, 0.0, 0.0}));
    // A second call reads the info as it is now, so nothing from the first call, such as the up
    // branch, may linger.
    const SolverKeys zero = c.solver_keys();
    ASSERT_TRUE(zero.vec);
    EXPECT_EQ(zero.vec->model, VecModel::zero);
    EXPECT_EQ(zero.vec->n, 0);
    EXPECT_FALSE(zero.vec_up);
}

TEST(SolverKeys, MapsTheGroupedEvaluationCannotTakeAreAbsent) {
    Map too_long = reese_vec();
    too_long.set("extra", 1.0);
    Map text_value = reese_vec();
    text_value.set("pu", "133.3");
    // In turn: a wrong letter case, no model name, an eleventh number, a number given as text, and
    // a list in place of a map. Each must leave vec empty without throwing, since nothing here
    // catches an error.
    const Value cases[] = {Value(Map{{"model", "Sand_Reese"}}), Value(Map{{"ymul", 1.0}}), Value(too_long),
                           Value(text_value), Value(List{})};
    for (const Value& v : cases) {
        PyCurve c;
        c.info = Map{{"_vec", v}};
        EXPECT_FALSE(c.solver_keys().vec) << repr(v);
    }
}

TEST(SolverKeys, FamilyNamesAreTheMapSpellings) {
    for (const char* name : {"zero", "sand_reese", "soft_clay_static", "stiff_clay_nfw", "weak_rock", "liq_rollins"}) {
        const auto m = vec_model_from(name);
        ASSERT_TRUE(m) << name;
        EXPECT_EQ(vec_model_name(*m), name);
    }
    // Model names and tag codes are separate vocabularies: "nol" is a tag code and is refused
    // here, just as "zero" is refused by tag_family_from below.
    EXPECT_FALSE(vec_model_from("nol"));
}

TEST(VectorTag, FamilyCodesPrintTheirSpellings) {
    const char* codes[] = {"nol",  "soft_s", "soft_c", "soft_ct", "fw_s",     "fw_c",  "lin_fw", "nfw",
                           "sand", "api",    "elastic", "lin3",   "silt1",    "silt2", "silt3",  "silt_lin",
                           "liq",  "weak",   "strong", "minp2",   "p1",       "grollins", "line_only", "minline"};
    for (const char* code : codes) {
        const auto f = tag_family_from(code);
        ASSERT_TRUE(f) << code;
        EXPECT_EQ(tag_family_name(*f), code);
        std::ostringstream os;
        os << *f;
        EXPECT_EQ(os.str(), code);
    }
    EXPECT_FALSE(tag_family_from("zero"));
    // Twelve parameters are the capacity, and a thirteenth throws instead of being dropped. The
    // constructor's parentheses keep the commas of the list from splitting the macro arguments.
    EXPECT_THROW(TagParams({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), std::length_error);
    EXPECT_EQ(TagParams({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).size(), 12u);
}

}  // namespace
}  // namespace kelvara::core::pycurves
