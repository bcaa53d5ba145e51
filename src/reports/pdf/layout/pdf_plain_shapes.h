// Texts of printable ASCII shaped without a layout of their own. A report's
// tables hold hundreds of thousands of distinct numbers, and a text layout
// (itemizing, shaping, breaking into lines) costs far more than the few
// glyphs it finds: where a font draws each character of a text as the one
// glyph it draws it alone, at the advances it has alone (no kerning, no
// ligature, no other font), the text's glyphs are those glyphs side by
// side. That is checked, not assumed: each character and each sequence of
// two or three that a text holds is laid out once by the layout itself and
// compared with the glyphs put side by side, to the last 1/64 of a unit;
// a text that holds one that differs is laid out as before.
#pragma once

#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "reports/pdf/layout/pdf_shaped_text.h"

class QPaintDevice;

namespace kelvara::reports::pdf::layout::detail {

// Whether tables take the shortcut (on unless turned off); off, every text
// is laid out, which is what the shortcut must come to, page for page.
void use_plain_shapes(bool on);

class PlainShapes {
public:
    // The text laid out by the layout.
    using LaidOut = std::function<ShapedText(const QString&)>;

    // The one of `font` (as `device` takes it) on `device`, shared by all
    // the tables of an export that are set in it while any of them lives;
    // none while the shortcut is off.
    static std::shared_ptr<PlainShapes> of(const QFont& font, const QPaintDevice* device);

    // The text as the layout would shape it, without one, when it is one
    // of printable ASCII whose characters and their neighbours were found
    // to be drawn side by side; `laid_out` checks those not met yet.
    std::optional<ShapedText> shape(const QString& text, const LaidOut& laid_out);
    // The same glyphs and places put at the ends of `glyphs` and `places`
    // instead, all in font(): the text's width, or nothing (and nothing
    // put) for a text that is not so drawn.
    std::optional<double> append(const QString& text, const LaidOut& laid_out, std::vector<quint32>& glyphs,
                                 std::vector<QPointF>& places);
    const QRawFont& font() const { return font_; }
    bool boxed() const { return boxed_; }

private:
    // Whether the text is drawn as its characters' glyphs side by side.
    bool plain(const QString& text, const LaidOut& laid_out);
    static constexpr char16_t FIRST = 0x20;
    static constexpr char16_t LAST = 0x7E;
    static constexpr std::size_t COUNT = LAST - FIRST + 1;
    enum class Known : std::uint8_t { unknown, plain, not_plain };
    struct Single {
        Known known = Known::unknown;
        quint32 glyph = 0;
        double advance = 0.0;
    };
    // Whether each character of the text is drawn alone as one glyph of
    // the first such character's font.
    bool singles_plain(const QString& text, const LaidOut& laid_out);
    // Whether `text`, two or three characters whose singles are plain, is
    // drawn as their glyphs side by side.
    bool side_by_side(QStringView text, const LaidOut& laid_out);
    // Whether `shaped` has the glyphs of `text`'s singles side by side.
    bool matches(const ShapedText& shaped, QStringView text) const;
    ShapedText joined(const QString& text) const;

    std::array<Single, COUNT> singles_{};
    bool have_font_ = false;
    QRawFont font_;
    double baseline_ = 0.0;
    bool boxed_ = false;
    // What each sequence of two, then of three, characters was found to
    // be, by their places from FIRST: looked up for every text shaped. A
    // sequence is drawn alike on every thread with the same font on a
    // device of the same resolution, so the finding is shared by the
    // shapes of all of them that live at once: each thread lays out with
    // fonts of its own, and the export's threads would otherwise each lay
    // out the same sequences, all of them waiting on the one lock of Qt's
    // font database that every layout takes.
    struct Findings;
    std::shared_ptr<Findings> findings_;
};

}  // namespace kelvara::reports::pdf::layout::detail
