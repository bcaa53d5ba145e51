// What the item makers share: the report's fonts at their printed size,
// text laid out in lines once, and the data tables' rows.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <string_view>
#include <vector>

#include "reports/pdf/pdf_pages.h"

namespace kelvara::reports::pdf::flow::detail {

// A report colour from its six hexadecimal digits.
QColor colour(std::string_view hex);

// The report font at `points` as Qt's text document sets it: 96/72 pixels
// a point whatever the device.
QFont report_font(double points, int weight = QFont::Normal, bool italic = false);

// Line height of `font` on `device` times a CSS line-height factor.
double line_height(const QFont& font, QPaintDevice& device, double factor);

// A text laid out in lines of one width, drawn line by line.
struct TextBox {
    std::shared_ptr<QTextLayout> layout;
    QColor ink;
    double x = 0.0;     // left of the lines' box on the page
    double line = 0.0;  // the line step
    double height = 0.0;
    std::vector<double> cuts;  // line ends but the last
};

struct TextStyle {
    QFont font;
    QColor ink;
    double line_factor = 1.35;
    Qt::Alignment align = Qt::AlignLeft;
};

TextBox text_box(const QString& text, const TextStyle& style, QPaintDevice& device, double x, double width,
                 const QList<QTextLayout::FormatRange>& formats = {});

// Draws the lines of `box` wholly inside [from, to) with `from` at y.
void draw_text(QPainter& painter, const TextBox& box, double y, double from, double to);

// A text item: the box with its margins, cut between its lines.
Item text_item(TextBox box, double margin_top, double margin_bottom);

// The rows of a data table as items, header row first, numbered `table`.
void add_table_items(const Table& table, int table_index, QPaintDevice& device, double width,
                     std::vector<Item>& items);

}  // namespace kelvara::reports::pdf::flow::detail
