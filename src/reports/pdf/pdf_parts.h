// A long report laid out and drawn on several threads at once. Its pieces
// (see pdf_pages.h) are cut into parts of about equal weight, each laid out
// by a thread of its own into the file of its part, and broken into pages
// together; each thread then draws the pages that begin with an item of
// its part, with the items it made (and those of the pieces of other parts
// that its pages reach, made again), and the parts' files are joined into
// one. A thread uses only the fonts and layouts it made itself, as Qt's
// text layouts and font engines are not for two threads at once.
//
// How many parts a report is cut into depends on the report, and under a
// limit of the address space on the room that limit leaves (see
// parts_the_room_holds); a short one is one part, laid out and drawn on the
// caller's thread. The pages, their text and their breaks are the same in
// any number of parts, and so is the file of the same report drawn in the
// same number of parts, on any machine with the same fonts; but each part
// embeds the subsets of the fonts its pages draw, which are not merged
// across parts (a report of sixteen parts in one face and its bold embeds
// thirty-two subsets), so a report drawn in fewer parts under a limit is
// another file, of fewer subsets, reading the same.
#pragma once

#include <QPdfWriter>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <optional>

#include "core/base/address_space.h"
#include "reports/content/report_plan.h"
#include "reports/pdf/file/pdf_join.h"
#include "reports/pdf/fonts/pdf_font_files.h"
#include "reports/pdf/fonts/pdf_text_map.h"
#include "reports/pdf/layout/pdf_pages.h"
#include "reports/pdf/layout/pdf_reading_order.h"

namespace kelvara::reports::pdf::detail {

// How reports are cut: into at most `max_parts` parts, each of at least
// `min_cells` table cells. Tests cut short reports so; `max_parts` 1 lays
// out and draws every report on one thread.
struct PartLimits {
    std::size_t max_parts = 16;
    std::size_t min_cells = 10000;
};
void set_part_limits(PartLimits limits);

// The room in the address space a layout needs under a limit of it
// (RLIMIT_AS): a report laid out on one thread, and each further part laid
// out beside it (its thread's stack and memory pool, some 72 MiB reserved
// whether used or not, and its own writer). A limit that leaves less than
// the one is refused before the layout begins, as the text code of Qt and
// fontconfig crashes or hangs where a request for memory is refused; one
// that leaves less than the parts need gets as many parts as it holds.
inline constexpr std::size_t LAYOUT_ROOM = 256 * core::MIB;
inline constexpr std::size_t PART_ROOM = 96 * core::MIB;
// The parts the room left holds of `parts` wanted, one at least.
std::size_t parts_the_room_holds(std::size_t parts, std::optional<std::size_t> room_left);

// What joins the parts' files, each mended on its own thread: the joiner
// of pdf_join.h, unless a test sets another (nullptr sets it back).
using PartJoiner = file::JoinedPdf (*)(std::vector<file::MendedPdf>& parts);
void set_part_joiner(PartJoiner joiner);

// The page of every writer of a report: A4, its margins, its resolution.
void set_page(QPdfWriter& writer);

// Draws pages [first, last) of `paged` on `writer`, each placement's item
// found by `item_at`, testing the cancel request at each page; "PDF was
// not written" for `path` when the writer cannot be painted on.
void draw_pages(QPdfWriter& writer, const layout::Paginated& paged, std::size_t first, std::size_t last,
                const std::function<const layout::Item&(std::size_t)>& item_at, const std::string& path);

// What a part's file is made with besides the report.
struct PartSetting {
    std::string path;  // the file's, named in what fails
    std::string title;
    fonts::StandIns stand_ins;
    fonts::DrawnOutlines drawn;
};

// What the parts' files make together, and what their text layers lack.
struct PartsDrawn {
    std::string bytes;
    // The words whose glyphs the fonts' maps do not name: those a reader
    // finds by the actual text of their run, and those whose run has none.
    std::vector<QString> unnamed, unnamed_bare;
    std::vector<QString> split, overreaching, blanks_apart;
    std::size_t unmarked_runs = 0;
    std::size_t unmended_maps = 0;
    // Whether the parts' files were joined into bytes: where they could not
    // be (a file of the engine's that qpdf reads only by repairing it), that
    // is logged, and the caller draws the report on one thread instead.
    bool joined = true;
};

// The words drawn, and the counts of the file's mending, together: a word
// whose glyphs the fonts' maps do not name, in a run the mending left
// without its text, has no actual text either.
void add_mending(PartsDrawn& drawn, const file::MendedPdf& mended);

// The words drawn on `writer` that a reader finds otherwise than typed.
PartsDrawn words_drawn(const layout::ReadingOrderPdfWriter& writer);

class PartCrew {
public:
    // Lays the report out: on this thread with `device` when it is one
    // part, else each part on a thread of its own. ExportCancelled, or what
    // else stopped a part, is raised once all have stopped.
    PartCrew(const ReportPlan& plan, PartSetting setting, QPaintDevice& device, double width);
    // Stops the threads that have not drawn yet.
    ~PartCrew();
    PartCrew(const PartCrew&) = delete;
    PartCrew& operator=(const PartCrew&) = delete;

    // The report's items, drawable on the caller's thread when it is one
    // part, else their measures alone.
    const std::vector<layout::Item>& items() const { return items_; }
    bool one_part() const { return parts_.empty(); }

    // The page of each contents entry, once the report is broken into
    // pages: the contents rows draw them. Given before anything is drawn.
    void number_contents(std::vector<int> entry_pages) { *entry_pages_ = std::move(entry_pages); }

    // Has each thread draw its pages of `paged`, and joins their files;
    // raises the first failure once all have stopped.
    PartsDrawn draw(const layout::Paginated& paged);
    // The report's items, drawable on `device` on the caller's thread, each
    // as the run that made its measures made it: for drawing the report on
    // one thread when its parts cannot be joined.
    std::vector<layout::Item> items_on(QPaintDevice& device) const;

private:
    struct Part;
    void work(Part& part);
    void release(const layout::Paginated* paged);

    const ReportPlan& plan_;
    PartSetting setting_;
    double width_;
    // Read by the contents rows' items when drawn, on whichever thread.
    std::shared_ptr<std::vector<int>> entry_pages_ = std::make_shared<std::vector<int>>();
    std::vector<layout::Item> items_;
    std::vector<std::size_t> first_item_;  // of each piece, then the number of items
    std::vector<std::size_t> bounds_;      // the first piece of each part, then the number of pieces
    std::vector<std::unique_ptr<Part>> parts_;
    struct Phase;
    std::unique_ptr<Phase> phase_;
    std::vector<std::jthread> threads_;
};

}  // namespace kelvara::reports::pdf::detail
