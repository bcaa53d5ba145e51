// The snapshot text written straight from the report against the JSON of
// its general value, and the one-pass reader against the general reader.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "reports/snapshot/report_snapshot.h"
#include "reports/snapshot/report_snapshot_detail.h"

namespace kelvara::reports {
namespace {

constexpr double report_snapshot_text_inf = std::numeric_limits<double>::infinity();

// Texts the JSON writer has to escape one way or another: quotes and
// backslashes, every control character and DEL, non-BMP characters, lone
// surrogates in their 3-byte form, and bytes that start no UTF-8 sequence
// (a stray continuation, an overlong form, a truncated sequence, 0xFF).
std::vector<std::string> awkward_texts() {
    std::string controls;
    for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
    controls += '\x7f';
    return {
        "",
        "plain",
        "\"quoted\" \\back\\slash/ ",
        controls,
        "Ω °C — kN·m ∞",
        "𝄞 and 😀",
        "\xED\xA0\x80",                  // lone high surrogate
        "a\xED\xB0\x80z",                // lone low surrogate
        "\xED\xA0\xBD\xED\xB8\x80",      // a pair kept as two surrogates
        "\x80 \xC0\x80 \xE2\x82 \xFF",   // not UTF-8
        "\xF4\x90\x80\x80 \xE0\x80\x80",  // beyond U+10FFFF, overlong
    };
}

Report awkward_report() {
    const std::vector<std::string> texts = awkward_texts();
    Table table{"Tabel", {}, {}};
    Row text_row;
    for (const std::string& t : texts) {
        table.headers.push_back(t);
        text_row.emplace_back(t);
    }
    table.rows.push_back(text_row);
    Row num_row;
    for (const std::string& t : texts) num_row.emplace_back(Num{0.1, t});
    table.rows.push_back(num_row);
    table.rows.push_back({std::monostate{}, std::int64_t{0}, std::int64_t{-1},
                          std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()});
    table.rows.push_back({0.0, -0.0, 1.0, 0.1, 1e-05, 0.0001, 1e16, 9999999999999998.0, 1e22, 5e-324,
                          std::numeric_limits<double>::max(), std::nan(""), report_snapshot_text_inf, -report_snapshot_text_inf});
    table.rows.push_back({Num{-0.0, "-0"}, Num{std::nan(""), "—"}, Num{-report_snapshot_text_inf, "−∞"}, Num{123456789.125, "1.23e+08"}});
    table.rows.push_back({});
    Report report;
    Section first{texts[4], texts[6], {}};
    for (const std::string& t : texts) {
        first.blocks.emplace_back(Paragraph{t});
        first.blocks.emplace_back(Heading{t});
    }
    first.blocks.emplace_back(table);
    report.push_back(first);
    Section images{"figures", texts[9], {}};
    std::vector<std::uint8_t> bytes;
    for (int n = 0; n < 260; ++n) {
        if (n <= 5 || n == 259) images.blocks.emplace_back(Image{texts[n % texts.size()], bytes});
        bytes.push_back(static_cast<std::uint8_t>(255 - n));
    }
    report.push_back(images);
    report.push_back(Section{"", "", {}});
    return report;
}

TEST(ReportSnapshotText, IsTheJsonOfTheReportsGeneralValue) {
    const struct {
        const char* name;
        Report report;
        std::string title;
    } cases[] = {
        {"no sections", {}, ""},
        {"awkward texts, every cell kind, images of every Base64 tail", awkward_report(), "Laporan \xED\xB0\x80 𝄞 \x01"},
        {"an empty table", {Section{"k", "K", {Table{}}}}, "t"},
    };
    for (const auto& c : cases) {
        const std::string expected = core::to_json(detail::snapshot_value(c.report, c.title));
        EXPECT_EQ(snapshot_text(c.report, c.title), expected) << c.name;
    }
}

bool same_cell(const Cell& a, const Cell& b) {
    if (a.index() != b.index()) return false;
    const auto same_real = [](double x, double y) {
        return std::isnan(x) ? std::isnan(y) : x == y && std::signbit(x) == std::signbit(y);
    };
    if (const auto* n = std::get_if<Num>(&a))
        return n->text == std::get<Num>(b).text && same_real(n->raw, std::get<Num>(b).raw);
    if (const auto* d = std::get_if<double>(&a)) return same_real(*d, std::get<double>(b));
    if (const auto* t = std::get_if<std::string>(&a)) return *t == std::get<std::string>(b);
    if (const auto* i = std::get_if<std::int64_t>(&a)) return *i == std::get<std::int64_t>(b);
    return true;  // both empty
}

// Both readings, block by block; the writer's text of a report holds all
// that a reading gives, so equal texts mean equal reports.
void expect_same_reading(const std::pair<Report, std::string>& a, const std::pair<Report, std::string>& b,
                         const std::string& what) {
    EXPECT_EQ(a.second, b.second) << what;
    EXPECT_EQ(core::to_json(detail::snapshot_value(a.first, a.second)),
              core::to_json(detail::snapshot_value(b.first, b.second)))
        << what;
    // The text form cannot tell a whole-number real from a whole number in
    // a Num, nor NaN payloads; the cells themselves are compared too.
    ASSERT_EQ(a.first.size(), b.first.size()) << what;
    for (std::size_t s = 0; s < a.first.size(); ++s) {
        ASSERT_EQ(a.first[s].blocks.size(), b.first[s].blocks.size()) << what;
        for (std::size_t k = 0; k < a.first[s].blocks.size(); ++k) {
            const auto* x = std::get_if<Table>(&a.first[s].blocks[k]);
            const auto* y = std::get_if<Table>(&b.first[s].blocks[k]);
            ASSERT_EQ(x == nullptr, y == nullptr) << what;
            if (x == nullptr) continue;
            ASSERT_EQ(x->rows.size(), y->rows.size()) << what;
            for (std::size_t r = 0; r < x->rows.size(); ++r) {
                ASSERT_EQ(x->rows[r].size(), y->rows[r].size()) << what;
                for (std::size_t c = 0; c < x->rows[r].size(); ++c)
                    EXPECT_TRUE(same_cell(x->rows[r][c], y->rows[r][c])) << what << " row " << r << " cell " << c;
            }
        }
    }
}

TEST(ReportSnapshotText, OnePassReadingOfTheWritersTextMatchesTheGeneralReader) {
    const Report report = awkward_report();
    const std::string text = snapshot_text(report, "Judul 𝄞 \xED\xA0\x80");
    const auto plain = detail::read_plain_snapshot(text);
    ASSERT_TRUE(plain.has_value()) << "the writer's own text is read in one pass";
    expect_same_reading(*plain, detail::read_general_snapshot(text), "writer's text");
    EXPECT_EQ(snapshot_text(plain->first, plain->second), text);
}

// Hand-written snapshots around the edges of the writer's form: what the
// one-pass reader takes must read as the general reader reads it, and what
// it leaves must still be read (or refused) by the general reader.
TEST(ReportSnapshotText, OnePassReaderTakesOnlyWhatTheGeneralReaderReadsAlike) {
    const auto wrap_cells = [](const std::string& cells) {
        return R"({"report": [{"$t": ["k", "K", [{"$t": ["table", "T", ["a"], [[)" + cells + "]]]}]]}]}";
    };
    const struct {
        std::string snapshot;
        bool one_pass;  // read by the one-pass reader
    } cases[] = {
        // Other layouts and escapes of the same values.
        {" \r\n\t{ \"title\" :\"t\" , \"report\" : [ ] } \n", true},
        {R"({"report": [{"$t": ["\u006b\/", "\ud834\udd1e\u00B0", [{"\u0024t": ["\u0070", "x"]}]]}]})", true},
        {wrap_cells(R"("\ud800", "\udc00\ud800", "\ud800\u0041", "\ud800\\u", "\t\b\f\r\n\"\\")"), true},
        {wrap_cells("0, -0, -0.0, 1E5, 1e+5, 2.5e-3, 9223372036854775807, -9223372036854775808, 4.9e-324"), true},
        {wrap_cells(R"({"$n": [7, "7"]}, {"$n": [-0.0, "-0"]}, {"$n": [NaN, "n"]}, {"$n": [-Infinity, "-i"]})"), true},
        {R"({"report": [{"$t": ["k", "K", [{"$t": ["image", "c", {"$b": "AAE="}]}]]}]})", true},
        // Forms the one-pass reader leaves to the general reader.
        {"\xEF\xBB\xBF{\"report\": []}", false},
        {R"({"report": [], "extra": 1})", false},
        {R"({"report": [], "title": 12})", false},
        {R"({"report": [], "report": [{"$t": ["k", "K", []]}]})", false},
        {R"({"report": [], "title": "a", "title": "b"})", false},
        {"{\"report\": [], \"title\": \"raw \xC2\xB0\"}", false},
        {R"({"report": [{"$t": ["k", "K", []], "x": 0}]})", false},
        {wrap_cells(R"({"$t": [1], "$n": [3, "3"]})"), false},
        {wrap_cells("9223372036854775808"), false},
        {wrap_cells("-9223372036854775809"), false},
        {wrap_cells("1e400, -1e400, 1e-400"), false},
        {wrap_cells(R"({"$n": [123456789012345678901234567890, "big"]})"), false},
        {wrap_cells(R"("\ud800\u")"), false},
        // Faults: the general reader's refusal stands.
        {wrap_cells("true"), false},
        {wrap_cells("01"), false},
        {wrap_cells("1."), false},
        {wrap_cells("1e"), false},
        {wrap_cells("\"\x01\""), false},
        {wrap_cells(R"("\x")"), false},
        {R"({"report": [{"$t": ["k", "K", [{"$t": ["image", "c", {"$b": "AB=="}]}]]}]})", false},
        {R"({"report": [{"$t": ["k", "K", [{"$t": ["quote", "c"]}]]}]})", false},
        {R"({"report": []} x)", false},
        {R"({"report": [)", false},
        {R"({"title": "t"})", false},
    };
    for (const auto& c : cases) {
        const auto plain = detail::read_plain_snapshot(c.snapshot);
        EXPECT_EQ(plain.has_value(), c.one_pass) << c.snapshot;
        std::optional<std::pair<Report, std::string>> general;
        try {
            general = detail::read_general_snapshot(c.snapshot);
        } catch (const core::Error&) {
            EXPECT_FALSE(plain.has_value()) << "taken in one pass, refused by the general reader: " << c.snapshot;
            continue;
        }
        if (plain) expect_same_reading(*plain, *general, c.snapshot);
        expect_same_reading(read_snapshot_text(c.snapshot), *general, c.snapshot);
    }
}

}  // namespace
}  // namespace kelvara::reports
