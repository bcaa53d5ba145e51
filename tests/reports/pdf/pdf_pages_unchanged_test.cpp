// The text of every page of two reports, as poppler reads it in the
// page's layout and in the order drawn, with the tables' shortcut for
// plain text and without it (every text laid out, as it always was), and
// laid out and drawn in parts on several threads and on one: a report of
// many load cases (long tables continued over many pages) and one of
// right-to-left, Indic, CJK and combining-mark text. A word, a number, a
// space or a page break that the shortcut or the parts moved changes its
// page's digest. Both are made on this machine, with its fonts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "layout_fixture.h"
#include "pdf_readback.h"
#include "reports/content/build_report.h"
#include "reports/content/report_model.h"
#include "pdf_objects.h"
#include "reports/pdf/layout/pdf_plain_shapes.h"
#include "reports/pdf/pdf_module.h"
#include "reports/pdf/pdf_parts.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf {
namespace {

// The layered example with eleven more load cases of growing shear and
// axial load, every section an export takes unless told, at a fixed hour.
Report many_cases_report() {
    auto opened = api::Session::open_file(std::string(KELVARA_TEST_DATA) + "/../../examples/layered_sand_clay.kelv");
    core::Project project = opened->project();
    const core::PileHeadLoad first = project.pile_head_loads.front();
    for (int k = 1; k <= 11; ++k) {
        core::PileHeadLoad load = first;
        load.v1 = first.v1 * (1.0 + 0.1 * k);
        load.axial = first.axial + 50.0 * k;
        project.pile_head_loads.push_back(load);
    }
    api::Session s(std::move(project));
    s.run();
    ReportSeams seams;
    seams.decimal_point = ".";
    seams.clock = [] { return std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000)); };
    const api::SessionResults& r = s.results();
    const SpecialResults special(r.special.begin(), r.special.end());
    std::vector<std::string> keys;
    for (const ReportSectionInfo& info : report_sections())
        if (info.key != "pycurves") keys.emplace_back(info.key);
    return build_report(s.project(), &*r.load_cases, &*r.model, keys, 1, false, &special, nullptr, seams);
}

// Words of the scripts whose glyphs do not spell their text, in paragraphs
// and table cells.
Report scripts_report() {
    const std::vector<std::string> words = {
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D",              // Hebrew
        "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85",      // Arabic
        "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87",      // Devanagari
        "\xE6\xA1\xA9\xE5\x9F\xBA \xE8\xB7\x9D\xE7\xA6\xBB",                              // CJK
        "Cafe\xCC\x81 na\xCC\x88ive 12.5 kN",                                             // combining marks
    };
    Table table{"Scripts", {"Row", "Text", "Value"}, {}};
    std::string paragraph;
    for (std::size_t i = 0; i < 40; ++i) {
        const std::string& w = words[i % words.size()];
        table.rows.push_back({Cell{"r" + std::to_string(i)}, Cell{w}, number_cell(0.125 * static_cast<double>(i))});
        paragraph += w + " ";
    }
    return Report{Section{"scripts", "Scripts", {Paragraph{paragraph}, table}}};
}

std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The text without its lines that tell the hour the report was made,
// which the machine's time zone writes.
std::string without_hour(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.find("Generated") == std::string::npos) out += line + '\n';
    return out;
}

// One line per page: its number, its words and the digests of its text in
// the page's layout and in the order drawn.
std::vector<std::string> page_digests(const std::string& pdf) {
    const auto split = [](const std::string& text) {
        std::vector<std::string> pages;
        std::size_t from = 0;
        for (std::size_t at = text.find('\f'); at != std::string::npos; at = text.find('\f', from)) {
            pages.push_back(without_hour(text.substr(from, at - from)));
            from = at + 1;
        }
        return pages;
    };
    const std::vector<std::string> laid = split(run("pdftotext -layout '" + pdf + "' -").value_or(""));
    const std::vector<std::string> raw = split(run("pdftotext -raw '" + pdf + "' -").value_or(""));
    std::vector<std::string> lines;
    for (std::size_t p = 0; p < laid.size() && p < raw.size(); ++p) {
        std::istringstream in(raw[p]);
        std::size_t words = 0;
        for (std::string w; in >> w;) ++words;
        char line[96];
        std::snprintf(line, sizeof line, "page %zu words %zu layout %016llx raw %016llx", p + 1, words,
                      static_cast<unsigned long long>(fnv1a(laid[p])), static_cast<unsigned long long>(fnv1a(raw[p])));
        lines.emplace_back(line);
    }
    return lines;
}

class PdfPagesUnchanged : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
        testing::ensure_gui_application();
    }
    void TearDown() override { detail::set_part_limits({}); }
    // The digests of `report` written to `file`, headed by its page count.
    std::vector<std::string> digests_of(const std::string& name, const std::string& file, const Report& report,
                                        PdfShortfalls* reply = nullptr) {
        const std::string path = (dir_.path() / (file + ".pdf")).string();
        const PdfShortfalls said = kelvara_report_pdf_writer()(report, path, "Pages " + name, {});
        if (reply) *reply = said;
        std::vector<std::string> lines = page_digests(path);
        lines.insert(lines.begin(), "pages " + std::to_string(pdf_page_count(path)));
        return lines;
    }
    std::string bytes_of(const std::string& file) const {
        std::ifstream in(dir_.path() / (file + ".pdf"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    kelvara::testing::TempDir dir_;
};

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

struct Made {
    const char* name;
    Report report;
};
const std::vector<Made>& both_reports() {
    static const std::vector<Made> reports = {{"many_cases", many_cases_report()}, {"scripts", scripts_report()}};
    return reports;
}

TEST_F(PdfPagesUnchanged, EveryPagesTextAndBreakAsWithoutTheShortcut) {
    for (const Made& made : both_reports()) {
        SCOPED_TRACE(made.name);
        layout::detail::use_plain_shapes(false);
        const std::vector<std::string> laid_out = digests_of(made.name, std::string(made.name) + "_laid_out", made.report);
        layout::detail::use_plain_shapes(true);
        const std::vector<std::string> plain = digests_of(made.name, std::string(made.name) + "_plain", made.report);
        ASSERT_GT(laid_out.size(), 1u) << "no page read";
        ASSERT_EQ(plain.size(), laid_out.size()) << "pages";
        for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i], laid_out[i]);
    }
    ASSERT_GT(pdf_page_count((dir_.path() / "many_cases_plain.pdf").string()), 20) << "too few pages to tell a page break";
}

// Cut small, each report is measured in several runs and drawn in
// several parts, each with fonts of its own; every page reads as the one
// drawn whole on one thread, the reply is the same, and the joined file's
// structure is sound.
TEST_F(PdfPagesUnchanged, EveryPagesTextAndBreakAsDrawnInOnePart) {
    for (const Made& made : both_reports()) {
        SCOPED_TRACE(made.name);
        const std::string whole_file = std::string(made.name) + "_whole";
        const std::string parts_file = std::string(made.name) + "_parts";
        PdfShortfalls whole_reply, parts_reply;
        detail::set_part_limits({1, 1});
        const std::vector<std::string> whole = digests_of(made.name, whole_file, made.report, &whole_reply);
        detail::set_part_limits({4, 40});
        const std::vector<std::string> parts = digests_of(made.name, parts_file, made.report, &parts_reply);
        ASSERT_GT(whole.size(), 2u) << "no page read";
        ASSERT_EQ(parts.size(), whole.size()) << "pages";
        for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i], whole[i]);
        EXPECT_EQ(parts_reply, whole_reply);
        const std::string joined = bytes_of(parts_file);
        EXPECT_TRUE(pdf_is_whole(joined));
        // Each part carries its own fonts: more of them tell that it was cut.
        EXPECT_GT(count_of(joined, "/Subtype /Type0"), count_of(bytes_of(whole_file), "/Subtype /Type0"));
    }
}

// The fonts pdffonts lists in `pdf`, by their /BaseFont: each name with
// whether it is a subset's (its "sub" column).
std::map<std::string, std::vector<std::string>> listed_fonts(const std::string& pdf) {
    std::map<std::string, std::vector<std::string>> out;
    std::istringstream lines(run("pdffonts '" + pdf + "'").value_or(""));
    std::string line;
    for (int header = 0; std::getline(lines, line); ++header) {
        std::istringstream in(line);
        std::vector<std::string> fields;
        for (std::string field; in >> field;) fields.push_back(field);
        // name, type (of words), encoding, emb, sub, uni, object, generation
        if (header >= 2 && fields.size() >= 8) out[fields.front()].push_back(fields[fields.size() - 4]);
    }
    return out;
}

// Drawn whole and in parts, the long report names each font subset by a
// tag of its own, in its fonts' /BaseFont as in its descriptor's
// /FontName, each name one font program's; and qpdf finds each file
// sound, every object reached from the trailer.
TEST_F(PdfPagesUnchanged, EachSubsetHasATagOfItsOwnAndQpdfFindsTheFileSound) {
    if (!have("qpdf")) GTEST_SKIP() << "qpdf is not installed";
    const Made& made = both_reports().front();
    detail::set_part_limits({1, 1});
    digests_of(made.name, "whole", made.report);
    detail::set_part_limits({4, 40});
    digests_of(made.name, "parts", made.report);
    for (const std::string file : {"whole", "parts"}) {
        SCOPED_TRACE(file);
        const std::string path = (dir_.path() / (file + ".pdf")).string();
        const std::string bytes = bytes_of(file);
        const std::map<std::string, std::vector<std::string>> listed = listed_fonts(path);
        const std::map<std::string, std::set<std::string>> programs = font_programs_by_name(bytes);
        ASSERT_FALSE(listed.empty());
        std::set<std::string> described;
        for (const auto& [name, objects] : programs) {
            EXPECT_EQ(objects.size(), 1u) << name << " names " << objects.size() << " font programs";
            described.insert(name.substr(1));
        }
        for (const auto& [name, subsets] : listed) {
            EXPECT_EQ(subsets, std::vector<std::string>{"yes"}) << name << " is listed " << subsets.size()
                                                                << " times, or not as a subset";
            EXPECT_TRUE(name.size() > 7 && name[6] == '+') << name;
            EXPECT_EQ(described.count(name), 1u) << name << " is no descriptor's /FontName";
        }
        const std::optional<std::string> check = run("qpdf --check '" + path + "'");
        ASSERT_TRUE(check) << "qpdf --check failed";
        EXPECT_NE(check->find("No syntax or stream encoding errors found"), std::string::npos) << *check;
        EXPECT_EQ(testing::reached_objects(bytes), testing::all_objects(bytes));
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf

namespace kelvara::reports::pdf {
namespace {

// Under a cap on the address space a report is cut into no more parts
// than the room left holds, one at least; without a cap as many as asked.
TEST(PartsTheRoomHolds, AsManyAsTheRoomLeftHolds) {
    using detail::LAYOUT_ROOM;
    using detail::PART_ROOM;
    struct Case {
        std::size_t wanted;
        std::optional<std::size_t> left;
        std::size_t parts;
    };
    const Case cases[] = {
        {16, std::nullopt, 16},
        {1, std::nullopt, 1},
        {16, 0, 1},
        {16, LAYOUT_ROOM, 1},
        {16, LAYOUT_ROOM + PART_ROOM - 1, 1},
        {16, LAYOUT_ROOM + PART_ROOM, 2},
        {16, LAYOUT_ROOM + 5 * PART_ROOM + 7, 6},
        {4, LAYOUT_ROOM + 50 * PART_ROOM, 4},
        {1, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detail::parts_the_room_holds(c.wanted, c.left), c.parts)
            << c.wanted << " wanted, " << (c.left ? std::to_string(*c.left) : "no cap");
}

}  // namespace
}  // namespace kelvara::reports::pdf
