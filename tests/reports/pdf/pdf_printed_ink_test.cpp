// The ink of a page as a printer puts it: Ghostscript, which prints every
// PDF on Linux, against poppler. A right-to-left or shaped run is drawn as
// outlines over an unseen text layer (see pdf_read_layer.h); a printer
// that paints that layer smudges every such run. Ghostscript is run both
// as for a screen and without transparency, as for a PostScript printer.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "layout_fixture.h"
#include "pdf_readback.h"
#include "reports/content/report_model.h"
#include "reports/pdf/pdf_writer_detail.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf {
namespace {

using kelvara::testing::TempDir;

// A page of headings, paragraphs and a table, every text in `words`.
Report page_of(const std::string& words) {
    Section section{"text", words, {}};
    for (int i = 0; i < 4; ++i) {
        section.blocks.emplace_back(Heading{words});
        section.blocks.emplace_back(Paragraph{words + " " + words + " " + words});
    }
    Table table{words, {words, "2"}, {}};
    for (int row = 0; row < 8; ++row) table.rows.push_back({Cell{words}, Cell{std::int64_t{row}}});
    section.blocks.emplace_back(std::move(table));
    return {section};
}

// The ink of each page of `pdf` drawn at 100 dots an inch in grey by a
// command that writes `prefix`-N.png (N from 1): the sum of every pixel's
// darkness.
std::vector<double> inks(const std::string& command, const std::string& prefix, int pages) {
    std::vector<double> out;
    if (!run(command)) return out;
    for (int page = 1; page <= pages; ++page) {
        const QImage image(QString::fromStdString(prefix + "-" + std::to_string(page) + ".png"));
        if (image.isNull()) return {};
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        double ink = 0.0;
        for (int y = 0; y < grey.height(); ++y) {
            const uchar* line = grey.constScanLine(y);
            for (int x = 0; x < grey.width(); ++x) ink += 255 - line[x];
        }
        out.push_back(ink);
    }
    return out;
}

struct InkedScript {
    const char* name;
    const char* words;
};

const InkedScript INKED_SCRIPTS[] = {
    {"Latin", "Soft clay above the water table"},
    {"Arabic", "\u0637\u064A\u0646 \u0646\u0627\u0639\u0645 \u0641\u0648\u0642 \u0627\u0644\u0645\u0627\u0621"},
    {"Hebrew", "\u05D7\u05E8\u05E1\u05D9\u05EA \u05E8\u05DB\u05D4 \u05DE\u05E2\u05DC \u05D4\u05DE\u05D9\u05DD"},
    
};

// Each page carries the same ink within a few percent in every renderer:
// the text under the outlines is painted by none.
TEST(PdfPrintedInk, GhostscriptPutsPopplersInkOnEveryPage) {
    testing::ensure_gui_application();
    if (!have("gs")) GTEST_SKIP() << "ghostscript is not installed";
    if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
    TempDir dir;
    for (const InkedScript& script : INKED_SCRIPTS) {
        SCOPED_TRACE(script.name);
        const std::string pdf = (dir.path() / (std::string(script.name) + ".pdf")).string();
        write_pdf(page_of(script.words), pdf, "T");
        const int pages = pdf_page_count(pdf);
        ASSERT_GT(pages, 0);
        const std::string poppler = (dir.path() / (std::string(script.name) + "-poppler")).string();
        const std::vector<double> seen = inks("pdftoppm -r 200 -gray -png '" + pdf + "' '" + poppler + "'", poppler, pages);
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(pages));
        for (const char* mode : {"", " -dNOTRANSPARENCY"}) {
            SCOPED_TRACE(mode);
            const std::string gs = (dir.path() / (std::string(script.name) + "-gs")).string();
            const std::vector<double> printed =
                inks("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r200 -dTextAlphaBits=4 -dGraphicsAlphaBits=4" +
                         std::string(mode) + " '-sOutputFile=" + gs + "-%d.png' -c '0 0 .setfilladjust2' -f '" + pdf +
                         "' </dev/null",
                     gs, pages);
            ASSERT_EQ(printed.size(), seen.size());
            for (std::size_t page = 0; page < seen.size(); ++page) {
                ASSERT_GT(seen[page], 0.0) << "page " << page + 1;
                EXPECT_NEAR(printed[page] / seen[page], 1.0, 0.05) << "page " << page + 1;
            }
        }
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf
