// A stand-in for the PDF module: what it does is chosen by the report's
// title, so that one module plays every outcome the export must handle.
//   "fail"    raises an OSError as the writer does for a missing folder
//   "unwritable" raises the OSError of a PDF not written, naming its path
//   "silent"  returns without writing anything
//   "noisy"   writes 100000 characters to standard error and ends with 3
//   "sleep"   sleeps for a minute (to be cancelled)
//   "boxes"   writes the file and answers two characters no font has
//   "colour"  writes the file and answers one character no font has and
//             two that only a colour font has
//   "layer"   writes the file and answers 2 runs unmarked, 1 map unmended
//             and three pieces a search finds otherwise
//   other     writes "%PDF-fake <title> <number of sections>"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/base/errors.h"
#include "reports/pdf/pdf_module.h"

namespace {

kelvara::reports::pdf::PdfShortfalls fake_write(const kelvara::reports::Report& report, const std::string& path, const std::string& title,
                          const kelvara::api::ProgressSteps&) {
    if (title == "fail") throw kelvara::core::OSError("The folder of the PDF does not exist.");
    if (title == "unwritable") throw kelvara::core::OSError("PDF was not written:\n" + path);
    if (title == "silent") return {};
    if (title == "noisy") {
        for (int i = 0; i < 100000; ++i) std::fputc(i % 10 == 9 ? 'x' : '0' + i % 10, stderr);
        std::fputs("\n  ", stderr);
        std::fflush(stderr);
        std::_Exit(3);
    }
    if (title == "sleep") ::sleep(60);
    std::ofstream(path, std::ios::binary) << "%PDF-fake " << title << " " << report.size();
    if (title == "boxes") return {U"\U00012000\u676D"};
    if (title == "colour") return {.missing = U"\u676D", .colour_only = U"\U0001F9EA\U0001F600"};
    if (title == "layer") {
        using Why = kelvara::reports::pdf::PdfShortfalls::Unsearchable::Why;
        return {.unmarked_runs = 2,
                .unmended_maps = 1,
                .unsearchable = {{Why::number_among_right_to_left, "\u0637\u064A\u0646 \u0663"},
                                 {Why::format_characters, "a\u200Db"},
                                 {Why::letters_overreach, "\u1112\u119E\u11AB\uAE00"}}};
    }
    return {};
}

}  // namespace

extern "C" __attribute__((visibility("default"))) kelvara::reports::pdf::WritePdf kelvara_report_pdf_writer() {
    return &fake_write;
}
