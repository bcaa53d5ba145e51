/*
 * Checks the conversion of the free-form parameter maps of sections and soils, where the type or
 * model key helps decide what a number means. The two helpers build one object, convert it from SI
 * to US and return it together with its reports, so a test can check values and reports side by
 * side. The tests cover plain keys first, then nested data: table rows, moment-curvature data and
 * p-y points. Data the rules don't recognise must come back unchanged, with a report where the
 * tests expect one.
 */
#include <gtest/gtest.h>

#include "core/base/numtext.h"
#include "core/convert/converter.h"

namespace kelvara::core::convert {
namespace {

const std::string P = "sections[0].params";
const std::string S = "soils[0].params";

// Holds the section and its reports together, because the converter writes to both and the caller
// needs both after the converter is gone.
struct SectionRun {
    Section sec;
    Unclassified unc;
};

// The path "sections[0]" is only a prefix for reports. It is fixed here, so it says nothing about
// where a section sits in a project.
SectionRun convert_section(const std::string& type_key, Map params) {
    SectionRun r;
    r.sec.type_key = type_key;
    r.sec.params = std::move(params);
    ProjectConverter conv("SI", "US", r.unc);
    conv.section(r.sec, "sections[0]");
    return r;
}

struct SoilRun {
    SoilMaterial soil;
    Unclassified unc;
};

// The weights default to zero, which converts to zero, so tests of params alone can leave them
// out.
SoilRun convert_soil(const std::string& model_key, Map params, double gamma_unsat = 0.0, double gamma_sat = 0.0) {
    SoilRun r;
    r.soil.model_key = model_key;
    r.soil.params = std::move(params);
    r.soil.gamma_unsat = gamma_unsat;
    r.soil.gamma_sat = gamma_sat;
    ProjectConverter conv("SI", "US", r.unc);
    conv.soil(r.soil, "soils[0]");
    return r;
}

TEST(SectionParams, ConvertsFieldsTwinsOptionsAndImportKeys) {
    struct Case {
        const char* type_key;
        const char* key;
        Value given, expected;
    };
    // Squared units show in the areas: 645.16 is 25.4 times 25.4, so square millimetres become 1.0
    // square inch, while strand_area starts from square metres and 1.0 gives 1550.0031. Codes,
    // indexes and patterns are numbers without a unit and must stay as they are without a report.
    const Case cases[] = {
        {"elastic", "diameter", Value(25.4), Value(1.0)},
        // The twin converts by its field's quantity whatever the top_bottom flag.
        {"elastic", "area_bottom", Value(645.16), Value(1.0)},
        {"elastic", "shear_cap", Value(4.4482216152605), Value(1000.0)},
        // A field and an import key at once: converted once, by the field.
        {"elastic", "width", Value(25.4), Value(1.0)},
        {"steel_pipe", "width", Value(25.4), Value(1.0)},
        {"steel_pipe", "strand_area", Value(1.0), Value(1550.0031000062002)},
        {"steel_pipe", "bar_area", Value(645.16), Value(1.0)},
        {"steel_pipe", "elastic_shape_code", Value(3), Value(3)},
        {"steel_pipe", "strand_size_index", Value(2), Value(2)},
        {"steel_pipe", "strand_pattern", Value(1), Value(1)},
        {"steel_pipe", "eq_diameter_py", Value(25.4), Value(1.0)},
        {"steel_pipe", "eq_diameter_py_bottom", Value(50.8), Value(2.0)},
        {"steel_pipe", "use_eq_diameter_py", Value(true), Value(true)},
        {"steel_pipe", "adjust_softening", Value(false), Value(false)},
        {"steel_pipe", "mphi_thrusts", Value("none"), Value("none")},
        // A choice or a text under a converted key stays as it is.
        {"elastic", "diameter", Value("24"), Value("24")},
        // An unregistered type converts by the first type's fields.
        {"no_such_type", "diameter", Value(25.4), Value(1.0)},
    };
    for (const auto& c : cases) {
        // One key per map keeps the cases apart, so a report can only come from the key under
        // test.
        SectionRun r = convert_section(c.type_key, Map{{c.key, c.given}});
        EXPECT_EQ(r.sec.params.at(c.key), c.expected) << c.type_key << " " << c.key;
        // The streamed text is evaluated only when the check fails, which means the list isn't
        // empty, so front() is never called on an empty list.
        EXPECT_TRUE(r.unc.empty()) << c.type_key << " " << c.key << ": " << r.unc.front();
    }
}

TEST(SectionParams, ReportsWhatNoRuleNames) {
    struct Case {
        Value given;
        const char* report;  // nullptr: nothing reported
    };
    // Only numbers and non-empty lists under an unknown key are reported. Truth values, text,
    // null, maps and empty lists pass silently, and the value is kept in either case.
    const Case cases[] = {
        {Value(5), "sections[0].params[zzz]: unclassified numeric parameter"},
        {Value(2.5), "sections[0].params[zzz]: unclassified numeric parameter"},
        {Value(List{Value(1)}), "sections[0].params[zzz]: unclassified list parameter"},
        {Value(true), nullptr},
        {Value(List{}), nullptr},
        {Value("text"), nullptr},
        {Value(), nullptr},
        {Value(Map{{"a", 1}}), nullptr},
    };
    for (const auto& c : cases) {
        SectionRun r = convert_section("elastic", Map{{"zzz", c.given}});
        EXPECT_EQ(r.sec.params.at("zzz"), c.given);
        // A null report stands for an empty expected list, so a silent case fails if anything is
        // reported.
        EXPECT_EQ(r.unc, c.report ? Unclassified{c.report} : Unclassified{}) << repr(c.given);
    }
}

TEST(SectionParams, SubTableRows) {
    const Map rebar_row{{"bar_size", "US Std. #8"}, {"x", 25.4},      {"y", 50.8},    {"diameter", 25.4},
                        {"area", 645.16},           {"foo", 3},       {"on", true},   {"note", "n"}};
    // The bare 5 between the rows isn't a row. It stays in place without a report but still counts
    // as an index, so the unknown column foo is reported at [0] and [2], not at [0] and [1].
    SectionRun r = convert_section("rect_concrete", Map{{"rebar_layout", List{rebar_row, Value(5), rebar_row}}});
    const List& rows = r.sec.params.at("rebar_layout").as_list();
    const Map converted{{"bar_size", "US Std. #8"}, {"x", 1.0},     {"y", 2.0},     {"diameter", 1.0},
                        {"area", 1.0},              {"foo", 3},     {"on", true},   {"note", "n"}};
    EXPECT_EQ(rows, (List{converted, Value(5), converted}));
    EXPECT_EQ(r.unc, (Unclassified{"sections[0].params[rebar_layout][0][foo]: unclassified numeric column",
                                   "sections[0].params[rebar_layout][2][foo]: unclassified numeric column"}));

    // In this table only x converts, 25.4 to 1.0. The columns area, size_index and diameter_in are
    // known to need no conversion, so they stay and aren't reported, although area does convert in
    // the rebar rows above.
    const Map strand_row{{"size", "0.5 in"}, {"x", 25.4}, {"area", 0.153}, {"size_index", 3}, {"diameter_in", 0.5}};
    r = convert_section("round_ps", Map{{"strand_layout", List{strand_row}}});
    EXPECT_EQ(r.sec.params.at("strand_layout"),
              Value(List{Map{{"size", "0.5 in"}, {"x", 1.0}, {"area", 0.153}, {"size_index", 3}, {"diameter_in", 0.5}}}));
    EXPECT_TRUE(r.unc.empty());

    // A sub-table value that is not a list of rows is left alone.
    r = convert_section("round_ps", Map{{"strand_layout", 7}});
    EXPECT_EQ(r.sec.params.at("strand_layout"), Value(7));
    EXPECT_TRUE(r.unc.empty());
}

TEST(SectionParams, MomentCurvatureData) {
    // An entry starts with a thrust, followed by its list of curvature and moment pairs, and may
    // carry more elements. The first entry mixes a good pair with a short one and a bare number,
    // to show that bad points inside a good entry are skipped rather than rejected.
    const List thrusts{
        List{4.4482216152605, List{List{1.0, 1.0}, List{2.0}, Value(9)}, "tag"},
        Value(5),
        List{4.4482216152605},
        List{4.4482216152605, Value(3.5)},
    };
    SectionRun r = convert_section("user_nonlinear", Map{{"mphi_thrusts", thrusts}});
    // In the pair, curvature 1.0 per metre becomes 0.0254 per inch and moment 1.0 becomes
    // 8850.745791327185. The one-element entry keeps its thrust of 4.4482216152605 and is
    // reported, while the last entry converts its thrust even though its second element isn't a
    // list.
    const List expected{
        List{1000.0, List{List{0.0254, 8850.745791327185}, List{2.0}, Value(9)}, "tag"},
        Value(5),
        List{4.4482216152605},
        List{1000.0, Value(3.5)},
    };
    EXPECT_EQ(r.sec.params.at("mphi_thrusts"), Value(expected));
    EXPECT_EQ(r.unc, (Unclassified{"sections[0].params[mphi_thrusts][1]: unknown moment-curvature data format",
                                   "sections[0].params[mphi_thrusts][2]: unknown moment-curvature data format"}));
}

TEST(SectionParams, ReportsInVisitOrderAndConvertsTopAndBottom) {
    SectionRun r = convert_section(
        "rect_concrete",
        Map{{"mphi_thrusts", List{Value(1)}}, {"zzz", 1}, {"rebar_layout", List{Map{{"foo", 1}}}}, {"cover", "x"}});
    // Reports follow the order of the converter's passes, not the order in which the map was
    // written: the table rows come first, then the plain key, then the moment-curvature data. The
    // text under cover gives no report.
    EXPECT_EQ(r.unc, (Unclassified{"sections[0].params[rebar_layout][0][foo]: unclassified numeric column",
                                   "sections[0].params[zzz]: unclassified numeric parameter",
                                   "sections[0].params[mphi_thrusts][0]: unknown moment-curvature data format"}));

    // This part runs from US to SI, so it can't use convert_section. The top goes from inches to
    // metres, 3.048 times 0.0254 being 0.0774192, and the whole-number bottom of 0 comes back as
    // 0.0.
    Section sec;
    sec.top = 3.048;
    sec.bottom = Real::from_int(0);
    Unclassified unc;
    ProjectConverter("US", "SI", unc).section(sec, "sections[3]");
    EXPECT_EQ(sec.top, 0.0774192);
    EXPECT_EQ(sec.bottom, 0.0);
}

TEST(SoilParams, UnitWeights) {
    struct Case {
        double gamma_unsat, gamma_sat, expected_unsat, expected_sat;
    };
    // Zero stays zero and a negative weight converts like any other, so no value is treated as a
    // marker for "not set".
    const Case cases[] = {
        {17.5, 18.0, 0.064469274421078, 0.0662716204290645},
        {0.0, 0.0, 0.0, 0.0},
        {0.0, -1.0, 0.0, -0.003683958538347314},
    };
    for (const auto& c : cases) {
        SoilRun r = convert_soil("soft_clay", {}, c.gamma_unsat, c.gamma_sat);
        EXPECT_EQ(r.soil.gamma_unsat, c.expected_unsat);
        EXPECT_EQ(r.soil.gamma_sat, c.expected_sat) << c.gamma_sat;
    }
    // And back: the saturated weight of 18 returns exactly.
    SoilMaterial s;
    // This is the converted value of 18.0 from the table above. Exact equality after the way back
    // depends on both directions giving clean decimals.
    s.gamma_sat = 0.0662716204290645;
    Unclassified unc;
    ProjectConverter("US", "SI", unc).soil(s, "soils[0]");
    EXPECT_EQ(s.gamma_sat, 18.0);
}

TEST(SoilParams, ModelFieldsArchivedKeysAndUnknownModels) {
    // Three outcomes in one map: cu has a unit and converts, eps50 is known to have none and stays
    // silently, and qq is unknown, so it stays and is reported.
    SoilRun r = convert_soil("soft_clay", Map{{"cu", 10}, {"eps50", 0.02}, {"qq", 1.5}});
    EXPECT_EQ(r.soil.params, (Map{{"cu", 1.4503773773020923}, {"eps50", 0.02}, {"qq", 1.5}}));
    EXPECT_EQ(r.unc, Unclassified{"soils[0].params[qq]: unclassified numeric parameter"});

    // Under this model the three keys are accepted without a report and without conversion. Cu
    // with a capital is not the cu that converts above.
    r = convert_soil("small_strain_sand", Map{{"alpha", 30.0}, {"e", 0.7}, {"Cu", 2.0}});
    EXPECT_EQ(r.soil.params, (Map{{"alpha", 30.0}, {"e", 0.7}, {"Cu", 2.0}}));
    EXPECT_TRUE(r.unc.empty());

    // An unregistered model key doesn't stop the conversion: cu still goes from 10 to
    // 1.4503773773020923, as it does for soft_clay.
    r = convert_soil("no_such_model", Map{{"cu", 10}});
    EXPECT_EQ(r.soil.params.at("cu"), Value(1.4503773773020923));

    // The same key holds p-y data only under user_py. For soft_clay it is an unknown list, so it
    // gets the general report and not the one about the data format.
    r = convert_soil("soft_clay", Map{{"points", List{Value(List{0.0, 1.0})}}});
    EXPECT_EQ(r.unc, Unclassified{"soils[0].params[points]: unclassified list parameter"});
}

TEST(SoilParams, UserPyPoints) {
    // One report covers the whole list and gives no index of the bad point.
    const char* bad = "soils[0].params[points]: unknown p-y data format";
    struct Case {
        const char* what;
        Value points, expected;
        const char* report;
    };
    // The list is checked as a whole before anything is converted. In the three-element case the
    // good first point keeps 0.0254 and 1.0, because converting it alone would leave mixed units
    // in one curve. A truth value passes as a number in the check but isn't converted, while the
    // 1.0 beside it becomes 5.710147154732646.
    const Case cases[] = {
        {"two good points", List{List{0.0, 0.0}, List{0.0254, 1.0}},
         List{List{0.0, 0.0}, List{1.0, 5.710147154732646}}, nullptr},
        {"a truth value passes the test and stays", List{Value(List{true, 1.0})},
         List{Value(List{true, 5.710147154732646})}, nullptr},
        {"empty list", List{}, List{}, nullptr},
        {"not a list", Value("pts"), Value("pts"), nullptr},
        {"three elements", List{List{0.0254, 1.0}, List{1.0, 2.0, 3.0}}, List{List{0.0254, 1.0}, List{1.0, 2.0, 3.0}},
         bad},
        {"text element", List{List{0.0254, 1.0}, List{"1", 2.0}}, List{List{0.0254, 1.0}, List{"1", 2.0}}, bad},
        {"scalar point", List{Value(1.0)}, List{Value(1.0)}, bad},
    };
    for (const auto& c : cases) {
        SoilRun r = convert_soil("user_py", Map{{"points", c.points}});
        EXPECT_EQ(r.soil.params.at("points"), c.expected) << c.what;
        EXPECT_EQ(r.unc, c.report ? Unclassified{c.report} : Unclassified{}) << c.what;
    }
}

}  // namespace
}  // namespace kelvara::core::convert
