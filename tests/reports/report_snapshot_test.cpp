/*
 * Checks that a report written as JSON snapshot text reads back unchanged, and that malformed
 * snapshots are refused with the right error. A sample report with every kind of block and cell
 * goes through a file and back, then two comparison helpers walk both reports, the report helper
 * handing each table cell to the cell helper. Other tests hold the writer to a fixed text and give
 * the reader hand-written snapshots for tag order, title conversion and refusals. The tests share
 * no mutable state, and those that touch the disk each make their own temporary folder.
 */
#include "reports/snapshot/report_snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/base/os_error.h"
#include "support/temp_dir.h"

namespace kelvara::reports {
namespace {

constexpr double report_snapshot_inf = std::numeric_limits<double>::infinity();

// One report with every block kind and every cell kind.
Report every_kind() {
    // Each byte value occurs twice, 512 bytes in all. The counters are int because an 8-bit one
    // could never reach 256 or fall below 0, and neither loop would end.
    std::vector<std::uint8_t> all_bytes;
    for (int b = 0; b < 256; ++b) all_bytes.push_back(static_cast<std::uint8_t>(b));
    for (int b = 255; b >= 0; --b) all_bytes.push_back(static_cast<std::uint8_t>(b));
    // The rows have four cells or none against three headers, so row length must survive without
    // being fitted to the headers. The whole number is one beyond what a double holds exactly
    // (2^53 + 1, negated); a detour through a double would change it. 5e-324 is the smallest
    // positive double.
    Table table{"Tabel °C",
                {"Depth (m)", "M (kN·m)", "note"},
                {{Num{3.0, "3"}, Num{std::nan(""), "—"}, Num{report_snapshot_inf, "∞"}, Num{-report_snapshot_inf, "−∞"}},
                 {std::monostate{}, std::string("text"), std::int64_t{-9007199254740993}, 2.0},
                 {1e-05, 1e16, -0.0, 5e-324},
                 {}}};
    // The image sizes cover the three Base64 endings: 512 bytes leave a remainder of 2 and end in
    // one "=", 0 bytes give an empty text, and 1 byte ends in two "=". An empty title and a
    // section without blocks must also come back as they are.
    return {
        Section{"summary", "Résumé — Ω 𝄞", {Paragraph{"line\nbreak\ttab \"q\" \\ \x7f\x01"}, Heading{"h"}, table}},
        Section{"figures", "", {Image{"fig 1", all_bytes}, Image{"", {}}, Image{"one", {0x00}}}},
        Section{"empty", "no blocks", {}},
    };
}

// Compares cell by cell, NaN equal to NaN, kinds kept apart (a real 2.0 is
// no whole number 2, and a Num no plain real).
void expect_same_cell(const Cell& a, const Cell& b) {
    // Has to come first: std::get on b below throws when b holds another kind. A failure here
    // leaves only this helper, so the caller goes on to the next cell.
    ASSERT_EQ(a.index(), b.index());
    if (const auto* n = std::get_if<Num>(&a)) {
        const Num& m = std::get<Num>(b);
        EXPECT_EQ(n->text, m.text);
        // NaN compares unequal even to itself, so it needs its own branch.
        if (std::isnan(n->raw)) {
            EXPECT_TRUE(std::isnan(m.raw));
        } else {
            // 0.0 == -0.0 is true, so only the sign bit shows a lost minus.
            EXPECT_EQ(std::signbit(n->raw), std::signbit(m.raw));
            EXPECT_EQ(n->raw, m.raw);
        }
    } else if (const auto* d = std::get_if<double>(&a)) {
        // In these reports NaN occurs only inside a Num, so plain reals are compared without a NaN
        // branch.
        EXPECT_EQ(std::signbit(*d), std::signbit(std::get<double>(b)));
        EXPECT_EQ(*d, std::get<double>(b));
    } else if (const auto* t = std::get_if<std::string>(&a)) {
        EXPECT_EQ(*t, std::get<std::string>(b));
    } else if (const auto* i = std::get_if<std::int64_t>(&a)) {
        // An empty cell enters no branch, since equal indexes already settle it.
        EXPECT_EQ(*i, std::get<std::int64_t>(b));
    }
}

void expect_same_report(const Report& a, const Report& b) {
    // The sizes are asserted, not just expected, because the loops index b with the bounds of a.
    // The same holds for blocks, rows and cells further down.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t s = 0; s < a.size(); ++s) {
        EXPECT_EQ(a[s].key, b[s].key);
        EXPECT_EQ(a[s].title, b[s].title);
        ASSERT_EQ(a[s].blocks.size(), b[s].blocks.size());
        for (std::size_t k = 0; k < a[s].blocks.size(); ++k) {
            const Block& x = a[s].blocks[k];
            const Block& y = b[s].blocks[k];
            // Once the kinds agree, exactly one of the four branches below runs, and its std::get
            // on y cannot throw.
            ASSERT_EQ(x.index(), y.index());
            if (const auto* p = std::get_if<Paragraph>(&x)) { EXPECT_EQ(p->text, std::get<Paragraph>(y).text); }
            if (const auto* h = std::get_if<Heading>(&x)) { EXPECT_EQ(h->text, std::get<Heading>(y).text); }
            if (const auto* i = std::get_if<Image>(&x)) {
                EXPECT_EQ(i->caption, std::get<Image>(y).caption);
                EXPECT_EQ(i->png, std::get<Image>(y).png);
            }
            if (const auto* t = std::get_if<Table>(&x)) {
                const Table& u = std::get<Table>(y);
                EXPECT_EQ(t->title, u.title);
                EXPECT_EQ(t->headers, u.headers);
                ASSERT_EQ(t->rows.size(), u.rows.size());
                for (std::size_t r = 0; r < t->rows.size(); ++r) {
                    // Checked for each row, as rows of one table may differ in length.
                    ASSERT_EQ(t->rows[r].size(), u.rows[r].size());
                    for (std::size_t c = 0; c < t->rows[r].size(); ++c) expect_same_cell(t->rows[r][c], u.rows[r][c]);
                }
            }
        }
    }
}

TEST(ReportSnapshot, ReadsBackEveryBlockAndCellKindThroughAFile) {
    kelvara::testing::TempDir dir;
    const std::string path = (dir / "report.json").string();
    const Report report = every_kind();
    write_snapshot(path, report, "Judul ° α 𝄞");
    const std::string text = kelvara::testing::read_file(path);
    // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative and
    // pass the comparison.
    for (unsigned char c : text) ASSERT_LT(c, 0x80) << "the file holds only ASCII";
    const auto [back, title] = read_snapshot(path);
    EXPECT_EQ(title, "Judul ° α 𝄞");
    expect_same_report(report, back);
    // A second write gives the same bytes: nothing is lost or reordered.
    EXPECT_EQ(snapshot_text(back, title), text);
}

// Expected text from Python's json.dumps(obj, ensure_ascii=True) of the
// same report in the tagged form (tuples as {"$t": [...]}, Num cells as
// {"$n": [float(raw), text]}, bytes as {"$b": base64}).
TEST(ReportSnapshot, WritesTheExactText) {
    // Whole number 3 and real 2.0 stand side by side because the text must keep them apart: the
    // real is written with its ".0".
    const Report report{Section{
        "summary",
        "Résumé — 1",
        {Paragraph{"Line\twith \"quotes\" \\ and\nbreak\x7f\x01"}, Heading{"Ω 𝄞"},
         Table{"T",
               {"a", "b (kN·m)"},
               {{Num{1.5, "1.5"}, Num{std::nan(""), "—"}, Num{report_snapshot_inf, "∞"}, Num{-report_snapshot_inf, "−∞"}, std::monostate{},
                 std::string("x"), std::int64_t{3}, 2.0, 1e-05, 1e16, -0.0}}},
         Image{"fig", {0x89, 'P', 'N', 'G', 0x00, 0xff}}, Image{"", {}}}}};
    const std::string expected =
        R"j({"report": [{"$t": ["summary", "R\u00e9sum\u00e9 \u2014 1", [{"$t": ["p", "Line\twith \"quotes\" \\ and\nbreak\u007f\u0001"]}, )j"
        R"j({"$t": ["h", "\u03a9 \ud834\udd1e"]}, {"$t": ["table", "T", ["a", "b (kN\u00b7m)"], [[{"$n": [1.5, "1.5"]}, )j"
        R"j({"$n": [NaN, "\u2014"]}, {"$n": [Infinity, "\u221e"]}, {"$n": [-Infinity, "\u2212\u221e"]}, null, "x", 3, 2.0, )j"
        R"j(1e-05, 1e+16, -0.0]]]}, {"$t": ["image", "fig", {"$b": "iVBORwD/"}]}, {"$t": ["image", "", {"$b": ""}]}]]}], )j"
        R"j("title": "Kelvara Report \u00b0"})j";
    EXPECT_EQ(snapshot_text(report, "Kelvara Report °"), expected);
}

// Unknown keys are passed over at the top level, beside a section's tag and beside an image's
// bytes.
TEST(ReportSnapshot, ReadsTheTagsInTheirOrderAndIgnoresOtherKeys) {
    // "$n" wins over "$t", "$b" over "$t"; a whole-number raw reads as a real.
    const auto [report, title] = read_snapshot_text(
        R"({"title": "t", "extra": 1, "report": [{"$t": ["k", "K", [)"
        R"({"$t": ["table", "T", ["a"], [[{"$t": [1], "$n": [3, "3"]}, 7, 7.0]]]}, )"
        R"({"$t": ["image", "c", {"$t": [], "$b": "AAE=", "x": 0}]}]], "ignored": 0}]})");
    ASSERT_EQ(report.size(), 1u);
    const Table& t = std::get<Table>(report[0].blocks[0]);
    expect_same_cell(t.rows[0][0], Num{3.0, "3"});
    // The spelling decides the kind: 7 reads as a whole number, 7.0 as a real.
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(t.rows[0][1]));
    EXPECT_TRUE(std::holds_alternative<double>(t.rows[0][2]));
    EXPECT_EQ(std::get<Image>(report[0].blocks[1]).png, (std::vector<std::uint8_t>{0x00, 0x01}));
    EXPECT_EQ(title, "t");
}

// Values that Python counts as false give an empty title. Others take their Python text form,
// hence "True" with a capital for true.
TEST(ReportSnapshot, TitleIsEmptyWhenAbsentOrFalsyAndItsTextFormOtherwise) {
    const struct {
        const char* title_json;  // nullptr: no "title" key
        const char* expected;
    } cases[] = {
        {nullptr, ""},    {"null", ""},         {"false", ""},        {"0", ""},     {"0.0", ""},
        {"\"\"", ""},     {"[]", ""},           {"\"Laporan\"", "Laporan"},      {"12", "12"},
        {"2.5", "2.5"},   {"true", "True"},     {"\"\\u00b0\"", "°"},
    };
    for (const auto& c : cases) {
        // The object is left open here so that the title can be added before the closing brace:
        // "12" gives {"report": [], "title": 12}.
        std::string text = R"({"report": [])";
        // The test for null also guards the concatenation, which must not receive a null pointer.
        if (c.title_json) text += std::string(R"(, "title": )") + c.title_json;
        text += "}";
        EXPECT_EQ(read_snapshot_text(text).second, c.expected) << text;
    }
}

// Snapshots that no report can come from: faults of the format, and shapes
// the report model cannot hold, each named with its place.
TEST(ReportSnapshot, RefusesWhatNoReportCanBe) {
    // Puts the cell under test after "x" in the only row, which is why the messages below end in
    // "row 1, cell 2".
    const auto wrap_cell = [](const std::string& cell) {
        return R"({"report": [{"$t": ["k", "K", [{"$t": ["table", "T", ["a"], [["x", )" + cell + "]]]}]]}]}";
    };
    // Places in the messages count from one. Faults inside a tagged value, such as bad Base64, a
    // bad number pair or a bad map entry, are reported without a place, while shape faults name
    // theirs. The Base64 cases each break one rule: "AAA" has an incomplete group, "AA*A" a
    // character outside the alphabet, "A=AA" padding in the middle, and "AB==" leftover bits that
    // are not zero. "AAE=" decodes well and is refused only because bytes are no table cell.
    const struct {
        std::string snapshot;
        const char* kind;
        std::string message;
    } cases[] = {
        {R"({"report": [{"x": 1}]})", "ValueError", "The report snapshot holds an unknown value."},
        // The unknown value is found before the shape fault that precedes it.
        {R"({"report": [1, {"$t": [{"y": 2}]}]})", "ValueError", "The report snapshot holds an unknown value."},
        {wrap_cell(R"({"$d": [[1, {}]]})"), "ValueError", "The report snapshot holds an unknown value."},
        {R"({"title": "t"})", "KeyError", "'report'"},
        {R"([1, 2])", "ValueError", "The report snapshot is not a JSON object."},
        {R"({"report": {"$t": []}})", "ValueError",
         "The report snapshot holds a tuple of 0 items where the report as a list of sections belongs."},
        {R"({"report": [["k", "K", []]]})", "ValueError",
         "The report snapshot holds a list where a section (key, title, blocks) belongs (section 1)."},
        {R"({"report": [{"$t": ["k", 5, []]}]})", "ValueError",
         "The report snapshot holds a whole number where a section title belongs (section 1)."},
        {R"({"report": [{"$t": ["k", "K", [{"$d": []}]]}]})", "ValueError",
         "The report snapshot holds a map where a block belongs (section 1, block 1)."},
        {R"({"report": [{"$t": ["k", "K", [{"$t": ["x", "y"]}]]}]})", "ValueError",
         "The report snapshot holds a block of the unknown kind 'x' (section 1, block 1)."},
        {R"({"report": [{"$t": ["k", "K", [{"$t": ["p", "a", "b"]}]]}]})", "ValueError",
         "The report snapshot holds a tuple of 3 items where a paragraph (\"p\", text) belongs (section 1, block 1)."},
        {R"({"report": [{"$t": ["k", "K", [{"$t": ["table", "T", ["a"], ["row"]]}]]}]})", "ValueError",
         "The report snapshot holds a text where a table row as a list of cells belongs (section 1, block 1, row 1)."},
        {wrap_cell("true"), "ValueError",
         "The report snapshot holds a truth value where a table cell belongs (section 1, block 1, row 1, cell 2)."},
        {wrap_cell("[1]"), "ValueError",
         "The report snapshot holds a list where a table cell belongs (section 1, block 1, row 1, cell 2)."},
        {wrap_cell("123456789012345678901234567890"), "ValueError",
         "The report snapshot holds a whole number beyond 64 bits where a table cell belongs (section 1, block 1, "
         "row 1, cell 2)."},
        {wrap_cell(R"({"$n": [1]})"), "ValueError",
         "The report snapshot holds a number cell that is not a pair of a number and a text."},
        {wrap_cell(R"({"$n": ["1", "1"]})"), "ValueError",
         "The report snapshot holds a number cell that is not a pair of a number and a text."},
        {R"({"report": [{"$t": ["k", "K", [{"$t": ["image", "c", "AAAA"]}]]}]})", "ValueError",
         "The report snapshot holds a text where an image's bytes belongs (section 1, block 1)."},
        {R"({"report": [{"$t": ["k", "K", [{"$t": ["image", "c", {"$b": "AAA"}]}]]}]})", "ValueError",
         "The report snapshot holds bytes that are not valid Base64 text."},
        {wrap_cell(R"({"$b": "AA*A"})"), "ValueError", "The report snapshot holds bytes that are not valid Base64 text."},
        {wrap_cell(R"({"$b": "A=AA"})"), "ValueError", "The report snapshot holds bytes that are not valid Base64 text."},
        {wrap_cell(R"({"$b": "AB=="})"), "ValueError", "The report snapshot holds bytes that are not valid Base64 text."},
        {wrap_cell(R"({"$b": "AAE="})"), "ValueError",
         "The report snapshot holds bytes where a table cell belongs (section 1, block 1, row 1, cell 2)."},
        {wrap_cell(R"({"$d": [1]})"), "ValueError",
         "The report snapshot holds a map entry that is not a pair of a key and a value."},
    };
    for (const auto& c : cases) {
        try {
            (void)read_snapshot_text(c.snapshot);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.snapshot;
        } catch (const core::Error& e) {
            // Only core::Error is caught; an exception of another type would end the whole test as
            // a failure.
            EXPECT_TRUE(e.is_kind(c.kind)) << e.kind_name() << " for " << c.snapshot;
            EXPECT_EQ(e.message(), c.message) << c.snapshot;
        }
    }
}

TEST(ReportSnapshot, ReadFaultsOfTheFileAndItsText) {
    kelvara::testing::TempDir dir;
    EXPECT_THROW((void)read_snapshot((dir / "missing.json").string()), core::FileNotFoundError);
    // The text breaks off inside the list, so the file opens but its JSON cannot be parsed.
    kelvara::testing::write_file(dir / "bad.json", "{\"report\": [");
    EXPECT_THROW((void)read_snapshot((dir / "bad.json").string()), core::ValueError);
    // Writing does not create a missing parent folder; it fails with the same error type as
    // reading a missing file.
    EXPECT_THROW(write_snapshot((dir / "no-folder" / "report.json").string(), {}, "t"), core::FileNotFoundError);
}

}  // namespace
}  // namespace kelvara::reports
