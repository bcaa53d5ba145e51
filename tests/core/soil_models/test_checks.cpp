/*
 * Feeds parameter maps to the strength checks of the soil models and compares the findings, each a
 * field key with its label, in order. The zero check reports a required strength that is missing,
 * zero or negative, while the negative check lets missing and zero values pass; both report a
 * value that cannot be read as a number. For piedmont the chosen test decides which field the zero
 * check looks at. The remaining tests cover the in-place change of a plasticity index into a class
 * and hold the tables of field names against the model registry.
 */
#include "core/soil_models/checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/soil_models/registry.h"

namespace kelvara::core::soil_models {

using fieldspec::FieldSpec;

namespace {

using Findings = std::vector<Finding>;
// Each ordering comparison with NaN is false, so a check written as "value <= 0" would let it
// through. The rows that use it make sure it is reported.
const double NaN = std::numeric_limits<double>::quiet_NaN();

const Finding CU{"cu", "Undrained shear strength, cᵤ"};
const Finding PHI{"phi", "Friction angle, φ′"};

TEST(ZeroStrength, RequiredStrengths) {
    struct Row {
        const char* model;
        Map params;
        Findings want;
    };
    // Values are read as numbers first: true counts as 1 and passes, false counts as 0 and is
    // reported, and a list cannot be read. Text may have blanks around it and underscores between
    // digits, so " 3_0.5 " is 30.5. The limit is zero itself without a tolerance, which lets
    // 1e-300 pass. Models without a required strength and unknown model names give no findings.
    const std::vector<Row> rows = {
        {"soft_clay", Map{}, {CU}},
        {"soft_clay", Map{{"cu", 25.0}}, {}},
        {"soft_clay", Map{{"cu", 25}}, {}},
        {"soft_clay", Map{{"cu", Value()}}, {CU}},
        {"soft_clay", Map{{"cu", false}}, {CU}},
        {"soft_clay", Map{{"cu", true}}, {}},
        {"soft_clay", Map{{"cu", List{1.0}}}, {CU}},
        {"silt_cemented", Map{{"cu", 0}}, {CU, PHI}},
        {"silt_cemented", Map{{"phi", 30.0}}, {CU}},
        {"iso_clay", Map{{"cu", 0}}, {{"cu", "Undrained cohesion, c"}}},
        {"sand_reese", Map{{"phi", -5}}, {PHI}},
        {"sand_reese", Map{{"phi", "abc"}}, {PHI}},
        {"sand_reese", Map{{"phi", NaN}}, {PHI}},
        {"sand_reese", Map{{"phi", "nan"}}, {PHI}},
        {"sand_reese", Map{{"phi", "30"}}, {}},
        {"sand_reese", Map{{"phi", " 3_0.5 "}}, {}},
        {"calcareous_rock", Map{{"qu", 1.0}},
         {{"phi_res", "Residual friction angle, φᵣ"}}},
        {"calcareous_rock", Map{}, {{"qu", "Uniaxial compressive strength, qᵤ"}, {"phi_res", "Residual friction angle, φᵣ"}}},
        {"massive_rock", Map{}, {{"sci", "Uniaxial compressive strength, σ_ci"}}},
        {"elastic_subgrade", Map{{"Es", 0.0}}, {{"Es", "Subgrade reaction modulus, Es"}}},
        {"loess", Map{{"qc", 1e-300}}, {}},
        {"liquefied_sand", Map{{"x", 0}}, {}},
        {"liquefied_sand_hybrid", Map{}, {}},
        {"user_py", Map{}, {}},
        {"no_such_model", Map{{"cu", 0}}, {}},
    };
    // The loop variable must stay a reference: the row number in the trace is the distance of its
    // address from the start of the vector.
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.model) + " " + std::to_string(&r - rows.data()));
        EXPECT_EQ(zero_strength_findings(r.model, r.params), r.want);
    }
}

TEST(NegativeStrength, NegativeOrUnreadable) {
    struct Row {
        const char* model;
        Map params;
        Findings want;
    };
    // Negative zero is not below zero and passes, while the text "-0.5" is read and reported. A
    // negative Em of piedmont gives nothing here, because the zero check covers that model.
    const std::vector<Row> rows = {
        {"sand_reese", Map{{"phi", -5}}, {PHI}},
        {"sand_reese", Map{{"phi", 0}}, {}},
        {"sand_reese", Map{}, {}},
        {"sand_reese", Map{{"phi", "abc"}}, {PHI}},
        {"sand_reese", Map{{"phi", NaN}}, {PHI}},
        {"sand_reese", Map{{"phi", "-0.5"}}, {PHI}},
        {"sand_reese", Map{{"phi", -0.0}}, {}},
        {"sand_reese", Map{{"phi", Map{{"a", 1}}}}, {PHI}},
        {"elastic_subgrade", Map{{"Es", -1}}, {{"Es", "Subgrade reaction modulus, Es"}}},
        {"silt_cemented", Map{{"cu", -1.0}, {"phi", -2.0}}, {CU, PHI}},
        {"piedmont", Map{{"Em", -5.0}}, {}},
        {"user_py", Map{{"cu", -1}}, {}},
        {"no_such_model", Map{{"cu", -1}}, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.model) + " " + std::to_string(&r - rows.data()));
        EXPECT_EQ(negative_strength_findings(r.model, r.params), r.want);
    }
}

// An integer too large for a double is no type or value failure; it is not
// swallowed as a finding.
TEST(ZeroStrength, OverflowIsNotAFinding) {
    // This is 10 to the power of 400, far above the largest double of about 1.8e308.
    const Map p{{"cu", BigInt{"1" + std::string(400, '0')}}};
    EXPECT_THROW(zero_strength_findings("soft_clay", p), OverflowError);
    EXPECT_THROW(negative_strength_findings("soft_clay", p), OverflowError);
}

TEST(ZeroStrength, PiedmontNamesTheChosenTest) {
    const Finding EM{"Em", "Initial p-y modulus, Esi"};
    struct Row {
        Map params;
        std::string units;
        Findings want;
    };
    // The test name is matched without regard to case and picks the one field that has to be
    // positive. With "cpt" a good Em of 100 does not help, and cpt_qc is reported as missing. No
    // test name at all, or an unknown one such as "vane", falls back to Em.
    const std::vector<Row> rows = {
        {Map{{"piedmont_test", "direct"}, {"Em", 0}}, "SI", {EM}},
        {Map{}, "SI", {EM}},
        {Map{{"piedmont_test", ""}, {"Em", 10.0}}, "SI", {}},
        {Map{{"piedmont_test", "SPT"}, {"spt_n60", 0}}, "SI", {{"spt_n60", "Corrected SPT blow count, N₆₀"}}},
        {Map{{"piedmont_test", "spt"}, {"spt_n60", 12}}, "US", {}},
        {Map{{"piedmont_test", "cpt"}, {"cpt_qc", 100.0}}, "SI", {}},
        {Map{{"piedmont_test", "cpt"}, {"Em", 100.0}}, "SI", {{"cpt_qc", "Cone tip resistance, qc"}}},
        {Map{{"piedmont_test", "Dmt"}, {"dmt_ed", "x"}}, "SI", {{"dmt_ed", "Dilatometer modulus, Edmt"}}},
        {Map{{"piedmont_test", "pmt"}, {"pmt_ep", -3.0}}, "US", {{"pmt_ep", "Menard pressuremeter modulus, Epmt"}}},
        {Map{{"piedmont_test", "vane"}, {"Em", 0}}, "SI", {EM}},
        {Map{{"piedmont_test", "vane"}, {"Em", 5}}, "SI", {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(&r - rows.data()));
        EXPECT_EQ(zero_strength_findings("piedmont", r.params, r.units), r.want);
        // Holds for the row with pmt_ep at -3 too: the zero check has already reported it, so the
        // field is not named twice.
        EXPECT_TRUE(negative_strength_findings("piedmont", r.params).empty());
    }
}

TEST(IsoPiToChoice, NumericIndexBecomesChoice) {
    struct Row {
        Value pi;
        const char* want;
    };
    // The limit belongs to the lower class: 30 gives le30 and 30.000001 gives gt30. Whatever
    // cannot be read as a number, NaN included, ends up in le30.
    const std::vector<Row> rows = {
        {35, "gt30"},     {30, "le30"},         {30.000001, "gt30"}, {Value(), "le30"}, {0, "le30"},
        {"", "le30"},     {"abc", "le30"},      {"45", "gt30"},      {List{}, "le30"},  {List{40}, "le30"},
        {true, "le30"},   {NaN, "le30"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(repr(r.pi));
        // The map starts with gt30, so a result of le30 proves that PI overrides a class already
        // present. PI itself is removed and other fields stay.
        Map p{{"pi_class", "gt30"}, {"PI", r.pi}, {"cu", 5.0}};
        iso_pi_to_choice(p);
        EXPECT_EQ(p, (Map{{"pi_class", r.want}, {"cu", 5.0}}));
        EXPECT_EQ(p.keys().front(), "pi_class");
    }
    Map fresh{{"PI", 40}};
    iso_pi_to_choice(fresh);
    EXPECT_EQ(fresh, (Map{{"pi_class", "gt30"}}));

    // Without a PI key the stored class is kept, so converting a map a second time changes
    // nothing.
    Map untouched{{"pi_class", "gt30"}};
    iso_pi_to_choice(untouched);
    EXPECT_EQ(untouched, (Map{{"pi_class", "gt30"}}));

    // The overload for a plain value leaves anything but a map alone; the text "PI" inside a list
    // is not mistaken for the key.
    Value not_a_map = List{Value("PI")};
    iso_pi_to_choice(not_a_map);
    EXPECT_EQ(not_a_map, Value(List{Value("PI")}));
    Value as_value = Map{{"PI", 31}};
    iso_pi_to_choice(as_value);
    EXPECT_EQ(as_value, Value(Map{{"pi_class", "gt30"}}));
}

// The tables name fields by key; a key the model does not declare would make
// a check or a default silently miss its field.
TEST(CheckTables, NameOnlyDeclaredFields) {
    for (const auto& [model, fields] : DEFAULT_ZEROS()) {
        // A mismatch ends the test here, before the fields of a different model are searched.
        ASSERT_EQ(get(model).key, model);
        for (const auto& key : fields) {
            const auto& fs = get(model).fields;
            EXPECT_TRUE(std::any_of(fs.begin(), fs.end(), [&](const FieldSpec& f) { return f.key == key; }))
                << model << "." << key;
        }
    }
    for (const auto& model : VORDA_NUMBERED_STRENGTHS()) EXPECT_EQ(get(model).key, model);
    // The sizes and both ends of the list are pinned, so adding, dropping or reordering entries
    // there calls for a change here as well.
    EXPECT_EQ(VORDA_NUMBERED_STRENGTHS().size(), 12u);
    EXPECT_EQ(VORDA_NUMBERED_STRENGTHS().front(), "api_sand");
    EXPECT_EQ(VORDA_NUMBERED_STRENGTHS().back(), "iso_clay");
    EXPECT_EQ(DEFAULT_ZEROS().size(), 11u);
    EXPECT_EQ(default_zero_fields("sand_reese"), (std::vector<std::string>{"k", "alpha", "K0", "m", "n"}));
    EXPECT_EQ(default_zero_fields("iso_clay"), (std::vector<std::string>{"te_ratio", "z_rot"}));
    // A model with no such fields and an unknown name both give an empty list, not an error.
    EXPECT_TRUE(default_zero_fields("weak_rock").empty());
    EXPECT_TRUE(default_zero_fields("nothing").empty());
}

}  // namespace
}  // namespace kelvara::core::soil_models
