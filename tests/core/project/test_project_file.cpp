/*
 * Checks saving a Project to JSON text and reading it back. to_dict and project_to_text fix the
 * key order and number forms; from_dict accepts loosely shaped input, converts older layouts
 * according to format_version, and then completes derived values such as a section's length. The
 * later tests combine both directions, requiring that a project which is saved, read and saved
 * again gives the same text.
 */
#include "core/project/project_file.h"

#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/log.h"
#include "core/project/same_saved.h"

namespace kelvara::core::project {
namespace {

Value J(const std::string& text) { return from_json(text); }

TEST(ProjectMap, KeysInOrderEndingWithFormatVersion) {
    Project p;
    p.is_blank_project = true;
    Map m = to_dict(p);
    std::vector<std::string> keys = m.keys();
    EXPECT_EQ(keys.front(), "info");
    EXPECT_EQ(keys.back(), "format_version");
    EXPECT_EQ(m.at("format_version"), Value(3));
    // The blank flag set above is a state of the running program and leaves no key in the saved
    // map.
    EXPECT_FALSE(m.contains("_blank"));
    EXPECT_EQ(keys.size(), 31u);
    EXPECT_EQ(m.at("sections"), Value(List{}));
    EXPECT_EQ(m.at("extra"), Value(Map{}));
    EXPECT_EQ(m.at("water_table_depth"), Value());
}

TEST(ProjectMap, TextFormsOfValues) {
    Project p;
    p.info.title = "Tiang ⌀600\tA";
    p.pile_total_length = 10.0;
    p.options.convergence_tol = 0.00001;
    Section s;
    s.params.set("n", 10);
    // Whole numbers and reals stay distinct in the text: 10 is written without a decimal point,
    // while a real 10.0 keeps it.
    s.params.set("pair", List{Value(1.0), Value(2)});
    p.sections.push_back(s);
    std::string text = project_to_text(p);
    EXPECT_NE(text.find("\"title\": \"Tiang ⌀600\\tA\""), std::string::npos);
    EXPECT_NE(text.find("\"pile_total_length\": 10.0,"), std::string::npos);
    EXPECT_NE(text.find("\"convergence_tol\": 1e-05,"), std::string::npos);
    EXPECT_NE(text.find("\"n\": 10,"), std::string::npos);
    EXPECT_NE(text.find("\"pair\": [\n          1.0,\n          2\n        ]"), std::string::npos);
    EXPECT_NE(text.find("\"sections\": [\n    {\n      \"name\": \"Section 1\","), std::string::npos);
    EXPECT_TRUE(text.ends_with("\n  \"format_version\": 3\n}"));
}

TEST(FormatVersion, AcceptedForms) {
    struct Case {
        const char* json;
        std::int64_t version;
    };
    // A missing version, or a document that is not a map, counts as version 1. Text is read as a
    // number with surrounding blanks ignored, and 4 is accepted although saving writes 3.
    const Case cases[] = {{"{}", 1}, {"[]", 1}, {"{\"format_version\": 3}", 3}, {"{\"format_version\": 3.0}", 3},
                          {"{\"format_version\": \"3\"}", 3}, {"{\"format_version\": \" 3 \"}", 3},
                          {"{\"format_version\": \"2.0\"}", 2}, {"{\"format_version\": 4}", 4}};
    for (const auto& c : cases) EXPECT_EQ(format_version(J(c.json)), c.version) << c.json;
}

TEST(FormatVersion, RefusedWithLiteralForm) {
    const std::string tail = " cannot be read; a whole number of 1 or more is required";
    struct Case {
        std::string json;
        std::string shown;
    };
    // The message shows the value as a literal, with text in quotes, so 2.5 and '2.5' can be told
    // apart. Long values are cut after 21 characters, the opening quote included, and end in an
    // ellipsis. true is refused and not taken as 1.
    const Case cases[] = {
        {"2.5", "2.5"},
        {"\"2.5\"", "'2.5'"},
        {"0", "0"},
        {"-1", "-1"},
        {"true", "True"},
        {"null", "None"},
        {"[3]", "[3]"},
        {"Infinity", "inf"},
        {"\"Infinity\"", "'Infinity'"},
        {"\"version three of the file\"", "'version three of the…"},
        {std::string(400, '9'), std::string(21, '9') + "…"},
    };
    for (const auto& c : cases) {
        try {
            format_version(J("{\"format_version\": " + c.json + "}"));
            // This records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.json;
        } catch (const ValueError& e) {
            EXPECT_EQ(std::string(e.what()), "the format version " + c.shown + tail) << c.json;
        }
    }
}

TEST(LengthFromBounds, Table) {
    // The result is the second bound minus the first, 7.5 - 2.0 = 5.5. Reversed bounds, booleans,
    // unreadable text, missing values and an infinite end all give no length.
    EXPECT_EQ(length_from_bounds(Value(2.0), Value(7.5)), 5.5);
    EXPECT_EQ(length_from_bounds(Value("2"), Value(" 7.5 ")), 5.5);
    EXPECT_FALSE(length_from_bounds(Value(7.5), Value(2.0)));
    EXPECT_FALSE(length_from_bounds(Value(true), Value(2.0)));
    EXPECT_FALSE(length_from_bounds(Value("x"), Value(2.0)));
    EXPECT_FALSE(length_from_bounds(Value(), Value(2.0)));
    EXPECT_FALSE(length_from_bounds(Value(0.0), Value("inf")));
}

TEST(FromDict, EmptyMapGivesDefaults) {
    Project p = from_dict(J("{}"));
    EXPECT_TRUE(same_saved(p, Project{}));
    EXPECT_TRUE(same_saved(from_dict(J("{\"format_version\": 4}")), Project{}));
}

TEST(FromDict, TolerantRecordShapes) {
    // A list fills a record's fields by position. One that is too short leaves the rest at their
    // defaults, as with client; one that is too long, like [1, 2, 3] for a curve point, gives a
    // default record. Unknown keys are ignored.
    Project p = from_dict(J(R"({"info": ["T", "C"], "unknown": 1,
        "options": {"units": "US", "bogus": 2},
        "tip_shear_curve": [[1.5, 2], [1, 2, 3], "x", {"x": 4.0}],
        "sections": [{"name": "S", "params": {"any": [1, 2]}}]})"));
    EXPECT_EQ(p.info.title, "T");
    EXPECT_EQ(p.info.company, "C");
    EXPECT_EQ(p.info.client, "");
    EXPECT_EQ(p.options.units, "US");
    ASSERT_EQ(p.tip_shear_curve.size(), 4u);
    EXPECT_EQ(p.tip_shear_curve[0].x, 1.5);
    // The whole number 2 is kept as such and not turned into 2.0.
    EXPECT_EQ(p.tip_shear_curve[0].y.to_value(), Value(2));
    EXPECT_EQ(p.tip_shear_curve[1], CurvePoint{});
    EXPECT_EQ(p.tip_shear_curve[2], CurvePoint{});
    EXPECT_EQ(p.tip_shear_curve[3].x, 4.0);
    EXPECT_EQ(p.sections[0].params.at("any"), Value(List{Value(1), Value(2)}));
}

TEST(FromDict, TopLevelScalarCoercion) {
    struct Case {
        std::string key, json;
        Value stored;
    };
    // Input that cannot be used leaves the field's default, 10.0 for the length and none for the
    // water table. Flags treat text and numbers differently: the text "2" is false, but the number
    // 2 is true.
    const Case cases[] = {
        {"pile_total_length", "\"12.5\"", Value(12.5)},
        {"pile_total_length", "\" 7 \"", Value(7.0)},
        {"pile_total_length", "\"abc\"", Value(10.0)},
        {"pile_total_length", "true", Value(10.0)},
        {"pile_total_length", "[1]", Value(10.0)},
        {"pile_total_length", "12", Value(12)},
        {"slope_left_enabled", "\"Yes\"", Value(true)},
        {"slope_left_enabled", "\"no\"", Value(false)},
        {"slope_left_enabled", "\"2\"", Value(false)},
        {"slope_left_enabled", "2", Value(true)},
        {"slope_left_enabled", "null", Value(false)},
        {"water_table_depth", "null", Value()},
        {"water_table_depth", "true", Value()},
        {"water_table_depth", "3", Value(3)},
    };
    for (const auto& c : cases) {
        Project p = from_dict(J("{\"" + c.key + "\": " + c.json + "}"));
        // Looking the field up by name lets one table cover fields of different types.
        Value got = Reflect<Project>::info().field(c.key)->get(ConstRecordRef(p));
        EXPECT_EQ(got, c.stored) << c.key << " = " << c.json;
    }
}

TEST(FromDict, CompletionSteps) {
    Project p = from_dict(J(R"({"sections": [
        {"top": 2.0, "bottom": 7.5, "params": {}},
        {"top": 2.0, "bottom": 7.5, "params": {"length": null}},
        {"top": 7.5, "bottom": 2.0, "params": {}}],
      "layers": [{"soil_idx": 1.0}],
      "options": {"use_pdelta": 0, "n_increments": 50.0},
      "special": {"var_len_use_total": 0},
      "soils": [{"model_key": "iso_clay", "params": {"PI": 35}}]})"));
    EXPECT_EQ(p.sections[0].params.at("length"), Value(5.5));
    // An explicit null counts as a missing length and is filled in as well. The reversed section
    // gets no key at all.
    EXPECT_EQ(p.sections[1].params.at("length"), Value(5.5));
    EXPECT_FALSE(p.sections[2].params.contains("length"));
    // Whole-valued reals become integers, and 0 becomes false, in fields of those kinds.
    EXPECT_EQ(p.layers[0].soil_idx, 1);
    EXPECT_FALSE(p.options.use_pdelta);
    EXPECT_EQ(p.options.n_increments, 50);
    EXPECT_EQ(p.special.var_len_use_total, Value(false));
    // The number PI = 35 is replaced by the class gt30, and the old key is removed. The
    // conditional keeps a missing key from being dereferenced, so it shows up as a failed
    // comparison.
    EXPECT_EQ(p.soils[0].params.get("pi_class") ? *p.soils[0].params.get("pi_class") : Value(), Value("gt30"));
    EXPECT_FALSE(p.soils[0].params.contains("PI"));
}

TEST(FromDict, VersionOneSoilMovements) {
    const std::string moves = R"("soil_movements": [{"depth": 1.0, "movement": 0.012}, {"movement": null}],
        "pile_head_loads": [{"soil_move_points": [{"movement": 0.012}]}])";
    Project si = from_dict(J("{" + moves + "}"));
    // Version 1 movements are multiplied by 1000 unless the units are US, so 0.012 becomes 12.0;
    // the points nested in a load case are scaled too. From version 2 on the values are taken as
    // they stand.
    EXPECT_EQ(si.soil_movements[0].movement, 12.0);
    EXPECT_EQ(si.soil_movements[1].movement, 0.0);
    EXPECT_EQ(si.pile_head_loads[0].soil_move_points[0].movement, 12.0);
    Project us = from_dict(J("{\"options\": {\"units\": \"US\"}, " + moves + "}"));
    EXPECT_EQ(us.soil_movements[0].movement, 0.012);
    Project v2 = from_dict(J("{\"format_version\": 2, " + moves + "}"));
    EXPECT_EQ(v2.soil_movements[0].movement, 0.012);
}

TEST(FromDict, OlderLoadTestLayout) {
    const std::string levels = R"("has_bending": true, "points": [{"x": 1.0, "y": 50.0}, {"x": 2.0, "y": 80.0}])";
    Project old = from_dict(J("{\"load_test\": {" + levels + "}}"));
    // Without a format mark the two points are read as one moment curve belonging to a single
    // level at x = 0. With format 2 the same two entries are two separate levels.
    ASSERT_EQ(old.load_test.points.size(), 1u);
    EXPECT_EQ(old.load_test.points[0].x, 0.0);
    ASSERT_EQ(old.load_test.points[0].moment.size(), 2u);
    EXPECT_EQ(old.load_test.points[0].moment[1].y, 80.0);
    EXPECT_TRUE(old.load_test.points[0].deflection.empty());
    Project current = from_dict(J("{\"load_test\": {\"format\": 2, " + levels + "}}"));
    EXPECT_EQ(current.load_test.points.size(), 2u);
}

// A whole number beyond 64 bits in a real field saves back with its digits,
// never as a rounded real.
TEST(FromDict, WholeNumbersBeyondSixtyFourBitsKeepTheirDigits) {
    const std::string big = "123456789012345678901234567890";
    const std::string json = "{\"pile_total_length\": " + big + ", \"water_table_depth\": -" + big +
                             ", \"sections\": [{\"bottom\": " + big + "}], \"py_modifiers\": [[0, " + big + "]]}";
    const Project p = from_dict(from_json(json));
    // The field yields a rounded double for calculation while still holding the exact integer,
    // which is what saving writes out.
    EXPECT_EQ(p.pile_total_length.value(), 1.2345678901234568e+29);
    EXPECT_TRUE(p.pile_total_length.holds_int());
    const std::string text = project_to_text(p);
    for (const std::string& line : {"\"pile_total_length\": " + big + ",", "\"water_table_depth\": -" + big + ",",
                                    "\"bottom\": " + big + ",", "\"p_mult\": " + big + ","})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
    // The section length completed from the ends is a computed real.
    EXPECT_EQ(p.sections[0].params.get("length")->as_real(), 1.2345678901234568e+29);
    // A second trip must not lose digits that the first one kept.
    EXPECT_EQ(project_to_text(from_dict(from_json(text))), text);
}

TEST(FromDict, SaveAndReopenReproducesTheProject) {
    Project p;
    p.is_blank_project = true;
    p.pile_total_length = Real::from_int(12);
    p.water_table_depth = 3.25;
    Section s;
    // The section already has a length, so reading finds none missing that it would have to add.
    s.params.set("length", 12.0);
    s.params.set("pair", List{Value(1), Value(2.5)});
    p.sections.push_back(s);
    LRFDCase c;
    c.factors = {Value(1.25), Value(1)};
    p.lrfd_cases.push_back(c);
    LoadTestLevel lv;
    lv.x = 3.0;
    lv.moment.push_back(CurvePoint{1.0, 2.0});
    p.load_test.points.push_back(lv);
    p.extra.set("note", Value("kept"));
    std::string text = project_to_text(p);
    Project back = from_dict(from_json(text));
    EXPECT_FALSE(back.is_blank_project);
    // The blank flag is not saved and comes back false, so it is set again by hand before the two
    // projects are compared.
    back.is_blank_project = true;
    EXPECT_TRUE(core::project::same_saved(back, p));
    EXPECT_EQ(project_to_text(back), text);
    EXPECT_NE(text.find("\"pile_total_length\": 12,"), std::string::npos);
}

}  // namespace
}  // namespace kelvara::core::project
