// Which characters of a report no font of this machine can show: the PDF
// draws them as empty boxes, so the export says which they are.
#pragma once

#include <QFont>

#include <functional>
#include <string>

#include "reports/content/report_model.h"

namespace kelvara::reports::pdf::fonts {

// Refuses, naming what to install, when no font of the machine can draw
// the report's text (none is installed): a report of boxes alone reads as
// nothing, and a batch on a server would take it for a report.
void require_a_font(const QFont& font);

// Hands each text of the report (its title first, then its sections'
// headings, paragraphs, captions and tables' titles, headers and cells) to
// `use`, in the order the report shows them.
void for_each_text(const Report& report, const std::string& title, const std::function<void(const std::string&)>& use);

// The characters of the report's texts (and of its title) that neither
// `font` nor any font the machine falls back to has a glyph for, each once,
// in the order they first appear. White space and invisible format and
// control characters are never counted.
std::u32string uncovered_characters(const Report& report, const std::string& title, const QFont& font);

// Those characters; of them, the ones that only a colour font of the
// machine has (an emoji font's pictures, which the PDF does not draw); and
// the ones above U+FFFF that a font does show (each once, in the order
// they first appear).
struct Coverage {
    std::u32string missing;
    std::u32string colour_only;
    std::u32string shown_beyond_bmp;
};
Coverage coverage(const Report& report, const std::string& title, const QFont& font);

}  // namespace kelvara::reports::pdf::fonts
