// A long text in a table cell costs what its length does: breaking it into
// lines measures a number of characters in proportion to its length, a
// cell drawn over many pages included; and its lines are the longest that
// fit, each word and each character (CJK, emoji, accented letters) once, in
// order, over the pages. A long text laid out in pieces is walked for its
// characters once.
#include <gtest/gtest.h>

#include <QImage>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "layout_fixture.h"
#include "pdf_readback.h"
#include "reports/pdf/layout/pdf_items_detail.h"
#include "reports/pdf/pdf_module.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf {
namespace {

const std::vector<std::string> MIXED = {"灰色粉质黏土", "😀", "argile", "à", "coquilles", "Ton_über_Kies",
                                        "e\u0301te\u0301", "砂質シルト", "Ñandú_çà", "泥炭😀质"};

// Words in turn from MIXED, each tagged with its number ("w12" after its
// letters) when `tagged`, up to at least `length` UTF-16 units; joined by
// blanks, or into one word without them.
QString mixed_text(qsizetype length, bool blanks, bool tagged = false) {
    QString text;
    for (std::size_t k = 0; text.size() < length; ++k) {
        if (k > 0 && blanks) text += QLatin1Char(' ');
        text += QString::fromStdString(MIXED[k % MIXED.size()]);
        if (tagged) text += QStringLiteral("w%1").arg(k);
    }
    return text;
}

std::size_t measured_by_wrapping(const QString& text, const QFontMetricsF& metrics, double width) {
    const std::size_t before = layout::detail::measured_cell_characters();
    (void)layout::detail::wrap_cell(text, metrics, width, false);
    return layout::detail::measured_cell_characters() - before;
}

class LongCellText : public ::testing::Test {
protected:
    void SetUp() override {
        // The readers are part of the test set-up (scripts/install-deps).
        ASSERT_TRUE(have_poppler()) << "poppler-utils is not installed";
        testing::ensure_gui_application();
    }
    // A report whose soil table holds `name` in its first row; the
    // characters measured to write it.
    std::size_t write(const QString& name, const std::string& file) {
        const Report report{Section{
            "soils",
            "Soils",
            {Table{"",
                   {"Soil", "Unit weight"},
                   {{Cell{name.toStdString()}, Cell{Num{17.0, "17"}}}, {Cell{std::string("Sand")}, Cell{Num{19.0, "19"}}}}}}}};
        const std::size_t before = layout::detail::measured_cell_characters();
        kelvara_report_pdf_writer()(report, path(file), "Long", {});
        return layout::detail::measured_cell_characters() - before;
    }
    std::string path(const std::string& file) const { return (dir_.path() / file).string(); }
    kelvara::testing::TempDir dir_;
};

// Four times the text measures about four times the characters: a word
// without blanks is broken by measuring each line's part of it alone, never
// the whole rest of it, and a cell many pages long is broken into lines once
// for all its pages.
TEST_F(LongCellText, MeasuringGrowsInProportionToTheLength) {
    const QFontMetricsF metrics(layout::detail::report_font(9));
    for (const bool blanks : {false, true}) {
        const std::size_t once = measured_by_wrapping(mixed_text(4000, blanks), metrics, 90.0);
        const std::size_t four = measured_by_wrapping(mixed_text(16000, blanks), metrics, 90.0);
        EXPECT_LT(static_cast<double>(four), 4.6 * static_cast<double>(once)) << "blanks " << blanks;
    }
    const std::size_t once = write(mixed_text(8000, true), "once.pdf");
    const std::size_t four = write(mixed_text(32000, true), "four.pdf");
    EXPECT_GE(pdf_page_count(path("four.pdf")), 6);  // the cell is many pages long
    EXPECT_LT(static_cast<double>(four), 4.6 * static_cast<double>(once));
}

// The characters of `text` as a reader sees them.
std::vector<QString> characters_of(const QString& text) {
    std::vector<QString> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype from = 0, at = finder.toNextBoundary(); at > 0; from = at, at = finder.toNextBoundary())
        out.push_back(text.mid(from, at - from));
    return out;
}

// Each line is the longest that fits: with the next word (or, inside a
// word, the next character) it would not.
TEST_F(LongCellText, EachLineIsTheLongestThatFits) {
    const QFontMetricsF metrics(layout::detail::report_font(9));
    for (const double width : {30.0, 77.0, 200.0}) {
        const QString word = mixed_text(3000, false);
        const QStringList pieces = layout::detail::wrap_cell(word, metrics, width, false);
        ASSERT_GT(pieces.size(), 10) << width;
        EXPECT_EQ(pieces.join(QString()), word) << width;
        for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
            const std::vector<QString> own = characters_of(pieces[i]);
            if (own.size() > 1) {
                EXPECT_LE(metrics.horizontalAdvance(pieces[i]), width) << width << " line " << i;
            }
            EXPECT_GT(metrics.horizontalAdvance(pieces[i] + characters_of(pieces[i + 1]).front()), width)
                << width << " line " << i;
        }
        const QString words = mixed_text(3000, true);
        const QStringList lines = layout::detail::wrap_cell(words, metrics, width * 3, false);
        ASSERT_GT(lines.size(), 10) << width;
        EXPECT_EQ(lines.join(QLatin1Char(' ')), words) << width;
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_LE(metrics.horizontalAdvance(lines[i]), width * 3) << width << " line " << i;
            const QString next = lines[i + 1].section(QLatin1Char(' '), 0, 0);
            EXPECT_GT(metrics.horizontalAdvance(lines[i] + QLatin1Char(' ') + next), width * 3) << width << " line " << i;
        }
    }
}

// A cell many pages long is drawn line by line over its pages: each of its
// words read back once, in order.
TEST_F(LongCellText, ACellManyPagesLongKeepsEveryWordOnceInOrder) {
    write(mixed_text(30000, true, true), "words.pdf");
    const int pages = pdf_page_count(path("words.pdf"));
    ASSERT_GE(pages, 5);
    const std::string text = run("pdftotext -raw '" + path("words.pdf") + "' -").value_or("");
    const std::regex tag("w(\\d+)");
    std::vector<int> seen;
    for (std::sregex_iterator it(text.begin(), text.end(), tag), end; it != end; ++it) seen.push_back(std::stoi((*it)[1]));
    ASSERT_FALSE(seen.empty());
    for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], static_cast<int>(i)) << "word " << i;
    EXPECT_EQ(static_cast<std::size_t>(seen.back()) + 1, mixed_text(30000, true, true).count(QLatin1Char(' ')) + 1);
}

// A text laid out in many pieces is walked for its boundaries between
// characters once, however many pieces it takes: cutting it costs what it
// holds (each piece walking the whole text again made a Thai note's cost
// grow with the square of its length). Its lines hold the whole text, each
// character once, in order.
// A finder answers for the text it was made for, whatever becomes of the
// string it was handed: here given a short text before the finder is
// first asked.
TEST(LongTextPieces, AFinderKeepsTheTextItWasMadeFor) {
    testing::ensure_gui_application();
    const qsizetype size = 3 * layout::detail::LONGEST_RUN;
    QString text(size, QLatin1Char('a'));
    layout::detail::PieceEnds ends(text);
    text = QStringLiteral("a short text");
    EXPECT_EQ(ends.from(0), layout::detail::LONGEST_RUN);
    EXPECT_EQ(ends.from(layout::detail::LONGEST_RUN), 2 * layout::detail::LONGEST_RUN);
}

TEST(LongTextPieces, ATextOfManyPiecesIsWalkedOnceAndLaidOutWhole) {
    testing::ensure_gui_application();
    QImage device(1, 1, QImage::Format_ARGB32);
    const layout::detail::TextStyle style{layout::detail::report_font(8.5), Qt::black};
    const std::vector<std::pair<const char*, QString>> words{
        {"Thai", QString::fromUtf8("ดินเหนียวอ่อนสีเทาปนทรายละเอียดเสาเข็มรับแรงด้านข้าง ")},
        {"Devanagari", QString::fromUtf8("मिट्टी नरम भूरी चिकनी रेत के साथ खंभा पार्श्व भार ")},
        {"Latin", QStringLiteral("Soft grey silty clay with shell fragments BH07 ")},
    };
    for (const auto& [script, word] : words) {
        for (const qsizetype pieces : {3, 12}) {
            QString text;
            while (text.size() < pieces * layout::detail::LONGEST_RUN - 100) text += word;
            const std::size_t before = layout::detail::walked_piece_characters();
            const layout::detail::TextBox box = layout::detail::text_box(text, style, device, 0.0, 400.0);
            EXPECT_EQ(layout::detail::walked_piece_characters() - before, static_cast<std::size_t>(text.size()))
                << script << " in " << pieces << " pieces";
            EXPECT_GE(box.layouts.size(), static_cast<std::size_t>(pieces)) << script;
            QString laid;
            for (const auto& [layout, at] : box.lines) {
                const QTextLayout& l = *box.layouts[static_cast<std::size_t>(layout)];
                const QTextLine line = l.lineAt(at);
                laid += l.text().mid(line.textStart(), line.textLength());
            }
            EXPECT_EQ(laid, text) << script << " in " << pieces << " pieces";
        }
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf
