// Pictures of the Word report: their drawn size and their inline drawing.
#include <cmath>
#include <cstdint>
#include <string>

#include "core/base/errors.h"
#include "reports/docx/docx_parts.h"
#include "reports/common/export_common.h"

namespace kelvara::reports::detail::docx {

namespace {

// The caller must make sure that four bytes exist from `at`; nothing is checked here. Each byte is
// widened to unsigned before the shift, as a high bit moved into the top of a signed int would
// overflow.
std::uint32_t big_endian(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

int dpi_of(std::uint8_t unit, std::uint32_t per_unit) {
    // Pixels per metre; anything else (or a resolution that rounds to
    // nothing) leaves the customary 72.
    if (unit != 1 || per_unit == 0) return 72;
    // An inch is 0.0254 m: 3780 pixels per metre give 96.01 and so 96 dpi, while 15 give 0.38,
    // which rounds to 0 and falls back to 72.
    const auto dpi = static_cast<int>(std::nearbyint(static_cast<double>(per_unit) * 0.0254));
    return dpi > 0 ? dpi : 72;
}

}  // namespace

// Walks the chunks, each made of a 4-byte length, a 4-byte type, the data and a 4-byte checksum.
// From offset 8, a first chunk with 13 data bytes leads to the next at 8 + 12 + 13 = 33.
std::pair<int, int> png_dpi(std::span<const std::uint8_t> png) {
    std::size_t at = 8;  // after the signature
    while (at + 8 <= png.size()) {
        const std::uint32_t length = big_endian(png, at);
        const bool is_phys = png[at + 4] == 'p' && png[at + 5] == 'H' && png[at + 6] == 'Y' && png[at + 7] == 's';
        const bool is_end = png[at + 4] == 'I' && png[at + 5] == 'E' && png[at + 6] == 'N' && png[at + 7] == 'D';
        if (is_end) break;
        // The nine data bytes start at offset 8 of the chunk: horizontal density, vertical density
        // at 12 and the unit at 16. Both the stated length and the bytes really present must cover
        // them before they are read.
        if (is_phys && length >= 9 && at + 8 + 9 <= png.size()) {
            const std::uint8_t unit = png[at + 16];
            return {dpi_of(unit, big_endian(png, at + 8)), dpi_of(unit, big_endian(png, at + 12))};
        }
        // A chunk that claims more data than remains ends the walk, and the default resolution is
        // returned.
        if (png.size() - at - 12 < length) break;
        at += 12 + static_cast<std::size_t>(length);
    }
    return {72, 72};
}

// Works out the natural size from pixels and resolution, then scales the height by the same factor
// as the width. 1920 by 1080 pixels at 96 dpi are 18288000 by 10287000 EMU; shown 5486400 wide,
// the factor is 0.3 and the height 3086100. The axes are handled apart, so pixels that are not
// square keep their proportions.
std::pair<long long, long long> picture_extent(std::span<const std::uint8_t> png, long long width_emu) {
    const auto [px_w, px_h] = png_size(png);
    if (px_w == 0 || px_h == 0) throw core::ValueError("The picture is not a PNG image whose size can be read.");
    const auto [dpi_x, dpi_y] = png_dpi(png);
    const auto native_w = static_cast<long long>(static_cast<double>(px_w) / dpi_x * EMU_PER_INCH);
    const auto native_h = static_cast<long long>(static_cast<double>(px_h) / dpi_y * EMU_PER_INCH);
    // A tiny width at an extreme resolution can be cut to 0 EMU, which would make the scale below
    // a division by zero.
    if (native_w == 0) throw core::ValueError("The picture is not a PNG image whose size can be read.");
    const double scale = static_cast<double>(width_emu) / static_cast<double>(native_w);
    return {width_emu, static_cast<long long>(std::nearbyint(static_cast<double>(native_h) * scale))};
}

// The result belongs inside a run. rel_id must be the id that document_rels_xml() writes for the
// picture, and drawing_id should differ between the drawings of a document.
std::string inline_picture(long long cx, long long cy, int drawing_id, std::string_view rel_id) {
    // One text for both the outer extent and the shape's own size, so the two cannot disagree.
    const std::string ext = "cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"";
    const std::string id = std::to_string(drawing_id);
    std::string s;
    s += "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">";
    s += "<wp:extent " + ext + "/>";
    s += "<wp:docPr id=\"" + id + "\" name=\"Picture " + id + "\"/>";
    s += "<wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>";
    s += "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">";
    s += "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"image" + id + ".png\"/><pic:cNvPicPr/></pic:nvPicPr>";
    s += "<pic:blipFill><a:blip r:embed=\"" + std::string(rel_id) + "\"/><a:stretch><a:fillRect/></a:stretch>";
    s += "</pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext " + ext + "/></a:xfrm>";
    s += "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>";
    s += "</a:graphicData></a:graphic></wp:inline></w:drawing>";
    return s;
}

}  // namespace kelvara::reports::detail::docx
