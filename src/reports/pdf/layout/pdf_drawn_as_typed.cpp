// Whether a text drawn plainly reads back as typed, asked of each text once
// per font (see pdf_shaper.h).
#include <QFont>
#include <QHash>
#include <QPaintDevice>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <vector>

#include "reports/pdf/layout/pdf_read_layer.h"
#include "reports/pdf/layout/pdf_reading_order.h"
#include "reports/pdf/layout/pdf_shaper.h"

namespace kelvara::reports::pdf::layout::detail {

namespace {

// Every run has to pass, and the first that fails settles the line. typed must hold one entry per
// run in the same order, since r indexes both; a run whose entry is empty has nothing to compare
// and is passed over.
bool line_drawn_as_typed(const QTextLine& line, const QString& text) {
    const QList<QGlyphRun> runs = line.glyphRuns();
    const std::vector<QString> typed = pdf::layout::typed_runs(line, text, runs);
    for (qsizetype r = 0; r < runs.size(); ++r) {
        QGlyphRun run = runs[r];
        const QString& own = typed[static_cast<std::size_t>(r)];
        if (own.isEmpty()) continue;
        const Reshaped shaped(run.rawFont(), own, run.isRightToLeft());
        if (!shaped.spells_typed() || shaped.place_marks(run) || breaks_at_a_mark(shaped, run, own)) return false;
    }
    return true;
}

}  // namespace

bool drawn_as_typed(const QString& text, const QFont& font, QPaintDevice* device) {
    // Pure ASCII, the empty text included, is answered before the cache is touched or a layout is
    // built.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) return true;
    constexpr qsizetype KEPT = 4096;
    thread_local QHash<QString, bool> known;
    // The resolution is part of the key because the layout is made for the device. The text comes
    // last, so a null character inside it cannot be taken for one of the separators before it.
    const QString key = font.key() + QChar(0) + QString::number(device ? device->logicalDpiY() : 0) + QChar(0) + text;
    if (const auto found = known.constFind(key); found != known.constEnd()) return *found;
    QTextLayout layout(text, font, device);
    QTextOption option(Qt::AlignLeft);
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setPosition(QPointF(0.0, 0.0));
    layout.endLayout();
    // A text that yields no line counts as drawn as typed.
    const bool answer = !line.isValid() || line_drawn_as_typed(line, text);
    // The cache belongs to one thread and needs no lock. At 4096 answers it is emptied whole,
    // which costs only repeated layouts.
    if (known.size() >= KEPT) known.clear();
    known.insert(key, answer);
    return answer;
}

}  // namespace kelvara::reports::pdf::layout::detail
