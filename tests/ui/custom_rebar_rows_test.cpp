// The custom rebar editor's rows without the table: computed areas, cell
// texts, the validated rows of a table, the history record that replays
// them, the data-file lines and the join with another program's changes.
#include <gtest/gtest.h>

#include "api/session/session.h"
#include "core/catalog/custom_rebar.h"
#include "tools_test_support.h"
#include "ui/dialogs/custom_rebar/catalogue_merge.h"
#include "ui/dialogs/custom_rebar/catalogue_rows.h"

namespace kelvara::ui::dialogs::custom_rebar {
namespace {

using core::List;
using core::Map;
using core::Value;

// Builds a row in the stored shape, with the inner diameter fixed at 0.0 and the area marked as
// typed unless the caller passes false. The key order is the one that read_rows is checked for,
// and the one in which the history command starts its text: name, then od_in.
Value custom_rebar_rows_bar(const char* name, double od, double area, bool manual = true) {
    return Value(Map{{"name", Value(name)},
                     {"od_in", Value(od)},
                     {"id_in", Value(0.0)},
                     {"area_in2", Value(area)},
                     {"area_manual", Value(manual)}});
}

std::vector<std::string> custom_rebar_rows_names(const List& rows) {
    std::vector<std::string> out;
    for (const Value& r : rows) out.push_back(r.as_map().at("name").as_text());
    return out;
}

TEST(CustomRebarRows, ComputedAreaOfTheDiameters) {
    struct Case {
        const char* od;
        const char* id;
        std::optional<double> area;
    };
    // The area is pi/4 * (od² - id²): 2 and 1 give pi/4 * 3 = 2.356. A decimal comma is read as a
    // point ("1,5" gives pi/4 * 2.25 = 1.767), and an empty or blank inner diameter counts as 0.
    // Equal diameters, a zero or negative outer one, a negative inner one, plain text and infinity
    // give no area at all.
    for (const Case& k : {Case{"1.128", "", 0.9993280567362987}, Case{"1,5", " ", 1.7671458676442586},
                          Case{"2", "1", 2.356194490192345}, Case{"1", "1", std::nullopt}, Case{"-1", "", std::nullopt},
                          Case{"abc", "", std::nullopt}, Case{"1", "-0.1", std::nullopt}, Case{"1", "x", std::nullopt},
                          Case{"inf", "", std::nullopt}, Case{"0", "", std::nullopt}}) {
        const std::optional<double> a = computed_area(QString::fromUtf8(k.od), QString::fromUtf8(k.id));
        // The comparison is exact, with no tolerance, so regrouping the arithmetic in
        // computed_area can fail this by the last bit.
        EXPECT_EQ(a, k.area) << k.od << " / " << k.id;
    }
}

TEST(CustomRebarRows, CellTextsOfStoredValues) {
    // An integer zero and a real zero keep different texts. Stored text comes back as it was
    // typed, comma included, and an empty value gives an empty cell.
    EXPECT_EQ(cell_text(Value(0)), QStringLiteral("0"));
    EXPECT_EQ(cell_text(Value(0.0)), QStringLiteral("0.0"));
    EXPECT_EQ(cell_text(Value(1.128)), QStringLiteral("1.128"));
    EXPECT_EQ(cell_text(Value(0.00001)), QStringLiteral("1e-05"));
    EXPECT_EQ(cell_text(Value("7,5")), QStringLiteral("7,5"));
    EXPECT_EQ(cell_text(Value()), QString());
}

TEST(CustomRebarRows, TableRowsAreValidatedAndCounted) {
    // 25 characters, 19 of them before the blank. The expected name below keeps that blank at its
    // end, so a name is trimmed before it is cut to 20 characters and not again afterwards.
    const QString long_name = QStringLiteral("ABCDEFGHIJKLMNOPQRS TUVWX");  // 20th character a blank
    // Each row gives the outer diameter, inner diameter, area cell, whether the area is typed, the
    // computed area held with the row, and the name.
    const std::vector<TableRow> table = {
        {"1", "0", "0.5", true, std::nullopt, "  Plain  "},
        {"", "0.3", "", false, std::nullopt, ""},              // only an inner diameter: empty, not counted
        {"1", "0", "", true, std::nullopt, "NoArea"},          // typed area left empty: counted
        {"1", "0", "", false, 0.785, long_name},               // computed area from the user data
        {"1,5", "0", "1,25", true, std::nullopt, "Comma"},
        {"1,000.5", "0", "1", true, std::nullopt, "Both"},      // unreadable: counted
        {"1", "0", "inf", true, std::nullopt, "Inf"},           // no numeral: counted
        {"1", "0", "1e999", true, std::nullopt, "Huge"},        // not finite: counted
        {"1", "0", "", false, std::nullopt, "NoComputed"},     // computed area missing: 0, counted
        {"0", "0", "-2", true, std::nullopt, ""},              // non-zero area without name: counted
    };
    const ReadRows r = read_rows(table);
    EXPECT_EQ(custom_rebar_rows_names(r.rows), (std::vector<std::string>{"Plain", "ABCDEFGHIJKLMNOPQRS ", "Comma"}));
    // Of the ten rows three are kept, one counts as empty, and the other six are skipped: NoArea,
    // Both, Inf, Huge, NoComputed and the unnamed row with area -2.
    EXPECT_EQ(r.skipped, 6);
    const Map& computed = r.rows[1].as_map();
    // The area cell of this row is empty, so 0.785 can only come from the computed value held with
    // it.
    EXPECT_EQ(computed.at("area_in2").as_real(), 0.785);
    EXPECT_FALSE(computed.at("area_manual").as_bool());
    EXPECT_EQ(r.rows[2].as_map().at("od_in").as_real(), 1.5);
    // Compared as a vector, so the order of the keys counts as well as their presence.
    EXPECT_EQ(computed.keys(), (std::vector<std::string>{"name", "od_in", "id_in", "area_in2", "area_manual"}));
}

TEST(CustomRebarRows, HistoryCommandReplaysTheSameCatalogue) {
    // Declared ahead of the session so that it is still in force while the dispatched commands
    // store the catalogue and load_custom_rebar reads it back.
    const test::ScopedSettingsDir settings;
    EXPECT_EQ(history_command(List{}), std::optional<std::string>("rebar set '[]'"));
    // The names put a non-ASCII letter, double quotes and a backslash through both the JSON
    // escaping and the console's quoting. The first bar has a computed area, so the replay must
    // carry that flag too.
    const List rows{custom_rebar_rows_bar("Bar \u00c4", 1.128, 0.9993280567362987, false), custom_rebar_rows_bar("Tube \"x\"", 2.0, 1.5),
                    custom_rebar_rows_bar("Back\\slash", 1.0, 0.5)};
    const std::optional<std::string> cmd = history_command(rows);
    ASSERT_TRUE(cmd);
    EXPECT_TRUE(cmd->starts_with("rebar set '[{\"name\":\"Bar \u00c4\",\"od_in\":1.128,")) << *cmd;
    api::Session s;
    // The dispatch in the failure message runs only if the assertion fails, so a passing test
    // replays the command once.
    ASSERT_TRUE(s.dispatch(*cmd).ok) << s.dispatch(*cmd).text;
    const List replayed = core::catalog::load_custom_rebar();
    ASSERT_EQ(replayed.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(same_bar(replayed[i], rows[i])) << i;

    // The command wraps its JSON in apostrophes, so a name that holds one needs another spelling.
    // It must still replay, although unquotable_name reports it; double quotes alone, as in the
    // rows above, are not reported.
    const List apostrophe{custom_rebar_rows_bar("O'Neil \"x\"", 1.0, 0.5)};
    const std::optional<std::string> spelled = history_command(apostrophe);
    ASSERT_TRUE(spelled);
    ASSERT_TRUE(s.dispatch(*spelled).ok) << s.dispatch(*spelled).text;
    // One bar, not four: "rebar set" replaces the catalogue instead of adding to it.
    ASSERT_EQ(core::catalog::load_custom_rebar().size(), 1u);
    EXPECT_TRUE(same_bar(core::catalog::load_custom_rebar()[0], apostrophe[0]));
    EXPECT_EQ(unquotable_name(apostrophe), std::optional<std::string>("O'Neil \"x\""));
    EXPECT_FALSE(unquotable_name(rows));
}

TEST(CustomRebarRows, DataFileLines) {
    // Numbers are written with six significant digits, so 0.9993280567 becomes 0.999328 and
    // 2000000 becomes 2e+06. The inner diameter 0.0 is written "0" here, whereas cell_text shows
    // "0.0".
    Map a = custom_rebar_rows_bar("Bar A", 1.128, 0.9993280567362987).as_map();
    EXPECT_EQ(data_file_line(a), "1.128, 0, 0.999328, Bar A");
    Map x = custom_rebar_rows_bar("X", 0.00001, 2000000.0).as_map();
    EXPECT_EQ(data_file_line(x), "1e-05, 0, 2e+06, X");
    // A comma or a semicolon puts the name in quotes, and quotes inside it are doubled. A blank
    // alone, as in "Bar A", does not.
    a.set("name", Value("Bar, \"big\""));
    EXPECT_EQ(data_file_line(a), "1.128, 0, 0.999328, \"Bar, \"\"big\"\"\"");
    a.set("name", Value("semi;colon"));
    EXPECT_EQ(data_file_line(a), "1.128, 0, 0.999328, \"semi;colon\"");
}

TEST(CustomRebarMerge, AnotherProgramsChangesToUntouchedBarsAreKept) {
    // The catalogue both sides started from. A bar that differs from it was changed on that side,
    // and a bar missing from one side was deleted there.
    const List base{custom_rebar_rows_bar("A", 1, 0.5), custom_rebar_rows_bar("B", 1, 0.6), custom_rebar_rows_bar("C", 1, 0.7)};
    struct Case {
        const char* what;
        List mine;
        List theirs;
        std::vector<std::string> names;
        int kept;
        // Looked at only if B survives the merge; the cases that lose B give 0.0 as a filler.
        double b_area;
    };
    // The kept count covers the other side's additions, changes and deletions that reach the
    // result. In "added elsewhere" E counts 1 and follows this table's own D; in "changed in both"
    // 0.65 beats 0.9 and nothing counts. In "deleted here" B and C stay deleted because the other
    // side left them as they were, and only F counts.
    const Case cases[] = {
        {"nobody else changed it", {custom_rebar_rows_bar("A", 1, 0.5), custom_rebar_rows_bar("D", 2, 1.0)}, base, {"A", "D"}, 0, 0.0},
        {"added elsewhere", {custom_rebar_rows_bar("A", 1, 0.5), custom_rebar_rows_bar("B", 1, 0.6), custom_rebar_rows_bar("C", 1, 0.7), custom_rebar_rows_bar("D", 2, 1)},
         {custom_rebar_rows_bar("A", 1, 0.5), custom_rebar_rows_bar("B", 1, 0.6), custom_rebar_rows_bar("C", 1, 0.7), custom_rebar_rows_bar("E", 3, 2)}, {"A", "B", "C", "D", "E"}, 1, 0.6},
        {"changed elsewhere, untouched here", base, {custom_rebar_rows_bar("A", 1, 0.5), custom_rebar_rows_bar("B", 1, 0.9), custom_rebar_rows_bar("C", 1, 0.7)},
         {"A", "B", "C"}, 1, 0.9},
        {"changed in both: this table wins", {custom_rebar_rows_bar("A", 1, 0.5), custom_rebar_rows_bar("B", 1, 0.65), custom_rebar_rows_bar("C", 1, 0.7)},
         {custom_rebar_rows_bar("A", 1, 0.5), custom_rebar_rows_bar("B", 1, 0.9), custom_rebar_rows_bar("C", 1, 0.7)}, {"A", "B", "C"}, 0, 0.65},
        {"deleted elsewhere, untouched here", base, {custom_rebar_rows_bar("A", 1, 0.5), custom_rebar_rows_bar("C", 1, 0.7)}, {"A", "C"}, 1, 0.0},
        {"deleted here", {custom_rebar_rows_bar("A", 1, 0.5)}, {custom_rebar_rows_bar("A", 1, 0.5), custom_rebar_rows_bar("B", 1, 0.6), custom_rebar_rows_bar("C", 1, 0.7), custom_rebar_rows_bar("F", 1, 1)},
         {"A", "F"}, 1, 0.0},
    };
    for (const Case& k : cases) {
        const MergedCatalogue m = merge_catalogue(base, k.mine, k.theirs);
        EXPECT_EQ(custom_rebar_rows_names(m.rows), k.names) << k.what;
        EXPECT_EQ(m.kept_changes, k.kept) << k.what;
        for (const Value& r : m.rows) {
            if (r.as_map().at("name").as_text() == "B") {
                EXPECT_EQ(r.as_map().at("area_in2").as_real(), k.b_area) << k.what;
            }
        }
    }
}

TEST(CustomRebarMerge, SameBarComparesNumbersAndTheAreaMode) {
    // A sparse bar: blanks around the name, an integer diameter, no inner diameter and no area
    // mode. It equals the full bar, so names are trimmed, 1 matches 1.0, a missing inner diameter
    // is 0 and a missing mode means a typed area.
    const Value stored(Map{{"name", Value(" A ")}, {"od_in", Value(1)}, {"area_in2", Value(0.5)}});
    EXPECT_TRUE(same_bar(stored, custom_rebar_rows_bar("A", 1.0, 0.5, true)));
    // The numbers agree here; the area mode alone makes the bars differ.
    EXPECT_FALSE(same_bar(stored, custom_rebar_rows_bar("A", 1.0, 0.5, false)));
    EXPECT_FALSE(same_bar(stored, custom_rebar_rows_bar("A", 1.0, 0.51, true)));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::custom_rebar
