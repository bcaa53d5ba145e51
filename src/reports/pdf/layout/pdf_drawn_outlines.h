// The glyphs that the machine's fonts draw for a report's characters above
// U+FFFF, told by their outlines (see pdf_font_files.h), so that the maps
// of the fonts the PDF embeds can name them.
#pragma once

#include <QRawFont>

#include <string>

#include "reports/pdf/fonts/pdf_font_files.h"

namespace kelvara::reports::pdf::layout {

// The glyph of each character in each weight and slant of the report font
// (the box fonts' glyphs left out). A key that two characters' glyphs
// share names neither.
fonts::DrawnOutlines drawn_outlines(const std::u32string& characters);

// The key of `glyph` of `font` as the engine writes it into a subset.
fonts::OutlineKey outline_key(QRawFont font, quint32 glyph);

}  // namespace kelvara::reports::pdf::layout
