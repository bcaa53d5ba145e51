/*
 * Keeps the interface colours in one table of key and text, and picks the display colour of a soil
 * material. light_palette hands out the table, which is constant once built. soil_color does not
 * read that table: it returns the material's own colour or falls back to a SOIL_CHIPS entry. Both
 * give colours as text, so a caller makes its own QColor.
 */
#include "drawing/common/palette.h"

#include "core/base/numtext.h"

namespace kelvara::drawing::common {

const Palette& light_palette() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // add_corner_legend reads "border" with at(), which throws when the key is absent, so a
    // renamed key must change at its users too.
    static const Palette palette = {
        {"bg", "#F4F5F6"},
        {"panel", "#FFFFFF"},
        {"sidebar", "#FAFBFB"},
        {"border", "#D4D9DD"},
        {"grid", "#E5E9EC"},
        {"border_strong", "#AEB7BE"},
        {"text", "#25303A"},
        {"text_dim", "#5C6873"},
        {"text_faint", "#6F7B85"},
        {"accent", "#0A4D8C"},
        {"accent_hover", "#0E5CA6"},
        {"accent_soft", "#E7EFF7"},
        {"success", "#1F7A33"},
        {"warning", "#8A5300"},
        {"warning_bg", "#FFF6D6"},
        {"warning_border", "#E6C766"},
        {"error", "#B3261E"},
        {"input_bg", "#FFFFFF"},
        {"input_disabled", "#F0F1F2"},
        {"hover", "#EDF1F4"},
        {"selection_bg", "#D8E6F4"},
        {"selection_fg", "#142231"},
        {"error_bg", "#FAE8E6"},
        {"scrollbar", "#C3CAD0"},
        {"scrollbar_hi", "#A7B1B9"},
        {"header_bg", "#EDF2F8"},
        {"toolbar_bg", "#F0F0F0"},
        {"chrome_line", "#C6C6C6"},
        {"chrome_edge", "#909090"},
        {"menubar_bg", "#FFFFFF"},
        {"menu_bg", "#F8F8F7"},
        {"menu_border", "#BABAB8"},
        {"menu_sep", "#C9C9C7"},
        {"menu_hl", "#D0E6F7"},
        {"canvas", "#FDFDFD"},
        {"ruler_bg", "#F1F2F3"},
        {"ruler_text", "#4A555E"},
        {"ruler_line", "#A9B2B9"},
        {"band_fg", "#16385C"},
        {"dialog_bg", "#F0F0F0"},
        {"field_bg", "#FFFFFF"},
        {"field_border", "#ABADB3"},
        {"btn_face", "#E1E1E1"},
        {"btn_border", "#ADADAD"},
        {"btn_hover", "#E5F1FB"},
        {"btn_hover_br", "#0078D7"},
        {"focus_ring", "#0078D7"},
        {"list_sel", "#0078D7"},
        {"group_frame", "#D6D6D6"},
        {"grid_head", "#EFEFEF"},
        {"grid_rownum", "#EFEEED"},
        {"grid_void", "#A0A0A0"},
        {"grid_head_hi", "#BFDDF2"},
        {"cell_focus", "#202020"},
        {"rownum_bg", "#EEECEB"},
        {"rownum_aktif", "#C3D9E9"},
        {"band_from", "#F2F2F2"},
        {"band_mid", "#DAEAF6"},
        {"band_to", "#4FA0DE"},
    };
    return palette;
}

QString soil_color(std::string_view color, long long index) {
    const std::string_view trimmed = core::strip(color);
    const QString own = QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size()));
    // The text is returned without a check that it names a colour.
    if (!own.isEmpty() && own.compare(QLatin1StringView("#E7C66B"), Qt::CaseInsensitive) != 0) return own;
    const long long count = static_cast<long long>(SOIL_CHIPS.size());
    // In C++ the remainder keeps the sign of index, hence the added count and second modulo. With
    // 10 chips, index 12 takes slot 2, and index -1 gives -1, then 9, the last chip.
    const long long slot = ((index % count) + count) % count;
    const std::string_view chip = SOIL_CHIPS[static_cast<std::size_t>(slot)];
    return QString::fromLatin1(chip.data(), static_cast<qsizetype>(chip.size()));
}

}  // namespace kelvara::drawing::common
