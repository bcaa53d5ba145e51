/*
 * Pins how loosely typed section parameters turn into numbers, and which source wins when several
 * could supply a bar's size. The first tests cover single values: default, zero, text and
 * truncation. The later ones build on those rules for transverse bars and for main bars, whose
 * area and diameter may come from the custom catalogue, the stored values or a standard size. SI
 * results are in metres, US results in inches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "core/base/errors.h"
#include "core/catalog/custom_rebar.h"
#include "core/fiber_builders/readers.h"
#include "core/section_props/reinforcement.h"

namespace kelvara::core::fiber_builders {

using catalog::save_custom_rebar;

namespace {

// Differs from every number stored in the table, so a result of 50 can only be the default.
constexpr double D = 50.0;  // the default handed to every reader below

struct ReaderCase {
    const char* what;
    std::optional<Value> stored;  // nullopt: the key is missing
    // Expected results of nonblank_number_or, present_number_or and Reader, in that order.
    double pf, present_number, g;
};

// The three readers differ only in what counts as "not given".
TEST(Readers, OneTableOfStoredValues) {
    // Numeric zero and false separate the readers: present_number_or keeps them as 0, the other
    // two take the default. The text "0" is not blank and reads as 0 in all three, while "2,5"
    // does not parse and gives 50.
    const ReaderCase cases[] = {
        {"missing", std::nullopt, D, D, D},
        {"null", Value(), D, D, D},
        {"zero", Value(0), D, 0.0, D},
        {"real zero", Value(0.0), D, 0.0, D},
        {"false", Value(false), D, 0.0, D},
        {"true", Value(true), 1.0, 1.0, 1.0},
        {"empty text", Value(""), D, D, D},
        {"blanks only", Value("   "), D, D, D},
        {"padded number", Value(" 2.5 "), 2.5, 2.5, 2.5},
        {"decimal comma", Value("2,5"), D, D, D},
        {"text zero", Value("0"), 0.0, 0.0, 0.0},
        {"number", Value(12.5), 12.5, 12.5, 12.5},
        {"empty list", Value(List{}), D, D, D},
        {"non-empty list", Value(List{Value(1)}), D, D, D},
    };
    for (const ReaderCase& c : cases) {
        Map p;
        if (c.stored) p["k"] = *c.stored;
        EXPECT_EQ(nonblank_number_or(p, "k", D), c.pf) << c.what;
        EXPECT_EQ(present_number_or(p, "k", D), c.present_number) << c.what;
        EXPECT_EQ((Reader{p}("k", D)), c.g) << c.what;
    }
}

TEST(Readers, WholeNumbersAndTruncation) {
    EXPECT_EQ(whole_number(Value("12")), 12);
    EXPECT_EQ(whole_number(Value(" -3 ")), -3);
    // A stored real is cut to a whole number, but text must already be one: "2.5" is refused
    // below.
    EXPECT_EQ(whole_number(Value(7.9)), 7);
    EXPECT_EQ(whole_number(Value(true)), 1);
    EXPECT_EQ(whole_number(Value("2.5")), std::nullopt);
    EXPECT_EQ(whole_number(Value("abc")), std::nullopt);
    EXPECT_EQ(whole_number(Value()), std::nullopt);
    // Cutting goes towards zero; rounding down would give -3.
    EXPECT_EQ(trunc_int(-2.9), -2);
    EXPECT_THROW(trunc_int(std::numeric_limits<double>::infinity()), OverflowError);
    EXPECT_THROW(trunc_int(std::nan("")), ValueError);
}

TEST(Readers, RowValues) {
    Map row;
    row["y"] = Value("");
    // A stored blank comes back as it is. The default is for a missing key or a row that is not a
    // map.
    EXPECT_EQ(fiber_builders::detail::row_field(Value(row), "y", Value(1.0)), Value(""));
    EXPECT_EQ(fiber_builders::detail::row_field(Value(row), "x", Value(0.0)), Value(0.0));
    EXPECT_EQ(fiber_builders::detail::row_field(Value(3), "y", Value(0.0)), Value(0.0));
}

TEST(TransverseBar, ExplicitValuesOnlyWhenBothArePositive) {
    Map p;
    p["tr_dia_file"] = 12.7;
    p["tr_area_file"] = 126.7;
    const auto [d, a] = transverse_bar_dims(p, "SI");
    EXPECT_EQ(d, 0.0127);
    EXPECT_EQ(a, 126.7 * 1e-06);
    // The diameter alone is not used: both numbers now come from the catalogue, and the area goes
    // from 126.7 to 129.032 mm².
    p.erase("tr_area_file");
    const auto [d2, a2] = transverse_bar_dims(p, "SI");  // the #4 of the catalogue
    EXPECT_EQ(d2, 0.5 * 0.0254);
    EXPECT_EQ(a2, 0.2 * 0.00064516);
}

TEST(TransverseBar, MarkersAndTheDefaultSize) {
    for (const char* marker : {"custom", ""}) {
        Map p;
        p["tr_bar_size"] = marker;
        EXPECT_EQ(transverse_bar_dims(p, "SI"), std::make_pair(0.0127, 0.000129032)) << marker;
        EXPECT_EQ(transverse_bar_dims(p, "US"), std::make_pair(0.5, 0.2)) << marker;
    }
    Map none;
    EXPECT_EQ(transverse_bar_dims(none, "US"), std::make_pair(0.5, 0.2));
    Map p;
    p["tr_bar_size"] = "US Std. #5";
    EXPECT_EQ(transverse_bar_dims(p, "US").second, 0.31);
    // An unknown name throws, unlike the empty or custom marker, which takes the default 0.5 in
    // bar.
    p["tr_bar_size"] = "no such bar";
    EXPECT_THROW(transverse_bar_dims(p, "US"), ValueError);
}

TEST(TransverseBar, Inset) {
    Map p;
    p["tr_dia_file"] = 10.0;
    p["plain_no_rebars"] = true;
    EXPECT_EQ(fiber_builders::detail::transverse_inset(p, "SI"), 0.0);
    p.erase("plain_no_rebars");
    EXPECT_EQ(fiber_builders::detail::transverse_inset(p, "SI"), 0.01);  // whatever n_trans says
    // A stored zero diameter means no inset, even with n_trans = 2. When the key is missing, as in
    // q below, the same n_trans brings in the default bar and 0.0127.
    p["tr_dia_file"] = 0;
    p["n_trans"] = 2;
    EXPECT_EQ(fiber_builders::detail::transverse_inset(p, "SI"), 0.0);
    Map q;
    EXPECT_EQ(fiber_builders::detail::transverse_inset(q, "SI"), 0.0);
    for (const Value& n : {Value(0), Value("abc"), Value("")}) {
        q["n_trans"] = n;
        EXPECT_EQ(fiber_builders::detail::transverse_inset(q, "SI"), 0.0);
    }
    q["n_trans"] = 2;
    EXPECT_EQ(fiber_builders::detail::transverse_inset(q, "SI"), 0.0127);
    q["tr_dia_file"] = "x";
    EXPECT_THROW(fiber_builders::detail::transverse_inset(q, "SI"), ValueError);
}

// --- Bar area and diameter with the custom catalogue --------------------------

class CustomBars : public ::testing::Test {
protected:
    // The saved catalogue outlives a single test, so the fixture fills it before and empties it
    // after; otherwise later tests could find these names.
    void SetUp() override {
        auto bar = [](const char* name, double od, double area) {
            Map m;
            m["name"] = name;
            m["od_in"] = od;
            m["id_in"] = 0.0;
            m["area_in2"] = area;
            return Value(m);
        };
        // Round has no outer diameter, so its diameter has to come from the area: √(4·0.79/π) =
        // 1.0029253.
        save_custom_rebar(List{bar("Thread 32", 1.3, 1.25), bar("Round", 0.0, 0.79)});
    }
    void TearDown() override { save_custom_rebar(List{}); }
};

TEST_F(CustomBars, CatalogueWinsOverStoredValues) {
    Map p;
    p["bar_size"] = " Thread 32 ";
    p["bar_area"] = 400.0;
    p["bar_dia"] = 25.0;
    EXPECT_EQ(section_props::bar_area_base(p, "US"), 1.25);
    EXPECT_EQ(section_props::bar_dia_base(p, "US"), 1.3);
    EXPECT_EQ(fiber_builders::detail::custom_catalog_bar(p["bar_size"]), std::make_pair(1.25, 1.3));
    EXPECT_EQ(fiber_builders::detail::custom_catalog_bar(Value("thread 32")), std::nullopt);  // letter case counts
    EXPECT_EQ(fiber_builders::detail::custom_catalog_bar(Value("US Std. #8")), std::nullopt);
    for (const char* m : {"Custom", "CUSTOM", "None", ""}) EXPECT_EQ(fiber_builders::detail::custom_catalog_bar(Value(m)), std::nullopt) << m;
}

TEST_F(CustomBars, DiameterFromTheAreaWhenNoOuterDiameter) {
    Map p;
    p["bar_size"] = "Round";
    EXPECT_NEAR(section_props::bar_dia_base(p, "US"), 1.0029253, 5e-8);
}

TEST_F(CustomBars, DeletedBarFallsBackToStoredValuesOrFails) {
    Map p;
    p["bar_size"] = "Gone";
    p["bar_area"] = 500.0;
    // The stored 500 mm² answers for the area, but no diameter is stored, so that request throws.
    // The rfind from position 0 below tests that the message starts with the text.
    EXPECT_EQ(section_props::bar_area_base(p, "SI"), 500.0 * 1e-6);
    try {
        section_props::bar_dia_base(p, "SI");
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Custom rebar 'Gone' was not found", 0), 0u) << e.what();
    }
}

TEST(BarArea, Rules) {
    Map p;
    EXPECT_EQ(section_props::bar_area_base(p, "SI"), 0.79 * 0.00064516);
    EXPECT_EQ(section_props::bar_dia_base(p, "SI"), 0.0254);
    p["bar_size"] = "custom";
    p["bar_area_manual"] = false;
    p["bar_dia"] = 25;
    p["bar_area"] = 400;
    // With bar_area_manual false the area follows the diameter, 490.87 mm², and the stored 400 is
    // ignored. Once the flag is gone, the stored 500 counts.
    EXPECT_EQ(section_props::bar_area_base(p, "SI"), std::numbers::pi * 0.025 * 0.025 / 4.0);
    p.erase("bar_area_manual");
    p["bar_area"] = 500;
    EXPECT_EQ(section_props::bar_area_base(p, "SI"), 500 * 1e-6);
    Map q;
    q["bar_size"] = "custom";
    EXPECT_EQ(section_props::bar_area_base(q, "US"), 0.79);
    EXPECT_EQ(section_props::bar_dia_base(q, "US"), 1.0);
    Map r;
    r["bar_size"] = "US Std. #8";
    r["bar_area"] = 0;
    r["bar_dia"] = 25;
    // An area of 0 counts as not given, and the stored diameter comes before the named size:
    // 490.87 mm², not the 509.68 mm² of a #8.
    EXPECT_EQ(section_props::bar_area_base(r, "SI"), std::numbers::pi * 0.025 * 0.025 / 4.0);
}

}  // namespace
}  // namespace kelvara::core::fiber_builders
