// Text laid out once in lines: headings, paragraphs, captions and the
// cover's and contents' texts.
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <unordered_map>
#include <vector>

#include "reports/common/export_common.h"
#include "reports/pdf/layout/pdf_items_detail.h"
#include "reports/pdf/layout/pdf_shaper.h"
#include "reports/pdf/layout/pdf_shaped_text.h"

namespace kelvara::reports::pdf::layout::detail {

// The device's resolution against the 96 per inch that Qt's text document
// takes when it lays a report out for printing.
constexpr double PDF_DPI = 150.0;
constexpr double DOCUMENT_DPI = 115.2;

QColor colour(std::string_view hex) { return QColor(QStringLiteral("#") + QString::fromLatin1(hex.data(), hex.size())); }

namespace {

// Whether the family has a face of a bold weight of its own.
bool has_bold_face(const QString& family) {
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(),
                       [&](const QString& style) { return QFontDatabase::weight(family, style) >= QFont::Bold; });
}

// The family that draws the ideographs of bold text, where the machine has
// one with a bold face of its own (Noto Sans CJK has, WenQuanYi Micro Hei,
// the program's own, has not): the first of the common ones, else the
// first by name that draws them; empty where none does. Asked once.
const QString& bold_ideograph_family() {
    static const QString family = [] {
        static constexpr const char* PREFERRED[] = {"Noto Sans CJK SC", "Noto Sans CJK JP", "Noto Sans CJK TC",
                                                    "Noto Sans CJK KR", "Noto Sans CJK HK", "Source Han Sans SC",
                                                    "Source Han Sans"};
        QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        for (const char* name : PREFERRED)
            if (families.contains(QLatin1String(name)) && has_bold_face(QLatin1String(name)))
                return QString::fromLatin1(name);
        families.sort();
        for (const QString& f : families)
            if (has_bold_face(f) && QRawFont::fromFont(QFont(f)).supportsCharacter(U'\u65E5')) return f;
        return QString();
    }();
    return family;
}

}  // namespace

QFont report_font(double points, int weight, bool italic) {
    QFont font(QString::fromUtf8(palette::FONT.data(), static_cast<qsizetype>(palette::FONT.size())));
    // Bold text takes its ideographs from a family with a bold face where
    // the machine has one, ahead of the program's own fallback, which has
    // none; its other letters from the report's font as ever.
    if (weight > QFont::Normal)
        if (const QString& ideographs = bold_ideograph_family(); !ideographs.isEmpty())
            font.setFamilies({font.family(), QStringLiteral("DejaVu Sans"), ideographs});
    font.setPointSizeF(points * DOCUMENT_DPI / PDF_DPI);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(italic);
    // Drawn without the ligatures of scripts whose ligatures are only a
    // look ("fi", "fl" and the like), at the letters' own advances: a
    // ligature's glyph stands for two or three letters, which Ghostscript
    // cannot read from the text map, so a printed or converted report
    // would lose them. A letter spacing of 100 % keeps every advance as
    // it is and turns those ligatures off in Qt's layout.
    font.setLetterSpacing(QFont::PercentageSpacing, 100.0);
    return font;
}

namespace {

// A character of a text, from a UTF-16 position.
char32_t code_at(const QString& text, qsizetype i, qsizetype& size) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        size = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    size = 1;
    return c.unicode();
}

bool all_below(const QString& text, char16_t limit) {
    return std::all_of(text.begin(), text.end(), [limit](QChar c) { return c.unicode() < limit; });
}

// The font's own face, without its fallbacks; looked up once per font and
// thread (a face is its thread's), as a table's header row is drawn again
// on every page.
QRawFont own_face(const QFont& font) {
    thread_local std::unordered_map<std::string, QRawFont> known;
    const std::string key = font.key().toStdString();
    const auto found = known.find(key);
    if (found != known.end()) return found->second;
    return known.emplace(key, QRawFont::fromFont(font)).first->second;
}

// Whether the face that Qt falls back to for `c` in `font` (a weight
// above the regular) draws it and is a face of that weight, not its
// regular face with a bold simulated on it: a fallback family with a bold face (Noto Sans
// CJK) draws it so, one without (WenQuanYi Micro Hei) would paint each
// glyph twice. Looked up once per font, character and thread.
bool falls_back_to_a_bold_face(const QFont& font, char32_t c) {
    thread_local std::unordered_map<std::string, bool> known;
    const std::string key = font.key().toStdString() + '|' + std::to_string(static_cast<unsigned>(c));
    const auto found = known.find(key);
    if (found != known.end()) return found->second;
    QTextLayout layout(QString::fromUcs4(&c, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    bool bold = !runs.isEmpty();
    for (const QGlyphRun& run : runs) {
        const QRawFont face = run.rawFont();
        bold = bold && face.supportsCharacter(c) &&
               QFontDatabase::weight(face.familyName(), face.styleName()) > QFont::Normal;
    }
    return known.emplace(key, bold).first->second;
}

}  // namespace

QList<QTextLayout::FormatRange> regular_fallback_ranges(const QString& text, const QFont& font) {
    QList<QTextLayout::FormatRange> ranges;
    if (font.weight() <= QFont::Normal || all_below(text, 0x80)) return ranges;
    const QRawFont own = own_face(font);
    for (qsizetype i = 0, size = 1; i < text.size(); i += size) {
        const char32_t c = code_at(text, i, size);
        if (c < 0x80 || QChar::isSpace(c) || own.supportsCharacter(c) || falls_back_to_a_bold_face(font, c)) continue;
        if (!ranges.isEmpty() && ranges.back().start + ranges.back().length == i) {
            ranges.back().length += size;
            continue;
        }
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(i);
        range.length = static_cast<int>(size);
        range.format.setFontWeight(QFont::Normal);
        ranges.push_back(range);
    }
    return ranges;
}

bool is_combining_mark(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return true;
        default:
            return false;
    }
}

bool has_right_to_left(const QString& text) {
    // Hebrew is the first right-to-left script.
    if (all_below(text, 0x0590)) return false;
    for (qsizetype i = 0, size = 1; i < text.size(); i += size) {
        switch (QChar::direction(code_at(text, i, size))) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI:
                return true;
            default:
                break;
        }
    }
    return false;
}

CellLine cell_line(const QString& text, const QFont& font, QPaintDevice* device) {
    CellLine out;
    QList<QTextLayout::FormatRange> ranges = regular_fallback_ranges(text, font);
    if (ranges.isEmpty() && !has_right_to_left(text) && !has_joiner(text) && drawn_as_typed(text, font, device))
        return out;
    out.layout = std::make_shared<QTextLayout>(text, font, device);
    // As a plain drawing lays it out: left to right, on one line.
    QTextOption option(Qt::AlignLeft);
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    out.layout->setTextOption(option);
    if (!ranges.isEmpty()) out.layout->setFormats(ranges);
    out.layout->beginLayout();
    QTextLine line = out.layout->createLine();
    line.setPosition(QPointF(0.0, 0.0));
    out.layout->endLayout();
    out.width = line.naturalTextWidth();
    return out;
}

namespace {

bool holds_right_to_left(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const QChar::Direction d = c.direction();
        return d == QChar::DirR || d == QChar::DirAL;
    });
}

// A reader that goes by the glyphs drawn (MuPDF) reads a line from the
// last right-to-left letter it met until the next left-to-right one as
// right-to-left, where it neither puts blanks nor ends lines: the numbers
// of the cells beside a right-to-left cell would read as one word with it.
// So the cell's text is drawn between a blank and a left-to-right mark,
// both unseen, a blank's width off its ends: the mark reads as a word of
// its own that shows nothing.
void draw_unseen(QPainter& painter, const QString& character, QPointF baseline, double off) {
    const QRawFont font = QRawFont::fromFont(painter.font());
    const QList<quint32> glyph = font.glyphIndexesForString(character);
    if (glyph.size() != 1 || glyph.front() == 0) return;
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyph);
    run.setPositions({QPointF(off * font.pixelSize(), 0.0)});
    painter.save();
    painter.setPen(QColor(0, 0, 0, 0));
    painter.drawGlyphRun(baseline, run);
    painter.restore();
}

}  // namespace

void draw_cell_line(QPainter& painter, const CellLine& laid, const QString& text, QPointF top_left, double ascent) {
    if (!laid.layout) {
        painter.drawText(QPointF(top_left.x(), top_left.y() + ascent), text);
        return;
    }
    const QTextLine line = laid.layout->lineAt(0);
    const bool right_to_left = holds_right_to_left(text);
    const QPointF baseline(top_left.x(), top_left.y() + ascent);
    if (right_to_left) draw_unseen(painter, QStringLiteral(" "), baseline, -0.6);
    draw_line_glyphs(painter, line, text, QPointF(top_left.x(), top_left.y() + ascent - line.ascent()),
                     has_joiner(text));
    if (right_to_left) draw_unseen(painter, QStringLiteral("\u200E"), baseline + QPointF(laid.width, 0.0), 0.3);
}

double line_height(const QFont& font, QPaintDevice& device, double factor) {
    return QFontMetricsF(font, &device).height() * factor;
}

namespace {
std::atomic<std::size_t> walked_characters{0};
}  // namespace

std::size_t walked_piece_characters() { return walked_characters.load(std::memory_order_relaxed); }

qsizetype PieceEnds::from(qsizetype start) {
    if (text_.size() - start <= LONGEST_RUN) return text_.size();
    if (!graphemes_) {
        walked_characters.fetch_add(static_cast<std::size_t>(text_.size()), std::memory_order_relaxed);
        graphemes_.emplace(QTextBoundaryFinder::Grapheme, text_);
    }
    graphemes_->setPosition(static_cast<int>(start + LONGEST_RUN));
    const qsizetype end = graphemes_->isAtBoundary() ? graphemes_->position() : graphemes_->toPreviousBoundary();
    if (end > start) return end;
    // One grapheme longer than a run (a letter with thousands of marks) is
    // cut between characters.
    const qsizetype cut = start + LONGEST_RUN;
    return text_.at(cut).isLowSurrogate() ? cut - 1 : cut;
}

namespace {

// The ranges of `formats` that fall in [start, end), from `start`.
QList<QTextLayout::FormatRange> formats_within(const QList<QTextLayout::FormatRange>& formats, qsizetype start,
                                               qsizetype end) {
    QList<QTextLayout::FormatRange> out;
    for (QTextLayout::FormatRange range : formats) {
        const qsizetype from = std::max<qsizetype>(range.start, start);
        const qsizetype to = std::min<qsizetype>(range.start + range.length, end);
        if (from >= to) continue;
        range.start = static_cast<int>(from - start);
        range.length = static_cast<int>(to - from);
        out.push_back(range);
    }
    return out;
}

// How much higher than a line of the text's own font the line must be,
// above its top and below: the line's baseline lies its ascent below its
// top (the layout's ascent, which may be a fallback's already), and every
// font drawn on it asks for its ascent above the baseline and its descent
// below.
std::pair<double, double> taller_by(const QTextLine& line, const QFontMetricsF& own) {
    double ascent = line.ascent(), descent = std::max(line.descent(), own.descent());
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont font = run.rawFont();
        if (!font.isValid()) continue;
        ascent = std::max(ascent, font.ascent());
        descent = std::max(descent, font.descent());
    }
    const double above = ascent - line.ascent();
    const double extra = std::max(0.0, above + line.ascent() + descent - own.ascent() - own.descent());
    return {above, std::max(0.0, extra - above)};
}

}  // namespace

TextBox text_box(const QString& text, const TextStyle& style, QPaintDevice& device, double x, double width,
                 const QList<QTextLayout::FormatRange>& formats) {
    TextBox box;
    box.ink = style.ink;
    box.x = x;
    box.line = line_height(style.font, device, style.line_factor);
    const QFontMetricsF own(style.font, &device);
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    box.joiners = has_joiner(shown);
    // Any text but ASCII may hold glyphs its characters do not spell.
    box.by_glyphs = box.joiners || has_right_to_left(shown) || !all_below(shown, 0x80);
    QTextOption option(style.align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A text in pieces keeps the direction the whole of it has.
    const bool pieces = shown.size() > LONGEST_RUN;
    if (pieces) option.setTextDirection(shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    double y = 0.0;
    // Each piece is laid out as far as it reaches; its last line, which the
    // piece's end may have cut short, begins the next piece.
    PieceEnds ends(shown);
    for (qsizetype start = 0; start < shown.size() || box.layouts.empty();) {
        const qsizetype end = ends.from(start);
        const QString piece = pieces ? shown.mid(start, end - start) : shown;
        auto layout = std::make_shared<QTextLayout>(piece, style.font, &device);
        layout->setTextOption(option);
        QList<QTextLayout::FormatRange> all = regular_fallback_ranges(piece, style.font);
        all.append(pieces ? formats_within(formats, start, end) : formats);
        if (!all.isEmpty()) layout->setFormats(all);
        layout->beginLayout();
        std::size_t kept = 0;
        double top = y;  // summed line by line, as the tops below are
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine(), ++kept) {
            line.setLineWidth(width);
            // The extra height of the line step lies below the text, as Qt's
            // proportional line height has it.
            line.setPosition(QPointF(0.0, top));
            top += box.line;
        }
        layout->endLayout();
        qsizetype next = end;
        if (end < shown.size() && kept > 1) {
            --kept;
            next = start + layout->lineAt(static_cast<int>(kept)).textStart();
        }
        const int index = static_cast<int>(box.layouts.size());
        for (std::size_t k = 0; k < kept; ++k) {
            // A line with a font taller than the text's own (a fallback's
            // stacked letters) grows by as much, above and below, so that
            // its letters keep the blank band of the text's own lines.
            double above = 0.0, below = 0.0;
            if (box.by_glyphs) {
                QTextLine line = layout->lineAt(static_cast<int>(k));
                std::tie(above, below) = taller_by(line, own);
                line.setPosition(QPointF(0.0, y + above));
            }
            // Qt keeps a line's position in 1/64 of a unit, cut towards zero:
            // which part a line belongs to is judged on the exact top here.
            box.tops.push_back(y);
            box.lines.emplace_back(index, static_cast<int>(k));
            y += box.line + above + below;
            box.cuts.push_back(y);
        }
        box.layouts.push_back(std::move(layout));
        if (end >= shown.size()) break;
        start = next;
    }
    if (!box.cuts.empty()) box.cuts.pop_back();
    box.height = y;
    return box;
}

void draw_text(QPainter& painter, const TextBox& box, double y, double from, double to) {
    painter.setPen(box.ink);
    const std::size_t count = std::min(box.lines.size(), box.tops.size());
    const auto [first, last] = lines_in_part(count, [&box](std::size_t k) { return box.tops[k]; }, from, to);
    for (std::size_t i = first; i < last; ++i) {
        const auto [layout, at] = box.lines[i];
        const QTextLayout& laid = *box.layouts[static_cast<std::size_t>(layout)];
        const QTextLine line = laid.lineAt(at);
        if (box.by_glyphs) draw_line_glyphs(painter, line, laid.text(), QPointF(box.x, y - from), box.joiners);
        else line.draw(&painter, QPointF(box.x, y - from));
    }
}

std::vector<double> shared_cuts(const TextBox& a, double a_top, const TextBox& b, double b_top) {
    constexpr double SLACK = 0.01;
    const auto allowed = [](const TextBox& box, double top, double at) {
        if (at >= top + box.height - SLACK || at <= top + SLACK) return true;
        // The cuts increase: of those not above `at` by more than the
        // slack, the first is the nearest. Found by halving, as both boxes
        // may be many pages long.
        const auto nearest = std::partition_point(box.cuts.begin(), box.cuts.end(),
                                                  [&](double c) { return top + c - at < -SLACK; });
        return nearest != box.cuts.end() && std::abs(top + *nearest - at) <= SLACK;
    };
    std::vector<double> out;
    for (double c : a.cuts)
        if (allowed(b, b_top, a_top + c)) out.push_back(a_top + c);
    for (double c : b.cuts)
        if (allowed(a, a_top, b_top + c)) out.push_back(b_top + c);
    std::sort(out.begin(), out.end());
    // One cut where both boxes have a line end.
    out.erase(std::unique(out.begin(), out.end(), [](double x, double y) { return std::abs(x - y) <= SLACK; }), out.end());
    return out;
}

Item text_item(TextBox box, double margin_top, double margin_bottom) {
    Item item;
    item.height = box.height;
    item.margin_top = margin_top;
    item.margin_bottom = margin_bottom;
    item.cuts = box.cuts;
    item.draw = [box = std::move(box)](QPainter& painter, double y, double from, double to) {
        draw_text(painter, box, y, from, to);
    };
    return item;
}

}  // namespace kelvara::reports::pdf::layout::detail
