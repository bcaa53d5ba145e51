// The page breaks of the report, found in one forward pass over its items.
#include <algorithm>
#include <iterator>

#include "reports/common/export_common.h"
#include "reports/pdf/layout/pdf_pages.h"

namespace kelvara::reports::pdf::layout {
namespace {

// Below a pixel, lengths are the same: sums of measured heights.
constexpr double SLACK = 0.01;
// Height of the page-foot band, as a fraction of the page height, in which
// a section heading counts as stranded.
constexpr double ORPHAN_BAND = 0.12;

// What of an item must fit for it to begin on a page: all of an item kept
// whole that a page holds, else its first line when it may be cut, else
// all of it.
double first_part(const Item& item, double page_height) {
    if (item.cuts.empty() || (item.keep_whole && item.height <= page_height + SLACK)) return item.height;
    return item.cuts.front();
}

class Paginator {
public:
    Paginator(const std::vector<Item>& items, double height, std::size_t entries) : items_(items), h_(height) {
        out_.entry_pages.assign(entries, 0);
        out_.pages.emplace_back();
    }

    Paginated run() {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if ((i & 511) == 0) check_cancel();
            add(i);
        }
        if (out_.pages.size() > 1 && out_.pages.back().empty()) out_.pages.pop_back();
        return std::move(out_);
    }

private:
    void new_page() {
        out_.pages.emplace_back();
        y_ = 0.0;
        margin_ = 0.0;
    }
    bool page_empty() const { return out_.pages.back().empty(); }
    double gap(const Item& item) const { return page_empty() ? 0.0 : std::max(margin_, item.margin_top); }

    void place(std::size_t i, double from, double to) {
        out_.pages.back().push_back({i, y_, from, to});
        y_ += to - from;
    }

    // A row of a table that continues onto a new page comes below the
    // table's header row again.
    void repeat_header(const Item& item) {
        if (!page_empty() || item.table < 0 || item.table_header || item.table != header_table_) return;
        place(header_item_, 0.0, items_[header_item_].height);
        margin_ = 0.0;
    }

    // The height a run of kept items needs with the start of what follows.
    double kept_height(std::size_t i) const {
        double need = 0.0;
        double margin = 0.0;
        std::size_t j = i;
        for (; j < items_.size() && items_[j].keep_with_next && !items_[j].page_break; ++j) {
            if (j > i) need += std::max(margin, items_[j].margin_top);
            need += items_[j].height;
            margin = items_[j].margin_bottom;
        }
        if (j < items_.size() && !items_[j].page_break)
            need += std::max(margin, items_[j].margin_top) + first_part(items_[j], h_);
        // A run that no page holds is kept with nothing.
        return need > h_ ? items_[i].height : need;
    }

    void add(std::size_t i) {
        const Item& item = items_[i];
        if (item.page_break) {
            if (!page_empty()) new_page();
            return;
        }
        if (item.table_header) {
            header_table_ = item.table;
            header_item_ = i;
        }
        if (!page_empty() && item.foot_band_rule && y_ + gap(item) > h_ * (1.0 - ORPHAN_BAND)) new_page();
        const double need = item.keep_with_next ? kept_height(i) : first_part(item, h_);
        if (!page_empty() && y_ + gap(item) + need > h_ + SLACK) new_page();
        repeat_header(item);
        y_ += gap(item);
        if (item.contents_entry >= 0) out_.entry_pages[item.contents_entry] = static_cast<int>(out_.pages.size());

        double from = 0.0;
        while (item.height - from > h_ - y_ + SLACK) {
            // The lowest cut that still fits; on a page holding nothing but
            // (at most) the repeated header, the next cut whatever its size.
            // The cuts increase; an item many pages long is cut as often.
            double cut = -1.0;
            const auto past = std::partition_point(item.cuts.begin(), item.cuts.end(),
                                                   [&](double c) { return c - from <= h_ - y_ + SLACK; });
            if (past != item.cuts.begin() && *std::prev(past) > from + SLACK) cut = *std::prev(past);
            const bool alone = out_.pages.back().empty() ||
                               (out_.pages.back().size() == 1 && out_.pages.back().front().item == header_item_ &&
                                item.table == header_table_);
            if (cut < 0.0 && alone) {
                const auto next = std::upper_bound(item.cuts.begin(), item.cuts.end(), from + SLACK);
                cut = next == item.cuts.end() ? item.height : *next;
            }
            if (cut >= 0.0) {
                place(i, from, cut);
                from = cut;
                if (from >= item.height) break;
            }
            new_page();
            repeat_header(item);
        }
        if (from < item.height) place(i, from, item.height);
        margin_ = item.margin_bottom;
    }

    const std::vector<Item>& items_;
    double h_;
    Paginated out_;
    double y_ = 0.0;
    double margin_ = 0.0;
    int header_table_ = -1;
    std::size_t header_item_ = 0;
};

}  // namespace

Paginated paginate(const std::vector<Item>& items, double page_height, std::size_t entries) {
    return Paginator(items, page_height, entries).run();
}

}  // namespace kelvara::reports::pdf::layout
