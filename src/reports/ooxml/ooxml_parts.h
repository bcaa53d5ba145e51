// What the Word document's and the workbook's packages share besides their
// zip container: the declaration every part opens with, the escaping of
// markup text, the pieces of the package lists ([Content_Types].xml and the
// relationship parts), the package relationships and the opening of the core
// properties.
#pragma once

#include <string>
#include <string_view>

namespace kelvara::reports::detail::ooxml {

inline constexpr std::string_view XML_DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// The officeDocument relationships: the namespace of r:id and r:embed, and,
// with a closing slash, the stem of the relationship types.
inline constexpr std::string_view RELATIONSHIPS_NS =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view OFFICE_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// The namespace of the relationship parts themselves.
inline constexpr std::string_view PACKAGE_RELATIONSHIPS_NS =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view EXTENDED_PROPERTIES_NS =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";

// Markup text: "&", "<" and ">" escaped; in an attribute value the double
// quotation mark as well.
void append_escaped(std::string& out, std::string_view text, bool attribute = false);

// One Relationship element of a relationship part.
std::string relationship(std::string_view id, std::string_view type, std::string_view target);
// One Override element of [Content_Types].xml.
std::string override_part(std::string_view part, std::string_view type);
// [Content_Types].xml up to its Override elements: the declaration, the
// Types element and the Defaults of relationship and XML parts.
std::string content_types_head();
// _rels/.rels: the package's main part `main` ("word/document.xml"), its
// core and its extended properties.
std::string package_rels_xml(std::string_view main);
// docProps/core.xml up to its first property: the declaration and the
// coreProperties element with its namespaces.
std::string core_properties_head();

}  // namespace kelvara::reports::detail::ooxml
