#include "reports/pdf/layout/pdf_read_layer.h"

#include <QColor>
#include <QHash>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <utility>

#include "reports/pdf/layout/pdf_shaper.h"

namespace kelvara::reports::pdf::layout::detail {
namespace {

// MuPDF puts a blank between two glyphs whose gap, from the end of the
// first one's advance to the second's origin, passes 0.15 em, and begins a
// new line where the second stands back from there by more than 0.8 em;
// each is taken with some room to spare.
constexpr double BLANK_GAP = 0.12;
constexpr double LINE_BACK = 0.7;

// The height most of the run's glyphs stand on: its baseline (the marks
// placed above or below their letters stand off it).
double baseline_of(const QList<QPointF>& places) {
    QHash<qint64, int> count;
    double best = places.isEmpty() ? 0.0 : places.front().y();
    int most = 0;
    for (const QPointF& p : places) {
        const int n = ++count[qRound64(p.y() * 64.0)];
        if (n > most) {
            most = n;
            best = p.y();
        }
    }
    return best;
}

struct Placed {
    quint32 glyph;
    double x;
    double advance;
    qsizetype from, to;  // the cluster's characters
};

// Whether each word of a right-to-left run (between blanks) has glyphs of
// its own between the blank glyphs, which keep the words apart for the
// readers that go by the glyphs drawn.
bool marks_each_word(const std::vector<Placed>& placed, const QString& typed, quint32 blank) {
    std::size_t groups = 0;
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (placed[i].glyph != blank && (i == 0 || placed[i - 1].glyph == blank)) ++groups;
    return groups == static_cast<std::size_t>(typed.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

// Lays `placed`, whose characters are `typed`, out one after another from
// the left end of the run drawn at `places`. Where they take more room
// than the run has, the letters of each word are drawn closer, but not a
// word's last letter nor a blank: a reader that goes by the advances of
// the font (MuPDF, pdf.js) finds the next word only past the whole of the
// last letter and the blank, and else reads the words run together.
void lay_out_in_typed_order(std::vector<Placed>& placed, const QString& typed, const QList<QPointF>& places,
                            const QList<QPointF>& advances) {
    if (places.isEmpty()) return;
    double left = places.front().x(), right = left;
    for (qsizetype i = 0; i < places.size(); ++i) {
        left = std::min(left, places[i].x());
        right = std::max(right, places[i].x() + advances[i].x());
    }
    const auto is_blank = [&](std::size_t k) { return typed.at(placed[k].from).isSpace(); };
    const auto kept_whole = [&](std::size_t k) {
        return is_blank(k) || k + 1 == placed.size() || is_blank(k + 1);
    };
    double whole = 0.0, closer = 0.0;
    for (std::size_t k = 0; k < placed.size(); ++k) (kept_whole(k) ? whole : closer) += placed[k].advance;
    const double room = right - left - whole;
    const double scale = closer > room && closer > 0.0 ? std::max(0.0, room) / closer : 1.0;
    double x = left;
    for (std::size_t k = 0; k < placed.size(); ++k) {
        placed[k].x = x;
        x += placed[k].advance * (kept_whole(k) ? 1.0 : scale);
    }
}

}  // namespace

std::optional<ReadLayer> read_layer(const Reshaped& shaped, const QGlyphRun& run, const QString& typed,
                                    const NamedByOutline& by_outline) {
    const std::vector<Reshaped::Cluster> clusters = shaped.clusters(run);
    if (clusters.empty()) return std::nullopt;
    const QRawFont font = run.rawFont();
    const QList<quint32> ids = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    const QList<QPointF> advances = font.advancesForGlyphIndexes(ids);
    if (advances.size() != ids.size()) return std::nullopt;
    const bool right_to_left = run.isRightToLeft();
    ReadLayer out;
    out.ink.setFillRule(Qt::WindingFill);
    for (qsizetype i = 0; i < ids.size(); ++i) out.ink.addPath(font.pathForGlyph(ids[i]).translated(places[i]));
    const double baseline = baseline_of(places);
    std::vector<std::pair<qsizetype, qsizetype>> unread;
    std::vector<Placed> placed;
    for (std::size_t c = 0; c < clusters.size(); ++c) {
        const Reshaped::Cluster& cluster = clusters[c];
        double left = places[cluster.glyphs.front()].x(), right = left;
        for (const qsizetype g : cluster.glyphs) {
            left = std::min(left, places[g].x());
            right = std::max(right, places[g].x() + advances[g].x());
        }
        // From left to right a cluster's room ends where the next begins.
        if (!right_to_left && c + 1 < clusters.size()) right = places[clusters[c + 1].glyphs.front()].x();
        std::vector<Placed> own;
        double total = 0.0;
        const std::u32string chars = typed.mid(cluster.from, cluster.to - cluster.from).toStdU32String();
        for (const char32_t ch : chars) {
            const auto [glyph, sure] = shaped.glyph_read_as(ch);
            const bool named = sure || (glyph != 0 && by_outline && by_outline(glyph, ch));
            // An invisible format character is named with its word where it
            // stands among what is seen (see pdf_searchable.h).
            if (!named && QChar::category(ch) != QChar::Other_Format) unread.emplace_back(cluster.from, cluster.to);
            if (glyph == 0) continue;
            const QList<QPointF> advance = font.advancesForGlyphIndexes(QList<quint32>{glyph});
            own.push_back({glyph, 0.0, advance.isEmpty() ? 0.0 : advance.front().x(), cluster.from, cluster.to});
            total += own.back().advance;
        }
        // One after another, drawn closer where they take more room than
        // the cluster has.
        const double room = std::max(0.0, right - left);
        const double scale = total > room && total > 0.0 ? room / total : 1.0;
        double x = left;
        for (Placed& p : own) {
            p.x = x;
            x += p.advance * scale;
        }
        placed.insert(placed.end(), own.begin(), own.end());
    }
    // A right-to-left run's characters are laid out likewise, from its left
    // end in the order typed, blanks and all, so that every reader takes
    // them as typed: MuPDF in the order drawn; poppler by the actual text
    // that the file's end gives each word (see pdf_actual_text.h); and
    // pdf.js letter by letter, as the file's end marks each apart, with a
    // blank where the next word begins past a blank's room. (pdf.js puts
    // no blank before a word that stands left of the one before it.)
    if (right_to_left) lay_out_in_typed_order(placed, typed, places, advances);
    // What a reader that goes by the advances makes of the glyphs from left
    // to right: a blank or a new line within a word breaks it.
    const double em = font.pixelSize();
    for (std::size_t i = 1; i < placed.size(); ++i) {
        const Placed& before = placed[i - 1];
        const Placed& at = placed[i];
        if (typed.at(before.from).isSpace() || typed.at(at.from).isSpace()) continue;
        const double gap = at.x - (before.x + before.advance);
        if (gap > BLANK_GAP * em || gap < -LINE_BACK * em) {
            unread.emplace_back(before.from, before.to);
            unread.emplace_back(at.from, at.to);
        }
    }
    QList<quint32> glyphs;
    QList<QPointF> at;
    if (right_to_left && !marks_each_word(placed, typed, shaped.glyph_read_as(U' ').glyph)) {
        // The file's end cannot give the run its text (see
        // pdf_actual_text.h): poppler and pdf.js read its words otherwise
        // than typed.
        for (const QString& word : typed.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); }) &&
                std::find(out.unread.begin(), out.unread.end(), word) == out.unread.end())
                out.unread.push_back(word);
    }
    for (const Placed& p : placed) {
        glyphs.push_back(p.glyph);
        at.push_back(QPointF(p.x, baseline));
    }
    out.text.setRawFont(font);
    out.text.setGlyphIndexes(glyphs);
    out.text.setPositions(at);
    out.text.setRightToLeft(right_to_left);
    for (QString& word : words_holding(typed, unread))
        if (std::find(out.unread.begin(), out.unread.end(), word) == out.unread.end()) out.unread.push_back(word);
    return out;
}

void draw_read_layer(QPainter& painter, const ReadLayer& layer, QPointF origin) {
    const QColor ink = painter.pen().color();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(layer.ink.translated(origin));
    if (!layer.text.glyphIndexes().isEmpty()) {
        painter.setPen(QColor(0, 0, 0, 0));
        painter.drawGlyphRun(origin, layer.text);
    }
    painter.restore();
}

}  // namespace kelvara::reports::pdf::layout::detail
