/*
 * Checks how record_value combines an existing record with newly given field values and returns
 * the full stored form as a Map. The values come in as a Map, as JSON text or as another record,
 * and the path argument only serves to name the place in messages. Results are compared as a Map,
 * through their printed form, or as a record rebuilt by the built helper. Refusals arrive as a
 * CommandError, which a second helper turns into plain text, so one table can mix accepted and
 * refused input. The tests share no state: each makes its own old record and can run in any order.
 */
#include "api/values/record_values.h"

#include <gtest/gtest.h>

#include <string>

#include "api/text/command_error.h"
#include "api/text/words.h"
#include "api/values/model_paths.h"
#include "core/base/numtext.h"
#include "core/project/records.h"
#include "core/sections/registry.h"

namespace kelvara::api {
namespace {

using core::List;
using core::Map;
using core::Value;
using core::project::ConstRecordRef;
using core::project::RecordRef;

// A record of type T built from a stored form, as the file form builds it.
template <class T>
T built(const Map& stored) {
    // RecordRef refers to this local, so build_record fills rec in place and the filled record is
    // what gets returned.
    T rec;
    core::project::build_record(RecordRef(rec), Value(stored));
    return rec;
}

// The guard test depends on units being US here: giving US again is no change and is accepted,
// while giving SI is refused.
core::ProgramOptions us_options() {
    core::ProgramOptions o;
    o.units = "US";
    o.deflection_limit = 2.5;
    o.convergence_tol = 1e-4;
    o.n_increments = 77;
    return o;
}

// The params mix plain numbers with a nested table, so a merge of one level can be told from a
// deeper one. The type_key is left at its default, which the tests below expect to be 'elastic'.
core::Section section() {
    core::Section s;
    s.name = "Pier";
    s.params = Map{{"length", 5.0}, {"diameter", 0.6}, {"table", Map{{"a", 1}, {"b", 2}}}};
    return s;
}

// Drops the returned Map and keeps only the outcome. The marker "(accepted)" can stand in a table
// where a message would, so a case that must pass needs no separate test. Only CommandError is
// caught; an exception of another type leaves the helper and fails the test.
std::string record_values_refusal(ConstRecordRef old, const Value& value, const char* path) {
    try {
        record_value(old, value, path);
    } catch (const CommandError& e) {
        return e.message();
    }
    return "(accepted)";
}

TEST(RecordValues, FieldsNotGivenKeepTheirCurrentValues) {
    const core::ProgramOptions old = us_options();
    // The same change is given once as a Map and once as JSON text, and both must lead to the same
    // result.
    for (const Value& given : {Value(Map{{"mode", "lrfd"}}), Value("{\"mode\": \"lrfd\"}")}) {
        const Map fresh = record_value(ConstRecordRef(old), given, "options");
        core::ProgramOptions expected = old;
        expected.mode = "lrfd";
        EXPECT_EQ(built<core::ProgramOptions>(fresh), expected);
        // Compares the returned form itself, without going through build_record: it has to hold
        // the fields that were not given as well as the changed mode.
        EXPECT_EQ(fresh, core::project::record_to_map(ConstRecordRef(expected)));
    }
}

// Merging stops at the keys of params. Giving {diameter: 0.9} keeps length 5.0 and the table, but
// giving {table: {a: 3}} replaces the inner table, so b is gone. An empty params object changes
// nothing. A params value that is no object, such as [1, 2] or 5, takes the place of the whole old
// value. Numbers typed as text are read on the way, so "6" becomes 6.0.
TEST(RecordValues, ParamsMergeOneLevelAndOtherValuesReplaceWhole) {
    const core::Section old = section();
    const struct {
        Value given;
        const char* params;
    } cases[] = {
        {Map{{"params", Map{{"diameter", 0.9}}}}, "{'length': 5.0, 'diameter': 0.9, 'table': {'a': 1, 'b': 2}}"},
        {Map{{"params", Map{{"length", "6"}}}}, "{'length': 6.0, 'diameter': 0.6, 'table': {'a': 1, 'b': 2}}"},
        {Map{{"params", Map{{"table", Map{{"a", 3}}}}}}, "{'length': 5.0, 'diameter': 0.6, 'table': {'a': 3}}"},
        {Map{{"params", Map{}}}, "{'length': 5.0, 'diameter': 0.6, 'table': {'a': 1, 'b': 2}}"},
        {Map{{"params", List{1, 2}}}, "[1, 2]"},
        {Map{{"params", 5}}, "5"},
        {Value("{\"params\": {\"diameter\": \"1600\"}}"),
         "{'length': 5.0, 'diameter': 1600.0, 'table': {'a': 1, 'b': 2}}"},
    };
    for (const auto& c : cases) {
        const Map fresh = record_value(ConstRecordRef(old), c.given, "sections[1]");
        EXPECT_EQ(core::repr(fresh.at("params")), c.params) << core::repr(c.given);
        // The name was not given in any case, so it must survive even where params is replaced by
        // a list or a number.
        EXPECT_EQ(fresh.at("name"), Value("Pier"));
    }
}

// The two old segments vanish although only one record is given, and that record is not filled up
// from the old first segment: x_bottom and w_bottom stay absent. Within it x_top "1" is read as
// 1.0, while "abc" and the bare 7 pass through unchanged.
TEST(RecordValues, ListFieldsAreReplacedWholeTheirElementsReadAsTheirFields) {
    core::PileHeadLoad old;
    old.dist_segments = {{0.0, 1.0, 2.0, 3.0}, {2.0, 3.0, 4.0, 5.0}};
    const Value given("{\"dist_segments\": [{\"x_top\": \"1\", \"w_top\": \"abc\"}, 7]}");
    const Map fresh = record_value(ConstRecordRef(old), given, "loads[1]");
    // A value its field cannot read, and an element that is no record, are
    // judged by the check of the rebuilt project, which names the place.
    EXPECT_EQ(core::repr(fresh.at("dist_segments")), "[{'x_top': 1.0, 'w_top': 'abc'}, 7]");
    // Neither old nor the given text sets load_type, so this is the record's default carried over
    // as its current value.
    EXPECT_EQ(fresh.at("load_type"), Value(1));
}

// The path in a message grows with the depth and counts list elements from 1: the key extra sits
// in the second segment, hence loads[1].dist_segments[2]. A wrong key in params is answered with
// the fields command for the section type or soil model, a wrong key in a record with the list of
// its fields. A number that cannot be read inside params is reported under the parameter's name
// alone, without the path.
TEST(RecordValues, KeysThatAreNoFieldAreRefusedAtEveryDepth) {
    core::Section pipe;
    pipe.type_key = "steel_pipe";
    // Parameter names are matched with their case: diameter is among these defaults, and the first
    // case is refused for Diameter.
    pipe.params = core::sections::default_params("steel_pipe", "SI");
    core::PileHeadLoad load;
    // Left at its defaults. The expected hint names soft_clay, so both this test and the guard
    // test rely on that being the default model.
    core::SoilMaterial soil;
    core::Project project;
    const struct {
        ConstRecordRef old;
        Value given;
        const char* path;
        std::string message;
    } cases[] = {
        {ConstRecordRef(pipe), Value("{\"params\": {\"Diameter\": 30}}"), "sections[1]",
         "'Diameter' is not a parameter of sections[1].params. Use: fields section steel_pipe"},
        {ConstRecordRef(soil), Map{{"params", Map{{"Cu", 40}}}}, "soils[1]",
         "'Cu' is not a parameter of soils[1].params. Use: fields soil soft_clay"},
        {ConstRecordRef(pipe), Map{{"params", Map{{"diameter", "abc"}}}}, "sections[1]",
         "diameter: Expected a number, got 'abc'."},
        {ConstRecordRef(load), Value("{\"dist_segments\": [{\"x_top\": 1}, {\"extra\": 2}]}"), "loads[1]",
         "'extra' is not a field of loads[1].dist_segments[2]. Fields: x_top, w_top, x_bottom, w_bottom."},
        {ConstRecordRef(project), Map{{"options", Map{{"colour", 1}}}}, "project",
         "'colour' is not a field of project.options. Fields: " +
             joined(field_names(core::project::Reflect<core::ProgramOptions>::info())) + "."},
        {ConstRecordRef(project), Map{{"options", Map{{"n_increments", "abc"}}}}, "project",
         "project.options.n_increments: Expected a number, got 'abc'."},
        {ConstRecordRef(project), Map{{"sections", List{Map{{"type_key", "steel_pipe"}, {"params", Map{{"Diameter", 1}}}}}}},
         "project", "'Diameter' is not a parameter of project.sections[1].params. Use: fields section steel_pipe"},
    };
    for (const auto& c : cases) EXPECT_EQ(record_values_refusal(c.old, c.given, c.path), c.message) << core::repr(c.given);

    // The parameters a type defines are read as the single fields are.
    const Map fresh = record_value(ConstRecordRef(pipe), Map{{"params", Map{{"diameter", "1600"}}}}, "sections[1]");
    EXPECT_EQ(fresh.at("params").as_map().at("diameter"), Value(1600.0));
}

// Each f_ name sets one place in the factors list, which is first extended with 0.0 to 13 entries:
// f_EQ=0.5 on [1.25, 1.75] gives 0.5 in third place and zeros after it. The last two cases hold
// the same two pairs in opposite order. A list written after f_EQ overrides it and stays [1, 2]; a
// list written before it is extended and then changed. Map therefore has to keep the order in
// which its entries were written.
TEST(RecordValues, FactorNamesOfACombinationActInTheOrderWritten) {
    core::LRFDCase old;
    old.factors = List{1.25, 1.75};
    const struct {
        Value given;
        const char* factors;
    } cases[] = {
        {Map{{"f_EQ", 0.5}}, "[1.25, 1.75, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0]"},
        {Map{{"f_DL", "1,5"}}, "[1.5, 1.75, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0]"},
        {Map{{"f_Sp", 2}}, "[1.25, 1.75, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 2.0]"},
        {Map{{"f_EQ", 0.5}, {"factors", List{1, 2}}}, "[1, 2]"},
        {Map{{"factors", List{1, 2}}, {"f_EQ", 0.5}},
         "[1, 2, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0]"},
    };
    for (const auto& c : cases) {
        const Map fresh = record_value(ConstRecordRef(old), c.given, "lrfdcases[1]");
        EXPECT_EQ(core::repr(fresh.at("factors")), c.factors) << core::repr(c.given);
        // The f_ name is only a way of typing. It must not end up as a key of the stored form,
        // where factors alone holds the value.
        EXPECT_FALSE(fresh.contains("f_EQ"));
    }
    EXPECT_EQ(record_values_refusal(ConstRecordRef(old), Map{{"f_EQ", "abc"}}, "lrfdcases[1]"),
              "lrfdcases[1].f_EQ: Expected a number, got 'abc'.");
    // A boolean is not taken as the number 1, and the message prints it as 'True'.
    EXPECT_EQ(record_values_refusal(ConstRecordRef(old), Map{{"f_EQ", true}}, "lrfdcases[1]"),
              "lrfdcases[1].f_EQ: Expected a number, got 'True'.");
}

// The guarded fields may be given as long as their value stays the same, so an object that repeats
// type_key=elastic while changing the name is accepted. A different value is refused with the
// command that makes such a change, and the refusal covers the whole object, including a name
// given before it.
TEST(RecordValues, OwnCommandsGuardTheSectionTypeSoilModelAndUnitSystem) {
    const core::Section sec = section();
    const core::SoilMaterial soil;
    const core::ProgramOptions options = us_options();
    const struct {
        ConstRecordRef old;
        Value given;
        const char* message;
    } cases[] = {
        {ConstRecordRef(sec), Map{{"type_key", "elastic"}, {"name", "B"}}, "(accepted)"},
        {ConstRecordRef(sec), Map{{"name", "B"}, {"type_key", "steel_pipe"}},
         "Change a section type with: edit sections <n> type=<type>."},
        {ConstRecordRef(soil), Map{{"model_key", "soft_clay"}}, "(accepted)"},
        {ConstRecordRef(soil), Map{{"model_key", "sand"}}, "Change a soil model with: edit soils <n> model=<model>."},
        {ConstRecordRef(options), Map{{"units", "US"}}, "(accepted)"},
        {ConstRecordRef(options), Map{{"units", "SI"}},
         "Use 'units SI|US' to convert the project between unit systems."},
        // A value the field refuses is reported before the guard.
        {ConstRecordRef(sec), Map{{"type_key", "x"}, {"top", "abc"}}, "x.top: Expected a number, got 'abc'."},
    };
    for (const auto& c : cases) EXPECT_EQ(record_values_refusal(c.old, c.given, "x"), c.message) << core::repr(c.given);
}

// Text that is no JSON, the empty string included, gets one message; JSON that parses to something
// other than an object gets another, and so do a null, a number or a list passed directly. The
// example in that second message uses a field of the record itself: mode for options, name for a
// section. Next come the names, then the values. With bottom before top, bottom is reported
// although top is declared first.
TEST(RecordValues, RefusalsComeInTheirOrder) {
    const core::Section sec = section();
    const core::ProgramOptions options = us_options();
    const std::string section_fields = "Fields: name, type_key, top, bottom, params.";
    const struct {
        ConstRecordRef old;
        Value given;
        const char* path;
        std::string message;
    } cases[] = {
        {ConstRecordRef(options), Value("{mode: 1}"), "options",
         "Expected a JSON object of field values for options, got '{mode: 1}'."},
        {ConstRecordRef(options), Value(""), "options", "Expected a JSON object of field values for options, got ''."},
        {ConstRecordRef(options), Value("[1, 2]"), "options",
         "options is a record: give a JSON object of field values, e.g. {\"mode\": ...}."},
        {ConstRecordRef(options), Value("5"), "options",
         "options is a record: give a JSON object of field values, e.g. {\"mode\": ...}."},
        {ConstRecordRef(options), Value("null"), "options",
         "options is a record: give a JSON object of field values, e.g. {\"mode\": ...}."},
        {ConstRecordRef(sec), Value(5), "sections[1]",
         "sections[1] is a record: give a JSON object of field values, e.g. {\"name\": ...}."},
        {ConstRecordRef(sec), Value(List{Map{}}), "sections[1]",
         "sections[1] is a record: give a JSON object of field values, e.g. {\"name\": ...}."},
        {ConstRecordRef(sec), Value(), "sections[1]",
         "sections[1] is a record: give a JSON object of field values, e.g. {\"name\": ...}."},
        {ConstRecordRef(sec), Map{{"_private", 1}}, "sections[1]",
         "'_private' is not a field of sections[1]. " + section_fields},
        {ConstRecordRef(sec), Map{{"colour", 1}}, "sections[1]",
         "'colour' is not a field of sections[1]. " + section_fields},
        // Names are checked before any value is read.
        {ConstRecordRef(sec), Map{{"top", "abc"}, {"f_EQ", 1}, {"colour", 1}}, "sections[1]",
         "'f_EQ' is not a field of sections[1]. " + section_fields},
        // The first value refused in the order given.
        {ConstRecordRef(sec), Map{{"bottom", "xyz"}, {"top", "abc"}}, "sections[1]",
         "sections[1].bottom: Expected a number, got 'xyz'."},
        {ConstRecordRef(options), Map{{"mode", "fast"}}, "options",
         "options.mode must be one of: conventional, lrfd, nonlinear_ei (got 'fast')."},
    };
    for (const auto& c : cases) EXPECT_EQ(record_values_refusal(c.old, c.given, c.path), c.message) << core::repr(c.given);
}

// A decimal comma is accepted, so "2,5" becomes 2.5; the number 7 becomes the text '7' for name,
// and the integer 3 becomes 3.0. The printed form follows the order of the record's fields, not
// the order top, name, bottom in which they were given.
TEST(RecordValues, FieldsGivenAreConvertedByTheirDeclaredTypes) {
    const core::Section old = section();
    const Map fresh = record_value(ConstRecordRef(old), Map{{"top", "2,5"}, {"name", 7}, {"bottom", 3}}, "sections[1]");
    EXPECT_EQ(core::repr(Value(fresh)),
              "{'name': '7', 'type_key': 'elastic', 'top': 2.5, 'bottom': 3.0, 'params': {'length': 5.0, "
              "'diameter': 0.6, 'table': {'a': 1, 'b': 2}}}");
}

// Nothing is merged here: the old name "Pier" and the old diameter and table do not survive, and
// params is just the given length. The type also changes from elastic to steel_pipe without the
// refusal that the same change meets when given as a Map.
TEST(RecordValues, ARecordGivenDirectlyReplacesTheOldOneWhole) {
    const core::Section old = section();
    core::Section given;
    given.type_key = "steel_pipe";
    given.params = Map{{"length", 2.0}};
    const Map fresh = record_value(ConstRecordRef(old), ConstRecordRef(given), "sections[1]");
    EXPECT_EQ(built<core::Section>(fresh), given);

    const core::ProgramOptions options;
    try {
        record_value(ConstRecordRef(options), ConstRecordRef(given), "options");
        // Without this line a call that throws nothing would let the test pass, since the message
        // is only checked in the handler.
        FAIL();
    } catch (const CommandError& e) {
        EXPECT_EQ(e.message(), "options needs a ProgramOptions record, got Section.");
    }
}

}  // namespace
}  // namespace kelvara::api
