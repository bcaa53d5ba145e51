/*
 * Feeds small JSON texts and hand-built projects to the input check and compares the full, ordered
 * list of "path: message" lines it returns. Most cases go through a shared helper that parses the
 * text and checks it in file form, where maps, positional lists and number texts may stand for
 * typed data; others check real records in record form, which is stricter on some points and
 * looser on others. Later cases cover the throwing variant, whose one message lists the first
 * problems and counts the rest, then the section length rule by itself, and last the reader that
 * runs the check before it builds a project. Because whole lists are compared, a change in
 * wording, order or number of reports fails a case.
 */
#include "core/input_validation/input_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/input_validation/validated_read.h"
#include "core/project/project_file.h"
#include "core/sections/registry.h"

namespace kelvara::core::input_validation {

using fieldspec::TableSpec;

namespace {

using Lines = std::vector<std::string>;

// Cases below write NaN, -Infinity and numbers too large for a double straight into the text.
// Standard JSON has no NaN or Infinity, so they rely on from_json accepting these.
Value J(const std::string& text) { return from_json(text); }

// Names the record class expected at the root. Passing another class's info moves the root, as the
// DistLoadSegment case further down does.
const RecordInfo& PROJECT = Reflect<Project>::info();

struct MapCase {
    std::string json;
    Lines raw;     // file form
    Lines record;  // the same data in record form (plain data is never a record there)
};

// Returns the problems in the order the check reports them, unsorted, so the expected lists have
// to follow that order.
Lines raw_errors(const std::string& json) { return input_errors(J(json), PROJECT, CheckForm::File); }

// An empty expected list means the text must pass with no report at all.
struct FileCase {
    std::string json;
    Lines expected;
};

// EXPECT rather than ASSERT, so a failing case does not hide the ones after it; the JSON text is
// printed to tell which case it was.
void expect_file_cases(const std::vector<FileCase>& cases) {
    for (const FileCase& c : cases) EXPECT_EQ(raw_errors(c.json), c.expected) << c.json;
}

// The form is named, never a truth value that a pointer would convert to.
template <class V, class Second>
concept CheckableWith = requires(const V& v, Second second) { input_errors(v, second); };
// The requires expression turns a call that does not compile into false instead of a build error,
// which lets the assertions below state what must be refused.
template <class V, class Second>
concept RequirableWith = requires(const V& v, Second second) { require_valid_input(v, second); };
// A pointer converts to bool implicitly, so an overload with a bool parameter would accept a
// forgotten dereference and read it as true. These assertions stop the build if such an overload
// appears.
static_assert(!CheckableWith<Value, const Project*>);
static_assert(!RequirableWith<Value, const Project*>);
static_assert(!CheckableWith<Value, bool>);
static_assert(!CheckableWith<Project, bool>);
// The positive half matters as well: if the probes were false for some unrelated reason, the
// refusals above would hold without proving anything.
static_assert(CheckableWith<Value, CheckForm> && CheckableWith<Project, CheckForm>);
static_assert(CheckableWith<Value, const RecordInfo&>);

// Unknown keys are passed over whatever they hold, even NaN. A default project must pass in both
// forms and again after conversion to a map, or a newly made project could not be saved and
// reopened with validation.
TEST(InputErrors, WholeValues) {
    EXPECT_EQ(raw_errors("{}"), Lines{});
    EXPECT_EQ(raw_errors("{\"no_such_key\": NaN, \"another\": [1, 2]}"), Lines{});
    EXPECT_EQ(input_errors(Project{}), Lines{});
    EXPECT_EQ(input_errors(Project{}, CheckForm::File), Lines{});
    EXPECT_EQ(input_errors(Value(to_dict(Project{})), PROJECT, CheckForm::File), Lines{});
    // With no record at the root there is no field path to give, so the line starts with "project"
    // instead.
    for (const Value& v : {Value(5), Value("x"), Value()}) {
        EXPECT_EQ(input_errors(v, PROJECT, CheckForm::File), Lines{"project: a structured record is required"});
        EXPECT_EQ(input_errors(v, PROJECT, CheckForm::Record), Lines{"project: a structured record is required"});
    }
    // Maps stand for records in file form only.
    EXPECT_EQ(input_errors(J("{}"), PROJECT, CheckForm::Record), Lines{"project: a structured record is required"});
    // A record of another class is not the record asked for.
    Section s;
    // Only the one line comes back: the class is settled first, and the section's fields are not
    // compared with those of a project.
    EXPECT_EQ(input_errors(ConstRecordRef(s), PROJECT), Lines{"project: a structured record is required"});
}

TEST(InputErrors, FileLevelChecks) {
    // The offending value is shown before this ending, with text in quotes: the text "0" appears
    // as '0', while null appears as None.
    const std::string tail = " cannot be read; a whole number of 1 or more is required";
    // Null is treated differently by the two keys: it is no readable version, but it is accepted
    // for "extra" as if nothing were there.
    expect_file_cases({
        {"{\"format_version\": 2}", {}},
        {"{\"format_version\": null}", {"format_version: the format version None" + tail}},
        {"{\"format_version\": \"0\"}", {"format_version: the format version '0'" + tail}},
        {"{\"extra\": [1]}", {"extra: a map of named values is required"}},
        {"{\"extra\": null}", {}},
        // The free-form extras are never examined.
        {"{\"extra\": {\"a\": NaN}, \"_blank\": 5}", {}},
    });
    // In record form the file-level checks do not apply.
    EXPECT_EQ(input_errors(J("{\"extra\": [1]}"), PROJECT, CheckForm::Record), Lines{"project: a structured record is required"});
}

TEST(InputErrors, RecordsAsMapsOrPositionalLists) {
    // In a positional section the second value is type_key, the third top, the fourth bottom and
    // the fifth params. With "x" as top no length can be worked out, hence the second line of that
    // case. Six values are one too many, and then this is the only report: neither the unknown
    // type nor the NaN inside is mentioned. An empty list, as for "special", is a record with no
    // values given.
    expect_file_cases({
        {"{\"sections\": [[\"S\", \"elastic\", 0, 1, {}]]}", {}},
        {"{\"sections\": [[\"S\", \"elastic\", \"x\", 1]]}",
         {"sections[0].top: a finite number is required", "sections[0].params.length: the section length is required"}},
        {"{\"sections\": [[\"S\", \"nope\", 0, 1, {\"a\": NaN}, 6]]}", {"sections[0]: too many positional values"}},
        {"{\"sections\": {\"0\": {}}}", {"sections: a list is required"}},
        {"{\"sections\": [5, \"x\", null]}",
         {"sections[0]: a structured record is required", "sections[1]: a structured record is required",
          "sections[2]: a structured record is required"}},
        {"{\"options\": 5, \"special\": []}", {"options: a structured record is required"}},
    });
}

// Number texts are accepted, blanks around them included, but true is not a number here even
// though many languages count it as 1. Texts and literals that overflow a double, such as "1e999"
// or 400 nines against a largest double of about 1.8e308, count as not finite.
TEST(InputErrors, NumberFields) {
    const std::string finite = "pile_total_length: a finite number is required";
    const std::string whole = "options.n_cycles: a finite whole number is required";
    // A whole number must survive conversion to a double exactly: 1180591620717411303424 is 2**70
    // and passes, one more does not. The number 3.0 passes but the text "3.0" does not. Ranges and
    // codes are judged on the converted value, so the text "3" is a valid load_type and "1001" is
    // over the limit of gen_n, while 2.5 fails the type test first and gets that message instead
    // of the list of codes.
    expect_file_cases({
        {"{\"pile_total_length\": \"1.5\"}", {}},
        {"{\"pile_total_length\": \" 12 \"}", {}},
        {"{\"pile_total_length\": true}", {finite}},
        {"{\"pile_total_length\": NaN}", {finite}},
        {"{\"pile_total_length\": -Infinity}", {finite}},
        {"{\"pile_total_length\": \"nan\"}", {finite}},
        {"{\"pile_total_length\": \"1e999\"}", {finite}},
        {"{\"pile_total_length\": \"abc\"}", {finite}},
        {"{\"pile_total_length\": null}", {finite}},
        {"{\"pile_total_length\": " + std::string(400, '9') + "}", {finite}},
        {"{\"options\": {\"n_cycles\": 3}}", {}},
        {"{\"options\": {\"n_cycles\": 3.0}}", {}},
        {"{\"options\": {\"n_cycles\": \"3\"}}", {}},
        {"{\"options\": {\"n_cycles\": \"1_000\"}}", {}},
        {"{\"options\": {\"n_cycles\": 1180591620717411303424}}", {}},
        {"{\"options\": {\"n_cycles\": 3.5}}", {whole}},
        {"{\"options\": {\"n_cycles\": \"3.0\"}}", {whole}},
        {"{\"options\": {\"n_cycles\": \"abc\"}}", {whole}},
        {"{\"options\": {\"n_cycles\": false}}", {whole}},
        // No double holds 2**53 + 1.
        {"{\"options\": {\"n_cycles\": 9007199254740993}}", {whole}},
        {"{\"options\": {\"n_cycles\": \"9007199254740993\"}}", {whole}},
        {"{\"options\": {\"n_cycles\": 1180591620717411303425}}", {whole}},
        // Codes and counts after the type test.
        {"{\"pile_head_loads\": [{\"load_type\": 6}, {\"load_type\": \"3\"}, {\"load_type\": 2.5}]}",
         {"pile_head_loads[0].load_type: must be one of: 1, 2, 3, 4, 5",
          "pile_head_loads[2].load_type: a finite whole number is required"}},
        {"{\"special\": {\"pushover_increments\": -1}, \"nonlinear_ei\": {\"gen_n\": \"1001\"}}",
         {"special.pushover_increments: must be a whole number of at least 0",
          "nonlinear_ei.gen_n: must be a whole number from 0 to 1000"}},
        {"{\"lrfd_loads\": [{\"type_index\": 14}]}",
         {"lrfd_loads[0].type_index: must be one of: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13"}},
    });
}

TEST(InputErrors, TruthTextAndOptionalFields) {
    // Of the numbers only the whole 0 and 1 stand for a flag; 1.0 and the text "true" are refused.
    const std::string flag = "options.use_pdelta: true or false is required";
    // A wrong type is reported before a wrong choice: units of 5 gives "text is required", not the
    // list of units. Null is fine for optional fields, but a value that is present must still be
    // of the right type, as soil_idx "x" shows.
    expect_file_cases({
        {"{\"options\": {\"use_pdelta\": false}}", {}},
        {"{\"options\": {\"use_pdelta\": 1}}", {}},
        {"{\"options\": {\"use_pdelta\": 0}}", {}},
        {"{\"options\": {\"use_pdelta\": 2}}", {flag}},
        {"{\"options\": {\"use_pdelta\": 1.0}}", {flag}},
        {"{\"options\": {\"use_pdelta\": \"true\"}}", {flag}},
        {"{\"options\": {\"units\": \"XX\"}}", {"options.units: 'XX' is not valid; must be one of: SI, US"}},
        {"{\"options\": {\"mode\": \"lrfd\", \"units\": 5}}", {"options.units: text is required"}},
        {"{\"info\": {\"title\": 3}}", {"info.title: text is required"}},
        {"{\"water_table_depth\": null, \"layers\": [{\"soil_idx\": null, \"z_bot\": null}]}", {}},
        {"{\"water_table_depth\": \"2.5\", \"layers\": [{\"soil_idx\": \"x\", \"z_bot\": \"x\"}]}",
         {"layers[0].soil_idx: a finite whole number is required", "layers[0].z_bot: a finite number is required"}},
        {"{\"special\": {\"var_len_use_total\": null}}", {}},
        {"{\"special\": {\"var_len_use_total\": \"yes\"}}",
         {"special.var_len_use_total: true, false or blank (not set) is required"}},
    });
}

TEST(InputErrors, ListFields) {
    // An empty factor list is accepted; otherwise the count must be 13. The case with "x" has 12
    // entries, so it yields both this line and one for entry 3.
    const std::string thirteen = "lrfd_cases[0].factors: 13 load factors are required (one per load category)";
    // Reported against the pair as a whole, never against one of its two numbers: [true, 1] at
    // index 3 gives sd_movements[3] with no further index.
    const std::string pair = "a [depth, movement] pair of finite numbers is required";
    expect_file_cases({
        {"{\"lrfd_cases\": [{\"factors\": []}, {\"factors\": [1,1,1,1,1,1,1,1,1,1,1,1,1]}]}", {}},
        {"{\"lrfd_cases\": [{\"factors\": [1,1,1,\"x\",1,1,1,1,1,1,1,1]}]}",
         {thirteen, "lrfd_cases[0].factors[3]: a finite number is required"}},
        {"{\"lrfd_cases\": [{\"factors\": 5}]}", {"lrfd_cases[0].factors: a list is required"}},
        {"{\"special\": {\"sd_movements\": [[0, 1], [2], [\"0.5\", \"1\"], [true, 1], [1, NaN]]}}",
         {"special.sd_movements[1]: " + pair, "special.sd_movements[3]: " + pair, "special.sd_movements[4]: " + pair}},
        {"{\"special\": {\"pushover_disps\": [1, \"2\", \"y\"], \"sd_lengths\": [[1]]}}",
         {"special.pushover_disps[2]: a finite number is required", "special.sd_lengths[0]: a finite number is required"}},
        {"{\"pile_head_loads\": [{\"dist_segments\": [{\"x_top\": 0}, {\"w_top\": \"w\"}]}]}",
         {"pile_head_loads[0].dist_segments[1].w_top: a finite number is required"}},
        // Load-test levels, with their own lists of curve points.
        {"{\"load_test\": {\"points\": [{\"x\": 1, \"y\": 2, \"moment\": {}}, {\"moment\": [{\"x\": 0}, {\"y\": "
         "\"bad\"}]}]}}",
         {"load_test.points[0].moment: a list is required", "load_test.points[1].moment[1].y: a finite number is required"}},
        {"{\"nonlinear_ei\": {\"axial_thrusts\": [[1, 2], [1, 2, 3]]}}",
         {"nonlinear_ei.axial_thrusts[1]: too many positional values"}},
    });
}

TEST(InputErrors, SectionsAndSoils) {
    // Comes up when params hold no length and the ends give no positive one. From 0 to 5 passes, 0
    // to 0 does not, and a null length counts as absent.
    const std::string length = "sections[0].params.length: the section length is required";
    // A missing top is not taken as 0, so bottom 5 alone gives no length. Where the type key is
    // null or unknown, the length is not asked for, but non-finite values in params are still
    // reported, ahead of the unknown type. Keys must match in case: "Soft_Clay" is not soft_clay.
    expect_file_cases({
        {"{\"sections\": [{\"type_key\": \"elastic\", \"top\": 0, \"bottom\": 5, \"params\": {}}]}", {}},
        {"{\"sections\": [{\"type_key\": \"elastic\", \"top\": 0, \"bottom\": 0, \"params\": {}}]}", {length}},
        {"{\"sections\": [{\"type_key\": \"elastic\", \"bottom\": 5, \"params\": {\"length\": null}}]}", {length}},
        {"{\"sections\": [{\"type_key\": \"elastic\", \"top\": true, \"bottom\": 5, \"params\": {}}]}",
         {"sections[0].top: a finite number is required", length}},
        {"{\"sections\": [{\"type_key\": \"elastic\", \"params\": {\"length\": 5}}]}", {}},
        // A section map without a type key is checked against the key the
        // section takes, the default one.
        {"{\"sections\": [{\"params\": {\"width\": \"w\"}}]}",
         {"sections[0].params.width: a finite number is required", length}},
        {"{\"sections\": [{\"type_key\": null, \"params\": {}}]}", {"sections[0].type_key: text is required"}},
        {"{\"sections\": [{\"type_key\": \"nope\", \"params\": {\"w\": \"inf\"}}]}",
         {"sections[0].params.w: a finite number is required", "sections[0].type_key: unknown section type 'nope'"}},
        {"{\"sections\": [{\"type_key\": \"\", \"params\": {}}]}", {"sections[0].type_key: unknown section type ''"}},
        {"{\"sections\": [{\"type_key\": \"elastic\", \"params\": 5}]}", {"sections[0].params: a parameter map is required"}},
        // The global section options, with their limits in file form.
        {"{\"sections\": [{\"type_key\": \"elastic\", \"params\": {\"length\": 1, \"adjust_softening\": 2, "
         "\"eq_diameter_py\": -1}}]}",
         {"sections[0].params.adjust_softening: true or false is required",
          "sections[0].params.eq_diameter_py: must be at least 0"}},
        {"{\"soils\": [{\"model_key\": \"soft_clay\", \"params\": {}}]}", {}},
        {"{\"soils\": [{\"model_key\": \"Soft_Clay\", \"params\": {}}]}", {"soils[0].model_key: unknown soil model 'Soft_Clay'"}},
        {"{\"soils\": [{\"model_key\": \"user_py\", \"params\": {\"points\": [[0, 0], [1, \"2\"]]}}]}",
         {"soils[0].params.points[1]: a [y, p] pair of finite numbers is required"}},
        {"{\"soils\": [{\"model_key\": \"iso_clay\", \"params\": {\"gapping\": \"gapp\"}, \"split_continuation\": 2}]}",
         {"soils[0].split_continuation: true or false is required",
          "soils[0].params.gapping: must be one of: auto, no_gap, gap"}},
    });
}

TEST(InputErrors, NonFiniteNumbersDeepInParamsAreReportedOnce) {
    // The generic check and the row check find the same problem: one text.
    expect_file_cases({
        {"{\"sections\": [{\"type_key\": \"elastic\", \"params\": {\"length\": 1, \"deep\": [[{\"v\": NaN}]], "
         "\"t\": \"-inf\", \"u\": \"no number\"}}]}",
         {"sections[0].params.deep[0][0].v: a finite number is required", "sections[0].params.t: a finite number is required"}},
    });
    // The first registered type that has a rebar_layout table is looked up instead of named, so
    // the case does not depend on one type's key.
    std::string type_with_rows;
    for (const TypeSpec& t : sections::SECTION_TYPES())
        for (const TableSpec& tab : t.tables)
            if (tab.key == "rebar_layout" && type_with_rows.empty()) type_with_rows = t.key;
    // With no such type the text below would carry an empty type_key, and the case would fail with
    // an unknown section type instead of the real cause.
    ASSERT_FALSE(type_with_rows.empty());
    // The text "inf" is caught both as a non-finite value in params and as a bad cell of the row,
    // so a second copy of this line would mean that repeated texts are no longer dropped.
    EXPECT_EQ(raw_errors("{\"sections\": [{\"type_key\": \"" + type_with_rows +
                         "\", \"params\": {\"length\": 1, \"rebar_layout\": [{\"x\": \"inf\", \"y\": 0, \"area\": 1}]}}]}"),
              Lines{"sections[0].params.rebar_layout[0].x: a finite number is required"});
}

// The input check judges only that the multipliers are numbers; whether they
// are usable is the model check's finding, so older files with a zero or
// negative multiplier still open.
TEST(InputErrors, PyModifierMultipliersNeedOnlyBeFiniteNumbers) {
    // In a positional modifier y_mult comes third. There -1e400 overflows to minus infinity and is
    // refused, whereas 1e-300 is tiny but finite and passes.
    expect_file_cases({
        {"{\"py_modifiers\": [{\"y_mult\": 0}]}", {}},
        {"{\"py_modifiers\": [{\"y_mult\": -0.5, \"p_mult\": -1}]}", {}},
        {"{\"py_modifiers\": [{\"y_mult\": \" 0.0 \"}]}", {}},
        {"{\"py_modifiers\": [[1, 1, -1e400]]}", {"py_modifiers[0].y_mult: a finite number is required"}},
        {"{\"py_modifiers\": [[1, 0, 1e-300]]}", {}},
        {"{\"py_modifiers\": [{\"y_mult\": \"2\", \"p_mult\": 0}]}", {}},
    });
    // The same rule in record form, with 0.0 in the third place, y_mult.
    Project p;
    p.py_modifiers.push_back(PyModifier{1.0, 1.0, 0.0});
    EXPECT_EQ(input_errors(p), Lines{});
}

// One project carries many faults at once and is checked in both forms, so the two expected lists
// show exactly where the forms differ.
TEST(InputErrors, RecordForm) {
    Project p;
    EXPECT_EQ(input_errors(p), Lines{});

    p.pile_total_length = std::numeric_limits<double>::quiet_NaN();
    p.options.units = "XX";
    p.special.pushover_increments = -1;
    p.special.var_len_use_total = 2;
    // Text pairs such as ["0.5", "1"] pass in record form too; only the third pair, which has a
    // single number, is at fault.
    p.special.sd_movements = J("[[0, 1], [\"0.5\", \"1\"], [1]]").as_list();
    LRFDCase c;
    // Thirteen entries, so the count is right and the text "1.5" is the only thing that could be
    // reported.
    c.factors = J("[\"1.5\", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]").as_list();
    p.lrfd_cases.push_back(c);
    Section s;
    s.type_key = "elastic";
    s.top = s.bottom = 2.0;  // no length: file form only
    s.params.set("width", J("NaN"));
    s.params.set("eq_diameter_py", -1.0);  // limits: file form only
    s.params.set("adjust_softening", 2);
    p.sections.push_back(s);
    LoadTestLevel level;
    level.moment.push_back(CurvePoint{0.0, std::numeric_limits<double>::infinity()});
    p.load_test.points.push_back(level);
    // Must appear in neither list: the contents of extra are left alone in both forms.
    p.extra.set("free", J("NaN"));

    // Reports do not follow the order of the assignments above: options come before
    // pile_total_length, although the length was spoiled first.
    const Lines common_head = {
        "options.units: 'XX' is not valid; must be one of: SI, US",
        "pile_total_length: a finite number is required",
        "sections[0].params.width: a finite number is required",
        "sections[0].params.adjust_softening: true or false is required",
    };
    const Lines common_tail = {
        "special.var_len_use_total: true, false or blank (not set) is required",
        "special.pushover_increments: must be a whole number of at least 0",
        "special.sd_movements[2]: a [depth, movement] pair of finite numbers is required",
        "load_test.points[0].moment[0].y: a finite number is required",
    };
    // Record form gives head and tail with nothing between them, then the line for the factor that
    // is text.
    Lines record = common_head;
    record.insert(record.end(), common_tail.begin(), common_tail.end());
    // Texts in real-number lists pass in file form only.
    record.push_back("lrfd_cases[0].factors[0]: a finite number is required");
    EXPECT_EQ(input_errors(p), record);

    // File form puts its two extra section lines right after the other section lines, so they go
    // between head and tail; the factor text is accepted and adds nothing.
    Lines file = common_head;
    file.push_back("sections[0].params.eq_diameter_py: must be at least 0");
    file.push_back("sections[0].params.length: the section length is required");
    file.insert(file.end(), common_tail.begin(), common_tail.end());
    EXPECT_EQ(input_errors(p, CheckForm::File), file);
}

// The first twenty problems are listed and the others counted, each once,
// so that a file of millions of faults is told at once.
TEST(RequireValidInput, MessageListsTheFirstTwentyTextsAndCountsTheRest) {
    EXPECT_NO_THROW(require_valid_input(J("{}"), CheckForm::File));
    // Each load breaks one rule, so the number of loads is the number of problems. Of 21, twenty
    // are listed and the tail says 1 in the singular; of 20000, the tail counts 19980.
    const struct {
        int loads;
        const char* tail;
    } cases[] = {{1, ""}, {20, ""}, {21, "\n\u2026 and 1 more problem."}, {25, "\n\u2026 and 5 more problems."},
                 {20000, "\n\u2026 and 19980 more problems."}};
    for (const auto& c : cases) {
        std::string loads;
        // Code 9 lies outside 1 to 5, and the index in the path keeps the texts distinct, so none
        // is dropped as a repeat.
        for (int i = 0; i < c.loads; ++i) loads += std::string(i ? ", " : "") + "{\"load_type\": 9}";
        try {
            require_valid_input(J("{\"pile_head_loads\": [" + loads + "]}"), CheckForm::File);
            // ADD_FAILURE lets the loop go on to the remaining counts, where FAIL would leave the
            // test.
            ADD_FAILURE() << "no error";
        } catch (const ValueError& e) {
            std::string expected = "Invalid project data:";
            // At exactly 20 loads the list is complete and there must be no tail.
            for (int i = 0; i < std::min(c.loads, 20); ++i)
                expected += "\npile_head_loads[" + std::to_string(i) + "].load_type: must be one of: 1, 2, 3, 4, 5";
            EXPECT_EQ(std::string(e.what()), expected + c.tail) << c.loads;
        }
    }
    // A text met twice is counted once, among the first and among the rest.
    const FirstErrors first = first_input_errors(J("{\"pile_head_loads\": [{\"load_type\": 9}]}"),
                                                 Reflect<Project>::info(), CheckForm::File);
    // The listed texts and the number beyond them are kept apart: one problem gives one text and
    // nothing more.
    EXPECT_EQ(first.texts.size(), 1u);
    EXPECT_EQ(first.more, 0u);
}

// A large file read from disk is refused the same way, counting the levels
// of its load test that are no numbers.
TEST(RequireValidInput, AFileOfManyFaultsListsTheFirstAndCountsTheRest) {
    std::string levels;
    // Only y is wrong in each level, so 30000 levels make 30000 problems: 20 listed and 29980
    // counted.
    for (int i = 0; i < 30000; ++i) levels += std::string(i ? ", " : "") + "{\"x\": " + std::to_string(i) + ", \"y\": \"bad\"}";
    try {
        (void)from_dict(J("{\"load_test\": {\"points\": [" + levels + "]}}"), true);
        FAIL() << "no error";
    } catch (const ValueError& e) {
        const std::string text = e.what();
        // Start, twentieth line and end are checked separately, and a failure prints only a part,
        // since the message is long.
        EXPECT_TRUE(text.starts_with("Invalid project data:\nload_test.points[0].y: a finite number is required\n"))
            << text.substr(0, 300);
        EXPECT_NE(text.find("\nload_test.points[19].y: a finite number is required\n"), std::string::npos);
        // Index 19 is the twentieth and last path listed; index 20 must be only in the count.
        EXPECT_EQ(text.find("points[20]"), std::string::npos);
        EXPECT_TRUE(text.ends_with("\n\u2026 and 29980 more problems.")) << text.substr(text.size() - 200);
    }
}

TEST(RequireValidInput, OtherRecordClassAtTheRoot) {
    const RecordInfo& seg = Reflect<DistLoadSegment>::info();
    // Fields left out of the map are not reported, and the text "1" serves as a number as it does
    // inside a project.
    EXPECT_NO_THROW(require_valid_input(J("{\"x_top\": \"1\", \"w_top\": 2}"), seg, CheckForm::File));
    EXPECT_NO_THROW(require_valid_input(J("[0, 1, 2, 3]"), seg, CheckForm::File));
    try {
        require_valid_input(J("{\"x_top\": \"a\", \"w_bottom\": NaN}"), seg, CheckForm::File);
        FAIL() << "no error";
    } catch (const ValueError& e) {
        // Paths begin at the field itself, with no name for the root in front.
        EXPECT_EQ(std::string(e.what()),
                  "Invalid project data:\nx_top: a finite number is required\nw_bottom: a finite number is required");
    }
    // Four positional values fit this class, as above; the fifth is one too many.
    EXPECT_THROW(require_valid_input(J("[0, 1, 2, 3, 4]"), seg, CheckForm::File), ValueError);
}

TEST(SectionLength, LengthFromParamsOrEnds) {
    // The section and its params are passed separately, so each case can vary the ends and the
    // given length on their own.
    struct Case {
        std::string section;
        std::string params;
        bool reported;
    };
    // Ends given as text are read as numbers: "1" to "5" leaves 4. Bottom above top, a missing top
    // and a top of false all give no length. The text "x" counts as a length that was given, so
    // this rule stays silent about it.
    const std::vector<Case> cases = {
        {"{\"top\": 0, \"bottom\": 5}", "{}", false},
        {"{\"top\": \"1\", \"bottom\": \"5\"}", "{}", false},
        {"{\"top\": 5, \"bottom\": 5}", "{}", true},
        {"{\"top\": 6, \"bottom\": 5}", "{\"length\": null}", true},
        {"{\"top\": 6, \"bottom\": 5}", "{\"length\": \"x\"}", false},
        {"{\"bottom\": 5}", "{}", true},
        {"{\"top\": false, \"bottom\": 5}", "{}", true},
    };
    for (const Case& c : cases) {
        Lines got;
        // Problems are handed to a callback as path and message, and the path starts with the
        // prefix the caller passes in, here "sections[3]".
        input_validation::detail::section_length_error(J(c.section), J(c.params).as_map(), "sections[3]",
                               [&](const std::string& p, const std::string& m) { got.push_back(p + ": " + m); });
        const Lines expected =
            c.reported ? Lines{"sections[3].params.length: the section length is required"} : Lines{};
        EXPECT_EQ(got, expected) << c.section << " " << c.params;
    }
    // The rule also takes a real Section record: from 1.0 to 3.0 leaves 2.0, so an empty params
    // map is no problem.
    Section s;
    s.top = 1.0;
    s.bottom = 3.0;
    Lines got;
    input_validation::detail::section_length_error(s, Map{}, "sections[0]", [&](const std::string& p, const std::string& m) { got.push_back(p + m); });
    EXPECT_TRUE(got.empty());
}

TEST(ValidatedReading, ChecksFileThenProject) {
    const Value good = J("{\"pile_total_length\": \"12\", \"sections\": [{\"type_key\": \"elastic\", \"top\": 0, "
                         "\"bottom\": 12, \"params\": {}}]}");
    // Validation does not stand in the way of conversion: the text "12" passes the check and
    // arrives in the project as the number 12.0.
    EXPECT_EQ(from_dict(good, true).pile_total_length, 12.0);
    try {
        // Both problems come in one error, and the version is reported first although the text
        // gives it last.
        from_dict(J("{\"options\": {\"units\": \"XX\"}, \"format_version\": 0}"), true);
        FAIL() << "no error";
    } catch (const ValueError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Invalid project data:\nformat_version: the format version 0 cannot be read; a whole number of 1 or "
                  "more is required\noptions.units: 'XX' is not valid; must be one of: SI, US");
    }
    // Without validation the loader stays tolerant.
    EXPECT_NO_THROW(from_dict(J("{\"options\": {\"units\": 5}}"), false));
}

}  // namespace
}  // namespace kelvara::core::input_validation
