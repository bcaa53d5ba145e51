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

// The cutting of every export but a test's. Past sixteen runs, a thread's
// share of a long report is too small for another to pay for the fonts
// every part's file carries again; a run weighs at least ten thousand table
// cells, some thirty pages.
std::atomic<std::size_t> most_runs{Cutting{}.most};
std::atomic<std::size_t> least_run_weight{Cutting{}.run_weight};
std::atomic<PartJoiner> part_joiner{nullptr};

// The first piece of each run, then the number of pieces: runs of about
// equal weight, in order.
std::vector<std::size_t> run_bounds(const std::vector<std::size_t>& weights, std::size_t runs) {
    const std::size_t total = std::accumulate(weights.begin(), weights.end(), std::size_t{0});
    std::vector<std::size_t> bounds{0};
    std::size_t sum = 0;
    for (std::size_t k = 0; k + 1 < weights.size() && bounds.size() < runs; ++k) {
        sum += weights[k];
        if (sum * runs >= total * bounds.size()) bounds.push_back(k + 1);
    }
    bounds.push_back(weights.size());
    return bounds;
}

std::vector<std::size_t> first_items(const std::vector<std::size_t>& counts) {
    std::vector<std::size_t> first{0};
    for (const std::size_t n : counts) first.push_back(first.back() + n);
    return first;
}

// The piece that item `i` belongs to.
std::size_t piece_of(const std::vector<std::size_t>& first_item, std::size_t i) {
    return static_cast<std::size_t>(std::upper_bound(first_item.begin(), first_item.end(), i) - first_item.begin()) -
           1;
}

}  // namespace

struct PartCrew::Run {
    layout::Pieces pieces;
    std::vector<layout::Item> measured;  // the measures alone, for the caller
    std::vector<std::size_t> counts;
    std::size_t first_page = 0;  // the pages it draws
    std::size_t last_page = 0;
    PartsDrawn part;
    std::exception_ptr failure;
};

struct PartCrew::Gate {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t measuring = 0;  // runs not laid out yet
    bool released = false;
    const layout::Paginated* paged = nullptr;  // none: stop
};

void set_cutting(Cutting c) {
    most_runs.store(std::max<std::size_t>(c.most, 1));
    least_run_weight.store(std::max<std::size_t>(c.run_weight, 1));
}

void set_part_joiner(PartJoiner joiner) { part_joiner.store(joiner); }

void set_page(QPdfWriter& writer) {
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(PAGE_MARGIN_MM, PAGE_MARGIN_MM, PAGE_MARGIN_MM, PAGE_MARGIN_MM),
                          QPageLayout::Millimeter);
    writer.setResolution(RESOLUTION_DPI);
}

void draw_pages(QPdfWriter& writer, const layout::Paginated& paged, std::size_t first, std::size_t last,
                const std::function<const layout::Item&(std::size_t)>& item_at, const std::string& path) {
    QPainter painter;
    if (!painter.begin(&writer)) raise_not_written(path);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (std::size_t p = first; p < last; ++p) {
        check_cancel();
        if (p > first) writer.newPage();
        for (const layout::Placement& placed : paged.pages[p])
            if (const layout::Item& item = item_at(placed.item); item.draw)
                item.draw(painter, placed.y, placed.from, placed.to);
    }
    painter.end();
}

PartCrew::PartCrew(const ReportPlan& plan, PartSetting setting, QPaintDevice& device, double width,
                   std::shared_ptr<const std::vector<int>> entry_pages)
    : plan_(plan), setting_(std::move(setting)), width_(width), entry_pages_(std::move(entry_pages)) {
    const std::vector<std::size_t> weights = layout::piece_weights(plan);
    const std::size_t total = std::accumulate(weights.begin(), weights.end(), std::size_t{0});
    const std::size_t runs = std::clamp<std::size_t>(total / least_run_weight.load(), 1, most_runs.load());
    if (runs == 1) {
        std::vector<std::size_t> counts;
        items_ = layout::piece_items(plan, setting_.title, device, width, entry_pages_, {0, weights.size()}, &counts);
        first_item_ = first_items(counts);
        return;
    }
    bounds_ = run_bounds(weights, runs);
    gate_ = std::make_unique<Gate>();
    gate_->measuring = bounds_.size() - 1;
    for (std::size_t k = 0; k + 1 < bounds_.size(); ++k) {
        runs_.push_back(std::make_unique<Run>());
        runs_.back()->pieces = {bounds_[k], bounds_[k + 1]};
    }
    try {
        for (const std::unique_ptr<Run>& run : runs_) threads_.emplace_back([this, r = run.get()] { work(*r); });
    } catch (...) {
        // The threads begun would wait for their pages for ever.
        release(nullptr);
        threads_.clear();
        throw;
    }
    {
        std::unique_lock<std::mutex> lock(gate_->mutex);
        gate_->changed.wait(lock, [this] { return gate_->measuring == 0; });
    }
    for (const std::unique_ptr<Run>& run : runs_)
        if (run->failure) {
            release(nullptr);
            threads_.clear();
            std::rethrow_exception(run->failure);
        }
    std::vector<std::size_t> counts;
    for (const std::unique_ptr<Run>& run : runs_) {
        counts.insert(counts.end(), run->counts.begin(), run->counts.end());
        items_.insert(items_.end(), std::make_move_iterator(run->measured.begin()),
                      std::make_move_iterator(run->measured.end()));
        run->measured.clear();
    }
    first_item_ = first_items(counts);
}

PartCrew::~PartCrew() {
    if (gate_) release(nullptr);
}

void PartCrew::release(const layout::Paginated* paged) {
    {
        const std::lock_guard<std::mutex> lock(gate_->mutex);
        if (gate_->released) return;
        gate_->released = true;
        gate_->paged = paged;
    }
    gate_->changed.notify_all();
}

void PartCrew::work(Run& run) {
    // The run is laid out for the very writer that draws it, as the pages
    // of a short report are. Whatever fails is kept for the caller: the
    // thread still tells that it has laid out.
    std::unique_ptr<file::PdfFileSink> sink;
    std::unique_ptr<layout::ReadingOrderPdfWriter> writer;
    std::vector<layout::Item> own;
    try {
        sink = std::make_unique<file::PdfFileSink>(setting_.path);
        sink->set_stand_ins(setting_.stand_ins);
        sink->set_drawn_outlines(setting_.drawn);
        sink->open_memory();
        writer = std::make_unique<layout::ReadingOrderPdfWriter>(sink.get());
        set_page(*writer);
        writer->setTitle(QString::fromStdString(setting_.title));
        writer->setCreator(QString::fromUtf8(kelvara::app_name));
        own = layout::piece_items(plan_, setting_.title, *writer, width_, entry_pages_, run.pieces, &run.counts);
        run.measured.reserve(own.size());
        for (const layout::Item& item : own) {
            layout::Item measures = item;
            measures.draw = nullptr;
            run.measured.push_back(std::move(measures));
        }
    } catch (...) {
        run.failure = std::current_exception();
    }
    const layout::Paginated* paged = nullptr;
    {
        std::unique_lock<std::mutex> lock(gate_->mutex);
        --gate_->measuring;
        gate_->changed.notify_all();
        gate_->changed.wait(lock, [this] { return gate_->released; });
        paged = gate_->paged;
    }
    if (!paged || run.failure || run.first_page >= run.last_page) return;
    try {
        // The items of other runs that its pages draw: the rest of a table
        // begun in the run before, the start of one that the next begins.
        const std::size_t own_first = first_item_[run.pieces.first];
        const std::size_t own_last = first_item_[run.pieces.last];
        std::size_t low = own_first, high = own_last;
        for (std::size_t p = run.first_page; p < run.last_page; ++p)
            for (const layout::Placement& placed : paged->pages[p]) {
                low = std::min(low, placed.item);
                high = std::max(high, placed.item + 1);
            }
        const layout::Pieces before{piece_of(first_item_, low), run.pieces.first};
        const layout::Pieces after{run.pieces.last,
                                   high > own_last ? piece_of(first_item_, high - 1) + 1 : run.pieces.last};
        const auto made_again = [&](layout::Pieces pieces) {
            if (pieces.first >= pieces.last) return std::vector<layout::Item>{};
            std::vector<layout::Item> made =
                layout::piece_items(plan_, setting_.title, *writer, width_, entry_pages_, pieces);
            if (made.size() != first_item_[pieces.last] - first_item_[pieces.first])
                throw std::logic_error("the report's pieces were laid out otherwise on another thread");
            return made;
        };
        const std::vector<layout::Item> earlier = made_again(before);
        const std::vector<layout::Item> later = made_again(after);
        const auto item_at = [&](std::size_t i) -> const layout::Item& {
            if (i < own_first) return earlier[i - first_item_[before.first]];
            if (i >= own_last) return later[i - own_last];
            return own[i - own_first];
        };
        draw_pages(*writer, *paged, run.first_page, run.last_page, item_at, setting_.path);
        run.part.unnamed = writer->unnamed();
        run.part.split = writer->split();
        run.part.overreaching = writer->overreaching();
        writer.reset();
        sink->finish();
        run.part.bytes = sink->take_bytes();
        run.part.unmarked_runs = sink->unmarked_runs();
        run.part.unmended_maps = sink->unmended_maps();
    } catch (...) {
        run.failure = std::current_exception();
    }
}

PartsDrawn PartCrew::draw(const layout::Paginated& paged) {
    // Each page is drawn by the run of its first item; a run whose items
    // all fall on pages begun by the run before draws none.
    std::size_t page = 0;
    for (std::size_t k = 0; k < runs_.size(); ++k) {
        runs_[k]->first_page = page;
        const std::size_t past = first_item_[bounds_[k + 1]];
        while (page < paged.pages.size() && (paged.pages[page].empty() || paged.pages[page].front().item < past))
            ++page;
        runs_[k]->last_page = page;
    }
    runs_.back()->last_page = paged.pages.size();
    release(&paged);
    threads_.clear();
    for (const std::unique_ptr<Run>& run : runs_)
        if (run->failure) std::rethrow_exception(run->failure);
    check_cancel();
    PartsDrawn out;
    std::vector<std::string> files;
    for (const std::unique_ptr<Run>& run : runs_) {
        if (run->first_page >= run->last_page) continue;
        PartsDrawn& part = run->part;
        files.push_back(std::move(part.bytes));
        out.unnamed.insert(out.unnamed.end(), part.unnamed.begin(), part.unnamed.end());
        out.split.insert(out.split.end(), part.split.begin(), part.split.end());
        out.overreaching.insert(out.overreaching.end(), part.overreaching.begin(), part.overreaching.end());
        out.unmarked_runs += part.unmarked_runs;
        out.unmended_maps += part.unmended_maps;
    }
    const PartJoiner joiner = part_joiner.load();
    file::JoinedPdf joined = joiner ? joiner(files) : file::join_pdf_parts(files);
    if (joined.damage) {
        core::log::get("kelvara.reports.pdf")
            ->warn("the PDF's parts could not be joined ({}, at its byte {}): the report is drawn on one thread "
                   "instead into {}",
                   joined.damage->what, joined.damage->at, setting_.path);
        return PartsDrawn{.joined = false};
    }
    out.bytes = std::move(joined.bytes);
    return out;
}

std::vector<layout::Item> PartCrew::items_on(QPaintDevice& device) const {
    std::vector<layout::Item> items = layout::piece_items(plan_, setting_.title, device, width_, entry_pages_,
                                                          {0, first_item_.size() - 1});
    if (items.size() != items_.size())
        throw std::logic_error("the report's pieces were laid out otherwise on one thread");
    return items;
}

}  // namespace kelvara::reports::pdf::detail
