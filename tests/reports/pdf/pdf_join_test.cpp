// Joining the parts of a long report, each a file the engine wrote, into
// one: every part's pages in order with their own text, the first part's
// header and Info, every other object renumbered after the ones before it
// with each reference to it, and every stream as it came; a part that is
// out of shape stops the join, named, and leaves no bytes.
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
#include <optional>
#include <set>
#include <regex>
#include <string>
#include <vector>

#include "layout_fixture.h"
#include "pdf_file_fixture.h"
#include "pdf_readback.h"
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

// Each stream's data of the objects after the Info, Catalog and page tree,
// sorted: what the join copies as it came.
std::vector<std::string> stream_data(const std::string& pdf) {
    const CrossReference table = table_of(pdf);
    std::vector<std::string> out;
    for (std::size_t n = 4; n < table.offsets.size(); ++n)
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

TEST(PdfJoin, EveryOtherObjectIsRenumberedWithoutGapsAndEveryReferenceNamesOne) {
    const std::string joined = joined_engine_parts();
    const CrossReference table = table_of(joined);
    std::size_t objects = 3;
    std::vector<std::string> streams;
    for (const std::string& part : engine_parts()) {
        objects += table_of(part).offsets.size() - 4;
        const std::vector<std::string> own = stream_data(part);
        streams.insert(streams.end(), own.begin(), own.end());
    }
    std::sort(streams.begin(), streams.end());
    ASSERT_EQ(table.offsets.size(), objects + 1);
    EXPECT_EQ(stream_data(joined), streams);
    // The engine writes each reference "N 0 R", and no such text in a string.
    const std::regex reference("(^|[\\s\\[<>])(\\d+) 0 R");
    for (std::size_t n = 1; n <= objects; ++n) {
        ASSERT_NE(table.offsets[n], FREE) << "object " << n;
        const std::string text = text_of(joined, table, n);
        for (std::sregex_iterator ref(text.begin(), text.end(), reference), end; ref != end; ++ref) {
            const std::size_t named = std::stoul((*ref)[2]);
            EXPECT_TRUE(named < table.offsets.size() && table.offsets[named] != FREE)
                << "object " << n << " names object " << named;
        }
    }
    const std::string tree = text_of(joined, table, 3);
    const std::size_t pages = PAGES[0].size() + PAGES[1].size() + PAGES[2].size();
    EXPECT_NE(tree.find("/Count " + std::to_string(pages) + "\n"), std::string::npos) << tree;
    const std::string kids = tree.substr(tree.find("/Kids"), tree.find(']') - tree.find("/Kids"));
    std::size_t kid_count = 0;
    for (std::sregex_iterator kid(kids.begin(), kids.end(), reference), end; kid != end; ++kid, ++kid_count) {
        const std::string page = text_of(joined, table, std::stoul((*kid)[2]));
        EXPECT_NE(page.find("/Type /Page\n"), std::string::npos) << page;
        EXPECT_NE(page.find("/Parent 3 0 R"), std::string::npos) << page;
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

TEST(PdfJoin, TheHeaderAndInfoAreTheFirstPartsAsItWroteThem) {
    const std::string joined = joined_engine_parts();
    const std::string& first = engine_parts()[0];
    const CrossReference table = table_of(joined), first_table = table_of(first);
    EXPECT_EQ(joined.substr(0, table.offsets[1]), first.substr(0, first_table.offsets[1]));
    EXPECT_EQ(text_of(joined, table, 1), text_of(first, first_table, 1));
    EXPECT_EQ(text_of(joined, table, 2), text_of(first, first_table, 2));
}

// A part built by hand: its Info, Catalog and page tree, one page, a
// stream whose data reads as references and whose length is an object of
// its own, and object 6, as each case gives it.
std::string hand_part(const std::string& six, const std::string& catalog = "<< /Type /Catalog /Pages 3 0 R >>",
                      const std::string& tree = "<< /Type /Pages /Kids [4 0 R] /Count 1 >>") {
    return pdf::testing::pdf_of({"<< /Title (hand) >>", catalog, tree,
                                 "<< /Type /Page /Parent 3 0 R /Contents 5 0 R /Annots [6 0 R] >>",
                                 "<< /Length 7 0 R >>\nstream\n4 0 R 5 0 R\nendstream", six, "11"});
}

TEST(PdfJoin, AReferenceIsRenumberedWhereItIsOneAndNowhereElse) {
    // The second part's objects 4 to 7 are the joined file's 8 to 11.
    const struct {
        const char* six;
        const char* joined;
    } cases[] = {
        {"<< /Next 5 0 R /Up 3 0 R >>", "<< /Next 9 0 R /Up 3 0 R >>"},
        {"[4 0 R 5 0 R 6 0 R 7 0 R]", "[8 0 R 9 0 R 10 0 R 11 0 R]"},
        {"<</A 4 0 R/B[5 0 R]>>", "<</A 8 0 R/B[9 0 R]>>"},
        {"[4\n0\r\nR]", "[8\n0\r\nR]"},
        {"[4 0 5 0 R]", "[4 0 9 0 R]"},
        {"<< /Im4 4 0 R /F1.5 5 0 R >>", "<< /Im4 8 0 R /F1.5 9 0 R >>"},
        {"[0.4 0 5 0 R]", "[0.4 0 9 0 R]"},
        // No reference, though the digits of a name or a fraction and what
        // follows read as one.
        {"[/F4 0 R 1.5 0 R 4 0 Rx]", "[/F4 0 R 1.5 0 R 4 0 Rx]"},
        {"(4 0 R) 5 0 R", "(4 0 R) 9 0 R"},
        {"(a \\) 4 0 R) 5 0 R", "(a \\) 4 0 R) 9 0 R"},
        {"(a (b) 4 0 R) 5 0 R", "(a (b) 4 0 R) 9 0 R"},
        {"(\\\\) 5 0 R", "(\\\\) 9 0 R"},
        {"<3420302052> <34 20 30> 5 0 R", "<3420302052> <34 20 30> 9 0 R"},
        {"% 4 0 R\n5 0 R", "% 4 0 R\n9 0 R"},
    };
    for (const auto& c : cases) {
        const std::string part = hand_part(c.six);
        const JoinedPdf joined = join_pdf_parts({part, part});
        ASSERT_FALSE(joined.damage) << c.six << ": " << joined.damage->what;
        ASSERT_TRUE(pdf_is_whole(joined.bytes)) << c.six;
        const CrossReference table = table_of(joined.bytes);
        EXPECT_EQ(text_of(joined.bytes, table, 6), "\n" + std::string(c.six) + "\n");
        EXPECT_EQ(text_of(joined.bytes, table, 10), "\n" + std::string(c.joined) + "\n");
        EXPECT_EQ(text_of(joined.bytes, table, 9), "\n<< /Length 11 0 R >>\n");
        const std::optional<PdfStream> stream = stream_of(joined.bytes, 0, table.offsets, 9).stream;
        ASSERT_TRUE(stream) << c.six;
        EXPECT_EQ(joined.bytes.substr(stream->data, stream->length), "4 0 R 5 0 R");
        EXPECT_NE(text_of(joined.bytes, table, 3).find("[\n4 0 R\n8 0 R\n]"), std::string::npos);
    }
}

TEST(PdfJoin, APartsNewestObjectIsTheOneJoined) {
    const std::string part = pdf::testing::with_update(hand_part("<< >>"), 6, {"<< /Newer 4 0 R >>"});
    const JoinedPdf joined = join_pdf_parts({part, part});
    ASSERT_FALSE(joined.damage) << joined.damage->what;
    EXPECT_TRUE(pdf_is_whole(joined.bytes));
    EXPECT_EQ(text_of(joined.bytes, table_of(joined.bytes), 10), "\n<< /Newer 8 0 R >>\n");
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

TEST(PdfJoin, APartOutOfShapeStopsTheJoinNamingItAndLeavesNoBytes) {
    const std::vector<std::string>& qt = engine_parts();
    const std::string sound = hand_part("<< >>");
    const std::string cut = qt[1].substr(0, qt[1].size() / 2);
    const auto tree = [](const std::string& root) {
        return hand_part("[]", "<< /Type /Catalog /Pages 3 0 R >>", root);
    };
    const struct {
        const char* name;
        std::vector<std::string> parts;
        std::string what;
        std::size_t at;
    } cases[] = {
        {"no parts", {}, "no parts to join", 0},
        {"a part cut short", {qt[0], cut, qt[2]}, "part 1: no offset after a last \"startxref\"", cut.size()},
        {"the only part, cut short", {cut}, "part 0: no offset", cut.size()},
        {"a root without its /Kids", {qt[0], qt[1], with_first(qt[2], "/Kids", "/Kidz")},
         "part 2: a page tree root without its /Kids", qt[2].rfind("\n3 0 obj") + 8},
        {"a reference to the free object 0", {with_first(qt[0], "/Parent 3 0 R", "/Parent 0 0 R"), qt[1]},
         "part 0: a reference to object 0, which the part does not hold", qt[0].find("/Parent 3 0 R") + 8},
        {"a stream's length a byte long", {qt[0], with_first(qt[1], "/Length 2\n", "/Length 3\n")},
         "stream does not end at its /Length of 3", FREE},
        {"a reference past the part's objects", {sound, hand_part("[8 0 R]")},
         "part 1: a reference to object 8, which the part does not hold", FREE},
        {"a reference of another generation", {sound, hand_part("[5 1 R]")},
         "part 1: a reference to object 5 of generation 1", FREE},
        {"a string that does not end", {sound, hand_part("(4 0 R")}, "part 1: a string that does not end", FREE},
        {"a hex string that does not end", {sound, hand_part("<4 0 R")}, "part 1: a string that does not end", FREE},
        {"a Catalog of another tree", {sound, hand_part("[]", "<< /Type /Catalog /Pages 4 0 R >>")},
         "part 1: a Catalog whose /Pages is not object 3", FREE},
        {"an object 3 that is a page", {sound, tree("<< /Type /Page >>")}, "part 1: an object 3 that is no page tree",
         FREE},
        {"/Kids that are no list", {sound, tree("<< /Type /Pages /Kids 4 0 R /Count 1 >>")},
         "part 1: a page tree root without its /Kids", FREE},
        {"/Kids of other than references", {sound, tree("<< /Type /Pages /Kids [4 0 R /X] /Count 1 >>")},
         "part 1: a page tree root whose /Kids is not a list of its pages", FREE},
        {"a /Count of a deeper tree", {sound, tree("<< /Type /Pages /Kids [4 0 R] /Count 2 >>")},
         "part 1: a page tree root whose /Count is not the number of its /Kids", FREE},
        {"a kid the part has not", {sound, tree("<< /Type /Pages /Kids [4 0 R 9 0 R] /Count 2 >>")},
         "part 1: a page tree root whose kid 9 is no page of the part", FREE},
    };
    for (const auto& c : cases) {
        const JoinedPdf joined = join_pdf_parts(c.parts);
        ASSERT_TRUE(joined.damage) << c.name;
        EXPECT_NE(joined.damage->what.find(c.what), std::string::npos) << c.name << ": " << joined.damage->what;
        if (c.at != FREE) {
            EXPECT_EQ(joined.damage->at, c.at) << c.name;
        }
        EXPECT_TRUE(joined.bytes.empty()) << c.name;
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf::file
