// Ghost headers: a table whose frame reaches just past a page boundary
// would get its header drawn over the next page's content. The documents
// here place a report-like data table with a picture above it so that its
// frame ends where each case needs it.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <functional>

#include "layout_fixture.h"
#include "reports/export_common.h"
#include "reports/pdf/pdf_layout.h"

namespace kelvara::reports::pdf {
namespace {

using testing::laid_out;

constexpr double H = 400;

QString data_table(int rows, bool header = true) {
    QString html = QStringLiteral("<table cellspacing='0' cellpadding='4' width='100%' border='1' "
                                  "style='border-collapse:collapse;margin:4px 0 10px 0;font-size:8pt'>");
    if (header) html += "<thead><tr><th>Depth</th><th>Moment</th></tr></thead>";
    html += "<tbody>";
    for (int r = 0; r < rows; ++r) html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(r).arg(r * 3);
    return html + "</tbody></table><p>after the table</p>";
}

QTextTable* first_table(QTextDocument& doc) {
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f)) return t;
    return nullptr;
}

// Where the table stands, measured as the correction must see it.
struct Geometry {
    long long top_page = 0;
    long long end_page = 0;   // of the frame's bottom
    double end_offset = 0.0;  // of the frame's bottom below its page's top
    long long row_page = 0;   // of the last row's text
    double text_bottom = 0.0;
};

Geometry measure(QTextDocument& doc, QTextTable& table) {
    const auto* layout = doc.documentLayout();
    const QRectF rect = layout->frameBoundingRect(&table);
    Geometry g;
    g.top_page = detail::page_index(rect.top(), H);
    g.end_page = detail::page_index(rect.bottom(), H);
    g.end_offset = rect.bottom() - static_cast<double>(g.end_page) * H;
    for (int c = 0; c < table.columns(); ++c)
        g.text_bottom = std::max(
            g.text_bottom, layout->blockBoundingRect(table.cellAt(table.rows() - 1, c).lastCursorPosition().block()).bottom());
    g.row_page = detail::page_index(g.text_bottom, H);
    return g;
}

// The first spacer height that puts the table where `wanted` says.
std::unique_ptr<QTextDocument> placed(const QString& table_html, const std::function<bool(const Geometry&)>& wanted) {
    for (int spacer = 1; spacer < H; ++spacer) {
        auto doc = laid_out(testing::picture(spacer) + table_html, H);
        if (wanted(measure(*doc, *first_table(*doc)))) return doc;
    }
    return nullptr;
}

// The whole correction, switch-offs made at once.
void correct_ghost_headers(QTextDocument& doc) { switch_off_headers(correct_ghost_headers_later(doc)); }

bool in_band(const Geometry& g) { return g.end_page > 0 && g.end_offset < GHOST_HEADER_BAND; }

std::vector<double> last_row_paddings(QTextTable& table) {
    std::vector<double> out;
    for (int c = 0; c < table.columns(); ++c) {
        const QTextTableCellFormat f = table.cellAt(table.rows() - 1, c).format().toTableCellFormat();
        out.push_back(f.hasProperty(QTextFormat::TableCellBottomPadding) ? f.bottomPadding() : -1.0);
    }
    return out;
}

TEST(PdfGhostHeaders, OnePageTableLosesItsRepeatedHeaderAndNothingMoves) {
    auto doc = placed(data_table(5), [](const Geometry& g) {
        return in_band(g) && g.end_page == 1 && g.top_page == 0 && g.row_page == 0;
    });
    ASSERT_TRUE(doc);
    QTextTable* table = first_table(*doc);
    const Geometry before = measure(*doc, *table);
    correct_ghost_headers(*doc);
    EXPECT_EQ(table->format().headerRowCount(), 0);
    EXPECT_DOUBLE_EQ(measure(*doc, *table).text_bottom, before.text_bottom);
}

// The writer makes the switch-offs later, with the document's next change:
// the correction hands them back untouched, and making them moves nothing.
TEST(PdfGhostHeaders, SwitchOffsWaitForTheCallerAndMoveNothing) {
    auto doc = placed(data_table(5), [](const Geometry& g) {
        return in_band(g) && g.end_page == 1 && g.top_page == 0 && g.row_page == 0;
    });
    ASSERT_TRUE(doc);
    QTextTable* table = first_table(*doc);
    const Geometry before = measure(*doc, *table);
    const HeaderSwitchOffs later = correct_ghost_headers_later(*doc);
    EXPECT_EQ(later, HeaderSwitchOffs{table});
    EXPECT_EQ(table->format().headerRowCount(), 1);
    switch_off_headers(later);
    EXPECT_EQ(table->format().headerRowCount(), 0);
    EXPECT_DOUBLE_EQ(measure(*doc, *table).text_bottom, before.text_bottom);
    EXPECT_TRUE(correct_ghost_headers_later(*doc).empty());
}

// A row that must move is moved at once: later tables are judged on the
// layout after it.
TEST(PdfGhostHeaders, AMovedRowIsNoSwitchOffAndIsMovedAtOnce) {
    auto doc = placed(data_table(20), [](const Geometry& g) {
        return in_band(g) && g.top_page < g.row_page && g.row_page + 1 == g.end_page;
    });
    ASSERT_TRUE(doc);
    QTextTable* table = first_table(*doc);
    const Geometry before = measure(*doc, *table);
    EXPECT_TRUE(correct_ghost_headers_later(*doc).empty());
    EXPECT_EQ(measure(*doc, *table).row_page, before.end_page);
}

TEST(PdfGhostHeaders, TableOverPagesHasItsLastRowMovedBelowTheRepeatedHeader) {
    auto doc = placed(data_table(20), [](const Geometry& g) {
        return in_band(g) && g.top_page < g.row_page && g.row_page + 1 == g.end_page;
    });
    ASSERT_TRUE(doc);
    QTextTable* table = first_table(*doc);
    const Geometry before = measure(*doc, *table);
    const double extra = static_cast<double>(before.row_page + 1) * H - before.text_bottom + 1.0;
    correct_ghost_headers(*doc);
    EXPECT_EQ(table->format().headerRowCount(), 1);
    // The cells had no bottom padding of their own: the table's 4 is the base.
    EXPECT_EQ(last_row_paddings(*table), (std::vector<double>{4 + extra, 4 + extra}));
    const Geometry after = measure(*doc, *table);
    EXPECT_EQ(after.row_page, before.end_page);
    // The header repeated at the top of that page is directly above the row.
    const auto* layout = doc->documentLayout();
    const double header_height = layout->blockBoundingRect(table->cellAt(0, 0).firstCursorPosition().block()).height();
    const double row_top =
        layout->blockBoundingRect(table->cellAt(table->rows() - 1, 0).firstCursorPosition().block()).top() -
        static_cast<double>(after.row_page) * H;
    EXPECT_GT(row_top, header_height);
    EXPECT_LT(row_top, 3 * header_height);
}

TEST(PdfGhostHeaders, TablesLeftAlone) {
    struct Case {
        const char* name;
        QString html;
        std::function<bool(const Geometry&)> wanted;
    };
    const std::vector<Case> cases = {
        {"no header row", data_table(5, false),
         [](const Geometry& g) { return in_band(g) && g.top_page == 0 && g.row_page == 0; }},
        {"only its header row", data_table(0), [](const Geometry& g) { return in_band(g); }},
        {"frame ending past the band", data_table(5),
         [](const Geometry& g) { return g.end_page == 1 && g.end_offset >= GHOST_HEADER_BAND && g.top_page == 0; }},
        {"frame ending on the first page", data_table(5), [](const Geometry& g) { return g.end_page == 0; }},
    };
    for (const Case& c : cases) {
        auto doc = placed(c.html, c.wanted);
        ASSERT_TRUE(doc) << c.name;
        QTextTable* table = first_table(*doc);
        const int header_rows = table->format().headerRowCount();
        const auto paddings = last_row_paddings(*table);
        correct_ghost_headers(*doc);
        EXPECT_EQ(table->format().headerRowCount(), header_rows) << c.name;
        EXPECT_EQ(last_row_paddings(*table), paddings) << c.name;
    }
}

// Tables after forced breaks, each needing its last row moved: the moves
// are made for the first eight in report order as one sweep after another
// would make them, whatever breaks stand between, and no further.
TEST(PdfGhostHeaders, MovesBetweenForcedBreaksStopAfterTheEighthInReportOrder) {
    // A stretch (a forced break, a spacer, a table over two pages) whose
    // table needs the move; each stretch begins a page, so all are alike.
    QString stretch;
    double extra = 0.0;
    for (int spacer = 1; spacer < H && stretch.isEmpty(); ++spacer) {
        const QString html = testing::BREAK + testing::picture(spacer) + data_table(20);
        auto doc = laid_out(html, H);
        const Geometry g = measure(*doc, *first_table(*doc));
        if (in_band(g) && g.top_page < g.row_page && g.row_page + 1 == g.end_page) {
            stretch = html;
            extra = static_cast<double>(g.row_page + 1) * H - g.text_bottom + 1.0;
        }
    }
    ASSERT_FALSE(stretch.isEmpty());
    for (const int count : {3, 10}) {
        QString html;
        for (int i = 0; i < count; ++i) html += stretch;
        auto doc = laid_out(html, H);
        std::vector<QTextTable*> tables;
        for (QTextFrame* f : doc->rootFrame()->childFrames())
            if (auto* t = qobject_cast<QTextTable*>(f)) tables.push_back(t);
        ASSERT_EQ(tables.size(), static_cast<std::size_t>(count));
        EXPECT_TRUE(correct_ghost_headers_later(*doc).empty()) << count;
        for (int i = 0; i < count; ++i) {
            const Geometry g = measure(*doc, *tables[i]);
            if (i < 8) {
                // Moved below the header repeated on the next page.
                EXPECT_EQ(last_row_paddings(*tables[i]), (std::vector<double>{4 + extra, 4 + extra}))
                    << count << " table " << i;
                EXPECT_EQ(g.row_page, g.end_page) << count << " table " << i;
            } else {
                EXPECT_EQ(last_row_paddings(*tables[i]), (std::vector<double>{-1.0, -1.0})) << count << " table " << i;
                EXPECT_LT(g.row_page, g.end_page) << count << " table " << i;
            }
        }
    }
}

TEST(PdfGhostHeaders, PageHeightZeroChangesNothing) {
    auto doc = laid_out(data_table(5), 0);
    correct_ghost_headers(*doc);
    EXPECT_EQ(first_table(*doc)->format().headerRowCount(), 1);
}

}  // namespace
}  // namespace kelvara::reports::pdf
