// The PDF as printers and converters take it. Ghostscript, which prints
// every PDF on Linux and converts it to PDF/A or PostScript, reads the
// fonts' text maps by itself: its text device reads the report's words,
// and a file it writes again (as a print queue or a converter does) reads
// them back in poppler too. And the cover's logo, a picture with clear
// pixels, prints as it looks on a path without transparency, as many print
// queues take.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "layout_fixture.h"
#include "pdf_objects.h"
#include "pdf_readers.h"
#include "sink_fixture.h"
#include "reports/common/export_common.h"
#include "reports/content/report_model.h"
#include "reports/pdf/pdf_writer_detail.h"
#include "session_pdf_fixture.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf {
namespace {

using PdfPrinters = testing::SessionPdf;

// Words outside ASCII, an em dash, and words a font draws with a ligature.
const std::vector<const char*> WORDS = {
    "\u1F48\u03B4\u03C5\u03C3\u03C3\u03B5\u03CD\u03C2", "\u03B3\u1FC6", "\u1F55\u03B4\u03C9\u03C1",
    "\u03BB\u03AF\u03B8\u03BF\u03C2", "\u0413\u043B\u0438\u043D\u0430", "\u043C\u044F\u0433\u043A\u0430\u044F",
    "\u2014", "Profile", "five", "office", "fluffy"};

TEST_F(PdfPrinters, GhostscriptAndWhatItWritesReadEveryWord) {
    if (!have("gs")) GTEST_SKIP() << "ghostscript is not installed";
    std::string notes;
    for (const char* word : WORDS) notes += (notes.empty() ? "" : " ") + std::string(word);
    command("set info.notes \"" + notes + "\"");
    const std::string file = path("words.pdf");
    command("export " + file);
    const std::string again = path("again.pdf");
    ASSERT_TRUE(run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite '-sOutputFile=" + again + "' '" + file +
                    "' </dev/null"));
    struct Reading {
        const char* how;
        std::string text;
    };
    std::vector<Reading> readings = {
        {"Ghostscript's text device",
         run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=- '" + file + "' </dev/null")
             .value_or("")},
        {"poppler after Ghostscript wrote the file again", run("pdftotext '" + again + "' -").value_or("")},
        {"poppler", run("pdftotext '" + file + "' -").value_or("")},
    };
    if (testing::have_mupdf_readers())
        for (const testing::Reader& reader : testing::readers())
            if (std::string(reader.name) != "pdftotext")
                readings.push_back({reader.name, testing::read_with(reader, file)});
    for (const Reading& reading : readings) {
        SCOPED_TRACE(reading.how);
        const std::string text = testing::composed(reading.text);
        ASSERT_NE(text.find("Notes"), std::string::npos) << text.substr(0, 400);
        const std::string seen = text.substr(text.find("Notes"), 300);
        for (const char* word : WORDS) EXPECT_NE(text.find(testing::composed(word)), std::string::npos) << word << " in " << seen;
    }
}

// The report's file names its title in its XMP, whatever its letters; and
// Ghostscript's conversion to PDF/A keeps an ASCII title, in its Info and
// its XMP: the engine writes every Info text in UTF-16, which that
// conversion cannot carry into its metadata, and it dropped the Info
// whole. (It drops one with other letters, or with brackets, however
// written.)
TEST_F(PdfPrinters, APdfAConversionKeepsAnAsciiTitleAndTheXmpEveryTitle) {
    if (!have("gs")) GTEST_SKIP() << "ghostscript is not installed";
    const std::vector<std::string> titles = {"Soft Clay <Pile> & Co", "Pile P-12, final",
                                             "Pf\u00E4hle \u00FCber B\u00F6den \u2014 \u571F\u58E4"};
    for (const std::string& title : titles) {
        SCOPED_TRACE(title);
        command("set info.title \"" + title + "\"");
        const std::string file = path("titled.pdf");
        command("export " + file);
        const std::string xmp = testing::metadata_of(testing::file_bytes(file));
        std::string escaped = std::regex_replace(title, std::regex("&"), "&amp;");
        escaped = std::regex_replace(std::regex_replace(escaped, std::regex("<"), "&lt;"), std::regex(">"), "&gt;");
        EXPECT_NE(xmp.find(">" + escaped + "</rdf:li>"), std::string::npos) << xmp;
        if (!std::all_of(title.begin(), title.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            continue;
        const std::string converted = path("pdfa.pdf");
        ASSERT_TRUE(run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dPDFA=2 -dPDFACompatibilityPolicy=1 "
                        "-sColorConversionStrategy=RGB '-sOutputFile=" + converted + "' '" + file + "' </dev/null"));
        const std::string info = run("pdfinfo -enc UTF-8 '" + converted + "'").value_or("");
        EXPECT_NE(info.find("Title:           " + title + "\n"), std::string::npos) << info;
        EXPECT_NE(run("pdfinfo -meta '" + converted + "'").value_or("").find("dc:title"), std::string::npos);
    }
}

// The darkness of the top fifth of the first page drawn in grey at 50 dots
// an inch by a command that writes `png`: the sum over its pixels.
double cover_top_ink(const std::string& command, const std::string& png) {
    if (!run(command)) return -1.0;
    const QImage image = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_Grayscale8);
    if (image.isNull()) return -1.0;
    double ink = 0.0;
    for (int y = 0; y < image.height() / 5; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) ink += 255 - line[x];
    }
    return ink;
}

// A logo whose clear pixels are black, as the program's own logo stores
// them, with a blue band, half-clear edges and a clear middle.
std::string clear_black_logo(const std::string& path) {
    QImage image(600, 160, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 0, 0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(31, 78, 121));
    painter.drawEllipse(QRectF(20, 20, 560, 120));
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.drawRect(QRectF(200, 50, 200, 60));
    painter.end();
    image.save(QString::fromStdString(path));
    return path;
}

// The cover's top fifth, the logo on it, carries the same ink with
// transparency and without: the clear pixels print as the white page.
TEST(PdfPrintedLogo, TheLogoPrintsAsItLooksWithoutTransparency) {
    testing::ensure_gui_application();
    if (!have("gs")) GTEST_SKIP() << "ghostscript is not installed";
    if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
    const kelvara::testing::TempDir dir;
    struct Logo {
        const char* what;
        std::string path;
    };
    const std::vector<Logo> logos = {
        {"the program's logo", std::string(KELVARA_TEST_DATA) + "/../../resources/images/logo.png"},
        {"a logo whose clear pixels are black", clear_black_logo((dir.path() / "logo.png").string())},
    };
    const Report report{Section{"s", "Soil", {Paragraph{"Soft clay above the water table."}}}};
    // The default logo again after the test, however it ends.
    struct DefaultLogoAfter {
        ~DefaultLogoAfter() { set_logo_path(""); }
    } default_after;
    for (const Logo& logo : logos) {
        SCOPED_TRACE(logo.what);
        set_logo_path(logo.path);
        const std::string pdf = (dir.path() / "cover.pdf").string();
        write_pdf(report, pdf, "Cover");
        const std::string poppler = (dir.path() / "poppler").string();
        const double seen =
            cover_top_ink("pdftoppm -r 50 -gray -png -singlefile -f 1 -l 1 '" + pdf + "' '" + poppler + "'",
                          poppler + ".png");
        ASSERT_GT(seen, 0.0);
        for (const char* mode : {"", " -dNOTRANSPARENCY"}) {
            SCOPED_TRACE(mode);
            const std::string gs = (dir.path() / "gs.png").string();
            const double printed = cover_top_ink(
                // Smoothed as poppler draws, text and outlines alike.
                "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r50 -dTextAlphaBits=4 -dGraphicsAlphaBits=4 "
                "-dFirstPage=1 -dLastPage=1" + std::string(mode) +
                    " '-sOutputFile=" + gs + "' '" + pdf + "' </dev/null",
                gs);
            ASSERT_GT(printed, 0.0);
            EXPECT_NEAR(printed / seen, 1.0, 0.1);
        }
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf
