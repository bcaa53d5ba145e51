// The report as one self-contained HTML document for Qt's rich-text
// document: cover page, contents, numbered body, styled by one style sheet.
// The PDF writer lays it out; the report dialog's preview shows it.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "reports/report_model.h"

namespace kelvara::reports {

struct HtmlOptions {
    double image_width = 760;  // width of the figure box, pixels
    // Pictures inline as data (the preview) or by resource name
    // ("report-logo:0", "report-image:N"), which the PDF writer registers.
    bool embed_images = true;
    bool logo = true;   // the logo on the cover when its file exists
    bool cover = true;  // cover page and contents; false starts with the body
    // Page numbers of the contents entries, index-parallel; 0 leaves a cell
    // empty, as does an entry past the end.
    std::optional<std::vector<int>> page_numbers;
    std::optional<double> image_height;  // none or 0: image_width x 0.68
    // Break keys: "N", "N.M" or "fig:N", each getting a forced page break
    // in front of it.
    std::set<std::string> break_before;
    // Number cells laid out unbreakable whatever the wrap mode of the view
    // (the preview, which may be narrow). The PDF's document breaks lines
    // between words only, which never splits a number, and keeps the column
    // widths it has always had.
    bool unbreakable_numbers = false;
};

std::string report_html(const Report& report, const std::string& title, const HtmlOptions& options = {});

// The style sheet, as it stands between <style> and </style>.
const std::string& report_css();
// The rule that unbreakable_numbers adds after it: number cells (class
// "num") never break, as half a number would read as another.
inline constexpr std::string_view UNBREAKABLE_NUMBERS_CSS = "td.num { white-space:nowrap; }\n";

}  // namespace kelvara::reports
