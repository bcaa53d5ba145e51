#include "reports/pdf/fonts/pdf_coverage.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <mutex>
#include <set>
#include <type_traits>

#include "core/base/char_memo.h"
#include "core/base/errors.h"
#include "core/base/utf8.h"
#include "drawing/common/qt_text.h"
#include "reports/pdf/fonts/pdf_box_faces.h"

namespace kelvara::reports::pdf::fonts {
namespace {

enum class Drawn : char { shown, missing, colour_only };

// Whether the font has pictures of its own for its glyphs, in colour (an
// emoji font's): bitmaps or layers that the PDF does not draw.
bool has_colour_glyphs(const QRawFont& face) {
    for (const char* table : {"CBDT", "sbix", "COLR"})
        if (!face.fontTable(table).isEmpty()) return true;
    return false;
}

// Qt takes a character the font lacks from one of the first 255 fonts it
// falls back to, never from one beyond them (its glyph numbers keep the
// font's place in one byte), and fontconfig lists a colour font after the
// others: on a machine with as many families as a desktop's, the colour
// emoji font may be out of the layout's reach, and its emoji come out as
// the font's empty box. The colour fonts of the machine, each made once
// (they do not change while the process runs; the box fonts have no
// colour), kept to the end, past the application whose fonts they are.
const std::vector<QRawFont>& colour_fonts() {
    static std::once_flag once;
    static auto* const faces = new std::vector<QRawFont>;
    std::call_once(once, [] {
        for (const QString& family : QFontDatabase::families()) {
            QFont font(family);
            font.setStyleStrategy(QFont::NoFontMerging);
            const QRawFont face = QRawFont::fromFont(font);
            if (face.isValid() && has_colour_glyphs(face)) faces->push_back(face);
        }
    });
    return *faces;
}

// Whether a colour font of the machine has a glyph for the character, with
// no outline.
bool colour_font_has(char32_t c) {
    const QString one = QString::fromUcs4(&c, 1);
    return std::any_of(colour_fonts().begin(), colour_fonts().end(), [&](const QRawFont& face) {
        if (!face.supportsCharacter(c)) return false;
        const QList<quint32> glyphs = face.glyphIndexesForString(one);
        return glyphs.size() == 1 && glyphs.front() != 0 && face.pathForGlyph(glyphs.front()).isEmpty();
    });
}

// Laid out on its own, the character takes glyphs of the font or of a
// fallback; a glyph numbered 0 is the font's empty box, and so is any
// glyph of the program's own box fonts. A glyph without an outline is no
// glyph for the PDF either: the PDF embeds outlines, so a colour bitmap
// font's emoji would be drawn blank and lost from the text. Such a
// character is told apart: it is no font the machine lacks.
Drawn laid_out(char32_t c, const QFont& font) {
    const char32_t one[1] = {c};
    QTextLayout layout(QString::fromUcs4(one, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty()) return Drawn::missing;
    Drawn out = Drawn::shown;
    for (const QGlyphRun& run : runs) {
        const QRawFont face = run.rawFont();
        if (is_box_font(face)) return Drawn::missing;
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0) return Drawn::missing;
            if (face.pathForGlyph(glyph).isEmpty()) {
                if (!has_colour_glyphs(face)) return Drawn::missing;
                out = Drawn::colour_only;
            }
        }
    }
    return out;
}

// So is one that a colour font out of the layout's reach has.
Drawn drawn_by(char32_t c, const QFont& font) {
    const Drawn laid = laid_out(c, font);
    return laid == Drawn::missing && colour_font_has(c) ? Drawn::colour_only : laid;
}

// The fonts of a process do not change while it runs: each character is
// looked up once per font.
Drawn drawn(char32_t c, const QFont& font) {
    static core::CharMemo<Drawn> known;
    return known.get(font.key().toStdString(), c, [&] { return drawn_by(c, font); });
}

class Collector {
public:
    explicit Collector(const QFont& font) : font_(font) {}
    void add(const std::string& text) {
        // Most texts are ASCII, which the report's fonts all draw.
        if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return;
        for (std::size_t at = 0; at < text.size();) {
            const core::Utf8Char read = core::decode_utf8(text, at, {.replace = true});
            at += read.size;
            const char32_t c = read.value;
            if (c < 0x80 || drawing::common::is_invisible(c) || !seen_.insert(c).second) continue;
            const Drawn answer = drawn(c, font_);
            if (answer != Drawn::shown) missing_ += c;
            if (answer == Drawn::colour_only) colour_ += c;
            else if (answer == Drawn::shown && c > 0xFFFF) beyond_ += c;
        }
    }
    Coverage take() { return {std::move(missing_), std::move(colour_), std::move(beyond_)}; }

private:
    const QFont& font_;
    std::set<char32_t> seen_;
    std::u32string missing_;
    std::u32string colour_;
    std::u32string beyond_;
};

}  // namespace

void require_a_font(const QFont& font) {
    QTextLayout layout(QStringLiteral("Pile 0123456789"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns())
        if (!is_faceless(run.rawFont())) return;
    throw core::OSError(
        "No font is installed, so the PDF report cannot be drawn: install fonts-dejavu-core (and "
        "fonts-wqy-microhei for Chinese, Japanese and Korean text), then export again. The Word, Excel "
        "and JSON exports need no font.");
}

std::u32string uncovered_characters(const Report& report, const std::string& title, const QFont& font) {
    return coverage(report, title, font).missing;
}

void for_each_text(const Report& report, const std::string& title, const std::function<void(const std::string&)>& use) {
    use(title);
    for (const Section& section : report) {
        use(section.title);
        for (const Block& block : section.blocks) {
            std::visit(
                [&](const auto& b) {
                    using B = std::decay_t<decltype(b)>;
                    if constexpr (std::is_same_v<B, Table>) {
                        use(b.title);
                        for (const std::string& h : b.headers) use(h);
                        // A number's or a text's own string, not a copy: a long
                        // report's tables hold hundreds of thousands.
                        for (const Row& row : b.rows)
                            for (const Cell& cell : row) {
                                if (const auto* num = std::get_if<Num>(&cell)) use(num->text);
                                else if (const auto* text = std::get_if<std::string>(&cell)) use(*text);
                                else use(cell_text(cell));
                            }
                    } else if constexpr (std::is_same_v<B, Image>) {
                        use(b.caption);
                    } else {
                        use(b.text);
                    }
                },
                block);
        }
    }
}

Coverage coverage(const Report& report, const std::string& title, const QFont& font) {
    Collector found(font);
    for_each_text(report, title, [&found](const std::string& text) { found.add(text); });
    return found.take();
}

}  // namespace kelvara::reports::pdf::fonts
