// The report HTML's stand-alone pieces and its style sheet.
#include "reports/html/report_html_parts.h"

#include <algorithm>

#include "reports/common/base64.h"
#include "reports/common/export_common.h"
#include "reports/html/report_html.h"

namespace kelvara::reports {

namespace detail {

// Makes one pass over the source, so an ampersand written here as part of an entity is not escaped
// again: a<b&c gives a&lt;b&amp;c. The apostrophe has to be covered because the elements built in
// this namespace quote their attributes with it. All five characters are ASCII, so the bytes of a
// longer UTF-8 character pass through unchanged.
std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#x27;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

// The Base64 alphabet has no quotation mark, ampersand or angle bracket, so the result can go into
// a quoted src attribute unescaped.
std::string data_source(std::span<const std::uint8_t> png) { return "data:image/png;base64," + base64(png); }

// The bytes of png serve only to work out the size; the picture shown is whatever source names. An
// apostrophe in source would end the attribute early, so the caller must pass one without it.
std::string img_tag(std::string_view source, std::span<const std::uint8_t> png, double max_w, double max_h) {
    const auto [w, h] = fit_picture(png, max_w, max_h);
    std::string out = "<img width='" + std::to_string(w) + "'";
    if (h != 0) out += " height='" + std::to_string(h) + "'";
    out += " src='";
    out += source;
    out += "'/>";
    return out;
}

// Hands over the fragments in document order, and the table stays open from the first call of add
// to the last, so the receiver must join them in that order with nothing between. A table without
// rows still gives its opening and its closing. The code relies on column_alignment returning an
// entry for each header.
void add_data_table(const Table& table, const std::function<void(std::string)>& add) {
    const std::vector<std::string> align = column_alignment(table.headers, table.rows);
    std::string head = "<table class='data' cellspacing='0' cellpadding='4' style='font-size:";
    // The size depends on the number of columns and rows, so it stands inline on the table and not
    // in the shared style sheet.
    head += table_font_size(table.headers.size(), table.rows.size());
    head += "' width='100%'><thead><tr>";
    for (const std::string& h : table.headers) head += "<th>" + escape_html(h) + "</th>";
    head += "</tr></thead><tbody>";
    add(std::move(head));
    const std::string stripe = "#" + std::string(palette::STRIPE);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const Row& row = table.rows[r];
        // The first row is white, then every other row is striped.
        std::string s = "<tr style='background:" + (r % 2 == 1 ? stripe : std::string("#FFFFFF")) + "'>";
        // Cells past the last header are dropped; a short row stays short.
        const std::size_t n = std::min(row.size(), table.headers.size());
        // The bound n protects both lookups: row[c] in a short row and align[c] in a row longer
        // than the header.
        for (std::size_t c = 0; c < n; ++c) {
            // Either branch closes the quote that align opened, so a right-aligned number gives
            // <td align='right' class='num'>. The class is the hook for UNBREAKABLE_NUMBERS_CSS
            // and changes nothing until that rule is added.
            s += "<td align='" + align[c] + (is_number_cell(row[c]) ? "' class='num'>" : "'>");
            s += escape_html(cell_text(row[c]));
            s += "</td>";
        }
        s += "</tr>";
        add(std::move(s));
    }
    add("</tbody></table>");
}

}  // namespace detail

namespace {

std::string build_css() {
    // Palette colours are kept without the number sign that CSS needs.
    const auto c = [](std::string_view colour) { return "#" + std::string(colour); };
    using namespace palette;
    std::string css;
    // Each rule becomes one line with its own newline, such as p { margin:4px 0 7px 0; }, so a
    // further rule can be appended directly after the sheet.
    const auto rule = [&css](std::string_view selector, const std::string& body) {
        css += selector;
        css += " { ";
        css += body;
        css += " }\n";
    };
    rule("body", "font-family:'" + std::string(FONT) + "',sans-serif; font-size:9pt; color:" + c(INK) +
                     "; line-height:1.35;");
    rule("h2", "font-size:12.5pt; color:" + c(BRAND) + "; margin:20px 0 1px 0; page-break-after:avoid;");
    rule("hr", "border:0; border-top:1px solid " + c(RULE) + "; margin:0 0 8px 0;");
    rule("h3", "font-size:9.5pt; color:" + c(BRAND_SOFT) + "; margin:13px 0 4px 0; page-break-after:avoid;");
    rule("p", "margin:4px 0 7px 0;");
    rule(".lead", "color:" + c(MUTED) + "; margin:0 0 8px 0;");
    // Elements inside inherit the line height of 1 unless their own class sets another, as the
    // kicker, title, sub and note classes do.
    rule(".cover", "text-align:center; line-height:1;");
    rule(".cover-pad", "font-size:11pt; line-height:1; margin:0;");
    rule(".cover-kicker", "font-size:8.5pt; font-weight:600; color:" + c(MUTED) +
                              "; letter-spacing:2px; line-height:1.4; margin:22px 0 0 0;");
    rule(".cover-title", "font-size:25pt; font-weight:600; color:" + c(BRAND) + "; line-height:1.25; margin:10px 0 6px 0;");
    rule(".cover-sub", "font-size:10pt; font-weight:600; color:" + c(MUTED) + "; letter-spacing:1.5px; line-height:1.4;");
    rule(".cover-note", "font-size:8.5pt; color:" + c(MUTED) +
                            "; line-height:1.45; text-align:center; margin:26px 40px 0 40px;");
    rule("table.meta", "border-collapse:collapse;");
    rule("table.meta td", "border:0; padding:4px 12px; font-size:9.5pt; line-height:1.35;");
    rule("td.meta-k", "color:" + c(MUTED) + "; text-align:right;");
    rule("td.meta-v", "color:" + c(INK) + "; font-weight:600; text-align:left;");
    rule(".toc-title", "font-size:14pt; font-weight:600; color:" + c(BRAND) + "; margin:0 0 2px 0;");
    rule("table.toc", "border-collapse:collapse;");
    rule("table.toc td", "border:0; padding:3px 0; font-size:9.5pt;");
    rule("td.toc-1", "font-weight:600; color:" + c(BRAND) + ";");
    rule("td.toc-2", "color:" + c(INK) + "; padding-left:18px;");
    rule("td.toc-p", "text-align:right; color:" + c(MUTED) + "; width:44px;");
    rule("table.data", "border-collapse:collapse; margin:4px 0 10px 0;");
    // The text and border colours here, like the caption colour in .figcap, are written out, so a
    // change to the palette does not reach them.
    rule("table.data th", "background:" + c(HEAD_BG) +
                              "; color:#1F3648; font-weight:600; border:1px solid #8FA5B5; text-align:center;");
    // Cell padding and font size come from the attributes add_data_table writes on the table, and
    // the stripe from the style of each row; a background set here would cover the stripe.
    rule("table.data td", "border:1px solid " + c(CELL_EDGE) + "; vertical-align:top;");
    rule("table.figure", "border-collapse:collapse; margin:8px 0 4px 0; width:100%;");
    rule("table.figure td", "border:0; padding:0; line-height:1; text-align:center;");
    rule(".figcap", "text-align:center; font-size:8pt; font-style:italic; color:#52616D; line-height:1.3; "
                    "margin:5px 0 12px 0;");
    return css;
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid and later
// calls cost nothing. Initialisation of a local static is thread-safe.
const std::string& report_css() {
    static const std::string css = build_css();
    return css;
}

}  // namespace kelvara::reports
