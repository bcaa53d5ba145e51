/*
 * Decodes mark-to-base and mark-to-mark attachments straight from a font's GDEF and GPOS bytes and
 * moves the marks of a glyph run accordingly. The constructor walks the tables once and keeps only
 * offsets of usable subtables, so a later query decodes just the records it needs.
 * place_marks_by_anchors fetches the font's tables from a per-thread cache, asks for each glyph's
 * attachment from first to last, and rewrites the run's positions only if some mark moved. Offsets
 * of 0 stand for absent tables throughout, which lets damaged or missing data fall through to "no
 * attachment".
 */
#include "reports/pdf/pdf_mark_anchors.h"

#include <QPointF>
#include <QRawFont>
#include <QString>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace kelvara::reports::pdf::flow::detail {
namespace {

// Big-endian numbers of a font table; a read past its end reads 0, which
// every caller takes for an absent offset or an empty list.
struct Bytes {
    const QByteArray& data;
    std::uint32_t byte(std::size_t at) const {
        return at < static_cast<std::size_t>(data.size()) ? static_cast<unsigned char>(data[static_cast<qsizetype>(at)])
                                                          : 0u;
    }
    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(byte(at) << 8 | byte(at + 1)); }
    // Anchor coordinates may be negative: the stored 0xFFCE reads as -50 here, where u16 would
    // give 65486.
    std::int16_t s16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::size_t at) const { return std::uint32_t{u16(at)} << 16 | u16(at + 2); }
    // The place `offset` from `base`, or 0 for a null offset.
    std::size_t from(std::size_t base, std::uint32_t offset) const { return offset == 0 ? 0 : base + offset; }
};

// The index of `glyph` in the coverage table at `at`.
std::optional<std::uint32_t> coverage(const Bytes& t, std::size_t at, quint32 glyph) {
    if (at == 0) return std::nullopt;
    const std::uint16_t format = t.u16(at);
    const std::uint16_t count = t.u16(at + 2);
    if (format == 1) {
        // The glyphs in increasing order.
        std::uint32_t low = 0, high = count;
        while (low < high) {
            const std::uint32_t mid = low + (high - low) / 2;
            const std::uint16_t g = t.u16(at + 4 + 2 * std::size_t{mid});
            if (g == glyph) return mid;
            if (g < glyph) low = mid + 1;
            else high = mid;
        }
        return std::nullopt;
    }
    if (format == 2) {
        // Ranges of glyphs in increasing order: first, last, the first's index.
        std::uint32_t low = 0, high = count;
        while (low < high) {
            const std::uint32_t mid = low + (high - low) / 2;
            const std::size_t record = at + 4 + 6 * std::size_t{mid};
            // For a range of glyphs 40 to 49 whose first index is 10, glyph 43 gives 10 + (43 -
            // 40) = 13.
            const std::uint16_t first = t.u16(record), last = t.u16(record + 2);
            if (glyph < first) high = mid;
            else if (glyph > last) low = mid + 1;
            else return t.u16(record + 4) + (glyph - first);
        }
    }
    return std::nullopt;
}

// The class of `glyph` in the class table at `at` (0 where none is given).
std::uint16_t glyph_class(const Bytes& t, std::size_t at, quint32 glyph) {
    if (at == 0) return 0;
    const std::uint16_t format = t.u16(at);
    if (format == 1) {
        const std::uint16_t start = t.u16(at + 2), count = t.u16(at + 4);
        // The classes lie in a plain array from `start` on: with start 100 and count 5, glyph 103
        // reads the fourth entry, and glyph 105 is past the list and gets class 0. Testing `glyph
        // >= start` first keeps the unsigned difference from wrapping.
        return glyph >= start && glyph - start < count ? t.u16(at + 6 + 2 * std::size_t{glyph - start}) : 0;
    }
    if (format == 2) {
        const std::uint16_t count = t.u16(at + 2);
        std::uint32_t low = 0, high = count;
        while (low < high) {
            const std::uint32_t mid = low + (high - low) / 2;
            const std::size_t record = at + 4 + 6 * std::size_t{mid};
            if (glyph < t.u16(record)) high = mid;
            else if (glyph > t.u16(record + 2)) low = mid + 1;
            else return t.u16(record + 4);
        }
    }
    return 0;
}

constexpr std::uint16_t BASE_GLYPH = 1, LIGATURE = 2, MARK = 3;
constexpr std::uint16_t IGNORE_BASES = 0x2, IGNORE_LIGATURES = 0x4, IGNORE_MARKS = 0x8, FILTER_MARKS = 0x10;
constexpr std::uint16_t MARK_TO_BASE = 4, MARK_TO_MARK = 6, EXTENSION = 9;

// The features whose lookups attach marks to letters and to marks.
constexpr std::array<const char*, 4> MARK_FEATURES = {"mark", "mkmk", "abvm", "blwm"};

struct Anchor {
    double x = 0.0, y = 0.0;
    bool by_point = false;
};

// The three formats begin with the same x and y, so one read serves them all. Of the format itself
// only "is it the second" is kept, because that alone decides whether place_marks_by_anchors
// overrides the position already in the run.
std::optional<Anchor> anchor(const Bytes& t, std::size_t at) {
    if (at == 0) return std::nullopt;
    const std::uint16_t format = t.u16(at);
    if (format < 1 || format > 3) return std::nullopt;
    return Anchor{double(t.s16(at + 2)), double(t.s16(at + 4)), format == 2};
}

}  // namespace

MarkAnchors::MarkAnchors(QByteArray gdef, QByteArray gpos) : gdef_(std::move(gdef)), gpos_(std::move(gpos)) {
    const Bytes d{gdef_};
    if (d.u16(0) == 1) {
        glyph_classes_ = d.from(0, d.u16(4));
        attach_classes_ = d.from(0, d.u16(10));
        // The offset of the mark sets exists only from minor version 2 on; in an older table these
        // bytes already belong to something else.
        if (d.u16(2) >= 2) mark_sets_ = d.from(0, d.u16(12));
    }
    const Bytes p{gpos_};
    // Without glyph classes is_mark() is false for every glyph and attachment() answers nothing,
    // so the lookups need not be read.
    if (p.u16(0) != 1 || glyph_classes_ == 0) return;
    // The lookups the mark features name, in the order of the lookup list:
    // the order a shaper applies them in.
    std::vector<std::uint16_t> wanted;
    const std::size_t features = p.from(0, p.u16(6));
    // A feature record takes six bytes, a four-byte tag and an offset counted from the start of
    // the feature list. The features of every script and language are taken, not those of one.
    for (std::uint16_t f = 0, count = features ? p.u16(features) : 0; f < count; ++f) {
        const std::size_t record = features + 2 + 6 * std::size_t{f};
        const QByteArray tag = gpos_.mid(static_cast<qsizetype>(record), 4);
        if (std::none_of(MARK_FEATURES.begin(), MARK_FEATURES.end(), [&](const char* t) { return tag == t; }))
            continue;
        const std::size_t feature = p.from(features, p.u16(record + 4));
        for (std::uint16_t k = 0, n = feature ? p.u16(feature + 2) : 0; k < n; ++k)
            wanted.push_back(p.u16(feature + 4 + 2 * std::size_t{k}));
    }
    // Several features may name the same lookup, and each must be applied once: {7, 3, 7} becomes
    // {3, 7}.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    const std::size_t list = p.from(0, p.u16(8));
    const std::uint16_t lookup_count = list ? p.u16(list) : 0;
    for (const std::uint16_t index : wanted) {
        if (index >= lookup_count) continue;
        const std::size_t lookup = p.from(list, p.u16(list + 2 + 2 * std::size_t{index}));
        if (lookup == 0) continue;
        const std::uint16_t type = p.u16(lookup), flag = p.u16(lookup + 2), count = p.u16(lookup + 4);
        // The set's index stands right behind the subtable offsets, so its place depends on their
        // count: with two subtables it is at lookup + 10. It is read only when the flag announces
        // it.
        const std::uint16_t filter = flag & FILTER_MARKS ? p.u16(lookup + 6 + 2 * std::size_t{count}) : 0;
        std::vector<Subtable> subtables;
        for (std::uint16_t s = 0; s < count; ++s) {
            std::size_t at = p.from(lookup, p.u16(lookup + 6 + 2 * std::size_t{s}));
            std::uint16_t kind = type;
            // An extension subtable merely points to the real one. Its 32-bit offset counts from
            // the extension subtable itself, not from the lookup, and the real type replaces the
            // lookup's type before the test below.
            if (kind == EXTENSION && at != 0 && p.u16(at) == 1) {
                kind = p.u16(at + 2);
                at = p.from(at, p.u32(at + 4));
            }
            if (at != 0 && (kind == MARK_TO_BASE || kind == MARK_TO_MARK) && p.u16(at) == 1)
                subtables.push_back({at, kind == MARK_TO_MARK, flag, filter});
        }
        // Lookups without a usable subtable are dropped, so an index into lookups_ is not the
        // font's lookup index; only the order is kept.
        if (!subtables.empty()) lookups_.push_back(std::move(subtables));
    }
}

bool MarkAnchors::is_mark(quint32 glyph) const { return glyph_class(Bytes{gdef_}, glyph_classes_, glyph) == MARK; }

// Tells whether the lookup's flag makes it pass over `glyph`. A glyph without a class, or of a
// class other than base, ligature and mark, is not passed over.
bool MarkAnchors::skipped(const Subtable& sub, quint32 glyph) const {
    const Bytes d{gdef_};
    const std::uint16_t kind = glyph_class(d, glyph_classes_, glyph);
    if (kind == BASE_GLYPH) return sub.flag & IGNORE_BASES;
    if (kind == LIGATURE) return sub.flag & IGNORE_LIGATURES;
    if (kind != MARK) return false;
    if (sub.flag & IGNORE_MARKS) return true;
    if (sub.flag & FILTER_MARKS) {
        // The lookup wants only the marks of one set; where that set cannot be found, no mark
        // belongs to it and all are passed over.
        if (mark_sets_ == 0 || d.u16(mark_sets_) != 1 || sub.filter >= d.u16(mark_sets_ + 2)) return true;
        return !coverage(d, d.from(mark_sets_, d.u32(mark_sets_ + 4 + 4 * std::size_t{sub.filter})), glyph);
    }
    // The high byte of the flag names the one attachment class that stays visible: with 0x0300,
    // marks of any class but 3 are skipped. A filtering set has already returned above, so it
    // takes precedence.
    if (const unsigned type = sub.flag >> 8; type != 0)
        return glyph_class(d, attach_classes_, glyph) != type;
    return false;
}

// Tries one subtable on the glyph at `at`, which must be a valid index. Both kinds of subtable
// share one layout, so after the search for the target glyph the same code serves either.
std::optional<MarkAnchors::Attachment> MarkAnchors::apply(const Subtable& sub, const QList<quint32>& glyphs,
                                                          qsizetype at) const {
    const Bytes p{gpos_};
    const std::size_t s = sub.at;
    const std::optional<std::uint32_t> mark = coverage(p, p.from(s, p.u16(s + 2)), glyphs[at]);
    if (!mark) return std::nullopt;
    // A mark goes on the letter before it, past the marks between; on a
    // mark, on the one before it that the lookup does not pass over.
    qsizetype to = at - 1;
    // The search stops at the first glyph not passed over. If that is a letter there is no
    // attachment, so a mark does not reach a mark of an earlier letter across it, unless the flag
    // ignores letters.
    if (sub.mark_to_mark) {
        while (to >= 0 && skipped(sub, glyphs[to])) --to;
        if (to < 0 || !is_mark(glyphs[to])) return std::nullopt;
    } else {
        while (to >= 0 && is_mark(glyphs[to])) --to;
        if (to < 0) return std::nullopt;
    }
    const std::optional<std::uint32_t> target = coverage(p, p.from(s, p.u16(s + 4)), glyphs[to]);
    if (!target) return std::nullopt;
    const std::uint16_t classes = p.u16(s + 6);
    const std::size_t marks = p.from(s, p.u16(s + 8));
    const std::size_t targets = p.from(s, p.u16(s + 10));
    if (marks == 0 || targets == 0 || *mark >= p.u16(marks) || *target >= p.u16(targets)) return std::nullopt;
    const std::size_t record = marks + 2 + 4 * std::size_t{*mark};
    const std::uint16_t mark_class = p.u16(record);
    // A class beyond the row's width would make the cell below fall into the next target's row.
    if (mark_class >= classes) return std::nullopt;
    const std::optional<Anchor> own = anchor(p, p.from(marks, p.u16(record + 2)));
    // Anchors form a grid with a row per target and a column per mark class: target 3 with 2
    // classes and mark class 1 is entry 3 * 2 + 1 = 7, at targets + 16.
    const std::size_t cell = targets + 2 + 2 * (std::size_t{*target} * classes + mark_class);
    const std::optional<Anchor> on = anchor(p, p.from(targets, p.u16(cell)));
    if (!own || !on) return std::nullopt;
    // The two anchors must coincide: with the target's at (600, 1100) and the mark's own at (250,
    // 900), the mark's origin goes 350 right of and 200 above the target's.
    return Attachment{to, on->x - own->x, on->y - own->y, own->by_point || on->by_point};
}

std::optional<MarkAnchors::Attachment> MarkAnchors::attachment(const QList<quint32>& glyphs, qsizetype at) const {
    if (at < 0 || at >= glyphs.size() || !is_mark(glyphs[at])) return std::nullopt;
    std::optional<Attachment> last;
    // Within a lookup the first subtable that fits ends the search, while a later lookup replaces
    // the result of an earlier one. A mark placed on its letter first and on another mark
    // afterwards is thus reported on the mark.
    for (const std::vector<Subtable>& lookup : lookups_)
        for (const Subtable& sub : lookup)
            if (std::optional<Attachment> found = apply(sub, glyphs, at)) {
                last = found;
                break;
            }
    return last;
}

namespace {

// The fonts met so far on this thread: a report draws a few faces many
// times, and their tables are copied out of the font on each asking.
const MarkAnchors& anchors_of(const QRawFont& font) {
    struct Known {
        QString family, style;
        int weight;
        int italic;
        std::shared_ptr<const MarkAnchors> anchors;
    };
    // The pixel size is not part of the key, since anchors are kept in font units and serve every
    // size. Being per thread, the list needs no lock.
    thread_local std::vector<Known> known;
    const QString family = font.familyName(), style = font.styleName();
    const int weight = font.weight(), italic = font.style();
    for (const Known& k : known)
        if (k.family == family && k.style == style && k.weight == weight && k.italic == italic) return *k.anchors;
    constexpr std::size_t KEPT = 16;
    // The entry added first goes, and its tables with it, so a returned reference holds only until
    // the next call on this thread. Growth of the vector does not harm it, as the anchors live on
    // the heap.
    if (known.size() == KEPT) known.erase(known.begin());
    known.push_back({family, style, weight, italic,
                     std::make_shared<const MarkAnchors>(font.fontTable("GDEF"), font.fontTable("GPOS"))});
    return *known.back().anchors;
}

}  // namespace

void place_marks_by_anchors(QGlyphRun& run) {
    const QRawFont font = run.rawFont();
    if (!font.isValid() || font.unitsPerEm() <= 0) return;
    const MarkAnchors& anchors = anchors_of(font);
    const QList<quint32> glyphs = run.glyphIndexes();
    QList<QPointF> places = run.positions();
    if (places.size() != glyphs.size()) return;
    const double scale = font.pixelSize() / font.unitsPerEm();
    // A mark on a mark that was moved goes with it.
    std::vector<bool> moved(static_cast<std::size_t>(glyphs.size()), false);
    bool any = false;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const std::optional<MarkAnchors::Attachment> a = anchors.attachment(glyphs, i);
        // A mark attached by plain numbers stays where it was, unless the glyph under it has
        // moved. The target always precedes the mark, so going forwards its final place is known
        // by now.
        if (!a || !(a->by_point || moved[static_cast<std::size_t>(a->to)])) continue;
        // The page's heights grow downwards.
        places[i] = QPointF(places[a->to].x() + a->dx * scale, places[a->to].y() - a->dy * scale);
        moved[static_cast<std::size_t>(i)] = any = true;
    }
    if (any) run.setPositions(places);
}

}  // namespace kelvara::reports::pdf::flow::detail
