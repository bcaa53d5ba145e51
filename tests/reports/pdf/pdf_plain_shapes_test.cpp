// Texts of printable ASCII shaped without a layout: each has the glyphs,
// places and width the layout gives it, to the last 1/64 of a unit, or is
// left to the layout (kerning pairs, a font the layout reports otherwise); and the numbers of a table do go without one.
#include <gtest/gtest.h>

#include <QPdfWriter>

#include <memory>
#include <optional>
#include <string>

#include "layout_fixture.h"
#include "reports/pdf/layout/pdf_items_detail.h"
#include "reports/pdf/layout/pdf_plain_shapes.h"
#include "reports/pdf/layout/pdf_shaped_text.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf::layout::detail {
namespace {

struct PlainShapesWriter {
    kelvara::testing::TempDir dir;
    std::unique_ptr<QPdfWriter> writer;
    PlainShapesWriter() {
        testing::ensure_gui_application();
        writer = std::make_unique<QPdfWriter>(QString::fromStdString((dir.path() / "plain.pdf").string()));
        writer->setResolution(150);
    }
};

TEST(PlainShapes, SameGlyphsPlacesAndWidthAsTheLayoutOrLeftToIt) {
    const struct {
        const char* text;
        std::optional<bool> without_layout;  // nothing: as the face has it
    } cases[] = {
        {"0", true},           {"-1.234e-05", true},  {"7.11111e-05", true},   {"123456789.0", true},
        {"12 345", true},      {"  1.5  ", true},     {"AVAVA", false},        {"To Yo", false},
        // The report's fonts draw no ligature: "ffi" is its letters side
        // by side, as the layout gives them. "fluffy" holds a pair that
        // some faces kern and others do not: either way, shaped without
        // the layout it is what the layout gives.
        {"office", true},      {"fluffy", std::nullopt},     {"Straße", false},       {"x\tx", false},
        {"", false},
    };
    PlainShapesWriter w;
    for (const QFont& base : {report_font(7.5), report_font(7.5, QFont::DemiBold), report_font(5.3)}) {
        const QFont font(base, w.writer.get());
        // The layout every text the plain shapes leave goes to.
        const ShapedTexts texts(base, w.writer.get());
        const auto layout = [&texts](const QString& t) { return texts.laid_out(t); };
        const std::shared_ptr<PlainShapes> plain = PlainShapes::of(font, w.writer.get());
        for (const auto& c : cases) {
            const QString text = QString::fromUtf8(c.text);
            const std::optional<ShapedText> shaped = plain->shape(text, layout);
            if (c.without_layout) {
                EXPECT_EQ(shaped.has_value(), *c.without_layout) << c.text << " at " << font.pointSizeF();
            }
            if (!shaped) continue;
            const ShapedText expected = layout(text);
            EXPECT_EQ(shaped->width, expected.width) << c.text;
            ASSERT_EQ(shaped->runs.size(), expected.runs.size()) << c.text;
            EXPECT_TRUE(shaped->runs.front().rawFont() == expected.runs.front().rawFont()) << c.text;
            EXPECT_EQ(shaped->runs.front().glyphIndexes(), expected.runs.front().glyphIndexes()) << c.text;
            EXPECT_EQ(shaped->runs.front().positions(), expected.runs.front().positions()) << c.text;
        }
    }
}

// A layout that moves the second glyph of "12" by 1/64 of a unit, as a
// kerning pair would: every text that holds the pair is left to it.
TEST(PlainShapes, APairTheLayoutMovesIsLeftToTheLayout) {
    PlainShapesWriter w;
    const ShapedTexts texts(report_font(7.5), w.writer.get());
    const auto kerned = [&texts](const QString& t) {
        ShapedText shaped = texts.laid_out(t);
        const qsizetype at = t.indexOf(QStringLiteral("12"));
        if (at >= 0 && !shaped.runs.isEmpty()) {
            QList<QPointF> places = shaped.runs.front().positions();
            for (qsizetype i = at + 1; i < places.size(); ++i) places[i].rx() += 1.0 / 64.0;
            shaped.runs.front().setPositions(places);
            shaped.width += 1.0 / 64.0;
        }
        return shaped;
    };
    PlainShapes plain;
    EXPECT_TRUE(plain.shape(QStringLiteral("21"), kerned).has_value());
    EXPECT_TRUE(plain.shape(QStringLiteral("3.21"), kerned).has_value());
    EXPECT_FALSE(plain.shape(QStringLiteral("12"), kerned).has_value());
    EXPECT_FALSE(plain.shape(QStringLiteral("0.125"), kerned).has_value());
    EXPECT_FALSE(plain.shape(QStringLiteral("4412"), kerned).has_value());
}

}  // namespace
}  // namespace kelvara::reports::pdf::layout::detail
