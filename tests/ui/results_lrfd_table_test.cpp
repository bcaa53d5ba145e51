// The LRFD results table without its widgets: cell texts and their sort
// order, the summary and governing lines, filters and search, details,
// copied text, headers in both unit systems, and checks whose verdict and
// governing D/C disagree.
#include <cmath>

#include <gtest/gtest.h>

#include "results_dialogs_support.h"
#include "ui/dialogs/lrfd_results/lrfd_table.h"

namespace kelvara::ui::dialogs::lrfd_results {
namespace {

using core::List;
using core::Map;
using core::Value;

// Checks the functions behind the LRFD table on hand-made records, with no widget involved.
// section_row and record build the maps, checks_of turns a record into its flexure and shear
// checks, and the text, filter and detail functions take the record together with that pair. A D/C
// is the size of the developed force over the capacity, so the expected numbers can be worked out
// from the arguments. The last test repeats the basic checks on the example's real records.
Map section_row(long long section, double dev_m, Value phi_mn, double dev_v = 1.0, Value phi_vn = Value(100.0)) {
    return Map{{"section", section}, {"dev_moment", dev_m}, {"phiMn", std::move(phi_mn)}, {"dev_shear", dev_v},
               {"phiVn", std::move(phi_vn)}, {"phi_moment", 0.9}, {"phi_shear", 0.75}};
}

// By default the record converges and passes both checks. Its own dev_moment, phiMn, dev_shear and
// phiVn count when rows is empty, giving 50/100 = 0.5 in flexure and 5/50 = 0.1 in shear;
// otherwise the section rows decide. A record built as not converged also gets an abort reason.
Map record(std::string name, List rows, bool moment_pass = true, bool shear_pass = true, bool converged = true) {
    return Map{{"name", std::move(name)},      {"formula", "1.25*DC + 1.75*LL"},
               {"dev_moment", 50.0},            {"dev_shear", 5.0},
               {"phiMn", 100.0},                {"phiVn", 50.0},
               {"per_section", std::move(rows)}, {"phi_flexure", 0.9},
               {"phi_shear", 0.85},             {"top_deflection", 0.012},
               {"top_slope", -0.001},           {"moment_pass", moment_pass},
               {"shear_pass", shear_pass},      {"converged", converged},
               {"abort_reason", converged ? "" : "iteration_limit"}, {"axial", -350.0}};
}

// Keeps the order of the records, since summary_text and governing_text match the two lists by
// position.
std::vector<CheckPair> checks(const List& records) {
    std::vector<CheckPair> out;
    for (const Value& r : records) out.push_back(checks_of(r.as_map()));
    return out;
}

TEST(LrfdTable, NumberTextsAndTheirOrder) {
    struct Case {
        std::optional<double> v;
        const char* spec;
        const char* text;
    };
    // A missing number reads as a dash and infinity as its sign, whichever direction it has; ".6g"
    // drops trailing zeros where ".2f" and ".3f" keep them.
    for (const Case& c : {Case{std::nullopt, ".6g", "\u2014"}, Case{INFINITY, ".3f", "\u221e"},
                          Case{-INFINITY, ".6g", "\u221e"}, Case{1.23456789, ".6g", "1.23457"},
                          Case{0.9, ".2f", "0.90"}, Case{1.2, ".3f", "1.200"}, Case{3.0, ".6g", "3"}})
        EXPECT_EQ(number_text(c.v, c.spec), QString::fromUtf8(c.text));
    // Infinity counts as a number and sorts after 10.5, but still before the two missing values.
    std::vector<std::optional<double>> cells{10.5, std::nullopt, 0.95, INFINITY, 1.2, std::nullopt, -1.0};
    std::stable_sort(cells.begin(), cells.end(), number_less);
    EXPECT_EQ(cells, (std::vector<std::optional<double>>{-1.0, 0.95, 1.2, 10.5, INFINITY, std::nullopt, std::nullopt}));
    // Two missing values must compare as equal; if one were less than the other, the comparison
    // would not be a strict weak ordering and sorting with it would be undefined.
    EXPECT_FALSE(number_less(std::nullopt, std::nullopt));
}

TEST(LrfdTable, SummaryAndGoverningLines) {
    const List none;
    EXPECT_EQ(summary_text(none, {}), QString::fromUtf8("0 combinations  \u00b7  0 converged  \u00b7  0 capacity failures  "
                                                        "\u00b7  0 not converged"));
    EXPECT_EQ(governing_text(none, {}), QStringLiteral("Flexure: no converged capacity check available\n"
                                                       "Shear: no converged capacity check available"));
    // Flexure ratios: A has 80/100 = 0.8, B has 120/100 and 60/50, both 1.2, and C did not
    // converge. Shear is 1/100 = 0.01 throughout.
    const List three{Value(record("A", {Value(section_row(1, 80.0, 100.0))})),
                     Value(record("B", {Value(section_row(1, 120.0, 100.0)), Value(section_row(2, 60.0, 50.0))}, false,
                                  false)),
                     Value(record("C", {Value(section_row(1, 10.0, 100.0))}, true, true, false))};
    const auto c = checks(three);
    // B fails in flexure and in shear and still counts as one failure, because combinations are
    // counted and not checks. C appears under not converged alone.
    EXPECT_EQ(summary_text(three, c), QString::fromUtf8("3 combinations  \u00b7  2 converged  \u00b7  1 capacity failure  "
                                                        "\u00b7  1 not converged"));
    EXPECT_EQ(governing_text(three, c), QString::fromUtf8("Flexure: D/C 1.200 \u2014 #2 B\nShear: D/C 0.010 \u2014 #1 A"))
        << "a tie of shear ratios goes to the lower number";
    // One record takes the singular form.
    const List one{Value(record("Solo", {}, false))};
    EXPECT_TRUE(summary_text(one, checks(one)).startsWith(QStringLiteral("1 combination  ")));
}

TEST(LrfdTable, CellsOfOneRecord) {
    // The moment of -80 is shown and rated by its size: 80 and 0.800. Section 2 has no flexural
    // capacity and so no ratio, which leaves section 1 to govern.
    const Map r = record("Strength I", {Value(section_row(1, -80.0, 100.0)), Value(section_row(2, 20.0, Value()))});
    const auto cells = row_cells(r, checks_of(r), 4);
    // Index 4 is shown as number 5. The shear factor 0.75 comes from the section row, not the 0.85
    // of the record, and the axial force keeps its sign where the moment loses it.
    const char* texts[COLUMN_COUNT] = {"5",   "Strength I", "0.90", "80",  "100",   "0.800",  "OK",   "0.75",
                                       "1",   "100",        "0.010", "OK", "0.012", "-0.001", "-350"};
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        EXPECT_EQ(cells[static_cast<std::size_t>(c)].text, QString::fromUtf8(texts[c])) << c;
        EXPECT_EQ(cells[static_cast<std::size_t>(c)].numeric, is_numeric_column(c)) << c;
    }
    EXPECT_EQ(cells[5].number, 0.8);
    // Keys that are absent must give dashes and not throw; the verdict is still n/c, since that
    // follows from the converged flag.
    Map bare{{"name", "Bare"}, {"converged", false}};
    const auto b = row_cells(bare, checks_of(bare), 0);
    EXPECT_EQ(b[6].text, "n/c");
    EXPECT_EQ(b[5].text, QString::fromUtf8("\u2014"));
    EXPECT_EQ(b[12].text, QString::fromUtf8("\u2014"));
    EXPECT_EQ(b[14].text, QString::fromUtf8("\u2014")) << "a record without its thrust";
    // A combination without a solution: what its last iterate developed and
    // where it left the head are no numbers, beside its capacities.
    const Map nc = record("Extreme", {Value(section_row(1, 80.0, 100.0))}, true, true, false);
    const auto n = row_cells(nc, checks_of(nc), 0);
    for (const int c : {3, 5, 8, 10, 12, 13}) {
        EXPECT_EQ(n[static_cast<std::size_t>(c)].text, QString::fromUtf8("\u2014")) << c;
        // The sort value has to be missing along with the text, or the row would be ordered by a
        // number the user cannot see.
        EXPECT_FALSE(n[static_cast<std::size_t>(c)].number.has_value()) << c;
    }
    EXPECT_EQ(n[4].text, QStringLiteral("100"));
    EXPECT_EQ(n[6].text, QStringLiteral("n/c"));
    EXPECT_EQ(n[14].text, QStringLiteral("-350")) << "the thrust of a combination without a solution is its load";
}

TEST(LrfdTable, HeadersInBothUnitSystems) {
    const QStringList us = column_headers("US");
    // The break sets the unit on its own line in the table header; copy_text later turns it into a
    // space.
    EXPECT_EQ(us[3], QString::fromUtf8("Mu\n(in\u00b7lbs)"));
    EXPECT_EQ(us[9], QString::fromUtf8("\u03c6Vn\n(lbs)"));
    EXPECT_EQ(us[12], QStringLiteral("y top\n(in)"));
    EXPECT_EQ(us[14], QStringLiteral("Pu\n(lbs)"));
    const QStringList si = column_headers("SI");
    EXPECT_EQ(si[4], QString::fromUtf8("\u03c6Mn\n(kN\u00b7m)"));
    EXPECT_EQ(si[8], QStringLiteral("Vu\n(kN)"));
    EXPECT_EQ(si[12], QStringLiteral("y top\n(m)"));
    EXPECT_EQ(si[14], QStringLiteral("Pu\n(kN)"));
    EXPECT_EQ(si.size(), COLUMN_COUNT);
}

TEST(LrfdTable, FiltersAndSearch) {
    // Flexure is 200/100 and fails, while shear has no capacity to be rated against, so this one
    // record passes both the failures filter and the unavailable filter.
    const Map failing = record("Fail both", {Value(section_row(1, 200.0, 100.0, 500.0, Value()))}, false, false);
    // Without a solution the record belongs to the not converged filter and to neither capacity
    // filter.
    const Map nc = record("Extreme", {Value(section_row(1, 10.0, 100.0))}, true, true, false);
    const Map ok = record("Service", {Value(section_row(1, 10.0, 100.0))});
    struct Case {
        const Map* r;
        bool all, failures, not_converged, unavailable;
    };
    for (const Case& c : {Case{&failing, true, true, false, true}, Case{&nc, true, false, true, false},
                          Case{&ok, true, false, false, false}}) {
        const CheckPair pair = checks_of(*c.r);
        EXPECT_EQ(filter_allows(RowFilter::all, *c.r, pair), c.all);
        EXPECT_EQ(filter_allows(RowFilter::capacity_failures, *c.r, pair), c.failures);
        EXPECT_EQ(filter_allows(RowFilter::not_converged, *c.r, pair), c.not_converged);
        EXPECT_EQ(filter_allows(RowFilter::capacity_unavailable, *c.r, pair), c.unavailable);
    }
    const QString hay = search_haystack(record("Strength I", {}));
    // The haystack joins name and formula with a space, so "i 1.25*dc" matches across the seam of
    // "Strength I" and "1.25*DC". Blanks around the typed text are trimmed, and empty text matches
    // any record.
    for (const char* typed : {"strength", "STRENGTH", "  Strength ", "i 1.25*dc", "ll", ""})
        EXPECT_TRUE(hay.contains(search_key(QString::fromUtf8(typed)))) << typed;
    EXPECT_FALSE(hay.contains(search_key(QStringLiteral("service"))));
    // Folding turns the sharp s into "ss", which plain lower-casing would not do.
    EXPECT_TRUE(search_haystack(record("Stra\u00dfe", {})).contains(search_key(QStringLiteral("STRASSE"))))
        << "full case folding";
}

TEST(LrfdTable, DetailsOfOneCombination) {
    // Flexure gives 0.1 and 0.5, so section 2 governs; shear gives 9/10 = 0.9 and 0.01, so section
    // 1 does. The two checks choose their sections independently.
    const Map r = record("Strength I", {Value(section_row(1, 10.0, 100.0, 9.0, 10.0)),
                                        Value(section_row(2, 50.0, 100.0, 1.0, 100.0))});
    EXPECT_EQ(details_text(r, checks_of(r), 4),
              QString::fromUtf8("#5 Strength I\n1.25*DC + 1.75*LL\nFlexure: section 2  \u00b7  Shear: section 1"));
    // Without section rows the record's own values count: flexure is 50/100 and OK, shear loses
    // its capacity and reads n/a. The closing line depends on abort_reason, as converged is still
    // true here.
    Map singular = record("Bad", {});
    singular.set("abort_reason", "singular");
    singular.set("phiVn", Value());
    EXPECT_EQ(details_text(singular, checks_of(singular), 0),
              QString::fromUtf8("#1 Bad\n1.25*DC + 1.75*LL\nFlexure: OK  \u00b7  Shear: n/a\n"
                                "No solution \u2014 near-zero pivot (the soil cannot resist the lateral load)."));
    // A reason without a wording of its own is passed through unchanged, so it still reaches the
    // user.
    EXPECT_EQ(abort_reason_text(QStringLiteral("odd_reason")), QStringLiteral("odd_reason"));
}

TEST(LrfdTable, AVerdictThatContradictsItsGoverningRatioIsSaidSo) {
    // The overall flag passes while section 2 is over its capacity.
    const Map r = record("Strength I", {Value(section_row(1, 10.0, 100.0)), Value(section_row(2, 150.0, 100.0))});
    // Section 2 governs with 150/100 = 1.5 while moment_pass is true, hence the disagreement.
    // Shear is 0.01 with a passing flag, so its verdict and ratio agree.
    const CheckPair pair = checks_of(r);
    ASSERT_TRUE(pair.flexure.verdict_disagrees);
    EXPECT_FALSE(pair.shear.verdict_disagrees);
    const QString text = disagreement_text(pair);
    EXPECT_EQ(text, QStringLiteral("The flexure verdict OK follows the combination's overall pass flag, but its "
                                   "governing section 2 gives D/C 1.500."));
    // The sentence is repeated at the end of the details, after the lines that name the sections.
    EXPECT_TRUE(details_text(r, pair, 0).endsWith(text));
    const Map agree = record("Agree", {Value(section_row(1, 10.0, 100.0))});
    // An empty text stands for agreement.
    EXPECT_TRUE(disagreement_text(checks_of(agree)).isEmpty());
}

TEST(LrfdTable, CopiedTextKeepsOneFieldPerColumn) {
    // A tab or newline inside a field becomes a space, since either would shift the pasted columns
    // or rows. The empty last field keeps its tab, so "1" is followed by one, and no newline ends
    // the text.
    const QString text = copy_text({QStringLiteral("Mu\n(kN)"), QStringLiteral("#")},
                                   {{QStringLiteral("a\tb"), QStringLiteral("c\nd")}, {QStringLiteral("1"), QString()}});
    EXPECT_EQ(text, QStringLiteral("Mu (kN)\t#\na b\tc d\n1\t"));
    // Without rows the header stands alone, with no line break after it.
    EXPECT_EQ(copy_text({QStringLiteral("#")}, {}), QStringLiteral("#"));
}

TEST(LrfdTable, TheLrfdExampleRecords) {
    const List& records = test::lrfd_example_records();
    // The size is asserted first because the loop below indexes the records and their checks side
    // by side.
    ASSERT_EQ(records.size(), 10u);
    const auto c = checks(records);
    EXPECT_TRUE(summary_text(records, c).startsWith(QStringLiteral("10 combinations")));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto cells = row_cells(records[i].as_map(), c[i], i);
        EXPECT_EQ(cells[1].text, QString::fromStdString(records[i].as_map().at("name").as_text()));
        // The real run fixes no particular verdict here; the test only requires one of the four
        // texts the flexure column can show.
        EXPECT_TRUE(cells[6].text == "OK" || cells[6].text == "FAIL" || cells[6].text == "n/c" || cells[6].text == "n/a");
    }
}

}  // namespace
}  // namespace kelvara::ui::dialogs::lrfd_results
