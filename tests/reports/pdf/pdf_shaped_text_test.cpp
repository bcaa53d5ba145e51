// Table cells shaped once and drawn a row at a time: the width a shaped
// text is measured by, and the places its glyphs are drawn at, are those of
// a plain drawing of the same text, read back by poppler.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <regex>
#include <string>
#include <vector>

#include "layout_fixture.h"
#include "pdf_readback.h"
#include "reports/pdf/layout/pdf_items_detail.h"
#include "reports/pdf/layout/pdf_shaped_text.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf::layout::detail {
namespace {

// Numbers, words with kerning pairs and ligatures, blanks at either end,
// accents, scripts from fallback fonts and a character beyond the BMP.
const char* const TEXTS[] = {"0.000",         "-1.234e-05", "17",        "Sand  ",     "  lead", "AVAVA Te Yo",
                             "office fluffy", "Ωμέγα σ",    "Straße",    "e\u0301a\u0301", "日本語", "x😀y",
                             "Soft clay (Matlock)", ""};

std::unique_ptr<QPdfWriter> pdf_writer(const std::string& path) {
    auto writer = std::make_unique<QPdfWriter>(QString::fromStdString(path));
    writer->setResolution(150);
    return writer;
}

TEST(ShapedCellText, WidthIsThatOfAPlainDrawing) {
    testing::ensure_gui_application();
    kelvara::testing::TempDir dir;
    const auto writer = pdf_writer((dir.path() / "widths.pdf").string());
    for (const QFont& font : {report_font(7.5), report_font(7.5, QFont::DemiBold), report_font(5.3)}) {
        ShapedTexts shapes(font, writer.get());
        ShapedCells cells(font, writer.get());
        const QFontMetricsF metrics(font, writer.get());
        for (const char* text : TEXTS) {
            const QString s = QString::fromUtf8(text);
            EXPECT_EQ(shapes(s).width, metrics.horizontalAdvance(s)) << text;
            EXPECT_EQ(cells.add(s), metrics.horizontalAdvance(s)) << text;
            // Asked again, the same shaping.
            EXPECT_EQ(&shapes(s), &shapes(s)) << text;
        }
    }
}

struct Word {
    std::string box;
    std::string text;
};

std::vector<Word> words_of_page(const std::string& path, int page) {
    const std::string p = std::to_string(page);
    const std::string html = run("pdftotext -bbox -f " + p + " -l " + p + " '" + path + "' -").value_or("");
    const std::regex word(R"re(<word (xMin="[^"]*" yMin="[^"]*" xMax="[^"]*" yMax="[^"]*")>([^<]*)</word>)re");
    std::vector<Word> out;
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
        out.push_back({(*it)[1], (*it)[2]});
    return out;
}

// The texts drawn one by one on the first page and gathered in one batch
// on the second and third: every word reads back in the same box, in the
// same order.
TEST(ShapedCellText, ABatchDrawsEachGlyphWhereAPlainDrawingDoes) {
    ASSERT_TRUE(have_poppler()) << "poppler-utils is not installed";
    testing::ensure_gui_application();
    kelvara::testing::TempDir dir;
    const std::string path = (dir.path() / "places.pdf").string();
    {
        const auto writer = pdf_writer(path);
        const QFont font = report_font(7.5);
        ShapedTexts shapes(font, writer.get());
        QPainter painter(writer.get());
        painter.setFont(font);
        // Just left of where the engine's 1/64 steps fall: a glyph far
        // along the text lands a step further right unless the batch keeps
        // the place as the engine does.
        const auto place = [](std::size_t k) {
            return QPointF(2.0 * static_cast<double>(k % 4 + 1) - 2e-15, 40.017 + 31.4159 * static_cast<double>(k));
        };
        for (std::size_t k = 0; k < std::size(TEXTS); ++k) painter.drawText(place(k), QString::fromUtf8(TEXTS[k]));
        writer->newPage();
        GlyphBatch batch;
        for (std::size_t k = 0; k < std::size(TEXTS); ++k) batch.add(shapes(QString::fromUtf8(TEXTS[k])), place(k));
        batch.draw(painter);
        // And once more from the cells of a table, kept in their arrays.
        writer->newPage();
        ShapedCells cells(font, writer.get());
        for (const char* text : TEXTS) cells.add(QString::fromUtf8(text));
        ASSERT_EQ(cells.size(), std::size(TEXTS));
        for (std::size_t k = 0; k < std::size(TEXTS); ++k) batch.add(cells, k, place(k));
        batch.draw(painter);
    }
    const std::vector<Word> alone = words_of_page(path, 1);
    ASSERT_GT(alone.size(), std::size(TEXTS));
    for (const int page : {2, 3}) {
        const std::vector<Word> together = words_of_page(path, page);
        ASSERT_EQ(together.size(), alone.size()) << page;
        for (std::size_t k = 0; k < alone.size(); ++k) {
            EXPECT_EQ(together[k].text, alone[k].text) << page << " " << k;
            EXPECT_EQ(together[k].box, alone[k].box) << page << " " << alone[k].text;
        }
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf::layout::detail
