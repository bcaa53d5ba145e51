// A right-to-left run of a PDF report is wrapped in a span of its text in
// the order typed, and poppler's default reading finds Hebrew and Arabic
// words as they were written, a mixed line with its left-to-right words
// as they are; and the file stays whole. A run that cannot be found is
// left as drawn.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "layout_fixture.h"
#include "pdf_readback.h"
#include "reports/pdf/file/pdf_actual_text.h"
#include "reports/pdf/pdf_module.h"
#include "reports/pdf/pdf_parts.h"
#include "pdf_objects.h"
#include "reports/pdf/fonts/pdf_text_map.h"
#include "sink_fixture.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf {
namespace {

// Whether qpdf, where it is installed, finds nothing wrong with the file,
// and the file's own offsets and lengths hold.
void expect_sound(const std::string& path) {
    EXPECT_TRUE(pdf_is_whole(testing::file_bytes(path))) << path;
    if (have("qpdf")) {
        const std::optional<std::string> check = run("qpdf --check '" + path + "'");
        ASSERT_TRUE(check.has_value()) << "qpdf --check failed on " << path;
        EXPECT_NE(check->find("No syntax or stream encoding errors found"), std::string::npos) << *check;
    }
}

// Every page's content, decoded, in page order, as one text.
std::string page_contents(const std::string& pdf) {
    std::string out;
    for (const std::string& page : testing::page_contents(pdf)) out += page;
    return out;
}

// A report's text in poppler's default reading, lines joined by blanks.
std::string default_text(const std::string& path) {
    std::string text = run("pdftotext '" + path + "' -").value_or("");
    for (char& c : text)
        if (c == '\n' || c == '\f') c = ' ';
    return text;
}

// The texts of the spans of a file's pages, as typed: each span's UTF-16BE
// hexadecimal after its byte order mark, in UTF-8.
std::vector<std::string> span_texts(const std::string& pdf) {
    const std::string contents = page_contents(pdf);
    const std::regex span("/Span <</ActualText <FEFF([0-9A-F]*)>>> BDC");
    std::vector<std::string> out;
    for (std::sregex_iterator it(contents.begin(), contents.end(), span), end; it != end; ++it) {
        const std::string hex = (*it)[1];
        std::u16string text;
        for (std::size_t at = 0; at + 4 <= hex.size(); at += 4)
            text += static_cast<char16_t>(std::stoul(hex.substr(at, 4), nullptr, 16));
        out.push_back(QString::fromStdU16String(text).toStdString());
    }
    return out;
}

class PdfReadingOrder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(have_poppler()) << "poppler-utils is not installed";
        testing::ensure_gui_application();
    }
    std::string write(const Report& report, const char* name) {
        const std::string path = (dir_.path() / name).string();
        kelvara_report_pdf_writer()(report, path, "Reading order", {});
        return path;
    }
    kelvara::testing::TempDir dir_;
};

TEST_F(PdfReadingOrder, TypedRunsReadBackInTheOrderTyped) {
    struct Case {
        std::string typed;                // a paragraph, a heading and a cell hold it
        std::vector<std::string> found;   // what the default reading holds, as typed
    };
    const std::vector<Case> cases = {
        {"\u05DE\u05E9\u05D4 \u05DB\u05D4\u05DF", {"\u05DE\u05E9\u05D4 \u05DB\u05D4\u05DF"}},  // Hebrew, two words
        // Arabic with a lam-alef ligature, and with vowel marks.
        {"\u0633\u0644\u0627\u0645\u0629 \u0627\u0644\u062E\u0627\u0632\u0648\u0642",
         {"\u0633\u0644\u0627\u0645\u0629 \u0627\u0644\u062E\u0627\u0632\u0648\u0642"}},
        {"\u062E\u064E\u0627\u0632\u064F\u0648\u0642", {"\u062E\u064E\u0627\u0632\u064F\u0648\u0642"}},
        // Mixed lines: the left-to-right words stay as they are.
        {"Layer \u05D7\u05D5\u05DC \u05E2\u05D1\u05E8\u05D9\u05EA lies on top",
         {"Layer", "\u05D7\u05D5\u05DC \u05E2\u05D1\u05E8\u05D9\u05EA", "lies on top"}},
        {"\u05E7\u05D9\u05D3\u05D5\u05D7 17 \u05E2\u05DE\u05D5\u05E7", {"\u05E7\u05D9\u05D3\u05D5\u05D7", "17",
                                                                        "\u05E2\u05DE\u05D5\u05E7"}},
    };
    for (const Case& c : cases) {
        const Report report{Section{"soils",
                                    "Soils",
                                    {Heading{c.typed}, Paragraph{c.typed},
                                     Table{"", {"Layer", "Top"}, {{Cell{c.typed}, Cell{Num{2.5, "2.5"}}}}}}}};
        const std::string path = write(report, "rtl.pdf");
        const std::string text = default_text(path);
        const std::vector<std::string> spans = span_texts(testing::file_bytes(path));
        for (const std::string& part : c.found) {
            EXPECT_GE(count_of(text, part), 3u) << c.typed << "\n" << text;
            // A right-to-left part in a span of its text as typed, in the
            // heading, the paragraph and the cell.
            if (static_cast<unsigned char>(part.front()) < 0xD0) continue;
            EXPECT_GE(std::count_if(spans.begin(), spans.end(),
                                    [&](const std::string& span) { return span.find(part) != std::string::npos; }),
                      3)
                << part;
        }
        expect_sound(path);
    }
}

// The Arabic letters typed, never the shaped forms the glyphs are named by.
TEST_F(PdfReadingOrder, ArabicReadsAsItsLettersNotTheirShapedForms) {
    const std::string typed = "\u0633\u0644\u0627\u0645\u0629 \u0627\u0644\u062E\u0627\u0632\u0648\u0642";
    const std::string path = write(Report{Section{"soils", "Soils", {Paragraph{typed}}}}, "arabic.pdf");
    const std::string text = run("pdftotext '" + path + "' -").value_or("");
    ASSERT_NE(text.find(typed), std::string::npos) << text;
    for (std::size_t at = 0; (at = text.find('\xEF', at)) != std::string::npos; ++at) {
        const unsigned code = ((static_cast<unsigned char>(text[at]) & 0x0F) << 12) |
                              ((static_cast<unsigned char>(text[at + 1]) & 0x3F) << 6) |
                              (static_cast<unsigned char>(text[at + 2]) & 0x3F);
        EXPECT_FALSE((code >= 0xFB50 && code <= 0xFDFF) || (code >= 0xFE70 && code <= 0xFEFE)) << std::hex << code;
    }
}

// Runs on a later page than the first, on several pages, and many on one
// page: each page's stream is marked and the offsets after it moved.
TEST_F(PdfReadingOrder, RunsOnManyPagesAreEachMarked) {
    const std::string name = "\u05DE\u05E9\u05D4 \u05DB\u05D4\u05DF";
    std::vector<Row> rows;
    for (int r = 0; r < 150; ++r) rows.push_back({Cell{name}, Cell{Num{static_cast<double>(r), std::to_string(r)}}});
    const std::string path = write(Report{Section{"soils", "Soils", {Table{"", {"Engineer", "Row"}, rows}}}},
                                   "pages.pdf");
    ASSERT_GT(pdf_page_count(path), 4);
    EXPECT_EQ(count_of(default_text(path), name), 150u);
    expect_sound(path);
}

// Glyphs drawn as the writer draws a right-to-left run, into a PDF of the
// engine's own: the bytes as the engine wrote them, and the run.
struct Drawn {
    std::string pdf;
    file::TypedRun run;
};
Drawn drawn_run(const QString& typed, QPointF origin) {
    QByteArray bytes;
    file::TypedRun run;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        const QRawFont font = QRawFont::fromFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        QList<quint32> glyphs = font.glyphIndexesForString(typed);
        QList<QPointF> places;
        double x = 300.0;
        for (const QPointF& advance : font.advancesForGlyphIndexes(glyphs)) {
            x -= advance.x();
            places.push_back(QPointF(x, 0.0));
        }
        QGlyphRun glyph_run;
        glyph_run.setRawFont(font);
        glyph_run.setGlyphIndexes(glyphs);
        glyph_run.setPositions(places);
        painter.drawText(QPointF(40.0, 40.0), QStringLiteral("Engineer"));
        painter.drawGlyphRun(origin, glyph_run);
        painter.end();
        run.page = 1;
        run.glyphs.assign(glyphs.begin(), glyphs.end());
        for (const QPointF& p : places) run.places.emplace_back(origin.x() + p.x(), origin.y() + p.y());
        run.text = typed.toStdU16String();
    }
    return {bytes.toStdString(), std::move(run)};
}

TEST_F(PdfReadingOrder, TheMendingMarksARunItFindsAndLeavesThePageAsItCameOtherwise) {
    const Drawn drawn = drawn_run(QStringLiteral("\u05DE\u05E9\u05D4"), QPointF(100.0, 200.0));
    const std::string path = (dir_.path() / "sunk.pdf").string();
    struct Case {
        const char* what;
        double shift;       // moved from where it was drawn
        int other_glyph;    // one glyph told as another
        std::size_t page;
        bool marked;
    };
    const std::vector<Case> cases = {
        {"the run as drawn", 0.0, -1, 1, true},
        {"a glyph a tenth of a unit off", 0.1, -1, 1, false},
        {"another glyph at the same place", 0.0, 1, 1, false},
        {"on a page the file has not", 0.0, -1, 2, false},
    };
    // The page as the engine drew it, the file mended without a run.
    const std::vector<std::string> as_came = testing::page_contents(testing::through_mending(drawn.pdf).bytes);
    ASSERT_EQ(as_came, testing::page_contents(drawn.pdf));
    for (const Case& c : cases) {
        file::TypedRun told = drawn.run;
        told.places.back().first += c.shift;
        if (c.other_glyph >= 0) told.glyphs[static_cast<std::size_t>(c.other_glyph)] = told.glyphs.front();
        told.page = c.page;
        const testing::Sunk out = testing::through_mending(drawn.pdf, {}, {}, {told});
        EXPECT_EQ(out.unmarked, c.marked ? 0u : 1u) << c.what;
        EXPECT_EQ(out.unmarked_texts, c.marked ? std::vector<std::u16string>{} : std::vector<std::u16string>{told.text})
            << c.what;
        if (!c.marked) {
            EXPECT_EQ(testing::page_contents(out.bytes), as_came) << c.what;
            continue;
        }
        EXPECT_EQ(count_of(page_contents(out.bytes), file::actual_text_begin(told.text)), 1u) << c.what;
        kelvara::testing::write_file(path, out.bytes);
        expect_sound(path);
        const std::string text = run("pdftotext '" + path + "' -").value_or("");
        EXPECT_NE(text.find("\u05DE\u05E9\u05D4"), std::string::npos) << text;
        EXPECT_NE(text.find("Engineer"), std::string::npos) << text;
    }
}

// A word whose glyphs the fonts' maps do not name is found only by the
// actual text of its run: where the mending left the run without one, the
// word is told as found by no reader, and a word of a run it marked, or of
// none, stays as it was.
TEST_F(PdfReadingOrder, AWordOfARunLeftUnmarkedIsToldAsWithoutActualText) {
    const Drawn drawn = drawn_run(QStringLiteral("\u05DE\u05E9\u05D4"), QPointF(100.0, 200.0));
    file::TypedRun off = drawn.run;
    off.places.back().first += 0.1;
    for (const bool found : {true, false}) {
        SCOPED_TRACE(found ? "found" : "not found");
        const file::MendedPdf mended(drawn.pdf, file::TextLayer{{}, {}, {found ? drawn.run : off}});
        detail::PartsDrawn words;
        words.unnamed = {QStringLiteral("\u05DE\u05E9\u05D4"), QStringLiteral("Engineer")};
        words.unnamed_bare = {QStringLiteral("\u0915\u094D\u0937")};
        detail::add_mending(words, mended);
        EXPECT_EQ(words.unmarked_runs, found ? 0u : 1u);
        if (found) {
            EXPECT_EQ(words.unnamed,
                      (std::vector<QString>{QStringLiteral("\u05DE\u05E9\u05D4"), QStringLiteral("Engineer")}));
            EXPECT_EQ(words.unnamed_bare, std::vector<QString>{QStringLiteral("\u0915\u094D\u0937")});
        } else {
            EXPECT_EQ(words.unnamed, std::vector<QString>{QStringLiteral("Engineer")});
            EXPECT_EQ(words.unnamed_bare, (std::vector<QString>{QStringLiteral("\u0915\u094D\u0937"),
                                                                QStringLiteral("\u05DE\u05E9\u05D4")}));
        }
    }
}

// The engine tags a subset in its descriptor's /FontName alone: once
// mended, the Type 0 font and its CIDFont name it by the same tag, and the
// file reads whole.
TEST_F(PdfReadingOrder, EachFontsBaseFontTakesItsDescriptorsTag) {
    const Drawn drawn = drawn_run(QStringLiteral("\u05DE\u05E9\u05D4"), QPointF(100.0, 200.0));
    const std::string path = (dir_.path() / "tagged.pdf").string();
    const auto engine = testing::base_fonts(drawn.pdf);
    ASSERT_FALSE(engine.empty());
    for (const auto& [font, names] : engine) {
        ASSERT_EQ(names.second.substr(7, 1), "+") << names.second;
        ASSERT_EQ(names.first, "/" + names.second.substr(8)) << "the engine tags its /BaseFont now";
    }
    const std::string out = testing::through_mending(drawn.pdf).bytes;
    const auto mended = testing::base_fonts(out);
    EXPECT_EQ(mended.size(), engine.size());
    for (const auto& [font, names] : mended) EXPECT_EQ(names.first, names.second) << font;
    kelvara::testing::write_file(path, out);
    expect_sound(path);
}

}  // namespace
}  // namespace kelvara::reports::pdf
