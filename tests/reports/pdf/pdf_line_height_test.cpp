// A paragraph's lines are spaced by every font drawn on them: a line whose
// letters come from a fallback font taller than the report's own (Tibetan
// stacks, the box font of characters no font has) keeps above and below
// its letters the room that font asks for, and the blank band the report's
// font leaves between its own lines; a line of the report's font alone is
// spaced as before.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>

#include <string>
#include <vector>

#include "layout_fixture.h"
#include "reports/pdf/layout/pdf_items_detail.h"

namespace kelvara::reports::pdf::layout::detail {
namespace {

struct LineText {
    const char* script;
    const char* text;  // repeated until it fills a few lines
};
const std::vector<LineText> TEXTS = {
    {"Latin", "Soft grey silty clay "},
    {"Tibetan stacks", "\u0F56\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F66 \u0F62\u0F92\u0FB1\u0F0B\u0F66\u0F90\u0F51 "},
    {"Devanagari", "\u0915\u094D\u0937\u0947\u0924\u094D\u0930 \u0939\u093F\u0928\u094D\u0926\u0940 "},
    {"Thai", "\u0E14\u0E34\u0E19\u0E40\u0E2B\u0E19\u0E35\u0E22\u0E27 \u0E0A\u0E31\u0E49\u0E19 "},
    {"Chinese", "\u7C98\u571F\u5C42 "},
    {"Latin with Tibetan", "clay \u0F56\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F66 sand "},
};

TEST(LineHeights, EachLineMakesRoomForEveryFontDrawnOnIt) {
    testing::ensure_gui_application();
    QImage device(1, 1, QImage::Format_ARGB32);
    const TextStyle style{report_font(9), Qt::black};
    const QFontMetricsF own(style.font, &device);
    constexpr double SLACK = 1.0 / 64.0;
    for (const LineText& c : TEXTS) {
        SCOPED_TRACE(c.script);
        QString text;
        while (text.size() < 400) text += QString::fromUtf8(c.text);
        const TextBox box = text_box(text, style, device, 0.0, 300.0);
        ASSERT_GE(box.lines.size(), 3u);
        // What the report's font leaves blank between two of its lines.
        const double band = box.line - own.ascent() - own.descent();
        for (std::size_t k = 0; k < box.lines.size(); ++k) {
            const auto [layout, at] = box.lines[k];
            const QTextLine line = box.layouts[static_cast<std::size_t>(layout)]->lineAt(at);
            const double top = box.tops[k];
            const double bottom = k + 1 < box.tops.size() ? box.tops[k + 1] : box.height;
            EXPECT_GE(bottom - top, box.line - SLACK) << "line " << k;
            for (const QGlyphRun& run : line.glyphRuns()) {
                if (run.positions().isEmpty()) continue;
                const double baseline = run.positions().front().y();
                const QRawFont font = run.rawFont();
                EXPECT_GE(baseline - font.ascent(), top - SLACK) << "line " << k << ", " << font.familyName().toStdString();
                EXPECT_LE(baseline + font.descent() + band, bottom + SLACK)
                    << "line " << k << ", " << font.familyName().toStdString();
            }
        }
        // The report's font alone keeps its own step.
        if (std::string(c.script) == "Latin") {
            EXPECT_DOUBLE_EQ(box.height, box.line * static_cast<double>(box.lines.size()));
        }
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf::layout::detail
