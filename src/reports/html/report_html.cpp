// The report as one HTML document for Qt's rich-text layout. The markup
// keeps to what that layout reads: figures sit in one-cell tables because a
// table row is kept whole across a page boundary and a division is not;
// every picture carries its width and height so its drawn size never
// depends on the resolution recorded in the PNG; forced breaks are their
// own nearly empty paragraphs, the only page break the layout honours.
#include "reports/html/report_html.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/file_safety/read_whole.h"
#include "reports/common/export_common.h"
#include "reports/html/report_html_parts.h"
#include "reports/content/report_plan.h"

namespace kelvara::reports {

namespace {

using detail::escape_html;

// The document grows as a list of fragments joined once at the end: a
// report of many LRFD combinations holds tens of thousands of cells.
class Fragments {
public:
    void add(std::string s) { parts_.push_back(std::move(s)); }
    std::string join(std::string_view head, std::string_view tail) const {
        std::size_t n = head.size() + tail.size();
        for (const std::string& p : parts_) n += p.size();
        std::string out;
        out.reserve(n);
        out.append(head);
        for (const std::string& p : parts_) out.append(p);
        out.append(tail);
        return out;
    }

private:
    std::vector<std::string> parts_;
};

long long round_half_even(double x) { return static_cast<long long>(std::nearbyint(x)); }

// The logo file's bytes, or nothing when there is no such file; a file that
// is there but cannot be read ends the call.
std::optional<std::vector<std::uint8_t>> read_logo() {
    const std::string path = logo_path();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    const std::string bytes = core::file_safety::read_whole_file(path);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

struct Boxes {
    long long max_w = 0;
    long long max_h = 0;
    long long logo_w = 0;
    long long logo_h = 0;
};

Boxes boxes_for(const HtmlOptions& o) {
    Boxes b;
    b.max_w = static_cast<long long>(std::trunc(o.image_width));
    b.max_h = round_half_even(o.image_width * 0.68);
    b.logo_w = round_half_even(static_cast<double>(b.max_w) * 0.42);
    b.logo_h = round_half_even(static_cast<double>(b.max_w) * 0.26);
    return b;
}

void add_cover(Fragments& f, const ReportPlan& plan, const std::string& title, const HtmlOptions& o, const Boxes& b) {
    f.add("<div class='cover'>");
    f.add("<p class='cover-pad'>&nbsp;<br/>&nbsp;<br/>&nbsp;</p>");
    if (o.logo) {
        if (const auto logo = read_logo()) {
            f.add(detail::img_tag(detail::data_source(*logo), *logo, static_cast<double>(b.logo_w), static_cast<double>(b.logo_h)));
        }
    }
    f.add("<hr width='55%'/>");
    f.add("<div class='cover-kicker'>LATERALLY LOADED PILE ANALYSIS</div>");
    f.add("<div class='cover-title'>" + escape_html(title) + "</div>");
    f.add("<div class='cover-sub'>ANALYSIS REPORT</div>");
    const std::vector<CoverRow> rows = cover_meta(plan.cover_rows, title);
    if (!rows.empty()) {
        f.add("<p class='cover-pad'>&nbsp;</p>");
        f.add("<table class='meta' align='center' cellspacing='0' cellpadding='0'>");
        for (const CoverRow& r : rows)
            f.add("<tr><td class='meta-k'>" + escape_html(r.first) + "</td><td class='meta-v'>" +
                  escape_html(r.second) + "</td></tr>");
        f.add("</table>");
    }
    if (!plan.notes.empty()) f.add("<p class='cover-note'><b>Notes.</b> " + escape_html(plan.notes) + "</p>");
    f.add("</div>");
    f.add(std::string(PAGE_BREAK_HTML));
}

void add_contents(Fragments& f, const ReportPlan& plan) {
    const std::vector<ContentsEntry> entries = contents_entries(plan.body);
    if (entries.empty()) return;
    f.add("<div class='toc-title'>Table of Contents</div>");
    f.add("<hr/>");
    f.add("<table class='toc' width='100%' cellspacing='0' cellpadding='0'>");
    for (const ContentsEntry& entry : entries)
        f.add("<tr><td class='toc-" + std::to_string(entry.level) + "'>" + escape_html(entry.label) +
              "</td><td class='toc-p'></td></tr>");
    f.add("</table>");
    f.add(std::string(PAGE_BREAK_HTML));
}

class BodyWriter {
public:
    BodyWriter(Fragments& f, const Boxes& b) : f_(f), b_(b) {}

    void section(const NumberedSection& s) {
        f_.add("<h2>" + escape_html(s.number) + ". " + escape_html(s.title) + "</h2><hr/>");
        auto sub = s.subs.begin();
        for (std::size_t p = 0; p < s.blocks->size(); ++p) {
            const SubHeading* numbered = nullptr;
            if (sub != s.subs.end() && sub->position == p) numbered = &*sub++;
            std::visit([&](const auto& block) { write(block, numbered); }, (*s.blocks)[p]);
        }
    }

private:
    void sub_heading(const SubHeading& sub) {
        f_.add("<h3>" + escape_html(sub.number) + " " + escape_html(sub.title) + "</h3>");
    }

    void write(const Paragraph& p, const SubHeading*) { f_.add("<p class='lead'>" + escape_html(p.text) + "</p>"); }

    void write(const Heading&, const SubHeading* sub) {
        // The plan numbers every heading block.
        if (sub != nullptr) sub_heading(*sub);
    }

    void write(const Table& t, const SubHeading* sub) {
        // The sub-title stands in place of the table's own title.
        if (sub != nullptr) sub_heading(*sub);
        detail::add_data_table(t, [this](std::string s) { f_.add(std::move(s)); });
    }

    void write(const Image& image, const SubHeading*) {
        // A block without picture data takes no figure number.
        if (image.png.empty()) return;
        ++figure_no_;
        const std::string source = detail::data_source(image.png);
        f_.add("<table class='figure' cellspacing='0' cellpadding='0' width='100%'><tr><td align='center' "
               "style='line-height:1'>" +
               detail::img_tag(source, image.png, static_cast<double>(b_.max_w), static_cast<double>(b_.max_h)) +
               "<div class='figcap'>Figure " + std::to_string(figure_no_) + ". " + escape_html(image.caption) +
               "</div></td></tr></table>");
    }

    Fragments& f_;
    const Boxes& b_;
    int figure_no_ = 0;
};

}  // namespace

std::string report_html(const Report& report, const std::string& title, const HtmlOptions& options) {
    const ReportPlan plan = plan_report(report);
    const Boxes boxes = boxes_for(options);
    Fragments f;
    if (options.cover) {
        add_cover(f, plan, title, options, boxes);
        add_contents(f, plan);
    }
    BodyWriter body(f, boxes);
    for (const NumberedSection& s : plan.body) body.section(s);
    std::string head = "<html><head><style>" + report_css();
    if (options.unbreakable_numbers) head += UNBREAKABLE_NUMBERS_CSS;
    return f.join(head + "</style></head><body>", "</body></html>");
}

}  // namespace kelvara::reports
