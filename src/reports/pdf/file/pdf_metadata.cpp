#include "reports/pdf/file/pdf_metadata.h"

#include <cctype>
#include <cstddef>

#include "reports/ooxml/ooxml_parts.h"

namespace kelvara::reports::pdf::file {
namespace {

bool digits_at(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return false;
    for (std::size_t k = at; k < at + count; ++k)
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
    return true;
}

// The text as XML character data (the report's texts hold no control
// character: they are cleaned for every document).
std::string escaped(std::string_view text) {
    std::string out;
    reports::detail::ooxml::append_escaped(out, text);
    return out;
}

}  // namespace

std::string xmp_date(std::string_view pdf) {
    if (pdf.substr(0, 2) == "D:") pdf.remove_prefix(2);
    if (!digits_at(pdf, 0, 4)) return {};
    std::string out(pdf.substr(0, 4));
    // Month, day, then the time: each two digits, as far as the text goes.
    static constexpr const char* BEFORE[] = {"-", "-", "T", ":", ":"};
    std::size_t at = 4;
    std::size_t fields = 0;
    for (; fields < 5 && digits_at(pdf, at, 2); ++fields, at += 2) out += BEFORE[fields] + std::string(pdf.substr(at, 2));
    // XMP gives a time its minutes and its zone, or no time at all.
    if (fields == 3) out += ":00";
    // A date alone, or a time without its zone (the local time).
    if (fields < 3 || at >= pdf.size()) return out;
    const char zone = pdf[at];
    if (zone == 'Z') return out + "Z";
    if ((zone == '+' || zone == '-') && digits_at(pdf, at + 1, 2)) {
        std::string minutes = "00";
        std::size_t m = at + 3;
        if (m < pdf.size() && pdf[m] == '\'') ++m;
        if (digits_at(pdf, m, 2)) minutes = std::string(pdf.substr(m, 2));
        return out + zone + std::string(pdf.substr(at + 1, 2)) + ":" + minutes;
    }
    return out;
}

std::string xmp_packet(const DocumentInfo& info) {
    std::string out =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\"\n"
        "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
        "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
        "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
        "   <dc:format>application/pdf</dc:format>\n";
    if (!info.title.empty())
        out += "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + escaped(info.title) +
               "</rdf:li></rdf:Alt></dc:title>\n";
    if (!info.creator.empty()) out += "   <xmp:CreatorTool>" + escaped(info.creator) + "</xmp:CreatorTool>\n";
    if (const std::string date = xmp_date(info.created); !date.empty())
        out += "   <xmp:CreateDate>" + date + "</xmp:CreateDate>\n";
    if (!info.producer.empty()) out += "   <pdf:Producer>" + escaped(info.producer) + "</pdf:Producer>\n";
    out += "  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return out;
}

}  // namespace kelvara::reports::pdf::file
