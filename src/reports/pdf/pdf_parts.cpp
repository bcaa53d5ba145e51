/*
 * Draws a long report as several PDF files on threads of their own and joins them into one, in
 * page order. PartCrew's constructor cuts the report's pieces into parts of similar weight, has
 * each thread lay out its part and gathers the measures. The caller paginates from those and calls
 * draw(), which hands out page ranges, releases the waiting threads and collects their files. Both
 * halves of a thread's work meet the caller through one Phase, whose mutex also orders access to
 * the parts. A report light enough for one part starts no thread and is laid out directly for the
 * caller's device.
 */
#include "reports/pdf/pdf_parts.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "config/version.h"
#include "core/base/log.h"
#include "reports/common/export_common.h"
#include "reports/pdf/file/pdf_file_sink.h"
#include "reports/pdf/file/pdf_join.h"
#include "reports/pdf/layout/pdf_reading_order.h"
#include "reports/pdf/pdf_writer_detail.h"

namespace kelvara::reports::pdf::detail {
namespace {

constexpr int RESOLUTION_DPI = 150;
// The page margin on all four sides of A4, millimetres.
constexpr double PAGE_MARGIN_MM = 16.0;

// The part limits of every export but a test's. Past sixteen parts, a thread's
// share of a long report is too small for another to pay for the fonts
// every part's file carries again; a part weighs at least ten thousand table
// cells, some thirty pages.
std::atomic<std::size_t> max_parts{PartLimits{}.max_parts};
std::atomic<std::size_t> min_cells{PartLimits{}.min_cells};
// Null stands for file::join_pdf_parts, chosen in PartCrew::draw.
std::atomic<PartJoiner> part_joiner{nullptr};

// The first piece of each part, then the number of pieces: parts of about
// equal weight, in order.
std::vector<std::size_t> part_bounds(const std::vector<std::size_t>& weights, std::size_t parts) {
    const std::size_t total = std::accumulate(weights.begin(), weights.end(), std::size_t{0});
    std::vector<std::size_t> bounds{0};
    std::size_t sum = 0;
    for (std::size_t k = 0; k + 1 < weights.size() && bounds.size() < parts; ++k) {
        sum += weights[k];
        // Compares the sum with the next equal share without dividing. Weights {4, 1, 1, 4, 2} in
        // 3 parts have total 12: 4 * 3 reaches 12 after the first piece, 10 * 3 reaches 24 after
        // the fourth, so the bounds are {0, 1, 4, 5}. At most one cut follows a piece, so no part
        // is empty, but heavy pieces may give fewer parts than asked for.
        if (sum * parts >= total * bounds.size()) bounds.push_back(k + 1);
    }
    bounds.push_back(weights.size());
    return bounds;
}

// Running sums with the total as an extra last entry: counts {3, 0, 2} give {0, 3, 3, 5}. The
// extra entry lets a piece's end, even the last one's, be read as the next piece's start.
std::vector<std::size_t> first_items(const std::vector<std::size_t>& counts) {
    std::vector<std::size_t> first{0};
    for (const std::size_t n : counts) first.push_back(first.back() + n);
    return first;
}

// The piece that item `i` belongs to.
std::size_t piece_of(const std::vector<std::size_t>& first_item, std::size_t i) {
    // Upper bound skips pieces without items: in {0, 3, 3, 5}, item 3 belongs to piece 2, not to
    // the empty piece 1. `i` must be below the total.
    return static_cast<std::size_t>(std::upper_bound(first_item.begin(), first_item.end(), i) - first_item.begin()) -
           1;
}

}  // namespace

// Shared by the caller and one thread without a lock of its own, by turns. The thread fills the
// measures before it counts itself out of Phase::measuring; the caller sets the page range before
// release(); the thread writes the drawing's results before it ends.
struct PartCrew::Part {
    std::size_t index = 0;
    layout::Pieces pieces;
    std::vector<layout::Item> measured;  // the measures alone, for the caller
    std::vector<std::size_t> counts;
    std::size_t first_page = 0;  // the pages it draws
    std::size_t last_page = 0;
    PartsDrawn drawn;
    std::optional<file::MendedPdf> mended;  // its file, once drawn
    std::exception_ptr failure;
};

struct PartCrew::Phase {
    std::mutex mutex;
    // Serves two waits, the caller's for the layouts and the threads' for the pages, so every
    // change must wake all.
    std::condition_variable changed;
    std::size_t measuring = 0;  // parts not laid out yet
    bool released = false;
    const layout::Paginated* paged = nullptr;  // none: stop
};

// Copies what the writer noted while drawing, so it must run before the writer is destroyed. The
// two counts of PartsDrawn are left for add_mending.
PartsDrawn words_drawn(const layout::ReadingOrderPdfWriter& writer) {
    PartsDrawn out;
    out.unnamed = writer.unnamed();
    out.unnamed_bare = writer.unnamed_bare();
    out.split = writer.split();
    out.overreaching = writer.overreaching();
    out.blanks_apart = writer.blanks_apart();
    return out;
}

// Adds the counts of the mended file and sorts the unnamed words again: one that occurs within a
// text whose run stayed unmarked moves to unnamed_bare. With unnamed {"ab", "cd"} and the unmarked
// text "xaby", "ab" moves and "cd" stays.
void add_mending(PartsDrawn& drawn, const file::MendedPdf& mended) {
    drawn.unmarked_runs += mended.unmarked_runs();
    drawn.unmended_maps += mended.unmended_maps();
    const std::vector<std::u16string>& unmarked = mended.unmarked_texts();
    if (unmarked.empty()) return;
    std::vector<QString> unnamed;
    for (QString& word : drawn.unnamed) {
        const std::u16string own = word.toStdU16String();
        const bool bare = std::any_of(unmarked.begin(), unmarked.end(), [&](const std::u16string& text) {
            return text.find(own) != std::u16string::npos;
        });
        std::vector<QString>& into = bare ? drawn.unnamed_bare : unnamed;
        // The word is moved only when the list lacks it, so repeats vanish here.
        if (std::find(into.begin(), into.end(), word) == into.end()) into.push_back(std::move(word));
    }
    drawn.unnamed = std::move(unnamed);
}

void set_part_limits(PartLimits limits) {
    // Both limits are kept at 1 or more: max_parts is the upper end of a clamp that starts at 1,
    // and min_cells is a divisor.
    max_parts.store(std::max<std::size_t>(limits.max_parts, 1));
    min_cells.store(std::max<std::size_t>(limits.min_cells, 1));
}

void set_part_joiner(PartJoiner joiner) { part_joiner.store(joiner); }

void set_page(QPdfWriter& writer) {
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(PAGE_MARGIN_MM, PAGE_MARGIN_MM, PAGE_MARGIN_MM, PAGE_MARGIN_MM),
                          QPageLayout::Millimeter);
    writer.setResolution(RESOLUTION_DPI);
}

// Draws the pages from `first` up to, not including, `last`. `item_at` turns an item's index in
// the whole report into the item, which lets a part look up items of its neighbours.
void draw_pages(QPdfWriter& writer, const layout::Paginated& paged, std::size_t first, std::size_t last,
                const std::function<const layout::Item&(std::size_t)>& item_at, const std::string& path) {
    QPainter painter;
    if (!painter.begin(&writer)) raise_not_written(path);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (std::size_t p = first; p < last; ++p) {
        check_cancel();
        // Beginning the painter has already opened the first page; another one here would leave a
        // blank page in front.
        if (p > first) writer.newPage();
        for (const layout::Placement& placed : paged.pages[p])
            if (const layout::Item& item = item_at(placed.item); item.draw)
                item.draw(painter, placed.y, placed.from, placed.to);
    }
    painter.end();
}

std::size_t parts_the_room_holds(std::size_t parts, std::optional<std::size_t> room_left) {
    if (!room_left || parts <= 1) return parts;
    // The comparison guards the unsigned subtraction. With room for the layout and two and a half
    // parts, two threads fit beside the first part, so at most three parts remain; with too little
    // room one part is still allowed.
    const std::size_t beside = *room_left > LAYOUT_ROOM ? (*room_left - LAYOUT_ROOM) / PART_ROOM : 0;
    return std::min(parts, 1 + beside);
}

PartCrew::PartCrew(const ReportPlan& plan, PartSetting setting, QPaintDevice& device, double width)
    : plan_(plan), setting_(std::move(setting)), width_(width) {
    const std::vector<std::size_t> weights = layout::piece_weights(plan);
    const std::size_t total = std::accumulate(weights.begin(), weights.end(), std::size_t{0});
    const std::size_t parts = parts_the_room_holds(
        std::clamp<std::size_t>(total / min_cells.load(), 1, max_parts.load()), core::address_space_left());
    if (parts == 1) {
        std::vector<std::size_t> counts;
        // These items keep their draw functions, made for `device`. Neither phase_ nor parts_
        // exists in this case, so draw() must not be called on such a crew.
        items_ = layout::piece_items(plan, setting_.title, device, width, entry_pages_, {0, weights.size()}, &counts);
        first_item_ = first_items(counts);
        return;
    }
    bounds_ = part_bounds(weights, parts);
    phase_ = std::make_unique<Phase>();
    // Set before the first thread starts, from the bounds found and not from `parts`, which may be
    // larger; a count too high would keep the wait below from ending.
    phase_->measuring = bounds_.size() - 1;
    for (std::size_t k = 0; k + 1 < bounds_.size(); ++k) {
        parts_.push_back(std::make_unique<Part>());
        parts_.back()->index = k;
        parts_.back()->pieces = {bounds_[k], bounds_[k + 1]};
    }
    try {
        for (const std::unique_ptr<Part>& part : parts_) threads_.emplace_back([this, r = part.get()] { work(*r); });
    } catch (...) {
        // The threads begun would wait for their pages for ever.
        release(nullptr);
        threads_.clear();
        throw;
    }
    {
        std::unique_lock<std::mutex> lock(phase_->mutex);
        phase_->changed.wait(lock, [this] { return phase_->measuring == 0; });
    }
    for (const std::unique_ptr<Part>& part : parts_)
        if (part->failure) {
            // A constructor that throws does not run its own destructor, so the threads must be
            // released here by hand.
            release(nullptr);
            threads_.clear();
            std::rethrow_exception(part->failure);
        }
    std::vector<std::size_t> counts;
    for (const std::unique_ptr<Part>& part : parts_) {
        counts.insert(counts.end(), part->counts.begin(), part->counts.end());
        // The parts follow each other in report order, so an item's position in items_ is its
        // index in the whole report. Their draw functions are null: these items serve for paging
        // alone.
        items_.insert(items_.end(), std::make_move_iterator(part->measured.begin()),
                      std::make_move_iterator(part->measured.end()));
        part->measured.clear();
    }
    // Written while all threads wait for release(), whose lock makes it visible to them before
    // they use it.
    first_item_ = first_items(counts);
}

PartCrew::~PartCrew() {
    // Frees the threads of a crew whose pages were never drawn; after draw() the call changes
    // nothing.
    if (phase_) release(nullptr);
}

// Only the first call counts. `paged` is read by the threads without a copy, so it must live until
// they have ended.
void PartCrew::release(const layout::Paginated* paged) {
    {
        const std::lock_guard<std::mutex> lock(phase_->mutex);
        if (phase_->released) return;
        phase_->released = true;
        phase_->paged = paged;
    }
    phase_->changed.notify_all();
}

void PartCrew::work(Part& part) {
    // The part is laid out for the very writer that draws it, as the pages
    // of a short report are. Whatever fails is kept for the caller: the
    // thread still tells that it has laid out.
    std::unique_ptr<file::PdfFileSink> sink;
    // Declared after the sink so that it is destroyed first, since it writes into the sink.
    std::unique_ptr<layout::ReadingOrderPdfWriter> writer;
    std::vector<layout::Item> own_items;
    try {
        sink = std::make_unique<file::PdfFileSink>();
        sink->set_stand_ins(setting_.stand_ins);
        sink->set_drawn_outlines(setting_.drawn);
        writer = std::make_unique<layout::ReadingOrderPdfWriter>(sink.get());
        set_page(*writer);
        writer->setTitle(QString::fromStdString(setting_.title));
        writer->setCreator(QString::fromUtf8(kelvara::app_name));
        own_items =
            layout::piece_items(plan_, setting_.title, *writer, width_, entry_pages_, part.pieces, &part.counts);
        part.measured.reserve(own_items.size());
        for (const layout::Item& item : own_items) {
            // The caller gets copies without the draw function, while the functions made for this
            // thread's writer stay in own_items.
            layout::Item measures = item;
            measures.draw = nullptr;
            part.measured.push_back(std::move(measures));
        }
    } catch (...) {
        part.failure = std::current_exception();
    }
    const layout::Paginated* paged = nullptr;
    {
        std::unique_lock<std::mutex> lock(phase_->mutex);
        --phase_->measuring;
        phase_->changed.notify_all();
        phase_->changed.wait(lock, [this] { return phase_->released; });
        paged = phase_->paged;
    }
    // A part also ends here when it has no pages; it then leaves `mended` empty, which draw()
    // allows for.
    if (!paged || part.failure || part.first_page >= part.last_page) return;
    try {
        // The items of other parts that its pages draw: the rest of a table
        // begun in the part before, the start of one that the next begins.
        const std::size_t own_first = first_item_[part.pieces.first];
        const std::size_t own_last = first_item_[part.pieces.last];
        // The range grows to cover all items on the part's pages: with own items 40 to 79 and
        // pages showing 37 to 81, low becomes 37 and high 82, one past the last.
        std::size_t low = own_first, high = own_last;
        for (std::size_t p = part.first_page; p < part.last_page; ++p)
            for (const layout::Placement& placed : paged->pages[p]) {
                low = std::min(low, placed.item);
                high = std::max(high, placed.item + 1);
            }
        const layout::Pieces before{piece_of(first_item_, low), part.pieces.first};
        const layout::Pieces after{part.pieces.last,
                                   high > own_last ? piece_of(first_item_, high - 1) + 1 : part.pieces.last};
        const auto neighbour_items = [&](layout::Pieces pieces) {
            if (pieces.first >= pieces.last) return std::vector<layout::Item>{};
            std::vector<layout::Item> made =
                layout::piece_items(plan_, setting_.title, *writer, width_, entry_pages_, pieces);
            // Neighbouring pieces are laid out again whole, for this writer. Their items are found
            // by index arithmetic, so a differing count would draw the wrong items.
            if (made.size() != first_item_[pieces.last] - first_item_[pieces.first])
                throw std::logic_error("the report's pieces were laid out otherwise on another thread");
            return made;
        };
        const std::vector<layout::Item> earlier = neighbour_items(before);
        const std::vector<layout::Item> later = neighbour_items(after);
        const auto item_at = [&](std::size_t i) -> const layout::Item& {
            if (i < own_first) return earlier[i - first_item_[before.first]];
            if (i >= own_last) return later[i - own_last];
            return own_items[i - own_first];
        };
        draw_pages(*writer, *paged, part.first_page, part.last_page, item_at, setting_.path);
        part.drawn = words_drawn(*writer);
        // The file is whole once its writer is gone; it is mended here, on
        // the part's own thread, beside the other parts.
        writer.reset();
        file::EngineFile engine = sink->take();
        part.mended.emplace(std::move(engine.bytes), engine.layer, part.index);
        add_mending(part.drawn, *part.mended);
    } catch (...) {
        part.failure = std::current_exception();
    }
}

// Needs a crew with several parts and can be used once, as it ends the threads and moves the files
// out.
PartsDrawn PartCrew::draw(const layout::Paginated& paged) {
    // Each page is drawn by the part of its first item; a part whose items
    // all fall on pages begun by the part before draws none.
    std::size_t page = 0;
    for (std::size_t k = 0; k < parts_.size(); ++k) {
        parts_[k]->first_page = page;
        const std::size_t past = first_item_[bounds_[k + 1]];
        // If pages begin with items 0, 12, 30 and 45 and the first part's items end before 25, it
        // draws pages 0 and 1 and the next part starts at page 2. Empty pages go to the part being
        // filled.
        while (page < paged.pages.size() && (paged.pages[page].empty() || paged.pages[page].front().item < past))
            ++page;
        parts_[k]->last_page = page;
    }
    parts_.back()->last_page = paged.pages.size();
    release(&paged);
    // The threads must be gone before the parts are read, because work() writes failure, drawn and
    // mended without the lock.
    threads_.clear();
    for (const std::unique_ptr<Part>& part : parts_)
        if (part->failure) std::rethrow_exception(part->failure);
    check_cancel();
    PartsDrawn out;
    std::vector<file::MendedPdf> files;
    for (const std::unique_ptr<Part>& part : parts_) {
        if (part->first_page >= part->last_page) continue;
        PartsDrawn& drawn = part->drawn;
        files.push_back(std::move(*part->mended));
        // The lists are strung together in page order without removing repeats: a word found by
        // two parts appears twice.
        for (auto into : {&PartsDrawn::unnamed, &PartsDrawn::unnamed_bare, &PartsDrawn::split,
                          &PartsDrawn::overreaching, &PartsDrawn::blanks_apart})
            (out.*into).insert((out.*into).end(), (drawn.*into).begin(), (drawn.*into).end());
        out.unmarked_runs += drawn.unmarked_runs;
        out.unmended_maps += drawn.unmended_maps;
    }
    const PartJoiner joiner = part_joiner.load();
    file::JoinedPdf joined = joiner ? joiner(files) : file::join_pdf_parts(files);
    if (joined.damage) {
        core::log::get("kelvara.reports.pdf")
            ->warn("the PDF's parts could not be joined ({}, at its byte {}): the report is drawn on one thread "
                   "instead into {}",
                   joined.damage->what, joined.damage->at, logged_name(setting_.path));
        // Everything gathered so far is dropped with the files; `joined` being false is what tells
        // the caller to draw the report another way.
        return PartsDrawn{.joined = false};
    }
    out.bytes = std::move(joined.bytes);
    return out;
}

// Lays out the whole report for `device`, with draw functions, which the items_ of a crew with
// parts lack. The count must match, because pages made from items_ refer to items by index.
std::vector<layout::Item> PartCrew::items_on(QPaintDevice& device) const {
    std::vector<layout::Item> items = layout::piece_items(plan_, setting_.title, device, width_, entry_pages_,
                                                          {0, first_item_.size() - 1});
    if (items.size() != items_.size())
        throw std::logic_error("the report's pieces were laid out otherwise on one thread");
    return items;
}

}  // namespace kelvara::reports::pdf::detail
