// Where a forced page break is wanted, or one is no longer wanted: headings
// left at the foot of a page, figures whose caption went on to the next
// page, and forced breaks that leave a page empty.
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

#include "reports/export_common.h"
#include "reports/pdf/pdf_layout.h"

namespace kelvara::reports::pdf {
namespace {

constexpr QChar OBJECT_REPLACEMENT(0xFFFC);

// Headings met since the last content: number (when numbered) and page.
struct GroupEntry {
    std::optional<std::string> number;
    long long page = 0;
};
using HeadingGroup = std::vector<GroupEntry>;

// The first heading of the group that stands on `page`, when numbered.
std::optional<std::string> first_on_page(const HeadingGroup& group, long long page) {
    for (const GroupEntry& e : group)
        if (e.page == page) return e.number;
    return std::nullopt;
}

}  // namespace

BreakKeys orphan_sections(const QTextDocument& doc, const std::vector<HeadingRecord>& headings,
                          const std::vector<NumberedSection>& plan) {
    BreakKeys out;
    const double height = detail::page_height(doc);
    if (height <= 0) return out;
    std::vector<double> level2;
    for (const HeadingRecord& h : headings)
        if (h.level == 2) level2.push_back(h.top);
    if (level2.size() != plan.size()) return out;
    const double limit = height * (1.0 - ORPHAN_BAND);
    // The first section follows the contents' forced break, so it always
    // begins a page of its own.
    for (std::size_t i = 1; i < level2.size(); ++i)
        if (std::fmod(level2[i], height) > limit) out.insert(plan[i].number);
    return out;
}

BreakKeys stranded_headings(const QTextDocument& doc) {
    BreakKeys out;
    const double height = detail::page_height(doc);
    if (height <= 0) return out;
    HeadingGroup group;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QString text = detail::trimmed(block.text());
        if (detail::heading_level(block) != 0) {
            group.push_back({detail::heading_number(text),
                             detail::page_index(detail::first_line_top(doc, block), height)});
            continue;
        }
        if (text.isEmpty()) continue;  // a rule, a break paragraph, an empty cell
        if (!group.empty()) {
            const long long last_page = group.back().page;
            if (detail::page_index(detail::first_line_top(doc, block), height) > last_page)
                if (auto number = first_on_page(group, last_page)) out.insert(*number);
        }
        group.clear();
    }
    return out;
}

BreakKeys split_figures(const QTextDocument& doc) {
    BreakKeys out;
    const double height = detail::page_height(doc);
    if (height <= 0) return out;
    struct Picture {
        long long page;
        HeadingGroup headings_above;
    };
    HeadingGroup group;
    std::optional<Picture> pending;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QString text = detail::trimmed(block.text());
        const long long page = detail::page_index(detail::first_line_top(doc, block), height);
        if (detail::heading_level(block) != 0) {
            group.push_back({detail::heading_number(text), page});
            pending.reset();
        } else if (text.contains(OBJECT_REPLACEMENT)) {
            pending = Picture{page, std::move(group)};
            group = {};
        } else if (!text.isEmpty()) {
            const std::optional<std::string> figure = detail::caption_number(text);
            if (figure && pending && page > pending->page) {
                if (auto number = first_on_page(pending->headings_above, pending->page))
                    out.insert(*number);
                else
                    out.insert("fig:" + *figure);
            }
            pending.reset();
            group.clear();
        }
    }
    return out;
}

BreakKeys breaks_leaving_empty_pages(const QTextDocument& doc) {
    BreakKeys out;
    const double height = detail::page_height(doc);
    if (height <= 0) return out;
    const QAbstractTextDocumentLayout* layout = doc.documentLayout();
    std::optional<double> content_bottom;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        if (content_bottom && (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) {
            std::optional<std::string> key;
            const QTextBlock next = block.next();
            if (next.isValid()) {
                const QString next_text = detail::trimmed(next.text());
                key = detail::heading_number(next_text);
                if (!key && next_text.contains(OBJECT_REPLACEMENT) && next.next().isValid())
                    if (auto figure = detail::caption_number(detail::trimmed(next.next().text())))
                        key = "fig:" + *figure;
            }
            // Content ending exactly on a page boundary belongs to the page
            // above it.
            const long long content_page = detail::page_index(std::max(*content_bottom - 1.0, 0.0), height);
            if (key && !key->empty() && detail::page_index(rect.top(), height) - content_page >= 2)
                out.insert(*key);
        }
        if (!detail::trimmed(block.text()).isEmpty()) content_bottom = rect.bottom();
    }
    return out;
}

}  // namespace kelvara::reports::pdf
