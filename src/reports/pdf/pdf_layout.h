// Measurements of a laid-out report document, and the two corrections made
// in it, between the layout passes of the PDF writer.
//
// Qt's text document honours only forced page breaks: it will not keep a
// heading with what follows it, nor a figure with its caption, and it
// repeats a table's header wherever the table's frame reaches. So the writer
// lays the report out, measures where things landed, and lays it out again
// with a set of forced breaks (break keys: a section number "N", a
// sub-heading number "N.M", or "fig:N" for figure N) until the set settles.
//
// Positions are in layout units (one device pixel of the PDF writer), from
// the top of the first page; the page height is always the document's own
// page height, and the page index of a position is floor(position / height).
// A page height of 0 or less makes every measurement give nothing.
//
// Only fill_contents_numbers, correct_ghost_headers_later and
// switch_off_headers change the document.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "reports/report_plan.h"

class QString;
class QTextBlock;
class QTextDocument;
class QTextTable;

namespace kelvara::reports::pdf {

using BreakKeys = std::set<std::string>;

// One h2 or h3 of a laid-out document.
struct HeadingRecord {
    int level = 0;     // 2 a section, 3 a sub-heading
    double top = 0.0;  // top of its first text line
    int page = 0;      // from 1, the cover being page 1
    std::string text;  // trimmed
    bool operator==(const HeadingRecord&) const = default;
};

// Every h2 and h3 in document order; empty when the page height is 0.
std::vector<HeadingRecord> headings(const QTextDocument& doc);

// The page of each contents entry: each entry takes the next heading of its
// level + 1 with its label's text, never going back. Nullopt when an entry
// finds none, because a contents list with a wrong number is worse than one
// without numbers.
std::optional<std::vector<int>> page_numbers(const std::vector<HeadingRecord>& headings,
                                             const std::vector<ContentsEntry>& entries);

// Writes the page numbers into the empty page column of the contents table
// (a 0 leaves its cell empty), in one edit block, saving a whole layout.
// False, changing nothing, when no top-level two-column table has the
// entries' labels row by row, or when its page column already holds text.
bool fill_contents_numbers(QTextDocument& doc, const std::vector<ContentsEntry>& entries,
                           const std::vector<int>& pages);

// Sections (not the first) whose heading lands in the foot band of its page
// (ORPHAN_BAND of the page height). The keys come from the plan; nothing
// when the document's h2 headings do not pair one to one with the plan.
BreakKeys orphan_sections(const QTextDocument& doc, const std::vector<HeadingRecord>& headings,
                          const std::vector<NumberedSection>& plan);

// Headings (or runs of headings with no content between) that are the last
// content of their page: the first numbered heading of the run on the last
// heading's page.
BreakKeys stranded_headings(const QTextDocument& doc);

// Figures whose caption was pushed onto the next page while the picture
// stayed: the heading run directly above the picture on its page when it
// begins with a numbered heading, else "fig:N".
BreakKeys split_figures(const QTextDocument& doc);

// Forced breaks whose heading or figure would begin a page anyway: the last
// content before the break ends two or more pages above it, leaving an
// empty page.
BreakKeys breaks_leaving_empty_pages(const QTextDocument& doc);

// Tables whose header repetition is still to be switched off.
using HeaderSwitchOffs = std::vector<QTextTable*>;

// Tables whose frame reaches just past a page boundary make Qt repeat their
// header over foreign content on the next page. A table whose rows stand on
// one page is to lose its header repetition: it is handed back, not changed,
// since switching the repetition off moves nothing (every measurement reads
// the same places before and after), and making the switch-offs with the
// document's next change saves Qt a whole layout of the rest of the report.
// A table over several pages gets its last row's bottom padding grown at
// once, so that the row moves below the repeated header. At most 8 sweeps,
// each measuring the whole document once.
HeaderSwitchOffs correct_ghost_headers_later(QTextDocument& doc);

// Makes the switch-offs; inside the caller's edit block, when there is one.
void switch_off_headers(const HeaderSwitchOffs& tables);

namespace detail {

// The document's page height, layout units.
double page_height(const QTextDocument& doc);
long long page_index(double y, double height);
// Top of the block's first text line in document coordinates; the block's
// own top when it has no lines.
double first_line_top(const QTextDocument& doc, const QTextBlock& block);
// Without white space at either end, the no-break space and the line and
// paragraph separators included.
QString trimmed(const QString& text);
// The leading "N" or "N.M" of a heading's trimmed text, when it has one.
std::optional<std::string> heading_number(const QString& trimmed_text);
// The N of a trimmed text beginning "Figure N.".
std::optional<std::string> caption_number(const QString& trimmed_text);
// The heading level of a block when it is 2 or 3, else 0.
int heading_level(const QTextBlock& block);

}  // namespace detail

}  // namespace kelvara::reports::pdf
