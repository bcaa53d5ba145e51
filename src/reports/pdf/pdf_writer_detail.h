// The PDF writer's steps, apart so that tests and benchmarks can count a
// report's pages without drawing them.
#pragma once

#include <string>
#include <vector>

#include "api/session/session_types.h"
#include "reports/pdf/pdf_module.h"
#include "reports/content/report_model.h"

namespace kelvara::reports::pdf {

// Measures the report, breaks it into pages ("layout 1" to `steps`) and
// draws them ("printing N pages"), testing the cancel request at each page.
// Answers where the text layer says less than the pages (see WritePdf).
PdfShortfalls write_pdf(const Report& report, const std::string& path, const std::string& title,
                         const api::ProgressSteps& steps = {});

namespace detail {

// The name what is logged of the file at `path` gives it: the one
// kelvara_report_pdf_name_in_log set, else `path`.
std::string logged_name(const std::string& path);
// Sets it (an empty or missing `shown` forgets `path`).
void name_in_log(const char* path, const char* shown);

// The pages write_pdf draws the report on: how many, and the page of each
// contents entry (0 for none).
struct PageCount {
    std::size_t pages = 0;
    std::vector<int> entry_pages;
};
PageCount count_pages(const Report& report, const std::string& title);

// What a written PDF's text layer lacks, logged as warnings naming the file
// as its user knows it: the maps left unmended, the runs left as drawn.
void log_text_layer(std::size_t unmended_maps, std::size_t unmarked_runs, const std::string& path);

// The too-long path's error, or "Output folder does not exist:" (OSError).
void check_output_folder(const std::string& path);
// "PDF was not written ..." (OSError) when no file, or an empty one, is at path.
void check_written(const std::string& path);
// That error itself, for a file that cannot be opened.
[[noreturn]] void raise_not_written(const std::string& path);

}  // namespace detail
}  // namespace kelvara::reports::pdf
