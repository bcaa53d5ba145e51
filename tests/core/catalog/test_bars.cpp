/*
 * Checks the built-in bar catalogue: the position and flags of its rows, the choice lists and
 * labels made for them, and the search back from a printed size to a key. Look-ups that can fall
 * through to the user's custom bars run in BarLookups, on a fresh settings folder, so a catalogue
 * on the machine cannot change the result. Catalogue positions count from 1 while the vectors
 * count from 0, hence the shifts by one.
 */
#include "core/catalog/bars.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/catalog/custom_rebar.h"
#include "core/catalog/settings_dir.h"

namespace kelvara::core::catalog {
namespace {

using testing::SettingsDirTest;

std::string key_of(const Choice& c) { return c.value.as_text(); }

TEST(BarCatalogue, FamiliesInOrderWithTheirCounts) {
    const auto& rows = VORDA_BAR_CATALOG();
    ASSERT_EQ(rows.size(), 148u);
    struct Family {
        const char* first;
        const char* last;
        int from, to;  // 1-based positions
    };
    // The ranges follow each other without gaps: 11 + 8 + 10 + 13 + 7 + 8 + 91 = 148. A row added
    // inside one family moves every later position.
    const Family families[] = {
        {"US Std. #3", "US Std. #18", 1, 11}, {"Can.Std. 10M", "Can.Std. 55M", 12, 19},
        {"Euro 6 mm", "Euro 40 mm", 20, 29},  {"JD 6", "JD 41", 30, 42},
        {"AS12", "AS36", 43, 49},             {"NZ6", "NZ40", 50, 57},
        {"Metric D3", "Metric D90", 58, 148},
    };
    for (const auto& f : families) {
        EXPECT_EQ(rows[f.from - 1].key, f.first);
        EXPECT_EQ(rows[f.to - 1].key, f.last);
        EXPECT_EQ(vorda_bar_index(f.first), f.from);
        EXPECT_EQ(vorda_bar_index(f.last), f.to);
    }
    // The fractional sizes sit between the whole ones. D3 is at 58, so D63 is at 118 and D63.5
    // takes 119; D76.2 and D88.9 each push the later rows on by one more.
    EXPECT_EQ(vorda_bar_index("Metric D63.5"), 119);
    EXPECT_EQ(vorda_bar_index("Metric D76.2"), 133);
    EXPECT_EQ(vorda_bar_index("Metric D88.9"), 146);
    EXPECT_EQ(rows[118].label, "63.5 mm (2.5 in.)");
    EXPECT_EQ(rows[57].label, "3 mm");

    int refusing = 0;
    // Each flag adds 0 or 1, so this counts the rows that refuse.
    for (const auto& r : rows) refusing += r.refuses_bundle3;
    EXPECT_EQ(refusing, 30);
    EXPECT_TRUE(rows[77].refuses_bundle3);   // Metric D23
    EXPECT_TRUE(rows[99].refuses_bundle3);   // Metric D45
    // The flag is stored for each row and does not follow from the diameter: D45 refuses, yet the
    // thicker D46 does not.
    EXPECT_FALSE(rows[100].refuses_bundle3); // Metric D46
    EXPECT_FALSE(vorda_bar_info("NZ40")->refuses_bundle3);
    EXPECT_EQ(vorda_bar_info("Metric D7")->area_mm2, 38.48451000647497);  // stored, not pi*d*d/4
}

TEST(BarCatalogue, KeysAreUnique) {
    const auto& table = VORDA_BAR_TABLE();
    // Starting j after i compares each pair once and never a row with itself.
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j) EXPECT_NE(table[i].first, table[j].first);
}

TEST(BarCatalogue, ChoiceLists) {
    // The three partial lists add up to the catalogue, 11 + 46 + 91 = 148; BAR_SIZES has one entry
    // more, the custom choice at its end.
    EXPECT_EQ(BAR_SIZES_STD().size(), 11u);
    EXPECT_EQ(BAR_SIZES_NAMED().size(), 46u);
    EXPECT_EQ(BAR_SIZES_METRIC().size(), 91u);
    ASSERT_EQ(BAR_SIZES_CATALOG().size(), 148u);
    ASSERT_EQ(BAR_SIZES().size(), 149u);
    EXPECT_EQ(METRIC_BAR_DIAMETERS().size(), 91u);

    const auto& cat = BAR_SIZES_CATALOG();
    EXPECT_EQ(key_of(cat[0]), "US Std. #3");
    EXPECT_EQ(key_of(cat[10]), "US Std. #18");
    EXPECT_EQ(key_of(cat[11]), "Can.Std. 10M");
    EXPECT_EQ(key_of(cat[56]), "NZ40");
    EXPECT_EQ(key_of(cat[57]), "Metric D3");
    EXPECT_EQ(key_of(cat[147]), "Metric D90");
    EXPECT_EQ(BAR_SIZES().back(), (Choice{Value("custom"), "Custom (enter diameter)"}));

    struct Case {
        const std::vector<Choice>* list;
        std::size_t at;
        const char* key;
        const char* label;
    };
    // The index counts within each list: JD 6 is at 18 in the named list, after 8 Canadian and 10
    // Euro sizes. Diameters are rounded to three decimals, so 43.0022 shows as 43.002, and
    // trailing zeros are dropped.
    const Case cases[] = {
        {&BAR_SIZES_STD(), 6, "US Std. #9", "US #9  \u00b7  \u230028.651 mm"},
        {&BAR_SIZES_STD(), 9, "US Std. #14", "US #14  \u00b7  \u230043.002 mm"},
        {&BAR_SIZES_STD(), 0, "US Std. #3", "US #3  \u00b7  \u23009.525 mm"},
        {&BAR_SIZES_NAMED(), 0, "Can.Std. 10M", "Can.Std. 10M  \u00b7  \u230011.3 mm"},
        {&BAR_SIZES_NAMED(), 8, "Euro 6 mm", "Euro 6 mm  \u00b7  \u23006 mm"},
        {&BAR_SIZES_NAMED(), 18, "JD 6", "JD 6  \u00b7  \u23006.35 mm"},
        {&BAR_SIZES_METRIC(), 0, "Metric D3", "D3  \u00b7  \u23003 mm (metric)"},
        {&BAR_SIZES_METRIC(), 61, "Metric D63.5", "D63.5  \u00b7  \u230063.5 mm (metric)"},
    };
    for (const auto& c : cases) {
        ASSERT_LT(c.at, c.list->size());
        EXPECT_EQ(key_of((*c.list)[c.at]), c.key);
        EXPECT_EQ((*c.list)[c.at].label, c.label);
    }
}

TEST(BarCatalogue, MembershipAndBundles) {
    EXPECT_TRUE(is_catalog_bar("US Std. #3"));
    EXPECT_TRUE(is_catalog_bar("Metric D90"));
    // "custom" is offered as a choice but has no catalogue row, so it has no position either.
    EXPECT_FALSE(is_catalog_bar("custom"));
    EXPECT_FALSE(is_catalog_bar(" US Std. #3"));  // catalogue keys are not trimmed
    EXPECT_FALSE(is_catalog_bar("us std. #3"));
    EXPECT_FALSE(vorda_bar_index("custom").has_value());
    // The function answers false for every catalogue key, also for the 30 rows whose own
    // refuses_bundle3 is set; that flag has to be read from the row.
    for (const auto& r : VORDA_BAR_CATALOG()) EXPECT_FALSE(bar_refuses_bundle3(r.key)) << r.key;
}

TEST(BarCatalogue, LabelsInAUsProject) {
    struct Case {
        const char* key;
        const char* shown;
    };
    // The millimetres are divided by 25.4, so 11.3 mm shows as 0.445 in. US sizes drop trailing
    // zeros ("1 in"), while metric ones keep three decimals ("2.500 in").
    const Case cases[] = {
        {"US Std. #3", "US #3  \u00b7  \u23000.375 in"},
        {"US Std. #8", "US #8  \u00b7  \u23001 in"},
        {"US Std. #9", "US #9  \u00b7  \u23001.128 in"},
        {"Can.Std. 10M", "Can.Std. 10M  \u00b7  \u23000.445 in"},
        {"Euro 6 mm", "Euro 6 mm  \u00b7  \u23000.236 in"},
        {"Metric D3", "D3  \u00b7  \u23000.118 in (metric)"},
        {"Metric D63.5", "D63.5  \u00b7  \u23002.500 in (metric)"},
        {"custom", "Custom (enter diameter)"},
    };
    for (const auto& c : cases) {
        std::string label;
        for (const Choice& ch : BAR_SIZES())
            if (ch.value.as_text() == c.key) label = ch.label;
        EXPECT_EQ(bar_size_label(c.key, label, "US"), c.shown) << c.key;
        // In SI the label passed in comes back unchanged.
        EXPECT_EQ(bar_size_label(c.key, label, "SI"), label) << c.key;
    }
    EXPECT_THROW(bar_size_label("US Std. #99", "x", "US"), KeyError);
}

class BarLookups : public SettingsDirTest {};

TEST_F(BarLookups, AreasAndDiametersInInches) {
    EXPECT_EQ(bar_area_in2("US Std. #8"), 0.79);
    // These comparisons are exact, so the look-up must do this same single division; multiplying
    // by a rounded reciprocal could differ in the last bit.
    EXPECT_EQ(bar_area_in2("Can.Std. 10M"), 100.0 / 645.16);
    EXPECT_EQ(bar_dia_in("US Std. #9"), 28.6512 / 25.4);
    EXPECT_NEAR(*bar_dia_in("US Std. #9"), 1.128, 1e-12);
    EXPECT_EQ(bar_dia_in("Metric D10"), 10.0 / 25.4);
    // Sentinels match in any letter case and with spaces around them. They give the caller's
    // default area, 0.79 when none is passed, and no diameter.
    for (const char* sentinel : {"custom", "", "CUSTOM", "  Custom ", "none", " NONE"}) {
        EXPECT_EQ(bar_area_in2(sentinel), 0.79) << sentinel;
        EXPECT_EQ(bar_area_in2(sentinel, 0.5), 0.5) << sentinel;
        EXPECT_FALSE(bar_dia_in(sentinel).has_value()) << sentinel;
    }
    EXPECT_EQ(bar_area_in2(key_text(Value())), 0.79);  // an absent key
}

TEST_F(BarLookups, UnknownNamesAreRefused) {
    const std::string msg =
        "Custom rebar 'My Bar' was not found in the custom rebar catalogue (the catalogue is missing or damaged, "
        "or the bar name was deleted).";
    try {
        bar_area_in2("My Bar");
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_EQ(e.message(), msg);
    }
    try {
        bar_dia_in("My Bar");
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_EQ(e.message(), msg);
    }
    // The leading space keeps this from matching the catalogue key, and no custom bar has that
    // name, so it is refused like any unknown name.
    EXPECT_THROW(bar_dia_in(" US Std. #3"), ValueError);
}

TEST_F(BarLookups, CustomBarsAreFoundByTrimmedName) {
    // Solid has an outer diameter of 0, which means not given, so its diameter is worked out from
    // its area: sqrt(4 * 1.0 / pi), about 1.128 in.
    save_custom_rebar(List{
        Value(Map{{"name", "Hollow"}, {"od_in", 1.5}, {"id_in", 0.5}, {"area_in2", 1.2}, {"area_manual", false}}),
        Value(Map{{"name", "Solid"}, {"od_in", 0.0}, {"id_in", 0.0}, {"area_in2", 1.0}, {"area_manual", true}}),
        Value(Map{{"name", "custom"}, {"od_in", 2.0}, {"area_in2", 3.0}}),
    });
    EXPECT_EQ(bar_area_in2("  Hollow "), 1.2);
    EXPECT_EQ(bar_dia_in("Hollow"), 1.5);
    EXPECT_EQ(bar_dia_in("Solid"), std::sqrt(4.0 * 1.0 / M_PI));
    // A custom bar named like a sentinel is found before the sentinel test.
    EXPECT_EQ(bar_area_in2("custom"), 3.0);
    EXPECT_EQ(bar_dia_in("custom"), 2.0);
    // No custom bar is called "none", so this one does reach the sentinel test.
    EXPECT_EQ(bar_area_in2("none"), 0.79);
}

TEST(BarCatalogue, KeyFromPrintedSize) {
    struct Case {
        Value dia, area;
        const char* units;
        std::optional<long long> row_position;
        const char* key;
    };
    // Three rows have 12 mm and 113 mm²: Euro 12 mm, AS12 and NZ12. The row position decides
    // between them; without one, or with one that is not a candidate, the first in catalogue order
    // wins. An area of 113.1 picks Metric D12 instead. Numbers given as text are accepted; an
    // absent size, text that is no number, a zero area or a size near no row gives the fallback.
    const Case cases[] = {
        {0.375, 0.11, "US", std::nullopt, "US Std. #3"},
        {1.125, 1.0, "US", std::nullopt, "US Std. #9"},  // through the tolerance step
        {12.0, 113.0, "SI", std::nullopt, "Euro 12 mm"},
        {12.0, 113.0, "SI", 43, "AS12"},
        {12.0, 113.0, "SI", 52, "NZ12"},
        {12.0, 113.0, "SI", 7, "Euro 12 mm"},  // no candidate there: the first
        {12.0, 113.1, "SI", std::nullopt, "Metric D12"},
        {"12", "113.1", "SI", std::nullopt, "Metric D12"},
        {12.0, 0.0, "SI", std::nullopt, "custom"},
        {"abc", 113.0, "SI", std::nullopt, "custom"},
        {Value(), 113.0, "SI", std::nullopt, "custom"},
        {500.0, 5.0, "SI", std::nullopt, "custom"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bar_key_from_size(c.dia, c.area, c.units, "custom", c.row_position), c.key) << repr(c.dia);
    // The fallback is the caller's fourth argument and is returned as given.
    EXPECT_EQ(bar_key_from_size(12.0, -1.0, "SI", "keep"), "keep");
}

TEST(BarCatalogue, KeyText) {
    EXPECT_EQ(key_text(Value()), "");
    // Zero and false count as absent, just like an empty Value, so they become the "" sentinel; 5
    // becomes "5".
    EXPECT_EQ(key_text(Value(0)), "");
    EXPECT_EQ(key_text(Value(false)), "");
    EXPECT_EQ(key_text(Value("AS12")), "AS12");
    EXPECT_EQ(key_text(Value(5)), "5");
}

}  // namespace
}  // namespace kelvara::core::catalog
