// The workbook-wide parts: shared strings, formats, the workbook with its
// sheets and defined names, the document properties and the package lists.
#include <algorithm>
#include <cstdio>

#include "config/version.h"
#include "reports/common/export_common.h"
#include "reports/ooxml/ooxml_parts.h"
#include "reports/xlsx/xlsx_parts.h"

namespace kelvara::reports::detail::xlsx {

namespace {

// Builds the XML of the parts of an .xlsx package that belong to the workbook as a whole. The part
// builders return text and write no file; what they say about sheets and strings comes from the
// WorkbookPlan or from plain counts. These have to agree: workbook_xml names sheet n as rIdn,
// workbook_rels_xml hands out those ids, and content_types_xml lists the same files, so both
// counts must equal the number of sheets in the plan and both shared_strings flags must match.
// Sheet names and shared strings go through escape_xstring first and XML escaping second.
constexpr std::string_view MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
using ooxml::OFFICE_REL;

bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether a text's white space holds only with xml:space="preserve": a
// reader may collapse white space at the ends, repeated, or other than a
// blank (LibreOffice shows "a  b" as "a b" without it).
bool needs_preserve(std::string_view text) {
    // front and back must not be called on an empty text.
    if (text.empty()) return false;
    if (is_xml_space(text.front()) || is_xml_space(text.back())) return true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t' || text[i] == '\n' || text[i] == '\r') return true;
        // A single blank between words needs nothing, so "a b" gives false and "a  b" gives true.
        if (text[i] == ' ' && i + 1 < text.size() && is_xml_space(text[i + 1])) return true;
    }
    return false;
}

// Independent of the locale, and bytes of 0x80 and above stay as they are, so UTF-8 names are not
// damaged.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Whether the text at `at` has the form of an escape: "_x", four hex
// digits in either case, "_".
bool opens_escape(std::string_view text, std::size_t at) {
    // The form is seven bytes long; the length is tested first so that text[at + 6] is never read
    // past the end. "_x000D_" matches, "_x00D_" does not.
    if (at + 7 > text.size() || text.compare(at, 2, "_x") != 0 || text[at + 6] != '_') return false;
    for (std::size_t k = at + 2; k < at + 6; ++k)
        if (!is_hex_digit(text[k])) return false;
    return true;
}

void append_escape(std::string& out, unsigned code) {
    // Exactly room for "_x", four digits, "_" and the closing null. The codes passed in are below
    // 0x80, so four digits are enough.
    char buf[8];
    std::snprintf(buf, sizeof buf, "_x%04X_", code);
    out += buf;
}

}  // namespace

// Carries characters that XML cannot hold as _xHHHH_, the form spreadsheet readers turn back into
// the character. Text that already looks like such an escape must not be turned back, so its
// underscore is escaped itself: "_x0041_" becomes "_x005F_x0041_".
std::string escape_xstring(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const auto u = static_cast<unsigned char>(ch);
        // Tab and line feed are legal in XML and stay. A carriage return is legal too, but an XML
        // parser would read it as a line feed, so it goes out as _x000D_.
        if (u < 0x20 && ch != '\t' && ch != '\n') append_escape(out, u);
        else if (ch == '_' && opens_escape(text, i)) append_escape(out, '_');
        else out += ch;
    }
    return out;
}

namespace {

// Puts full opacity before six hex digits given without "#": "1F3648" becomes "FF1F3648".
std::string argb(std::string_view rgb) { return "FF" + std::string(rgb); }

// The defined names of the sheets, in the workbook's order: by name, the
// filter ranges before the print titles, then by the sheet's name in lower
// case (ASCII letters only, byte by byte).
struct DefinedName {
    // Sort key: "0" for a filter range or "1" for print titles, then the quoted sheet name in
    // lower case and the name's own ending.
    std::string key;
    // The complete definedName element, written out once the order is known.
    std::string xml;
};

std::vector<DefinedName> defined_names(const WorkbookPlan& plan) {
    std::vector<DefinedName> names;
    for (std::size_t i = 0; i < plan.sheets.size(); ++i) {
        const SheetPlan& sheet = plan.sheets[i];
        // Sheets without a table get no names but still count in i, because localSheetId is the
        // sheet's zero-based place among all sheets.
        if (sheet.table == nullptr) continue;
        const std::string quoted = quoted_sheet_name(sheet.name);
        std::string lower = quoted;
        std::transform(lower.begin(), lower.end(), lower.begin(), ascii_lower);
        const std::string id = std::to_string(i);
        // The filter starts at the header in row 2 and the data follow from row 3, so ten rows end
        // at 2 + 10 = 12. The width counts the columns that continue long texts as well. A table
        // without rows gets no filter range.
        if (sheet.rows > 0) {
            std::string xml = "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + id + "\" hidden=\"1\">";
            append_escaped(xml, escape_xstring(quoted) + "!$A$2:$" + column_letters(table_columns(sheet) - 1) + "$" +
                                    std::to_string(2 + sheet.rows));
            names.push_back({"0" + lower + "!_filterdatabase", xml + "</definedName>"});
        }
        std::string xml = "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"" + id + "\">";
        // Rows 1 and 2, the caption and the header, repeat on each printed page.
        append_escaped(xml, escape_xstring(quoted) + "!$1:$2");
        names.push_back({"1" + lower + "!print_titles", xml + "</definedName>"});
    }
    // A quoted name starts with an apostrophe, which sorts before letters and digits, so within
    // each group the quoted names come before the plain ones. Keys are distinct as long as no two
    // sheet names differ merely in ASCII case.
    std::sort(names.begin(), names.end(), [](const DefinedName& a, const DefinedName& b) { return a.key < b.key; });
    return names;
}

}  // namespace

std::string quoted_sheet_name(std::string_view name) {
    // Any other byte, such as a blank, a hyphen or part of a non-ASCII letter, brings the quotes.
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    });
    if (plain) return std::string(name);
    std::string out = "'";
    for (char c : name) {
        out += c;
        // An apostrophe inside the quotes is doubled, so Soil's becomes 'Soil''s'.
        if (c == '\'') out += c;
    }
    return out + "'";
}

std::string shared_strings_xml(const WorkbookPlan& plan) {
    std::string out(XML_HEAD);
    // count is the number of cells that hold a shared text, uniqueCount the number of different
    // texts. Cells name a text by its position, so the entries must keep the order of plan.shared.
    out += "<sst xmlns=\"" + std::string(MAIN_NS) + "\" count=\"" + std::to_string(plan.text_cells) +
           "\" uniqueCount=\"" + std::to_string(plan.shared.size()) + "\">";
    for (std::string_view text : plan.shared) {
        const std::string carried = escape_xstring(text);
        // Tested on the escaped text: a carriage return is _x000D_ by now and no longer counts as
        // white space, while tabs and line feeds still do.
        const bool keep_space = needs_preserve(carried);
        out += keep_space ? "<si><t xml:space=\"preserve\">" : "<si><t>";
        append_escaped(out, carried);
        out += "</t></si>";
    }
    return out + "</sst>";
}

// Writes the formats up to last_style and leaves out the later ones. The blocks build on one
// another: fontId, fillId and borderId are positions in the lists, so they hold only if the blocks
// run in this order and TITLE, HEADER, BODY and STRIPED ascend. A new font, fill or border must go
// at the end of its list, or the written ids point to the wrong entry.
std::string styles_xml(int last_style) {
    // Closes the font element too, so each user of it leaves the element open.
    const std::string font_name = "<name val=\"" + std::string(palette::FONT) + "\"/><family val=\"2\"/></font>";
    const auto solid = [](std::string_view rgb) {
        return "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + argb(rgb) +
               "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
    };
    std::vector<std::string> fonts{
        "<font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/><scheme val=\"minor\"/></font>"};
    // Spreadsheet programs reserve fills 0 and 1 for these two patterns, so the first fill of our
    // own is number 2.
    std::vector<std::string> fills{"<fill><patternFill patternType=\"none\"/></fill>",
                                   "<fill><patternFill patternType=\"gray125\"/></fill>"};
    std::vector<std::string> borders{"<border><left/><right/><top/><bottom/><diagonal/></border>"};
    std::vector<std::string> xfs{"<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"};
    const std::string edge = "<color rgb=\"" + argb(palette::CELL_EDGE) + "\"/>";
    // Ends the xf element that the two body formats leave open.
    const std::string body_align = "<alignment vertical=\"top\" wrapText=\"1\"/></xf>";
    if (last_style >= TITLE) {
        fonts.push_back("<font><b/><sz val=\"12\"/><color rgb=\"FFFFFFFF\"/>" + font_name);
        fills.push_back(solid(palette::BRAND));
        xfs.push_back("<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" "
                      "applyFill=\"1\" applyAlignment=\"1\"><alignment vertical=\"center\"/></xf>");
    }
    // Adds font 2, fill 3 and border 1, the thin frame that the body formats use again.
    if (last_style >= HEADER) {
        fonts.push_back("<font><b/><sz val=\"9\"/><color rgb=\"FF1F3648\"/>" + font_name);
        fills.push_back(solid(palette::HEAD_BG));
        borders.push_back("<border><left style=\"thin\">" + edge + "</left><right style=\"thin\">" + edge +
                          "</right><top style=\"thin\">" + edge + "</top><bottom style=\"thin\">" + edge +
                          "</bottom><diagonal/></border>");
        xfs.push_back("<xf numFmtId=\"0\" fontId=\"2\" fillId=\"3\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" "
                      "applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\"><alignment horizontal=\"center\" "
                      "vertical=\"center\" wrapText=\"1\"/></xf>");
    }
    // Adds font 3 but no fill, so the numbering of the fills does not move here.
    if (last_style >= BODY) {
        fonts.push_back("<font><sz val=\"9\"/><color theme=\"1\"/>" + font_name);
        xfs.push_back("<xf numFmtId=\"0\" fontId=\"3\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" "
                      "applyBorder=\"1\" applyAlignment=\"1\">" + body_align);
    }
    // Differs from the body format just by fill 4; font 3 and border 1 are shared with it.
    if (last_style >= STRIPED) {
        fills.push_back(solid(palette::STRIPE));
        xfs.push_back("<xf numFmtId=\"0\" fontId=\"3\" fillId=\"4\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" "
                      "applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\">" + body_align);
    }
    std::string out(XML_HEAD);
    out += "<styleSheet xmlns=\"" + std::string(MAIN_NS) + "\">";
    // Takes the count from the list itself, so the two cannot disagree when a format is added.
    const auto list = [&out](std::string_view tag, const std::vector<std::string>& items) {
        out += "<" + std::string(tag) + " count=\"" + std::to_string(items.size()) + "\">";
        for (const std::string& item : items) out += item;
        out += "</" + std::string(tag) + ">";
    };
    // The schema fixes the order of these elements: fonts, fills, borders, cellStyleXfs, cellXfs,
    // cellStyles.
    list("fonts", fonts);
    list("fills", fills);
    list("borders", borders);
    out += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    list("cellXfs", xfs);
    out += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "</styleSheet>";
    return out;
}

std::string workbook_xml(const WorkbookPlan& plan) {
    std::string out(XML_HEAD);
    out += "<workbook xmlns=\"" + std::string(MAIN_NS) + "\" xmlns:r=\"" + std::string(ooxml::RELATIONSHIPS_NS) +
           "\">";
    // The one window the sheets' views name (workbookViewId 0); its size and
    // place are the reader's own.
    out += "<bookViews><workbookView/></bookViews><sheets>";
    for (std::size_t i = 0; i < plan.sheets.size(); ++i) {
        out += "<sheet name=\"";
        append_escaped(out, escape_xstring(plan.sheets[i].name), true);
        // Counted from 1, and the same number serves as sheetId and in the rId that
        // workbook_rels_xml gives the sheet's file.
        const std::string id = std::to_string(i + 1);
        out += "\" sheetId=\"" + id + "\" r:id=\"rId" + id + "\"/>";
    }
    out += "</sheets>";
    const std::vector<DefinedName> names = defined_names(plan);
    // The element is left out when no sheet holds a table.
    if (!names.empty()) {
        out += "<definedNames>";
        for (const DefinedName& name : names) out += name.xml;
        out += "</definedNames>";
    }
    // No calculation properties: the workbook holds no formula.
    return out + "</workbook>";
}

// The program that wrote the workbook, its version beside its name: the
// AppVersion element is left out, since Office reads it as a version of its
// own (digits, a point, four digits) and repairs a file that holds another.
// The lists of sheets and named ranges are left out too: no reader needs
// them, and Office repairs a file whose lists disagree with its workbook.
std::string app_xml() {
    std::string out(XML_HEAD);
    out += "<Properties xmlns=\"" + std::string(ooxml::EXTENDED_PROPERTIES_NS) + "\"><Application>";
    append_escaped(out, std::string(app_name) + " " + app_version);
    return out + "</Application></Properties>";
}

std::string core_xml(std::string_view title, std::string_view author, std::time_t when) {
    // Broken down as UTC, which the literal Z in the format states. A time of 0 gives
    // 1970-01-01T00:00:00Z, 20 characters, well within the buffer. The same stamp serves as
    // created and modified.
    std::tm utc{};
    ::gmtime_r(&when, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string out = ooxml::core_properties_head() + "<dc:title>";
    append_escaped(out, title);
    out += "</dc:title><dc:creator>";
    append_escaped(out, author);
    out += "</dc:creator><cp:lastModifiedBy>";
    append_escaped(out, author);
    out += "</cp:lastModifiedBy><dcterms:created xsi:type=\"dcterms:W3CDTF\">" + std::string(stamp) +
           "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + std::string(stamp) +
           "</dcterms:modified></cp:coreProperties>";
    return out;
}

std::string content_types_xml(std::size_t sheets, bool shared_strings) {
    const std::string office = "application/vnd.openxmlformats-officedocument.";
    std::string out = ooxml::content_types_head();
    // The type strings joined in the calls below are temporaries; they live until the call ends,
    // long enough for the views taken here.
    const auto override_part = [&out](std::string_view name, std::string_view type) {
        out += ooxml::override_part(name, type);
    };
    override_part("/docProps/app.xml", office + "extended-properties+xml");
    override_part("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
    override_part("/xl/styles.xml", office + "spreadsheetml.styles+xml");
    override_part("/xl/theme/theme1.xml", office + "theme+xml");
    override_part("/xl/workbook.xml", office + "spreadsheetml.sheet.main+xml");
    // Sheet files are numbered from 1, matching the targets in workbook_rels_xml.
    for (std::size_t i = 1; i <= sheets; ++i)
        override_part("/xl/worksheets/sheet" + std::to_string(i) + ".xml", office + "spreadsheetml.worksheet+xml");
    if (shared_strings) override_part("/xl/sharedStrings.xml", office + "spreadsheetml.sharedStrings+xml");
    return out + "</Types>";
}

// Links the workbook to its files. The targets have no leading slash and are relative to the
// workbook's folder, so "styles.xml" here is "/xl/styles.xml" in the content types.
std::string workbook_rels_xml(std::size_t sheets, bool shared_strings) {
    std::string out(XML_HEAD);
    out += "<Relationships xmlns=\"" + std::string(ooxml::PACKAGE_RELATIONSHIPS_NS) + "\">";
    // One counter runs through all the links, so the sheets must come first to receive rId1 to
    // rIdn as workbook_xml expects. Two sheets take rId1 and rId2, the theme rId3, the styles rId4
    // and the shared strings rId5.
    std::size_t id = 0;
    const auto rel = [&](std::string_view type, const std::string& target) {
        out += ooxml::relationship("rId" + std::to_string(++id), std::string(OFFICE_REL) + std::string(type), target);
    };
    for (std::size_t i = 1; i <= sheets; ++i) rel("worksheet", "worksheets/sheet" + std::to_string(i) + ".xml");
    rel("theme", "theme/theme1.xml");
    rel("styles", "styles.xml");
    // Comes last, so leaving it out shifts no other id.
    if (shared_strings) rel("sharedStrings", "sharedStrings.xml");
    return out + "</Relationships>";
}

}  // namespace kelvara::reports::detail::xlsx
