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
    double end = 0.0;    // where the cluster's own glyphs end
};

// Whether each word of a right-to-left run (between blanks) has glyphs of
// its own between the blank glyphs: the file's end gives each its text.
bool marks_each_word(const std::vector<Placed>& placed, const QString& typed, quint32 blank) {
    std::size_t groups = 0;
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (placed[i].glyph != blank && (i == 0 || placed[i - 1].glyph == blank)) ++groups;
    return groups == static_cast<std::size_t>(typed.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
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
            own.push_back({glyph, 0.0, advance.isEmpty() ? 0.0 : advance.front().x(), cluster.from, cluster.to, right});
            total += own.back().advance;
        }
        const double room = std::max(0.0, right - left);
        if (right_to_left) {
            // Each at its own place, from the cluster's right end on.
            for (std::size_t k = 0; k < own.size(); ++k)
                own[k].x = right - room * static_cast<double>(k + 1) / static_cast<double>(own.size());
        } else {
            // One after another, drawn closer where they take more room
            // than the cluster has.
            const double scale = total > room && total > 0.0 ? room / total : 1.0;
            double x = left;
            for (Placed& p : own) {
                p.x = x;
                x += p.advance * scale;
            }
        }
        placed.insert(placed.end(), own.begin(), own.end());
    }
    // What a reader that goes by the advances makes of the glyphs from left
    // to right: a blank or a new line within a word breaks it. From right
    // to left MuPDF neither adds blanks nor begins lines.
    const double em = font.pixelSize();
    for (std::size_t i = 1; !right_to_left && i < placed.size(); ++i) {
        const Placed& before = placed[i - 1];
        const Placed& at = placed[i];
        if (typed.at(before.from).isSpace() || typed.at(at.from).isSpace()) continue;
        const double gap = at.x - (before.x + before.advance);
        if (gap > BLANK_GAP * em || gap < -LINE_BACK * em) {
            unread.emplace_back(before.from, before.to);
            unread.emplace_back(at.from, at.to);
        }
    }
    // A right-to-left word's characters are spread over its room from its
    // left end on: poppler lays the actual text of a word out from where
    // its first glyph begins to where its last one ends, and breaks a word
    // laid out from right to left into lines. MuPDF takes right-to-left
    // letters in the order drawn wherever they stand.
    if (right_to_left) {
        std::vector<Placed> words;
        for (std::size_t begin = 0; begin < placed.size();) {
            std::size_t end = begin + 1;
            const bool blank = typed.at(placed[begin].from).isSpace();
            while (end < placed.size() && typed.at(placed[end].from).isSpace() == blank) ++end;
            // The word's right end is where its own glyphs end: a
            // character typed may be wider than the glyph drawn for it (a
            // letter's isolated form under its joined one), and a word
            // that poppler finds running on into the blank after it is
            // joined to the next.
            double left = placed[begin].x, right = placed[begin].end;
            for (std::size_t k = begin; k < end; ++k) {
                left = std::min(left, placed[k].x);
                right = std::max(right, placed[k].end);
            }
            // The last one ends at the word's right end, where the room
            // for it allows.
            const double last = std::max(left, right - placed[end - 1].advance);
            for (std::size_t k = begin; k < end; ++k) {
                Placed p = placed[k];
                const std::size_t steps = end - begin - 1;
                p.x = steps == 0 ? last
                                 : left + (last - left) * static_cast<double>(k - begin) / static_cast<double>(steps);
                words.push_back(p);
            }
            begin = end;
        }
        placed = std::move(words);
    }
    QList<quint32> glyphs;
    QList<QPointF> at;
    if (right_to_left && !marks_each_word(placed, typed, shaped.glyph_read_as(U' ').glyph)) {
        // The file's end cannot give the run its text (see pdf_actual_text.h),
        // and poppler reads its words reversed.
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
