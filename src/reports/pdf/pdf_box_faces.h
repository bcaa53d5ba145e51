// The box fonts of a process: each character that no font of the machine
// draws gets a box glyph of its own, in a font that the report font falls
// back to last (after its stand-in fonts), so that the PDF's text layer
// can map every one to its character. Fonts are only ever added: a font
// the engine has drawn with stays valid for the life of the process.
#pragma once

#include <QRawFont>

#include <string>

#include "reports/pdf/pdf_text_map.h"

namespace kelvara::reports::pdf::detail {

// Gives each of `characters` (found drawn by no font) a box, from now on;
// one given a box before keeps its own. Safe to call from any thread.
void give_boxes(const std::u32string& characters);

// Whether the font is one of the box fonts, whose glyphs stand for
// characters that no font has.
bool is_box_font(const QRawFont& font);

// The stand-in codes of the boxes of characters above U+FFFF given so far.
StandIns box_stand_ins();

}  // namespace kelvara::reports::pdf::detail
