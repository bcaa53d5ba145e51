/*
 * Lays each character out in the report font in six styles, three weights each upright and
 * slanted, and files every glyph drawn under a key made from its outline. The key is built from
 * where the contours start and how far the glyph advances, in units independent of the font's
 * size, so a glyph can be matched without its number or its font's name.
 */
#include "reports/pdf/layout/pdf_drawn_outlines.h"

#include <QFont>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>

#include "reports/pdf/fonts/pdf_box_faces.h"
#include "reports/pdf/layout/pdf_items_detail.h"

namespace kelvara::reports::pdf::layout {
namespace {

// The engine's subsets count 2048 units to the em whatever the font's own.
constexpr double SUBSET_UNITS = 2048.0;

}  // namespace

// From the outline in the font's own units, scaled to the subset's, y
// upwards.
fonts::OutlineKey outline_key(QRawFont font, quint32 glyph) {
    // At a pixel size equal to the units per em, the path comes out in design units. With 1000
    // units to the em, an x of 500 becomes 500 * 2048 / 1000 = 1024. The font is a by-value copy,
    // so the caller's size stays.
    const double units = font.unitsPerEm();
    font.setPixelSize(units);
    const QPainterPath path = font.pathForGlyph(glyph);
    fonts::OutlineKey key;
    for (int i = 0; i < path.elementCount(); ++i)
        if (const QPainterPath::Element e = path.elementAt(i); e.isMoveTo())
            key.emplace_back(static_cast<int>(std::lround(e.x * SUBSET_UNITS / units)),
                             static_cast<int>(std::lround(-e.y * SUBSET_UNITS / units)));
    const QList<QPointF> advance = font.advancesForGlyphIndexes(QList<quint32>{glyph}, QRawFont::UseDesignMetrics);
    // The advance goes last, and only after at least one contour: a glyph without ink, such as a
    // space, keeps an empty key, which drawn_outlines skips.
    if (!key.empty() && !advance.isEmpty())
        key.emplace_back(static_cast<int>(std::lround(advance.front().x() * SUBSET_UNITS / units)), 0);
    return key;
}

fonts::DrawnOutlines drawn_outlines(const std::u32string& characters) {
    fonts::DrawnOutlines out;
    for (const char32_t c : characters)
        for (const int weight : {QFont::Normal, QFont::DemiBold, QFont::Bold})
            for (const bool italic : {false, true}) {
                QFont font = layout::detail::report_font(9, weight, italic);
                // Unhinted, as the engine reads the outlines it embeds.
                font.setHintingPreference(QFont::PreferNoHinting);
                // A layout is used because Qt may fall back to another font for the character; the
                // run then tells which font really drew it.
                QTextLayout layout(QString::fromUcs4(&c, 1), font);
                layout.beginLayout();
                layout.createLine();
                layout.endLayout();
                for (const QGlyphRun& run : layout.glyphRuns()) {
                    if (fonts::is_box_font(run.rawFont())) continue;
                    for (const quint32 glyph : run.glyphIndexes()) {
                        // Glyph 0 is the font's missing-character glyph and would tie its shape to
                        // an unrelated character.
                        if (glyph == 0) continue;
                        fonts::OutlineKey key = outline_key(run.rawFont(), glyph);
                        if (key.empty()) continue;
                        const auto [it, added] = out.emplace(std::move(key), c);
                        // Once 0, an entry stays 0 whichever character meets the key next. The
                        // same character in another style leaves it alone.
                        if (!added && it->second != c) it->second = 0;
                    }
                }
            }
    return out;
}

}  // namespace kelvara::reports::pdf::layout
