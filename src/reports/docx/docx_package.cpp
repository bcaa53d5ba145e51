// The fixed parts of the Word package and its packing into a zip file.
#include <algorithm>
#include <string>
#include <thread>

#include "config/version.h"
#include "reports/ooxml/block_deflate.h"
#include "reports/docx/docx_parts.h"
#include "reports/common/export_common.h"
#include "reports/ooxml/ooxml_parts.h"
#include "reports/ooxml/ooxml_zip.h"

namespace kelvara::reports::detail::docx {

namespace {

using ooxml::OFFICE_REL;
using ooxml::relationship;
using ooxml::XML_DECLARATION;

// Also used alone by settings_xml(), whose markup needs no prefix but w.
constexpr std::string_view W_NS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// The declarations for the root elements of the document, header and footer. It begins with a
// blank so that it can follow the element name directly. Every prefix used below those roots must
// be declared here, among them wp, a and pic from inline_picture() and r for relationship ids; an
// undeclared prefix makes the part unreadable as XML.
std::string namespaces() {
    return " xmlns:w=\"" + std::string(W_NS) + "\" xmlns:r=\"" + std::string(ooxml::RELATIONSHIPS_NS) +
           "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
           " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
           " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";
}

// Names the content type of each part that pack() writes under its own path. A part added there
// needs an entry here, with a leading slash that the zip entry name does not have. Pictures need
// no entry of their own: the png default covers them by extension, so a picture in another format
// would need another default.
std::string content_types_xml() {
    const std::string wml = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    using ooxml::override_part;
    return ooxml::content_types_head() + "<Default Extension=\"png\" ContentType=\"image/png\"/>" +
           override_part("/word/document.xml", wml + "document.main+xml") +
           override_part("/word/styles.xml", wml + "styles+xml") +
           override_part("/word/settings.xml", wml + "settings+xml") +
           override_part("/word/header1.xml", wml + "header+xml") +
           override_part("/word/footer1.xml", wml + "footer+xml") +
           override_part("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml") +
           override_part("/docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml") +
           "</Types>";
}

// The relationships of word/document.xml. rId1 to rId4 are taken by the fixed parts, and
// document_tail() refers to the header and footer as rId3 and rId4, so the numbers must change in
// both places together. A picture's rel_id must differ from these four and match the id given to
// inline_picture().
std::string document_rels_xml(const std::vector<MediaFile>& media) {
    std::string s = std::string(XML_DECLARATION) + "<Relationships xmlns=\"" +
                    std::string(ooxml::PACKAGE_RELATIONSHIPS_NS) + "\">" +
                    relationship("rId1", std::string(OFFICE_REL) + "styles", "styles.xml") +
                    relationship("rId2", std::string(OFFICE_REL) + "settings", "settings.xml") +
                    relationship("rId3", std::string(OFFICE_REL) + "header", "header1.xml") +
                    relationship("rId4", std::string(OFFICE_REL) + "footer", "footer1.xml");
    // Targets are relative to the word folder: "media/image1.png" here is the entry that pack()
    // stores as word/media/image1.png.
    for (const MediaFile& m : media) s += relationship(m.rel_id, std::string(OFFICE_REL) + "image", "media/" + m.name);
    return s + "</Relationships>";
}

std::string app_xml() {
    return std::string(XML_DECLARATION) +
           "<Properties xmlns=\"" + std::string(ooxml::EXTENDED_PROPERTIES_NS) + "\" "
           "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
           "<Application>" +
           escape_text(app_name) +
           "</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>"
           "<LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>"
           "<HyperlinksChanged>false</HyperlinksChanged></Properties>";
}

// The page-band paragraph of the header and the footer: the report font at
// 7.5 pt in the muted colour.
RunFormat band_run(bool bold) {
    RunFormat rf;
    rf.font = true;
    // When not bold, the flag stays unset instead of being set to false, so no w:b is written and
    // the band's paragraph style decides.
    if (bold) rf.bold = true;
    rf.color = std::string(palette::MUTED);
    rf.size_pt = 7.5;
    return rf;
}

}  // namespace

std::string settings_xml() {
    // Fields, the contents among them, are brought up to date when the
    // document is opened; updateFields is the last child the schema allows
    // after what precedes it here.
    return std::string(XML_DECLARATION) + "<w:settings xmlns:w=\"" + std::string(W_NS) +
           "\"><w:zoom w:percent=\"100\"/><w:defaultTabStop w:val=\"720\"/>"
           "<w:characterSpacingControl w:val=\"doNotCompress\"/><w:updateFields w:val=\"true\"/></w:settings>";
}

// A part of its own with its own root, so it repeats the namespace declarations. It appears on the
// pages only through the rId3 reference in the section properties.
std::string header_xml() {
    ParagraphFormat pf;
    pf.style_id = "Header";
    pf.align = Align::Right;
    return std::string(XML_DECLARATION) + "<w:hdr" + namespaces() + ">" +
           paragraph(pf, "KELVARA  |  LATERALLY LOADED PILE ANALYSIS", band_run(true)) + "</w:hdr>";
}

std::string footer_xml() {
    ParagraphFormat pf;
    pf.style_id = "Footer";
    pf.align = Align::Center;
    // The blank after "Page" matters: close_piece() sees it at the end of the text and marks it to
    // be kept, so the number does not touch the word.
    std::string p = paragraph(pf, "Kelvara Engineering Report  |  Page ", band_run(false));
    // The page field goes just before the closing paragraph tag, after the run, because
    // w:fldSimple is a sibling of runs and not a child of one. This relies on paragraph() ending
    // its result with exactly "</w:p>"; anything added after that tag would shift the insertion
    // point into other markup.
    p.insert(p.size() - std::string_view("</w:p>").size(), "<w:fldSimple w:instr=\"PAGE\"/>");
    return std::string(XML_DECLARATION) + "<w:ftr" + namespaces() + ">" + p + "</w:ftr>";
}

// The title and the application name are escaped, while the time goes in as given, so the caller
// must pass it in the W3C form that PackageContent describes. The same time serves as created and
// modified.
std::string core_xml(std::string_view title, std::string_view created_utc) {
    const std::string app = escape_text(app_name);
    const std::string when(created_utc);
    return ooxml::core_properties_head() + "<dc:title>" +
           escape_text(title) + "</dc:title><dc:creator>" + app + "</dc:creator><dc:description></dc:description>" +
           "<cp:lastModifiedBy>" + app + "</cp:lastModifiedBy><cp:revision>1</cp:revision>" +
           "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + when + "</dcterms:created>" +
           "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + when + "</dcterms:modified></cp:coreProperties>";
}

// Leaves w:document and w:body open; document_tail() closes them, so the two belong together
// around the body's blocks.
std::string document_head() {
    return std::string(XML_DECLARATION) + "<w:document" + namespaces() + "><w:body>";
}

std::string document_tail() {
    // The same rounding as in column_width_twips(), giving 1077 twips, so that evenly shared table
    // columns fit the width between these margins.
    const std::string side = std::to_string(emu_to_twips(cm_to_emu(MARGIN_SIDE_CM)));
    // The section properties must be the last child of the body, and the schema wants the header
    // and footer references ahead of the page size and margins. The 1.8 cm bottom margin comes out
    // as 1020 twips; the header and footer distances of 720 twips are half an inch.
    return "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId3\"/>"
           "<w:footerReference w:type=\"default\" r:id=\"rId4\"/><w:pgSz w:w=\"" +
           std::to_string(PAGE_WIDTH_TWIPS) + "\" w:h=\"" + std::to_string(PAGE_HEIGHT_TWIPS) +
           "\"/><w:pgMar w:top=\"" + std::to_string(emu_to_twips(cm_to_emu(MARGIN_TOP_CM))) + "\" w:right=\"" + side +
           "\" w:bottom=\"" + std::to_string(emu_to_twips(cm_to_emu(MARGIN_BOTTOM_CM))) + "\" w:left=\"" + side +
           "\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/><w:cols w:space=\"720\"/>"
           "<w:docGrid w:linePitch=\"360\"/></w:sectPr></w:body></w:document>";
}

// Builds the whole part in memory, one piece after another. A piece with a table set is written as
// that table and its markup string is ignored. The tables are borrowed, so they must still exist
// when this runs.
std::string document_xml(const Body& body) {
    std::string s = document_head();
    for (const BodyPiece& piece : body) {
        if (piece.table != nullptr) append_report_table(s, *piece.table);
        else s += piece.markup;
    }
    return s + document_tail();
}

// Joins two stages: DocumentStream makes the markup in order, and deflate_blocks pulls it through
// the reader and compresses it. The reader holds a reference to the local stream, so it can be
// called only until this function returns.
DeflatedStream deflate_document(const Body& body) {
    DocumentStream stream(body, markup_workers(body));
    // hardware_concurrency() may return 0 when the count is unknown; raising it to 1 keeps the
    // unsigned cores - 1 below from wrapping to a huge number. One core then gives 0 workers, four
    // give 3 and sixteen give 8.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The markup's workers are busy at the start only; the fastest level
    // packs this very repetitive text nearly as small in a fraction of the
    // time.
    return deflate_blocks([&stream](char* out, std::size_t n) { return stream.read(out, n); }, 1,
                          std::min(cores - 1, 8u));
}

// Writes the entries one by one, with the content types first as is customary for these packages.
// The names must agree with content_types_xml() and the relationship parts, or Word cannot find a
// part. The document arrives already deflated, while the small parts are made here as plain text.
void pack(const PackageContent& content, int fd, const std::string& shown) {
    ooxml::ZipWriter zip(fd, shown, std::string(PACKAGE_NAME));
    zip.add("[Content_Types].xml", content_types_xml());
    zip.add("_rels/.rels", ooxml::package_rels_xml("word/document.xml"));
    zip.add("docProps/core.xml", core_xml(content.title, content.created_utc));
    zip.add("docProps/app.xml", app_xml());
    zip.add("word/document.xml", content.document);
    zip.add("word/_rels/document.xml.rels", document_rels_xml(content.media));
    zip.add("word/styles.xml", styles_xml());
    zip.add("word/settings.xml", settings_xml());
    zip.add("word/header1.xml", header_xml());
    zip.add("word/footer1.xml", footer_xml());
    // Pictures are compressed already; they are stored as they are.
    for (const MediaFile& m : content.media) zip.store("word/media/" + m.name, m.bytes);
    // Comes after the last entry, pictures included, since it completes the archive.
    zip.finish();
}

}  // namespace kelvara::reports::detail::docx
