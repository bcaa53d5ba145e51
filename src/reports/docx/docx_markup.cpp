// Measures, text runs and paragraphs of the Word report.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/base/numtext.h"
#include "reports/docx/docx_parts.h"
#include "reports/common/export_common.h"
#include "reports/ooxml/ooxml_parts.h"

namespace kelvara::reports::detail::docx {

namespace {

// Rounds to the nearest whole number, a half going to the even neighbour.
long long round_even(double v) {
    // nearbyint follows the thread's floating-point rounding mode; under the default mode 2.5
    // gives 2 and 3.5 gives 4.
    return static_cast<long long>(std::nearbyint(v));
}

using ooxml::append_escaped;

// Writes one stretch of text as a w:t. An empty stretch writes nothing, so two tabs in a row, or a
// text that ends in a break, leave no empty element behind.
void close_piece(std::string& out, std::string_view piece) {
    if (piece.empty()) return;
    // White space at either end is kept only when the run says so.
    const bool keep = core::strip(piece).size() != piece.size();
    // Without the attribute Word drops the outer blanks: "Page " in the footer would lose the
    // blank that parts it from the page number.
    out += keep ? "<w:t xml:space=\"preserve\">" : "<w:t>";
    append_escaped(out, piece);
    out += "</w:t>";
}

// Only the value is escaped; the name goes in as it stands and must be a plain element name
// without the "w:" prefix.
std::string element_with_val(std::string_view name, std::string_view val) {
    std::string s = "<w:";
    s += name;
    s += " w:val=\"";
    s += escape_attribute(val);
    s += "\"/>";
    return s;
}

}  // namespace

// The cast drops the fraction toward zero. The side margin of 1.9 cm becomes 684000 EMU.
long long cm_to_emu(double cm) { return static_cast<long long>(cm * static_cast<double>(EMU_PER_CM)); }
long long pt_to_emu(double pt) { return static_cast<long long>(pt * static_cast<double>(EMU_PER_PT)); }

// The side margin's 684000 EMU divided by 635 is 1077.17, so it is held as 1077 twips.
long long emu_to_twips(long long emu) {
    return round_even(static_cast<double>(emu) / static_cast<double>(EMU_PER_TWIP));
}

// The size passes through whole EMU first and the doubled value is then cut, not rounded: 6.8 pt
// is 86360 EMU, back to 6.8, doubled to 13.6, written as "13".
std::string half_points(double pt) {
    const double points = static_cast<double>(pt_to_emu(pt)) / static_cast<double>(EMU_PER_PT);
    return std::to_string(static_cast<long long>(points * 2.0));
}

// A point is 12700 EMU and so 20 twips: 7.5 pt is 95250 EMU and gives "150".
std::string spacing_twips(double pt) { return std::to_string(emu_to_twips(pt_to_emu(pt))); }

// No columns gives 0 before the division below can yield an infinity, which has no valid
// conversion to an integer.
long long column_width_twips(std::size_t columns) {
    if (columns == 0) return 0;
    // The margins as the section holds them (whole twips), not as asked.
    const long long side = emu_to_twips(cm_to_emu(MARGIN_SIDE_CM)) * EMU_PER_TWIP;
    // With side margins of 1077 twips the writing width is 12240 - 2154 = 10086 twips, or 6404610
    // EMU. Shared by four columns it is 1601152.5 EMU, cut to 1601152, which is 2521 twips; the
    // four together take 10084 and stay within the margins.
    const long long writing = PAGE_WIDTH_TWIPS * EMU_PER_TWIP - 2 * side;
    const auto column = static_cast<long long>(static_cast<double>(writing) / static_cast<double>(columns));
    return emu_to_twips(column);
}

std::string escape_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped(out, text);
    return out;
}

// The extra flag escapes the double quotation mark too, since the callers here put the result
// between double quotes, where a bare one would end the value early.
std::string escape_attribute(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped(out, text, true);
    return out;
}

std::string run_text(std::string_view text) {
    std::string out;
    append_run_text(out, text);
    return out;
}

// Cuts the text at each tab, carriage return and line feed, and writes the stretch before the
// separator and then its element. "a\r\nb" gives a w:t for "a", two w:br and a w:t for "b": the
// pair is not merged into one break.
void append_run_text(std::string& out, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\t' && c != '\r' && c != '\n') continue;
        close_piece(out, text.substr(start, i - start));
        out += c == '\t' ? "<w:tab/>" : "<w:br/>";
        start = i + 1;
    }
    // The stretch after the last separator, or the whole text when there is none. If the text ends
    // in a separator, start equals the size, which substr accepts, and nothing is written.
    close_piece(out, text.substr(start));
}

// Align::None also reads "left" here; paragraph_properties keeps the two apart by not asking for a
// word when the alignment is None.
std::string_view align_word(Align align) {
    switch (align) {
        case Align::Center: return "center";
        case Align::Right: return "right";
        default: return "left";
    }
}

// An unknown or empty word becomes Left, never None, so a paragraph given this result writes its
// alignment explicitly.
Align align_from_word(std::string_view word) {
    if (word == "center") return Align::Center;
    if (word == "right") return Align::Right;
    return Align::Left;
}

// The schema fixes the order of these children, so a new property has to go in at its place in the
// sequence and not simply at the end.
std::string run_properties(const RunFormat& f) {
    std::string s;
    if (f.font) {
        const std::string font = escape_attribute(palette::FONT);
        s += "<w:rFonts w:ascii=\"" + font + "\" w:hAnsi=\"" + font + "\"/>";
    }
    // Bold and italic have three states: unset leaves the choice to the style, true switches it
    // on, and false writes a value of 0, which switches off what the style would give.
    if (f.bold) s += *f.bold ? "<w:b/>" : "<w:b w:val=\"0\"/>";
    if (f.italic) s += *f.italic ? "<w:i/>" : "<w:i w:val=\"0\"/>";
    if (!f.color.empty()) s += element_with_val("color", f.color);
    if (f.size_pt) s += element_with_val("sz", half_points(*f.size_pt));
    return s.empty() ? s : "<w:rPr>" + s + "</w:rPr>";
}

// As with runs, the children follow the schema's order: style, keep with next, spacing, alignment.
// With nothing set the result is empty and no w:pPr is written.
std::string paragraph_properties(const ParagraphFormat& f) {
    std::string s;
    if (!f.style_id.empty()) s += element_with_val("pStyle", f.style_id);
    if (f.keep_with_next) s += "<w:keepNext/>";
    // Both distances share one w:spacing element, written when either is given; the one not given
    // is left out, so the style's value still holds. 6 pt after and 12 pt before give
    // w:after="120" w:before="240" in the default order.
    if (f.space_after_pt || f.space_before_pt) {
        const std::string after =
            f.space_after_pt ? " w:after=\"" + spacing_twips(*f.space_after_pt) + "\"" : std::string();
        const std::string before =
            f.space_before_pt ? " w:before=\"" + spacing_twips(*f.space_before_pt) + "\"" : std::string();
        s += "<w:spacing" + (f.after_first ? after + before : before + after) + "/>";
    }
    // None writes no w:jc, which leaves the alignment to the paragraph style; Left writes it and
    // overrides the style.
    if (f.align != Align::None) s += element_with_val("jc", align_word(f.align));
    return s.empty() ? s : "<w:pPr>" + s + "</w:pPr>";
}

std::string paragraph(const ParagraphFormat& paragraph_format, std::string_view text,
                      const std::optional<RunFormat>& run_format) {
    std::string s = "<w:p>" + paragraph_properties(paragraph_format);
    // A given run format keeps the run even when the text is empty; the run then holds its
    // properties and no w:t.
    if (!text.empty() || run_format) {
        s += "<w:r>";
        if (run_format) s += run_properties(*run_format);
        s += run_text(text);
        s += "</w:r>";
    }
    return s + "</w:p>";
}

// Because bold and italic are plain flags here, run_properties writes both in either state. An
// empty colour is still left out, and so is each spacing that is not given.
std::string styled(std::string_view text, double size_pt, std::string_view color, bool bold, bool italic, Align align,
                   std::optional<double> space_after_pt, std::optional<double> space_before_pt) {
    ParagraphFormat pf;
    pf.align = align;
    pf.space_after_pt = space_after_pt;
    pf.space_before_pt = space_before_pt;
    RunFormat rf;
    rf.font = true;
    rf.bold = bold;
    rf.italic = italic;
    rf.color = std::string(color);
    rf.size_pt = size_pt;
    return paragraph(pf, text, rf);
}

// The break type makes this a new page; the w:br that append_run_text writes has no type and only
// starts a new line.
std::string page_break() { return "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>"; }

// A field in its long form: begin, instruction, separate, shown result, end. Word needs the marks
// in this order. The instruction collects heading levels 1 to 2, and the text between separate and
// end is what the reader sees until the field is updated, which settings_xml() requests on
// opening.
std::string contents_field() {
    return "<w:p><w:r>"
           "<w:fldChar w:fldCharType=\"begin\"/>"
           "<w:instrText xml:space=\"preserve\"> TOC \\o \"1-2\" \\h \\z \\u </w:instrText>"
           "<w:fldChar w:fldCharType=\"separate\"/>"
           "<w:t>Right-click here and choose \u201CUpdate Field\u201D to build the contents.</w:t>"
           "<w:fldChar w:fldCharType=\"end\"/>"
           "</w:r></w:p>";
}

}  // namespace kelvara::reports::detail::docx
