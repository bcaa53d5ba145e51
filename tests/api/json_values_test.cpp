/*
 * Checks the conversion of in-memory values, records and special-run results into data that JSON
 * can carry, and the search for text that UTF-8 cannot carry. jsonable does the basic work:
 * non-finite reals become None, keys starting with an underscore go, and nesting has a limit.
 * special_json gives tables the same treatment and puts the extra columns of their rows, gathered
 * as by parallel_extras, into a companion list beside the table. first_surrogate only inspects: it
 * returns the path and code of the first lone surrogate, or nothing.
 */
#include "api/text/json_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/text/reply.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/base/value.h"
#include "core/project/records.h"
#include "core/runs/load_case_result.h"
#include "core/special/buckling.h"
#include "core/special/lrfd_run.h"
#include "core/special/rows.h"
#include "core/special/shear_demand.h"

namespace kelvara::api {
namespace {

using core::BigInt;
using core::List;
using core::Map;
using core::Value;
using core::special::Extras;
using core::special::SpecialResult;
using core::special::SpecialResultRow;
using core::special::TableEntry;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Jsonable, NonFiniteRealsBecomeNoneWhereverTheyStand) {
    const struct {
        Value in;
        Value out;
    } cases[] = {
        {kInf, Value()},
        {-kInf, Value()},
        {kNaN, Value()},
        {2.5, 2.5},
        {true, true},
        {Value(7), Value(7)},
        {BigInt{"123456789012345678901234567890"}, BigInt{"123456789012345678901234567890"}},
        {"text", "text"},
        {List{1.0, kNaN, List{-kInf, false}}, List{1.0, Value(), List{Value(), false}}},
        {Map{{"a", kInf}, {"b", Map{{"c", kNaN}, {"d", 0.5}}}}, Map{{"a", Value()}, {"b", Map{{"c", Value()}, {"d", 0.5}}}}},
    };
    for (const auto& c : cases) {
        const Value got = jsonable(c.in);
        // Comparing the written-out form as well as the kind catches a changed number type, such
        // as 7 turned into 7.0, without relying on how Value compares numbers.
        EXPECT_EQ(core::repr(got), core::repr(c.out));
        EXPECT_EQ(got.kind(), c.out.kind());
    }
}

TEST(Jsonable, PrivateKeysAreLeftOutAndOrderIsKept) {
    // The underscore rule holds at every depth, also for maps inside lists. The map holding only
    // "_k" becomes an empty map and stays in its list, so list positions do not shift.
    const Value in = Map{{"z", 1}, {"_secret", 2}, {"a", Map{{"_x", 1}, {"y", List{Value(Map{{"_k", 0}})}}}}, {"m", 3}};
    EXPECT_EQ(jsonable(in), Value(Map{{"z", 1}, {"a", Map{{"y", List{Value(Map{})}}}}, {"m", 3}}));
    // The key list is compared on its own to pin the order: z, a, m as put in, not sorted.
    EXPECT_EQ(jsonable(in).as_map().keys(), (std::vector<std::string>{"z", "a", "m"}));
}

TEST(Jsonable, RecordGivesItsPublicFieldsInOrderWithSafeValues) {
    core::Project p;
    p.is_blank_project = true;  // the private field "_blank"
    core::Section s;
    s.top = kNaN;
    s.params.set("_note", "internal");
    s.params.set("diameter", kInf);
    p.sections.push_back(s);
    const Value got = jsonable(core::project::ConstRecordRef(p));
    std::vector<std::string> expected_keys;
    // The expected keys come from the record's own field table, so a field added to Project is
    // covered without touching this test.
    for (const auto& f : core::project::Reflect<core::Project>::info().fields)
        if (f.name[0] != '_') expected_keys.push_back(f.name);
    EXPECT_EQ(got.as_map().keys(), expected_keys);
    EXPECT_FALSE(got.as_map().contains("_blank"));
    const Value& section = got["sections"][0];
    EXPECT_TRUE(section["top"].is_none());
    // The two entries of params fare differently: "_note" is dropped with its key, while the
    // infinite diameter keeps its key and loses only its value.
    EXPECT_EQ(section["params"], Value(Map{{"diameter", Value()}}));
    EXPECT_EQ(section["name"], Value("Section 1"));
}

// Lists and maps nested `depth` levels, the innermost holding `leaf`.
Value nested(int depth, bool maps, Value leaf = 1) {
    Value v = std::move(leaf);
    // Builds from the inside out, one wrapper per pass: depth 2 with lists turns the leaf 1 into
    // [1] and then [[1]]. A depth of 0 gives the bare leaf.
    for (int i = 0; i < depth; ++i) {
        // Moved, not copied: a braced list would copy the whole tree each time.
        if (maps) {
            Map m;
            m.set("k", std::move(v));
            v = Value(std::move(m));
        } else {
            List l;
            l.push_back(std::move(v));
            v = Value(std::move(l));
        }
    }
    return v;
}

TEST(Jsonable, NestingIsRefusedWhereTheJsonReaderAndWriterRefuseIt) {
    for (bool maps : {false, true}) {
        // The deepest value the reader takes is converted, and can be written.
        const Value deepest = nested(core::kMaxJsonDepth, maps);
        const Value converted = jsonable(deepest);
        EXPECT_EQ(converted, deepest);
        EXPECT_EQ(core::from_json(core::to_json(converted)), deepest);
        // The first depth is one past the limit and pins the exact boundary. The second is deep
        // enough that a recursive walk without a limit could run out of stack before it refused
        // anything.
        for (int depth : {core::kMaxJsonDepth + 1, 100000}) {
            const Value deep = nested(depth, maps);
            EXPECT_THROW(core::from_json(std::string(depth, '[') + std::string(depth, ']')), core::JsonError);
            try {
                jsonable(deep);
                // FAIL returns from the test and does not throw, so the catch below cannot swallow
                // it.
                FAIL() << depth;
            } catch (const core::RecursionError& e) {
                EXPECT_EQ(e.message(), "Too deeply nested (more than 1000 levels)");
            }
            // A reply carrying such data fails where the boundary catches it.
            try {
                (void)Reply(true, "", deep).to_dict();
                FAIL() << depth;
            } catch (const core::RecursionError& e) {
                // failed_reply turns the caught exception into a reply whose text is the error's
                // type name, a colon and its message.
                EXPECT_EQ(failed_reply(e)->text, "RecursionError: Too deeply nested (more than 1000 levels)");
            }
        }
    }
}

SpecialResultRow row(List values, Extras extras = {}) { return SpecialResultRow(std::move(values), std::move(extras)); }

// Extras run parallel to the rows: entry i belongs to row i. None stands for no columns in the
// whole table, which includes a table without rows.
TEST(ParallelExtras, NoneWithoutColumnsElseOneMapPerRow) {
    const std::vector<SpecialResultRow> plain = {row({1.0, 2.0}), row({3.0, 4.0})};
    EXPECT_TRUE(parallel_extras(plain).is_none());
    EXPECT_TRUE(parallel_extras(std::vector<SpecialResultRow>{}).is_none());

    auto outcome = std::make_shared<const core::runs::LoadCaseResult>();
    // Only plain values get through. The first row loses "_hidden" and its NaN becomes None; the
    // second has no columns but still yields an empty map, which keeps the third at index 2. The
    // third drops the result pointer, the list and the map, yet keeps an explicit None.
    const std::vector<SpecialResultRow> some = {
        row({1.0}, {{"vmax", Value(2.5)}, {"bad", Value(kNaN)}, {"_hidden", Value(1)}, {"status", Value("ok")}}),
        row({2.0}),
        row({3.0}, {{"hasil", outcome}, {"list", Value(List{1, 2})}, {"map", Value(Map{{"a", 1}})},
                   {"iterasi", Value(12)}, {"converged", Value(false)}, {"none", Value()}}),
    };
    const Value expected = List{Value(Map{{"vmax", 2.5}, {"bad", Value()}, {"status", "ok"}}), Value(Map{}),
                                Value(Map{{"iterasi", 12}, {"converged", false}, {"none", Value()}})};
    EXPECT_EQ(core::repr(parallel_extras(some)), core::repr(expected));

    // A sweep's plain value sequence (a failed length) counts as a row without columns.
    const std::vector<TableEntry> entries = {TableEntry(List{5.0, kNaN}), TableEntry(row({6.0}, {{"slope", Value(0.1)}}))};
    EXPECT_EQ(parallel_extras(entries), Value(List{Value(Map{}), Value(Map{{"slope", 0.1}})}));
    // The rows themselves carry only their values; slope is found in the extras alone.
    EXPECT_EQ(core::repr(jsonable(entries)), "[[5.0, None], [6.0]]");
}

TEST(SpecialJson, RowsWithColumnsAreWrappedUnderTheKindWithTheirCompanion) {
    const std::vector<SpecialResultRow> plain = {row({1.0, kInf}), row({2.0, 3.0})};
    // With no extra columns there is nothing to pair, so the table stays a bare list. A single
    // column in one row, as below, is enough to switch to the wrapped form.
    EXPECT_EQ(core::repr(special_json("varlen", plain)), "[[1.0, None], [2.0, 3.0]]");

    const std::vector<SpecialResultRow> with = {row({1.0, 2.0}, {{"slope", Value(0.5)}}), row({3.0, 4.0})};
    const Value got = special_json("varlen", with);
    EXPECT_EQ(core::repr(got), "{'varlen': [[1.0, 2.0], [3.0, 4.0]], 'varlen_extra': [{'slope': 0.5}, {}]}");
    EXPECT_EQ(special_json("lrfd", Value(List{Value(Map{{"_result", 1}, {"name", "C1"}})})),
              Value(List{Value(Map{{"name", "C1"}})}));
}

// Companions are set after the ordinary entries have been converted. "pinned_extra" already exists
// here, so its value is replaced and it keeps its place before "note". "fixed" has no columns and
// gets no companion, and "_hidden_rows" yields neither table nor companion. The
// "_stop_iteration_limit" entry comes out last as "stop", the rest of its key becoming the reason
// beside the code.
TEST(SpecialJson, MapsOfTablesGetCompanionsAfterAllOrdinaryEntries) {
    SpecialResult r;
    r.set("pinned", std::vector<SpecialResultRow>{row({0.1, 10.0}, {{"vmax", Value(4.0)}})});
    r.set("_stop_iteration_limit", Value(Map{{"code", 248}}));
    r.set("fixed", std::vector<SpecialResultRow>{row({0.2, 20.0})});
    r.set("pinned_extra", Value("replaced in place"));
    r.set("_hidden_rows", std::vector<SpecialResultRow>{row({1.0}, {{"vmax", Value(1.0)}})});
    r.set("note", Value(List{1, 2}));
    EXPECT_EQ(core::repr(special_json("pushover", r)),
              "{'pinned': [[0.1, 10.0]], 'fixed': [[0.2, 20.0]], 'pinned_extra': [{'vmax': 4.0}], 'note': [1, 2], "
              "'stop': {'code': 248, 'reason': 'iteration_limit'}}");

    // The integer keys become text in the map's ascending order, so 1 precedes 2 although 2 is
    // filled first. Only sweep 2 has a column, so only it gets a companion, placed after both
    // tables.
    std::map<std::int64_t, std::vector<TableEntry>> sweeps;
    sweeps[2] = {TableEntry(row({10.0}, {{"z_mmax", Value(1.5)}}))};
    sweeps[1] = {TableEntry(List{9.0})};
    EXPECT_EQ(core::repr(jsonable(sweeps)), "{'1': [[9.0]], '2': [[10.0]], '2_extra': [{'z_mmax': 1.5}]}");
}

TEST(SpecialJson, BucklingAndShearDemandKeepTheirRowColumns) {
    core::special::BucklingResult b;
    b.curve = {row({100.0, 0.01, 5.0, true}, {{"vmax", Value(2.0)}}),
               row({200.0, kNaN, kNaN, false}, {{"error", Value("failed")}})};
    b.pcr = 100.0;
    // Set on purpose although the expected text has no entry for it: a warning present in the
    // result must not add a key to the JSON.
    b.curvature_warning = Map{{"ratio", 2.0}};
    EXPECT_EQ(core::repr(special_json("buckling", b)),
              "{'curve': [[100.0, 0.01, 5.0, True], [200.0, None, None, False]], 'pcr': 100.0, 'fit': None, "
              "'pcr_hyp': None, 'curve_extra': [{'vmax': 2.0}, {'error': 'failed'}]}");

    core::special::ShearDemandResult s;
    // False-like values are still columns: the empty abort_reason appears in the companion as it
    // is.
    s.rows = {row({1.0, 2.0}, {{"converged", Value(true)}, {"abort_reason", Value("")}})};
    s.movement = {{0.0, 0.1}};
    EXPECT_EQ(core::repr(special_json("sheardemand", s)),
              "{'rows': [[1.0, 2.0]], 'movement': [[0.0, 0.1]], 'load': [1, 0.0, 0.0, 0.0], "
              "'rows_extra': [{'converged': True, 'abort_reason': ''}]}");
}

// A check made passes or fails as the engine judged it; a check never made
// (no capacity of its kind) is no failure: its flag is true, for the
// combination and for each section alike.
TEST(SpecialJson, LrfdPassFlagsOfChecksNeverMadeAreTrue) {
    core::special::CombinationRecord r;
    r.phiMn = 500.0;
    r.moment_pass = false;
    core::special::LrfdSectionRow checked;
    checked.section = 1;
    checked.phiMn = 500.0;
    checked.moment_pass = false;
    checked.phiVn = 80.0;
    // Given neither phiMn nor phiVn, section 2 stands for a section where no check was made, so
    // both of its flags must come out true.
    core::special::LrfdSectionRow unchecked;
    unchecked.section = 2;
    r.per_section = {checked, unchecked};

    const Value data = special_json("lrfd", std::vector<core::special::CombinationRecord>{r});
    const Map& m = data.as_list().at(0).as_map();
    EXPECT_EQ(m.at("moment_pass"), Value(false));
    EXPECT_EQ(m.at("shear_pass"), Value(true));
    const List& rows = m.at("per_section").as_list();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].as_map().at("moment_pass"), Value(false));
    EXPECT_EQ(rows[0].as_map().at("shear_pass"), Value(true));
    EXPECT_EQ(rows[1].as_map().at("moment_pass"), Value(true));
    EXPECT_EQ(rows[1].as_map().at("shear_pass"), Value(true));
    // The keys keep their places.
    std::vector<std::string> keys;
    // Correcting the flags must neither move, add nor drop a key, so the order is compared with
    // that of the engine's own record map.
    for (const auto& [k, v] : m) keys.push_back(k);
    std::vector<std::string> expected;
    for (const auto& [k, v] : core::special::record_map(r)) expected.push_back(k);
    EXPECT_EQ(keys, expected);
}

TEST(FirstSurrogate, FindsTheFirstLoneSurrogateInSearchOrder) {
    // The surrogates are written as raw three-byte sequences. ED A0 80 carries the bits D, 20 and
    // 00 (hex), which join to D800; ED B0 80 gives DC00 in the same way.
    const std::string d800 = "\xed\xa0\x80", dc00 = "\xed\xb0\x80", d801 = "\xed\xa0\x81";
    const struct {
        Value data;
        std::optional<SurrogateFinding> expected;
    } cases[] = {
        {Value(Map{{"a", List{"plain", 1.5, Value()}}, {"emoji", "\xf0\x9f\x98\x80"}}), std::nullopt},
        {Value(Map{}), std::nullopt},
        {Value(List{}), std::nullopt},
        {Value(7), std::nullopt},
        {Value("x" + d800), SurrogateFinding{"(text)", 0xD800}},
        {Value(List{"ok", Value(Map{{"name", "a" + dc00}})}), SurrogateFinding{"[1].name", 0xDC00}},
        // The last pushed is examined first.
        {Value(List{d800, dc00}), SurrogateFinding{"[1]", 0xDC00}},
        // Keys of a map before anything inside its values.
        {Value(Map{{"a", Value(List{d800})}, {"b" + d801, 1}}), SurrogateFinding{"b" + d801, 0xD801}},
        {Value(Map{{"sections", List{Value(Map{{"params", Map{{"d", dc00}}}})}}}),
         SurrogateFinding{"sections[0].params.d", 0xDC00}},
        // A byte that starts no UTF-8 sequence is read as U+DC80..U+DCFF.
        {Value(Map{{"file", std::string("a\xff")}}), SurrogateFinding{"file", 0xDCFF}},
        {Value(Map{{"", Value(Map{{"x", d800}})}}), SurrogateFinding{"x", 0xD800}},
    };
    // Paths count list items from 0, unlike the command language, and join map keys with dots;
    // text that is itself the whole data is named "(text)". Where several surrogates exist the
    // order decides: of two bad list items the later one, [1], is reported, and a bad key "b" wins
    // over a bad text inside the value of "a".
    for (const auto& c : cases) EXPECT_EQ(first_surrogate(c.data), c.expected) << core::repr(c.data);
}

TEST(FirstSurrogate, SeesWhatTheJsonReaderKeepsOfAnUnpairedEscape) {
    // The raw string leaves the escapes for the JSON reader to decode. The pair d83d, de00 joins
    // into one character and is no finding, whereas the unpaired dfff survives reading and is
    // reported at a[1].
    EXPECT_EQ(first_surrogate(core::from_json(R"({"a": ["\ud83d\ude00", "x\udfff"]})")),
              (SurrogateFinding{"a[1]", 0xDFFF}));
    EXPECT_EQ(first_surrogate(core::from_json(R"(["\ud83d\ude00"])")), std::nullopt);
}

// Unlike jsonable, the search has no depth limit: it must reach a leaf under 100000 lists and
// return the full path of as many "[0]" steps. The map chain holds only plain text, so it is
// walked to its end without a finding.
TEST(FirstSurrogate, WalksDataOfAnyDepth) {
    const std::string dbff = "\xed\xaf\xbf";
    std::string path;
    for (int i = 0; i < 100000; ++i) path += "[0]";
    EXPECT_EQ(first_surrogate(nested(100000, false, Value(dbff))), (SurrogateFinding{path, 0xDBFF}));
    EXPECT_EQ(first_surrogate(nested(100000, true, Value("plain"))), std::nullopt);
}

}  // namespace
}  // namespace kelvara::api
