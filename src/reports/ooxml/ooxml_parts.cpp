/*
 * Builds the small XML strings that an Office package needs around its real content. Only
 * append_escaped alters special characters; the element builders paste their arguments as given,
 * so values must already be fit for a double-quoted attribute. The two head functions leave their
 * root element open for the caller to fill and close, while package_rels_xml returns a complete
 * part.
 */
#include "reports/ooxml/ooxml_parts.h"

namespace kelvara::reports::detail::ooxml {

// Copies whole runs between special characters; start is the first byte not yet copied. For a<b,
// the step at index 1 appends a and the entity and sets start to 2, and the last line adds b. The
// text must not be a view into out, which may reallocate as it grows.
void append_escaped(std::string& out, std::string_view text, bool attribute) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view entity;
        switch (text[i]) {
            case '&': entity = "&amp;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            case '"':
                // This continue belongs to the loop, so start stays put and the quotation mark is
                // copied with its run.
                if (!attribute) continue;
                entity = "&quot;";
                break;
            default: continue;
        }
        out.append(text.substr(start, i - start));
        out += entity;
        start = i + 1;
    }
    // When the text ends in an escaped character, start equals its size and substr gives an empty
    // view.
    out.append(text.substr(start));
}

std::string relationship(std::string_view id, std::string_view type, std::string_view target) {
    return "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + std::string(type) + "\" Target=\"" +
           std::string(target) + "\"/>";
}

std::string override_part(std::string_view part, std::string_view type) {
    return "<Override PartName=\"" + std::string(part) + "\" ContentType=\"" + std::string(type) + "\"/>";
}

std::string content_types_head() {
    return std::string(XML_DECLARATION) +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
}

std::string package_rels_xml(std::string_view main) {
    // OFFICE_REL ends in a slash and PACKAGE_RELATIONSHIPS_NS does not, hence the slash written
    // out for the core properties type.
    return std::string(XML_DECLARATION) + "<Relationships xmlns=\"" + std::string(PACKAGE_RELATIONSHIPS_NS) + "\">" +
           relationship("rId1", std::string(OFFICE_REL) + "officeDocument", main) +
           relationship("rId2", std::string(PACKAGE_RELATIONSHIPS_NS) + "/metadata/core-properties",
                        "docProps/core.xml") +
           relationship("rId3", std::string(OFFICE_REL) + "extended-properties", "docProps/app.xml") +
           "</Relationships>";
}

std::string core_properties_head() {
    return std::string(XML_DECLARATION) +
           "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
}

}  // namespace kelvara::reports::detail::ooxml
