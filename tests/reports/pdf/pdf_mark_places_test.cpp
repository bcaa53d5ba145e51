// A combining mark is drawn on its letter at every size and weight, in a
// paragraph and in a table's cell: the regular face's anchors that name a
// point of an outline once put a dot above a line higher than its letter;
// the shaper's own places put it on the letter.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <string>
#include <vector>

#include "layout_fixture.h"
#include "reports/pdf/layout/pdf_items_detail.h"

namespace kelvara::reports::pdf::layout::detail {
namespace {

constexpr const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The PDF writer's resolution.
constexpr double DPI = 150.0;
// Drawn larger than the page, so that a pixel is a small part of a letter.
constexpr double ZOOM = 4.0;
constexpr int MARGIN = 200;

QImage blank(int width, int height) {
    QImage image(width, height, QImage::Format_Grayscale8);
    image.setDotsPerMeterX(static_cast<int>(DPI / 0.0254));
    image.setDotsPerMeterY(static_cast<int>(DPI / 0.0254));
    image.fill(Qt::white);
    return image;
}

// The first and last rows with ink, or {-1, -1}.
std::pair<int, int> inked_rows(const QImage& image) {
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (row[x] < 128) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    }
    return {first, last};
}

struct Case {
    const char* name;
    const char* text;
};
const std::vector<Case> MARKED = {
    {"dot above on dot below", "q\u0323\u0307"},
    {"acute", "x\u0301"},
    {"circumflex and acute typed apart", "a\u0302\u0301"},
    {"Greek tonos typed apart", "\u03B1\u0301"},
};

class MarkPlaces : public ::testing::Test {
protected:
    void SetUp() override { testing::ensure_gui_application(); }
};

TEST_F(MarkPlaces, EveryMarkIsDrawnWithinItsLineAtEverySizeAndWeight) {
    for (const Case& c : MARKED)
        for (const double points : {6.0, 9.0, 12.0, 25.0})
            for (const int weight : {int(QFont::Normal), int(QFont::Bold)}) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(points) + " pt, weight " +
                             std::to_string(weight));
                const QString text = QString::fromUtf8(c.text);
                const QFont font = report_font(points, weight);
                QImage image = blank(1, 1);
                const TextStyle style{font, Qt::black};
                const TextBox box = text_box(text, style, image, 0.0, 10000.0);
                ASSERT_EQ(box.lines.size(), 1u);
                const double line = box.line;
                const int height = static_cast<int>(2 * MARGIN + line * ZOOM);
                // A paragraph's line, then a table cell's, each in an image of
                // its own.
                for (int cell = 0; cell < 2; ++cell) {
                    SCOPED_TRACE(cell ? "in a cell" : "in a paragraph");
                    image = blank(static_cast<int>(2 * MARGIN + 4 * line * ZOOM), height);
                    QPainter painter(&image);
                    painter.translate(MARGIN, MARGIN);
                    painter.scale(ZOOM, ZOOM);
                    if (cell) {
                        const CellLine laid = cell_line(text, font, &image);
                        ASSERT_TRUE(laid.layout) << "a text with marks is laid out to be drawn";
                        const QFontMetricsF metrics(font, &image);
                        draw_cell_line(painter, laid, text, QPointF(0.0, 0.0), metrics.ascent());
                    } else {
                        painter.setPen(Qt::black);
                        draw_text(painter, box, 0.0, 0.0, box.height);
                    }
                    painter.end();
                    const auto [first, last] = inked_rows(image);
                    ASSERT_GE(first, 0) << "nothing drawn";
                    // Within a paragraph's line step (a dot below the
                    // descender of a q reaches past a cell's font height,
                    // as the font draws it), a pixel of slack for the edge
                    // of the ink.
                    EXPECT_GE(first, MARGIN - 1) << "ink above the line's top";
                    EXPECT_LE(last, MARGIN + line * ZOOM + 1) << "ink below the line's bottom";
                }
            }
}

}  // namespace
}  // namespace kelvara::reports::pdf::layout::detail
