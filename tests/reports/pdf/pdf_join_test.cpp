// Joining the parts of a long report, each a file the engine wrote, into
// one: every part's pages in order with their own text and what they
// inherit in their own part, the first part's header, Catalog and Info
// with its metadata, every compressed stream as it came and every object
// reached, whatever layout a part's file takes; a part whose pages the
// joined file would lose stops the join, named, and leaves no bytes.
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
#include "engine_fixture.h"
#include "pdf_objects.h"
#include "pdf_readback.h"
#include "sink_fixture.h"
#include "reports/pdf/file/pdf_join.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf::file {
namespace {

using JoinedPage = testing::EnginePage;

std::string engine_part(const std::vector<JoinedPage>& pages, const QString& title) {
    return testing::engine_file(pages, title);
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

// The parts, each mended as it came (nothing drawn asks for more), joined.
JoinedPdf joined_parts(const std::vector<std::string>& parts) {
    std::vector<MendedPdf> mended;
    for (std::size_t i = 0; i < parts.size(); ++i) mended.emplace_back(parts[i], TextLayer{}, i);
    return join_pdf_parts(mended);
}

std::string joined_engine_parts() {
    const JoinedPdf joined = joined_parts(engine_parts());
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

// The streams the engine compressed (page contents, font files, images)
// come as they came, and every object of the joined file is reached from
// its trailer: nothing of a part is lost, nothing is left over.
TEST(PdfJoin, EveryCompressedStreamComesAsItCameAndEveryObjectIsReached) {
    const std::string joined = joined_engine_parts();
    const std::vector<std::string> stored = testing::stored_streams(joined);
    for (const std::string& part : engine_parts())
        for (const std::string& stream : testing::stored_streams(part)) {
            // A zlib stream begins so; the engine's maps come uncompressed,
            // and are mended.
            if (stream.size() < 2 || static_cast<unsigned char>(stream[0]) != 0x78) continue;
            EXPECT_TRUE(std::binary_search(stored.begin(), stored.end(), stream)) << "a stream of " << stream.size()
                                                                                   << " bytes";
        }
    EXPECT_EQ(testing::reached_objects(joined), testing::all_objects(joined));
    const kelvara::testing::TempDir dir;
    const std::string path = (dir / "joined.pdf").string();
    kelvara::testing::write_file(path, joined);
    EXPECT_EQ(pdf_page_count(path), static_cast<int>(PAGES[0].size() + PAGES[1].size() + PAGES[2].size()));
}

// The engine tags each part's subsets as it tags any other part's: in the
// joined file each subset has a tag of its own, the first part's as they
// were, and each name is one font program's.
TEST(PdfJoin, EachFontSubsetHasItsOwnTag) {
    const auto programs = font_programs_by_name(joined_engine_parts());
    ASSERT_FALSE(programs.empty());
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

// The Catalog names the Info's title, creator, producer and creation date
// as XMP, which a conversion to PDF/A keeps.
TEST(PdfJoin, TheMetadataSaysWhatTheInfoSays) {
    const std::string xmp = testing::metadata_of(joined_engine_parts());
    ASSERT_FALSE(xmp.empty());
    for (const std::string& part : {std::string("<rdf:li xml:lang=\"x-default\">Pile 5 0 R, 900 0 R (of 3)</rdf:li>"),
                                    std::string("<pdf:Producer>Qt "), std::string("<xmp:CreateDate>20")})
        EXPECT_NE(xmp.find(part), std::string::npos) << part << "\n" << xmp;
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
        const JoinedPdf joined = joined_parts(parts);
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
    const std::string lang = joined_parts({with_catalog(engine_parts()[0], "/Lang (en-GB)"), engine_parts()[1]}).bytes;
    EXPECT_EQ(testing::catalog_keys(lang).count("/Lang"), 1u);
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
    const JoinedPdf joined = joined_parts({engine_parts()[0], inherits, engine_parts()[1]});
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
    const JoinedPdf joined = joined_parts({nested, hand_part("[4 0 R]"), nested});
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
    const JoinedPdf joined = joined_parts({part, part});
    ASSERT_FALSE(joined.damage) << joined.damage->what;
    EXPECT_TRUE(pdf_is_whole(joined.bytes));
    EXPECT_EQ(joined.bytes.find("/Older"), std::string::npos);
    const std::size_t newer = joined.bytes.find("/Newer");
    ASSERT_NE(newer, std::string::npos);
    EXPECT_NE(joined.bytes.find("/Newer", newer + 1), std::string::npos) << "in each part";
}

// One part is written as the joined file is: its pages, its Info, whole.
TEST(PdfJoin, OneSoundPartIsWrittenWithItsPagesAndInfo) {
    if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
    const kelvara::testing::TempDir dir;
    for (const std::string& part : {engine_parts()[1], hand_part("[4 0 R]")}) {
        const JoinedPdf joined = joined_parts({part});
        ASSERT_FALSE(joined.damage) << joined.damage->what;
        EXPECT_TRUE(pdf_is_whole(joined.bytes));
        const std::string in = (dir / "in.pdf").string(), out = (dir / "out.pdf").string();
        kelvara::testing::write_file(in, part);
        kelvara::testing::write_file(out, joined.bytes);
        ASSERT_EQ(pdf_page_count(out), pdf_page_count(in));
        for (int p = 1; p <= pdf_page_count(in); ++p) EXPECT_EQ(pdf_page_text(out, p), pdf_page_text(in, p));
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
        const JoinedPdf joined = joined_parts(c.parts);
        ASSERT_TRUE(joined.damage) << c.name;
        EXPECT_NE(joined.damage->what.find(c.what), std::string::npos) << c.name << ": " << joined.damage->what;
        EXPECT_TRUE(joined.bytes.empty()) << c.name;
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf::file
