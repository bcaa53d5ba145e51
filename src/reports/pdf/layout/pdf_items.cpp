// The report as flow items: the cover, the contents and the numbered body,
// each block measured once in the fonts, sizes and margins of the report
// HTML.
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <filesystem>
#include <system_error>

#include "drawing/common/qt_text.h"
#include "reports/common/export_common.h"
#include "reports/pdf/layout/pdf_items_detail.h"
#include "reports/content/report_plan.h"

namespace kelvara::reports::pdf::layout {
namespace {

using detail::colour;
using detail::report_font;
using detail::text_box;
using detail::text_item;
using detail::TextStyle;
using drawing::common::qtext;

// The limits for a figure. The logo's limits are shares of the width alone: 420 by 260.
constexpr double PICTURE_BOX_WIDTH = 1000.0;
constexpr double PICTURE_BOX_HEIGHT = 680.0;
// What laying out and drawing a piece costs, as of a table of so many
// cells: a heading, a table's own (its columns shared out, its header
// row), a contents row, a figure (its picture decoded and drawn), a cover,
// and the characters of a paragraph that cost as much as a cell.
constexpr std::size_t HEADING_WEIGHT = 15;
constexpr std::size_t TABLE_WEIGHT = 50;
constexpr std::size_t CONTENTS_ROW_WEIGHT = 60;
constexpr std::size_t FIGURE_WEIGHT = 200;
constexpr std::size_t COVER_WEIGHT = 200;
constexpr std::size_t CELL_CHARACTERS = 8;

// One pixel high, it cannot be split, so its draw function ignores the part asked for.
Item rule_item(double x, double width, double margin_bottom) {
    Item item;
    item.height = 1.0;
    item.margin_bottom = margin_bottom;
    item.draw = [x, width](QPainter& painter, double y, double, double) {
        painter.fillRect(QRectF(x, y, width, 1.0), colour(palette::RULE));
    };
    return item;
}

Item page_break() {
    Item item;
    item.page_break = true;
    return item;
}

// The size of a picture in a box, never enlarged.
QSizeF fitted(QSizeF size, double max_w, double max_h) {
    // An empty size is returned as empty before it can divide by zero. Otherwise one scale serves
    // both sides: 2000 by 1000 in a box of 1000 by 680 takes min(0.5, 0.68, 1) and gives 1000 by
    // 500. Neither side rounds below 1.
    if (size.isEmpty()) return {};
    const double scale = std::min({max_w / size.width(), max_h / size.height(), 1.0});
    return {std::max(1.0, std::round(size.width() * scale)), std::max(1.0, std::round(size.height() * scale))};
}

// Walks the plan and appends items, in one of three modes: everything (the default), a range of
// pieces (only), or weights alone (weigh). The walk is the same in each, so piece indexes, table
// indexes and figure numbers agree between a maker that lays out everything and one that lays out
// a few pieces. A mode must be set before the first piece.
class ItemMaker {
public:
    // The device is held by reference and must outlive the maker. The page numbers are shared with
    // the contents rows' draw functions, which outlive it.
    ItemMaker(QPaintDevice& device, double width, std::shared_ptr<const std::vector<int>> entry_pages)
        : device_(device), w_(width), entry_pages_(std::move(entry_pages)) {}

    std::vector<Item> take() { return std::move(items_); }

    // Only the pieces in `pieces` are laid out; `counts` gets the number of
    // items each makes, `weights` the weight of every piece.
    void only(Pieces pieces, std::vector<std::size_t>* counts) {
        // The range is half open: {2, 5} lays out pieces 2, 3 and 4 and appends three counts.
        // counts may be null.
        pieces_ = pieces;
        counts_ = counts;
    }
    void weigh(std::vector<std::size_t>* weights) {
        // An empty range, so that piece records weights and never calls make.
        pieces_ = {0, 0};
        weights_ = weights;
    }

    // The next piece, laid out by `make` when it is one of those asked for.
    template <class Make>
    void piece(std::size_t weight, Make&& make) {
        // Counted before the range is checked, so that a piece has the same index whether or not
        // it is laid out.
        const std::size_t k = piece_++;
        if (weights_) weights_->push_back(weight);
        if (k < pieces_.first || k >= pieces_.last) return;
        const std::size_t before = items_.size();
        make();
        // One count per piece laid out, 0 for a piece that made nothing, which keeps the counts in
        // step with the range.
        if (counts_) counts_->push_back(items_.size() - before);
    }

    void cover(const ReportPlan& plan, const std::string& title) {
        const QFont pad = report_font(11);
        Item space;
        space.height = 3 * QFontMetricsF(pad, &device_).height();
        items_.push_back(space);
        logo();
        // The shares 0.225 + 0.55 + 0.225 make up the full width, which centres the rule.
        items_.push_back(rule_item(w_ * 0.225, w_ * 0.55, 8));
        centred(qtext("LATERALLY LOADED PILE ANALYSIS"), report_font(8.5, QFont::DemiBold), colour(palette::MUTED), 1.4,
                22, 0, 2.0);
        centred(qtext(title), report_font(25, QFont::DemiBold), colour(palette::BRAND), 1.25, 10, 6);
        centred(qtext("ANALYSIS REPORT"), report_font(10, QFont::DemiBold), colour(palette::MUTED), 1.4, 0, 0, 1.5);
        const std::vector<CoverRow> rows = cover_meta(plan.cover_rows, title);
        if (!rows.empty()) {
            Item gap;
            gap.height = QFontMetricsF(pad, &device_).height();
            items_.push_back(gap);
            meta_rows(rows);
        }
        if (!plan.notes.empty()) {
            const QString text = qtext("Notes. " + plan.notes);
            QTextLayout::FormatRange bold;
            bold.start = 0;
            // The six characters of "Notes." in the text above; the two must change together.
            bold.length = 6;
            bold.format.setFontWeight(QFont::Bold);
            TextStyle style{report_font(8.5), colour(palette::MUTED), 1.45, Qt::AlignHCenter};
            items_.push_back(text_item(text_box(text, style, device_, 40, w_ - 80, {bold}), 26, 0));
        }
        items_.push_back(page_break());
    }

    void contents(const std::vector<ContentsEntry>& entries) {
        // Without entries the page break is left out too, or a blank page would follow the cover.
        if (entries.empty()) return;
        items_.push_back(text_item(
            text_box(qtext("Table of Contents"), {report_font(14, QFont::DemiBold), colour(palette::BRAND)}, device_, 0, w_), 0,
            2));
        items_.push_back(rule_item(0, w_, 8));
        const QFont page_font = report_font(9.5);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const bool top = entries[i].level == 1;
            const double indent = top ? 0 : 18;
            TextStyle style{report_font(9.5, top ? QFont::DemiBold : QFont::Normal),
                            colour(top ? palette::BRAND : palette::INK)};
            // 44 is kept free on the right for the page number, so a long label wraps before
            // reaching it. A lower level has 18 less, for its indent.
            detail::TextBox label = text_box(qtext(entries[i].label), style, device_, indent, w_ - 44 - indent);
            Item item;
            item.height = label.height + 6;
            item.keep_whole = true;
            // The label sits 3 below the item's top, with 3 more under it. Its cuts are moved down
            // by 3 to count from the item's top, and drawing takes the 3 off again.
            for (double c : label.cuts) item.cuts.push_back(3 + c);
            // Everything is captured by value, since the item outlives this call. Only the pointer
            // to the page numbers is copied: they are read when the row is drawn, so they need not
            // be known when it is laid out.
            item.draw = [label, i, page_font, pages = entry_pages_, w = w_](QPainter& painter, double y, double from,
                                                                          double to) {
                detail::draw_text(painter, label, y, from - 3, to - 3);
                // The page number stands beside the label's first line.
                if (!detail::line_in_part(3, from, to)) return;
                // y is where the offset `from` of the item lands on the page, so the item's own
                // top is at y - from.
                y -= from;
                // An entry with no page yet, because the list is too short or holds 0, is drawn
                // without a number.
                if (i >= pages->size() || (*pages)[i] == 0) return;
                painter.setFont(page_font);
                painter.setPen(colour(palette::MUTED));
                const QString number = QString::number((*pages)[i]);
                const QFontMetricsF metrics(page_font, painter.device());
                // drawText places the baseline, hence the ascent; subtracting the number's width
                // aligns it to the right edge.
                painter.drawText(QPointF(w - metrics.horizontalAdvance(number), y + 3 + metrics.ascent()), number);
            };
            items_.push_back(std::move(item));
        }
        items_.push_back(page_break());
    }

    // Every heading and block is a piece; what the pieces before one count
    // is counted whether they are laid out or not.
    void body(const std::vector<NumberedSection>& sections) {
        int entry = 0;
        for (std::size_t s = 0; s < sections.size(); ++s) {
            const NumberedSection& section = sections[s];
            // A section with too many subsections lists none of them: their headings get the entry
            // -1 and the counter stands still, so the next section takes the number right after
            // this one.
            const bool listed_subs = section.subs.size() <= TOC_SUB_MAX;
            const int section_entry = entry++;
            piece(HEADING_WEIGHT,
                  [&] { heading(qtext(section.number + ". " + section.title), 2, section_entry, s > 0); });
            auto sub = section.subs.begin();
            for (std::size_t p = 0; p < section.blocks->size(); ++p) {
                const Block& block = (*section.blocks)[p];
                // A subsection's heading comes just before the block at its position. At most one
                // is taken per block, so the subsections must be in rising order of position, with
                // no two alike.
                if (sub != section.subs.end() && sub->position == p) {
                    const int sub_entry = listed_subs ? entry++ : -1;
                    piece(HEADING_WEIGHT, [&] { heading(qtext(sub->number + " " + sub->title), 3, sub_entry, false); });
                    ++sub;
                }
                if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
                    // The length is in bytes of the stored text and the division drops the
                    // remainder: 400 bytes weigh 15 + 50 = 65. The lambdas here capture by
                    // reference, which holds because piece calls them at once or not at all.
                    piece(HEADING_WEIGHT + paragraph->text.size() / CELL_CHARACTERS, [&] {
                        items_.push_back(text_item(
                            text_box(qtext(paragraph->text), {report_font(9), colour(palette::MUTED)}, device_, 0, w_),
                            0, 8));
                    });
                } else if (const auto* table = std::get_if<Table>(&block)) {
                    // Taken outside the piece, so that a table keeps its index when the tables
                    // before it are not laid out.
                    const int index = tables_++;
                    std::size_t cells = TABLE_WEIGHT + table->headers.size();
                    // Four headers and ten rows of four cells weigh 50 + 4 + 40 = 94.
                    for (const Row& row : table->rows) cells += row.size();
                    piece(cells, [&] { detail::add_table_items(*table, index, device_, w_, items_); });
                } else if (const auto* image = std::get_if<Image>(&block)) {
                    // A block without picture data takes no figure number.
                    const int number = image->png.empty() ? 0 : ++figures_;
                    // An image without data is still a piece, of weight 0 and no items; leaving it
                    // out would shift the index of every later piece.
                    piece(number > 0 ? FIGURE_WEIGHT : 0, [&] {
                        if (number > 0) figure(*image, number);
                    });
                }
            }
        }
    }

private:
    // The picture with its fully transparent pixels white, whatever colour
    // they hold: the PDF draws a picture with transparency as its colours
    // under a mask, and a printer's path that leaves the mask out (as many
    // print queues do) prints those colours. The logo's clear pixels are
    // black, which would print as a black block; on the white page white
    // looks as the picture does.
    static QImage white_where_clear(QImage image) {
        if (!image.hasAlphaChannel()) return image;
        // The format must not be premultiplied, where a fully clear pixel has no colour left to
        // hold white. It also gives the 32-bit pixels that the cast below reads.
        image.convertTo(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(row[x]) == 0) row[x] = qRgba(255, 255, 255, 0);
        }
        return image;
    }

    void centred(const QString& text, QFont font, const QColor& ink, double line, double top, double bottom,
                 double spacing = 0.0) {
        // Letter-spaced text goes through its own kind of item; the rest is an ordinary text box
        // that may wrap.
        if (spacing > 0) {
            items_.push_back(
                detail::spaced_line_item(text, {font, ink, line, Qt::AlignHCenter}, spacing, device_, w_, top, bottom));
            return;
        }
        items_.push_back(text_item(text_box(text, {font, ink, line, Qt::AlignHCenter}, device_, 0, w_), top, bottom));
    }

    void logo() {
        const std::string path = logo_path();
        std::error_code ec;
        // The error_code form does not throw. A missing logo ends here, and one that cannot be
        // decoded has an empty size and ends below; either way the cover is made without it.
        if (!std::filesystem::exists(path, ec)) return;
        // Shared, so that copies of the item's draw function hold one decoded picture.
        auto image = std::make_shared<QImage>(white_where_clear(QImage(QString::fromStdString(path))));
        const QSizeF size = fitted(QSizeF(image->size()), std::round(PICTURE_BOX_WIDTH * 0.42),
                                   std::round(PICTURE_BOX_WIDTH * 0.26));
        if (size.isEmpty()) return;
        Item item;
        item.height = size.height();
        item.draw = [image, size, w = w_](QPainter& painter, double y, double, double) {
            painter.drawImage(QRectF(QPointF((w - size.width()) / 2, y), size), *image);
        };
        items_.push_back(std::move(item));
    }

    // Two columns, each as wide as its widest text plus 12 on either side, centred as a pair. At a
    // width of 700 with texts of 100 and 200, the columns are 124 and 224 and start at (700 - 348)
    // / 2 = 176; the keys' text begins at 188 and the values' at 312.
    void meta_rows(const std::vector<CoverRow>& rows) {
        const QFont key_font = report_font(9.5);
        const QFont value_font = report_font(9.5, QFont::DemiBold);
        const QFontMetricsF key_metrics(key_font, &device_);
        const QFontMetricsF value_metrics(value_font, &device_);
        double key_w = 0, value_w = 0;
        for (const CoverRow& r : rows) {
            key_w = std::max(key_w, key_metrics.horizontalAdvance(qtext(r.first)));
            value_w = std::max(value_w, value_metrics.horizontalAdvance(qtext(r.second)));
        }
        // The keys get at most half the width and the values what remains, so overlong texts wrap
        // inside the page instead of running off it.
        key_w = std::min(key_w + 24, w_ / 2);
        value_w = std::min(value_w + 24, w_ - key_w);
        const double left = (w_ - key_w - value_w) / 2;
        for (const CoverRow& r : rows) {
            detail::TextBox key = text_box(qtext(r.first), {key_font, colour(palette::MUTED), 1.35, Qt::AlignRight},
                                           device_, left + 12, key_w - 24);
            detail::TextBox value = text_box(qtext(r.second), {value_font, colour(palette::INK), 1.35, Qt::AlignLeft},
                                             device_, left + key_w + 12, value_w - 24);
            Item item;
            // The taller of the two texts sets the row's height, with 4 above and 4 below. The
            // same 4 goes into the cuts and comes off again when drawing.
            item.height = std::max(key.height, value.height) + 8;
            item.keep_whole = true;
            item.cuts = detail::shared_cuts(key, 4, value, 4);
            item.draw = [key, value](QPainter& painter, double y, double from, double to) {
                detail::draw_text(painter, key, y, from - 4, to - 4);
                detail::draw_text(painter, value, y, from - 4, to - 4);
            };
            items_.push_back(std::move(item));
        }
    }

    // Level 2 is a section's heading, with a rule below it; any other level is styled as a
    // subsection's. An entry of -1 marks a heading that the contents do not list.
    void heading(const QString& text, int level, int entry, bool foot_band_rule) {
        const bool section = level == 2;
        TextStyle style{report_font(section ? 12.5 : 9.5, QFont::Bold),
                        colour(section ? palette::BRAND : palette::BRAND_SOFT)};
        detail::TextBox box = text_box(text, style, device_, 0, w_);
        Item item;
        // The 2 extra are the pixel of space and the pixel of rule drawn under the text.
        item.height = box.height + (section ? 2.0 : 0.0);
        item.margin_top = section ? 20 : 13;
        item.margin_bottom = section ? 8 : 4;
        item.keep_with_next = true;
        item.heading_level = level;
        item.foot_band_rule = foot_band_rule;
        item.contents_entry = entry;
        item.keep_whole = true;
        item.cuts = box.cuts;
        item.draw = [box, section, w = w_](QPainter& painter, double y, double from, double to) {
            detail::draw_text(painter, box, y, from, to);
            // The section's rule, a pixel below its heading, with its last line.
            if (section && detail::line_in_part(box.tops.empty() ? 0.0 : box.tops.back(), from, to))
                painter.fillRect(QRectF(0, y - from + box.height + 1, w, 1.0), colour(palette::RULE));
        };
        items_.push_back(std::move(item));
    }

    void figure(const Image& image, int number) {
        const auto [pw, ph] = png_size(image.png);
        const QSizeF size = fitted(QSizeF(pw, ph), PICTURE_BOX_WIDTH, PICTURE_BOX_HEIGHT);
        TextStyle style{report_font(8, QFont::Normal, true), QColor(0x52, 0x61, 0x6D), 1.3, Qt::AlignHCenter};
        detail::TextBox caption =
            text_box(qtext("Figure " + std::to_string(number) + ". " + image.caption), style, device_, 0, w_);
        Item item;
        // Picture, a gap of 5, caption, then 12 below: a picture 500 high with a caption of 20
        // makes 537, and the caption starts at 505.
        item.height = size.height() + 5 + caption.height + 12;
        item.margin_top = 8;
        item.margin_bottom = 4;
        // The picture's bytes are pointed to, not copied, so the report's blocks must stay alive
        // and unchanged until the item has been drawn.
        const std::vector<std::uint8_t>* png = &image.png;
        // Only a caption too long for a page is cut, after the picture and
        // the caption's first line.
        const double caption_top = size.height() + 5;
        item.keep_whole = true;
        for (double c : caption.cuts) item.cuts.push_back(caption_top + c);
        item.draw = [png, size, caption, caption_top, w = w_](QPainter& painter, double y, double from, double to) {
            if (detail::line_in_part(0, from, to)) {
                // Decoded when its page is drawn: a report of many figures
                // holds one picture at a time.
                const QImage picture = QImage::fromData(png->data(), static_cast<int>(png->size()), "PNG");
                if (!picture.isNull()) painter.drawImage(QRectF(QPointF((w - size.width()) / 2, y), size), picture);
            }
            // Offsets in the item become offsets in the caption. In the part that holds the
            // picture, `from` less caption_top is negative, which puts the caption below it.
            detail::draw_text(painter, caption, y, from - caption_top, to - caption_top);
        };
        items_.push_back(std::move(item));
    }

    QPaintDevice& device_;
    double w_;
    std::shared_ptr<const std::vector<int>> entry_pages_;
    std::vector<Item> items_;
    int tables_ = 0;
    int figures_ = 0;
    std::size_t piece_ = 0;
    // The end is the largest std::size_t, so by default every piece is laid out.
    Pieces pieces_{0, static_cast<std::size_t>(-1)};
    std::vector<std::size_t>* counts_ = nullptr;
    std::vector<std::size_t>* weights_ = nullptr;
};

// The pieces of the report as a maker lays them out.
void make_pieces(ItemMaker& maker, const ReportPlan& plan, const std::string& title) {
    // Piece 0 is the cover, piece 1 the contents and the body starts at 2. The contents count as a
    // piece even when there are no entries, at weight 0. All three functions below come through
    // here, which makes an index from one valid in another.
    maker.piece(COVER_WEIGHT, [&] { maker.cover(plan, title); });
    const std::vector<ContentsEntry> entries = contents_entries(plan.body);
    maker.piece(CONTENTS_ROW_WEIGHT * entries.size(), [&] { maker.contents(entries); });
    maker.body(plan.body);
}

}  // namespace

// Lays out the whole report in one go. The device must be the one, or measure like the one, that
// the items are drawn on, since line breaks and heights are fixed here.
std::vector<Item> report_items(const Report& report, const std::string& title, QPaintDevice& device, double width,
                               const std::shared_ptr<const std::vector<int>>& entry_pages) {
    ItemMaker maker(device, width, entry_pages);
    make_pieces(maker, plan_report(report), title);
    return maker.take();
}

std::vector<std::size_t> piece_weights(const ReportPlan& plan) {
    // Nothing is measured: no device is asked for anything.
    QImage none;
    // The zero width, the null page numbers and the empty title below are never used, because
    // weigh keeps every make from running.
    ItemMaker maker(none, 0.0, nullptr);
    std::vector<std::size_t> weights;
    maker.weigh(&weights);
    make_pieces(maker, plan, std::string());
    return weights;
}

// Lays out one range of the pieces that piece_weights lists, from the same plan. The counts are
// appended in piece order and add up to the number of items returned, which lets a caller tell
// which items belong to which piece.
std::vector<Item> piece_items(const ReportPlan& plan, const std::string& title, QPaintDevice& device, double width,
                              const std::shared_ptr<const std::vector<int>>& entry_pages, Pieces pieces,
                              std::vector<std::size_t>* counts) {
    ItemMaker maker(device, width, entry_pages);
    maker.only(pieces, counts);
    make_pieces(maker, plan, title);
    return maker.take();
}

}  // namespace kelvara::reports::pdf::layout
