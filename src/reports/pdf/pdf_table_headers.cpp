// Repeated table headers over foreign content. Qt repeats a table's header
// at the top of every page its frame reaches, and the frame (border and
// bottom margin included) reaches a few units past the last row: a table
// ending at a page foot would draw its header over whatever the next page
// starts with.
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "reports/export_common.h"
#include "reports/pdf/pdf_layout.h"

namespace kelvara::reports::pdf {
namespace {

constexpr int MAX_SWEEPS = 8;

// Every table under `frame`, a table before the tables inside its cells.
void collect_tables(QTextFrame* frame, std::vector<QTextTable*>& out) {
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) out.push_back(table);
        collect_tables(child, out);
    }
}

struct RowMove {
    QTextTable* table;
    QTextTableFormat format;
    int last_row;
    double extra;  // bottom padding to add to each cell of the last row
};

}  // namespace

HeaderSwitchOffs correct_ghost_headers_later(QTextDocument& doc) {
    HeaderSwitchOffs switch_offs;
    const double height = detail::page_height(doc);
    if (height <= 0) return switch_offs;
    const QAbstractTextDocumentLayout* layout = doc.documentLayout();
    std::set<const QTextTable*> decided;
    for (int sweep = 0; sweep < MAX_SWEEPS; ++sweep) {
        // Each sweep after a move lays a large report out again for
        // seconds: a cancel need not wait for the rest.
        if (sweep > 0) check_cancel();
        // Measure everything on one layout before changing anything: one
        // format change lays out the rest of the document again, which
        // makes correcting table by table far too slow on large reports.
        std::optional<RowMove> move;
        std::vector<QTextTable*> tables;
        collect_tables(doc.rootFrame(), tables);
        for (QTextTable* table : tables) {
            if (decided.count(table) != 0) continue;
            const QTextTableFormat format = table->format();
            if (format.headerRowCount() <= 0 || table->rows() <= format.headerRowCount()) continue;
            const QRectF rect = layout->frameBoundingRect(table);
            const long long end_page = detail::page_index(rect.bottom(), height);
            if (detail::page_index(std::max(rect.bottom() - GHOST_HEADER_BAND, 0.0), height) == end_page) continue;
            const int last = table->rows() - 1;
            double text_bottom = 0.0;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextBlock block = table->cellAt(last, c).lastCursorPosition().block();
                text_bottom = c == 0 ? layout->blockBoundingRect(block).bottom()
                                     : std::max(text_bottom, layout->blockBoundingRect(block).bottom());
            }
            const long long row_page = detail::page_index(text_bottom, height);
            if (end_page <= row_page) continue;
            if (detail::page_index(rect.top(), height) == row_page) {
                // Switching header repetition off moves nothing, and every
                // such table lies before the one whose row moves.
                switch_offs.push_back(table);
                decided.insert(table);
                continue;
            }
            // Moving this row moves everything after it: nothing further
            // may be judged on this layout.
            move = RowMove{table, format, last, static_cast<double>(row_page + 1) * height - text_bottom + 1.0};
            break;
        }
        if (!move) break;
        // The whole row in one edit block: Qt lays the document out again
        // from each change it is told of.
        QTextCursor edit(&doc);
        edit.beginEditBlock();
        for (int c = 0; c < move->table->columns(); ++c) {
            QTextTableCell cell = move->table->cellAt(move->last_row, c);
            QTextTableCellFormat cell_format = cell.format().toTableCellFormat();
            const double base = cell_format.hasProperty(QTextFormat::TableCellBottomPadding)
                                    ? cell_format.bottomPadding()
                                    : move->format.cellPadding();
            cell_format.setBottomPadding(base + move->extra);
            cell.setFormat(cell_format);
        }
        edit.endEditBlock();
    }
    return switch_offs;
}

void switch_off_headers(const HeaderSwitchOffs& tables) {
    for (QTextTable* table : tables) {
        QTextTableFormat format = table->format();
        format.setHeaderRowCount(0);
        table->setFormat(format);
    }
}

}  // namespace kelvara::reports::pdf
