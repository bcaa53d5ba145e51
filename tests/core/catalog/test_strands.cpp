/*
 * Checks the strand catalogue from the lists a user picks from down to the numbers behind them. A
 * strand is found by grade, size key and an optional index; strength and area then come from the
 * row found, from the key's text or from a fallback. The cfcc type has no rows in that catalogue
 * and goes through its own table, with separate values for SI and US. Expected doubles are exact,
 * since keys carry them as text.
 */
#include "core/catalog/strands.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/base/errors.h"
#include "core/base/numtext.h"

namespace kelvara::core::catalog {
namespace {

// Flattens the choices to their value texts in order, so that one comparison covers both content
// and order.
std::vector<std::string> keys(const std::vector<Choice>& list) {
    std::vector<std::string> out;
    for (const Choice& c : list) out.push_back(c.value.as_text());
    return out;
}

const std::string SPECIAL = "1/2\" 7-wire special A=0.167";
const std::string HALF = "1/2\" 7-wire A=0.153";

TEST(StrandCatalogue, TypesAndCatalogueOrder) {
    EXPECT_EQ(keys(STRAND_TYPES()),
              (std::vector<std::string>{"g250", "g270", "g300", "smooth145", "smooth160", "deformed", "cfcc"}));
    std::vector<std::string> types;
    for (const auto& [t, rows] : STRAND_CATALOG()) types.push_back(t);
    // The catalogue keeps its own order, with smooth160 last, unlike the list of types above. The
    // cfcc type is offered there but has no rows, so its lookup gives a null pointer.
    EXPECT_EQ(types, (std::vector<std::string>{"g250", "g270", "g300", "smooth145", "deformed", "smooth160"}));
    EXPECT_EQ(strand_catalog_rows("cfcc"), nullptr);
}

TEST(StrandCatalogue, ChoicesAndLabels) {
    const auto g270 = strand_choices("g270");
    // A type without rows, an empty one and an unknown one get the g270 choices instead of an
    // empty list.
    for (const char* t : {"cfcc", "", "nope"}) EXPECT_EQ(strand_choices(t), g270) << t;
    ASSERT_EQ(g270.size(), 7u);
    EXPECT_EQ(g270[3].value.as_text(), SPECIAL);
    // The label is metric although the key is in inches: 1/2 in is 12.7 mm, and 0.167 in² * 645.16
    // = 107.7 mm².
    EXPECT_EQ(g270[3].label, "\u230012.7 mm (1/2\") 7-wire special  \u00b7  A=107.7 mm\u00b2");
    // 1/4 in is 6.35 mm, which as a double lies just below that value, so one decimal shows 6.3.
    EXPECT_EQ(strand_choices("g250")[0].label, "\u23006.3 mm (1/4\") 7-wire  \u00b7  A=23.2 mm\u00b2");
    EXPECT_EQ(strand_choices("smooth145")[0].label, "\u230019.0 mm (3/4\") PS bar  \u00b7  A=285.2 mm\u00b2");
    EXPECT_EQ(strand_choices("smooth160"), strand_choices("smooth145"));

    const auto deformed = strand_choices("deformed");
    EXPECT_EQ(deformed[0].label, "\u230015.9 mm (5/8\") PS bar  \u00b7  A=180.6 mm\u00b2  \u00b7  fpu 157 ksi");
    const char* fpu[] = {"157", "150", "160", "150", "160", "150"};
    for (std::size_t i = 0; i < deformed.size(); ++i) {
        const std::string tail = std::string("  \u00b7  fpu ") + fpu[i] + " ksi";
        // Compares only the end of the label. The strength has to be shown here because bars of
        // one nominal size come in two grades.
        EXPECT_EQ(deformed[i].label.substr(deformed[i].label.size() - tail.size()), tail) << i;
    }
}

TEST(StrandCatalogue, SizeList) {
    const auto& sizes = STRAND_SIZES();
    ASSERT_EQ(sizes.size(), 25u);
    EXPECT_EQ(sizes[0].value.as_text(), "3/8\" 7-wire A=0.085");
    EXPECT_EQ(sizes[7].value.as_text(), "1/4\" 7-wire A=0.036");
    EXPECT_EQ(sizes[13].value.as_text(), "5/8\" bar A=0.28");
    EXPECT_EQ(sizes[24].value.as_text(), "1-3/8\" bar A=1.485");
    // The deformed bars keep their fpu piece.
    EXPECT_EQ(sizes[13].label, strand_choices("deformed")[0].label);
}

TEST(StrandCatalogue, EntryLookups) {
    // A valid index wins over the size key, which matches nothing here.
    const StrandRow* r = strand_entry("g270", "anything", Value(3));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->key, HALF);
    // No index 0 in g270, or an index that is no number: the size key decides.
    EXPECT_EQ(strand_entry("g270", SPECIAL, Value(0))->index, 4);
    EXPECT_EQ(strand_entry("g270", SPECIAL, Value("x"))->index, 4);
    // Text counts as an index only when it is a whole number: "3.0" is passed over and the key
    // gives 4, while " 5 " is trimmed and read. A real number is cut to its whole part, so 5.9
    // gives 5.
    EXPECT_EQ(strand_entry("g270", SPECIAL, Value("3.0"))->index, 4);
    EXPECT_EQ(strand_entry("g270", SPECIAL, Value(" 5 "))->index, 5);
    EXPECT_EQ(strand_entry("g270", SPECIAL, Value(5.9))->index, 5);
    EXPECT_EQ(strand_entry("g270", SPECIAL, Value(std::nan("")))->index, 4);

    const StrandRow* special300 = strand_entry("g300", SPECIAL);
    ASSERT_NE(special300, nullptr);
    EXPECT_EQ(special300->index, 3);
    EXPECT_EQ(special300->fpu_ksi, 300.0);
    EXPECT_EQ(strand_entry("g300", ""), nullptr);
    EXPECT_EQ(strand_entry("cfcc", HALF), nullptr);

    // A key of another grade falls back to the same nominal size.
    EXPECT_EQ(strand_entry("g250", HALF)->index, 5);
    EXPECT_EQ(strand_entry("deformed", "1\" bar other")->index, 1);
}

TEST(StrandCatalogue, StrengthAndArea) {
    EXPECT_EQ(strand_fpu_ksi("deformed", "1\" bar 160ksi A=0.85"), 160.0);
    EXPECT_FALSE(strand_fpu_ksi("cfcc", "0.6\" CFCC A=0.1792").has_value());
    // With no row to ask, the last argument is returned as the strength; without it the result is
    // empty.
    EXPECT_EQ(strand_fpu_ksi("cfcc", "x", Value(), 1.5), 1.5);

    EXPECT_EQ(strand_area_in2("g270", ""), 0.153);
    EXPECT_EQ(strand_area_in2("cfcc", cfcc_key(0.6, 0.1792)), 0.1792);
    // The area of the row found wins over the one written in the key: 0.144, not 0.153.
    EXPECT_EQ(strand_area_in2("g250", HALF), 0.144);
    EXPECT_EQ(strand_area_in2("cfcc", "odd A = 0.5 in"), 0.5);
    EXPECT_EQ(strand_area_in2("cfcc", "Area A=0.25"), 0.25);  // the first A without digits is passed
    EXPECT_EQ(strand_area_in2("cfcc", "no area", 0.2), 0.2);
    // An area that is present but malformed is an error naming the key and the text; the fallback
    // serves only a key without any area.
    for (const auto& [size, message] :
         std::vector<std::pair<std::string, std::string>>{
             {"A=.", "Strand size 'A=.': the area '.' is not a number."},
             {"0.6\" CFCC A=1.2.3", "Strand size '0.6\" CFCC A=1.2.3': the area '1.2.3' is not a number."}}) {
        try {
            (void)strand_area_in2("cfcc", size);
            ADD_FAILURE() << size;
        } catch (const ValueError& e) {
            EXPECT_EQ(e.message(), message);
        }
    }
}

TEST(StrandCatalogue, CfccKeys) {
    EXPECT_EQ(cfcc_key(0.4, 0.0896), "0.4\" CFCC A=0.0896");
    EXPECT_EQ(cfcc_key(1.0, 0.4723), "1.0\" CFCC A=0.4723");
    // The shortest text that reads back to the same double is written, so strand_area_in2()
    // recovers the area from the key exactly.
    EXPECT_EQ(cfcc_key(0.4921259842519685, 0.1178002356004712), "0.4921259842519685\" CFCC A=0.1178002356004712");
}

TEST(StrandCatalogue, CfccRows) {
    const auto& t = CFCC_TABLE();
    EXPECT_EQ(cfcc_row(), t[2]);
    EXPECT_EQ(cfcc_row(0.1), t[0]);
    // Without a positive area the nearest diameter decides: 0.55 is 0.05 from 0.6 but 0.058 from
    // 0.4921.
    EXPECT_EQ(cfcc_row(0.0, 0.55), t[2]);
    EXPECT_EQ(cfcc_row(-1.0, 0.45), t[1]);
    EXPECT_EQ(cfcc_row(0.1792, 0.4), t[2]);  // the area decides

    EXPECT_EQ(cfcc_breaking_fpu_ksi(0.09, 353.81277901785717), 354.5);
    EXPECT_EQ(cfcc_breaking_fpu_ksi(0.0896, 300.0), 300.0);
    EXPECT_EQ(cfcc_breaking_fpu_ksi(0.1792, 338.7576729910714), 338.7576729910714);

    struct EsCase {
        Value index;
        double es;
    };
    // An empty index and one without a value of its own give 22481. 6.9 is cut to 6, but the text
    // "6.0" is no whole number and falls to the default.
    const EsCase es[] = {{Value(), 22481.0},   {Value(6), 19870.0},   {Value(7), 19870.0},  {Value(0), 24221.0},
                         {Value(3), 22481.0},  {Value("7"), 19870.0}, {Value(6.9), 19870.0}, {Value("6.0"), 22481.0}};
    for (const auto& c : es) EXPECT_EQ(cfcc_es_ksi(c.index), c.es) << repr(c.index);

    EXPECT_EQ(cfcc_dia_in(0.4921259842519685, "US"), 0.5);
    EXPECT_EQ(cfcc_dia_in(0.4921259842519685, "SI"), 0.4921259842519685);
    // SI uses the metric size of the same strand: 15.2 mm / 25.4 = 0.5984 in, with an area of
    // 115.6 mm² / 645.16 = 0.17918 in².
    EXPECT_EQ(cfcc_dia_in(0.6, "SI"), 0.5984251968503937);
    EXPECT_EQ(cfcc_dia_in(0.6, "US"), 0.6);
    EXPECT_EQ(cfcc_area_in2(0.1792, 0.6, "SI"), 0.17918035836071672);
    EXPECT_EQ(cfcc_area_in2(0.1792, 0.6, "US"), 0.1792);

    EXPECT_EQ(cfcc_row_for_file_index(Value(8)), t[0]);
    EXPECT_EQ(cfcc_row_for_file_index(Value("x")), t[0]);
    EXPECT_EQ(cfcc_row_for_file_index(Value(4), "SI"),
              (CfccRow{0.5984251968503937, 0.17918035836071672, 338.7576729910714}));
    // Index 0 has a row of its own, which differs from the first table row that an unknown index
    // falls back to.
    EXPECT_EQ(cfcc_row_for_file_index(Value(0), "US"), (CfccRow{0.2, 0.0236, 362.5963983050848}));
}

TEST(StrandCatalogue, ManualRows) {
    EXPECT_EQ(manual_strand_row("cfcc", Value(4), "US"), (ManualStrandRow{cfcc_key(0.6, 0.1792), 0.6, 0.1792}));
    EXPECT_EQ(manual_strand_row("cfcc", Value(4), "SI"),
              (ManualStrandRow{cfcc_key(0.5984251968503937, 0.17918035836071672), 0.5984251968503937,
                               0.17918035836071672}));
    const ManualStrandRow r3 = manual_strand_row("cfcc", Value(3), "US");
    EXPECT_EQ(r3.key, cfcc_key(0.4921259842519685, 0.1178002356004712));
    // The key keeps the exact 12.5 mm size, 0.4921 in, while the diameter beside it is the nominal
    // 0.5.
    EXPECT_EQ(r3.dia_in, 0.5);
    EXPECT_EQ(manual_strand_row("g270", Value(3)), (ManualStrandRow{HALF, 0.5, 0.153}));
    // No row has this index and no key is given to fall back on, so the result is an empty key
    // with zeros.
    EXPECT_EQ(manual_strand_row("g270", Value(0)), (ManualStrandRow{"", 0.0, 0.0}));
}

}  // namespace
}  // namespace kelvara::core::catalog
