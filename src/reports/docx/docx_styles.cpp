// The styles part of the Word report: the blank document's styles with the
// report's font, sizes and colours on "Normal", "Title", "Heading 1" and
// "Heading 2".
#include <string>

#include "reports/docx/docx_parts.h"
#include "reports/common/export_common.h"

namespace kelvara::reports::detail::docx {

namespace {

// Builds the style sheet as one string, with small helpers returning run-property fragments that
// the heading and title styles splice in at the places the schema's element order gives them.
// Character and paragraph settings cascade from the document defaults through "Normal" to the
// styles based on it, so a change to "Normal" reaches the headings, the header and the footer
// unless they override it. The style ids are a contract with the other parts: the body names
// "Heading1" and "Heading2", and the data tables name "TableGrid". Nothing is kept between calls.
std::string fonts() {
    const std::string font(palette::FONT);
    return "<w:rFonts w:ascii=\"" + font + "\" w:hAnsi=\"" + font + "\"/>";
}

// The attribute counts half-points: 12.5 pt is written as 25 and 9.5 pt as 19.
std::string size(double pt) { return "<w:sz w:val=\"" + half_points(pt) + "\"/>"; }

std::string color(std::string_view rgb) { return "<w:color w:val=\"" + std::string(rgb) + "\"/>"; }

// A heading style: kept with the next paragraph, bold, in the report font.
std::string heading(std::string_view id, std::string_view name, int level, std::string_view before, double pt,
                    std::string_view rgb, std::string_view complex_size) {
    // Id and name go in unescaped, so they must hold no markup characters. `before` is in
    // twentieths of a point, while `complex_size` is in half-points and applies only to complex
    // scripts. The zero after-spacing overrides the 5 pt inherited from Normal.
    return "<w:style w:type=\"paragraph\" w:styleId=\"" + std::string(id) + "\"><w:name w:val=\"" +
           std::string(name) +
           "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:uiPriority w:val=\"9\"/>"
           "<w:qFormat/><w:pPr><w:keepNext/><w:keepLines/><w:spacing w:before=\"" +
           std::string(before) + "\" w:after=\"0\"/><w:outlineLvl w:val=\"" + std::to_string(level) +
           "\"/></w:pPr><w:rPr>" + fonts() + "<w:b/><w:bCs/>" + color(rgb) + size(pt) + "<w:szCs w:val=\"" +
           std::string(complex_size) + "\"/></w:rPr></w:style>";
}

// Header and footer paragraphs: tab stops at the centre and the right edge.
std::string header_footer_style(std::string_view id, std::string_view name) {
    // Tab positions are in twentieths of a point: 4680 is 3.25 inches and 9360 is 6.5 inches. They
    // are fixed, so they do not follow a change of page margins.
    return "<w:style w:type=\"paragraph\" w:styleId=\"" + std::string(id) + "\"><w:name w:val=\"" +
           std::string(name) +
           "\"/><w:basedOn w:val=\"Normal\"/><w:uiPriority w:val=\"99\"/><w:unhideWhenUsed/><w:pPr><w:tabs>"
           "<w:tab w:val=\"center\" w:pos=\"4680\"/><w:tab w:val=\"right\" w:pos=\"9360\"/></w:tabs>"
           "<w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:style>";
}

// The 108 twips on each side are also counted in text_width_twips and row_fits_page as 2 * 108;
// change them together, or columns come out too narrow for their numbers.
constexpr std::string_view CELL_MARGINS =
    "<w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/>"
    "<w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar>";

}  // namespace

std::string styles_xml() {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Calibri\" w:eastAsia=\"Calibri\" "
        "w:hAnsi=\"Calibri\" w:cs=\"Times New Roman\"/><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/>"
        "<w:lang w:val=\"en-US\" w:eastAsia=\"en-US\" w:bidi=\"ar-SA\"/></w:rPr></w:rPrDefault>"
        "<w:pPrDefault><w:pPr><w:spacing w:after=\"200\" w:line=\"276\" w:lineRule=\"auto\"/></w:pPr>"
        "</w:pPrDefault></w:docDefaults>";
    // Normal: the report font at 9 pt with 5 pt after each paragraph.
    s += "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/>"
         "<w:pPr><w:spacing w:after=\"" +
         spacing_twips(5) + "\"/></w:pPr><w:rPr>" + fonts() + size(9) + "</w:rPr></w:style>";
    s += "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
         "<w:name w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/><w:unhideWhenUsed/>"
         "</w:style>";
    // The cover table names no style, so it takes its cell padding from this default and has no
    // borders.
    s += "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
         "<w:uiPriority w:val=\"99\"/><w:semiHidden/><w:unhideWhenUsed/><w:tblPr><w:tblInd w:w=\"0\" "
         "w:type=\"dxa\"/>" +
         std::string(CELL_MARGINS) + "</w:tblPr></w:style>";
    s += "<w:style w:type=\"numbering\" w:default=\"1\" w:styleId=\"NoList\"><w:name w:val=\"No List\"/>"
         "<w:uiPriority w:val=\"99\"/><w:semiHidden/><w:unhideWhenUsed/></w:style>";
    s += "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/><w:basedOn w:val=\"Normal\"/>"
         "<w:next w:val=\"Normal\"/><w:uiPriority w:val=\"10\"/><w:qFormat/><w:pPr><w:keepNext/><w:pBdr>"
         "<w:bottom w:val=\"single\" w:sz=\"8\" w:space=\"4\" w:color=\"4F81BD\"/></w:pBdr>"
         "<w:spacing w:after=\"300\" w:line=\"240\" w:lineRule=\"auto\"/><w:contextualSpacing/></w:pPr><w:rPr>" +
         fonts() + "<w:b/>" + color(palette::BRAND) + "<w:spacing w:val=\"5\"/><w:kern w:val=\"28\"/>" + size(25) +
         "<w:szCs w:val=\"52\"/></w:rPr></w:style>";
    // Level 0 is the top outline level. 480 is 24 pt of space before the heading.
    s += heading("Heading1", "heading 1", 0, "480", 12.5, palette::BRAND, "28");
    s += heading("Heading2", "heading 2", 1, "200", 9.5, palette::BRAND_SOFT, "26");
    s += header_footer_style("Header", "header");
    s += header_footer_style("Footer", "footer");
    // Normal's own 5 pt after a paragraph outranks the zero here, which is why append_data_rows
    // sets zero on each cell paragraph itself.
    s += "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/>"
         "<w:basedOn w:val=\"TableNormal\"/><w:uiPriority w:val=\"59\"/><w:pPr><w:spacing w:after=\"0\" "
         "w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblBorders>";
    // Border widths are in eighths of a point, so 4 draws a half-point line. The sides stay in
    // schema order.
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        s += "<w:" + std::string(side) + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>";
    s += "</w:tblBorders>" + std::string(CELL_MARGINS) + "</w:tblPr></w:style>";
    return s + "</w:styles>";
}

}  // namespace kelvara::reports::detail::docx
