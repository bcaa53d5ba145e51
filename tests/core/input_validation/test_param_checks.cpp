/*
 * Runs the parameter checks over tables of inputs and compares the complete list of reported
 * lines, so the wording, the order and the number of messages are all pinned. Most inputs are JSON
 * text, parsed just before the check, and each case gets a new Sink whose callback gathers "path:
 * message" lines. The tests go from the single number, through the two nested point lists, to
 * params_errors, which works from a TypeSpec. That last group shares one runner, fed with a type
 * built here or with types taken from the section and soil registries.
 */
#include "core/input_validation/param_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/sections/registry.h"
#include "core/soil_models/registry.h"

namespace kelvara::core::input_validation {

using fieldspec::FieldKind;
using fieldspec::FieldSpec;

namespace {

using Lines = std::vector<std::string>;

// NaN, -Infinity, 1e999 and integers of hundreds of digits have to get through this parse, so that
// the check under test is what refuses them and not the parser.
Value param_json(const std::string& text) { return from_json(text); }

// Collects what a check reports, as "path: message".
struct Sink {
    Lines lines;
    // The returned callback holds a pointer to this Sink, so the Sink must outlive it and stay
    // where it is while the check runs.
    ErrorSink fn() {
        return [this](const std::string& p, const std::string& m) { lines.push_back(p + ": " + m); };
    }
};

// Texts count as numbers here, but truth values do not, although they would convert to 1 and 0.
TEST(FiniteNumber, NumbersAndNumericTexts) {
    struct Case {
        Value value;
        bool expected;
    };
    // The limit is what a double can hold, not what an integer type can: 1 followed by 30 zeros
    // passes, while 400 nines and the text "1e400" exceed about 1.8e308 and fail. Spaces around a
    // text and a single underscore between digits are accepted; a doubled underscore or a decimal
    // comma is not.
    const std::vector<Case> cases = {
        {1, true},
        {-1.5, true},
        {param_json("1" + std::string(30, '0')), true},
        {"1.5", true},
        {" 2 ", true},
        {"-.5e-3", true},
        {"1_000", true},
        {"1E3", true},
        {true, false},
        {false, false},
        {Value(), false},
        {List{1}, false},
        {Map{}, false},
        {param_json("NaN"), false},
        {param_json("-Infinity"), false},
        {param_json(std::string(400, '9')), false},
        {"inf", false},
        {"-Infinity", false},
        {"nan", false},
        {"1e400", false},
        {"abc", false},
        {"", false},
        {"1__0", false},
        {"1,5", false},
    };
    for (const Case& c : cases) EXPECT_EQ(input_validation::detail::is_finite_number(c.value), c.expected) << repr(c.value);
}

// Null and an empty list both pass silently, and any other value tried that is not a list gives
// one line for the whole field. Points need not be in order: y running 0, 0.01, 0.005 is accepted.
TEST(PyPoints, PointLists) {
    const std::string P = "soils[0].params.points";
    struct Case {
        std::string json;
        Lines expected;
    };
    // Both entries must be real JSON numbers. A numeric text such as "2" is refused here, unlike
    // in the curves of mphi_thrusts.
    const std::string pair = "a [y, p] pair of finite numbers is required";
    // In the long case the eight points have indexes 0 to 7 and just [0, 1] at index 1 is good, so
    // seven lines are expected. An object with y and p keys is not a pair either.
    const std::vector<Case> cases = {
        {"null", {}},
        {"[]", {}},
        {"[[0, 0], [0.01, 5], [0.005, 2]]", {}},
        {"\"x\"", {P + ": a list of [y, p] points is required"}},
        {"{}", {P + ": a list of [y, p] points is required"}},
        // Bad points are reported one by one; the others are still examined.
        {"[[0, 1, 2], [0, 1], [1, \"2\"], [true, 3], [NaN, 1], {\"y\": 1, \"p\": 2}, [1], [" +
             std::string(400, '9') + ", 1]]",
         {P + "[0]: " + pair, P + "[2]: " + pair, P + "[3]: " + pair, P + "[4]: " + pair, P + "[5]: " + pair,
          P + "[6]: " + pair, P + "[7]: " + pair}},
    };
    for (const Case& c : cases) {
        Sink s;
        input_validation::detail::py_points_errors(param_json(c.json), P, s.fn());
        EXPECT_EQ(s.lines, c.expected) << c.json;
    }
}

// Null in place of the whole list is refused, yet null in place of one row's curve passes. Numeric
// texts are accepted for the thrust and for the curve values, though "inf" is not.
TEST(MphiThrusts, RowsOfThrustAndCurve) {
    const std::string P = "sections[0].params.mphi_thrusts";
    const std::string rows = P + ": a list of [axial thrust, [[curvature, moment], ...]] rows is required";
    struct Case {
        std::string json;
        Lines expected;
    };
    // A row of the wrong length gets one line and its entries are not examined, as [1, 2, 3]
    // shows. A row of two has both entries checked, so ["abc", 5] gives two lines. In a path such
    // as [0][1][1] the indexes are the row, the curve's place in the row, and the point.
    const std::vector<Case> cases = {
        {"null", {rows}},
        {"\"x\"", {rows}},
        {"[]", {}},
        {"[[100, null]]", {}},
        {"[[\"100\", [[\"0.001\", \" 5 \"]]]]", {}},
        {"[[true, [[0, 0]]]]", {P + "[0][0]: a finite number is required"}},
        {"[[\"abc\", 5]]",
         {P + "[0][0]: a finite number is required", P + "[0][1]: a list of [curvature, moment] points is required"}},
        {"[[100]]", {P + "[0]: an [axial thrust, curve points] pair is required"}},
        {"[5, [1, 2, 3]]",
         {P + "[0]: an [axial thrust, curve points] pair is required",
          P + "[1]: an [axial thrust, curve points] pair is required"}},
        {"[[100, [[0, 0], [1]]], [200, [[0, \"inf\"], [1, 2]]]]",
         {P + "[0][1][1]: a [curvature, moment] pair of finite numbers is required",
          P + "[1][1][0]: a [curvature, moment] pair of finite numbers is required"}},
    };
    for (const Case& c : cases) {
        Sink s;
        input_validation::detail::mphi_thrusts_errors(param_json(c.json), P, s.fn());
        EXPECT_EQ(s.lines, c.expected) << c.json;
    }
}

// A type with one field of each kind, a tapered field and both sub-tables.
TypeSpec test_type() {
    TypeSpec t{.key = "test_type", .label = "Test"};
    // The tapered field is checked under the keys width and width_bottom, both against this lower
    // limit. The key width_top does not belong to it, which is why NaN there goes unreported
    // below.
    t.fields.push_back({.key = "width", .label = "Width", .lo = 0.0, .top_bottom = true});
    t.fields.push_back({.key = "count", .label = "Count", .kind = FieldKind::Int, .lo = 1.0});
    t.fields.push_back({.key = "flag", .label = "Flag", .default_value = false, .kind = FieldKind::Bool});
    FieldSpec mode{.key = "mode", .label = "Mode", .default_value = "a", .kind = FieldKind::Choice};
    // The refusal lists the first member of each pair, "a, b", and not the labels.
    mode.choices = {{"a", "A"}, {"b", "B"}};
    t.fields.push_back(mode);
    // These are the tables the section types share, so the row cases below depend on their real
    // columns and limits.
    t.tables.push_back(sections::REBAR_TABLE());
    t.tables.push_back(sections::STRAND_TABLE());
    return t;
}

struct ParamsCase {
    std::string json;
    // With true, numbers below a declared limit and unknown choices are reported; with false they
    // pass. A text in a number field is reported even with false.
    bool raw;
    Lines expected;
};

void run_params_cases(const TypeSpec& spec, const std::vector<ParamsCase>& cases) {
    for (const ParamsCase& c : cases) {
        Sink s;
        // The path is fixed, so the expected lines of the callers must start with the same
        // "sections[1].params". The text of each case must be a JSON object, since it is taken as
        // a map.
        input_validation::detail::params_errors(param_json(c.json).as_map(), spec, "sections[1].params", s.fn(), c.raw);
        EXPECT_EQ(s.lines, c.expected) << c.json << " raw " << c.raw;
    }
}

// A field may be left out or null without a report: the last case has a null width and still gives
// lines for count, flag and mode alone.
TEST(ParamsErrors, DeclaredFields) {
    const std::string P = "sections[1].params";
    run_params_cases(test_type(),
                     {
                         {"{}", true, {}},
                         {"{\"width\": 1, \"count\": 2, \"flag\": true, \"mode\": \"b\"}", true, {}},
                         // Keys the type does not declare are left to the generic check.
                         {"{\"other\": \"x\", \"width_top\": NaN}", true, {}},
                         {"{\"width_bottom\": \"x\"}", false, {P + ".width_bottom: a finite number is required"}},
                         {"{\"width\": -1, \"width_bottom\": -2}",
                          true,
                          {P + ".width: must be at least 0", P + ".width_bottom: must be at least 0"}},
                         {"{\"width\": -1, \"count\": 0, \"mode\": \"z\"}", false, {}},
                         {"{\"count\": 1.5, \"flag\": 2, \"mode\": \"z\", \"width\": null}",
                          true,
                          {P + ".count: a whole number is required", P + ".flag: true or false is required",
                           P + ".mode: must be one of: a, b"}},
                     });
}

// A row needs x, y and either a size or an area. An empty size text counts as none given, while an
// area of 0 counts as given. Null for a whole table passes like an empty one.
TEST(ParamsErrors, SubTableRows) {
    const std::string P = "sections[1].params";
    const std::string W = P + ".rebar_layout[0]";
    const std::string S = P + ".strand_layout[0]";
    // Used for values that must be JSON numbers, so the text "1" and true get it too. A negative
    // rebar diameter is reported this way even when raw is false, whereas a negative strand area
    // gives the "must be at least 0" line, and that just when raw is true.
    const std::string zero_or_more = "a finite number of zero or more is required";
    run_params_cases(
        test_type(),
        {
            {"{\"rebar_layout\": null, \"strand_layout\": []}", true, {}},
            {"{\"rebar_layout\": \"x\", \"strand_layout\": {}}",
             true,
             {P + ".rebar_layout: a list of table rows is required", P + ".strand_layout: a list of table rows is required"}},
            {"{\"rebar_layout\": [5]}", true, {W + ": a table row with x and y columns is required"}},
            {"{\"rebar_layout\": [{}]}",
             true,
             {W + ".x: a finite number is required", W + ".y: a finite number is required",
              W + ": a bar size or an area is required"}},
            {"{\"rebar_layout\": [{\"x\": 0, \"y\": null, \"bar_size\": \"\"}]}",
             true,
             {W + ".y: a finite number is required", W + ": a bar size or an area is required"}},
            {"{\"rebar_layout\": [{\"x\": 0, \"y\": 0, \"area\": 0.79}]}", true, {}},
            {"{\"rebar_layout\": [{\"x\": 0, \"y\": 0, \"bar_size\": \"Any size\", \"diameter\": null}]}", true, {}},
            {"{\"rebar_layout\": [{\"x\": 0, \"y\": 0, \"area\": 0, \"diameter\": 0}]}", true, {}},
            {"{\"rebar_layout\": [{\"x\": 0, \"y\": 0, \"area\": 1, \"diameter\": -1}, {\"x\": 0, \"y\": 0, \"area\": "
             "1, \"diameter\": \"1\"}, {\"x\": 0, \"y\": 0, \"area\": true}]}",
             false,
             {W + ".diameter: " + zero_or_more, P + ".rebar_layout[1].diameter: " + zero_or_more,
              P + ".rebar_layout[2].area: " + zero_or_more}},
            {"{\"rebar_layout\": [{\"x\": \"a\", \"y\": 1e999, \"area\": 1}]}",
             false,
             {W + ".x: a finite number is required", W + ".y: a finite number is required"}},
            {"{\"strand_layout\": [{\"x\": 0, \"y\": 0}]}", true, {S + ": a size or an area is required"}},
            {"{\"strand_layout\": [{\"x\": 0, \"y\": 0, \"size\": \"0.6 in\", \"size_index\": 2.5}]}", true, {}},
            {"{\"strand_layout\": [{\"x\": 0, \"y\": 0, \"area\": -1, \"diameter_in\": \"0.5\"}]}",
             true,
             {S + ".area: must be at least 0", S + ".diameter_in: " + zero_or_more}},
            {"{\"strand_layout\": [{\"x\": 0, \"y\": 0, \"area\": -1}]}", false, {}},
        });
}

// Each type checks its own nested list and ignores the other's key: 5 under points passes for
// user_nonlinear, and 5 under mphi_thrusts passes for user_py. For mphi_thrusts a missing key is
// accepted but null is refused. The faults are reported with raw false as well.
TEST(ParamsErrors, NestedListsOfTheUserTypes) {
    const std::string P = "sections[1].params";
    run_params_cases(sections::get("user_nonlinear"),
                     {
                         {"{}", true, {}},
                         {"{\"mphi_thrusts\": null}",
                          false,
                          {P + ".mphi_thrusts: a list of [axial thrust, [[curvature, moment], ...]] rows is required"}},
                         {"{\"points\": 5}", true, {}},
                     });
    run_params_cases(soil_models::get("user_py"),
                     {
                         {"{\"points\": null}", true, {}},
                         {"{\"points\": [[0, 0], [1]]}", false, {P + ".points[1]: a [y, p] pair of finite numbers is required"}},
                         {"{\"mphi_thrusts\": 5}", true, {}},
                     });
}

}  // namespace
}  // namespace kelvara::core::input_validation
