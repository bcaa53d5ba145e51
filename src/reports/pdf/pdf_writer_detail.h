// The PDF writer's steps, apart so that tests and benchmarks can count a
// report's pages without drawing them, and lay it out the former way (the
// report HTML in a text document, corrected between layout passes) to
// compare its pages with the pages the writer draws.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QTextDocument>

#include <memory>
#include <string>
#include <vector>

#include "api/session_types.h"
#include "reports/pdf/pdf_layout.h"
#include "reports/report_model.h"

namespace kelvara::reports::pdf {

// Measures the report, breaks it into pages ("layout 1" to `steps`) and
// draws them ("printing N pages"), testing the cancel request at each page.
void write_pdf(const Report& report, const std::string& path, const std::string& title,
               const api::ProgressSteps& steps = {});

namespace detail {

// The pages write_pdf draws the report on: how many, and the page of each
// contents entry (0 for none).
struct PageCount {
    std::size_t pages = 0;
    std::vector<int> entry_pages;
};
PageCount count_pages(const Report& report, const std::string& title);

// Layouts after the first one that may still change the break set.
inline constexpr int MAX_CORRECTION_PASSES = 8;

struct LayoutRun {
    std::unique_ptr<QTextDocument> doc;  // the final layout, ready to print
    int layouts = 0;
    int correction_passes = 0;
    BreakKeys breaks;  // the forced breaks of the final layout
    bool contents_numbered = false;
};

// The layout page: A4 less the margins, in the writer's pixels.
QSizeF printable_page_size();
// The too-long path's error, or "Output folder does not exist:" (OSError).
void check_output_folder(const std::string& path);
// "PDF was not written ..." (OSError) when no file, or an empty one, is at path.
void check_written(const std::string& path);
// That error itself, for a file that cannot be opened.
[[noreturn]] void raise_not_written(const std::string& path);
// The report's pictures decoded, figure by figure (the image blocks that
// hold picture data, in report order).
std::vector<QImage> decoded_pictures(const Report& report);
// A new layout document of `page_size` with the report's pictures (decoded
// here unless given, as decoded_pictures makes them) and the logo
// registered under the HTML's names; ExportCancelled when cancelled.
std::unique_ptr<QTextDocument> new_layout_document(const Report& report, const QSizeF& page_size,
                                                   const std::vector<QImage>* pictures = nullptr);
// Every layout pass up to the printable document; each layout is told to
// `steps` ("layout N") when it is given.
LayoutRun lay_out(const Report& report, const std::string& title, const QSizeF& page_size,
                  const api::ProgressSteps& steps = {});

}  // namespace detail
}  // namespace kelvara::reports::pdf
