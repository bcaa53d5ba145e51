// Where the headings landed, which page each contents entry names, and the
// numbers written into the laid-out contents table.
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "reports/pdf/pdf_layout.h"

namespace kelvara::reports::pdf {
namespace {

// Selected text marks a paragraph break inside the cell with U+2029, so a cell of several
// paragraphs does not equal a one-line label.
QString cell_text(const QTextTableCell& cell) {
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// A cell without text still has one cursor position, so its first and last positions coincide.
bool cell_is_empty(const QTextTableCell& cell) {
    return cell.firstCursorPosition().position() == cell.lastCursorPosition().position();
}

// The first top-level two-column table whose first column reads the
// entries' labels exactly, row by row.
QTextTable* contents_table(QTextDocument& doc, const std::vector<ContentsEntry>& entries) {
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        // The row count is compared first, which keeps entries[r] in range below.
        if (!table || table->columns() != 2 || static_cast<std::size_t>(table->rows()) != entries.size()) continue;
        // Labels are compared untrimmed here, unlike in page_numbers: a stray space in a cell
        // rules the table out.
        bool labels_match = true;
        for (int r = 0; r < table->rows() && labels_match; ++r)
            labels_match = cell_text(table->cellAt(r, 0)) == QString::fromStdString(entries[r].label);
        if (labels_match) return table;
    }
    return nullptr;
}

}  // namespace

std::vector<HeadingRecord> headings(const QTextDocument& doc) {
    std::vector<HeadingRecord> out;
    const double height = detail::page_height(doc);
    if (height <= 0) return out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = detail::heading_level(block);
        if (level == 0) continue;
        const double top = detail::first_line_top(doc, block);
        // Page indexes count from 0 and records from 1: with a height of 1000, a top of 2300 gives
        // index 2 and page 3.
        out.push_back({level, top, static_cast<int>(detail::page_index(top, height)) + 1,
                       detail::trimmed(block.text()).toStdString()});
    }
    return out;
}

std::optional<std::vector<int>> page_numbers(const std::vector<HeadingRecord>& headings,
                                             const std::vector<ContentsEntry>& entries) {
    std::vector<int> pages;
    // Shared by all entries and never set back. With headings A (level 2), B (3), C (2) and level
    // 1 entries A and C, it stops at 0, then passes B and stops at 2.
    std::size_t i = 0;
    for (const ContentsEntry& entry : entries) {
        const std::string label = detail::trimmed(QString::fromStdString(entry.label)).toStdString();
        while (i < headings.size() && !(headings[i].level == entry.level + 1 && headings[i].text == label)) ++i;
        if (i >= headings.size()) return std::nullopt;
        pages.push_back(headings[i].page);
        // Moves past the heading just taken, so that a second entry with the same label gets the
        // next such heading, not the same page again.
        ++i;
    }
    return pages;
}

bool fill_contents_numbers(QTextDocument& doc, const std::vector<ContentsEntry>& entries,
                           const std::vector<int>& pages) {
    // Equal sizes make pages[r] valid for each table row, since contents_table only returns a
    // table with one row per entry.
    if (entries.empty() || pages.size() != entries.size()) return false;
    QTextTable* table = contents_table(doc, entries);
    if (!table) return false;
    // The whole column is checked before the first insertion, so a refusal leaves the document
    // untouched.
    for (int r = 0; r < table->rows(); ++r)
        if (!cell_is_empty(table->cellAt(r, 1))) return false;

    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    // From the last row up, so that each insertion leaves the positions of
    // the rows still to fill where they were.
    for (int r = table->rows() - 1; r >= 0; --r) {
        if (pages[r] == 0) continue;
        cursor.setPosition(table->cellAt(r, 1).firstCursorPosition().position());
        cursor.insertText(QString::number(pages[r]));
    }
    cursor.endEditBlock();
    return true;
}

}  // namespace kelvara::reports::pdf
