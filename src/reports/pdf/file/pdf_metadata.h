// The document's metadata as an XMP packet (ISO 16684-1) beside its Info
// dictionary: PDF/A and the converters that make it (Ghostscript's
// pdfwrite among them) take a document's title, creator and dates from its
// XMP, and a file without one loses its title there.
#pragma once

#include <string>
#include <string_view>

namespace kelvara::reports::pdf::file {

// What the Info dictionary holds, in UTF-8; `created` as the Info writes
// it ("D:20270104173550Z").
struct DocumentInfo {
    std::string title;
    std::string creator;
    std::string producer;
    std::string created;
};

// A date of the Info's form as XMP writes it ("2027-01-04T17:35:50Z",
// "2027-01-04T18:35:50+01:00"); empty for a text not of that form.
std::string xmp_date(std::string_view pdf_date);

// The packet that says what `info` says: the title (dc:title), the
// creator (xmp:CreatorTool), the producer (pdf:Producer) and the creation
// date (xmp:CreateDate), each left out where the Info has none.
std::string xmp_packet(const DocumentInfo& info);

}  // namespace kelvara::reports::pdf::file
