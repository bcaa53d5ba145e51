// Joining the parts of a long report, each a file the engine wrote, into
// one: every part's pages in order with their own text and what they
// inherit in their own part, the first part's header, Catalog and Info,
// and every stream as it came, whatever layout a part's file takes; a part
// whose pages the joined file would lose stops the join, named, and leaves
// no bytes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <map>
#include <sstream>
#include <functional>
#include <optional>
#include <set>
#include <regex>
#include <string>
#include <vector>

#include "layout_fixture.h"
#include "pdf_file_fixture.h"
#include "pdf_readback.h"
#include "sink_fixture.h"
#include "reports/pdf/file/pdf_join.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf::file {
namespace {

constexpr std::size_t FREE = std::string::npos;

// What a page of a part draws: its text, in a weight of its own, and on
// some an image with alpha, which the engine writes with a soft mask.
struct JoinedPage {
    std::string text;
    QFont::Weight weight = QFont::Normal;
    bool image = false;
};

std::string engine_part(const std::vector<JoinedPage>& pages, const QString& title) {
    pdf::testing::ensure_gui_application();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        QPainter painter(&writer);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) writer.newPage();
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14, pages[i].weight));
            painter.drawText(QPointF(600, 900), QString::fromStdString(pages[i].text));
            if (!pages[i].image) continue;
            QImage image(24, 24, QImage::Format_ARGB32);
            image.fill(QColor(30, 90, 160, 110));
            painter.drawImage(QPointF(600, 1500), image);
        }
    }
    return bytes.toStdString();
}

// A title whose UTF-16 reads as references where strings are not passed
// over, as its NULs are white space: to an object of the first part, and
// to one it has not.
const QString FIRST_TITLE = QStringLiteral("Pile 5 0 R, 900 0 R (of 3)");

// The pages of each part, by their text; their weights and images vary so
// that each part writes fonts and images of its own.
const std::vector<std::vector<JoinedPage>> PAGES = {
    {{"First part, page one"}, {"First part, page two", QFont::Bold, true}},
    {{"Second part, page one", QFont::Light, true},
     {"Second part, page two"},
     {"Second part, page three", QFont::Bold}},
    {{"Third part, its one page", QFont::Normal, true}},
};

const std::vector<std::string>& engine_parts() {
    static const std::vector<std::string> parts = [] {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < PAGES.size(); ++i)
            out.push_back(engine_part(PAGES[i], i == 0 ? FIRST_TITLE : QStringLiteral("Part %1").arg(i)));
        return out;
    }();
    return parts;
}

CrossReference table_of(const std::string& pdf) {
    XrefReading xref = read_xref(pdf);
    EXPECT_TRUE(xref.table) << xref.damage->what;
    return xref.table ? std::move(*xref.table) : CrossReference{};
}

std::string text_of(const std::string& pdf, const CrossReference& table, std::size_t number) {
    const std::optional<PdfObject> object = object_at(pdf, 0, table.offsets, number);
    return object ? std::string(object->text) : "(no object " + std::to_string(number) + ")";
}

// The object that `key` of `dict` refers to, or 0.
std::size_t referred(const std::string& dict, const char* key) {
    const std::size_t at = value_of(dict, key);
    const auto ref = at == std::string::npos ? std::nullopt : reference_at(dict, at);
    return ref ? ref->first : 0;
}
// The number of the Catalog that the trailer names, and of its page tree.
std::size_t catalog_of(const std::string& pdf) {
    const CrossReference table = table_of(pdf);
    if (table.sections.empty()) return 0;
    const std::size_t trailer = table.sections.front().trailer;
    return referred(pdf.substr(trailer, table.pointer.key - trailer), "/Root");
}
std::size_t tree_of(const std::string& pdf) { return referred(text_of(pdf, table_of(pdf), catalog_of(pdf)), "/Pages"); }

// Each stream's data, sorted: what the join copies as it came.
std::vector<std::string> stream_data(const std::string& pdf) {
    const CrossReference table = table_of(pdf);
    std::vector<std::string> out;
    for (std::size_t n = 1; n < table.offsets.size(); ++n)
        if (const std::optional<PdfStream> s = stream_of(pdf, 0, table.offsets, n).stream)
            out.push_back(pdf.substr(s->data, s->length));
    std::sort(out.begin(), out.end());
    return out;
}

std::string joined_engine_parts() {
    const JoinedPdf joined = join_pdf_parts(engine_parts());
    EXPECT_FALSE(joined.damage) << joined.damage->what;
    EXPECT_TRUE(pdf_is_whole(joined.bytes));
    return joined.bytes;
}

TEST(PdfJoin, EveryPartsPagesFollowInOrderWithTheirOwnText) {
    if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
    const kelvara::testing::TempDir dir;
    const std::string path = (dir / "joined.pdf").string();
    kelvara::testing::write_file(path, joined_engine_parts());
    std::vector<std::string> expected;
    for (const auto& part : PAGES)
        for (const JoinedPage& page : part) expected.push_back(page.text);
    ASSERT_EQ(pdf_page_count(path), static_cast<int>(expected.size()));
    for (std::size_t p = 0; p < expected.size(); ++p)
        EXPECT_EQ(trim(pdf_page_text(path, static_cast<int>(p + 1))), expected[p]) << "page " << p + 1;
    const std::string info = run("pdfinfo -enc UTF-8 '" + path + "'").value_or("");
    const std::size_t title = info.find("Title:");
    ASSERT_NE(title, std::string::npos) << info;
    EXPECT_EQ(trim(info.substr(title + 6, info.find('\n', title) - title - 6)), FIRST_TITLE.toStdString());
}

TEST(PdfJoin, EveryStreamComesAsItCameAndEveryReferenceNamesAnObject) {
    const std::string joined = joined_engine_parts();
    const CrossReference table = table_of(joined);
    std::vector<std::string> streams;
    for (const std::string& part : engine_parts()) {
        const std::vector<std::string> own = stream_data(part);
        streams.insert(streams.end(), own.begin(), own.end());
    }
    std::sort(streams.begin(), streams.end());
    EXPECT_EQ(stream_data(joined), streams);
    // Each reference "N 0 R", and no such text in a string.
    const std::regex reference("(^|[\\s\\[<>])(\\d+) 0 R");
    for (std::size_t n = 1; n < table.offsets.size(); ++n) {
        ASSERT_NE(table.offsets[n], FREE) << "object " << n;
        const std::string text = text_of(joined, table, n);
        for (std::sregex_iterator ref(text.begin(), text.end(), reference), end; ref != end; ++ref) {
            const std::size_t named = std::stoul((*ref)[2]);
            EXPECT_TRUE(named < table.offsets.size() && table.offsets[named] != FREE)
                << "object " << n << " names object " << named;
        }
    }
    const std::size_t root = tree_of(joined);
    const std::string tree = text_of(joined, table, root);
    const std::size_t pages = PAGES[0].size() + PAGES[1].size() + PAGES[2].size();
    EXPECT_NE(tree.find("/Count " + std::to_string(pages)), std::string::npos) << tree;
    const std::string kids = tree.substr(tree.find("/Kids"), tree.find(']') - tree.find("/Kids"));
    std::size_t kid_count = 0;
    for (std::sregex_iterator kid(kids.begin(), kids.end(), reference), end; kid != end; ++kid, ++kid_count) {
        const std::string page = text_of(joined, table, std::stoul((*kid)[2]));
        EXPECT_NE(page.find("/Type /Page"), std::string::npos) << page;
        EXPECT_EQ(referred(page, "/Parent"), root) << page;
    }
    EXPECT_EQ(kid_count, pages);
}

// The engine tags each part's subsets as it tags any other part's: in the
// joined file each subset has a tag of its own, the first part's as they
// were, and each name is one font program's.
TEST(PdfJoin, EachFontSubsetHasItsOwnTag) {
    const auto programs = font_programs_by_name(joined_engine_parts());
    std::set<std::string> tags;
    for (const auto& [name, objects] : programs) {
        EXPECT_EQ(objects.size(), 1u) << name << " names " << objects.size() << " font programs";
        ASSERT_GT(name.size(), 8u) << name;
        EXPECT_EQ(name[7], '+') << name;
        tags.insert(name.substr(1, 6));
    }
    EXPECT_EQ(tags.size(), programs.size());
    // Every part's programs, each under a name of its own.
    std::size_t own = 0;
    for (const std::string& part : engine_parts()) own += font_programs_by_name(part).size();
    EXPECT_EQ(programs.size(), own);
    for (const auto& [name, objects] : font_programs_by_name(engine_parts().front()))
        EXPECT_EQ(programs.count(name), 1u) << name;
}

// The version, and what pdfinfo reads of the Info: the first part's.
TEST(PdfJoin, TheHeaderAndInfoAreTheFirstPartsAsItWroteThem) {
    if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
    const kelvara::testing::TempDir dir;
    const std::string joined = (dir / "joined.pdf").string(), first = (dir / "first.pdf").string();
    kelvara::testing::write_file(joined, joined_engine_parts());
    kelvara::testing::write_file(first, engine_parts()[0]);
    EXPECT_EQ(joined_engine_parts().substr(0, 9), engine_parts()[0].substr(0, 9));
    const auto info = [](const std::string& path) {
        std::string out;
        std::istringstream lines(run("pdfinfo -enc UTF-8 '" + path + "'").value_or(""));
        for (std::string line; std::getline(lines, line);)
            for (const char* key : {"Title:", "Creator:", "Producer:", "CreationDate:", "PDF version:"})
                if (line.starts_with(key)) out += line + "\n";
        return out;
    };
    EXPECT_NE(info(first).find("Title:"), std::string::npos);
    EXPECT_EQ(info(joined), info(first));
}

// `pdf` with each trailer naming its Info as object 1 and its Catalog as
// 2, as the engine's do.
std::string with_engine_trailer(std::string pdf) {
    for (std::size_t at = pdf.find("/Root 1 0 R"); at != std::string::npos; at = pdf.find("/Root 1 0 R", at))
        pdf.replace(at, 11, "/Info 1 0 R /Root 2 0 R");
    return pdf;
}

// A part built by hand: its Info, Catalog and page tree, one page, a
// stream whose data reads as references and whose length is an object of
// its own, and object 6, as each case gives it.
std::string hand_part(const std::string& six, const std::string& catalog = "<< /Type /Catalog /Pages 3 0 R >>",
                      const std::string& tree = "<< /Type /Pages /Kids [4 0 R] /Count 1 >>") {
    return with_engine_trailer(
        pdf::testing::pdf_of({"<< /Title (hand) >>", catalog, tree,
                              "<< /Type /Page /Parent 3 0 R /Contents 5 0 R /Annots [6 0 R] >>",
                              "<< /Length 7 0 R >>\nstream\n4 0 R 5 0 R\nendstream", six, "11"}));
}

// `part`, an engine's, with its Catalog holding `more` too, in an update
// appended.
std::string with_catalog(const std::string& part, const std::string& more) {
    return with_engine_trailer(
        pdf::testing::with_update(part, 2, {"<< /Type /Catalog /Pages 3 0 R " + more + " >>"}));
}

// The engine's parts in the layouts another engine (or a later Qt) may
// give them, each part as the case makes it: they join, and are not left
// to be drawn on one thread; qpdf finds the joined file sound, and poppler
// reads every page as it reads the engine's parts joined.
TEST(PdfJoin, PartsOfEveryLayoutJoinAsTheEnginesDo) {
    if (!have("qpdf") || !have_poppler()) GTEST_SKIP() << "qpdf or poppler-utils is not installed";
    const kelvara::testing::TempDir dir;
    const auto rewritten = [&](const char* options) {
        return [&dir, options](const std::string& part) {
            const std::string in = (dir / "in.pdf").string(), out = (dir / "out.pdf").string();
            kelvara::testing::write_file(in, part);
            EXPECT_TRUE(run(std::string("qpdf ") + options + " '" + in + "' '" + out + "'").has_value()) << options;
            return pdf::testing::file_bytes(out);
        };
    };
    const struct {
        const char* name;
        std::function<std::string(const std::string&)> make;
    } cases[] = {
        // The Catalog as object 1, the Info as 2, each stream's length in
        // its dictionary.
        {"renumbered by qpdf", rewritten("--object-streams=disable --newline-before-endstream")},
        {"objects in object streams, the table a stream",
         rewritten("--object-streams=generate --newline-before-endstream")},
        {"no line end before each endstream", rewritten("--object-streams=disable")},
        {"a Catalog with a language and marked content",
         [](const std::string& part) { return with_catalog(part, "/Lang (en-GB) /MarkInfo << /Marked true >>"); }},
        {"a Catalog with metadata and viewer settings",
         [](const std::string& part) {
             return with_catalog(part, "/ViewerPreferences << /DisplayDocTitle true >> /PageMode /UseNone");
         }},
    };
    const std::string engines = (dir / "engines.pdf").string();
    kelvara::testing::write_file(engines, joined_engine_parts());
    for (const auto& c : cases) {
        std::vector<std::string> parts;
        for (const std::string& part : engine_parts()) parts.push_back(c.make(part));
        const JoinedPdf joined = join_pdf_parts(parts);
        ASSERT_FALSE(joined.damage) << c.name << ": " << joined.damage->what;
        const std::string path = (dir / "joined.pdf").string();
        kelvara::testing::write_file(path, joined.bytes);
        const std::optional<std::string> check = run("qpdf --check '" + path + "'");
        ASSERT_TRUE(check) << c.name << ": qpdf --check failed";
        EXPECT_NE(check->find("No syntax or stream encoding errors found"), std::string::npos) << *check;
        ASSERT_EQ(pdf_page_count(path), pdf_page_count(engines)) << c.name;
        for (int p = 1; p <= pdf_page_count(path); ++p)
            EXPECT_EQ(pdf_page_text(path, p), pdf_page_text(engines, p)) << c.name << ", page " << p;
        EXPECT_TRUE(font_programs_by_name(joined.bytes).size() == font_programs_by_name(joined_engine_parts()).size())
            << c.name;
    }
    // The first part's Catalog is the joined file's.
    const std::string lang = join_pdf_parts({with_catalog(engine_parts()[0], "/Lang (en-GB)"), engine_parts()[1]}).bytes;
    EXPECT_NE(text_of(lang, table_of(lang), catalog_of(lang)).find("/Lang (en-GB)"), std::string::npos);
}

// A part whose pages inherit their size and resources from the root of its
// tree: its pages keep them in the joined file, beside the pages of parts
// that give their own.
TEST(PdfJoin, APartsInheritedSizeAndResourcesStayItsPagesOwn) {
    if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
    const std::string inherits = with_engine_trailer(pdf::testing::pdf_of(
        {"<< /Title (hand) >>", "<< /Type /Catalog /Pages 3 0 R >>",
         "<< /Type /Pages /Kids [4 0 R] /Count 1 /MediaBox [0 0 200 100] /Resources << /Font << /F1 6 0 R >> >> >>",
         "<< /Type /Page /Parent 3 0 R /Contents 5 0 R >>",
         "<< /Length 39 >>\nstream\nBT /F1 12 Tf 10 10 Td (Inherited) Tj ET\nendstream",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
    const JoinedPdf joined = join_pdf_parts({engine_parts()[0], inherits, engine_parts()[1]});
    ASSERT_FALSE(joined.damage) << joined.damage->what;
    const kelvara::testing::TempDir dir;
    const std::string path = (dir / "joined.pdf").string();
    kelvara::testing::write_file(path, joined.bytes);
    const std::size_t own = PAGES[0].size();
    ASSERT_EQ(pdf_page_count(path), static_cast<int>(own + 1 + PAGES[1].size()));
    EXPECT_EQ(trim(pdf_page_text(path, static_cast<int>(own + 1))), "Inherited");
    const auto size = [&](std::size_t page) {
        const std::string p = std::to_string(page);
        const std::string info = run("pdfinfo -f " + p + " -l " + p + " '" + path + "'").value_or("");
        std::smatch m;
        return std::regex_search(info, m, std::regex("size:\\s+([\\d.]+ x [\\d.]+)")) ? m[1].str() : info;
    };
    EXPECT_EQ(size(own + 1), "200 x 100");
    for (const std::size_t page : {std::size_t{1}, own + 2}) EXPECT_NE(size(page), "200 x 100") << "page " << page;
}

// A part whose page tree has a node between its root and its page: the
// joined tree holds every part's pages, each once, and the pages read.
TEST(PdfJoin, APageTreeOfMoreLevelsJoinsItsPages) {
    const std::string nested = with_engine_trailer(pdf::testing::pdf_of(
        {"<< /Title (hand) >>", "<< /Type /Catalog /Pages 3 0 R >>", "<< /Type /Pages /Kids [8 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 8 0 R /Contents 5 0 R /Annots [6 0 R] >>",
         "<< /Length 7 0 R >>\nstream\n4 0 R 5 0 R\nendstream", "[4 0 R]", "11",
         "<< /Type /Pages /Parent 3 0 R /Kids [4 0 R] /Count 1 >>"}));
    const JoinedPdf joined = join_pdf_parts({nested, hand_part("[4 0 R]"), nested});
    ASSERT_FALSE(joined.damage) << joined.damage->what;
    ASSERT_TRUE(pdf_is_whole(joined.bytes));
    if (have("qpdf") && have_poppler()) {
        const kelvara::testing::TempDir dir;
        const std::string path = (dir / "nested.pdf").string();
        kelvara::testing::write_file(path, joined.bytes);
        EXPECT_TRUE(run("qpdf --check '" + path + "'").has_value());
        EXPECT_EQ(pdf_page_count(path), 3);
    }
}

TEST(PdfJoin, APartsNewestObjectIsTheOneJoined) {
    const std::string part =
        with_engine_trailer(pdf::testing::with_update(hand_part("<< /Older 4 0 R >>"), 6, {"<< /Newer 4 0 R >>"}));
    const JoinedPdf joined = join_pdf_parts({part, part});
    ASSERT_FALSE(joined.damage) << joined.damage->what;
    EXPECT_TRUE(pdf_is_whole(joined.bytes));
    EXPECT_EQ(joined.bytes.find("/Older"), std::string::npos);
    const std::size_t newer = joined.bytes.find("/Newer");
    ASSERT_NE(newer, std::string::npos);
    EXPECT_NE(joined.bytes.find("/Newer", newer + 1), std::string::npos) << "in each part";
}

TEST(PdfJoin, OneSoundPartComesBackAsItCame) {
    for (const std::string& part : {engine_parts()[1], hand_part("[4 0 R]")}) {
        const JoinedPdf joined = join_pdf_parts({part});
        EXPECT_FALSE(joined.damage) << joined.damage->what;
        EXPECT_EQ(joined.bytes, part);
    }
}

// `text` with its first `from` replaced by `to`.
std::string with_first(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? "(no " + from + ")" : text.replace(at, from.size(), to);
}

// What the joined file would lose stops the join: a part that reads only
// when repaired (its objects or pages may be lost), or a later Catalog
// with more than what holds for the whole report.
TEST(PdfJoin, APartOutOfShapeStopsTheJoinNamingItAndLeavesNoBytes) {
    const std::vector<std::string>& qt = engine_parts();
    const std::string sound = hand_part("<< >>");
    const std::string cut = qt[1].substr(0, qt[1].size() / 2);
    const struct {
        const char* name;
        std::vector<std::string> parts;
        std::string what;
    } cases[] = {
        {"no parts", {}, "no parts to join"},
        {"a part cut short", {qt[0], cut, qt[2]}, "part 1: "},
        {"the only part, cut short", {cut}, "part 0: "},
        {"a root without its /Kids", {qt[0], qt[1], with_first(qt[2], "/Kids", "/Kidz")}, "part 2: "},
        {"a stream's length past its data", {qt[0], with_first(qt[1], "/Length 2\n", "/Length 9\n")}, "part 1: "},
        {"a pointer past the file's end", {qt[0], with_first(qt[1], "startxref\n", "startxref\n9")}, "part 1: "},
        {"a later Catalog with an outline",
         {sound, hand_part("[]", "<< /Type /Catalog /Pages 3 0 R /Outlines 6 0 R >>")},
         "part 1: a Catalog with /Outlines, which the joined file would lose"},
        {"a later Catalog with named destinations", {qt[0], with_catalog(qt[1], "/Names << >>")},
         "part 1: a Catalog with /Names, which the joined file would lose"},
    };
    for (const auto& c : cases) {
        const JoinedPdf joined = join_pdf_parts(c.parts);
        ASSERT_TRUE(joined.damage) << c.name;
        EXPECT_NE(joined.damage->what.find(c.what), std::string::npos) << c.name << ": " << joined.damage->what;
        EXPECT_TRUE(joined.bytes.empty()) << c.name;
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf::file
