// The registry queries: look-up, labels, default params in both unit
// systems, tabs and option records.
#include <gtest/gtest.h>

#include <cmath>

#include "core/sections/registry.h"

namespace kelvara::core::sections {
namespace {

// Checks what callers get from the registry by key: a type record, the label list, a fresh map of
// default params, the tab names and an option record. The default params get the most attention,
// since each map is put together from the type's fields, its sub-table and the global options, and
// converted for SI. The SI results are compared with a hand-listed table by exact equality, so a
// new convertible default in the registry needs a row there as well. Keys without a type fall back
// to the first registry entry in each query tried.
TEST(Get, UnknownKeysAnswerForTheElasticType) {
    for (const char* key : {"", "no_such_type", "RECT_CONCRETE", "Elastic"}) {
        EXPECT_EQ(&get(key), &SECTION_TYPES().front()) << key;
        EXPECT_EQ(default_params(key), default_params("elastic")) << key;
        EXPECT_EQ(groups_for(key), groups_for("elastic")) << key;
    }
    EXPECT_EQ(get("oct_ps").key, "oct_ps");
}

TEST(Labels, AllTypesInDropdownOrder) {
    const auto l = labels();
    // ASSERT stops the test here on a wrong size, before the index 5 below is used.
    ASSERT_EQ(l.size(), 21u);
    EXPECT_EQ(l.front(), (std::pair<std::string, std::string>{"elastic", "Elastic Section (Non-yielding)"}));
    EXPECT_EQ(l.back(),
              (std::pair<std::string, std::string>{"user_nonlinear", "User Defined Non-linear Bending Section"}));
    EXPECT_EQ(l[5].first, "round_casing_core");
}

// The SI defaults of the registry: US value and quantity -> SI value.
struct SiDefault {
    double us;
    const char* unit;
    double si;
};
// These are the wanted rounded values, not bare products: 0.75 * 25.4 gives 19.049999999999997 in
// doubles, but the row says 19.05. Look-up goes by value and quantity together, so the same number
// under another quantity needs its own row.
const std::vector<SiDefault> SI_DEFAULTS = {
    {0.5, "length_small", 12.7},        {0.75, "length_small", 19.05},    {1.0, "length_small", 25.4},
    {1.5, "length_small", 38.1},        {3.0, "length_small", 76.2},      {6.0, "length_small", 152.4},
    {10.0, "length_small", 254.0},      {12.0, "length_small", 304.8},    {16.0, "length_small", 406.4},
    {18.0, "length_small", 457.2},      {24.0, "length_small", 609.6},    {36.0, "length_small", 914.4},
    {4000.0, "stress", 27579.028},      {36000.0, "stress", 248211.252},  {50000.0, "stress", 344737.85},
    {60000.0, "stress", 413685.42},     {29000000.0, "stress", 199947953.0},
};

TEST(DefaultParams, EveryConvertedDefaultMatchesItsSiValue) {
    for (const auto& t : SECTION_TYPES()) {
        const Map us = default_params(t.key, "US");
        const Map si = default_params(t.key, "SI");
        for (const auto& f : t.fields) {
            SCOPED_TRACE(t.key + "." + f.key);
            EXPECT_EQ(us.at(f.key), f.default_value);
            // A default converts only if it is a number, is not zero and has a factor for its
            // quantity. Leaving zero out matters for its kind, because an integer 0 must not come
            // back as 0.0.
            const bool converts = f.default_value.is_number() && f.default_value.to_double() != 0.0 &&
                                  us_to_si_factor(f.unit).has_value();
            if (!converts) {
                EXPECT_EQ(si.at(f.key), f.default_value);  // zero, flags, texts, counts keep kind and value
                continue;
            }
            const SiDefault* row = nullptr;
            // The exact comparison of doubles works because both sides come from the same
            // literals, with no arithmetic in between.
            for (const auto& r : SI_DEFAULTS)
                if (r.us == f.default_value.to_double() && f.unit == r.unit) row = &r;
            // Must be an ASSERT, as row is dereferenced next. It ends the whole test, so types
            // after the first unlisted default go unchecked in that run.
            ASSERT_NE(row, nullptr) << "no SI value listed";
            EXPECT_EQ(si.at(f.key), Value(row->si));
        }
    }
}

TEST(DefaultParams, RectConcreteInBothSystems) {
    const Map us = default_params("rect_concrete");
    EXPECT_EQ(us.at("width"), Value(18.0));
    EXPECT_EQ(us.at("depth"), Value(16.0));
    const Map si = default_params("rect_concrete", "SI");
    EXPECT_EQ(si.at("width"), Value(457.2));
    EXPECT_EQ(si.at("depth"), Value(406.4));
    EXPECT_EQ(si.at("fc"), Value(27579.028));
    EXPECT_EQ(si.at("agg_max"), Value(19.05));  // the bare product is 19.049999999999997
    EXPECT_NE(0.75 * 25.4, 19.05);
    EXPECT_EQ(si.at("cover"), Value(76.2));
    EXPECT_EQ(si.at("tr_spacing"), Value(152.4));
    EXPECT_EQ(si.at("Es"), Value(199947953.0));
    EXPECT_EQ(si.at("num_bars"), Value(0));
    EXPECT_EQ(si.at("n_x"), Value(3));
    EXPECT_EQ(si.at("bar_size"), Value("US Std. #8"));
    EXPECT_EQ(si.at("tr_type"), Value("hoop"));
    EXPECT_EQ(si.at("plain_no_rebars"), Value(false));
    EXPECT_EQ(si.at("rebar_layout"), Value(List{}));
}

TEST(DefaultParams, OnlyTheExactTextSiConverts) {
    // Lower case "si" and "SI " with a trailing space both yield the US map without an error. The
    // last check makes sure that real SI params differ, or the first two would prove nothing.
    EXPECT_EQ(default_params("rect_concrete", "si"), default_params("rect_concrete", "US"));
    EXPECT_EQ(default_params("rect_concrete", "SI "), default_params("rect_concrete"));
    EXPECT_NE(default_params("rect_concrete", "SI"), default_params("rect_concrete"));
}

TEST(DefaultParams, KeysInOrderFieldsTablesOptions) {
    for (const char* units : {"US", "SI"}) {
        const Map m = default_params("round_ps_void", units);
        const TypeSpec& t = get("round_ps_void");
        // The expected order is built from the registry itself: the type's fields, then its
        // sub-table key, then the options. A field added to the type therefore needs no change
        // here, but a change in the order of the three parts fails.
        std::vector<std::string> expected;
        for (const auto& f : t.fields) expected.push_back(f.key);
        expected.push_back("strand_layout");
        for (const auto& [k, v] : GLOBAL_OPTION_DEFAULTS()) expected.push_back(k);
        EXPECT_EQ(m.keys(), expected);
        EXPECT_EQ(m.keys().back(), "eq_diameter_py_bottom");
        EXPECT_EQ(m.at("adjust_softening"), Value(true));
        EXPECT_EQ(m.at("eq_diameter_py"), Value(0.0));
        EXPECT_EQ(m.at("use_eq_diameter_py"), Value(false));
    }
    // Every type carries the six options, unconverted also in SI.
    for (const auto& t : SECTION_TYPES()) {
        const Map m = default_params(t.key, "SI");
        for (const auto& [k, v] : GLOBAL_OPTION_DEFAULTS()) EXPECT_EQ(m.at(k), v) << t.key << "." << k;
    }
}

TEST(DefaultParams, FreshContainersOnEveryCall) {
    Map a = default_params("rect_concrete");
    Map b = default_params("rect_concrete");
    // Changes the nested list in place, which is where a shared container would show: the second
    // map and a later call must still hold an empty list.
    a.at("rebar_layout").as_list().push_back(Map{{"x", 1.0}});
    a.set("width", 1.0);
    EXPECT_TRUE(b.at("rebar_layout").as_list().empty());
    EXPECT_TRUE(default_params("rect_concrete").at("rebar_layout").as_list().empty());
    // Index 1 is width, right after length. Setting width in the map must not reach the registry
    // record, which still says 18.0.
    EXPECT_EQ(get("rect_concrete").fields[1].default_value, Value(18.0));
}

TEST(DefaultParams, ElasticIsUnitFreeOrZero) {
    const Map m = default_params("elastic");
    // Both systems agree because no nonzero default of this type has a quantity with a factor, so
    // nothing is left to convert.
    EXPECT_EQ(m, default_params("elastic", "SI"));
    EXPECT_EQ(m.at("structural_shape"), Value("circular"));
    EXPECT_EQ(m.at("auto_props"), Value(true));
    EXPECT_EQ(m.at("diameter"), Value(0.0));
    // The diameter field is marked top_bottom, yet the defaults carry only the plain key and no
    // entry for the bottom value.
    EXPECT_FALSE(m.contains("diameter_bottom"));
    // 19 fields and 6 options make 25 entries; this type has no sub-table that would add another.
    EXPECT_EQ(m.size(), 19u + 6u);
}

TEST(DefaultParams, ConcreteAndPrestressedTypes) {
    const Map round = default_params("round_concrete");
    for (const char* k : {"n_x", "n_y", "n_legs_x", "n_legs_y"}) EXPECT_FALSE(round.contains(k)) << k;
    EXPECT_EQ(round.at("tr_type"), Value("spiral"));
    const Map rect = default_params("rect_concrete");
    for (const char* k : {"n_x", "n_y", "n_legs_x", "n_legs_y"}) EXPECT_TRUE(rect.contains(k)) << k;
    EXPECT_FALSE(default_params("oct_ps").contains("rebar_layout"));
    EXPECT_EQ(default_params("oct_ps").at("strand_layout"), Value(List{}));
    EXPECT_EQ(default_params("oct_ps", "SI").at("ps_cover"), Value(38.1));
    EXPECT_EQ(default_params("oct_ps", "SI").at("ps_loss_frac"), Value(0.15));
}

TEST(GroupsFor, TabsInFirstOccurrenceOrder) {
    EXPECT_EQ(groups_for("elastic"), (std::vector<std::string>{"Dimensions", "Properties"}));
    EXPECT_EQ(groups_for("round_casing"),
              (std::vector<std::string>{"Dimensions", "Material", "Concrete", "Properties", "Rebars"}));
    // Tabs follow the fields, not a fixed list. Here area and inertia come before shear_cap, fy
    // and Es, so Properties precedes Material, whereas round_casing has them the other way round.
    // Moving a field can thus reorder the tabs.
    EXPECT_EQ(groups_for("aisc_strong"), (std::vector<std::string>{"Dimensions", "Properties", "Material"}));
    EXPECT_EQ(groups_for("user_nonlinear"),
              (std::vector<std::string>{"Dimensions", "Properties", "Nonlinear EI"}));
}

TEST(OptionField, FindsOnlyTheSixOptions) {
    const FieldSpec* f = option_field("eq_diameter_py");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->label, "Equivalent Diameter");
    // Compares addresses: the query hands out the record inside OPTION_FIELDS, not a copy.
    EXPECT_EQ(f, &OPTION_FIELDS()[4]);
    // A key that is an ordinary section field is not an option, so the answer is null and callers
    // have to check for it.
    EXPECT_EQ(option_field("width"), nullptr);
    EXPECT_EQ(option_field(""), nullptr);
}

}  // namespace
}  // namespace kelvara::core::sections
