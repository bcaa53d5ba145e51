// Where a font's own tables put a combining mark. The shaper Qt drives
// asks Qt's font engine for an anchor that names a point of a glyph's
// outline (an anchor of the second form, as regular DejaVu Sans gives its
// dot above), and Qt answers with the point's height upside down: such a
// mark lands about twice its height above its letter, a line of its own
// for a reader of the text layer. The bold face, whose anchors give their
// place as plain numbers, is drawn right. The marks placed by such an
// anchor are put back where the font's numbers place them, which is where
// a shaper that reads no outline puts every mark.
#pragma once

#include <QByteArray>
#include <QGlyphRun>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kelvara::reports::pdf::flow::detail {

// The mark attachments of a font, read from its GDEF and GPOS tables as
// they stand: a table too short, an offset out of its table or a form not
// known means no attachment, never a read outside.
class MarkAnchors {
public:
    MarkAnchors(QByteArray gdef, QByteArray gpos);

    bool is_mark(quint32 glyph) const;

    struct Attachment {
        qsizetype to = 0;     // the glyph attached to, in the run
        double dx = 0.0;      // the mark's origin from that glyph's, in
        double dy = 0.0;      // font units, upwards
        bool by_point = false;  // an anchor of the two names an outline point
    };
    // How glyph `at` of `glyphs` (in the order typed) is attached by the
    // last of the font's mark-to-base and mark-to-mark lookups that attach
    // it, as a shaper applies them in turn; nothing where none does.
    std::optional<Attachment> attachment(const QList<quint32>& glyphs, qsizetype at) const;

private:
    struct Subtable {
        std::size_t at;      // in gpos_
        bool mark_to_mark;
        std::uint16_t flag;  // the lookup's flag
        std::uint16_t filter;  // its mark filtering set, if the flag says so
    };
    std::optional<Attachment> apply(const Subtable& sub, const QList<quint32>& glyphs, qsizetype at) const;
    bool skipped(const Subtable& sub, quint32 glyph) const;

    QByteArray gdef_;
    QByteArray gpos_;
    std::size_t glyph_classes_ = 0;   // in gdef_, 0 for none
    std::size_t attach_classes_ = 0;  // likewise
    std::size_t mark_sets_ = 0;       // likewise
    // One list per lookup, in the order of the lookup list.
    std::vector<std::vector<Subtable>> lookups_;
};

// Puts each mark of `run` (its glyphs in the order typed) that an anchor
// naming an outline point attaches, and each mark on such a mark, where
// the font's numbers place it.
void place_marks_by_anchors(QGlyphRun& run);

}  // namespace kelvara::reports::pdf::flow::detail
