// A long report laid out and drawn on several threads at once. Its pieces
// (see pdf_pages.h) are cut into runs of about equal weight, each laid out
// by a thread of its own into the file of its part, and broken into pages
// together; each thread then draws the pages that begin with an item of
// its run, with the items it made (and those of the pieces of other runs
// that its pages reach, made again), and the parts' files are joined into
// one. A thread uses only the fonts and layouts it made itself, as Qt's
// text layouts and font engines are not for two threads at once.
//
// How many runs a report is cut into depends on the report alone, not on
// the machine, so that the same report gives the same file everywhere; a
// short one is one run, laid out and drawn on the caller's thread as it
// always was.
#pragma once

#include <QPdfWriter>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "reports/content/report_plan.h"
#include "reports/pdf/file/pdf_join.h"
#include "reports/pdf/fonts/pdf_font_files.h"
#include "reports/pdf/fonts/pdf_text_map.h"
#include "reports/pdf/layout/pdf_pages.h"

namespace kelvara::reports::pdf::detail {

// How reports are cut: into at most `most` runs, each of at least
// `run_weight` table cells. Tests cut short reports so; `most` 1 lays out
// and draws every report on one thread.
struct Cutting {
    std::size_t most = 16;
    std::size_t run_weight = 10000;
};
void set_cutting(Cutting cutting);

// What joins the parts' files: the joiner of pdf_join.h, unless a test
// sets another (nullptr sets it back).
using PartJoiner = file::JoinedPdf (*)(const std::vector<std::string>& parts);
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
    std::string path;  // the file's, named in what is logged
    std::string title;
    fonts::StandIns stand_ins;
    fonts::DrawnOutlines drawn;
};

// What the parts' files make together, and what their text layers lack.
struct PartsDrawn {
    std::string bytes;
    std::vector<QString> unnamed, split, overreaching;
    std::size_t unmarked_runs = 0;
    std::size_t unmended_maps = 0;
    // Whether the parts' files were joined into bytes: where they could not
    // be (a file of the engine's not in the shape the joiner reads), that
    // is logged, and the caller draws the report on one thread instead.
    bool joined = true;
};

class PartCrew {
public:
    // Lays the report out: on this thread with `device` when it is one
    // run, else each run on a thread of its own. ExportCancelled, or what
    // else stopped a run, is raised once all have stopped.
    PartCrew(const ReportPlan& plan, PartSetting setting, QPaintDevice& device, double width,
             std::shared_ptr<const std::vector<int>> entry_pages);
    // Stops the threads that have not drawn yet.
    ~PartCrew();
    PartCrew(const PartCrew&) = delete;
    PartCrew& operator=(const PartCrew&) = delete;

    // The report's items, drawable on the caller's thread when it is one
    // run, else their measures alone.
    const std::vector<layout::Item>& items() const { return items_; }
    bool one_run() const { return runs_.empty(); }

    // Has each thread draw its pages of `paged`, and joins their files;
    // raises the first failure once all have stopped.
    PartsDrawn draw(const layout::Paginated& paged);
    // The report's items, drawable on `device` on the caller's thread, each
    // as the run that made its measures made it: for drawing the report on
    // one thread when its parts cannot be joined.
    std::vector<layout::Item> items_on(QPaintDevice& device) const;

private:
    struct Run;
    void work(Run& run);
    void release(const layout::Paginated* paged);

    const ReportPlan& plan_;
    PartSetting setting_;
    double width_;
    std::shared_ptr<const std::vector<int>> entry_pages_;
    std::vector<layout::Item> items_;
    std::vector<std::size_t> first_item_;  // of each piece, then the number of items
    std::vector<std::size_t> bounds_;      // the first piece of each run, then the number of pieces
    std::vector<std::unique_ptr<Run>> runs_;
    struct Gate;
    std::unique_ptr<Gate> gate_;
    std::vector<std::jthread> threads_;
};

}  // namespace kelvara::reports::pdf::detail
