/*
 * Checks the verdicts on single values and the tables behind them. spec_value_error judges a value
 * against a field description, with its kind, limits, choices and owner, while code_error judges
 * it by record class and field name. Both give back an optional text that is compared word for
 * word, so a changed message fails here too. The later tests walk the record descriptions from
 * Project downward and hold the code, count, three-state and item tables against them, so a table
 * entry and the field it names have to change together.
 */
#include "core/input_validation/rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/input_validation/tables.h"
#include "core/project/records.h"
#include "core/sections/registry.h"
#include "core/soil_models/registry.h"

namespace kelvara::core::input_validation {

using fieldspec::FieldKind;
using fieldspec::field_kind_from;
using project::FieldInfo;
using project::FieldType;
using project::Reflect;

namespace {

using Msg = std::optional<std::string>;
// An accepted value gives an empty optional, which differs from every text, even an empty one.
const Msg OK = std::nullopt;

// Gives the cases values with no plain literal here: NaN, Infinity and whole numbers wider than 64
// bits.
Value rules_json(const std::string& text) { return from_json(text); }
// 400 nines come to about 1e400, past the largest double of about 1.8e308, so this whole number
// has no finite real form.
Value huge_int() { return rules_json(std::string(400, '9')); }

// The kind must be a name that field_kind_from resolves, because its result is dereferenced
// unchecked. A limit left as nullopt is not applied.
FieldSpec number_field(std::string kind, std::optional<double> lo, std::optional<double> hi) {
    return FieldSpec{.key = "width", .label = "Width", .kind = *field_kind_from(kind), .lo = lo, .hi = hi};
}

// Each value also supplies its own label through str. The default is passed separately because it
// takes part in the verdict: true passes for the choices 1, 2, 3 when the default is 1, but not
// when it is 2.
FieldSpec choice_field(std::string key, std::vector<Value> values, Value dflt) {
    FieldSpec f{.key = std::move(key), .label = "Choice", .default_value = std::move(dflt), .kind = FieldKind::Choice};
    for (Value& v : values) f.choices.push_back({v, str(v)});
    return f;
}

// With bound false the limits and the choice list are not applied, but the kind still is: for a
// real field from 0 to 5, 5.5 then passes and the text "3" is still refused.
struct SpecCase {
    Value value;
    bool bound;
    Msg expected;
};

// EXPECT rather than ASSERT, so one wrong case does not hide those after it; the message carries
// the key, value and flag needed to find the row.
void expect_cases(const FieldSpec& spec, const std::vector<SpecCase>& cases, std::optional<std::string_view> owner = "") {
    for (const SpecCase& c : cases)
        EXPECT_EQ(spec_value_error(c.value, spec, owner, c.bound), c.expected)
            << spec.key << " value " << repr(c.value) << " batas " << c.bound;
}

// Both limits are inclusive. 1 followed by 30 zeros still converts to a finite real and so meets
// the upper limit, while 400 nines do not and get the kind message. Truth values are not taken as
// 0 or 1 here, and an empty value passes.
TEST(SpecValueError, RealFieldWithLimits) {
    const std::string finite = "a finite number is required";
    expect_cases(number_field("float", 0.0, 5.0),
                 {
                     {0, true, OK},
                     {5.0, true, OK},
                     {-0.1, true, "must be at least 0"},
                     {5.5, true, "must be at most 5"},
                     {6, true, "must be at most 5"},
                     {rules_json("1" + std::string(30, '0')), true, "must be at most 5"},
                     {"3", true, finite},
                     {true, true, finite},
                     {rules_json("Infinity"), true, finite},
                     {rules_json("NaN"), true, finite},
                     {huge_int(), true, finite},
                     {List{}, true, finite},
                     {Value(), true, OK},
                     // Without limits only the kind is judged.
                     {-0.1, false, OK},
                     {5.5, false, OK},
                     {"3", false, finite},
                     {true, false, finite},
                     {rules_json("Infinity"), false, finite},
                 });
}

// Limits are printed with six significant digits, trailing zeros dropped. An exponent below -4 or
// of 6 and more switches to the e form: 0.0005 stays as it is, 5e-05 and 1e+06 do not, and 1234567
// is rounded to 1.23457e+06.
TEST(SpecValueError, LimitTextsUseTheGeneralNumberFormat) {
    EXPECT_EQ(spec_value_error(0.0, number_field("float", 5e-05, std::nullopt), ""), "must be at least 5e-05");
    EXPECT_EQ(spec_value_error(1.0, number_field("float", std::nullopt, 0.0005), ""), "must be at most 0.0005");
    EXPECT_EQ(spec_value_error(2e6, number_field("float", std::nullopt, 1e6), ""), "must be at most 1e+06");
    EXPECT_EQ(spec_value_error(0.0, number_field("float", 1234567.0, std::nullopt), ""), "must be at least 1.23457e+06");
    EXPECT_EQ(spec_value_error(0.0, number_field("float", 0.25, std::nullopt), ""), "must be at least 0.25");
}

TEST(SpecValueError, IntegerComparesExactlyWithLimit) {
    // 2**53 + 1 lies above the limit 2**53 although it converts to it.
    EXPECT_EQ(spec_value_error(Value(9007199254740993LL), number_field("int", std::nullopt, 9007199254740992.0), ""),
              "must be at most 9.0072e+15");
    // The limit itself is allowed. Compared as doubles, 2**53 + 1 would round to 2**53 and pass
    // just like this value, so the two checks together pin the exact comparison.
    EXPECT_EQ(spec_value_error(Value(9007199254740992LL), number_field("int", std::nullopt, 9007199254740992.0), ""),
              OK);
}

// Wholeness is judged by value, not by type, so 4.0 passes. It belongs to the kind, so 4.5 is
// refused even with bound false, whereas 0 is below the limit and then passes.
TEST(SpecValueError, WholeNumberField) {
    expect_cases(number_field("int", 1.0, std::nullopt),
                 {
                     {4, true, OK},
                     {4.0, true, OK},
                     {4.5, true, "a whole number is required"},
                     {4.5, false, "a whole number is required"},
                     {0, true, "must be at least 1"},
                     {0, false, OK},
                     {"4", true, "a finite number is required"},
                 });
}

// The integers 0 and 1 stand for truth values, but the real 1.0 does not. Unlike the number and
// choice fields, this kind refuses an empty value, with or without bound.
TEST(SpecValueError, TruthValueField) {
    const FieldSpec f{.key = "flag", .label = "Flag", .default_value = false, .kind = FieldKind::Bool};
    const std::string msg = "true or false is required";
    expect_cases(f, {
                        {true, true, OK},
                        {false, true, OK},
                        {0, true, OK},
                        {1, false, OK},
                        {Value(), true, msg},
                        {Value(), false, msg},
                        {2, true, msg},
                        {1.0, true, msg},
                        {"true", true, msg},
                    });
}

// Texts are compared exactly, letter case included, and the message lists the choices in their
// declared order. With bound false nothing is left to judge, so even a number passes.
TEST(SpecValueError, ChoiceField) {
    const FieldSpec gapping = choice_field("gapping", {"auto", "no_gap", "gap"}, "auto");
    expect_cases(gapping, {
                              {"gap", true, OK},
                              {"auto", true, OK},
                              {"gapp", true, "must be one of: auto, no_gap, gap"},
                              {"Gap", true, "must be one of: auto, no_gap, gap"},
                              {Value(), true, OK},
                              {"gapp", false, OK},
                              {1, false, OK},
                          });
}

// Besides the listed choices, a lower-case b followed by digits to the very end is accepted, so
// b12 passes though it is not listed. A missing digit, a blank on either side or a trailing letter
// is refused, with a message that names the listed choices alone.
TEST(SpecValueError, BundleAcceptsAnyBundleCode) {
    const FieldSpec bundle = choice_field("bundle", {"single", "b2", "b3"}, "single");
    const std::string msg = "must be one of: single, b2, b3";
    expect_cases(bundle, {
                             {"single", true, OK},
                             {"b2", true, OK},
                             {"b3", true, OK},
                             {"b7", true, OK},
                             {"b12", true, OK},
                             {"b", true, msg},
                             {"bx", true, msg},
                             {"b2 ", true, msg},
                             {" b2", true, msg},
                             {"B2", true, msg},
                             {"b2x", true, msg},
                             {2, true, msg},
                         });
    // The bundle codes are an exception of that field only.
    expect_cases(choice_field("other", {"single", "b2", "b3"}, "single"),
                 {{"b7", true, "must be one of: single, b2, b3"}});
}

// The exemption goes by the field's key, and it covers the type of the value too: 3.5 passes
// although the choices are texts.
TEST(SpecValueError, CatalogueSizesAreNotHeldToTheirChoices) {
    for (const char* key : {"bar_size", "tr_bar_size", "strand_size"})
        expect_cases(choice_field(key, {"#4", "#5"}, "#4"), {{"Custom 99", true, OK}, {3.5, true, OK}});
}

// Numbers match by value, so 1.0 meets the choice 1, but a truth value or a text does not. The
// default is 2 in the first table so that true cannot pass by equalling it.
TEST(SpecValueError, ChoiceOfWholeNumbers) {
    expect_cases(choice_field("code", {1, 2, 3}, 2), {
                                                         {1, true, OK},
                                                         {1.0, true, OK},
                                                         {true, true, "must be one of: 1, 2, 3"},
                                                         {"1", true, "must be one of: 1, 2, 3"},
                                                         {4, true, "must be one of: 1, 2, 3"},
                                                     });
    // A truth value equal to the default passes.
    expect_cases(choice_field("code", {1, 2, 3}, 1), {{true, true, OK}});
    // An empty choice list leaves the value unrestricted.
    expect_cases(choice_field("size", {}, ""), {{"anything", true, OK}, {List{}, true, OK}});
}

// The cast makes a kind outside the handled ones; such a field is left unjudged rather than
// refused.
TEST(SpecValueError, UnknownKindAcceptsEverything) {
    const FieldSpec f{.key = "odd", .label = "Odd", .kind = static_cast<FieldKind>(99)};
    expect_cases(f, {{List{}, true, OK}, {"x", true, OK}});
}

// Returns the record inside the registry, not a copy. Callers must bind it by reference, since the
// owner of a field is found by its address.
const FieldSpec& registry_field(const std::vector<TypeSpec>& types, std::string_view type, std::string_view key) {
    for (const TypeSpec& t : types)
        if (t.key == type)
            for (const FieldSpec& f : t.fields)
                if (f.key == key) return f;
    // A reference cannot say "not found", so a renamed type or field ends the calling test with
    // this exception.
    throw std::runtime_error("no such field");
}

TEST(SpecValueError, AdvisoryLimitsFollowTheOwner) {
    const FieldSpec& krm = registry_field(soil_models::SOIL_MODELS(), "weak_rock", "krm");
    // The 0.01 used below tests the exemption only while it lies above this limit.
    ASSERT_EQ(krm.hi, 0.0005);
    // The owner is found by the field record itself.
    EXPECT_EQ(spec_value_error(0.01, krm), OK);
    // Naming the owner gives the same result as letting it be found: weak_rock makes the limit
    // advisory, so 0.01 passes against 0.0005.
    EXPECT_EQ(spec_value_error(0.01, krm, "weak_rock"), OK);
    // Choices and kinds of advisory fields are still judged.
    EXPECT_EQ(spec_value_error("x", krm), "a finite number is required");

    // An equal description owned by no type is judged by its limits.
    const FieldSpec copy = krm;
    // The copy has the same contents but another address, so no owner is found for it and its
    // limit holds.
    EXPECT_EQ(spec_value_error(0.01, copy), "must be at most 0.0005");
    EXPECT_EQ(spec_value_error(0.01, copy, "soft_clay"), "must be at most 0.0005");
    // A named owner decides without regard to the address, so the copy is exempt again.
    EXPECT_EQ(spec_value_error(0.01, copy, "weak_rock"), OK);

    const FieldSpec& a = registry_field(soil_models::SOIL_MODELS(), "small_strain_sand", "a");
    EXPECT_EQ(spec_value_error(9.0, a), OK);

    // ps_cover is advisory under every owner, including none.
    const FieldSpec cover{.key = "ps_cover", .label = "Cover", .lo = 0.0};
    // -1.0 is below the lower limit 0 and passes on the key alone, as this local record is in no
    // registry.
    EXPECT_EQ(spec_value_error(-1.0, cover), OK);
    EXPECT_EQ(spec_value_error(-1.0, cover, "anything"), OK);
}

// The map is keyed by the addresses of the field records, so the loops must go over the registries
// by reference; a copied field would not be found.
TEST(SpecOwners, MapsEveryTypeFieldToItsType) {
    const auto& owners = input_validation::detail::spec_owners();
    std::size_t count = 0;
    for (const auto* types : {&sections::SECTION_TYPES(), &soil_models::SOIL_MODELS()})
        for (const TypeSpec& t : *types)
            for (const FieldSpec& f : t.fields) {
                ++count;
                // ASSERT, because the at() that follows would throw on a missing key.
                ASSERT_TRUE(owners.count(&f)) << t.key << "." << f.key;
                EXPECT_EQ(owners.at(&f), t.key);
            }
    // Every registry field was found above, so equal sizes mean that the map holds nothing else.
    EXPECT_EQ(owners.size(), count);
    // Option fields and table columns use the same record type but belong to no section or soil
    // type, so they must stay out of the map.
    for (const FieldSpec& f : sections::OPTION_FIELDS()) EXPECT_FALSE(owners.count(&f)) << f.key;
    for (const FieldSpec& f : sections::REBAR_TABLE().columns) EXPECT_FALSE(owners.count(&f)) << f.key;
}

struct CodeCase {
    const RecordInfo* cls;
    std::string name;
    Value value;
    Msg expected;
};

// Covers three separate rules: lists of codes, whole-number counts and fields that may stay unset.
// A name without an entry for its class is accepted with whatever value it has.
TEST(CodeError, CodesCountsAndThreeStates) {
    const RecordInfo& head = Reflect<PileHeadLoad>::info();
    const RecordInfo& opts = Reflect<ProgramOptions>::info();
    const RecordInfo& lrfd = Reflect<LRFDLoad>::info();
    const RecordInfo& nei = Reflect<NonlinearEI>::info();
    const RecordInfo& sa = Reflect<SpecialAnalyses>::info();
    // Number codes are also read from text, blanks around them ignored, so " 3 " and "3.0" both
    // mean 3. Truth values and an empty value are refused. Text codes such as the units get no
    // such leniency: "SI " fails.
    const std::string five = "must be one of: 1, 2, 3, 4, 5";
    const std::string thirteen = "must be one of: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13";
    // This count has limits on both sides, both inclusive: 1000 passes, 1001 and -1 do not. Text
    // that cannot be read as a number passes this rule.
    const std::string gen_n = "must be a whole number from 0 to 1000";
    // Without an upper limit, 1000000000 passes. The rule speaks up only for a readable number
    // below 0, so 2.5, NaN and an empty value go through. The text "-inf" is refused, while a
    // negative whole number of 400 digits is not.
    const std::string at_least = "must be a whole number of at least 0";
    // Blank is a state of its own here and is accepted, as are the integers 0 and 1; the real 1.0
    // is not.
    const std::string three = "true, false or blank (not set) is required";
    const std::vector<CodeCase> cases = {
        {&head, "load_type", 3, OK},
        {&head, "load_type", 3.0, OK},
        {&head, "load_type", "3", OK},
        {&head, "load_type", " 3 ", OK},
        {&head, "load_type", "3.0", OK},
        {&head, "load_type", 6, five},
        {&head, "load_type", "6", five},
        {&head, "load_type", "x", five},
        {&head, "load_type", true, five},
        {&head, "load_type", Value(), five},
        {&head, "load_type", 3.5, five},
        {&sa, "sd_load_type", 0, five},
        {&sa, "var_len_fixity", 4, OK},
        {&sa, "var_len_fixity", 5, "must be one of: 0, 1, 2, 3, 4"},
        {&sa, "pushover_method", false, "must be one of: 0, 1"},
        {&opts, "units", "US", OK},
        {&opts, "units", "us", "must be one of: SI, US"},
        {&opts, "units", "SI ", "must be one of: SI, US"},
        {&opts, "units", 1, "must be one of: SI, US"},
        {&opts, "mode", "nonlinear_ei", OK},
        {&opts, "mode", "LRFD", "must be one of: conventional, lrfd, nonlinear_ei"},
        {&opts, "loading_type", "cyclic", OK},
        {&opts, "loading_type", "dynamic", "must be one of: static, cyclic"},
        {&nei, "axial_thrust_mode", 3, OK},
        {&nei, "axial_thrust_mode", 4, "must be one of: 0, 1, 2, 3"},
        {&lrfd, "type_index", 13, OK},
        {&lrfd, "type_index", 14, thirteen},
        {&lrfd, "type_index", 0, thirteen},
        {&nei, "gen_n", 1000, OK},
        {&nei, "gen_n", 1001, gen_n},
        {&nei, "gen_n", -1, gen_n},
        {&nei, "gen_n", "abc", OK},
        {&nei, "gen_n", "1001", gen_n},
        {&nei, "n_axial_thrusts", -1, at_least},
        {&sa, "pushover_increments", -1, at_least},
        {&sa, "pushover_increments", " -1 ", at_least},
        {&sa, "pushover_increments", 1000000000, OK},
        {&sa, "pushover_increments", 2.5, OK},
        {&sa, "pushover_increments", rules_json("NaN"), OK},
        {&sa, "pushover_increments", true, OK},
        {&sa, "pushover_increments", Value(), OK},
        {&sa, "pushover_increments", rules_json("-" + std::string(400, '9')), OK},
        {&sa, "pushover_increments", "-inf", at_least},
        {&sa, "var_len_use_total", Value(), OK},
        {&sa, "var_len_use_total", true, OK},
        {&sa, "var_len_use_total", false, OK},
        {&sa, "var_len_use_total", 0, OK},
        {&sa, "var_len_use_total", 1, OK},
        {&sa, "var_len_use_total", 2, three},
        {&sa, "var_len_use_total", "yes", three},
        {&sa, "var_len_use_total", 1.0, three},
        {&Reflect<Project>::info(), "pile_total_length", "x", OK},
        // The tables are per record class: the same name elsewhere is free.
        {&sa, "load_type", 9, OK},
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(code_error(*c.cls, c.name, c.value), c.expected) << c.cls->name << "." << c.name << " " << repr(c.value);
}

// Every table entry names a declared field of a suitable kind, and the item
// table agrees with the record lists, so a typo in a table cannot silently
// switch a rule off.
std::vector<const RecordInfo*> all_records() {
    // The vector is both the result and the queue of a breadth-first walk. It grows inside the
    // loop, so it is indexed rather than iterated, and the find keeps a record used in several
    // places from being queued twice, which also ends the walk if records refer back to each
    // other.
    std::vector<const RecordInfo*> out{&Reflect<Project>::info()};
    for (std::size_t i = 0; i < out.size(); ++i)
        for (const FieldInfo& f : out[i]->fields)
            if (f.element && std::find(out.begin(), out.end(), f.element) == out.end()) out.push_back(f.element);
    return out;
}

// The key is a pair of record name and field name. Only records reachable from Project are
// searched, so an entry for another class comes out as null, just like a misspelt one.
const FieldInfo* find_field(const FieldKey& key) {
    for (const RecordInfo* r : all_records())
        if (r->name == key.first) return r->field(key.second);
    return nullptr;
}

TEST(Tables, EntriesNameDeclaredFields) {
    // The fixed sizes here and below make adding or dropping a table entry a deliberate step: the
    // number has to change with it.
    EXPECT_EQ(CODE_FIELDS().size(), 18u);
    for (const auto& [key, codes] : CODE_FIELDS()) {
        const FieldInfo* f = find_field(key);
        ASSERT_TRUE(f) << key.first << "." << key.second;
        // The first code stands for the whole list, so a list must not be empty and should not mix
        // texts with numbers.
        EXPECT_EQ(f->type, codes.front().is_text() ? FieldType::Text : FieldType::Int) << key.second;
    }
    EXPECT_EQ(COUNT_LIMITS().size(), 8u);
    for (const auto& [key, lim] : COUNT_LIMITS()) {
        const FieldInfo* f = find_field(key);
        ASSERT_TRUE(f) << key.first << "." << key.second;
        EXPECT_EQ(f->type, FieldType::Int) << key.second;
    }
    for (const FieldKey& key : TRI_STATE_FIELDS()) {
        const FieldInfo* f = find_field(key);
        ASSERT_TRUE(f) << key.second;
        // The declared type has to be Any, since the field holds blank as well as a truth value.
        EXPECT_EQ(f->type, FieldType::Any);
    }
}

// ITEMS is keyed by the field name alone, so lists of the same name in different records share one
// item type. A new list whose name is already taken must hold the same items or be treated as an
// exception.
TEST(Tables, ItemTypesAgreeWithTheRecordLists) {
    EXPECT_EQ(ITEMS().size(), 26u);
    for (const RecordInfo* r : all_records())
        for (const FieldInfo& f : r->fields) {
            if (f.type == FieldType::RecordList) {
                // A record list without an entry makes at() throw, which fails the test.
                const DeclType& t = ITEMS().at(f.name);
                ASSERT_EQ(t.kind, DeclType::Kind::Record) << f.name;
                // Load-test levels are the one exception the walk makes itself.
                const RecordInfo* expected =
                    (r == &Reflect<LoadTest>::info() && f.name == "points") ? &Reflect<CurvePoint>::info() : f.element;
                EXPECT_EQ(t.record, expected) << r->name << "." << f.name;
            } else if (f.type == FieldType::ValueList) {
                // A list of plain values needs an entry in one of the two tables; if it is in
                // ITEMS, its items must be reals.
                const bool known = ITEMS().count(f.name) || PAIR_LIST_FIELDS().count(f.name);
                EXPECT_TRUE(known) << r->name << "." << f.name;
                if (ITEMS().count(f.name)) {
                    EXPECT_EQ(ITEMS().at(f.name).kind, DeclType::Kind::Real) << f.name;
                }
            }
        }
}

TEST(Tables, SchemaFollowsDeclarationOrderWithInheritedFieldsFirst) {
    // x and y come from the base record and must stay in front of the level's own fields, because
    // the checks below go by position.
    const auto& level = input_validation::detail::schema_fields(Reflect<LoadTestLevel>::info());
    std::vector<std::string> names;
    for (const SchemaField& f : level) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "moment", "deflection"}));
    EXPECT_EQ(level[0].type.kind, DeclType::Kind::Real);
    EXPECT_EQ(level[2].type.kind, DeclType::Kind::List);

    const auto& layer = input_validation::detail::schema_fields(Reflect<Layer>::info());
    EXPECT_EQ(layer[2].name, "soil_idx");
    EXPECT_EQ(layer[2].type.kind, DeclType::Kind::Int);
    // The index may be absent, which is kept as a flag beside the kind Int rather than as a kind
    // of its own.
    EXPECT_TRUE(layer[2].type.optional);
    // A second call must return the very same object, so the schema is not rebuilt and references
    // to it can be kept.
    EXPECT_EQ(&input_validation::detail::schema_fields(Reflect<Layer>::info()), &layer);
}

}  // namespace
}  // namespace kelvara::core::input_validation
