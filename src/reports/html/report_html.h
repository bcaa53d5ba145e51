// The report as one self-contained HTML document for Qt's rich-text
// document: cover page, contents, numbered body, styled by one style sheet.
// The report dialog's preview shows it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reports/content/report_model.h"

namespace kelvara::reports {

struct HtmlOptions {
    double image_width = 760;  // width of the figure box, pixels; its height is 0.68 of it
    bool logo = true;   // the logo on the cover when its file exists
    bool cover = true;  // cover page and contents; false starts with the body
    // Number cells laid out unbreakable whatever the wrap mode of the view
    // (the preview, which may be narrow).
    bool unbreakable_numbers = false;
};

// The forced page-break paragraph between the cover, the contents and the
// body.
inline constexpr std::string_view PAGE_BREAK_HTML =
    "<p style='page-break-before:always;margin:0;font-size:1pt'>&nbsp;</p>";

std::string report_html(const Report& report, const std::string& title, const HtmlOptions& options = {});

// The style sheet, as it stands between <style> and </style>.
const std::string& report_css();
// The rule that unbreakable_numbers adds after it: number cells (class
// "num") never break, as half a number would read as another.
inline constexpr std::string_view UNBREAKABLE_NUMBERS_CSS = "td.num { white-space:nowrap; }\n";

}  // namespace kelvara::reports
