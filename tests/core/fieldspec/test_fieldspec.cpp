/*
 * Checks the records that describe input fields, tables and types, and the default parameter map
 * built from them. A TypeSpec carries its own fields and tables, and default_params_for turns them
 * into one map, fields before tables, with the field's default or an empty list under each key.
 * Where a field and a table share a key, the table wins. The last test ties the field kinds to
 * their spellings in both directions.
 */
#include "core/fieldspec/fieldspec.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

namespace kelvara::core::fieldspec {
namespace {

TEST(FieldSpec, DefaultsOfAMinimalRecord) {
    FieldSpec f{.key = "d", .label = "Diameter"};
    EXPECT_EQ(f.unit, "");
    EXPECT_EQ(f.default_value, Value(0.0));
    EXPECT_TRUE(f.default_value.is_real());
    EXPECT_EQ(f.kind, FieldKind::Float);
    EXPECT_TRUE(f.choices.empty());
    EXPECT_FALSE(f.lo.has_value());
    EXPECT_FALSE(f.hi.has_value());
    EXPECT_EQ(f.hint, "");
    EXPECT_EQ(f.group, "");
    EXPECT_FALSE(f.top_bottom);
    EXPECT_FALSE(f.alt);

    TableSpec t{.key = "rebar_layout", .title = "Rows"};
    EXPECT_TRUE(t.columns.empty());
    EXPECT_EQ(t.min_rows, 1);
}

TEST(FieldSpec, EqualContentsButDistinctIdentity) {
    TypeSpec a{.key = "a", .label = "A", .fields = {FieldSpec{.key = "x", .label = "X"}}};
    TypeSpec b{.key = "b", .label = "B", .fields = {FieldSpec{.key = "x", .label = "X"}}};
    EXPECT_EQ(a.fields[0], b.fields[0]);
    // Equality compares contents, so the records match although each TypeSpec holds its own at
    // another address.
    EXPECT_NE(&a.fields[0], &b.fields[0]);
}

TEST(DefaultParamsFor, FieldsThenTablesInOrder) {
    TypeSpec spec{
        .key = "t",
        .label = "T",
        .fields = {FieldSpec{.key = "diameter", .label = "D", .default_value = 0.6, .top_bottom = true},
                   FieldSpec{.key = "n", .label = "N", .default_value = 8, .kind = FieldKind::Int},
                   FieldSpec{.key = "shape", .label = "S", .default_value = "circular", .kind = FieldKind::Choice},
                   FieldSpec{.key = "flag", .label = "F", .default_value = true, .kind = FieldKind::Bool}},
        .tables = {TableSpec{.key = "rebar_layout", .title = "Bars"}},
    };
    Map p = default_params_for(spec);
    EXPECT_EQ(p.keys(), (std::vector<std::string>{"diameter", "n", "shape", "flag", "rebar_layout"}));
    // top_bottom is set on diameter, yet the defaults gain no second key for it.
    EXPECT_FALSE(p.contains("diameter_bottom"));
    // The 8 must stay an integer inside the Value, not become 8.0.
    EXPECT_TRUE(p["n"].is_small_int());
    EXPECT_EQ(p["rebar_layout"], Value(List{}));
}

TEST(DefaultParamsFor, EmptyTypeAndTableKeyOverridingField) {
    EXPECT_TRUE(default_params_for(TypeSpec{.key = "e", .label = "E"}).empty());

    TypeSpec clash{.key = "c",
                   .label = "C",
                   .fields = {FieldSpec{.key = "rows", .label = "R", .default_value = 3.0}},
                   .tables = {TableSpec{.key = "rows", .title = "Rows"}}};
    Map p = default_params_for(clash);
    ASSERT_EQ(p.size(), 1u);
    // The table's empty list takes the place of the field's 3.0, which leaves one entry, not two.
    EXPECT_EQ(p["rows"], Value(List{}));
}

TEST(DefaultParamsFor, CallsShareNoList) {
    TypeSpec spec{.key = "t", .label = "T", .tables = {TableSpec{.key = "rebar_layout", .title = "Bars"}}};
    Map a = default_params_for(spec);
    Map b = default_params_for(spec);
    // A row added to one result must not appear in the other, as it would if both held the same
    // list.
    a["rebar_layout"].as_list().push_back(Value(Map{{"x", 1.0}}));
    EXPECT_TRUE(b["rebar_layout"].as_list().empty());
    EXPECT_TRUE(spec.tables[0].columns.empty());
}

TEST(FieldSpec, KindsPrintTheirSpellings) {
    const std::pair<FieldKind, const char*> kinds[] = {
        {FieldKind::Float, "float"}, {FieldKind::Int, "int"},
        {FieldKind::Bool, "bool"},   {FieldKind::Choice, "choice"}, {FieldKind::Text, "text"}};
    for (const auto& [kind, name] : kinds) {
        EXPECT_EQ(field_kind_name(kind), name);
        std::ostringstream os;
        os << kind;
        EXPECT_EQ(os.str(), name);
        EXPECT_EQ(field_kind_from(name), kind);
    }
    // Spellings are matched with their case, and an unknown one gives an empty result instead of a
    // fallback kind.
    EXPECT_FALSE(field_kind_from("Float"));
    EXPECT_FALSE(field_kind_from(""));
}

}  // namespace
}  // namespace kelvara::core::fieldspec
