/*
 * Checks which bar names in a project's sections are reported as missing from the rebar
 * catalogues, and under which section number. Small helpers build a section's values as maps,
 * make_project joins the sections, and the result is compared as an ordered list of ordinal and
 * name. The fixture saves a custom catalogue before each test, because the answer depends on the
 * saved bars as well as on the project.
 */
#include "core/model_check/unknown_bars.h"

#include <gtest/gtest.h>

#include "core/catalog/custom_rebar.h"
#include "project_fixtures.h"
#include "support/temp_dir.h"

namespace kelvara::core::model_check {

using catalog::save_custom_rebar;

// googletest finds PrintTo by argument-dependent lookup, so it stands in the named namespace;
// inside the unnamed one below it would not be found and a failure would print raw bytes.
void PrintTo(const UnknownBar& r, std::ostream* os) { *os << "(" << r.ordinal << ", '" << r.bar << "')"; }

namespace {

using model_check::testkit::make_project;
using model_check::testkit::pile_section;

// An argument of std::nullopt leaves the key out of the row, whereas Value() stores the key with
// an empty value; the placeholder case needs both forms.
Value row(std::optional<Value> size, std::optional<Value> area = std::nullopt) {
    Map r{{"x", 0}, {"y", 0}, {"diameter", 0}};
    if (size) r.set("bar_size", *size);
    if (area) r.set("area", *area);
    return Value(std::move(r));
}

// The extra entries are set last, so they can add a layout-wide bar_size or transverse keys and
// would also replace one of the three standard keys.
Map manual(List rows, Map extra = {}) {
    Map p{{"diameter", 600}, {"pattern", "manual"}, {"rebar_layout", Value(std::move(rows))}};
    for (const auto& [k, v] : extra) p.set(k, v);
    return p;
}

class UnknownBarTest : public ::testing::Test {
protected:
    // The second bar is named in lower case on purpose: "us std. #8" is then known through the
    // custom catalogue, while "us std. #10" matches nothing.
    void SetUp() override {
        save_custom_rebar({Value(Map{{"name", "Hollow 40"}, {"od_in", 2.0}, {"id_in", 1.0}, {"area_in2", 2.36},
                                     {"area_manual", true}}),
                           Value(Map{{"name", "us std. #8"}, {"od_in", 1.0}, {"id_in", 0.0}, {"area_in2", 0.79},
                                     {"area_manual", true}})});
    }
    kelvara::testing::TempDir dir_;
    // Members are initialised in the order of declaration and this one reads dir_.path(), so dir_
    // must stay above it. Destruction runs the other way round, so the directory outlives the
    // variable that points to it.
    kelvara::testing::ScopedEnv env_{"KELVARA_SETTINGS_DIR", dir_.path().c_str()};
};

using R = std::vector<UnknownBar>;

TEST_F(UnknownBarTest, NamesThatTheCataloguesDoNotKnow) {
    // Ordinals in want count sections from 1 and include those that report nothing, as in the case
    // where "Gone" is found in sections 2 and 5 of five.
    struct Case {
        const char* name;
        std::vector<Section> sections;
        R want;
    };
    // Two cases have finer points. Ties count when n_trans is a number above zero even as text, so
    // "2.7" reports "Tie X" and "many" does not. The stored tr_dia_file is stricter: 12 with an
    // area of 113 spares the lookup, but true or the text "12" does not, which leaves sections 2
    // and 3 reported.
    const Case cases[] = {
        {"placeholders in any case and blanks",
         {pile_section("round_concrete", manual({row(Value(" Custom ")), row(Value("NONE")), row(Value("")),
                                          row(Value()), row(std::nullopt)}))},
         {}},
        {"known catalogue, custom and trimmed custom names",
         {pile_section("round_concrete", manual({row(Value("US Std. #8")), row(Value(" Hollow 40 ")),
                                          row(Value("Metric D25"))}))},
         {}},
        {"exact catalogue text: a lower-case name is unknown",
         {pile_section("round_concrete", manual({row(Value("us std. #10"))}))},
         {{1, "us std. #10"}}},
        {"unless the custom catalogue has exactly that name",
         {pile_section("round_concrete", manual({row(Value("us std. #8"))}))},
         {}},
        {"a row with its own area is not looked up",
         {pile_section("round_concrete", manual({row(Value("Gone"), Value(0.5))}))},
         {}},
        {"rows that are not maps are not looked up",
         {pile_section("round_concrete", manual({Value("Gone"), Value(List{Value("Gone")})}))},
         {}},
        {"the layout size and the same row name give one entry",
         {pile_section("round_concrete", manual({row(std::nullopt), row(Value("Gone"))}, {{"bar_size", "Gone"}}))},
         {{1, "Gone"}}},
        {"the same name in sections 2 and 5",
         {pile_section("elastic", {}), pile_section("rect_concrete", Map{{"bar_size", "Gone"}}), pile_section("steel_pipe", {}),
          pile_section("round_ps", {}), pile_section("round_casing", Map{{"bar_size", "Gone"}})},
         {{2, "Gone"}, {5, "Gone"}}},
        {"a stored number is reported by its text form",
         {pile_section("round_concrete", manual({row(Value(8))}))},
         {{1, "8"}}},
        {"longitudinal before transverse",
         {pile_section("rect_concrete", Map{{"bar_size", "Gone"}, {"n_trans", 2}, {"tr_bar_size", "Tie X"}})},
         {{1, "Gone"}, {1, "Tie X"}}},
        {"transverse only with ties, confinement or estimated resistance",
         {pile_section("round_concrete", Map{{"tr_bar_size", "Tie X"}}),
          pile_section("round_concrete", Map{{"tr_bar_size", "Tie X"}, {"confined", true}}),
          pile_section("round_concrete", Map{{"tr_bar_size", "Tie X"}, {"estimate_resistance", 1}}),
          pile_section("round_concrete", Map{{"tr_bar_size", "Tie X"}, {"n_trans", "2.7"}}),
          pile_section("round_concrete", Map{{"tr_bar_size", "Tie X"}, {"n_trans", "many"}})},
         {{2, "Tie X"}, {3, "Tie X"}, {4, "Tie X"}}},
        {"explicit positive transverse diameter and area need no catalogue",
         {pile_section("round_concrete", Map{{"tr_bar_size", "Tie X"}, {"n_trans", 2}, {"tr_dia_file", 12},
                                      {"tr_area_file", 113}}),
          pile_section("round_concrete", Map{{"tr_bar_size", "Tie X"}, {"n_trans", 2}, {"tr_dia_file", true},
                                      {"tr_area_file", 113}}),
          pile_section("round_concrete", Map{{"tr_bar_size", "Tie X"}, {"n_trans", 2}, {"tr_dia_file", "12"},
                                      {"tr_area_file", 113}})},
         {{2, "Tie X"}, {3, "Tie X"}}},
        {"casing sections are checked for their longitudinal and manual bars only",
         {pile_section("round_casing", manual({row(Value("Gone"))}, {{"tr_bar_size", "Tie X"}, {"n_trans", 2}}))},
         {{1, "Gone"}}},
        {"other types",
         {pile_section("elastic", Map{{"bar_size", "Gone"}}), pile_section("steel_pipe", Map{{"bar_size", "Gone"}}),
          pile_section("round_ps", Map{{"bar_size", "Gone"}})},
         {}},
    };
    // The vectors are compared element by element, so the order of the findings is checked too: by
    // section, and within a section the longitudinal name before the transverse one.
    for (const Case& c : cases) EXPECT_EQ(model_check::detail::find_unknown_bars(make_project(c.sections)), c.want) << c.name;
}

TEST_F(UnknownBarTest, DeletingACustomBarIsSeenAtTheNextCheck) {
    const Project p = make_project({pile_section("round_concrete", manual({row(Value("Hollow 40"))}))});
    EXPECT_TRUE(model_check::detail::find_unknown_bars(p).empty());
    // Saving an empty list removes "Hollow 40" while the project stays as it is. The second call
    // must therefore read the catalogue again; a result or catalogue kept from the first call
    // would still come out empty.
    save_custom_rebar({});
    EXPECT_EQ(model_check::detail::find_unknown_bars(p), (R{{1, "Hollow 40"}}));
}

}  // namespace
}  // namespace kelvara::core::model_check
