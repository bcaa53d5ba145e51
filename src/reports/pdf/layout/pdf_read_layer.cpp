#include "reports/pdf/layout/pdf_read_layer.h"

#include <QColor>
#include <QHash>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <span>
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
    // Whether pdf.js takes the glyph for one that stands where it is drawn:
    // it takes one named by a nonspacing mark as standing nowhere, and one
    // named by an invisible format character as not drawn.
    bool counted = true;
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

// Lays `own` out one after another from `left`, drawn closer where they
// take more room than reaches `right`. The blanks and the last glyph that
// pdf.js counts before each blank and the end are kept whole where that
// leaves no glyph standing back from the end of the one before it so far
// that MuPDF begins a new line: pdf.js finds a blank only where the next
// word begins past the whole advance of that glyph.
void lay_out_unseen(std::span<Placed> own, const QString& typed, double left, double right, double em) {
    const auto is_blank = [&](std::size_t k) { return typed.at(own[k].from).isSpace(); };
    std::vector<bool> whole(own.size(), false);
    bool last_of_word = true;  // of the next counted one met going back
    for (std::size_t k = own.size(); k-- > 0;) {
        if (is_blank(k)) {
            whole[k] = true;
            last_of_word = true;
        } else if (own[k].counted && last_of_word) {
            whole[k] = true;
            last_of_word = false;
        }
    }
    // A glyph that pdf.js counts as standing nowhere takes no room: it
    // finds the next one where the last it counts ends, and puts a blank
    // where that one stands on from there. The next one stands a hair back
    // from there, so that neither a rounding nor the advance hinted to the
    // pixel (pdf.js goes by the font's own) puts one; and one with an
    // advance of its own stands across there, so that MuPDF finds neither
    // it nor the next one standing back far enough to begin a line.
    const double hair = em / 16.0;
    const auto room_of = [&](std::size_t k) { return own[k].counted ? own[k].advance : 0.0; };
    const auto place = [&](const std::vector<bool>& kept_whole) {
        double kept = 0.0, closer = 0.0;
        for (std::size_t k = 0; k < own.size(); ++k) (kept_whole[k] ? kept : closer) += room_of(k);
        const double room = right - left - kept;
        const double scale = closer > room && closer > 0.0 ? std::max(0.0, room) / closer : 1.0;
        double x = left;
        double counted_end = left;
        bool stands_back = false;
        for (std::size_t k = 0; k < own.size(); ++k) {
            if (k > 0 && own[k].counted && !own[k - 1].counted) x = std::min(x, counted_end - hair);
            own[k].x = own[k].counted || own[k].advance <= 0.0 ? x : counted_end - own[k].advance / 2.0;
            stands_back = stands_back || (k > 0 && own[k].x - (own[k - 1].x + own[k - 1].advance) < -LINE_BACK * em);
            if (own[k].counted) counted_end = x + own[k].advance;
            x += room_of(k) * (kept_whole[k] ? 1.0 : scale);
        }
        return !stands_back;
    };
    if (!place(whole)) place(std::vector<bool>(own.size(), false));
    // The room the marks do not take, and the hairs, are left before the
    // run rather than after it, so that the last glyph, a mark's too, ends
    // where the run does: MuPDF puts a blank where the run's last glyph
    // stops short of the next, and none for a gap after a blank, as before
    // a line; and poppler joins a word whose glyphs run on into the next
    // one's.
    double dropped = 0.0, end = left;
    for (std::size_t k = 0; k < own.size(); ++k) {
        if (!own[k].counted) dropped += own[k].advance;
        if (k > 0 && own[k].counted && !own[k - 1].counted) dropped += hair;
        end = std::max(end, own[k].x + own[k].advance);
    }
    const double shift = std::clamp(right - end, 0.0, dropped);
    for (Placed& p : own) p.x += shift;
}

// The run's outline as drawn, which shows it.
QPainterPath ink_of(const QGlyphRun& run) {
    const QRawFont font = run.rawFont();
    const QList<quint32> ids = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    QPainterPath ink;
    ink.setFillRule(Qt::WindingFill);
    for (qsizetype i = 0; i < ids.size(); ++i) ink.addPath(font.pathForGlyph(ids[i]).translated(places[i]));
    return ink;
}

// A glyph of the run's font for each character of its clusters, in the
// order typed; the clusters of the characters no glyph is read as go to
// unread.
std::vector<Placed> typed_glyphs(const Reshaped& shaped, const std::vector<Reshaped::Cluster>& clusters,
                                 const QRawFont& font, const QString& typed, const NamedByOutline& by_outline,
                                 std::vector<std::pair<qsizetype, qsizetype>>& unread) {
    std::vector<Placed> placed;
    for (const Reshaped::Cluster& cluster : clusters) {
        const std::u32string chars = typed.mid(cluster.from, cluster.to - cluster.from).toStdU32String();
        for (const char32_t ch : chars) {
            const auto [glyph, sure] = shaped.glyph_read_as(ch);
            const bool named = sure || (glyph != 0 && by_outline && by_outline(glyph, ch));
            // An invisible format character is named with its word where it
            // stands among what is seen (see pdf_searchable.h).
            if (!named && QChar::category(ch) != QChar::Other_Format) unread.emplace_back(cluster.from, cluster.to);
            if (glyph == 0) continue;
            const QList<QPointF> advance = font.advancesForGlyphIndexes(QList<quint32>{glyph});
            const QChar::Category category = QChar::category(ch);
            placed.push_back({glyph, 0.0, advance.isEmpty() ? 0.0 : advance.front().x(), cluster.from, cluster.to,
                              category != QChar::Mark_NonSpacing && category != QChar::Other_Format});
        }
    }
    return placed;
}

// The clusters on both sides of a gap that a reader going by the advances
// takes, from left to right, for a blank or a new line within a word.
void note_broken_words(const std::vector<Placed>& placed, const QString& typed, double em,
                       std::vector<std::pair<qsizetype, qsizetype>>& unread) {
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
}

void add_unread(std::vector<QString>& unread, QString word) {
    if (std::find(unread.begin(), unread.end(), word) == unread.end()) unread.push_back(std::move(word));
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
    out.ink = ink_of(run);
    std::vector<std::pair<qsizetype, qsizetype>> unread;
    std::vector<Placed> placed = typed_glyphs(shaped, clusters, font, typed, by_outline, unread);
    // The characters are laid out one after another from the run's left
    // end, in the order typed, blanks and all, so that every reader takes
    // them as typed: MuPDF in the order drawn; poppler by the actual text
    // that the file's end gives the run (see pdf_actual_text.h); and pdf.js
    // by their places, with a blank where the next word begins past a
    // blank's room (it puts none before a word that stands left of the one
    // before it), and from right to left letter by letter, as the file's
    // end marks each apart.
    double left = places.front().x(), right = left;
    for (qsizetype i = 0; i < places.size(); ++i) {
        left = std::min(left, places[i].x());
        right = std::max(right, places[i].x() + advances[i].x());
    }
    const double em = font.pixelSize();
    lay_out_unseen(placed, typed, left, right, em);
    note_broken_words(placed, typed, em, unread);
    if (right_to_left && !marks_each_word(placed, typed, shaped.glyph_read_as(U' ').glyph)) {
        // The file's end cannot give the run its text (see
        // pdf_actual_text.h): poppler and pdf.js read its words otherwise
        // than typed.
        for (const QString& word : typed.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); })) add_unread(out.unread, word);
    }
    const double baseline = baseline_of(places);
    QList<quint32> glyphs;
    QList<QPointF> at;
    double end = right, first = right, reach = left;
    for (const Placed& p : placed) {
        glyphs.push_back(p.glyph);
        at.push_back(QPointF(p.x, baseline));
        first = std::min(first, p.x);
        reach = std::max(reach, p.x + p.advance);
    }
    end = std::max(end, reach);
    out.left = left;
    out.first = first;
    if (!right_to_left && reach > first && right > left) {
        out.fitted = (right - left) / (reach - first);
        end = right;
    }
    if (em > 0.0) out.past_end = (end - right) / em;
    out.text.setRawFont(font);
    out.text.setGlyphIndexes(glyphs);
    out.text.setPositions(at);
    out.text.setRightToLeft(right_to_left);
    for (QString& word : words_holding(typed, unread)) add_unread(out.unread, std::move(word));
    return out;
}

bool breaks_at_a_mark(const Reshaped& shaped, const QGlyphRun& run, const QString& typed) {
    const std::vector<Reshaped::Cluster> clusters = shaped.clusters(run);
    const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
    for (std::size_t c = 0; c < clusters.size(); ++c) {
        const Reshaped::Cluster& cluster = clusters[c];
        const std::u32string chars = typed.mid(cluster.from, cluster.to - cluster.from).toStdU32String();
        // A glyph of each character, in the order typed.
        if (chars.size() != cluster.glyphs.size()) continue;
        const bool word_goes_on = c + 1 < clusters.size() && !typed.at(clusters[c + 1].from).isSpace();
        for (std::size_t k = 0; k < chars.size(); ++k) {
            const qsizetype g = cluster.glyphs[k];
            if (QChar::category(chars[k]) == QChar::Mark_NonSpacing && g < advances.size() &&
                advances[g].x() > 0.0 && (k + 1 < chars.size() || word_goes_on))
                return true;
        }
    }
    return false;
}

void draw_read_layer(QPainter& painter, const ReadLayer& layer, QPointF origin) {
    const QColor ink = painter.pen().color();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(layer.ink.translated(origin));
    if (!layer.text.glyphIndexes().isEmpty()) {
        painter.setPen(QColor(0, 0, 0, 0));
        if (layer.fitted != 1.0 || layer.first != layer.left) {
            painter.translate(origin.x() + layer.left, 0.0);
            painter.scale(layer.fitted, 1.0);
            painter.translate(-origin.x() - layer.first, 0.0);
        }
        painter.drawGlyphRun(origin, layer.text);
    }
    painter.restore();
}

}  // namespace kelvara::reports::pdf::layout::detail
