#include "reports/pdf/fonts/pdf_box_faces.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "reports/common/export_common.h"
#include "reports/pdf/fonts/pdf_box_font.h"

namespace kelvara::reports::pdf::fonts {
namespace {

constexpr std::string_view BOX_FAMILY = "Kelvara Missing Glyphs";

// The surrogate code points, which no text holds as characters: a stand-in
// code for each box of a character above U+FFFF. Past them, a box has no
// stand-in and its character stays unmapped.
constexpr char16_t FIRST_STAND_IN = 0xD800, LAST_STAND_IN = 0xDFFF;

struct Boxes {
    std::mutex guard;
    std::set<char32_t> given;
    StandIns stand_ins;
    char16_t next_stand_in = FIRST_STAND_IN;
    int fonts = 0;
    std::vector<int> font_ids;  // the export's box fonts in the font database
};

Boxes& boxes() {
    static Boxes all;
    return all;
}

}  // namespace

void begin_boxes() {
    Boxes& all = boxes();
    const std::lock_guard<std::mutex> lock(all.guard);
    all.given.clear();
    all.stand_ins.clear();
    all.next_stand_in = FIRST_STAND_IN;
    if (all.font_ids.empty()) return;
    // The fonts of the exports before are taken out of the font database,
    // so that no fallback reaches their boxes, whose stand-in codes this
    // export gives to other characters.
    for (const int id : all.font_ids) QFontDatabase::removeApplicationFont(id);
    all.font_ids.clear();
    const QString report_family = QString::fromUtf8(palette::FONT.data(), static_cast<qsizetype>(palette::FONT.size()));
    const QString box_family = QString::fromUtf8(BOX_FAMILY.data(), static_cast<qsizetype>(BOX_FAMILY.size()));
    QStringList kept = QFont::substitutes(report_family);
    kept.removeIf([&](const QString& family) { return family.startsWith(box_family); });
    QFont::removeSubstitutions(report_family);
    QFont::insertSubstitutions(report_family, kept);
}

void give_boxes(const std::u32string& characters) {
    Boxes& all = boxes();
    const std::lock_guard<std::mutex> lock(all.guard);
    std::vector<BoxGlyph> glyphs;
    std::vector<char32_t> unmapped;
    for (const char32_t c : characters) {
        if (!all.given.insert(c).second) continue;
        BoxGlyph glyph{c, 0};
        if (c > 0xFFFF && all.next_stand_in <= LAST_STAND_IN && all.next_stand_in >= FIRST_STAND_IN) {
            glyph.stand_in = all.next_stand_in++;
            all.stand_ins.emplace(glyph.stand_in, c);
        } else if (c > 0xFFFF) {
            unmapped.push_back(c);
        }
        glyphs.push_back(glyph);
    }
    if (!unmapped.empty()) {
        std::string which;
        for (const char32_t c : unmapped)
            which += fmt::format("{}U+{:X}", which.empty() ? "" : ", ", static_cast<std::uint32_t>(c));
        core::log::get("kelvara.reports.pdf")
            ->warn("no stand-in code is left for {} characters above U+FFFF: their boxes in the PDF are not mapped to "
                   "them: {}",
                   unmapped.size(), which);
    }
    if (glyphs.empty()) return;
    // A font of its own for each new set, under a family of its own: the
    // fonts before it, which pages may already be drawn with, stay.
    const std::string family = std::string(BOX_FAMILY) + " " + std::to_string(++all.fonts);
    const std::string bytes = box_font(family, glyphs);
    const int id = QFontDatabase::addApplicationFontFromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (id < 0) {
        core::log::get("kelvara.reports.pdf")->warn("the PDF's box font {} was refused", family);
        return;
    }
    all.font_ids.push_back(id);
    const QString report_family = QString::fromUtf8(palette::FONT.data(), static_cast<qsizetype>(palette::FONT.size()));
    // Qt draws a family it lacks with the first of its substitutes that the
    // machine has. Where it has neither stand-in (a machine of Noto fonts
    // alone), that would be the box font: its one regular face would draw
    // every text, the bold ones too, with the machine's fonts behind it. So
    // the family the machine gives the report font stands before the boxes.
    const QString drawn_with = QFontInfo(QFont(report_family)).family();
    if (!drawn_with.isEmpty() && !drawn_with.startsWith(QString::fromUtf8(BOX_FAMILY.data(), BOX_FAMILY.size())) &&
        !QFont::substitutes(report_family).contains(drawn_with))
        QFont::insertSubstitution(report_family, drawn_with);
    QFont::insertSubstitution(report_family, QString::fromStdString(family));
}

bool is_faceless(const QRawFont& font) {
    // Such a face comes from no font file: no table, no style. A Type 1
    // font has no tables either, but it names its style.
    return !font.isValid() ||
           (font.styleName().isEmpty() && font.fontTable("head").isEmpty() && font.fontTable("OS/2").isEmpty());
}

bool is_box_font(const QRawFont& font) {
    if (is_faceless(font)) return true;
    // Told by the vendor of the box fonts' OS/2 table rather than by their
    // family, which a faceless run cannot be asked for.
    constexpr qsizetype VENDOR_AT = 58;
    const QByteArray vendor(BOX_VENDOR.data(), static_cast<qsizetype>(BOX_VENDOR.size()));
    return font.fontTable("OS/2").mid(VENDOR_AT, vendor.size()) == vendor;
}

StandIns box_stand_ins() {
    Boxes& all = boxes();
    const std::lock_guard<std::mutex> lock(all.guard);
    return all.stand_ins;
}

}  // namespace kelvara::reports::pdf::fonts
