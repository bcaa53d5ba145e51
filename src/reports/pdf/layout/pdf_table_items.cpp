// The data tables of the report, row by row: every cell measured once, the
// column widths shared out as a full-width HTML table shares them, each row
// an item of its own and the header row an item kept with the first row.
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>

#include "reports/common/export_common.h"
#include "reports/pdf/layout/pdf_items_detail.h"
#include "reports/pdf/layout/pdf_reading_order.h"
#include "reports/pdf/layout/pdf_shaped_text.h"

namespace kelvara::reports::pdf::layout::detail {
namespace {

constexpr double CELL_PADDING = 4.0;
constexpr double CELL_BORDER = 1.0;
constexpr double TABLE_MARGIN_TOP = 4.0;
constexpr double TABLE_MARGIN_BOTTOM = 10.0;

std::atomic<std::size_t> measured_characters{0};

// A run's width, counted in measured_cell_characters.
double advance(const QFontMetricsF& metrics, const QString& text) {
    measured_characters.fetch_add(static_cast<std::size_t>(text.size()), std::memory_order_relaxed);
    return metrics.horizontalAdvance(text);
}

// Where `text` may be broken inside a word: after each character as a
// reader sees it, never inside a surrogate pair or a combining sequence.
std::vector<qsizetype> character_ends(const QString& text) {
    std::vector<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) ends.push_back(at);
    return ends;
}

// Appends the lines of a word wider than `width` but its last, which is
// returned: each the longest run of characters that fits, at least one.
// A run's width grows with its length, so the longest is found by doubling
// and halving from the line's start, and a line costs the measuring of a
// few runs about its own length, however long the word: measuring the
// whole rest of the word for every line made a long word's cost grow with
// the square of its length.
QString break_word(const QString& word, const QFontMetricsF& metrics, double width, QStringList& lines) {
    const std::vector<qsizetype> ends = character_ends(word);
    std::size_t first = 0;  // the line's first character
    qsizetype start = 0;    // and where it begins in the word
    while (first < ends.size()) {
        const std::size_t left = ends.size() - first;
        // Whether the line's first `k` characters fit.
        const auto fits = [&](std::size_t k) {
            return advance(metrics, word.mid(start, ends[first + k - 1] - start)) <= width;
        };
        std::size_t lo = 1, hi = left;  // lo characters always kept; more than hi do not fit
        while (lo < hi) {
            const std::size_t probe = std::min(2 * lo, hi);
            if (!fits(probe)) {
                hi = probe - 1;
                break;
            }
            lo = probe;
        }
        while (lo < hi) {
            const std::size_t mid = (lo + hi + 1) / 2;
            if (fits(mid)) lo = mid;
            else hi = mid - 1;
        }
        if (lo == left) break;  // the rest fits, or is one character wider than the column
        const qsizetype end = ends[first + lo - 1];
        lines.push_back(word.mid(start, end - start));
        start = end;
        first += lo;
    }
    return word.mid(start);
}

}  // namespace

std::size_t measured_cell_characters() { return measured_characters.load(std::memory_order_relaxed); }

QStringList wrap_cell(const QString& text, const QFontMetricsF& metrics, double width, bool number) {
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (number || advance(metrics, paragraph) <= width) {
            lines.push_back(paragraph);
            continue;
        }
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (advance(metrics, joined) <= width) {
                line = joined;
                continue;
            }
            if (!line.isEmpty()) lines.push_back(line);
            line = advance(metrics, word) > width ? break_word(word, metrics, width, lines) : word;
        }
        lines.push_back(line);
    }
    return lines;
}

namespace {

// The widest unbreakable piece of a cell: its longest word, or the whole
// number.
double min_width(const QString& text, const QFontMetricsF& metrics, bool number) {
    if (number) return metrics.horizontalAdvance(text);
    double widest = 0.0;
    static const QRegularExpression blanks(QStringLiteral("[ \n]"));
    for (const QString& word : text.split(blanks, Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// Each column's least width with the words that can be broken counted at
// no more than a width shared by all such columns, so that the least
// widths add up to no more than `total`: `fixed` is what a column cannot
// give up (its numbers, which are never broken, and its frame).
std::vector<double> broken_least(const std::vector<double>& least, const std::vector<double>& fixed, double total) {
    const auto sum_at = [&](double cap) {
        double sum = 0.0;
        for (std::size_t c = 0; c < least.size(); ++c) sum += std::max(fixed[c], std::min(least[c], cap));
        return sum;
    };
    if (sum_at(*std::max_element(least.begin(), least.end())) <= total) return least;
    double lo = 0.0, hi = *std::max_element(least.begin(), least.end());
    for (int step = 0; step < 60; ++step) {
        const double mid = (lo + hi) / 2;
        (sum_at(mid) <= total ? lo : hi) = mid;
    }
    std::vector<double> out(least.size());
    for (std::size_t c = 0; c < least.size(); ++c) out[c] = std::max(fixed[c], std::min(least[c], lo));
    return out;
}

// Widths that add up to `total`, as Qt's text document shares them out:
// when the natural widths fit, each grown by as much; else each column its
// widest word and the rest shared by need.
std::vector<double> share_widths(const std::vector<double>& least, const std::vector<double>& most, double total) {
    const double sum_most = std::accumulate(most.begin(), most.end(), 0.0);
    const double sum_least = std::accumulate(least.begin(), least.end(), 0.0);
    std::vector<double> out(most.size());
    if (sum_most <= total && sum_most > 0) {
        for (std::size_t c = 0; c < most.size(); ++c)
            out[c] = most[c] + (total - sum_most) / static_cast<double>(most.size());
        return out;
    }
    const double room = std::max(total - sum_least, 0.0);
    const double want = sum_most - sum_least;
    for (std::size_t c = 0; c < most.size(); ++c)
        out[c] = least[c] + (want > 0 ? room * (most[c] - least[c]) / want : 0.0);
    return out;
}

struct Geometry {
    const Table* table = nullptr;
    QFont body;
    QFont head;
    double line = 0.0;
    std::vector<double> widths;  // whole column, padding and left border included
    std::vector<Qt::Alignment> align;
    std::vector<QStringList> header_lines;
    std::vector<float> natural;  // each body cell's width on one line, row by row
    bool break_numbers = false;  // numbers are broken too: they do not fit side by side
    // Of the fonts on the PDF writer, which measures and draws.
    QFontMetricsF body_metrics{QFont()};
    QFontMetricsF head_metrics{QFont()};
    // Of the same fonts, each body cell shaped once for measuring and
    // drawing, row by row; the header's lines and the lines of a cell
    // broken into several, shaped when they are first drawn.
    ShapedCells body_cells;
    mutable ShapedTexts body_shapes;
    mutable ShapedTexts head_shapes;
    // The cells of the row drawn last, in lines: a row taller than a page
    // is drawn once on each of its pages, and broken into lines once.
    std::size_t drawn_row = static_cast<std::size_t>(-1);
    std::vector<QStringList> drawn_lines;
    std::vector<double> drawn_widths;
};

struct RowLook {
    QColor fill;
    QColor edge;
    QColor ink;
    const QFont* font;
};

// A text as a reader finds it in the glyphs: without the format
// characters that draw no glyph.
std::u16string as_read(const QString& text) {
    std::u16string out;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        const bool variation = unit >= 0xFE00 && unit <= 0xFE0F;
        if (c.category() != QChar::Other_Format && !variation) out += unit;
    }
    return out;
}

// A line of a header cell, drawn into the report's file: its cell's
// column, its baseline's left end, its text.
struct HeaderLine {
    QRectF cell;
    QPointF origin;
    QString text;
};

// Hands the lines of the cells of a header row drawn on a page of the
// report's file to its text layer (see file::HeaderCell), each by its last
// word; a line from right to left is left as its runs are marked.
void hand_header_cells(QPainter& painter, const std::vector<HeaderLine>& lines, const QFontMetricsF& metrics) {
    ReadingOrderPdfWriter* const writer = ReadingOrderPdfWriter::of(painter);
    if (!writer) return;
    const double half_blank = metrics.horizontalAdvance(QLatin1Char(' ')) / 2;
    for (const HeaderLine& line : lines) {
        if (line.text.isEmpty() || line.text.isRightToLeft()) continue;
        const qsizetype blank = line.text.lastIndexOf(QLatin1Char(' '));
        const QString word = blank < 0 ? line.text : line.text.mid(blank + 1);
        std::u16string read = as_read(word);
        if (read.empty()) continue;
        const double word_left =
            line.origin.x() + (blank < 0 ? 0.0 : metrics.horizontalAdvance(line.text.left(blank + 1))) - half_blank;
        writer->add_header_cell(
            {0, line.cell.left(), line.cell.right(), line.origin.y(), word_left, std::move(read)});
    }
}

// Draws the part [from, to) of a row whose cells hold `lines`: its fill,
// its cells' edges and its text, each in one go, as the PDF's drawing state
// changes cost more than the drawing.
// `widths` holds the measured width of each cell on one line, or -1;
// `first_cell`, the place of the row's first cell in g.body_cells, or
// NO_CELLS.
constexpr std::size_t NO_CELLS = static_cast<std::size_t>(-1);
void draw_row(QPainter& painter, const Geometry& g, const std::vector<QStringList>& lines,
              const std::vector<double>& widths, const std::vector<Qt::Alignment>& align, const RowLook& look,
              double y, double from, double to, std::size_t first_cell) {
    const double height = to - from;
    double total = 0.0;
    std::vector<QRectF> cells;
    cells.reserve(g.widths.size());
    for (double w : g.widths) {
        cells.emplace_back(total, y, w, height);
        total += w;
    }
    painter.fillRect(QRectF(0.0, y, total, height), look.fill);
    painter.setPen(QPen(look.edge, CELL_BORDER));
    painter.setBrush(Qt::NoBrush);
    painter.drawRects(cells.data(), static_cast<int>(cells.size()));
    painter.setPen(look.ink);
    painter.setFont(*look.font);
    const bool head = look.font == &g.head;
    const QFontMetricsF& metrics = head ? g.head_metrics : g.body_metrics;
    // Asked once a row: each asking takes the lock of Qt's font database,
    // which the export's other threads wait on.
    const double ascent = metrics.ascent();
    ShapedTexts& shapes = head ? g.head_shapes : g.body_shapes;
    std::vector<HeaderLine> header_lines;
    // The plain lines of the row's cells are drawn together; a line that
    // needs a layout of its own is drawn in its turn, after those before it.
    GlyphBatch batch;
    for (std::size_t c = 0; c < cells.size() && c < lines.size(); ++c) {
        const QStringList& cell = lines[c];
        const double inner = g.widths[c] - 2 * CELL_PADDING - CELL_BORDER;
        const auto top_of = [&g](std::size_t k) { return CELL_BORDER + CELL_PADDING + static_cast<double>(k) * g.line; };
        const auto [first, last] = lines_in_part(static_cast<std::size_t>(cell.size()), top_of, from, to);
        for (std::size_t at = first; at < last; ++at) {
            const qsizetype k = static_cast<qsizetype>(at);
            const double line_top = top_of(at);
            double left = cells[c].left() + CELL_BORDER + CELL_PADDING;
            const CellLine laid = cell_line(cell[k], *look.font, painter.device());
            // A cell on one line is the text it was measured by.
            const bool whole = cell.size() == 1 && c < widths.size() && widths[c] >= 0;
            const bool kept = whole && first_cell != NO_CELLS;
            const ShapedText* shaped = laid.layout || kept ? nullptr : &shapes(cell[k]);
            if (align[c] & (Qt::AlignRight | Qt::AlignHCenter)) {
                const double width = laid.layout ? laid.width : whole ? widths[c] : shaped->width;
                const double room = inner - width;
                left += align[c] & Qt::AlignRight ? room : room / 2;
            }
            const QPointF origin(left, y + line_top - from + ascent);
            if (head) header_lines.push_back({cells[c], origin, cell[k]});
            const bool boxed = kept ? g.body_cells.boxed(first_cell + c) : shaped && shaped->boxed;
            if (kept && !laid.layout && !boxed) {
                batch.add(g.body_cells, first_cell + c, origin);
                continue;
            }
            if (shaped && !boxed) {
                batch.add(*shaped, origin);
                continue;
            }
            batch.draw(painter);
            draw_cell_line(painter, laid, cell[k], QPointF(left, y + line_top - from), ascent);
        }
    }
    batch.draw(painter);
    if (head) hand_header_cells(painter, header_lines, metrics);
}

bool has_line_feed(const Cell& cell) {
    const auto* text = std::get_if<std::string>(&cell);
    return text != nullptr && text->find('\n') != std::string::npos;
}

Qt::Alignment alignment_of(const std::string& word) {
    if (word == "right") return Qt::AlignRight;
    if (word == "center") return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

Item row_item(std::size_t line_count, double line) {
    Item item;
    item.keep_whole = true;
    const double text_top = CELL_BORDER + CELL_PADDING;
    item.height = text_top + static_cast<double>(std::max<std::size_t>(line_count, 1)) * line + CELL_PADDING;
    for (std::size_t k = 1; k < line_count; ++k) item.cuts.push_back(text_top + static_cast<double>(k) * line);
    return item;
}

// Whether a body cell whose width on one line is `natural` is drawn on one
// line in `inner`: a number, unless numbers are broken, or a text without
// a line feed that fits.
bool whole_line(const Geometry& g, const Cell& cell, double natural, double inner) {
    if (is_number_cell(cell) && !g.break_numbers) return true;
    return natural <= inner && !has_line_feed(cell);
}

// Breaks the cells of body row `r` into the lines it is drawn in (see
// Geometry::drawn_lines), with each cell's width where it stands on one
// line (else -1).
void break_row(Geometry& g, std::size_t r, double frame) {
    if (g.drawn_row == r) return;
    const Row& cells = g.table->rows[r];
    const std::size_t n = g.widths.size();
    std::vector<QStringList>& text = g.drawn_lines;
    std::vector<double>& widths = g.drawn_widths;
    text.clear();
    widths.clear();
    for (std::size_t c = 0; c < std::min(cells.size(), n); ++c) {
        const QString cell = QString::fromStdString(cell_text(cells[c]));
        const double natural = g.natural[r * n + c];
        if (whole_line(g, cells[c], natural, g.widths[c] - frame)) {
            text.push_back(QStringList{cell});
            widths.push_back(natural);
        } else {
            text.push_back(wrap_cell(cell, g.body_metrics, g.widths[c] - frame, false));
            widths.push_back(-1.0);
        }
    }
    g.drawn_row = r;
}

// The least, the most and the numbers' widths of each column, frame
// included, as the cells measure.
struct ColumnWidths {
    std::vector<double> least;
    std::vector<double> most;
    std::vector<double> fixed;
};

double total_width(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// The table's fonts at the size its number of columns and rows asks for,
// its line height and its columns' alignment.
std::shared_ptr<Geometry> table_geometry(const Table& table, QPaintDevice& device) {
    auto g = std::make_shared<Geometry>();
    g->table = &table;
    const std::string_view size = reports::detail::table_font_size(table.headers.size(), table.rows.size());
    const double points = std::stod(std::string(size.substr(0, size.size() - 2)));
    g->body = report_font(points);
    g->head = report_font(points, QFont::DemiBold);
    g->line = line_height(g->body, device, 1.35);
    for (const std::string& word : column_alignment(table.headers, table.rows)) g->align.push_back(alignment_of(word));
    return g;
}

// Each cell measured once in the table's fonts: its width now, its lines
// only where it is wider than its column.
void measure_cells(Geometry& g, QPaintDevice& device, double frame, ColumnWidths& cols) {
    const Table& table = *g.table;
    const std::size_t n = table.headers.size();
    const QFontMetricsF body(g.body, &device);
    const QFontMetricsF head(g.head, &device);
    cols.least.assign(n, frame);
    cols.most.assign(n, frame);
    cols.fixed.assign(n, frame);
    for (std::size_t c = 0; c < n; ++c) {
        const QString text = QString::fromStdString(table.headers[c]);
        cols.least[c] = std::max(cols.least[c], frame + min_width(text, head, false));
        cols.most[c] = std::max(cols.most[c], frame + head.horizontalAdvance(text));
    }
    g.body_cells = ShapedCells(g.body, &device);
    g.body_shapes = ShapedTexts(g.body, &device);
    g.head_shapes = ShapedTexts(g.head, &device);
    std::vector<float>& natural = g.natural;
    natural.clear();
    natural.reserve(table.rows.size() * n);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        if ((r & 255) == 0) check_cancel();
        const Row& row = table.rows[r];
        for (std::size_t c = 0; c < n; ++c) {
            const QString text = c < row.size() ? QString::fromStdString(cell_text(row[c])) : QString();
            const double w = g.body_cells.add(text);
            if (c >= row.size()) {
                natural.push_back(0.0F);
                continue;
            }
            natural.push_back(static_cast<float>(w));
            cols.most[c] = std::max(cols.most[c], frame + w);
            const bool number = is_number_cell(row[c]);
            if (number) cols.fixed[c] = std::max(cols.fixed[c], frame + w);
            const bool plain = !text.contains(QLatin1Char(' ')) && !text.contains(QLatin1Char('\n'));
            cols.least[c] = std::max(cols.least[c], frame + (plain || number ? w : min_width(text, body, false)));
        }
    }
}

// The numbers alone, whose widths decide whether the fonts are made
// smaller, measured without being kept: only the cells in the fonts the
// table ends with are shaped for drawing.
void measure_numbers(const Geometry& g, QPaintDevice& device, double frame, std::vector<double>& fixed) {
    const Table& table = *g.table;
    const std::size_t n = table.headers.size();
    const QFontMetricsF body(g.body, &device);
    fixed.assign(n, frame);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        if ((r & 255) == 0) check_cancel();
        const Row& row = table.rows[r];
        for (std::size_t c = 0; c < std::min(n, row.size()); ++c)
            if (is_number_cell(row[c]))
                fixed[c] = std::max(fixed[c], frame + body.horizontalAdvance(QString::fromStdString(cell_text(row[c]))));
    }
}

// Whether the numbers look too wide to stand side by side in `width`, by
// the longest of each column: then the fonts are likely made smaller, and
// the cells are shaped only in the smaller ones. Either way the widths
// come out the same; the guess saves shaping every cell twice.
bool numbers_look_wide(const Geometry& g, QPaintDevice& device, double frame, double width) {
    const Table& table = *g.table;
    const std::size_t n = table.headers.size();
    std::vector<std::string> longest(n);
    for (const Row& row : table.rows)
        for (std::size_t c = 0; c < std::min(n, row.size()); ++c)
            if (is_number_cell(row[c])) {
                std::string text = cell_text(row[c]);
                if (text.size() > longest[c].size()) longest[c] = std::move(text);
            }
    const QFontMetricsF body(g.body, &device);
    double total = 0.0;
    for (const std::string& text : longest) total += frame + body.horizontalAdvance(QString::fromStdString(text));
    return total > width;
}

// The table's fonts, its cells measured in them, and its column widths
// shared out in `width`.
void size_table(Geometry& g, QPaintDevice& device, double width, double frame) {
    const std::size_t n = g.table->headers.size();
    ColumnWidths cols;
    bool measured = false;
    if (numbers_look_wide(g, device, frame, width)) {
        measure_numbers(g, device, frame, cols.fixed);
    } else {
        measure_cells(g, device, frame, cols);
        measured = true;
    }
    bool shrunk = false;
    // Columns whose numbers do not fit side by side (a number broken over
    // two lines reads as two): the table's fonts made smaller until they
    // do. Widths do not shrink in proportion to the font (its glyphs keep
    // to whole pixels), so the numbers are measured again in each smaller
    // font. Words never make a table smaller: one wider than its share of
    // the page is broken inside its cell at the table's own size.
    for (int shrink = 0; shrink < 3 && total_width(cols.fixed) > width; ++shrink) {
        const double frames = static_cast<double>(n) * frame;
        if (!(width > frames)) break;
        const double factor = 0.98 * (width - frames) / (total_width(cols.fixed) - frames);
        g.body.setPointSizeF(g.body.pointSizeF() * factor);
        g.head.setPointSizeF(g.head.pointSizeF() * factor);
        g.line = line_height(g.body, device, 1.35);
        measure_numbers(g, device, frame, cols.fixed);
        shrunk = true;
    }
    if (shrunk || !measured) measure_cells(g, device, frame, cols);
    // Numbers too wide for the page even so are broken as words are, rather
    // than drawn beyond its edge.
    g.break_numbers = total_width(cols.fixed) > width;
    if (g.break_numbers) cols.fixed.assign(n, frame);
    g.widths = share_widths(broken_least(cols.least, cols.fixed, width), cols.most, width);
    g.body_metrics = QFontMetricsF(g.body, &device);
    g.head_metrics = QFontMetricsF(g.head, &device);
}

// The header row, its titles broken into the lines their columns hold,
// kept with the first body row.
Item header_item(const std::shared_ptr<Geometry>& g, int table_index, double frame) {
    const Table& table = *g->table;
    const std::size_t n = table.headers.size();
    const std::vector<Qt::Alignment> centred(n, Qt::AlignHCenter);
    for (std::size_t c = 0; c < n; ++c)
        g->header_lines.push_back(
            wrap_cell(QString::fromStdString(table.headers[c]), g->head_metrics, g->widths[c] - frame, false));
    std::size_t header_lines = 1;
    for (const QStringList& l : g->header_lines) header_lines = std::max<std::size_t>(header_lines, l.size());
    Item header = row_item(header_lines, g->line);
    header.margin_top = TABLE_MARGIN_TOP;
    header.keep_with_next = !table.rows.empty();
    header.table = table_index;
    header.table_header = true;
    header.draw = [g, centred](QPainter& painter, double y, double from, double to) {
        draw_row(painter, *g, g->header_lines, {}, centred,
                 {colour(palette::HEAD_BG), QColor(0x8F, 0xA5, 0xB5), QColor(0x1F, 0x36, 0x48), &g->head}, y, from, to,
                 NO_CELLS);
    };
    return header;
}

// Body row `r`, as tall as its most broken cell, striped every other row;
// its cells are broken into lines again only when it is drawn.
Item body_item(const std::shared_ptr<Geometry>& g, std::size_t r, int table_index, double frame) {
    const Table& table = *g->table;
    const std::size_t n = table.headers.size();
    const Row& row = table.rows[r];
    std::size_t lines = 1;
    for (std::size_t c = 0; c < std::min(n, row.size()); ++c)
        if (!whole_line(*g, row[c], g->natural[r * n + c], g->widths[c] - frame))
            lines = std::max<std::size_t>(
                lines,
                wrap_cell(QString::fromStdString(cell_text(row[c])), g->body_metrics, g->widths[c] - frame, false).size());
    Item item = row_item(lines, g->line);
    item.table = table_index;
    if (r + 1 == table.rows.size()) item.margin_bottom = TABLE_MARGIN_BOTTOM;
    item.draw = [g, r, n, frame](QPainter& painter, double y, double from, double to) {
        break_row(*g, r, frame);
        const QColor fill = r % 2 == 1 ? colour(palette::STRIPE) : QColor(Qt::white);
        draw_row(painter, *g, g->drawn_lines, g->drawn_widths, g->align,
                 {fill, colour(palette::CELL_EDGE), colour(palette::INK), &g->body}, y, from, to, r * n);
    };
    return item;
}

}  // namespace

void add_table_items(const Table& table, int table_index, QPaintDevice& device, double width,
                     std::vector<Item>& items) {
    if (table.headers.empty()) return;
    const std::shared_ptr<Geometry> g = table_geometry(table, device);
    const double frame = 2 * CELL_PADDING + CELL_BORDER;
    size_table(*g, device, width, frame);
    items.push_back(header_item(g, table_index, frame));
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        if ((r & 255) == 0) check_cancel();
        items.push_back(body_item(g, r, table_index, frame));
    }
}

}  // namespace kelvara::reports::pdf::layout::detail
